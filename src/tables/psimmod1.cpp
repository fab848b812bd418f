// The post-sim state of module psimmod1 and the complementarity switches of
// module cplog, each with its reset.

#include "tables/psimmod1.h"
#include "tables/cplog.h"

#include "base/run_state.h"

namespace psimmod1 {
namespace {
psimmod1_state g;
const bool registered = run_state::add_reset([] { g = psimmod1_state{}; });
}  // namespace
psimmod1_state& vars() { return g; }
}  // namespace psimmod1

namespace cplog {
namespace {
cplog_state g;
const bool registered = run_state::add_reset([] { g = cplog_state{}; });
}  // namespace
cplog_state& vars() { return g; }
}  // namespace cplog
