// The run's files as the file layer keeps them (see begin_run): the files it
// holds so that their identity stays sure, the new contents that wait beside
// their names until the run completes, the journal that gives them their
// names (commit_run) or takes them back (undo_run), the checks that a file
// of the run is still its own, and what a killed run left.

#include "fileio/fio.h"
#include "fileio/fio_internal.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fio {
using namespace detail;
namespace {

// Gives the temporary at path the name target, in one step: whoever opens
// target finds either the old file or the new one, whole. An existing regular
// file is swapped with the temporary, so that the old file then stands under
// the temporary's name: a plain rename over it would make the file system
// start writing the new file's data to the disk at once (its guard for files
// replaced by rename), which the writer would then wait for. With keep_old
// the old file stays there (swapped is then set), else it is removed.
// Returns 0 or errno.
int take_name(const std::string& path, const std::string& target, bool keep_old, bool& swapped, dev_t was_dev,
              ino_t was_ino) {
  swapped = false;
  struct stat st {};
  // The file (was_dev, was_ino) stood there when the unit was opened: what
  // stands there now instead (a symbolic link, another file) was put there
  // by another hand, and nothing is put over it or through it. Where
  // nothing stands now, the new file takes the free name.
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  }
  if (!S_ISREG(st.st_mode) || st.st_dev != was_dev || st.st_ino != was_ino) return err_changed_under_run;
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (keep_old) {
      swapped = true;
    } else {
      ::unlink(path.c_str());  // the old file, now under the temporary's name
    }
    return 0;
  }
  return ::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

