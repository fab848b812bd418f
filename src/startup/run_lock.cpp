// The locks of a run's files.

#include "startup/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/run_state.h"

namespace run_lock {
namespace {

struct lock {
  int fd = -1;
  std::string path;   // the lock file, as named
  std::string canon;  // the file it covers, for finding it again
};
struct lock_state {
  lock solution;
  std::vector<lock> files;
};
lock_state g;

// Not reset with the run state: the locks are the process's, given up by
// release (a reset between tests in one process releases them).
const bool g_reg = run_state::add_reset([] { release(); });

// The file's absolute name with its folder's links resolved.
std::string canonical(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(file, ec);
  if (ec) return file;
  const std::filesystem::path dir = std::filesystem::weakly_canonical(abs.parent_path(), ec);
  return ec ? abs.lexically_normal().string() : (dir / abs.filename()).string();
}

outcome lock_file(const std::string& path, lock& l) {
  // The lock file may go (at the end of the run holding it) between our
  // open and our lock: then the lock is on a file without a name, and the
  // open is made again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return outcome::not_possible;
    int r;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int e = errno;
      ::close(fd);
      return e == EWOULDBLOCK ? outcome::held_by_another : outcome::not_possible;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      l.fd = fd;
      l.path = path;
      return outcome::taken;
    }
    ::close(fd);
  }
  return outcome::not_possible;
}

void give_up(lock& l) {
  if (l.fd < 0) return;
  // Removed while still locked: a run waiting for it finds it gone and
  // makes a new one.
  ::unlink(l.path.c_str());
  ::close(l.fd);
  l = lock{};
}

}  // namespace

outcome take(std::string_view solution_file) {
  if (g.solution.fd >= 0) return outcome::taken;
  const std::string file(solution_file);
  const outcome o = lock_file(file + ".lock", g.solution);
  if (o == outcome::taken) g.solution.canon = canonical(file);
  return o;
}

outcome take_file(std::string_view file_name) {
  const std::string file(file_name);
  if (file.empty()) return outcome::taken;
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return outcome::taken;
  const std::string canon = canonical(file);
  if (g.solution.fd >= 0 && g.solution.canon == canon) return outcome::taken;
  for (const lock& l : g.files) {
    if (l.canon == canon) return outcome::taken;
  }
  lock l;
  const outcome o = lock_file(file + ".lock", l);
  if (o == outcome::taken) {
    l.canon = canon;
    g.files.push_back(std::move(l));
  }
  return o;
}

std::string held() { return g.solution.fd >= 0 ? g.solution.path : std::string(); }

void release() {
  for (lock& l : g.files) give_up(l);
  g.files.clear();
  give_up(g.solution);
}

}  // namespace run_lock
