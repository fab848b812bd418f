// Closing the data files between the phases of a simulation and at the end
// of a run. qgcdf closes the file open for reading and the one open for
// writing and keeps the state letters of the actual-file table true; in
// phases "u" and "e" it renews (empties) or trims the files that the next
// step or subinterval writes. qgcdfe deletes the temporary converted copies
// of original files and, after a fatal error, closes what is still open,
// keeps the (possibly incomplete) updated files with a notice and deletes the
// intermediate files.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace data_closing {

// The run state the closing routines read.
struct phase_state {
  bool extif = false;
  bool ucshm = false;
  bool autacc = false;
  bool accok = false;          // the subinterval just done passed its accuracy test
  std::int32_t ksint = 1;      // current subinterval
  std::int32_t nsint = 1;      // subintervals
  bool postsimpass1 = false;   // first pass of the post-sim job
  bool cpdoap = false;         // approximate run of a complementarity model in progress
  bool isextp = false;
};

// Phase "u" (after the update part of a step), "c" (end of a subinterval), "e" (end of a subinterval with automatic
// accuracy). Stops, tag "QGCDF" (internal errors): in the first post-sim pass "E-Expect RDFSNO=3 during PostsimPass1"
// and "E-Unexpected AFS(,3) value", for the file open for reading; "E-Unexpected PHASE" for another phase letter (after
// both files are closed); and "MMNFL < NUMFL+1" (user error, no "E-" in front) when the extra row a renewal needs has
// no room. Each ends the run.
void qgcdf(char phase, const phase_state& ps, termination::status_ref errmes);

// At the end of the run; errmes holds the run's status and is left as it came.
void qgcdfe(const phase_state& ps, termination::status_ref errmes);

}  // namespace data_closing
