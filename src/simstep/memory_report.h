// The memory report of a run (qgtmem): one total in megabytes of the run's
// arrays, what it includes, and the memory held by coefficients; with a
// debug switch, or while an error is being reported, a break-down.
//
// The total combines the estimates of the run's memory plan with the three
// LU arrays, whose sizes MMNZ, MMNZ1 and MMNZ2 change during the run. Under
// memory sharing (qgmemwf: nzshm, csshm and the work-file switches) the total
// is the largest amount in use at one time; otherwise it is the sum.
//
// qgtzz1 is the guard run before every step: the value array of the LU store
// must be at least as long as its row-index array.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"

namespace memory_report {

// Byte estimates of the memory plan (4-byte reals, as the estimate of the
// run's memory fills them).
struct memory_estimates {
  float formulasmem = 0, lusolvememexcmmnz = 0, backsolvemem = 0, updatemem = 0, extrapmem = 0;
  float tmem2 = 0, unshareableqgmem1 = 0, coeffmem = 0, updatedcoeffmem = 0, variablesmem = 0;
  float dimmvmem = 0, vnfgamem = 0, sol1mem = 0, mstsolmem = 0;
};

struct lu_sizes {
  std::int32_t mmnz = 1, mmnz1 = 1, mmnz2 = 1;           // current
  std::int32_t mmnzbig = 1, mmnz1big = 1, mmnz2big = 1;  // largest of the run
  std::int32_t lhsnzbig = 0;                             // largest count of left-hand-side entries
};

struct run_kind {
  bool autacc = false;  // automatic accuracy
  std::int32_t nsint = 1;
  bool pgdsim = true;   // a simulation is carried out
  bool svef = false;    // an Equations file is written
  bool use48 = true;    // MA48 rather than MA28
};

// The total written as the report writes it: F10.2 below 10000 megabytes,
// F10.1 from 10000 up, leading blanks removed.
std::string total_text(float megabytes);

// Prints the report (mode "t"). A status text beginning "E" on entry is kept
// aside, the break-down printed, and the text given back unchanged.
void qgtmem(const run_kind& run, const lu_sizes& sizes, const memory_estimates& est, termination::status_ref errmes);

// Stops (internal error "E-MMNZ1 less than MMNZ") when mmnz1 < mmnz.
void qgtzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool ecshm, termination::status_ref errmes);

}  // namespace memory_report
