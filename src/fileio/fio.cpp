// The file layer: opening and closing units, formatted lines, framed
// unformatted records, direct-access and stream transfers over buffered
// positioned I/O, positioning, inquiries by name and unit, and the status
// codes and messages of failed operations. (The run's journal of its files:
// fio_journal.cpp.)

#include "fileio/fio.h"
#include "fileio/fio_discard.h"
#include "fileio/fio_internal.h"
#include "fileio/fio_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <system_error>
#include <utility>


namespace fio {
namespace detail {
fio_state g;
}  // namespace detail
using namespace detail;
namespace {

// How long an open waits for a reader of a pipe to write into, and the step.
constexpr int pipe_wait_ms = 1000;
constexpr int pipe_wait_step_ms = 10;

// Starts an operation on a unit: clears the unit's message.
inline void begin_op(int unit) {
  if (!g.messages.empty()) [[unlikely]] g.messages.erase(unit);
}

int fail(int unit, int code, std::string message) {
  g.messages[unit] = std::move(message);
  return code;
}

std::string os_text(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string quoted(const unit_file& f) { return "'" + (f.canon.empty() ? std::string("(scratch)") : f.spec.name) + "'"; }

int os_fail(int unit, int err, const std::string& what, const unit_file& f) {
  return fail(unit, err, what + " " + quoted(f) + ": " + os_text(err));
}

// A read that failed: when it was the write of the unit's buffered bytes
// that failed, the message says so.
int read_fail(int unit, int err, const unit_file& f) {
  return os_fail(unit, err, f.write_err == err ? "Cannot write to file" : "Cannot read file", f);
}

[[gnu::cold, gnu::noinline]] void report_not_connected(int unit) {
  fail(unit, err_bad_unit, "Unit " + std::to_string(unit) + " is not connected");
}

// Looks the unit up for an operation; reports a unit that is not open.
inline unit_file* find(int unit) {
  unit_file* f = lookup(unit);
  if (f == nullptr) [[unlikely]] report_not_connected(unit);
  return f;
}

int check_read(int unit, const unit_file& f) {
  if (f.spec.action == file_action::write)
    return fail(unit, err_bad_action, "Cannot read from file opened for WRITE");
  return 0;
}

int check_write(int unit, const unit_file& f) {
  if (f.spec.action == file_action::read)
    return fail(unit, err_bad_action, "Cannot write to file opened for READ");
  return 0;
}

int check_kind(int unit, const unit_file& f, file_access access, std::optional<file_form> form,
               const char* what) {
  if (f.spec.access != access || (form && f.spec.form != *form))
    return fail(unit, err_option_conflict, std::string(what) + " not allowed on unit " + std::to_string(unit) +
                                               " (wrong access or form)");
  return 0;
}

// Unformatted records go on unformatted sequential units and on stream units,
// whose bytes take the same framing: a file may carry records written one
// after another among bytes written at positions (the older layout's records
// among a Header Array file's headers). On a stream unit a record is read at
// the unit's position and written at the end of the file, and an end of file
// met leaves no condition behind (the next operation names its position).
int check_record_kind(int unit, const unit_file& f, const char* what) {
  if (f.spec.access == file_access::stream) return 0;
  return check_kind(unit, f, file_access::sequential, file_form::unformatted, what);
}

// The checks of a stream read in their order (the unit's access and form,
// then its action), with the usual case passed at once.
inline int check_stream_read(int unit, const unit_file& f) {
  if (f.spec.access == file_access::stream && f.spec.action != file_action::write) return 0;
  if (int e = check_kind(unit, f, file_access::stream, std::nullopt, "Stream read")) return e;
  return check_read(unit, f);
}

// The folder the process works in, as the system names it (getcwd gives
// the folder's own path, with no symbolic link, "." or ".." in it): false
// when it has none (removed, or out of reach).
bool working_folder(std::string& dir) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr || buf[0] != '/') return false;
  dir.assign(buf);
  return true;
}

// The name is one in the working folder: a plain name (one component, not
// "." or ".."), or the working folder's path and one. dir receives the
// working folder's path with a '/' at its end, leaf the plain name.
bool in_working_folder(std::string_view name, std::string& dir, std::string_view& leaf) {
  const std::size_t slash = name.rfind('/');
  leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == ".." || name.find('\0') != std::string_view::npos) return false;
  if (!working_folder(dir)) return false;
  if (dir.back() != '/') dir += '/';
  return slash == std::string_view::npos || name.substr(0, slash + 1) == dir;
}

// weakly_canonical of a name in the working folder, without resolving the
// folder again component by component (a stat and a readlink for each):
// a plain name that is not there stays as given, the working folder's path
// and a name not there is that; what is there and not a symbolic link is
// the folder's path and its name. A link, or a status that cannot be had,
// takes the general way (false).
bool canonical_in_working_folder(std::string_view name, std::string& canon) {
  std::string dir;
  std::string_view leaf;
  if (!in_working_folder(name, dir, leaf)) return false;
  const std::string given(name);
  struct stat st {};
  if (::lstat(given.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    canon = given;
    return true;
  }
  if (S_ISLNK(st.st_mode) || dir.size() + leaf.size() >= PATH_MAX) return false;
  canon = dir.append(leaf);
  return true;
}

// journal_name of a name: for one in the working folder, the folder's path
// and the name, as journal_name gives it, without resolving the folder again.
std::string journal_name_of(std::string_view name) {
  std::string dir;
  std::string_view leaf;
  if (in_working_folder(name, dir, leaf)) return dir.append(leaf);
  return journal_name(std::string(name));
}

std::string canonical_of(std::string_view name) {
  if (std::string canon; canonical_in_working_folder(name, canon)) return canon;
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::path(std::string(name)), ec);
  if (ec) p = std::filesystem::absolute(std::filesystem::path(std::string(name)), ec).lexically_normal();
  return p.string();
}

