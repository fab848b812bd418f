// Combining the passes of a multi-step calculation into its cumulative
// solution, compounding subintervals, and rolling the end-of-subinterval
// results from the ENS work file to the PNS work file.
//
//   qgcbsl  after each pass and slot: folds the pass solution into the
//           cumulative solution of the current calculation, by variable type
//           ("p" compounds, "c" adds, "n" replaces) and method (Euler adds
//           the step; midpoint and Gragg leapfrog from the value two passes
//           back and close with an average); warns through qgwnch when a
//           percentage-change variable behaves like a change variable, and
//           sets scpvoc once a percentage-change result reaches -100.
//   qgcbs2  at the end of a subinterval: compounds the subinterval's result
//           of one slot with the result of the earlier subintervals.
//   qgceps  rolls ENS into PNS (or writes zeros to PNS before the first
//           subinterval).
//   qgesl   with debug option 1, the pass dump on the Extrapolation Accuracy
//           file: the pass solution of the XAC-retained components and, for
//           the total slot, the cumulative solutions of every slot.
//
// Slots: 1 is the cumulative solution, 2 .. nsubto + 1 the subtotals.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"
#include "multistep/result_columns.h"
#include "textnum/array_view.h"

namespace pass_combination {

struct combine_args {
  std::int32_t mbncol = 0;
  std::int32_t* tbcol = nullptr;       // set on the first pass of the first calculation
  arrays::array_view<float, 3> mstsol;  // (column, slot, calculation)
  std::int32_t kmstsl = 1;
  std::span<const float> fulsol;
  arrays::array_view<float, 2> lstsol;  // (column, slot)
  bool cprdos = false;
  std::span<const float> cpmsol;
  std::string_view method;  // "euler", "midpt", "gragg"
  std::int32_t kstep = 1, kstepa = 1, nstep = 1;
  bool* scpvoc = nullptr;
  std::int32_t ksubto = 1;
};

// Tag "QGCBSL". Stops: "E-Expect CPRDOS false except for Euler" (internal
// error, before anything is combined), "E-Not implemented" (user error: a
// variable of a type other than "p", "c" or "n"),
// "E-Arithmetic problem encountered during routine QGCBSL" (user error, after
// the whole walk, when a component's check found a fatal arithmetic problem).
// Each ends the run.
void qgcbsl(const combine_args& a, const result_columns::tables& t, termination::status_ref errmes);

// The change-variable warning for variable vcno, component cmpno: sol1 the
// total before the pass, sol2 the pass solution. Tag "QGWNCH".
void qgwnch(std::string_view vcname, double sol1, double sol2, bool& warnch, std::int32_t vcno, std::int32_t cmpno,
            const result_columns::tables& t, termination::status_ref errmes);

// Tag "QGCBS2". Stops: "E-Unexpected variable type" (internal error),
// "E-Arithmetic problem encountered during routine QGCBS2" (user error, after
// the whole walk, as in qgcbsl). Each ends the run.
void qgcbs2(std::int32_t mbncol, std::int32_t tbcol, std::span<float> endsol, std::span<const float> extsol,
            const result_columns::tables& t, std::int32_t ksint, bool& scpvoc, std::span<const float> pndsol,
            termination::status_ref errmes);

// Tag "QGCEPS". Stops: "E - ENSUN,PNSUN not open" (user error; the text has
// spaces round its dash), "E-Unexepcted SubtNoRead (ENSUN)" (internal error: a
// record of ENS out of order), "E-Expect TBCOL values on ENSUN" (internal
// error), and those of the work records' reads and writes. Each ends the run.
void qgceps(std::int32_t mbncol, std::span<float> pndsol, std::int32_t ensun, std::int32_t pnsun, bool ensop,
            bool pnsop, std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok, std::int32_t ksint,
            termination::status_ref errmes);

// The pass dump on the Extrapolation Accuracy file (unit slxun) for slot ksubto
// after pass kstep of npass passes of calculation kmstsl: the pass solution of
// the result columns (the step's fulsol) and, for the total slot, the step's
// multi-step solutions. The XAC-retained list is read from the CND work file.
// Tag "QGESL". Stops, internal errors: "E-Expect ISCNDWKFIL to be true",
// "E-Expect SLXONCNDWK to be true" (no list on a CND work file),
// "E-FoundTSXLSTValue problem [1]" (the list's total not tsxlst),
// "E-Expect N1=MBNCOL-1 [1]" and "E-Expect N1=MBNCOL-1 [2]" (the pass
// solution's or the multi-step solutions' columns not mbncol - 1, after the
// section is written), and those of reading the list. Each ends the run.
void qgesl(std::int32_t slxun, std::int32_t kstep, std::int32_t npass, std::int32_t ksubto, std::int32_t kmstsl,
           step_data::step_columns& step, const result_columns::tables& t, termination::status_ref errmes);

}  // namespace pass_combination
