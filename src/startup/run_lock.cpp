// The locks of a run's files.

#include "startup/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "base/kr_output.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/file_open.h"
#include "textnum/content_digest.h"

namespace run_lock {
namespace {

struct lock {
  int fd = -1;
  int dir = -1;         // the lock file's folder (O_PATH): the lock file goes from there, wherever it is now
  bool flocked = true;  // false: a lock file made where none stood is the lock (a folder without flock)
  std::string path;     // the lock file
  std::string covered;  // the file it covers, links resolved, for finding it again
  bool on_disk = false;  // the covered file was there when it was locked: its device and inode
  dev_t dev = 0;
  ino_t ino = 0;
  dev_t lock_dev = 0;  // the lock file's own device and inode
  ino_t lock_ino = 0;
};
struct lock_state {
  std::vector<lock> solution;  // the Solution file and, for a link, the name beside which its companions stand
  std::vector<lock> files;
  problem_report problem;
  bool said_no_flock = false;  // the run has said that it holds lock files without flock
  std::vector<std::string> tidied;  // folders rid of what killed runs left while making lock files
  unsigned long made = 0;  // the files made so far under first names (their numbers)
  std::vector<std::string> left;  // lock files that release could not remove
  int taken_over = 0;  // lock files of runs gone that this run made again as its own
  std::string identity;  // the identity line of the lock files (fio::run_identity), of process identity_pid
  pid_t identity_pid = 0;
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

// The identity line that the lock files of this process hold: read once
// (its process number, host, boot and start, from /proc), the same for
// each lock file it makes.
const std::string& identity() {
  if (g.identity_pid != ::getpid()) {
    g.identity = fio::run_identity();
    g.identity_pid = ::getpid();
  }
  return g.identity;
}

std::string folder_of(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

std::string contents_of(int fd);

// The name under which the run holding the lock file writes the file: the
// lock file's first line.
std::string holder_name_of(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}
std::string holder_name(int fd) { return holder_name_of(contents_of(fd)); }

// What a lock file of this program holds after the name: the run holding it
// (its process, machine, the machine's boot and the process's start), so
// that one left by a run that is gone can be told from one of a live run.
constexpr std::string_view mark = "trov lock: pid ";

// The lock file's contents (at most 4 KiB).
std::string contents_of(int fd) {
  char text[4097];
  ssize_t n;
  do {
    n = ::pread(fd, text, sizeof text - 1, 0);
  } while (n < 0 && errno == EINTR);
  return n <= 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
}

// The run named in a lock file's contents.
struct holder_run {
  bool named = false;  // the contents are a lock file's of this program
  long pid = 0;
  std::string host, boot;
  unsigned long long start = 0;
  std::string line;  // the identity line
};
holder_run holder_of(const std::string& text) {
  holder_run h;
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return h;
  const std::size_t line_end = text.find('\n', end + 1);
  if (line_end == std::string::npos || line_end + 1 != text.size()) return h;
  const std::string line = text.substr(end + 1, line_end - end - 1);
  if (!line.starts_with(mark)) return h;
  h.line = line;
  std::istringstream in(line.substr(mark.size()));
  std::string host_word, boot_word, start_word;
  if (!(in >> h.pid >> host_word >> h.host >> boot_word >> h.boot >> start_word >> h.start)) return h;
  h.named = host_word == "host" && boot_word == "boot" && start_word == "start" && h.pid > 0;
  return h;
}

// Writes text at the start of the file, all of it: 0 or the system's reason.
int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int flock_now(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

bool refuses_locks(int error) {
  return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

outcome not_possible(int error) {
  g.problem.error = error;
  return outcome::not_possible;
}

outcome in_the_way(const char* why) {
  g.problem.in_the_way = why;
  return outcome::in_the_way;
}

// The names under which a run makes a lock file before it gives it the lock
// file's name (".trovlock.<process>.<number>", beside the lock file), and
// under which it moves aside one that it removes (".trovlock.<process>.gone").
std::string own_name(const std::string& folder, const std::string& last) {
  return folder + "/" + fio::own_name(fio::own_name_kind::lock_first, {}, std::to_string(::getpid()) + "." + last);
}

// Removes the lock file at path that a run now gone left there (seen: its
// identity when it was read), and only that file: it is moved aside under a
// name of this run's own first, and put back when what was moved is not
// that file (a run made a new one meanwhile). True when it went.
bool remove_left_lock(const std::string& path, const struct stat& seen) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0 || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) return false;
  const std::string aside = own_name(folder_of(path), "gone");
  if (::rename(path.c_str(), aside.c_str()) != 0) return false;
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) == 0 && moved.st_dev == seen.st_dev && moved.st_ino == seen.st_ino) {
    ::unlink(aside.c_str());
    return true;
  }
  if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0 &&
      ::link(aside.c_str(), path.c_str()) == 0) {
    ::unlink(aside.c_str());
  }
  return false;
}

// A lock file is never written where it stands: a lock file holding no
// run's name (empty, or cut short in its identity) was left by a run of an
// earlier release, or by a power cut before its contents reached the disk.
bool unfinished(const std::string& text) {
  if (text.empty()) return true;
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  const std::string_view rest = std::string_view(text).substr(end + 1);
  // The name alone is no sign: a file of one line may be anyone's.
  if (rest.empty()) return false;
  if (rest.size() <= mark.size()) return mark.starts_with(rest);
  return rest.starts_with(mark) && rest.find('\n') == std::string_view::npos;
}

// Seconds since the file last changed.
double age_of(const struct stat& st) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
         1e-9 * static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec);
}

