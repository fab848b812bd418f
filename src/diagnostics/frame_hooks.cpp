// The statement frame's hooks, filled from the diagnostics.
#include "diagnostics/frame_hooks.h"

#include "diagnostics/action_times.h"
#include "diagnostics/aritherror.h"
#include "diagnostics/assertions.h"
#include "statements/statement_blocks.h"

namespace diagnostics {

void install_frame_hooks() {
  auto& h = statement_blocks::hooks();
  h.qgier = qgier;
  h.qbedz = qbedz;
  h.qgicpu1act = qgicpu1act;
  h.qgcpu1act = qgcpu1act;
  h.qgasf1 = qgasf1;
  h.qgasf2 = qgasf2;
}

}  // namespace diagnostics
