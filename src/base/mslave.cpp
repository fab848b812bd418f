#include "base/mslave.h"

#include "base/run_state.h"

namespace mslave {
namespace {
mslave_state g;
const bool g_reg = run_state::add_reset([] { g = mslave_state{}; });
}  // namespace

mslave_state& vars() { return g; }

}  // namespace mslave
