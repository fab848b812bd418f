// What trov's run says about the shocks it has read: shocks whose effect the
// model's structure keeps narrow, so that the modeller is not left to find
// out from the results.
#pragma once

#include "base/termination.h"
#include "closure/step_data.h"

namespace trov::shock_notes {

// A shock to the output tax power `to` of a capital good (an element of the
// set CAPGOODS; `to` over all goods includes them): the capital goods'
// sales are their costs, so such a shock moves `to`, `ato` and the good's
// market price `pm` and nothing else. A warning says so, naming the goods.
// Nothing is said when the model has no such variable or set.
void capital_goods_tax(const step_data::step_columns& step, termination::status_ref st);

}  // namespace trov::shock_notes
