// Reports on a closure: its summary and validity (ensum: the number of
// exogenous components must equal the number of components less the number
// of equations), the report grouped by argument types that advises where an
// invalid closure may be wrong (enecl), and the check that a closure read
// from a file was made for the same variables (compat).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

namespace closure_report {

// Prints the summary of the closure (counts exog of nvar variables, ncol
// components, nequat equations) and tells whether it is valid.
void ensum(std::int32_t nvar, std::span<const std::int32_t> exog, std::int32_t ncol, std::int32_t nequat, bool& enok);

// The tables enecl reads: the variables of the condensed system with their
// argument sets, the equations (only those of status "c" count) and the
// sets, and the closure as counts and component lists.
struct enecl_tables {
  std::int32_t numcvc = 0;
  const krdup1::name_list* cvcnam = nullptr;
  std::span<const std::int32_t> cvcncp;
  std::span<const std::int32_t> cvcnin;
  std::span<const std::int32_t> cvcstn;
  std::int32_t numeq = 0;
  std::span<const std::int32_t> eqnind;
  std::span<const char> eqstat;
  std::span<const std::int32_t> eqstn;
  const krdup1::name_list* stnam = nullptr;
  std::span<const std::int32_t> ssz;
  std::span<const std::int32_t> excmp;
  std::span<const std::int32_t> endcmp;
  std::span<const std::int32_t> exlst;
  std::span<const std::int32_t> endlst;
};

// Writes the closure grouped by argument types, with the equations and
// endogenous components of each type, in the form of Command-file statements.
void enecl(const enecl_tables& t, termination::status_ref errmes);

// Compares the variables of the current model (nvar, var, vectle) with those
// read from the file oldfil; reply "ok" or "no" after reporting the first
// difference. eqssuf: "current model" or "Equations", the form of the
// message; any other stops the run with "E-unexpected EQSSUF: <eqssuf>"
// (internal error, tag "COMPAT"), which a context that takes internal errors
// gives back, compat then returning with reply as it stood.
void compat(std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> vectle, std::int32_t nvold,
            const krdup1::name_list& oldvar, std::span<const std::int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, termination::status_ref reply, termination::status_ref errmes);

}  // namespace closure_report
