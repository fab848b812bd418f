// Module homotest: the homogeneity test of the equations ("homogeneity check
// = real|nominal ;"). At the first step of the run, once the left-hand side
// is sorted by columns, every quantity and value (real test) or every price
// and value (nominal test) moves by 1 per cent, a change variable by its level
// over 100; each row of the condensed system must then sum to zero. The test
// forms, for every row, the sum of coefficient times movement and the sum of
// the absolute values of those terms, prints per equation block the largest
// error metric and the count of rows with a nonzero one (worst block first),
// lists what it cannot test and why, and writes every row's sums to the
// Header Array report file "<root>-rhomo-check.har" or "-nhomo-check.har"
// beside the Solution file (or the Command file when the run does not
// simulate). It only reads the model tables and the matrix.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"

namespace homotest {

// The test on the eqnz nonzeros eqcoef/eqrow/eqcol (sorted by column, with
// the column starts colptr of the step's record pointing at each column's
// first one), as qgbas1::homotypetocheck ("r" or "n") asks. prognv goes to
// the report file's creation information. Tag "QGHOMOT". Tables that do not
// agree stop it (internal errors): "E-Unexpexted VPQType: " followed by the
// letter, " for " and the variable (spelled so), "E-Expect EqMatrixCol=TOTCOL",
// and, writing the report file, "E-KCVC/NUMCVC problem". The stop ends the run.
void qghomot(std::int32_t mmnz, std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::span<const std::int32_t> eqcol, std::string_view prognv, const step_data::step_columns& step,
             termination::status_ref errmes);

// The signed ratio of a row's sum s to its sum of absolute terms a: 0 when a
// is 0; otherwise s/a in double precision rounded to single, and a itself
// when a is at most 1.0e-6 and the ratio exceeds it.
float calcratio(double s, float a);

// A block name of at most 12 characters as it is; a longer one as its first
// 6 characters, ".." and its last 4 (12 characters).
std::string shorteneqname(std::string_view name);

// The name of the report file: the Solution file's name without its suffix
// (simulating) or the Command file's (not simulating), then
// "-rhomo-check.har" or "-nhomo-check.har" for kind "r" or "n".
std::string report_file_name(char kind, termination::status_ref errmes);

}  // namespace homotest
