// Coefficient memory plan, size checks of the condensed system and the MODEL
// REPORT.
//
// Before the coefficient storage and the linear system are allocated, the
// main program lays out the coefficient memory of the coming pass (qgapr1:
// argument sizes of every coefficient of the part, the real, integer and
// character totals, the start of each text coefficient in the character
// memory, the end of the subset element map and the array of mapping values)
// and then sizes the system (qgapr2: dimensions and multipliers of every
// variable, the rows and columns of the Equations matrix and the component
// totals, each held below the 4-byte integer limit, then the MODEL REPORT
// comparing the model before and after condensation). krrpsize turns a count
// into a short readable text.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace model_report {

// The sizes of the linear system that qgapr2 returns.
struct system_sizes {
  std::int32_t xmnrow = 0;  // rows of the Equations matrix
  std::int32_t xmncol = 0;  // columns
  std::int32_t xmcomp = 0;  // most components of a condensed or backsolved variable
  double xmnrowdouble = 0.0;
  double xmncoldouble = 0.0;
  double xmcompdouble = 0.0;
};

// The overflow threshold of the size checks for an integer limit: the limit
// in single precision times 1.01 in single precision (2168958464 for the
// 4-byte limit).
double overflow_threshold(std::int32_t limit);

}  // namespace model_report

// Lays out the coefficient memory of the preliminary pass (prelim true) or of
// the first post-sim pass (prelim false). didpre is always set true. Stops
// with "E-Unexpected CSTP: " for a value type other than "r", "i", "s".
// Tag "QGAPR1".
void qgapr1(bool prelim, bool& didpre, termination::status_ref errmes);

// Fills the dimensions and multipliers of every variable, returns the sizes
// of the linear system (all zero when doeq is false), stops when a total
// passes the 4-byte limit and prints the MODEL REPORT. The limit stops are
// user errors: "E-Too many rows", "E-Too many columns" and, when pgdsim,
// "E-Too many condensed+backsolved components",
// "E-Too many components of simulation variables" and
// "E-Too many endog+backsolved components"; a limit that is not read as an
// integer stops with "E-Expect integer from max int call" (internal error).
// The stop ends the run. caller is accepted and not used. Tag "QGAPR2".
void qgapr2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            termination::status_ref errmes);

// The same with the six sizes in one record.
void qgapr2(std::string_view caller, bool doeq, bool pgdsim, model_report::system_sizes& sizes,
            termination::status_ref errmes);

// A non-negative count as digits, or digits and "thousand" from 10000, or
// digits and "million" from 10000000, blank-padded into outputstring.
// Tag "KRRPSIZE". A negative count stops with
// "E-Expect InputReal to be positive", an outputstring too short for the text
// with "E-OutputString too short" (internal errors); the stop ends the run.
void krrpsize(float inputreal, krrun::field_ref outputstring, termination::status_ref errmes);
