// The master and servant state of module mslave, and the deletion of a
// servant's work files by its master (masterdeleteslaveworkfiles).

#include "base/mslave.h"

#include <filesystem>
#include <system_error>

#include "base/fixed_text.h"
#include "base/run_state.h"

namespace mslave {
namespace {
mslave_state g;
const bool g_reg = run_state::add_reset([] { g = mslave_state{}; });
}  // namespace

mslave_state& vars() { return g; }

void masterdeleteslaveworkfiles(std::int32_t k, termination::status_ref errmes) {
  namespace fs = std::filesystem;
  auto fail = [&](std::string_view text) { errmes.set(text); };
  if (k < 1 || k > 3) {
    fail("E-Servant calculation number out of range");
    return;
  }
  const fs::path dir(std::string(fixed_text::trim(g.slaveworkdir[static_cast<std::size_t>(k - 1)])));
  if (dir.empty()) return;
  std::error_code ec;
  const auto st = fs::symlink_status(dir, ec);
  if (ec || st.type() == fs::file_type::not_found) return;
  // Only the servant's own directory is emptied: a link in its place is
  // removed, never followed.
  if (st.type() == fs::file_type::directory) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!fs::remove(it->path(), ec) || ec) {
        fail("E-Cannot delete servant work file");
        return;
      }
    }
    if (ec) {
      fail("E-Cannot read servant work directory");
      return;
    }
  }
  if (!fs::remove(dir, ec) || ec) fail("E-Cannot delete servant work directory");
}

}  // namespace mslave
