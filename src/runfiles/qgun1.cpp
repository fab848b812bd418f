// The state of module qgun1 and of the small blocks beside it (qgslc, newt,
// run_counts), each with its reset.

#include "runfiles/qgun1.h"
#include "runfiles/newt.h"
#include "runfiles/qgslc.h"
#include "runfiles/run_counts.h"

#include "base/run_state.h"

namespace qgun1 {
namespace {
qgun1_state g;
const bool registered = run_state::add_reset([] { g = qgun1_state{}; });
}  // namespace
qgun1_state& vars() { return g; }
}  // namespace qgun1

namespace qgslc {
namespace {
qgslc_state g;
const bool registered = run_state::add_reset([] { g = qgslc_state{}; });
}  // namespace
qgslc_state& vars() { return g; }
}  // namespace qgslc

namespace newt {
namespace {
newt_state g;
const bool registered = run_state::add_reset([] { g = newt_state{}; });
}  // namespace
newt_state& vars() { return g; }
}  // namespace newt

namespace run_counts {
namespace {
run_counts_state g;
const bool registered = run_state::add_reset([] { g = run_counts_state{}; });
}  // namespace
run_counts_state& vars() { return g; }
}  // namespace run_counts
