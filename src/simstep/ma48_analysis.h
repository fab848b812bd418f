// The MA48 analysis of a step (qgsim5) and the clock of the decomposition
// stage. A fresh analysis hands the store's entries to the published MA48A
// or to the adapted MA48AG (which grows the store when it needs to), keeps
// the run's largest and smallest sufficient sizes, reports compressions and
// times, turns too little storage into new sizes for a redo and explains any
// other failure. Reading stored pivot information back instead (no fresh
// analysis) needs the pivot-information work file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "simstep/pivot_work_file.h"

namespace ma48_analysis {

// Processor and wall-clock starts of the decomposition stage and of its
// factorisation.
struct stage_clock {
  float xxx1 = 0.0f, xxx2 = 0.0f;
  std::int32_t year1 = 0, day1 = 0, seconds1 = 0;
  std::int32_t year2 = 0, day2 = 0, seconds2 = 0;
  void start(termination::status_ref errmes);
  void factorisation_start(termination::status_ref errmes);
  // "  [CPU time for <what> is ... seconds.]" and the elapsed time, with rcpu.
  void factorisation_end(std::string_view what, termination::status_ref errmes);
};

struct qgsim5_args {
  bool nd48a = true;             // a fresh analysis is needed
  std::string_view caller = "qg";
  std::int32_t kstepa = 1;
  std::int32_t lhsnz = 0;
  std::int32_t& job;
  bool autacc = false;
  float* cntl = nullptr;
  std::int32_t* icntl = nullptr;
  std::int32_t* info = nullptr;  // 12
  float& rinfo;
  bool use48ajob2 = false;
  bool& ikeep1read;
  stage_clock& clock;
  bool modifypivotinfo = false;  // the pivot information was modified (it is in place already)
  std::int32_t pwkun = 0;        // the pivot-information work file
  pivot_work_file::pivot_marks* marks = nullptr;
  bool realnz = false;           // out: the storage was too small; redo with nwnz's sizes
  bool us48a = false;            // out: an analysis ran
  std::int32_t info3 = 0;        // out: the storage the analysis needed
};

// The analysis works on the store's arrays (values, rows, columns) and
// mvinc5's ikeep1 and iww. Module data: qg48or, lu_memory::qgnzbg, lnnz2, nwnz,
// qgstmnz, qgmemwf, qgpf1, the debug switches. Without a fresh analysis (and
// no modification) the stored pivot block named by marks->pivath is read
// back (qgsim5a) for MA48B. When MA48A reports too little storage but the
// size it asks for is no larger than the store, the run stops with
// "E-NWMNZ,NWMNZ1 problem" (internal error, tag "QGSIM5"); it ends the run.
// Other failures of the analysis are the failure report's
// (lu/failure_reports.h).
void qgsim5(qgsim5_args& a, termination::status_ref errmes);

// qgsim5a: reads the MA48 pivot block under marks.pivath from the work file:
// the kept row indices into eqrow and the columns (lhsnz of them) into
// eqcol, unless justikeep1; the keep array into ikeep1 in any case
// (keepinplace: ikeep1 already holds it, see read_ma48_block).
struct qgsim5a_result {
  std::int32_t nkeep1 = 0, numdiagblocks = 0, sizeeqrowread = -1;
};
qgsim5a_result qgsim5a(std::int32_t pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu,
                       const pivot_work_file::pivot_marks& marks, bool justikeep1, termination::status_ref errmes,
                       bool keepinplace = false);

// The memory report of the run as it stands (the plan's estimates, the
// store's current and largest sizes).
void memory_report_now(bool autacc, bool pgdsim, bool svef, bool use48, termination::status_ref errmes);

}  // namespace ma48_analysis
