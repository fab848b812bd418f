// Module nwnz: the LU store sizes asked for after the store proved too small,
// the number of the current allocation and whether the next try follows a
// growth.
#pragma once

#include "cmdfile/cmf_settings.h"

namespace nwnz {
struct nwnz_state {
  std::int32_t nwmnz = 0, nwmnz1 = 0;  // MMNZ and MMNZ1 asked for by the phase that ran short
  std::int32_t nmnzal = 1;             // number of the current LU storage allocation
  bool nwalnz = false;                 // the next try follows a growth: no pivot reuse
};
nwnz_state& vars();
}  // namespace nwnz
