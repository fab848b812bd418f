// The lock of a run's files.

#include "startup/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_state.h"

namespace run_lock {
namespace {

struct lock_state {
  int fd = -1;
  std::string path;
};
lock_state g;

// Not reset with the run state: the lock is the process's, given up by
// release (a reset between tests in one process releases it).
const bool g_reg = run_state::add_reset([] { release(); });

}  // namespace

outcome take(std::string_view solution_file) {
  if (g.fd >= 0) return outcome::taken;
  const std::string path = std::string(solution_file) + ".lock";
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
      g.fd = fd;
      g.path = path;
      return outcome::taken;
    }
    ::close(fd);
  }
  return outcome::not_possible;
}

std::string held() { return g.fd >= 0 ? g.path : std::string(); }

void release() {
  if (g.fd < 0) return;
  // Removed while still locked: a run waiting for it finds it gone and
  // makes a new one.
  ::unlink(g.path.c_str());
  ::close(g.fd);
  g = lock_state{};
}

}  // namespace run_lock
