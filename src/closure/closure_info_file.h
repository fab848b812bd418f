// The Closure Information file and the Set/Variable Information file: text
// files that describe the model's sets ("#SETS", with their elements when
// known) and the variables of the condensed system and the backsolved ones
// ("#VARIABLES", with their argument sets and, in the Closure Information
// file, which components are exogenous), then their status and type letters
// ("#VCSTAT", "#VCTP") and the subset relations ("#SUBSETS"). The
// "#NCVARIABLES" section (ncvariables.h) follows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

namespace closure_info {

// The tables enwcli writes; numbers count from 1 (element 0 of a span is
// number 1).
struct info_tables {
  // Sets: names, sizes (negative: not known), labels, element-status letters
  // ("k": elements known), position of each set's first element in stel.
  std::int32_t numst = 0;
  const krdup1::name_list* stnam = nullptr;
  std::span<const std::int32_t> ssz;
  const krdup1::name_list* stlb = nullptr;
  std::span<const char> stelst;
  std::span<const std::int64_t> elad;
  const krdup1::name_list* stel = nullptr;
  // Variables to list: names, numbers of arguments, labels, numbers of
  // components, the exogenous components as a component list, the argument
  // sets one variable after another, status and type letters.
  std::int32_t numvc = 0;
  const krdup1::name_list* vcnam = nullptr;
  std::span<const std::int32_t> vcnind;
  const krdup1::name_list* vclb = nullptr;
  std::span<const std::int32_t> vectle;
  std::span<const std::int32_t> orexco;
  std::span<const std::int32_t> orexli;
  std::span<const std::int32_t> vcstn;
  std::span<const char> vcstat;
  std::span<const char> vctp;
  // Subset relations: smaller and bigger set of each.
  std::int32_t numss = 0;
  std::span<const std::int32_t> ssltsn;
  std::span<const std::int32_t> ssbgsn;
};

// Writes the file body on the formatted unit cliun: action "cli" (the
// Closure Information file) or "svi" (without the closure). wrstat: the
// status and type sections; wrss: the subset section. Stops, tag "ENWCLI":
// another action, "E-Unexpected ACTION" (internal error); a line the unit
// refuses, "E-Write error" (write failed, with the status and the unit); a
// variable of more than 7 arguments, "E-Internal write problem" (internal
// write failed). The stop ends the run.
void enwcli(std::string_view action, std::int32_t cliun, const info_tables& t, bool wrstat, bool wrss,
            termination::status_ref errmes);

}  // namespace closure_info