// The path names something that is not a regular file (a device, pipe or
// folder, through a link or not): never deleted. A path that names nothing
// is not such a thing (deleting it reports that it is not there).
bool not_regular(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// An existing file that is to be replaced (st its status): a regular file must
// be writable by the user; a character device or pipe is taken as it is for
// sequential writing; anything else is refused. Returns 0 or the failure.
int check_replace(int unit, const open_spec& spec, const struct stat& st, const std::string& cannot) {
  if (S_ISDIR(st.st_mode)) return fail(unit, EISDIR, cannot + os_text(EISDIR));
  if (S_ISREG(st.st_mode)) {
    if (::faccessat(AT_FDCWD, spec.name.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      return fail(unit, e, cannot + os_text(e));
    }
    return 0;
  }
  const bool stream_like = S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
  if (!stream_like || spec.access != file_access::sequential || spec.action == file_action::read)
    return fail(unit, err_not_regular, cannot + message_of(err_not_regular));
  return 0;
}

// The recorded input that is the file with status st and canonical path canon.
bool input_matches(const struct stat& st, const std::string& canon) {
  for (const file_id& i : g.inputs) {
    if ((i.dev == st.st_dev && i.ino == st.st_ino) || i.canon == canon) return true;
  }
  return false;
}

// Sequential write: the record written becomes the last one.
int prepare_sequential_write(int unit, unit_file& f) {
  f.at_eof = false;
  if (f.pos < f.size) {
    if (int e = f.truncate_at(f.pos)) return os_fail(unit, e, "Cannot write to file", f);
  }
  return 0;
}

void put_le32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

std::uint32_t get_le32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  return v;
}

// Reads one line from the current position (without its newline). A line of
// more than max_chars characters (a carriage return before the newline not
// counted) gives err_line_too_long and leaves the position at its start;
// nothing beyond max_chars + 1 characters is kept meanwhile. Returns 0,
// iostat_end, err_line_too_long or errno.
int next_line(unit_file& f, std::string* line, bool& got_any, std::size_t max_chars) {
  got_any = false;
  if (line) line->clear();
  const std::int64_t start = f.pos;
  const std::size_t room = max_chars + 1;  // the line and a carriage return
  std::size_t count = 0;
  char last = 0;
  for (;;) {
    const char* p;
    std::size_t n;
    if (int e = f.view_at(f.pos, p, n)) return e;
    if (n == 0 && got_any && count == room && last != '\r') {  // a last line without a newline
      f.pos = start;
      if (line) line->clear();
      return err_line_too_long;
    }
    if (n == 0) return got_any ? 0 : iostat_end;
    got_any = true;
    const void* nl = std::memchr(p, '\n', n);
    if (int e = f.map_error()) return e;  // the bytes looked at were cut off the file
    std::size_t k = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
    const std::size_t total = count + k;
    if (k > 0) last = p[k - 1];
    if (total > room || (nl && total == room && last != '\r')) {
      f.pos = start;
      if (line) line->clear();
      return err_line_too_long;
    }
    count = total;
    if (line) line->append(p, k);
    if (nl) {
      f.pos += static_cast<std::int64_t>(k) + 1;
      return 0;
    }
    f.pos += static_cast<std::int64_t>(k);
  }
}

int too_long(int unit, const unit_file& f, std::size_t max_chars) {
  return fail(unit, err_line_too_long,
              "Line longer than " + std::to_string(max_chars) + " characters in file " + quoted(f));
}

// Reads the 4-byte frame at offset at. Returns 0, iostat_end (nothing there),
// err_corrupt_file (cut short) or errno.
int read_frame(unit_file& f, std::int64_t at, std::uint32_t& len) {
  char b[4];
  std::size_t got;
  if (int e = f.get(at, b, 4, got)) return e;
  if (got == 0) return iostat_end;
  if (got < 4) return err_corrupt_file;
  len = get_le32(b);
  return 0;
}

// Reads (or with payload null, skips) one unformatted sequential record.
int unformatted_record(int unit, unit_file& f, std::vector<std::byte>* payload) {
  std::uint32_t len = 0;
  int r = read_frame(f, f.pos, len);
  if (r == iostat_end) {
    if (f.spec.access == file_access::sequential) f.at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_corrupt_file) return fail(unit, r, "Record length marker cut short in file " + quoted(f));
  if (r) return read_fail(unit, r, f);
  if (len > static_cast<std::uint32_t>(max_frame))
    return fail(unit, err_corrupt_file, "Bad record length marker in file " + quoted(f));
  std::int64_t body = f.pos + 4;
  if (body + static_cast<std::int64_t>(len) + 4 > f.size)
    return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  if (payload) {
    payload->resize(len);
    std::size_t got;
    if (int e = f.get(body, reinterpret_cast<char*>(payload->data()), len, got)) return read_fail(unit, e, f);
    if (got < len) return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  }
  std::uint32_t tail = 0;
  r = read_frame(f, body + len, tail);
  if (r > 0 && r != err_corrupt_file) return read_fail(unit, r, f);
  if (r != 0) return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  if (tail != len)
    return fail(unit, err_corrupt_file, "Record length markers do not agree in file " + quoted(f));
  f.pos = body + len + 4;
  return 0;
}

// The open of a file whose new contents wait beside it (see begin_run), at
// the absolute name target; earlier: the status of what stands there, when
// something does. Returns 0 (the unit's descriptor set), an error (its
// message given), or -1: the file is opened as any other (an earlier file
// that the run has not written, opened to be read or written in place; its
// first change then goes to a copy, see keep_before_change).
int open_staged(int unit, unit_file& f, const open_spec& spec, int flags, const std::string& cannot,
                const std::string& target, const struct stat* earlier) {
  const journal_entry* e = entry_of(target);
  if (e != nullptr && !e->staging) return -1;
  const std::string held = e != nullptr ? e->staged : std::string();
  const bool removed = e != nullptr && e->removed && held.empty();
  const bool visible = !held.empty() || (!removed && earlier != nullptr);
  if (earlier != nullptr && !S_ISREG(earlier->st_mode) && held.empty()) return -1;
  // What the run holds under the name, opened again (one with no name yet
  // through its descriptor: it stays without one until it needs it).
  auto reopen = [&]() {
    const std::string unnamed = reach_unnamed(held);
    // (Where its folder is gone, so is the file as far as the run can tell.)
    if (struct stat dir {}; !unnamed.empty() && ::stat(std::filesystem::path(as_now(held)).parent_path().c_str(), &dir) != 0) {
      const int err = errno;
      return fail(unit, err, cannot + os_text(err));
    }
    int fd;
    do {
      fd = ::open(unnamed.empty() ? as_now(held).c_str() : unnamed.c_str(), flags & ~(O_CREAT | O_EXCL | O_TRUNC));
    } while (fd < 0 && errno == EINTR);
    f.unlinked = !unnamed.empty();
    if (fd < 0) {
      const int err = errno;
      return fail(unit, err, cannot + os_text(err));
    }
    f.fd = fd;
    f.path = held;
    f.holds_name = true;
    return 0;
  };
  // New contents, in a temporary beside the name: a new file's at once what
  // the run holds under the name, a replacing one's from its close.
  auto make = [&](const struct stat* rights) {
    std::string path;
    // A trial's temporary has no name where the file system allows.
    int fd = spec.trial ? anonymous_beside(std::filesystem::path(target)) : -1;
    f.anonymous = fd >= 0;
    if (f.anonymous) path = fd_path(fd);
    if (fd < 0) fd = temporary_beside(std::filesystem::path(target), path, "new", &f.unlinked);
    if (fd < 0) {
      const int err = errno;
      return fail(unit, err, cannot + os_text(err));
    }
    if (rights != nullptr) {
      take_rights(fd, *rights);
    } else {
      ::fchmod(fd, g.new_mode);
    }
    f.fd = fd;
    f.path = path;
    f.holds_name = rights == nullptr;
    return 0;
  };
  int r = 0;
  switch (spec.status) {
    case file_status::old:
      if (held.empty()) return visible ? -1 : fail(unit, ENOENT, cannot + os_text(ENOENT));
      r = reopen();
      break;
    case file_status::unknown:
      if (!held.empty()) {
        r = reopen();
      } else if (visible) {
        return -1;
      } else {
        r = make(nullptr);
      }
      break;
    case file_status::new_file:
      if (visible) return fail(unit, EEXIST, cannot + os_text(EEXIST));
      r = make(nullptr);
      break;
    case file_status::replace:
      if (!visible) {
        r = make(nullptr);
      } else if (!held.empty()) {
        struct stat now {};
        if (::stat(as_now(held).c_str(), &now) != 0) now.st_mode = S_IFREG | g.new_mode;
        r = make(&now);
      } else {
        if (int c = check_replace(unit, spec, *earlier, cannot)) return c;
        r = make(earlier);
      }
      break;
    case file_status::scratch: return -1;
  }
  if (r != 0) return r;
  f.staged = true;
  f.target = target;
  journal_entry& s = staging_entry(target, spec.name);
  if (f.holds_name && s.staged.empty()) {
    s.staged = f.path;
    s.removed = false;
    s.wrote = true;
  }
  return 0;
}

}  // namespace

