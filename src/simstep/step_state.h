// The working state of one call of the classic step (qgsim), shared by the
// files of the step driver: the driver's phases (step_driver.cpp), the MA48
// and MA28 decomposition stages (ma48_stage.cpp, ma28_stage.cpp), the
// growth of the LU storage (storage_growth.cpp), the reports after the
// decomposition (step_reports.cpp) and the comparison of LU alternatives.
// It lives for one call; what survives a call is in step_driver::saved().
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/termination.h"
#include "simstep/ma48_analysis.h"
#include "simstep/step_driver.h"

namespace step_driver {

// What a phase asks the driver to do next.
enum class next {
  go_on,            // the next phase
  leave,            // return from the step (the status text tells why)
  redo_try,         // the LU storage grew: the whole try again, from its start
  decompose_again,  // back to the start of the decomposition (modified LHS, next alternative)
};

// What triggered a growth of the LU storage.
enum class growth_trigger { ma48, ma28, lu_file };

struct step {
  qgsim_args& a;
  termination::status_ref errmes;
  // Options of the call (phases 1 and 2).
  bool keepadding = false;           // keepaddingtorupivlhsma48
  bool testlualternatives = false;   // debug switch 177
  bool use48 = true;                 // MA48 (else MA28); the alternatives switch it
  bool low_memory_done = false;      // the simulation arrays went to their work file in this call
  // The try.
  bool canupv = true, uselu = false, reuslu = false, fmlhs = true, uwfref = false, lh101part1done = false;
  bool carried = false;              // the gathered LHS of this try is on the equations work file
  std::int32_t carried_nz = 0;
  // The decomposition.
  bool nd48a = true, us48a = false, realnz = false, ikeep1read = false, pvfail = false;
  bool modifypivotinfo = false, modifypivotinfoallabove = false, use48ajob2 = false;
  bool nd28a = true, us28a = false;
  bool skip_reuse_decision = false;  // back at the decomposition's start: the reuse decision stands
  std::int32_t lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1, job = 1, strank = 0, info3 = 0, iflag = 0;
  std::int32_t idisp[2] = {0, 0};
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  std::array<std::int32_t, 12> info{};
  std::array<float, 3> error{};
  float rinfo = 0.0f;
  std::string shrdhd = "SHOC";
  ma48_analysis::stage_clock clock;
  // The diagonal-block checks after an analysis.
  std::int32_t largestnontriang = 0, totsizenontriang = 0;
  // The comparison of LU alternatives.
  std::int32_t lutestpass = 0, lhstrunit = 0;
  float lualtstarttime = 0.0f;
  std::array<float, 6> altcpu{};
  std::array<std::int32_t, 6> altminmmnz{}, altminmmnz1{}, altminmmnz2{};
};

// Tag of the step and its messages.
inline constexpr std::string_view tag = "QGSIM";

// Sorts the first n entries of the store by column over ncol columns, sets
// the column starts colptr(1 .. ncol + 1) of the step's record and rebuilds
// the column numbers from them (the sort does not keep them).
void sort_by_column(step_data::step_columns& step, std::int32_t ncol, std::int32_t n);

// The argument counts and sets of the condensed variables; then, on the first
// pass of a run that starts from an old Equations file or reuses pass 1's
// system, that system read into the first room entries of the nonzero store
// (with its sizes checked against the run's). False after an error. Stops,
// internal errors under tag "QGSIM": "E-DCVCSN error" (more argument sets than
// the table holds), and, with no "E-" in front, "TOTROW is not equal TROW1",
// "TOTCOL is not equal TCOL1", "NUMCVC is not equal NCVC1" (the file's system
// is not the run's); each ends the run.
bool condensed_tables_and_equations_file(const qgsim_args& a, std::int64_t room, termination::status_ref errmes);

// The first lhsnz entries of the store transposed when asked for (and sorted
// by column again, into the column starts of the step's record), then scaled
// when asked for (qgsim2, with the pass given by kstepa and ksinta). False
// when the scaling failed.
bool transpose_and_scale(step_data::step_columns& step, std::int32_t totrow, std::int32_t lhsnz, bool transpose, bool scaleq, std::int32_t kstepa,
                         std::int32_t ksinta, termination::status_ref errmes);

// The stages. Their stops are under the tag "QGSIM"; a context that gives one
// back (the step's context takes those that name the LHS) leaves the stage
// returning leave with the status set, unless said otherwise.
void announce(step& s);                   // "(Calculating the LU decomposition.)" and its notes
// Stops with "E-CMRTOK is false" (internal error: no Command file root for the
// omit file) or "E-OmitUnit not opened" (user error).
next omit_entries(step& s);               // debug switch 39
next ma48_stage(step& s);                 // the LU decomposition with MA48 (reuse of pivots included)
next ma28_stage(step& s);                 // the same with MA28
next lu_file_stage(step& s);              // the decomposition from an old LU file or the pivot work file
next singular_stage(step& s);             // a structurally singular LHS: report, and perhaps modify
// Stops: "E-Need to redo testing since MMNZ not large enough" (user error,
// testing LU alternatives), "E-Must increase MMNZ or MMNZ1" (user error, MA28
// without the left-hand side carried, after saying how),
// "E-Expect E2KOP to be true" and "E-Expect NZHERE=LHNZOR" (internal errors), a
// failed read of the carried entries (read error or end of file), and the
// allocation's.
next grow_and_redo(step& s, growth_trigger t);  // the LU storage grown, the LHS carried
// A failed write stops with "E-Write error on the equations work file" (write
// error, with the status and unit), which ends the run.
void carry_lhs(step& s);                  // the gathered LHS kept on the equations work file
// With debug switch 102, block ends that do not add up to the rows stop with
// "E-CUREND,TOTROW problem" (internal error), which ends the run.
void block_checks(step& s);               // the diagonal-block checks after an analysis
// Stops: "E-LHSTrUnit not opened" (the scratch file of the first alternative)
// and "E-Write error on LHSTrUnit" (write errors, the second with the status
// and unit; a failed write goes on with the next record, then leaves), and a
// failed read of that file (read error or end of file).
next alternatives_start(step& s);         // prepares the next of the six LU alternatives
next alternatives_record(step& s);        // records one alternative; after the last ends the run
void reports_after_decomposition(step& s);

}  // namespace step_driver
