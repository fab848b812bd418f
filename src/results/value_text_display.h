// The text and display paths of the value writer: the part of one
// coefficient or variable, as qgwcvva has settled it, written as a labelled
// text data-file array or shown as paged matrices on the Display file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "har/har_setinfo.h"

namespace value_writers {

// The part of the array written: per argument the declared set, its size
// (at least 1), the first position and the number of positions, the set
// ranged over (the declared set for a fixed element), the fixed element (0
// when the argument ranges over a set) and the set name of labels; the subset
// steps; the values of the whole array in the one kind of storage in use.
struct region {
  std::int32_t nind = 0;
  std::array<std::int64_t, 15> dimarray{};
  std::array<std::int32_t, 15> fullargsetno{}, d{}, s{}, n{}, wrsetno{}, nssmap{};
  std::array<std::int64_t, 15> wreln{};
  std::array<std::string, 15> wrstnm{};
  std::span<const std::int64_t> ssmpsk;
  std::span<const float> single;
  std::span<const double> dbl;
  std::span<const std::int32_t> integer;
  std::string_view chars;
  std::int32_t lenstrings = 0;
  char typecode = 'r';
  char kind = 's';  // storage in use: 's' single, 'd' double, 'i' integer, 'c' characters
};

// Text data-file array on unit (0: the terminal), with the labelled heading
// first when heading. Tag of the caller: "QGWCVVA". When the text writer reports failure the run stops with
// "E-Stop because of RWRICTXSS error" (user error, the text put in errmes); it ends the run.
void write_text_region(const region& r, std::int32_t unit, std::string_view name, bool heading, std::string_view txoo,
                       char datsep, const krbas1_procedures::tphasetandeltinfo& labels, termination::status_ref errmes);

// Paged display on the Display file on unit.
void display_region(const region& r, std::int32_t unit, std::string_view name, termination::status_ref errmes);

}  // namespace value_writers