int open(int unit, const open_spec& spec) {
  begin_op(unit);
  if (unit < 0) return fail(unit, err_bad_unit, "Bad unit number " + std::to_string(unit));
  if (g.units.count(unit)) {
    if (int e = close(unit)) return e;  // buffered data of the old file could not be written
  }

  auto f = std::make_unique<unit_file>();
  f->spec = spec;
  const bool scratch = spec.status == file_status::scratch;
  if (spec.access == file_access::direct && spec.recl <= 0)
    return fail(unit, err_missing_option, "RECL parameter is required for direct access");
  if (!scratch && spec.name.empty()) return fail(unit, err_bad_option, "No file name given to open unit " + std::to_string(unit));

  int flags = O_CLOEXEC;
  switch (spec.action) {
    case file_action::read: flags |= O_RDONLY; break;
    case file_action::write: flags |= O_WRONLY; break;
    case file_action::readwrite: flags |= O_RDWR; break;
  }
  const std::string cannot = "Cannot open file '" + spec.name + "': ";

  if (scratch) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/fioscratchXXXXXX";
    std::vector<char> path(templ.begin(), templ.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
      int e = errno;
      return fail(unit, e, "Cannot open scratch file: " + os_text(e));
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::unlink(path.data());
    f->fd = fd;
    f->spec.name.clear();
  } else {
    // A file already connected to another unit: refused unless every
    // connection only reads (two independent buffers writing would corrupt it).
    // A file being replaced is known by its name.
    struct stat st {};
    const bool on_disk = ::stat(spec.name.c_str(), &st) == 0;
    const std::string canon = canonical_of(spec.name);
    for (const auto& [u, o] : g.units) {
      if (o->canon.empty()) continue;
      const bool same = (on_disk && o->dev == st.st_dev && o->ino == st.st_ino) ||
                        (!o->target.empty() && o->canon == canon);
      if (same && (!o->is_read_only() || spec.action != file_action::read)) {
        return fail(unit, err_already_open,
                    "File '" + spec.name + "' already opened in another unit (" + std::to_string(u) + ")");
      }
    }
    if (changed_under_run(spec.name, spec.status == file_status::old) != 0)
      return fail(unit, err_changed_under_run, cannot + message_of(err_changed_under_run));
    const bool writes_over = spec.status == file_status::new_file || spec.status == file_status::replace ||
                             (spec.status == file_status::unknown && spec.action != file_action::read);
    if (writes_over && on_disk && input_matches(st, canon))
      return fail(unit, err_run_input, cannot + message_of(err_run_input));
    // A pipe or socket is never read by position; opening a pipe that no
    // program writes would wait for ever. (Replace writes into a pipe, below.)
    if (spec.status != file_status::replace && on_disk && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
      return fail(unit, err_not_regular, cannot + message_of(err_not_regular));
    // A symbolic link to nothing is not followed to make a file at its target.
    struct stat lst {};
    const bool link = ::lstat(spec.name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (link && !on_disk && spec.status != file_status::old)
      return fail(unit, err_dangling_link, cannot + message_of(err_dangling_link));
    // A file of the run: its new contents wait beside the name until the run completes.
    int staged_open = -1;
    if (!spec.report && g.staging && g.journal_on) {
      const std::string target = journal_name_of(link && on_disk ? canon : spec.name);
      if (stages(target)) staged_open = open_staged(unit, *f, spec, flags, cannot, target, on_disk ? &st : nullptr);
    }
    if (staged_open > 0) return staged_open;
    if (staged_open < 0) {
      bool via_temporary = false;
      bool pipe_out = false;
      switch (spec.status) {
        case file_status::old: break;
        case file_status::new_file: flags |= O_CREAT | O_EXCL; break;
        case file_status::replace:
          if (on_disk) {
            if (int e = check_replace(unit, spec, st, cannot)) return e;
            via_temporary = S_ISREG(st.st_mode);
            // A pipe or device taken as it is is only written: opened for
            // reading too, a pipe would take in its own output and never wait
            // for the program that reads it.
            if (!via_temporary) flags = (flags & ~O_ACCMODE) | O_WRONLY;
            // A pipe is opened without waiting: with no reader the open fails.
            pipe_out = S_ISFIFO(st.st_mode);
            if (pipe_out) flags |= O_NONBLOCK;
          } else {
            flags |= O_CREAT | O_TRUNC;
          }
          break;
        case file_status::unknown: flags |= O_CREAT; break;
        case file_status::scratch: break;
      }
      int fd = -1;
      if (via_temporary) {
        // A symbolic link is replaced through: the new file takes its target's place.
        f->anonymous = spec.trial;
        // A report's temporary has no name where the file system allows:
        // it takes the report's name at its first write-out (give_name).
        fd = open_temporary(link ? canon : spec.name, st, f->path, f->target, f->anonymous,
                            spec.report ? &f->unlinked : nullptr);
        if (fd < 0) flags |= O_TRUNC;  // no temporary in that folder: overwritten in place
        // The file found there, held: its identity is what the temporary
        // may take the place of at the close.
        struct stat found {};
        if (fd >= 0 && f->target_held.hold(f->target, found) && S_ISREG(found.st_mode)) {
          f->target_dev = found.st_dev;
          f->target_ino = found.st_ino;
        } else {
          f->target_held.release();
          f->target_dev = st.st_dev;
          f->target_ino = st.st_ino;
        }
      }
      if (fd < 0) {
        // A pipe's reader may be starting as we open it: it is given a second
        // (opening without waiting fails with ENXIO while no reader has it open).
        for (int waited_ms = 0;; waited_ms += pipe_wait_step_ms) {
          do {
            fd = ::open(spec.name.c_str(), flags, 0666);
          } while (fd < 0 && errno == EINTR);
          if (fd >= 0 || !pipe_out || errno != ENXIO || waited_ms >= pipe_wait_ms) break;
          ::usleep(pipe_wait_step_ms * 1000);
        }
        if (fd < 0) {
          int e = errno;
          if (pipe_out && e == ENXIO) return fail(unit, e, cannot + "no program reads from this pipe");
          return fail(unit, e, cannot + os_text(e));
        }
        f->path = spec.name;
        f->made_here = !on_disk && (flags & O_CREAT) != 0;
        if (pipe_out) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
      f->fd = fd;
    }
  }

  struct stat st {};
  if (::fstat(f->fd, &st) != 0) {
    int e = errno;
    return fail(unit, e, cannot + os_text(e));  // f's destructor closes the descriptor
  }
  if (S_ISDIR(st.st_mode)) return fail(unit, EISDIR, cannot + os_text(EISDIR));
  // A file of the run opened again by its name: what was opened must be the
  // file the run put there, not one that another hand put under the name
  // (through a symbolic link, say) after the check above.
  if (!scratch && g.journal_on && f->target.empty() && !f->made_here) {
    const journal_entry* e = entry_of(journal_name_of(spec.name));
    if (e != nullptr && e->dev != 0 && (st.st_dev != e->dev || st.st_ino != e->ino))
      return fail(unit, err_changed_under_run, cannot + message_of(err_changed_under_run));
  }
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  f->size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  if (S_ISREG(st.st_mode) && !scratch && f->target.empty() && !f->made_here && spec.action != file_action::read) {
    f->size_at_open = f->size;
    f->keep_old_first = g.journal_on && !spec.report;
  }
  if (f->made_here && g.journal_on && !spec.report) {
    // The record says the file is the run's, or the file goes again.
    if (const int e = note_ours(journal_name_of(spec.name), std::string(), spec.name); e != 0) {
      ::close(f->fd);
      f->fd = -1;
      ::unlink(spec.name.c_str());
      return fail(unit, e, cannot + os_text(e));
    }
  }
  f->seekable = ::lseek(f->fd, 0, SEEK_CUR) != static_cast<off_t>(-1);
  f->passes_through = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
  f->regular = S_ISREG(st.st_mode);
  if (!scratch) f->canon = canonical_of(spec.name);
  // What this run makes is its own: it may read it back and write it again.
  const bool makes = spec.status == file_status::new_file || spec.status == file_status::replace ||
                     f->made_here || f->staged;
  if (!scratch && makes && S_ISREG(st.st_mode) &&
      std::find(g.made.begin(), g.made.end(), f->canon) == g.made.end())
    g.made.push_back(f->canon);
  if (spec.append) {
    f->pos = f->size;
    f->check_newline = true;
  }
  f->keep = true;
  forget_lookup();
  g.units[unit] = std::move(f);
  return 0;
}

namespace {

// An existing file written in place (status old or unknown) whose writing
// failed is cut back to its size at the open: when the writes only added to
// it, it is left as it was; when they changed bytes before that it cannot
// be, and the close's message says the file is damaged.
//
// Closes the unit. keep: the file stays (a file being replaced takes its
// name); otherwise, with delete_file, the file goes (for a file being
// replaced, the old one too), and without it a file being replaced stays as
// it was and a file the open made goes.
int finish(int unit, bool delete_file, bool discard) {
  begin_op(unit);
  auto it = g.units.find(unit);
  if (it == g.units.end()) return 0;
  // A file with no name yet keeps none for now, its descriptor held (all
  // take their names together when one is needed, or when too many wait);
  // one that is to go goes with its descriptor (nothing is removed by its
  // name). Where the record cannot be made sure for their names (no
  // descriptor left to sync its folder), they wait on: nothing of theirs is
  // lost, and the next open that needs a descriptor says why the run cannot
  // go on.
  if (it->second->unlinked && !delete_file && !discard && g.unnamed.size() >= g.unnamed_room) (void)link_pending();
  std::unique_ptr<unit_file> f = std::move(it->second);
  forget_lookup();
  g.units.erase(it);
  // A trial's temporary with no name: whatever the close, it goes with its
  // descriptor and the file stays as it was.
  if (f->anonymous) {
    delete_file = false;
    discard = true;
  }
  int err = f->flush_writes();
  std::string what = "Cannot write to file";
  const bool drop = delete_file || discard;
  // A report with no name yet takes it while its descriptor is open.
  bool named_now = false;
  if (f->unlinked && !f->staged && !f->target.empty() && err == 0 && !drop) {
    err = give_name(*f);
    if (err != 0) what = "Cannot replace file";
    named_now = true;
  }
  if (f->unlinked && f->staged && err == 0 && !drop) {
    // (Another unit's descriptor of the same file holds it already.)
    if (unnamed_fd(f->path) >= 0) {
      ::close(f->fd);
    } else {
      g.unnamed.emplace_back(f->fd, f->path);
    }
  } else if (::close(f->fd) != 0 && err == 0) {
    err = errno;
    what = "Cannot close file";
  }
  f->fd = -1;
  if (!f->target.empty()) {
    // The temporary takes the file's name, unless the file is to go or its
    // writing failed: then the old file stays as it was (or goes, when the
    // file is deleted).
    if (!drop && err == 0 && !named_now) {
      err = give_name(*f);
      if (err != 0) what = "Cannot replace file";
    }
    if (drop || err != 0) {
      if (f->unlinked) (void)forget_unnamed(f->path);
      drop_written(*f, f->path);
      if (f->staged && f->holds_name && !(delete_file && !discard)) unstage(*f);
      // A trial write's new file leaves nothing to list.
      if (f->staged && discard) {
        if (journal_entry* e = staging_of(f->target); e != nullptr && !e->earlier && e->staged.empty()) e->wrote = false;
      }
    }
    journal_entry* const s = f->staged && f->holds_name ? staging_of(f->target) : nullptr;
    if (delete_file && !discard && s != nullptr && s->staged == f->path) {
      deleted_staged(*s);  // its new contents went with the temporary above
    } else if (delete_file && !discard && !not_regular(f->target)) {
      if (const int e = remove_name(f->target, f->spec.report); e != 0 && err == 0) {
        err = e;
        what = "Cannot delete file";
      }
    }
  } else if (drop && !f->canon.empty() && !not_regular(f->spec.name)) {
    // A trial write's file goes at once; a deleted file goes into the journal.
    const int e = discard && f->made_here ? (::unlink(f->spec.name.c_str()) == 0 ? 0 : errno)
                                          : remove_name(f->spec.name, f->spec.report);
    // A file the run made that stays (its folder made read-only meanwhile):
    // the undo lists it.
    if (e != 0 && e != ENOENT && f->made_here && g.journal_on && !f->spec.report)
      g.stranded.push_back(undone_file{f->spec.name, false, e});
    if (e != 0 && err == 0) {
      err = e;
      what = "Cannot delete file";
    }
  } else if (err != 0 && f->made_here && !f->canon.empty()) {
    ::unlink(f->path.c_str());  // a new file cut short goes: no part of it stands under its name
  } else if (err != 0 && !drop && !f->restore_after_failed_write()) {
    what = "Cannot write to file (what was there before is changed: the file is damaged)";
  }
  if (err) return os_fail(unit, err, what, *f);
  return 0;
}

}  // namespace

int close(int unit, bool delete_file) { return finish(unit, delete_file, false); }

int discard(int unit) { return finish(unit, false, true); }

bool is_open(int unit) { return g.units.count(unit) != 0; }

void note_input(std::string_view name) {
  if (name.empty()) return;
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  std::string canon = canonical_of(name);
  if (std::find(g.made.begin(), g.made.end(), canon) != g.made.end()) return;
  if (input_matches(st, canon)) return;
  g.inputs.push_back(file_id{st.st_dev, st.st_ino, std::move(canon)});
}

bool is_input(std::string_view name) {
  if (name.empty()) return false;
  struct stat st {};
  return ::stat(std::string(name).c_str(), &st) == 0 && input_matches(st, canonical_of(name));
}

bool write_failed(int unit) {
  const unit_file* f = lookup(unit);
  return f != nullptr && f->write_err != 0;
}

bool passes_through(int unit) {
  auto it = g.units.find(unit);
  return it != g.units.end() && it->second->passes_through;
}

bool exists(std::string_view name) {
  if (name.empty()) return false;
  if (g.staging && !g.journal.empty()) {
    if (const journal_entry* e = staging_of(journal_name_of(name))) {
      if (!e->staged.empty()) return true;
      if (e->removed) return false;
    }
  }
  struct stat st {};
  return ::stat(std::string(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<int> unit_of(std::string_view name) {
  if (name.empty()) return std::nullopt;
  struct stat st {};
  const bool on_disk = ::stat(std::string(name).c_str(), &st) == 0;
  const std::string canon = canonical_of(name);
  for (const auto& [u, f] : g.units) {
    if (f->canon.empty()) continue;
    if ((on_disk && f->dev == st.st_dev && f->ino == st.st_ino) || f->canon == canon) return u;
  }
  return std::nullopt;
}

std::string path_now(std::string_view name) {
  if (g.staging && !g.journal.empty() && !name.empty()) {
    if (const journal_entry* e = staging_of(journal_name_of(name)); e != nullptr && !e->staged.empty()) {
      // (One with no name yet is reached through its descriptor.)
      if (std::string unnamed = reach_unnamed(e->staged); !unnamed.empty()) return unnamed;
      return as_now(e->staged);
    }
  }
  return std::string(name);
}

std::optional<std::string> path_of(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || f->canon.empty()) return std::nullopt;
  if (f->unlinked) return fd_path(f->fd);
  return f->staged ? as_now(f->path) : f->path;
}

bool name_into(int unit, std::string& name) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || f->canon.empty()) {
    name.clear();
    return false;
  }
  name.assign(f->spec.name);
  return true;
}

std::optional<std::string> name_of(int unit) {
  std::string name;
  if (!name_into(unit, name)) return std::nullopt;
  return name;
}

std::optional<open_spec> spec_of(int unit) {
  auto it = g.units.find(unit);
  if (it == g.units.end()) return std::nullopt;
  return it->second->spec;
}

std::string last_message(int unit) {
  auto it = g.messages.find(unit);
  return it == g.messages.end() ? std::string() : it->second;
}

std::string message_of(int iostat) {
  switch (iostat) {
    case 0: return "";
    case iostat_end: return "End of file";
    case iostat_eor: return "End of record";
    case err_option_conflict: return "Operation not allowed for the access or form of the unit";
    case err_bad_option: return "Non-existing record number or bad position";
    case err_missing_option: return "Missing record length for direct access";
    case err_already_open: return "File already opened in another unit";
    case err_bad_unit: return "Unit is not connected";
    case err_bad_action: return "Operation not allowed by the action of the unit";
    case err_record_length: return "Record too long";
    case err_corrupt_file: return "Unformatted file structure has been corrupted";
    case err_line_too_long: return "Line longer than the reader accepts";
    case err_not_regular: return "Not a regular file, and not one that can be written line by line";
    case err_run_input: return "This run reads the file: it is never written over";
    case err_dangling_link: return "A symbolic link to no file: no file is made at its target";
    case err_changed_under_run:
      return "The run's file was replaced, moved away or removed by another hand during the run";
    default: break;
  }
  if (iostat > 0 && iostat < 5000) return os_text(iostat);
  return "Unknown I/O status " + std::to_string(iostat);
}

int write_line(int unit, std::string_view line) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, file_form::formatted, "Formatted write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (f->spec.recl > 0 && static_cast<std::int64_t>(line.size()) > f->spec.recl)
    return fail(unit, err_record_length,
                "Line of " + std::to_string(line.size()) + " characters exceeds the record length " +
                    std::to_string(f->spec.recl) + " of file " + quoted(*f));
  if (int e = prepare_sequential_write(unit, *f)) return e;
  if (f->check_newline) {
    // After a last line without a newline the new line starts a record of its own.
    f->check_newline = false;
    if (f->pos > 0) {
      char c = '\n';
      std::size_t got = 0;
      if (int e = f->byte_before(f->pos, c, got)) return read_fail(unit, e, *f);
      if (got == 1 && c != '\n') {
        if (int e = f->put(f->pos, "\n", 1)) return os_fail(unit, e, "Cannot write to file", *f);
        f->pos += 1;
      }
    }
  }
  if (int e = f->put(f->pos, line.data(), line.size())) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += static_cast<std::int64_t>(line.size());
  if (int e = f->put(f->pos, "\n", 1)) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += 1;
  return 0;
}

int read_line(int unit, std::string& line, std::size_t max_chars) {
  begin_op(unit);
  line.clear();
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, file_form::formatted, "Formatted read")) return e;
  if (int e = check_read(unit, *f)) return e;
  f->check_newline = true;
  bool got_any = false;
  int r = f->at_eof ? iostat_end : next_line(*f, &line, got_any, max_chars);
  if (r == iostat_end) {
    f->at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_line_too_long) return too_long(unit, *f, max_chars);
  if (r) return read_fail(unit, r, *f);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return 0;
}

