// The result columns of a simulation: the variables of the condensed system
// together with the backsolved ones (numbvc of them, in model order), their
// components laid one variable after another. The tables that name a column
// in messages (the variables' names and argument sets, the sets and their
// elements) travel together as one record, and the labelling of one
// component's arithmetic check is done here for every routine of the group.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace result_columns {

struct tables {
  std::int32_t numbvc = 0;
  std::span<const std::int32_t> bvcncp;  // components of each variable
  std::span<const char> bvctp;           // "p" percentage change, "c" change, "n"
  std::span<const fixed_text::text<15>> bvcnam;
  std::span<const std::int32_t> bvcnin;  // number of arguments
  std::span<const std::int32_t> bvcstn;  // argument sets, variable after variable
  std::int32_t dbvcsn = 0;
  std::int32_t mmnst = 0;
  std::span<const char> stelst;
  std::span<const std::int32_t> ssz;
  std::span<const std::int32_t> elad;
  std::int32_t mmel = 0;
  std::span<const fixed_text::text<12>> stel;
};

// The tables of the model and of the condensation (mvinc1, qbqgcom1).
tables from_model();

// The sum of the components of the numbvc variables.
std::int64_t column_count(const tables& t);

// The arithmetic check of one component (variable vcno, component cmpno):
// reports a raised flag with the component's label and tells in fatal whether
// it was fatal; never stops itself.
void check_component(const tables& t, std::int32_t vcno, std::int32_t cmpno, std::string_view line1,
                     bool& fatal, termination::status_ref errmes);

// The component's label ("name(e1,e2)").
std::string label(const tables& t, std::int32_t vcno, std::int32_t cmpno, termination::status_ref errmes);

}  // namespace result_columns
