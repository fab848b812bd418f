// The quota test model as a model of the main program: import demand held
// below a quota by a complementarity (tests/models/quota/quota.json), with
// its statement blocks written as the model compiler would generate them
// over the frames of the generated routines, and its storage on the storage
// registry. Test equipment only.
//
//   set REG (1); coefficients SIGMA (1), QL (2), PL (3), PWL (4), GAP (5),
//   C2 (6), C3 (7); variables q (1, levels QL), p (2, levels PL), pw (3,
//   levels PWL), a (4), e (5, levels GAP), d (6), $del_Comp (7).
//   Import demand QL = A PL^-SIGMA, linearised:  q - a + SIGMA p = 0
//   The price gap GAP = PWL - PL (minus the quota rent): 100 e - PWL pw + PL p = 0
//   The quota QL <= 10, complementary to GAP: state 2 (below the quota) while
//   QL - GAP <= 10, where GAP = 0; state 3 (at the quota) where GAP < 0.
//   The state equation C2 e + C3 q - d = 0 holds the gap (state 2) or the
//   volume (state 3) in an approximate-run step, d the complementarity's
//   dummy variable; the formulas C2 = 1 in state 2, else 0, and C3 = 1 - C2.
//   Levels updates of QL, PL, PWL (percentage changes) and GAP (changes).
#pragma once

#include "model/model_descriptor.h"

namespace quota_model {

const trov::model_descriptor& descriptor();

}  // namespace quota_model