int write_record(int unit, std::span<const std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_record_kind(unit, *f, "Unformatted write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (static_cast<std::int64_t>(payload.size()) > max_frame)
    return fail(unit, err_record_length, "Record of " + std::to_string(payload.size()) + " bytes too long for file " + quoted(*f));
  if (f->spec.access == file_access::sequential) {
    if (int e = prepare_sequential_write(unit, *f)) return e;
  } else {
    f->pos = f->size;  // after everything written before, by either kind of write
  }
  char frame[4];
  put_le32(frame, static_cast<std::uint32_t>(payload.size()));
  int e = f->put(f->pos, frame, 4);
  if (!e) e = f->put(f->pos + 4, reinterpret_cast<const char*>(payload.data()), payload.size());
  if (!e) e = f->put(f->pos + 4 + static_cast<std::int64_t>(payload.size()), frame, 4);
  if (e) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += 8 + static_cast<std::int64_t>(payload.size());
  return 0;
}

int read_record(int unit, std::vector<std::byte>& payload) {
  begin_op(unit);
  payload.clear();
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_record_kind(unit, *f, "Unformatted read")) return e;
  if (int e = check_read(unit, *f)) return e;
  if (f->at_eof) return fail(unit, iostat_end, "End of file");
  return unformatted_record(unit, *f, &payload);
}

