// The locks of a run's files.

#include "startup/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/kr_output.h"
#include "base/run_state.h"

namespace run_lock {
namespace {

struct lock {
  int fd = -1;
  std::string path;     // the lock file
  std::string covered;  // the file it covers, links resolved, for finding it again
  bool on_disk = false;  // the covered file was there when it was locked: its device and inode
  dev_t dev = 0;
  ino_t ino = 0;
};
struct lock_state {
  std::vector<lock> solution;  // the Solution file and, for a link, the name beside which its companions stand
  std::vector<lock> files;
  problem_report problem;
};
lock_state g;

// Not reset with the run state: the locks are the process's, given up by
// release (a reset between tests in one process releases them).
const bool g_reg = run_state::add_reset([] { release(); });

// The file's absolute name with its folder's links resolved (a link in the
// last place stays: the files named after it stand beside it).
std::string folder_resolved(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(file, ec).lexically_normal();
  if (ec || abs.filename().empty()) return abs.string();
  const std::filesystem::path dir = std::filesystem::weakly_canonical(abs.parent_path(), ec);
  return ec ? abs.string() : (dir / abs.filename()).string();
}

std::string folder_of(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

// The name under which the run holding the lock file writes the file: the
// lock file's first line.
std::string holder_name(int fd) {
  char text[4097];
  ssize_t n;
  do {
    n = ::pread(fd, text, sizeof text - 1, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return {};
  std::string name(text, static_cast<std::size_t>(n));
  const std::size_t end = name.find('\n');
  return end == std::string::npos ? std::string() : name.substr(0, end);
}

void note_holder(int fd, const std::string& name) {
  if (::ftruncate(fd, 0) != 0) return;
  const std::string line = name + "\n";
  ssize_t n;
  do {
    n = ::pwrite(fd, line.data(), line.size(), 0);
  } while (n < 0 && errno == EINTR);
}

int flock_now(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

outcome not_possible(int error) {
  g.problem.error = error;
  g.problem.no_locks = error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
  return outcome::not_possible;
}

// Takes the lock at lock_path, for the file that the run writes under the
// name shown.
outcome lock_file(const std::string& lock_path, const std::string& shown, lock& l) {
  g.problem = problem_report{};
  g.problem.lock_file = lock_path;
  g.problem.folder = folder_of(lock_path);
  // The lock file may go (at the end of the run holding it) between our
  // open and our lock: then the lock is on a file without a name, and the
  // open is made again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool made = true;
    int fd;
    do {
      fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) {
      made = false;
      do {
        fd = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0 && errno == ENOENT) continue;  // gone meanwhile
    }
    if (fd < 0) return not_possible(errno);
    const int e = flock_now(fd);
    if (e != 0) {
      if (e == EWOULDBLOCK) {
        g.problem.other_name = holder_name(fd);
        ::close(fd);
        return outcome::held_by_another;
      }
      // No lock to be had there: the lock file made for it goes again.
      if (made) ::unlink(lock_path.c_str());
      ::close(fd);
      return not_possible(e);
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(lock_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      note_holder(fd, shown);
      l.fd = fd;
      l.path = lock_path;
      return outcome::taken;
    }
    ::close(fd);
  }
  return not_possible(EAGAIN);
}

void give_up(lock& l) {
  if (l.fd < 0) return;
  // Removed while still locked: a run waiting for it finds it gone and
  // makes a new one.
  ::unlink(l.path.c_str());
  ::close(l.fd);
  l = lock{};
}

// The lock covers the file of that identity already.
bool covers(const lock& l, const std::string& covered, const struct stat* st) {
  if (l.covered == covered) return true;
  return st != nullptr && l.on_disk && l.dev == st->st_dev && l.ino == st->st_ino;
}

bool held_already(const std::string& covered, const struct stat* st) {
  for (const lock& l : g.solution) {
    if (covers(l, covered, st)) return true;
  }
  for (const lock& l : g.files) {
    if (covers(l, covered, st)) return true;
  }
  return false;
}

// Takes the lock of covered into list (lock file: covered + suffix).
outcome take_into(std::vector<lock>& list, const std::string& covered, const std::string& suffix,
                  const std::string& shown) {
  struct stat st {};
  const bool on_disk = ::stat(covered.c_str(), &st) == 0;
  if (held_already(covered, on_disk ? &st : nullptr)) return outcome::taken;
  lock l;
  const outcome o = lock_file(covered + suffix, shown, l);
  if (o == outcome::taken) {
    l.covered = covered;
    l.on_disk = on_disk;
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    list.push_back(std::move(l));
  }
  return o;
}

}  // namespace

std::string resolved(std::string_view file) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::string(file), ec);
  if (ec) return std::string(file);
  const std::filesystem::path r = std::filesystem::weakly_canonical(abs, ec);
  return ec ? abs.lexically_normal().string() : r.string();
}

outcome take(std::string_view solution_file) {
  if (!g.solution.empty()) return outcome::taken;
  const std::string file(solution_file);
  const std::string target = resolved(file);
  std::vector<lock> mine;
  outcome o = take_into(mine, target, ".lock", file);
  const std::string beside = folder_resolved(file);
  if (o == outcome::taken && beside != target) o = take_into(mine, beside, ".lock", file);
  if (o != outcome::taken) {
    for (lock& l : mine) give_up(l);
    return o;
  }
  g.solution = std::move(mine);
  return o;
}

outcome take_file(std::string_view file_name) {
  const std::string file(file_name);
  if (file.empty()) return outcome::taken;
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return outcome::taken;
  return take_into(g.files, resolved(file), ".lock", file);
}

outcome take_stem(std::string_view stem) {
  const std::string name(stem);
  if (name.empty()) return outcome::taken;
  return take_into(g.files, folder_resolved(name) + ".work", ".lock", name);
}

const problem_report& problem() { return g.problem; }

std::string explain(std::string_view what, std::string_view file_name, outcome o) {
  using kr_output::kr_to_out;
  using kr_output::literal_text;
  const std::string file(file_name), w(what);
  const problem_report& p = g.problem;
  if (o == outcome::held_by_another) {
    kr_to_out("t", 0, "\\\\n %% Another run is writing ", w, " '", literal_text(file), "'");
    kr_to_out("t", 0, "  at this moment: it holds the lock file '", literal_text(p.lock_file), "'.");
    if (!p.other_name.empty() && p.other_name != file) {
      kr_to_out("t", 0, "  That run names the file '", literal_text(p.other_name), "'.");
    }
    kr_output::kr_to_out_1("t", 0, "  This run stops before it writes anything, so that neither run writes");
    kr_output::kr_to_out_1("t", 0, "  over the other's files. (Nothing has been written.)");
    return "E-Another run is writing these files";
  }
  kr_to_out("t", 0, "\\\\n %% This run cannot lock ", w, " '", literal_text(file), "' in the folder '",
            literal_text(p.folder), "':");
  if (p.no_locks) {
    kr_to_out("t", 0, "  that folder's file system does not lock files (", literal_text(std::strerror(p.error)),
              "), as a network folder without a lock service does not.");
  } else {
    kr_to_out("t", 0, "  its lock file '", literal_text(p.lock_file), "' cannot be made there (",
              literal_text(std::strerror(p.error)), ").");
  }
  kr_output::kr_to_out_1("t", 0, "  Unlocked, another run could write the same file at the same time, so this");
  kr_output::kr_to_out_1("t", 0, "  run stops before it writes anything: run it in a folder that it may write");
  kr_output::kr_to_out_1("t", 0, "  and where files can be locked. (Nothing has been written.)");
  return "E-Unable to lock a file of the run";
}

std::string held() { return g.solution.empty() ? std::string() : g.solution.front().path; }

void release() {
  for (lock& l : g.files) give_up(l);
  g.files.clear();
  for (lock& l : g.solution) give_up(l);
  g.solution.clear();
}

}  // namespace run_lock
