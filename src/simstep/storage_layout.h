// Where the values of updated coefficients and of reported variables lie.
//
// qgapr3 lays out, once before the passes start, the Data Work file (the
// first record of every updated coefficient, dwkpos) and the variable work
// store (the start of every variable with results, vcwkst: variables of
// status "c", "b" and "B" one after another in variable order, 0 for the
// others, the total plus 1 in entry numvc + 1), and returns the totals the
// main program dimensions these stores with.
//
// qgspdv spreads a compact results vector (the condensed variables only,
// action "c", or with the backsolved ones, "b") over that layout.
//
// The layouts themselves are computed from the variables' status letters
// and sizes by layout_core and spread_core, which the table-reading
// routines call; positions are checked against the 4-byte range and against
// the vectors given, so a model too large for the layout stops the run
// rather than wrapping round or writing out of range.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace storage_layout {

struct layout_totals {
  std::int64_t tpucmi8 = 0;    // values of all updated coefficients of the simulation part
  std::int64_t xsmresi8 = 0;   // values of all variables of status "c", "b" or "B"
  std::int32_t numcbval = 0;   // values of the variables of status "c" or "b"
  std::int32_t numrowbs = 0;   // xmnrow plus the values of the variables of status "b"
  std::int64_t maxucsize = 0;  // values of the largest updated coefficient
};

struct layout_flags {
  std::string_view caller = "qg";  // "qg" or "mv"
  bool didpre = true;              // the preliminary pass has been done
  bool runtcs = true;              // lay out the positions
  bool simrun = true;              // a simulation is carried out
  bool ucshm = false;              // updated coefficients share memory (not supported here)
  std::int32_t xmnrow = 0;         // the row count of the model report
};

// The model as the layout sees it: per coefficient its update and
// post-simulation letters, its number of values and of Data Work records;
// per variable its status and number of values.
struct layout_model {
  std::span<const char> csiufm, cspostsim;
  std::span<const std::int64_t> cssize, csrecords;
  std::span<const char> vcstat;
  std::span<const std::int64_t> vcsize;
};

// dwkpos has an entry per coefficient, vcwkst one per variable plus one. Stops,
// tag "QGAPR3": internal errors "E-Layout tables of unequal lengths",
// "E-Expect UCSHM to be false", "E-Expect DIDPRE to be true here",
// "E-VCWKST or DWKPOS too short", "E-Expect TPUCMI8=XUCMEM" and, for caller
// "mv", "E-XXSMRS problem" (the results total differs on the second count);
// user errors "E-" followed by what, "exceeds the 4-byte integer range" (what:
// "Start of variable results", "Total of variable results",
// "Number of condensed and backsolved values",
// "Number of rows with backsolved values"). Each ends the run.
layout_totals layout_core(const layout_flags& f, const layout_model& m, std::span<std::int64_t> dwkpos,
                          std::span<std::int32_t> vcwkst, termination::status_ref errmes);

// The same on the model tables (qbqgcom1): sizes from the current set sizes,
// records from the Data Work record count; writes dwkpos and vcwkst there.
// Stops with layout_core's texts, and with the status of a variable's size
// that cannot be had (user error, tag "QGAPR3"). Each ends the run.
layout_totals qgapr3(const layout_flags& f, termination::status_ref errmes);

// final(f+1..f+n) := orig(o+1..o+n) for every selected variable; a variable
// with results that is not selected only moves f. Stops (internal error)
// on an action other than "b" or "c" and when either vector is too short:
// "E-Unexpected ACTION" and "E-Results vector too short", tag "QGSPDV". Each
// ends the run.
void spread_core(std::string_view action, std::span<const char> vcstat, std::span<const std::int64_t> vcsize,
                 std::span<const float> orig, std::span<float> final, termination::status_ref errmes);

// The same for the model's variables (sizes from the model tables); in a
// generated program each variable's values go to its own storage. Stops with
// "E-Unexpected ACTION" and "E-Results vector too short" (internal errors,
// tag "QGSPDV"); each ends the run.
void qgspdv(std::string_view action, std::span<const float> orig, std::span<float> final,
            termination::status_ref errmes);

}  // namespace storage_layout