int skip_record(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access != file_access::stream) {
    if (int e = check_kind(unit, *f, file_access::sequential, std::nullopt, "Skipping a record")) return e;
  }
  if (int e = check_read(unit, *f)) return e;
  if (f->at_eof) return fail(unit, iostat_end, "End of file");
  if (f->spec.form == file_form::unformatted || f->spec.access == file_access::stream)
    return unformatted_record(unit, *f, nullptr);
  f->check_newline = true;
  bool got_any = false;
  int r = next_line(*f, nullptr, got_any, default_max_line);
  if (r == iostat_end) {
    f->at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_line_too_long) return too_long(unit, *f, default_max_line);
  if (r) return read_fail(unit, r, *f);
  return 0;
}

int write_direct(int unit, std::int64_t record, std::span<const std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::direct, std::nullopt, "Direct-access write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (record < 1) return fail(unit, err_bad_option, "Bad record number " + std::to_string(record));
  const std::int64_t recl = f->spec.recl;
  if (static_cast<std::int64_t>(payload.size()) > recl)
    return fail(unit, err_record_length, "Record of " + std::to_string(payload.size()) +
                                             " bytes exceeds the record length " + std::to_string(recl));
  const std::int64_t at = (record - 1) * recl;
  int e = f->put(at, reinterpret_cast<const char*>(payload.data()), payload.size());
  const std::size_t pad = static_cast<std::size_t>(recl - static_cast<std::int64_t>(payload.size()));
  if (!e && pad > 0)
    e = f->put_fill(at + static_cast<std::int64_t>(payload.size()), f->spec.form == file_form::formatted ? ' ' : '\0', pad);
  if (e) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = at + recl;
  return 0;
}

