// Module orsng: the singular-LHS switches, that the original LHS was modified
// because it was singular and that a structurally singular LHS is to be
// modified and solved for one step.
#pragma once

namespace orsng {
struct orsng_state {
  bool orsing = false;  // the original LHS was singular and has been modified
  bool stsgse = false;  // modify a structurally singular LHS and solve one step
  bool nmsgco = false;  // go on with a LHS whose rank was lost to rounding
};
orsng_state& vars();
}  // namespace orsng
