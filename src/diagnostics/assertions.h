// Failed assertions and the Assert Fail file.
//
// The generated routine of an assertion calls qgasf1 at every element tuple
// where the condition fails (the first 20 positions are printed, fewer in
// warn mode once several assertions have failed) and qgasf2 once after the
// evaluation: it completes the report, writes the values of the coefficients
// and variables that the assertion reads to the Assert Fail file (qgasfcv)
// and then stops the run, or counts a warning, as "assertions = YES|no|warn ;"
// decided.
//
// The Assert Fail file is the run's Header Array file of values involved in
// failures: one header per coefficient or variable, named "0001", "0002", ...
// in the order of writing over all reports of the run (at most 9999). Both the
// arithmetic-error report and the assertions write their lists through
// assert_fail::write_list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace assert_fail {

// The values are written by the value writer of the result files (qgwcuvv
// with the destination "har", text-array heading off and real values on),
// the entry of the value routines' hook table that the result files fill.

// Who writes a list: the messages and long names differ.
enum class origin { arithmetic_error, assertion };

// Writes the values of each entry of list (a coefficient by its number, a
// variable by the negative of its number) to the Assert Fail file and reports
// the headers used. label: the assertion's label (assertions only). An entry
// 0 or past the count stops with "E-Unexpected ThisCVNO=" followed by the entry
// (internal error, tag "QGASFCV" for an assertion, "QGIER" for the arithmetic
// error report); it ends the run.
void write_list(std::span<const std::int32_t> list, origin from, std::string_view label,
                termination::status_ref errmes);

// The header name of the n-th header written ("0001").
std::string header_name(std::int32_t n);

}  // namespace assert_fail

// One failing tuple of an assertion: counts it, clears assok and prints it
// within the limits. positions and setnos hold the element positions and set
// numbers of the asnarg quantifier indices. Tag "QGASF1".
void qgasf1(bool& assok, std::int32_t asnarg, std::string_view aslab, std::span<const std::int32_t> positions,
            std::span<const std::int32_t> setnos, termination::status_ref errmes);

// The summary after a failed assertion: the suppressed positions, where the
// assertion is, the values written, then the stop
// ("E-Assertion does not hold", class user_err_id) or, in warn mode, one
// warning and assok set true. Tag "QGASF2". The stop ends the run.
void qgasf2(std::string_view caller, std::string_view aslab, bool& assok, termination::status_ref errmes);

// Writes the values of the coefficients and variables that statement
// thisigno reads (its slice of csrig) to the Assert Fail file. Tag "QGASFCV".
void qgasfcv(std::string_view caller, std::int32_t thisigno, std::string_view assertlabel,
             termination::status_ref errmes);