int read_direct(int unit, std::int64_t record, std::span<std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::direct, std::nullopt, "Direct-access read")) return e;
  if (int e = check_read(unit, *f)) return e;
  if (record < 1) return fail(unit, err_bad_option, "Bad record number " + std::to_string(record));
  const std::int64_t recl = f->spec.recl;
  if (static_cast<std::int64_t>(payload.size()) > recl)
    return fail(unit, err_record_length, "Read of " + std::to_string(payload.size()) +
                                             " bytes exceeds the record length " + std::to_string(recl));
  const std::int64_t at = (record - 1) * recl;
  if (at + recl > f->size) return fail(unit, err_bad_option, "Non-existing record number " + std::to_string(record));
  std::size_t got;
  if (int e = f->get(at, reinterpret_cast<char*>(payload.data()), payload.size(), got))
    return read_fail(unit, e, *f);
  if (got < payload.size()) return fail(unit, err_bad_option, "Non-existing record number " + std::to_string(record));
  f->pos = at + recl;
  return 0;
}

int write_stream(int unit, std::int64_t pos, std::span<const std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::stream, std::nullopt, "Stream write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  if (int e = f->put(pos - 1, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
    return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(bytes.size());
  return 0;
}

std::byte* stream_room(int unit, std::size_t n) {
  if (n > buffer_bytes) return nullptr;
  unit_file* f = lookup(unit);
  if (f == nullptr) return nullptr;
  return reinterpret_cast<std::byte*>(f->room(n));
}

