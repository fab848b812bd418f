// The bounds test model as a model of the main program: three markets over
// the regions REG (east, west), each holding a variable between bounds by a
// complementarity (tests/models/bounds/bounds.json), with its statement blocks
// written as the model compiler would generate them over the frames of the
// generated routines, and its storage on the storage registry. Test
// equipment only.
//
//   set REG (1); coefficients SIG (1), DF (2), PF (3), GF (4), DB (5), PB (6),
//   GB (7), PLO (8), PHI (9), QL (10), PL (11), GAP (12), QQ (13), CF1 (14),
//   CF2 (15), CB2 (16), CB1 (17), CQ2 (18), CQ3 (19), CB3 (20); variables pf
//   (1, levels PF), df (2, DF), gf (3, GF), af (4), dmf (5), pb (6, PB), db (7,
//   DB), gb (8, GB), ab (9), dmb (10), q (11, QL), p (12, PL), aq (13), e (14,
//   GAP), qq (15, QQ), z (16), ud (17), dmq (18), plo (19, PLO), w (20), ld (21),
//   $del_Comp (22).
//
//   A price floor (FLOOR, a lower bound only, the number 0.8): demand
//   DF = AF PF^-SIG and a fixed supply DF + GF, stock purchases GF >= 0 taking
//   up what demand leaves at the floor:
//     df - af + SIG pf = 0,   DF df + 100 gf = 0,   CF1 pf + CF2 gf - dmf = 0
//   with CF1 = 1 at the floor (PF - GF < 0.8), else 0, and CF2 = 1 - CF1.
//   A price band (BAND, both bounds: the floor PLO the levels of the variable
//   plo, moved by w, the ceiling the coefficient PHI): the same market, net
//   purchases GB positive at the floor, negative at the ceiling, and ld the
//   change of PB - PLO:
//     db - ab + SIG pb = 0,   DB db + 100 gb = 0,   plo - w = 0,
//     100 ld - PB pb + PLO plo = 0,   CB1 ld + CB2 gb + CB3 pb - dmb = 0
//   with CB1 = 1 at the floor (PB - GB < PLO), CB2 = 1 inside the band
//   (PLO <= PB - GB <= PHI), CB3 = 1 - CB1 - CB2.
//   An import quota that is the levels value of a variable (QUOTA, an upper
//   bound QQ, the levels of qq): import demand QL = AQ PL^-SIG, the gap
//   GAP = PW - PL (minus the quota rent) at a fixed world price, the quota
//   moved by z, and ud the change of QL - QQ:
//     q - aq + SIG p = 0,   100 e + PL p = 0,   qq - z = 0,
//     100 ud - QL q + QQ qq = 0,   CQ2 e + CQ3 ud - dmq = 0
//   with CQ2 = 1 while the quota does not bind (QL - GAP <= QQ), CQ3 = 1 - CQ2.
//   Each state equation holds the expression (between the bounds) or the
//   variable, or its distance from the levels bound (at a bound) in a step of
//   the approximate run, the dummy its right-hand side.
//   Levels updates: the prices, demands, volume, quota and floor of the band
//   by their percentage changes, the purchases and the gap by their changes.
#pragma once

#include "model/model_descriptor.h"

namespace bounds_model {

const trov::model_descriptor& descriptor();

}  // namespace bounds_model
