// The tiny test model's backsolve and update parts, written as the model
// compiler would generate them: a backsolve block (m00003) and an update
// block (m00004) with the update routine of VOUT (s00003). Test equipment
// only.
//
// Every variable of the tiny model is kept in the condensed system, so the
// backsolve block has no member and returns at once. The update block has
// one member, followed by the range test of VOUT's new values:
//   UPDATE VOUT(c,r) = p(c) * x(c,r)   (all,c,COM)(all,r,REG), a product
//   update: the change of VOUT over the step is (p(c)/100 + x(c,r)/100)*VOUT(c,r),
// completed by qguda2 into the value after the step.
#pragma once

#include "model/backsolve_blocks.h"
#include "model/update_blocks.h"

namespace tiny_model {

extern const update_blocks::update_info info_s00003;
void s00003(update_blocks::update_frame& f);

// The backsolve block (no member) and the update block.
backsolve_blocks::block m00003();
update_blocks::block m00004();

}  // namespace tiny_model
