// The master and servant state of module mslave, and the deletion of a
// servant's work files by its master (masterdeleteslaveworkfiles).

#include "base/mslave.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "fileio/fio.h"

namespace mslave {
namespace {
mslave_state g;
const bool g_reg = run_state::add_reset([] { g = mslave_state{}; });
}  // namespace

mslave_state& vars() { return g; }

namespace {

namespace fs = std::filesystem;

fs::path work_directory(std::int32_t k) {
  if (k < 1 || k > 3) return {};
  return fs::path(std::string(fixed_text::trim(g.slaveworkdir[static_cast<std::size_t>(k - 1)])));
}

// The directory is the master's own: a directory (not a link) with the marker.
bool own_directory(const fs::path& dir) {
  std::error_code ec;
  return fs::symlink_status(dir, ec).type() == fs::file_type::directory &&
         fs::symlink_status(dir / work_directory_marker, ec).type() == fs::file_type::regular;
}

}  // namespace

void make_servant_work_directory(std::int32_t k, std::string& why, int& error, termination::status_ref errmes) {
  error = 0;
  const fs::path dir = work_directory(k);
  if (dir.empty()) return;
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(dir, ec).type();
  if (type == fs::file_type::not_found) {
    if (!fs::create_directory(dir, ec) || ec) {
      why = "the folder cannot be made (" + ec.message() + ")";
      error = ec.value();
      errmes.set("E-Cannot make servant work directory");
      return;
    }
    fio::note_made_directory(dir.string());
    // The servant reads what its master writes there while the run goes.
    fio::note_shared_folder(dir.string());
    const fs::path marker = dir / work_directory_marker;
    fio::note_external(marker.string());
    std::FILE* f = std::fopen(marker.c_str(), "w");
    if (f == nullptr || std::fputs("A work folder of the servants of a run of this program.\n", f) < 0 ||
        std::fclose(f) != 0) {
      error = errno;
      why = "its marker file cannot be written";
      errmes.set("E-Cannot make servant work directory");
      return;
    }
    fio::note_external(marker.string());
    g.workdirinuse[static_cast<std::size_t>(k - 1)] = true;
    return;
  }
  if (own_directory(dir)) {
    fio::note_shared_folder(dir.string());
    g.workdirinuse[static_cast<std::size_t>(k - 1)] = true;
    return;
  }
  why = type == fs::file_type::symlink     ? "a symbolic link stands there, which is not followed"
        : type == fs::file_type::directory ? "a folder stands there that this program did not make"
                                           : "a file stands there";
  errmes.set("E-Servant work directory name taken");
}

void empty_servant_work_directory(std::int32_t k) {
  const fs::path dir = work_directory(k);
  if (dir.empty() || !own_directory(dir)) return;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (it->path().filename() == work_directory_marker) continue;
    // Files, links and other entries go; subdirectories stay.
    if (it->symlink_status(ignored).type() == fs::file_type::directory) continue;
    fs::remove(it->path(), ignored);
  }
}

void clear_servant_work_directory(std::int32_t k) {
  if (k < 1 || k > 3 || !g.workdirinuse[static_cast<std::size_t>(k - 1)]) return;
  const fs::path dir = work_directory(k);
  if (dir.empty() || !own_directory(dir)) return;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() == work_directory_marker) continue;
    // The run's own files there (the master's copies) go with the run's
    // undo, which lists them; what the servants wrote goes here.
    if (fio::journalled(it->path().string())) continue;
    // remove_all takes a link itself, never what it points to.
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

void remark_servant_work_directory(std::int32_t k) {
  if (k < 1 || k > 3 || !g.workdirinuse[static_cast<std::size_t>(k - 1)]) return;
  const fs::path dir = work_directory(k);
  std::error_code ec;
  if (dir.empty() || fs::symlink_status(dir, ec).type() != fs::file_type::directory || own_directory(dir)) return;
  const fs::path marker = dir / work_directory_marker;
  if (std::FILE* f = std::fopen(marker.c_str(), "wx")) {
    std::fputs("A work folder of the servants of a run of this program.\n", f);
    std::fclose(f);
  }
}

void masterdeleteslaveworkfiles(std::int32_t k, termination::status_ref errmes) {
  auto fail = [&](std::string_view text) { errmes.set(text); };
  if (k < 1 || k > 3) {
    fail("E-Servant calculation number out of range");
    return;
  }
  const fs::path dir = work_directory(k);
  if (dir.empty()) return;
  std::error_code ec;
  const auto st = fs::symlink_status(dir, ec);
  if (ec || st.type() == fs::file_type::not_found) return;
  // Only the master's own directory is emptied and removed.
  if (!own_directory(dir)) return;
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
  if (!fs::remove(dir, ec) || ec) fail("E-Cannot delete servant work directory");
}

}  // namespace mslave
