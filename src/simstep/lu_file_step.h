// The LU files of a simulation step: the checks of an old LU file at the
// first step (which package made it, whether its equations were scaled),
// taking the first step's decomposition from it (or asking for larger LU
// storage first), and writing the new LU file after the first step's
// decomposition. Whether the file holds scaling factors is decided by its
// layout, as the LU file reader does: "RSCL" in a Header Array file, the
// record "SCAL" in the older sequential layout.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace lu_file_step {

// The run's LU-file switches, owned by the closure and the step driver.
struct lu_flags {
  bool& luop;    // an old LU file is open on envun
  bool& savelu;  // a new LU file is still to be written on saveun
  bool& uselu;   // this step takes its decomposition from the old LU file
  bool& reuslu;  // this step takes it from the pivot work file
};

// Which package made the old LU file and whether it was scaled; stops when the
// package is not the step's. scaleq becomes what the file says. Stops, tag
// "QGSIM": "E-LU from MA48 but asked to use MA28",
// "E-LU from MA28 but asked to use MA48" (user errors, with what to change in
// the Command file); "E-LU file problem" (internal error: the file holds
// neither). Each ends the run.
void check_old_lu(std::int32_t envun, bool use48, bool& scaleq, termination::status_ref errmes);

// The step's LU store as the old file is read into it.
struct lu_store {
  std::span<float> eqcoef;                 // mmnz1
  std::span<std::int32_t> eqrow, eqcol;    // mmnz, mmnz2
  std::span<std::int32_t> ikeep1;
  std::span<float> rscal, cscal;
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
  std::int32_t lhscst = 1, lhsrst = 1;     // the kept copy (MA28); 1 and 1 with MA48
  std::int32_t lhsnz = 0;
  std::int32_t idisp[2] = {0, 0};
};

struct step_at {
  std::int32_t kstepa = 1, kmstsl = 1, ksint = 1;
  bool use48 = true, scaleq = false, autacc = false, rupiv = true;
  bool usoebc = true;  // the closure came from the old file
  std::int32_t numnwalnz = 0;
};

// The store over the step's nonzero arrays (qgmnz) and its pivot, scaling
// and size members (mvinc5); the kept copy, count and block sizes are the
// caller's.
lu_store nonzero_store();

enum class read_outcome { read, grow_and_redo };

// Reads the old LU file on envun into the store, or sets nwnz and asks for the
// redo when the store is too small. pwkun: the pivot work file, started with
// its empty skeleton after an MA48 read with reuse of pivots. Stops, all
// internal errors under tag "QGSIM": "E-USELU should not be true" (not the
// first step of the first subinterval), "E-Expect USOEBC true for LNRNLU",
// "E-LHSRST,LHSCST,MMNZ/1 problem" (before the file is read),
// "E-Expect LUSE48=USE48", "E-Expect LSCLEQ=SCALEQ" (after). The singular-step
// context gives back the one that names the LHS, and read_old_lu then returns
// read with the status set and uselu not set; the others end the run.
read_outcome read_old_lu(std::int32_t envun, std::int32_t pwkun, std::int32_t n, const step_at& at, lu_store& s,
                         lu_flags& f, termination::status_ref errmes);

// The first step's decomposition written to the new LU file on saveun
// (writetype "ha" or "4b"), the file's name echoed and the file closed.
// info4: with MA48 the storage its factorisation reported.
void write_new_lu(std::int32_t saveun, std::string_view writetype, std::int32_t n, float u, const step_at& at,
                  const lu_store& s, std::int32_t info4, lu_flags& f, termination::status_ref errmes);

}  // namespace lu_file_step
