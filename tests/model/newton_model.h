// The Newton test model as a model of the main program: a levels model for
// Newton's method (tests/models/newton/newton.json), with its statement
// blocks written as the model compiler would generate them over the frames
// of the generated routines, and its storage on the storage registry. Test
// equipment only.
//
//   sets COM (1); coefficients X0 (1), ELAS (2), XL (3), PL (4), ERR (5);
//   variables p (1), x (2), $del_Newton (3).
//   statement 6:  ERR(c) = 100 * LOGE(XL(c) / (X0(c) * PL(c)^ELAS(c)))
//   E_x(c):  x(c) - ELAS(c) * p(c) + ERR(c) * $del_Newton = 0
//   UPDATE XL(c) = x(c), UPDATE PL(c) = p(c)  (percentage-change updates)
// The levels equation XL = X0 * PL^ELAS holds at the start; ERR is its error
// in per cent, which a Newton correction (a shock of 1 to $del_Newton) takes
// out of x.
#pragma once

#include "model/model_descriptor.h"

namespace newton_model {

const trov::model_descriptor& descriptor();

}  // namespace newton_model
