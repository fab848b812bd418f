// The run-wide settings that the general Command-file statements make, and
// their reset.

#include "cmdfile/cmf_settings.h"

#include "base/run_state.h"

namespace cmf_settings {

namespace {
cmf_settings_state g;
const bool registered = run_state::add_reset([] { g = cmf_settings_state{}; });
}  // namespace

cmf_settings_state& vars() { return g; }

}  // namespace cmf_settings

namespace qg48or {
namespace {
qg48or_state g;
const bool registered = run_state::add_reset([] { g = qg48or_state{}; });
}  // namespace
qg48or_state& vars() {
  (void)registered;
  return g;
}
}  // namespace qg48or

namespace qgmkow {
namespace {
qgmkow_state g;
const bool registered = run_state::add_reset([] { g = qgmkow_state{}; });
}  // namespace
qgmkow_state& vars() {
  (void)registered;
  return g;
}
}  // namespace qgmkow