int commit_stream(int unit, std::int64_t pos, std::size_t n) {
  if (n == 0) {
    if (unit_file* f = lookup(unit)) f->commit_room(pos - 1, 0);
    return 0;
  }
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::stream, std::nullopt, "Stream write")) return f->give_up_room(e);
  if (int e = check_write(unit, *f)) return f->give_up_room(e);
  if (pos < 1) return f->give_up_room(fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos)));
  if (int e = f->commit_room(pos - 1, n)) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(n);
  return 0;
}

int read_stream(int unit, std::int64_t pos, std::span<std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t got;
  if (int e = f->get(pos - 1, reinterpret_cast<char*>(bytes.data()), bytes.size(), got))
    return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < bytes.size()) return fail(unit, iostat_end, "End of file");
  return 0;
}

int peek_stream(int unit, std::int64_t pos, std::span<std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t got;
  if (int e = f->peek(pos - 1, reinterpret_cast<char*>(bytes.data()), bytes.size(), got))
    return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < bytes.size()) return fail(unit, iostat_end, "End of file");
  return 0;
}

void prefetch_read(int unit, std::int64_t pos, std::int64_t n) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || pos < 1 || n < 1) return;
  const std::int64_t want = std::min<std::int64_t>(n, prefetch_bytes);
  const char* p = f->mapped_bytes(pos - 1, static_cast<std::size_t>(want));
  if (p == nullptr) return;
  for (std::int64_t k = 0; k < want; k += 64) __builtin_prefetch(p + k);
}

int expect_read(int unit, std::int64_t pos, std::int64_t n) {
  unit_file* f = lookup(unit);
  if (f == nullptr) return err_bad_unit;
  const bool usable = pos >= 1 && n > 0;
  f->expect(usable ? pos - 1 : 0, usable ? static_cast<std::size_t>(std::min<std::int64_t>(n, max_frame)) : 0);
  return 0;
}

int view_framed(int unit, std::int64_t pos, std::int32_t& length, const std::byte*& data) {
  data = nullptr;
  length = 0;
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  const char* field = f->buffered(pos - 1, 4);
  if (field == nullptr) return 0;
  if (int e = f->check_view(field, 4)) return read_fail(unit, e, *f);
  const auto n = static_cast<std::int32_t>(get_le32(field));
  if (n < 0) return 0;
  const std::int64_t end = pos - 1 + 8 + static_cast<std::int64_t>(n);
  if (end > f->size) return 0;
  // The record whole, from the mapping or the read buffer (which need not
  // be where the length field was found).
  const char* record = f->buffered(pos - 1, static_cast<std::size_t>(n) + 8);
  if (record == nullptr) return 0;
  if (int e = f->check_view(record, static_cast<std::size_t>(n) + 8)) return read_fail(unit, e, *f);
  length = n;
  data = reinterpret_cast<const std::byte*>(record + 4);
  f->pos = end;
  return 0;
}

