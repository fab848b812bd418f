// Pass action flags: which statements of the model run on the coming pass.
//
// qgrftd rebuilds, before every pass that runs the model's statements, the
// action flag doig ('y'/'n') of every statement and, as a by-product, the flag
// cscalc of every coefficient whose values the pass needs. It starts from what
// the pass must produce (writes, displays, assertions, the coefficients of
// the equations and updates, levels results, range checks) and works
// backwards through the statements: a statement that is done marks the
// coefficients it uses as needed, a read or formula is done when its
// coefficient is needed. The statements of a loop are examined as many times
// as the loop has statements; in the passes that build sets the analysis is
// repeated until assertions and writes no longer change.
//
// qglssw finds, from the end, the last write to a new file: the action with
// which the caller compares the last action carried out.
//
// The statement, coefficient, variable, write and formula tables are those of
// qbqgcom1; the switches of the pass come in as arguments.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"

namespace action_flags {

// The switches of qgrftd that are not tables of qbqgcom1.
struct rftd_args {
  std::int32_t doalli = 0;  // non-zero: do every read and formula regardless of need
  std::int32_t axtun = 0;   // unit of the Auxiliary Table file
  char inrtst = 'n';        // range test of initial values ('n' none)
  std::int32_t kstep = 1, kmstsl = 1, ksint = 1;
  bool dods = false, doas = false;  // displays, assertions at all (writes: the run's write switch, qgrun1's dowr)
  bool wtalls = false, dsalls = false;            // writes, displays on every pass
  bool pgdsim = false;                            // the program simulates
  bool doeq = false;                              // the equations part runs on this pass
  bool pgdms = false, usoebc = false;             // accepted, not used
  std::int32_t numigo = 0;                        // number of the model's own statements
  bool dodso = false, doaso = false;  // the model's own displays, assertions
  bool alluc1 = false, alluc2 = false;               // all-coefficients requests
  std::int32_t numucs = 0;
  bool slcasc = false;  // the request covers all coefficients, not the first numucs
  bool dolev = false;   // levels results wanted
  // Pass switches of the post-sim job and of a complementarity accurate run.
  bool postsimpass1 = false, postsimpass2 = false, postsimpass3 = false;
  bool cpdoac = false, cpfstpasdoneaccrun = false;
};

// Sets doig(1..numig) and cscalc(1..numcs) for the coming pass. Errors stop the run with tag "QGRFTD" (internal
// errors): "E-PRELIM/DOALLI problem", "E-Expect NCSRIG=1 for display", "E-NCSIV/zd problem",
// "E-Expect WRVLTP to be c or v", "E-Unexpected CSNO here: " followed by the number,
// "E-Unexpected NCSIV for RAS formula", "E-Expect CSRIG positive except on PostSimPass3 or 2". Each ends the run.
void qgrftd(const rftd_args& a, termination::status_ref errmes);

// The last write to a new file: shactp "wr" and its statement number shacno,
// else "1" and 0 (extra statements first; noxssw tells whether none of them
// is such a write; with isfnlv then "eu" and numig + 1).
void qglssw(std::int32_t numigo, bool isfnlv, std::string& shactp, std::int32_t& shacno, bool& noxssw,
            termination::status_ref errmes);

}  // namespace action_flags