namespace detail {

int link_name(int fd, const std::string& path);

// Copies the whole file open on in (from its start, whatever its offset)
// into the open file out at out's offset; returns 0 or errno.
int copy_data(int in, int out) {
  std::vector<char> block(buffer_bytes);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(in, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    at += n;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, block.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

// A name as_now gave, shown whole.
std::string shown_now(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? name : (here / name).string();
}

// Removes what a unit of the run wrote that is not to stay (path: its
// temporary, or a new file), noting it when it cannot go.
void drop_written(const unit_file& f, const std::string& given) {
  if (f.anonymous || f.unlinked) return;  // it has no name: it went with its descriptor
  const std::string path = as_now(given);
  if (::unlink(path.c_str()) == 0 || !g.journal_on || f.spec.report) return;
  if (errno == ENOENT) {
    // Not there because its folder is gone (renamed or removed): what the
    // run wrote may still stand in the folder wherever it is now.
    struct stat st {};
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (f.target.empty() || dir.empty() || ::stat(dir.c_str(), &st) == 0) return;
    errno = ENOENT;
  }
  g.stranded.push_back(
      undone_file{f.spec.name, !f.target.empty(), errno, std::string(), f.target.empty() ? std::string() : shown_now(path)});
}

// The part of a temporary's name that names its file (see the header).
std::string temporary_owner(std::string_view leaf) {
  constexpr std::size_t most = 200, kept = most - 17;
  if (leaf.size() <= most) return std::string(leaf);
  // FNV-1a over the whole name: two long names alike in their first
  // characters stand for different files and must not share their
  // temporaries' names, or a run would take another's for a killed run's.
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : leaf) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  std::size_t cut = kept;
  while (cut > 0 && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  static constexpr char hex[] = "0123456789abcdef";
  std::string out(leaf.substr(0, cut));
  out += '~';
  for (int shift = 60; shift >= 0; shift -= 4) out += hex[(h >> shift) & 0xF];
  return out;
}

bool fd_paths_work() {
  if (g.fd_paths >= 0) return g.fd_paths == 1;
  // The folder the run is in, held, and found again by its descriptor's
  // name. (No descriptor to spare: not known yet, and none made so now.)
  const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat own {};
  struct stat there {};
  g.fd_paths = ::fstat(fd, &own) == 0 && ::stat(fd_path(fd).c_str(), &there) == 0 && own.st_dev == there.st_dev &&
               own.st_ino == there.st_ino;
  ::close(fd);
  return g.fd_paths == 1;
}

namespace {

// The file system of the open file fd takes (true) or refuses names for
// files made with no name, as found.
void note_linkable(int fd, bool takes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  for (auto& [dev, known] : g.linkable) {
    if (dev == st.st_dev) {
      known = takes;
      return;
    }
  }
  g.linkable.emplace_back(st.st_dev, takes);
}

// A file with no name made in the folder open on dir takes the name path
// (free, its entry in the record on the disk) and gives it up at once: 0
// when that works (the file system is noted to take such names), EEXIST
// when another file took the name first, else the cause (noted to refuse
// them, unless it is a want of descriptors or memory, which says nothing
// of the file system).
int try_unnamed(int dir, const std::string& path) {
  int fd;
  do {
    fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  int err = fd >= 0 ? link_name(fd, path) : errno;
  if (err == 0 && ::unlink(as_now(path).c_str()) != 0) err = errno;
  if (err != EEXIST && err != EMFILE && err != ENFILE && err != ENOMEM) note_linkable(fd >= 0 ? fd : dir, err == 0);
  if (fd >= 0) ::close(fd);
  return err;
}

}  // namespace

int unnamed_here(int dir) {
  if (!fd_paths_work()) return 0;
  struct stat st {};
  if (::fstat(dir, &st) != 0) return 0;
  for (const auto& [dev, takes] : g.linkable) {
    if (dev == st.st_dev) return takes ? 1 : 0;
  }
  return -1;
}

bool link_refused(int err) {
  return err == EPERM || err == EMLINK || err == ENOTSUP || err == EOPNOTSUPP || err == EXDEV || err == ENOSPC;
}

// A temporary file beside the file abs (an absolute name), made and open:
// its descriptor, or -1 (errno set) when none can be made there; path
// receives its name.
// kind tells what it holds: "new" contents of the file, or the "old" ones
// kept aside (".<name>.trov-new-" or ".<name>.trov-old-" and six
// characters), so that a later run knows what a killed run left.
int temporary_beside(const std::filesystem::path& abs, std::string& path, std::string_view kind, bool* unlinked) {
  if (unlinked != nullptr) *unlinked = false;
  // Short enough for any file system's name limit, and showing whose it is.
  const std::string base = temporary_owner(abs.filename().string());
  const std::string leaf = own_name(kind == "old" ? own_name_kind::old_contents : own_name_kind::new_contents, base);
  // The folder held first: the entry in the record (synced) takes a while,
  // and a folder renamed meanwhile (the run's own, which it follows) still
  // receives the file.
  const int dir = ::open(abs.parent_path().empty() ? "." : abs.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  int result = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      const auto t = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
      for (std::size_t k = 0; k < sizeof random; ++k) random[k] = static_cast<unsigned char>((t >> (7 * k)) ^ ::getpid());
    }
    std::string own = leaf;
    for (const unsigned char c : random) own += letters[c % (sizeof letters - 1)];
    const std::string name = (abs.parent_path() / own).string();
    // Named in the run's record, durably, before it is made: a run killed
    // at any moment leaves no temporary its record does not name. An entry
    // that cannot be made durable leaves the temporary unmade. Asked for
    // one that takes its name later (unlinked), it is made with no name
    // first, and its entry is synced with those of the others made so
    // before any of them takes its name (link_pending). That only where
    // such a file can take a name in this file system (unnamed_here): the
    // first time in a file system its entry goes to the disk at once, and
    // a file with no name takes this very name and gives it up again, to
    // see; where it cannot, every temporary there is made under its name.
    const int here = unlinked != nullptr && g.journal_on && dir >= 0 ? unnamed_here(dir) : 0;
    bool later = here != 0;
    if (g.journal_on) {
      if (const int err = record_temporary(name, abs.string(), here != 1); err != 0) {
        errno = err;
        break;
      }
    }
    if (here < 0) {
      const int tried = try_unnamed(dir, name);
      if (tried == EEXIST) {
        // Another file holds the name now: the record says so, and another name is tried.
        if (const int e = record_cancelled(name, true); e != 0) {
          errno = e;
          break;
        }
        continue;
      }
      later = tried == 0;
    }
    int fd = -1;
    if (later) {
      do {
        fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) {
        path = name;
        result = fd;
        *unlinked = true;
        break;
      }
      // No such temporaries here: the entry on the disk first, then the file.
      if (const int err = here == 1 ? settle_record() : 0; err != 0) {
        errno = err;
        break;
      }
    }
    constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
    do {
      fd = dir >= 0 ? ::openat(dir, own.c_str(), flags, 0600) : ::open(name.c_str(), flags, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      path = name;
      result = fd;
      break;
    }
    const int err = errno;
    // Not made: the record says so (durably where another file holds the
    // name, which the next run must then leave; where none was made a lost
    // entry only names nothing).
    if (g.journal_on) {
      if (const int e = record_cancelled(name, err == EEXIST); e != 0) {
        errno = e;
        break;
      }
    }
    errno = err;
    if (err != EEXIST) break;
  }
  const int err = errno;
  if (dir >= 0) ::close(dir);
  errno = err;
  return result;
}

bool forget_unnamed(const std::string& path) {
  for (auto it = g.unnamed.begin(); it != g.unnamed.end(); ++it) {
    if (it->second != path) continue;
    ::close(it->first);
    g.unnamed.erase(it);
    return true;
  }
  return false;
}

// Gives the file open on fd the name (as_now of it): 0 or errno. A name
// that holds that file already (a second unit open on it took it) is done.
int link_name(int fd, const std::string& path) {
  const std::string name = as_now(path);
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  // (Without the right to link a descriptor itself, through its name.)
  if (errno != EEXIST && fd_paths_work()) {
    if (::linkat(AT_FDCWD, fd_path(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  }
  if (errno != EEXIST) return errno;
  struct stat own {};
  struct stat there {};
  if (::fstat(fd, &own) == 0 && ::lstat(name.c_str(), &there) == 0 && is_file(there, own.st_dev, own.st_ino)) return 0;
  return EEXIST;
}

int unnamed_fd(const std::string& path) {
  if (path.empty()) return -1;
  for (const auto& [fd, name] : g.unnamed) {
    if (name == path) return fd;
  }
  for (const auto& [u, f] : g.units) {
    if (f->unlinked && f->path == path) return f->fd;
  }
  return -1;
}

std::string reach_unnamed(const std::string& path) {
  const int fd = unnamed_fd(path);
  return fd >= 0 ? fd_path(fd) : std::string();
}

int name_by_copy(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  const std::string name = as_now(path);
  int out;
  do {
    out = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (out < 0 && errno == EINTR);
  if (out < 0) return -1;
  take_rights(out, st);
  int err = copy_data(fd, out);
  if (err == 0 && ::fdatasync(out) != 0) err = errno;
  if (err != 0) {
    ::close(out);
    ::unlink(name.c_str());
    errno = err;
    return -1;
  }
  return out;
}

namespace {

// Gives the file with no name open on fd the name path: by a link, or,
// where the system refuses one, by a copy (whose descriptor then replaces
// fd, which is closed; copied set). 0 or errno.
int link_or_copy(int& fd, const std::string& path, bool& copied) {
  const int err = link_name(fd, path);
  if (err == 0 || !link_refused(err)) return err;
  note_linkable(fd, false);
  const int out = name_by_copy(fd, path);
  if (out < 0) return errno;
  ::close(fd);
  fd = out;
  copied = true;
  return 0;
}

}  // namespace

int link_unnamed(std::string* failed, bool* copied) {
  std::vector<unit_file*> pending;
  for (auto& [u, f] : g.units) {
    if (f->unlinked) pending.push_back(f.get());
  }
  // One that cannot take its name (its folder gone) stays without one: it
  // goes with its descriptor when the run is undone.
  int first = 0;
  bool by_copy = false;
  const auto note = [&](int err, const std::string& path) {
    if (first != 0) return;
    first = err;
    if (failed != nullptr) *failed = path;
  };
  std::vector<std::pair<int, std::string>> still;
  for (auto& [fd, path] : g.unnamed) {
    if (const int err = link_or_copy(fd, path, by_copy); err != 0) {
      still.emplace_back(fd, path);
      note(err, path);
      continue;
    }
    ::close(fd);
  }
  g.unnamed = std::move(still);
  for (unit_file* f : pending) {
    bool copy = false;
    if (const int err = link_or_copy(f->fd, f->path, copy); err != 0) {
      note(err, f->path);
      continue;
    }
    f->unlinked = false;
    if (copy) {
      // The unit goes on in the copy, the file the name now holds.
      struct stat st {};
      if (::fstat(f->fd, &st) == 0) {
        f->dev = st.st_dev;
        f->ino = st.st_ino;
      }
      by_copy = true;
    }
  }
  if (copied != nullptr) *copied = by_copy;
  return first;
}

int link_pending() {
  bool any = !g.unnamed.empty();
  for (const auto& [u, f] : g.units) any = any || f->unlinked;
  if (!any) return 0;
  // Not named while the record cannot be made sure (no descriptor left to
  // sync its folder, say): they wait on, whole, for the commit.
  if (const int err = settle_record(); err != 0) return err;
  return link_unnamed();
}

int anonymous_beside(const std::filesystem::path& abs) {
  // Reached only through its descriptor's name: none where that name is not to be had.
  if (!fd_paths_work()) {
    errno = ENOENT;
    return -1;
  }
  const std::string dir = abs.parent_path().empty() ? std::string(".") : abs.parent_path().string();
  int fd;
  do {
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Gives the file on fd the owner and group of the file whose status is old,
// where the system lets us give them (the superuser any; an owner a group
// of its own), then its permission bits. Where the group could not be kept,
// the group gets no more than the others had.
void take_rights(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  mode_t mode = old.st_mode & 0777;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) mode = (mode & 0707) | ((mode & (mode << 3)) & 0070);
  ::fchmod(fd, mode);
}

// Makes the temporary file that receives the new contents of the regular file
// name (whose status is old), in the same folder (so that renaming it is one
// step). It takes the old file's owner, group and permission bits, never
// wider than they were. Returns its descriptor, or -1 when none can be made
// there; path receives its absolute name and target the absolute name of the
// file.
int open_temporary(const std::string& name, const struct stat& old, std::string& path, std::string& target,
                   bool& anonymous, bool* unlinked) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec || abs.filename().empty()) return -1;
  int fd = -1;
  if (anonymous) {
    fd = anonymous_beside(abs);
    anonymous = fd >= 0;
    if (anonymous) path = fd_path(fd);
  }
  if (fd < 0) fd = temporary_beside(abs, path, "new", unlinked);
  if (fd < 0) return -1;
  take_rights(fd, old);
  target = abs.string();
  return fd;
}

// ---- The journal of the run's files -------------------------------------
// While a run is under way (begin_run), every file a unit makes, replaces,
// changes in place or deletes is entered under its absolute name, once: its
// earlier contents stay on disk under a temporary name beside it (the old
// file itself, swapped out by the replacement or moved aside by the
// deletion; a copy for a file changed in place), and the file the run put
// there is known by device and inode. A run that completes drops the
// earlier contents (commit_run); one that does not puts them back and
// removes what the run made (undo_run). Reports of the run (spec.report)
// are not entered.

// The absolute name of a file for the journal: its folder's canonical path
// and its own name (a symbolic link there is the link, not its target).
std::string journal_name(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(name), ec).lexically_normal();
  if (ec || abs.filename().empty()) return abs.string();
  const std::filesystem::path dir = std::filesystem::weakly_canonical(abs.parent_path(), ec);
  return ec ? abs.string() : (dir / abs.filename()).string();
}

journal_entry* entry_of(const std::string& target) {
  for (journal_entry& e : g.journal) {
    if (e.target == target) return &e;
  }
  // The folder the run works in renamed under it: a name in it as it is
  // now reached is the name the journal holds under the folder's old name.
  if (g.journal.empty() || g.start_dir.empty()) return nullptr;
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (ec || here == g.start_dir || target.size() <= here.size() + 1 || target.compare(0, here.size(), here) != 0 ||
      target[here.size()] != '/')
    return nullptr;
  const std::string was = g.start_dir + target.substr(here.size());
  for (journal_entry& e : g.journal) {
    if (e.target == was) return &e;
  }
  return nullptr;
}

// The absolute name's folder is one whose files other processes of the run
// read by name while it goes (a servant's work folder): its files take
// their names at once.
bool in_shared_dir(const std::string& target) {
  if (g.shared_dirs.empty()) return false;
  const std::string dir = std::filesystem::path(target).parent_path().string();
  return std::find(g.shared_dirs.begin(), g.shared_dirs.end(), dir) != g.shared_dirs.end();
}

// The file under the absolute name target (a file of the run, not a report)
// gets its new contents beside it, to take the name at the run's end.
bool stages(const std::string& target) { return g.journal_on && g.staging && !in_shared_dir(target); }

// The entry of a name whose new contents wait beside it, made when the run
// first writes it: what stands under the name then is noted and held.
journal_entry& staging_entry(const std::string& target, const std::string& shown) {
  if (journal_entry* e = entry_of(target)) {
    e->staging = true;
    return *e;
  }
  journal_entry& e = g.journal.emplace_back();
  e.target = target;
  e.shown = shown;
  e.staging = true;
  struct stat st {};
  if (e.earlier_held.hold(target, st) || ::lstat(target.c_str(), &st) == 0) {
    e.earlier = true;
    e.earlier_dev = st.st_dev;
    e.earlier_ino = st.st_ino;
  }
  return e;
}

// The staged entry of target, or nullptr.
journal_entry* staging_of(const std::string& target) {
  journal_entry* e = entry_of(target);
  return e != nullptr && e->staging ? e : nullptr;
}

// Something other than what stood there when the run first wrote the name
// (or, where nothing stood, anything) now stands under a staged name: put
// there by another hand.
bool staged_name_changed(const journal_entry& e) {
  struct stat st {};
  if (::lstat(as_now(e.target).c_str(), &st) != 0) return false;
  return !e.earlier || !is_file(st, e.earlier_dev, e.earlier_ino);
}

// The run deleted a file whose new contents waited beside its name (they
// are gone): the earlier file goes at the commit.
void deleted_staged(journal_entry& s) {
  s.staged.clear();
  s.removed = s.earlier;
  s.wrote = s.earlier;  // a file the run made and deleted leaves nothing to list
}

// The unit's file is no longer what the run holds under its name.
void unstage(const unit_file& f) {
  if (journal_entry* e = staging_of(f.target); e != nullptr && e->staged == f.path) e->staged.clear();
}

// The run's own file now stands under target (made there, or a temporary
// took the name), backup holding the earlier file when that was kept.
int note_ours(const std::string& target, std::string backup, const std::string& shown) {
  journal_entry* e = entry_of(target);
  if (e == nullptr) {
    g.journal.push_back(journal_entry{target, std::move(backup), 0, 0, shown});
    e = &g.journal.back();
  }
  // Not held only when no descriptor is to be had (their limit reached).
  struct stat st {};
  if (e->held.hold(target, st) || ::lstat(target.c_str(), &st) == 0) {
    e->dev = st.st_dev;
    e->ino = st.st_ino;
    return record_made(target, e->dev, e->ino);
  }
  return 0;
}

namespace {

// A report's new file with no name yet (its temporary made so) takes the
// name. Where the earlier file has a second name (the LOG's, kept beside
// it) the name is freed and given at once, so that no temporary ever holds
// either file under a name of its own: killed in between, the name is free
// and the earlier file stands under its second name. Else the new file
// takes its temporary's name first (its entry on the disk before), and
// the name as any other file's. Nothing is put over a file another hand
// put there meanwhile.
// The report takes its temporary's name first (its entry on the disk
// before: by a link, or by a copy where none is to be had), then the name
// target.
int name_report_by_temporary(unit_file& f, const std::string& target) {
  if (const int err = settle_record(); err != 0) return err;
  bool copied = false;
  if (const int err = link_or_copy(f.fd, f.path, copied); err != 0) return err;
  f.unlinked = false;
  if (copied) {
    struct stat st {};
    if (::fstat(f.fd, &st) == 0) {
      f.dev = st.st_dev;
      f.ino = st.st_ino;
    }
  }
  bool swapped = false;
  return take_name(as_now(f.path), target, false, swapped, f.target_dev, f.target_ino);
}

int name_unnamed_report(unit_file& f) {
  const std::string target = as_now(f.target);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
  } else {
    if (!S_ISREG(st.st_mode) || st.st_dev != f.target_dev || st.st_ino != f.target_ino) return err_changed_under_run;
    if (st.st_nlink < 2) return name_report_by_temporary(f, target);
    if (::unlink(target.c_str()) != 0) return errno;
  }
  if (const int err = link_name(f.fd, f.target); err != 0) {
    // (Where no link is to be had, as a report over no earlier file.)
    if (!link_refused(err)) return err;
    note_linkable(f.fd, false);
    return name_report_by_temporary(f, target);
  }
  f.unlinked = false;
  return 0;
}

}  // namespace

int give_name(unit_file& f) {
  if (f.staged) {
    // The new contents become what the run holds under the name; they take
    // the name itself when the run completes.
    if (!g.journal_on) return 0;
    journal_entry& e = staging_entry(f.target, f.spec.name);
    // Another hand has put something under the name meanwhile: the run's
    // file is not to take its place.
    if (staged_name_changed(e)) return err_changed_under_run;
    if (f.holds_name) return 0;
    if (!e.staged.empty() && e.staged != f.path && !forget_unnamed(e.staged)) ::unlink(as_now(e.staged).c_str());
    e.staged = f.path;
    e.removed = false;
    e.wrote = true;
    f.holds_name = true;
    return 0;
  }
  const bool journal = g.journal_on && !f.spec.report;
  const std::string target = journal ? journal_name(f.target) : std::string();
  bool swapped = false;
  const bool keep_old = journal && entry_of(target) == nullptr;
  if (keep_old) {
    // The earlier file comes to stand under the temporary's name, and the
    // run's under the name: the record says so first.
    if (const int err = record_made(target, f.dev, f.ino); err != 0) return err;
    if (const int err = record_aside(f.path, target, f.target_dev, f.target_ino); err != 0) return err;
  }
  // (Only a report's temporary has no name here: it is not journaled.)
  if (f.unlinked) return name_unnamed_report(f);
  if (int e = take_name(f.path, f.target, keep_old, swapped, f.target_dev, f.target_ino)) return e;
  std::string backup = swapped ? f.path : std::string();
  if (swapped) {
    // The earlier file now stands under the temporary's name: it goes under
    // a name that says it holds the earlier contents.
    std::string kept;
    const int fd = temporary_beside(std::filesystem::path(target), kept, "old");
    if (fd >= 0) {
      ::close(fd);
      // (Where the record cannot say so, it stays under the temporary's
      // name, which the record names already.)
      if (record_aside(kept, target, f.target_dev, f.target_ino) == 0 && ::rename(f.path.c_str(), kept.c_str()) == 0) {
        backup = kept;
      } else {
        ::unlink(kept.c_str());
      }
    }
  }
  // The file stands under its name already, and the unit's temporary holds
  // nothing to remove now: an error here must not undo that. (The record
  // names the earlier contents set aside; where the entry of the run's own
  // file is lost, the next run leaves that file under the name and the
  // earlier contents beside it, both named.)
  if (journal) (void)note_ours(target, std::move(backup), f.spec.name);
  return 0;
}

// Copies the file at from into the open file out; returns 0 or errno.
int copy_contents(const std::string& from, int out) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int err = copy_data(in, out);
  ::close(in);
  return err;
}

// A copy of the unit's file beside target under a temporary name of the kind
// ("new", "old"), with the file's rights: 0 with the copy open on out and its
// name in copy (old: the file's status), or errno with nothing left behind.
int copy_beside(const unit_file& f, const std::string& target, std::string_view kind, struct stat& old,
                std::string& copy, int& out) {
  if (::fstat(f.fd, &old) != 0) return errno;
  out = temporary_beside(std::filesystem::path(target), copy, kind);
  if (out < 0) return errno;
  take_rights(out, old);
  if (const int err = copy_contents(f.path, out); err != 0) {
    ::close(out);
    ::unlink(copy.c_str());
    return err;
  }
  return 0;
}

int keep_before_change(unit_file& f) {
  f.keep_old_first = false;
  if (!g.journal_on || f.spec.report || f.canon.empty()) return 0;
  const std::string target = journal_name(f.canon);
  if (stages(target) && (entry_of(target) == nullptr || staging_of(target) != nullptr)) {
    // The earlier file stays under its name: the unit goes on in a copy of
    // it, the run's new contents of the file.
    struct stat old {};
    std::string copy;
    int out = -1;
    if (const int err = copy_beside(f, target, "new", old, copy, out); err != 0) return err;
    struct stat now {};
    ::fstat(out, &now);
    ::close(f.fd);
    f.fd = out;
    f.path = copy;
    f.target = target;
    f.staged = true;
    f.holds_name = true;
    f.dev = now.st_dev;
    f.ino = now.st_ino;
    journal_entry& e = staging_entry(target, f.spec.name);
    e.staged = copy;
    e.removed = false;
    e.wrote = true;
    return 0;
  }
  if (entry_of(target) != nullptr) return 0;
  struct stat old {};
  std::string backup;
  int out = -1;
  if (const int err = copy_beside(f, target, "old", old, backup, out); err != 0) return err;
  // The copy is on disk before the file changes in place.
  struct stat copied {};
  if (g.journal_on) {
    if (::fdatasync(out) != 0 || ::fstat(out, &copied) != 0) {
      const int err = errno;
      ::close(out);
      ::unlink(backup.c_str());
      return err;
    }
  }
  if (::close(out) != 0) {
    const int err = errno;
    ::unlink(backup.c_str());
    return err;
  }
  // The record says so before the file changes; where it cannot, the file
  // does not change.
  if (int err = record_made(target, old.st_dev, old.st_ino); err != 0 ||
                                                              (err = record_aside(backup, target, copied.st_dev, copied.st_ino)) != 0) {
    ::unlink(backup.c_str());
    return err;
  }
  g.journal.push_back(journal_entry{target, backup, old.st_dev, old.st_ino, f.spec.name});
  // Held only while the name still shows the file the unit has open.
  held_file& held = g.journal.back().held;
  struct stat now {};
  if (!held.hold(target, now) || !is_file(now, old.st_dev, old.st_ino)) held.release();
  return 0;
}

// Deletes the file name (a regular file or a link): while a run is under way
// a file that was there before it is moved aside into the journal instead.
int remove_name(const std::string& name, bool report, bool under_name) {
  if (g.journal_on && !report) {
    const std::string target = journal_name(name);
    if (!under_name && stages(target) && (entry_of(target) == nullptr || staging_of(target) != nullptr)) {
      // The earlier file stays under its name until the run completes.
      const journal_entry* e = entry_of(target);
      const bool had = e != nullptr && !e->staged.empty();
      struct stat st {};
      const bool on_disk = ::lstat(target.c_str(), &st) == 0;
      if (!had && (!on_disk || (e != nullptr && e->removed))) return ENOENT;
      journal_entry& s = staging_entry(target, name);
      if (had && !forget_unnamed(s.staged)) {
        // Its unit may still be open, its file not named yet: named, then
        // the name goes; where it cannot be named it goes with the unit's
        // descriptor (never to take a name at the commit).
        if (link_pending() != 0) {
          for (auto& [u, f] : g.units) {
            if (f->unlinked && f->path == s.staged) f->unlinked = false;
          }
        }
        ::unlink(as_now(s.staged).c_str());
      }
      deleted_staged(s);
      return 0;
    }
    if (journal_entry* e = entry_of(target)) {
      e->dev = 0;
      e->ino = 0;
      e->held.release();
    } else {
      struct stat st {};
      std::string backup;
      int fd = -1;
      if (::lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
          (fd = temporary_beside(std::filesystem::path(target), backup, "old")) >= 0) {
        ::close(fd);
        // Where the record cannot say so first, the file is not deleted.
        if (const int err = record_aside(backup, target, st.st_dev, st.st_ino); err != 0) {
          ::unlink(backup.c_str());
          return err;
        }
        if (::rename(target.c_str(), backup.c_str()) == 0) {
          g.journal.push_back(journal_entry{target, backup, 0, 0, name});
          return 0;
        }
        ::unlink(backup.c_str());
      }
    }
  }
  return ::unlink(name.c_str()) == 0 ? 0 : errno;
}


const unit_journal journal_for_units{keep_before_change, give_name};

}  // namespace detail

void begin_run() {
  g.journal_on = true;
  g.staging = !g.names_at_once;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  g.new_mode = 0666 & ~mask;
  std::error_code ec;
  g.start_dir = std::filesystem::current_path(ec).string();
  struct rlimit files {};
  g.unnamed_room = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                       ? std::min<std::size_t>(max_unnamed, static_cast<std::size_t>(files.rlim_cur / 16))
                       : max_unnamed;
}

int changed_under_run(std::string_view name, bool must_exist) {
  if (!g.journal_on || name.empty()) return 0;
  const std::string target = journal_name(std::string(name));
  struct stat now {};
  // A unit writing it under a temporary: the file under the name is still
  // the one it found there, and the new contents the run holds beside the
  // name are still there to be opened again (not removed by another hand,
  // alone or with their folder: a folder emptied before it goes is met so).
  if (const journal_entry* e = staging_of(target)) {
    if (staged_name_changed(*e)) return err_changed_under_run;
    // (New contents that have no name yet are held by their descriptor:
    // they take their name when opened again.)
    const bool unnamed = std::any_of(g.unnamed.begin(), g.unnamed.end(),
                                     [&](const auto& held) { return held.second == e->staged; });
    if (must_exist && !e->staged.empty() && !unnamed && ::lstat(as_now(e->staged).c_str(), &now) != 0 &&
        (errno == ENOENT || errno == ENOTDIR))
      return err_changed_under_run;
    return 0;
  }
  for (const auto& [u, f] : g.units) {
    if (f->staged || f->target.empty() || journal_name(f->target) != target) continue;
    if (::lstat(target.c_str(), &now) != 0) return must_exist && errno == ENOENT ? err_changed_under_run : 0;
    return is_file(now, f->target_dev, f->target_ino) ? 0 : err_changed_under_run;
  }
  const journal_entry* e = entry_of(target);
  if (e == nullptr || e->dev == 0) return 0;
  struct stat st {};
  if (::lstat(e->target.c_str(), &st) != 0) return must_exist && errno == ENOENT ? err_changed_under_run : 0;
  return is_file(st, e->dev, e->ino) ? 0 : err_changed_under_run;
}

bool run_begun() { return g.journal_on; }

void write_under_names() {
  g.names_at_once = true;
  g.staging = false;
}

void note_shared_folder(std::string_view path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
  if (ec) return;
  dir = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return;
  std::string d = dir.string();
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (std::find(g.shared_dirs.begin(), g.shared_dirs.end(), d) == g.shared_dirs.end()) g.shared_dirs.push_back(d);
}

bool journalled(std::string_view name) {
  if (!g.journal_on || name.empty()) return false;
  return entry_of(journal_name(std::string(name))) != nullptr;
}

void forget_made(std::string_view name) {
  if (!g.journal_on || name.empty()) return;
  const std::string target = journal_name(std::string(name));
  // (Only a file the run made there: an earlier file set aside stays
  // in the journal, to take its name back.)
  std::erase_if(g.journal, [&](const journal_entry& e) { return e.target == target && !e.staging && e.backup.empty(); });
}

void note_made_directory(std::string_view path) {
  if (!g.journal_on || path.empty()) return;
  g.made_dirs.push_back(journal_name(std::string(path)));
  // Made before its entry: a lost entry leaves the next run an empty
  // folder it does not remove, nothing more.
  (void)record_folder(g.made_dirs.back());
}

int note_external(std::string_view name) {
  if (!g.journal_on || name.empty()) return 0;
  if (const int changed = changed_under_run(name, false)) return changed;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  if (entry_of(target) != nullptr) return note_ours(target, std::string(), shown);
  // The first time: a file standing there is moved aside, as a deletion
  // moves it; where it cannot be (the record cannot say so), nothing is
  // written over it.
  const int removed = remove_name(shown, false, true);
  if (removed == 0 && entry_of(target) != nullptr) return 0;
  if (removed != 0 && removed != ENOENT) return removed;
  g.journal.push_back(journal_entry{target, std::string(), 0, 0, shown});
  return 0;
}

int stage_external(std::string_view name, std::string& write_to) {
  (void)link_pending();  // what the run holds under the names, named
  write_to.assign(name);
  if (!g.journal_on || name.empty()) return 0;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  if (!stages(target) || (entry_of(target) != nullptr && staging_of(target) == nullptr)) return note_external(name);
  if (staged_name_changed(staging_entry(target, shown))) return err_changed_under_run;
  std::string path;
  const int fd = temporary_beside(std::filesystem::path(target), path, "new");
  if (fd < 0) return errno;
  ::close(fd);
  write_to = path;
  return 0;
}

void external_written(std::string_view name, const std::string& written, bool complete) {
  if (!g.journal_on || name.empty()) return;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  journal_entry* e = staging_of(target);
  if (e == nullptr || written == shown) {
    note_external(name);
    return;
  }
  if (!complete) {
    ::unlink(written.c_str());
    return;
  }
  if (!e->staged.empty() && e->staged != written && !forget_unnamed(e->staged)) ::unlink(as_now(e->staged).c_str());
  e->staged = written;
  e->wrote = true;
  e->removed = false;
}

int remove(std::string_view name) {
  if (name.empty()) return ENOENT;
  return remove_name(std::string(name));
}

void keep_after_failure(int unit) {
  (void)link_pending();
  unit_file* f = lookup(unit);
  if (f == nullptr || f->spec.report) return;
  f->spec.report = true;
  f->keep_old_first = false;
  if (f->staged) {
    // A report takes its name at once: the unit writes it there from now on.
    const std::string target = as_now(f->target);
    if (f->flush_writes() == 0) {
      const std::string path = as_now(f->path);
      struct stat st {};
      const bool there = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      if (there && ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(path.c_str());
      } else if (::rename(path.c_str(), target.c_str()) != 0) {
        return;  // it stays one of the run's files
      }
      f->path = target;
      f->target.clear();
      f->staged = false;
      f->holds_name = false;
    }
  }
  // What the journal holds of the file already stays as the run left it.
  if (f->canon.empty()) return;
  const std::string target = journal_name(f->target.empty() ? f->canon : f->target);
  // The file stays as the run leaves it, whatever the record says: where
  // the entry is lost (a run whose record fails here ends with an error
  // already), a later run that finds this run dead undoes the file as it
  // undoes the run's other files.
  (void)record_report(target);
  for (auto it = g.journal.begin(); it != g.journal.end(); ++it) {
    if (it->target != target) continue;
    if (!it->backup.empty()) ::unlink(it->backup.c_str());
    g.journal.erase(it);
    break;
  }
}

namespace {

// How much of a file the recogniser is given.
constexpr std::size_t report_head_bytes = 512;

// The regular file st found at path is a report of the program (see
// set_report_recogniser): its first bytes, read from the file that lstat
// found there.
bool recognised_report(const std::string& path, const struct stat& st) {
  if (g.recognise_report == nullptr) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat now {};
  std::string head(report_head_bytes, '\0');
  ssize_t got = -1;
  if (::fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
    do {
      got = ::read(fd, head.data(), head.size());
    } while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  if (got < 0) return false;
  head.resize(static_cast<std::size_t>(got));
  return g.recognise_report(head);
}

}  // namespace

void set_report_recogniser(report_recogniser recognise) { g.recognise_report = recognise; }

std::string earlier_report_left() { return g.earlier_report_foreign; }

void keep_earlier_report(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || !g.journal_on || g.names_at_once || !f->spec.report || f->staged || f->passes_through ||
      !g.earlier_report_path.empty())
    return;
  std::error_code ec;
  const std::filesystem::path given = std::filesystem::absolute(std::filesystem::path(f->spec.name), ec);
  if (ec || given.filename().empty()) return;
  const std::string leaf = own_name(own_name_kind::earlier_log, temporary_owner(given.filename().string()));
  const std::string aside = (given.parent_path() / leaf).string();
  std::string shown = f->spec.name;
  if (const std::size_t slash = shown.rfind('/'); slash != std::string::npos) {
    shown = shown.substr(0, slash + 1) + leaf;
  } else {
    shown = leaf;
  }
  const auto note = [&](const struct stat& st, bool made) {
    g.earlier_report_shown = shown;
    g.earlier_report_path = aside;
    g.earlier_report_of = f->target;
    g.earlier_report_made = made;
    g.earlier_report_dev = st.st_dev;
    g.earlier_report_ino = st.st_ino;
  };
  struct stat st {};
  if (::lstat(aside.c_str(), &st) == 0) {
    // Left by a run that did not complete: it stays the earlier report.
    // Anything else there is not the program's, and stays as it is.
    if (S_ISREG(st.st_mode) && recognised_report(aside, st)) {
      note(st, false);
    } else {
      g.earlier_report_foreign = shown;
    }
    return;
  }
  // Nothing stood under the name (or it is written over in place).
  if (f->target.empty()) return;
  // A second name of the file the unit replaces (through a symbolic link:
  // of its target), checked to be that file.
  if (::linkat(AT_FDCWD, f->target.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) {
    if (::lstat(aside.c_str(), &st) == 0 && is_file(st, f->target_dev, f->target_ino)) {
      note(st, true);
    } else {
      ::unlink(aside.c_str());
    }
    return;
  }
  if (errno == EEXIST) return;
  // No second name on this file system: a copy.
  struct stat old {};
  if (::stat(f->target.c_str(), &old) != 0 || !is_file(old, f->target_dev, f->target_ino)) return;
  const int out = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return;
  take_rights(out, old);
  if (copy_contents(f->target, out) != 0 || ::fstat(out, &st) != 0) {
    ::close(out);
    ::unlink(aside.c_str());
    return;
  }
  ::close(out);
  note(st, true);
}

std::string earlier_report() {
  if (g.earlier_report_path.empty()) return {};
  struct stat st {};
  if (::lstat(g.earlier_report_path.c_str(), &st) != 0 || !is_file(st, g.earlier_report_dev, g.earlier_report_ino))
    return {};
  // The LOG never took the earlier one's place (its first write failed): the
  // earlier LOG is still under its name, and the second name this run gave
  // it goes.
  struct stat under {};
  if (::lstat(g.earlier_report_of.c_str(), &under) == 0 && is_file(under, st.st_dev, st.st_ino)) {
    if (g.earlier_report_made) ::unlink(g.earlier_report_path.c_str());
    g.earlier_report_path.clear();
    return {};
  }
  return g.earlier_report_shown;
}

std::vector<undone_file> undo_run() {
  std::vector<undone_file> undone;
  // Files with no name go with their descriptors: the journal holds no name
  // of them to remove.
  for (auto& [fd, path] : g.unnamed) {
    ::close(fd);
    for (journal_entry& e : g.journal) {
      if (e.staging && e.staged == path) e.staged.clear();
    }
  }
  g.unnamed.clear();
  if (!g.journal_on) return undone;
  // Units still writing: what they wrote goes, unwritten.
  std::vector<int> writing;
  for (const auto& [u, f] : g.units) {
    if (!f->canon.empty() && !f->is_read_only() && !f->spec.report && !f->passes_through) writing.push_back(u);
  }
  std::vector<std::string> abandoned;  // journal names of files made by those units
  for (int u : writing) {
    auto it = g.units.find(u);
    std::unique_ptr<unit_file> f = std::move(it->second);
    g.units.erase(it);
    forget_lookup();
    ::close(f->fd);
    f->fd = -1;
    // A file with no name went with its descriptor: the journal holds no
    // name of it to remove.
    if (f->staged && f->unlinked) unstage(*f);
    const std::size_t stranded = g.stranded.size();
    if (f->staged) {
      // What the run holds under the name goes with the journal below.
      if (!f->holds_name) drop_written(*f, f->path);
      abandoned.push_back(f->target);
    } else if (!f->target.empty()) {
      drop_written(*f, f->path);
      if (entry_of(journal_name(f->target)) == nullptr && g.stranded.size() == stranded)
        undone.push_back(undone_file{f->spec.name, true});
    } else if (f->made_here) {
      drop_written(*f, f->path);
      if (g.stranded.size() == stranded) abandoned.push_back(journal_name(f->spec.name));
    }
  }
  // The journal, last change first: earlier files back, the run's own gone.
  // Listed: the names whose files this changed.
  std::vector<bool> acted(g.journal.size(), false);
  std::vector<int> failed(g.journal.size(), 0);  // errno of a file not put back or not removed
  std::vector<std::string> left(g.journal.size());  // new contents that could not be removed
  for (std::size_t k = g.journal.size(); k-- > 0;) {
    const journal_entry& e = g.journal[k];
    if (e.staging) {
      // The earlier file never left its name: the new contents go.
      acted[k] = e.wrote || std::find(abandoned.begin(), abandoned.end(), e.target) != abandoned.end();
      const std::string staged = e.staged.empty() ? std::string() : as_now(e.staged);
      if (!staged.empty() && ::unlink(staged.c_str()) != 0) {
        // Not there because its folder is gone (renamed or removed): the new
        // contents may still stand in the folder wherever it is now.
        const int err = errno;
        struct stat st {};
        const std::string dir = std::filesystem::path(staged).parent_path().string();
        if (err != ENOENT || (!dir.empty() && ::stat(dir.c_str(), &st) != 0)) {
          failed[k] = err;
          left[k] = shown_now(staged);
        }
      }
      continue;
    }
    const std::string target = as_now(e.target);
    const std::string backup = as_now(e.backup);
    // A file the run made in a folder it made that cannot be removed (its
    // own folder made read-only): it stays, so that the folder keeps what
    // shows it to be the run's (a servant's work folder's marker), for the
    // next run to tidy.
    if (e.backup.empty() && std::find(g.made_dirs.begin(), g.made_dirs.end(),
                                      std::filesystem::path(e.target).parent_path().string()) != g.made_dirs.end()) {
      const std::string above = std::filesystem::path(target).parent_path().parent_path().string();
      if (!above.empty() && ::access(above.c_str(), W_OK) != 0) continue;
    }
    struct stat st {};
    const bool there = ::lstat(target.c_str(), &st) == 0;
    const int lost = there ? 0 : errno;
    const bool ours = e.dev != 0 && there && is_file(st, e.dev, e.ino);
    // An earlier file that cannot take its name back stays where it is,
    // the only copy of what the user had there: the list names it.
    // Nor is anything put over a file that another hand put under the name
    // during the run (a symbolic link, say): only over the run's own file,
    // or where the name is free.
    if (!e.backup.empty()) {
      if (there && !ours) {
        failed[k] = EEXIST;
      } else if ((there ? ::rename(backup.c_str(), target.c_str())
                        : ::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)) == 0) {
        acted[k] = true;
      } else {
        failed[k] = errno;
      }
    } else if (ours) {
      acted[k] = ::unlink(target.c_str()) == 0;
      if (!acted[k] && errno != ENOENT) failed[k] = errno;
    } else if (std::find(abandoned.begin(), abandoned.end(), e.target) != abandoned.end()) {
      acted[k] = true;
    } else if (e.dev != 0 && (lost == ENOENT || lost == ENOTDIR)) {
      failed[k] = lost;  // the run's file is no longer under its name (its folder moved or removed)
    }
  }
  for (std::size_t k = 0; k < g.journal.size(); ++k) {
    const journal_entry& e = g.journal[k];
    if (e.staging) {
      if (!acted[k]) continue;
      undone.push_back(failed[k] == 0 ? undone_file{e.shown, e.earlier}
                                      : undone_file{e.shown, e.earlier, failed[k], std::string(), left[k]});
      continue;
    }
    if (acted[k]) undone.push_back(undone_file{e.shown, !e.backup.empty()});
    if (failed[k] != 0) undone.push_back(undone_file{e.shown, false, failed[k], shown_now(as_now(e.backup))});
  }
  undone.insert(undone.end(), g.stranded.begin(), g.stranded.end());
  g.stranded.clear();
  for (auto it = g.made_dirs.rbegin(); it != g.made_dirs.rend(); ++it) ::rmdir(as_now(*it).c_str());
  g.journal.clear();
  g.made_dirs.clear();
  g.journal_on = false;
  g.staging = false;
  // The record too, listed where it cannot go (its folder made read-only).
  const std::string record = g.record.path;
  if (const int err = drop_record(); err != 0 && err != ENOENT) {
    const std::filesystem::path p(record);
    undone.push_back(undone_file{p.parent_path() == g.start_dir ? p.filename().string() : record, false, err});
  }
  return undone;
}

}  // namespace fio