// An unfinished lock file that has not changed for this long is no run's
// at work: in a folder without flock it is taken over.
constexpr double settled_seconds = 5;

// Said once in a run: its locks are lock files made where none stands.
void say_no_flock(const std::string& folder, int error) {
  if (g.said_no_flock) return;
  g.said_no_flock = true;
  using kr_output::literal_text;
  kr_output::kr_to_out("t", 0, " (The folder '", literal_text(folder), "' does not lock files (",
                       literal_text(std::strerror(error)), "):");
  kr_output::kr_to_out_1("t", 0, "  this run holds its files by lock files made only where none stands, each");
  kr_output::kr_to_out_1("t", 0, "  naming the run holding it; one left by a run that is gone is taken over.)");
}

// The folder of the lock file at path, held open so that the lock file goes
// from it at the end even when the folder has been renamed meanwhile.
int open_folder(const std::string& path) {
  return ::open(folder_of(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Removes from folder, once in a run, the files that a run killed while it
// made a lock file left under their first names (a run's name and identity
// in each): those of a run that is gone, and those that hold no run's name
// and have settled.
void tidy_first_names(const std::string& folder) {
  for (const std::string& done : g.tidied) {
    if (done == folder) return;
  }
  g.tidied.push_back(folder);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (fio::kind_of_own_name(leaf) != fio::own_name_kind::lock_first) continue;
    const std::string path = it->path().string();
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) continue;
    struct stat st {};
    const std::string text = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? contents_of(fd) : std::string("-");
    ::close(fd);
    const holder_run h = holder_of(text);
    if ((h.named && fio::run_gone(h.line)) || (!h.named && unfinished(text) && age_of(st) >= settled_seconds)) {
      remove_left_lock(path, st);
    }
  }
}

// A file holding text made beside the lock file under a name of this run's
// own, and locked (flock) where the folder allows: the lock file it becomes.
struct first_file {
  int fd = -1;
  std::string path;
  int flock_error = 0;  // 0: locked; else why the folder does not lock files
};

// 0, or the system's reason why no such file could be made.
int make_first(const std::string& folder, const std::string& text, first_file& f) {
  for (int k = 0; k < 100; ++k) {
    const std::string path = own_name(folder, std::to_string(g.made++));
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    int e = write_all(fd, text);
    if (e == 0) {
      f.flock_error = flock_now(fd);
      if (f.flock_error != 0 && !refuses_locks(f.flock_error)) e = f.flock_error;
    }
    if (e != 0) {
      ::unlink(path.c_str());
      ::close(fd);
      return e;
    }
    f.fd = fd;
    f.path = path;
    return 0;
  }
  return EEXIST;
}

void drop_first(first_file& f) {
  if (f.fd < 0) return;
  if (!f.path.empty()) ::unlink(f.path.c_str());
  ::close(f.fd);
  f = first_file{};
}

// A file system that gives a file no second name (link fails so): the lock
// file is made under its own name (O_EXCL) and written at once.
bool no_links(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

// The first file becomes the lock file: it takes the lock file's name in one
// step that fails where a file stands under that name (link), or where the
// folder's file system has no links, the lock file is made so and written.
// 0 when it has the name; EEXIST when a file stands there; else why not.
int give_name(first_file& f, const std::string& lock_path, const std::string& text) {
  if (::link(f.path.c_str(), lock_path.c_str()) == 0) {
    ::unlink(f.path.c_str());
    f.path.clear();
    return 0;
  }
  const int e = errno;
  if (!no_links(e)) return e;
  int fd;
  do {
    fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int w = write_all(fd, text);
  const int fe = w == 0 ? flock_now(fd) : 0;
  if (w == 0 && fe != 0 && !refuses_locks(fe)) w = fe;
  if (w != 0) {
    ::unlink(lock_path.c_str());
    ::close(fd);
    return w;
  }
  drop_first(f);
  f.fd = fd;
  f.flock_error = fe;
  return 0;
}

// Says that the lock file at path, unfinished and settled, is taken over.
void say_taken_over(const std::string& path, const std::string& text) {
  using kr_output::literal_text;
  kr_output::kr_to_out("t", 0, " (The lock file '", literal_text(path), "' names no run (it is ",
                       text.empty() ? "empty" : "cut short", "), and it has not");
  kr_output::kr_to_out("t", 0, "  changed for ", kr_output::num(static_cast<int>(settled_seconds)),
                       " seconds: a run stopped while it was being made. This run");
  kr_output::kr_to_out_1("t", 0, "  takes it over.)");
}

// Where no file can be made beside the lock file (a folder made read-only
// under an earlier run, which left its lock file there), a lock file of
// this program that stands there and that no run holds (flock) is taken
// where it stands and written over. make_error: why no file could be made.
outcome take_in_place(const std::string& lock_path, const std::string& text, int make_error, lock& l) {
  int fd;
  do {
    fd = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return not_possible(make_error);
  auto stop = [&](outcome o) {
    ::close(fd);
    return o;
  };
  struct stat held {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) return stop(not_possible(make_error));
  const int e = flock_now(fd);
  if (e == EWOULDBLOCK) {
    g.problem.other_name = holder_name(fd);
    return stop(outcome::held_by_another);
  }
  const std::string there = contents_of(fd);
  if (e != 0 || (!holder_of(there).named && !unfinished(there))) return stop(not_possible(make_error));
  int w = write_all(fd, text);
  if (w == 0 && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0) w = errno;
  if (w != 0) return stop(not_possible(w));
  l.fd = fd;
  l.dir = open_folder(lock_path);
  l.lock_dev = held.st_dev;
  l.lock_ino = held.st_ino;
  l.path = lock_path;
  return outcome::taken;
}

// Takes the lock at lock_path, for the file that the run writes under the
// name shown. The lock file is made whole under a name of its own, then
// given the lock file's name in one step, so that no lock file ever stands
// empty or cut short. A file standing there already is taken only when it
// is a lock file of this program: a regular file of one name holding a
// run's name and identity as this program writes them, or an unfinished
// one (see unfinished); it is removed and made again. Anything else is not
// the run's to change.
outcome lock_file(const std::string& lock_path, const std::string& shown, lock& l) {
  g.problem = problem_report{};
  g.problem.lock_file = lock_path;
  g.problem.folder = folder_of(lock_path);
  tidy_first_names(g.problem.folder);
  const std::string text = shown + "\n" + identity() + "\n";
  first_file f;
  if (const int e = make_first(g.problem.folder, text, f); e != 0) return take_in_place(lock_path, text, e, l);
  // The lock file may go (at the end of the run holding it) between our
  // look at it and our lock: then the name is tried again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int named_error = give_name(f, lock_path, text);
    if (named_error == 0) {
      struct stat held {};
      ::fstat(f.fd, &held);
      l.fd = f.fd;
      l.dir = open_folder(lock_path);
      l.flocked = f.flock_error == 0;
      l.lock_dev = held.st_dev;
      l.lock_ino = held.st_ino;
      l.path = lock_path;
      if (!l.flocked) say_no_flock(g.problem.folder, f.flock_error);
      return outcome::taken;
    }
    if (named_error != EEXIST) {
      drop_first(f);
      return not_possible(named_error);
    }
    int fd;
    do {
      fd = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) continue;  // gone meanwhile
    const int open_error = errno;
    auto stop = [&](outcome o) {
      if (fd >= 0) ::close(fd);
      drop_first(f);
      return o;
    };
    if (fd < 0 && open_error == ELOOP) return stop(in_the_way("a symbolic link"));
    if (fd < 0) return stop(not_possible(open_error));
    struct stat held {};
    if (::fstat(fd, &held) != 0) return stop(not_possible(errno));
    if (!S_ISREG(held.st_mode)) return stop(in_the_way("it is not a regular file"));
    const int e = flock_now(fd);
    if (e == EWOULDBLOCK) {
      g.problem.other_name = holder_name(fd);
      return stop(outcome::held_by_another);
    }
    if (e != 0 && !refuses_locks(e)) return stop(not_possible(e));
    const bool flocked = e == 0;
    const std::string there = contents_of(fd);
    const holder_run h = holder_of(there);
    // Without flock the lock file is the lock: it is free only when the run
    // named in it is gone, or when it names none and has settled.
    const bool free = flocked || (h.named ? fio::run_gone(h.line) : age_of(held) >= settled_seconds);
    if (held.st_nlink != 1) {
      // A lock file of a live run has a second name, its first one, for a
      // moment while it is made.
      if (h.named && !free) {
        g.problem.other_name = holder_name_of(there);
        return stop(outcome::held_by_another);
      }
      return stop(in_the_way("a second name, a hard link, of another file"));
    }
    if (!h.named && !unfinished(there)) return stop(in_the_way("a file holding something else"));
    if (!free) {
      g.problem.other_name = holder_name_of(there);
      return stop(outcome::held_by_another);
    }
    if (!h.named && !flocked) say_taken_over(lock_path, there);
    // Removed while locked (where flock works), so that a run that opened
    // it meanwhile finds it gone, and made again.
    if (remove_left_lock(lock_path, held) && h.named) ++g.taken_over;
    ::close(fd);
  }
  drop_first(f);
  return not_possible(EAGAIN);
}

void give_up(lock& l) {
  if (l.fd < 0) return;
  // Removed while still locked: a run waiting for it finds it gone and
  // makes a new one. Removed from its folder, wherever that is now, and
  // only while the name is still that file's.
  const std::string leaf = std::filesystem::path(l.path).filename().string();
  const int dir = l.dir >= 0 ? l.dir : AT_FDCWD;
  const std::string name = l.dir >= 0 ? leaf : l.path;
  struct stat now {};
  if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == l.lock_dev &&
      now.st_ino == l.lock_ino && ::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) {
    g.left.push_back(l.path);
  }
  ::close(l.fd);
  if (l.dir >= 0) ::close(l.dir);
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

// The lock file of the file covered: "<file>.lock" beside it, or where that
// name is longer than its folder takes (NAME_MAX, 255 on most file
// systems), the file's name cut to fit, "~" and 16 hexadecimal digits of
// the digest of its whole name, then ".lock": another name for every file.
std::string lock_name(const std::string& covered) {
  const std::size_t suffix = fio::own_name(fio::own_name_kind::lock_file).size();
  const std::filesystem::path path(covered);
  const std::string leaf = path.filename().string();
  const long got = ::pathconf(folder_of(covered).c_str(), _PC_NAME_MAX);
  const std::size_t most = got > 0 ? static_cast<std::size_t>(got) : 255;
  if (leaf.size() + suffix <= most) return (path.parent_path() / fio::own_name(fio::own_name_kind::lock_file, leaf)).string();
  content_digest::sha256 digest;
  digest.add(leaf);
  const std::string tail = "~" + digest.hex().substr(0, 16);
  std::size_t keep = most > tail.size() + suffix ? std::min(leaf.size(), most - tail.size() - suffix) : 0;
  // Not inside a character of several bytes (UTF-8).
  while (keep > 0 && keep < leaf.size() && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80) --keep;
  return (path.parent_path() / fio::own_name(fio::own_name_kind::lock_file, leaf.substr(0, keep) + tail)).string();
}

// Takes the lock of covered into list.
outcome take_into(std::vector<lock>& list, const std::string& covered, const std::string& shown) {
  struct stat st {};
  const bool on_disk = ::stat(covered.c_str(), &st) == 0;
  if (held_already(covered, on_disk ? &st : nullptr)) return outcome::taken;
  lock l;
  const outcome o = lock_file(lock_name(covered), shown, l);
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
  outcome o = take_into(mine, target, file);
  const std::string beside = folder_resolved(file);
  if (o == outcome::taken && beside != target) o = take_into(mine, beside, file);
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
  return take_into(g.files, resolved(file), file);
}

outcome take_stem(std::string_view stem) {
  const std::string name(stem);
  if (name.empty()) return outcome::taken;
  return take_into(g.files, folder_resolved(name) + ".work", name);
}

const problem_report& problem() { return g.problem; }

std::string explain(std::string_view what, std::string_view file_name, outcome o) {
  using kr_output::kr_to_out;
  using kr_output::literal_text;
  const std::string file(file_name), w(what);
  const problem_report& p = g.problem;
  if (o == outcome::in_the_way) {
    kr_to_out("t", 0, "\\\\n %% This run cannot lock ", w, " '", literal_text(file), "': the name of its lock file");
    kr_to_out("t", 0, "  '", literal_text(p.lock_file), "' is taken by something that is not a lock file of");
    kr_to_out("t", 0, "  this program (", p.in_the_way, "). It is left as it is: move it away or");
    kr_output::kr_to_out_1("t", 0, "  remove it, then run again. (Nothing has been written.)");
    return "E-Something else stands under the name of a lock file";
  }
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
  if (p.error == EMFILE || p.error == ENFILE) {
    // Not the folder's fault: the run holds as many files open as it may.
    // Said as every open that fails so: which file, the limit, what to do.
    (void)say_out_of_open_files("make the lock file '" + literal_text(p.lock_file) + "'\\\\n   of " + w + " '" +
                                    literal_text(file) + "'",
                                p.error);
    kr_output::kr_to_out_1("t", 0, "   (Nothing has been written.)");
    return "E-Run out of open files";
  }
  kr_to_out("t", 0, "\\\\n %% This run cannot lock ", w, " '", literal_text(file), "' in the folder '",
            literal_text(p.folder), "':");
  kr_to_out("t", 0, "  its lock file '", literal_text(p.lock_file), "' cannot be made there (",
            literal_text(std::strerror(p.error)), ").");
  kr_output::kr_to_out_1("t", 0, "  Unlocked, another run could write the same file at the same time, so this");
  kr_output::kr_to_out_1("t", 0, "  run stops before it writes anything: run it in a folder that it may write.");
  kr_output::kr_to_out_1("t", 0, "  (Nothing has been written.)");
  return "E-Unable to lock a file of the run";
}

std::string held() { return g.solution.empty() ? std::string() : g.solution.front().path; }

std::vector<std::string> left_behind() { return g.left; }

int taken_over() { return g.taken_over; }

void release() {
  g.left.clear();
  g.taken_over = 0;
  g.said_no_flock = false;
  g.tidied.clear();
  for (lock& l : g.files) give_up(l);
  g.files.clear();
  for (lock& l : g.solution) give_up(l);
  g.solution.clear();
}

}  // namespace run_lock
