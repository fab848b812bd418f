// Records of the simulation step that live for the whole run: which MA48
// routines and pivot search are used (qg48or, qgmkow, declared with the
// Command-file settings that set them), the sizes asked for after the LU
// storage proved too small, the smallest sufficient LU sizes so far (the
// largest are lu_memory::qgnzbg, the equations overflow work file is in
// run_counts), whether the pivot-information work file holds a block a later
// step may reuse, and the singular-LHS switches.
// Each is reset with the run (run_state::add_reset).
#pragma once

#include <cstdint>

// qg48or and qgmkow, which the Command file sets, live with its settings.
#include "cmdfile/cmf_settings.h"

namespace nwnz {
struct nwnz_state {
  std::int32_t nwmnz = 0, nwmnz1 = 0;  // MMNZ and MMNZ1 asked for by the phase that ran short
  std::int32_t nmnzal = 1;             // number of the current LU storage allocation
  bool nwalnz = false;                 // the next try follows a growth: no pivot reuse
};
nwnz_state& vars();
}  // namespace nwnz

namespace lnnz2 {
struct lnnz2_state {
  std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;  // smallest LU sizes found sufficient; they only grow
};
lnnz2_state& vars();
}  // namespace lnnz2

namespace qgpiv2lh2 {
struct qgpiv2lh2_state {
  bool piv2lh2valid = false;  // the "LH2 " group and "PIV2" block may be reused by a later step
};
qgpiv2lh2_state& vars();
}  // namespace qgpiv2lh2

namespace orsng {
struct orsng_state {
  bool orsing = false;  // the original LHS was singular and has been modified
  bool stsgse = false;  // modify a structurally singular LHS and solve one step
};
orsng_state& vars();
}  // namespace orsng