int view_stream(int unit, std::int64_t pos, std::size_t n, const std::byte*& data) {
  data = nullptr;
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  const char* p = f->buffered(pos - 1, n);
  if (p == nullptr) return 0;
  if (int e = f->check_view(p, n)) return read_fail(unit, e, *f);
  data = reinterpret_cast<const std::byte*>(p);
  f->pos = pos - 1 + static_cast<std::int64_t>(n);
  return 0;
}

int read_stream_scattered(int unit, std::int64_t pos, std::span<const std::span<std::byte>> parts) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t want = 0;
  for (const auto& part : parts) want += part.size();
  std::size_t got;
  if (int e = f->scatter(pos - 1, parts, got)) return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < want) return fail(unit, iostat_end, "End of file");
  return 0;
}

int write_stream(int unit, std::span<const std::byte> bytes) {
  auto it = g.units.find(unit);
  return write_stream(unit, it == g.units.end() ? 1 : it->second->pos + 1, bytes);
}

int read_stream(int unit, std::span<std::byte> bytes) {
  const unit_file* f = lookup(unit);
  return read_stream(unit, f == nullptr ? 1 : f->pos + 1, bytes);
}

std::optional<std::int64_t> file_size(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr) return std::nullopt;
  return f->size;
}

std::optional<std::int64_t> position(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr) return std::nullopt;
  return f->pos + 1;
}

int rewind(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access == file_access::direct)
    return fail(unit, err_option_conflict, "Cannot REWIND a file opened for DIRECT access");
  f->pos = 0;
  f->at_eof = false;
  f->check_newline = false;
  return 0;
}

int backspace(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, std::nullopt, "BACKSPACE")) return e;
  if (int e = check_read(unit, *f)) return e;  // the record boundaries must be read
  f->check_newline = true;
  if (f->at_eof) {  // step back over the end-of-file condition only
    f->at_eof = false;
    return 0;
  }
  if (f->pos == 0) return 0;
  if (f->spec.form == file_form::unformatted) {
    std::uint32_t tail = 0, head = 0;
    int r = f->pos >= 8 ? read_frame(*f, f->pos - 4, tail) : err_corrupt_file;
    const std::int64_t start = f->pos - 8 - static_cast<std::int64_t>(tail);
    if (r == 0 && start < 0) r = err_corrupt_file;
    if (r == 0) r = read_frame(*f, start, head);
    if (r == 0 && head != tail) r = err_corrupt_file;
    if (r > 0 && r != err_corrupt_file) return read_fail(unit, r, *f);
    if (r != 0) return fail(unit, err_corrupt_file, "Cannot BACKSPACE: record framing broken in file " + quoted(*f));
    f->pos = start;
    return 0;
  }
  // Formatted: back to the character after the newline before the previous line.
  std::int64_t end = f->pos;
  char c = 0;
  std::size_t got = 0;
  if (int e = f->get(end - 1, &c, 1, got)) return read_fail(unit, e, *f);
  if (got == 1 && c == '\n') --end;
  char chunk[4096];
  while (end > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(sizeof chunk));
    const std::size_t n = static_cast<std::size_t>(end - from);
    if (int e = f->get(from, chunk, n, got)) return read_fail(unit, e, *f);
    for (std::size_t i = std::min(n, got); i > 0; --i) {
      if (chunk[i - 1] == '\n') {
        f->pos = from + static_cast<std::int64_t>(i);
        return 0;
      }
    }
    end = from;
  }
  f->pos = 0;
  return 0;
}

int flush(int unit) {
  begin_op(unit);
  auto it = g.units.find(unit);
  if (it == g.units.end()) return 0;
  unit_file& f = *it->second;
  if (int e = f.flush_writes()) return os_fail(unit, e, "Cannot write to file", f);
  if (!f.target.empty()) {
    // What was written is wanted on disk now: the new file takes the name.
    if (int e = give_name(f)) return os_fail(unit, e, "Cannot replace file", f);
    if (!f.staged) {
      f.path = f.target;
      f.target.clear();
    }
  }
  return 0;
}

int end_file(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access == file_access::direct)
    return fail(unit, err_option_conflict, "Cannot perform ENDFILE on a file opened for DIRECT access");
  if (int e = check_write(unit, *f)) return e;
  if (f->pos < f->size) {
    if (int e = f->truncate_at(f->pos)) return os_fail(unit, e, "Cannot truncate file", *f);
  }
  if (f->spec.access == file_access::sequential) f->at_eof = true;
  return 0;
}

int seek_end(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  f->pos = f->size;
  f->at_eof = false;
  f->check_newline = true;
  return 0;
}

void close_all() {
  std::vector<int> open_units;
  for (const auto& [u, f] : g.units) open_units.push_back(u);
  for (int u : open_units) close(u);
}

int sync(int unit) {
  begin_op(unit);
  unit_file* f = lookup(unit);
  if (f == nullptr) return err_bad_unit;
  if (const int e = f->flush_writes(); e != 0) return os_fail(unit, e, "Cannot write to file", *f);
  if (!f->regular) return 0;
  if (::fdatasync(f->fd) != 0) {
    const int e = errno;
    return os_fail(unit, e, "Cannot write to file", *f);
  }
  return 0;
}

void reset() {
  close_all();
  // What a test left under way is undone, as at a run that does not complete.
  (void)undo_run();
  g = fio_state{};
  g_map_reads = true;
}

void map_read_units(bool on) { g_map_reads = on; }

bool reads_mapped(int unit) {
  const unit_file* f = lookup(unit);
  return f != nullptr && f->mapped();
}

}  // namespace fio
