// The run's record on disk, entry by entry (see fio_record.cpp, which says
// how a run's files change as one): where it is made, its header (the
// version, the folder and the record file as the file system knows them,
// the identity of the run), each entry with its check, made durable before
// the act it announces, and the syncs of files and folders that the commit
// uses too.

#include "fileio/fio.h"
#include "fileio/fio_internal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace fio {
using namespace detail;
namespace {

constexpr std::string_view identity_mark = "trov lock: pid ";

int write_all(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The start of process pid in clock ticks after the boot, 0 when unknown.
unsigned long long start_of(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int k = 3; k <= 22 && fields >> field; ++k) {
    if (k == 22) return std::strtoull(field.c_str(), nullptr, 10);
  }
  return 0;
}

std::string parent_of_record(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  std::string h(name);
  for (char& c : h) {
    if (c == ' ' || c == '\n') c = '_';
  }
  return h.empty() ? std::string("?") : h;
}

// The record cannot be made because the folder the run works in takes no
// file at all (it may not be written, its name is too long, it is gone):
// the run stops at its own check of that folder, where it says why, before
// it writes any result, and goes on without a record until then. Any other
// failure (a full disk, a failing one) fails every entry, and so its act.
bool folder_unusable(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG || err == ENOENT || err == ENOTDIR;
}

// Makes the record when it is not there yet (a run under way only): 0, or
// the errno of a record that cannot be made (kept: every later entry fails
// with it too, and so the act it announces). Its first lines are synced
// with the first entry that must be durable.
int record_open() {
  run_record& r = g.record;
  if (r.fd >= 0) return 0;
  if (r.failed != 0) return r.failed;
  // In the folder the run works in, where it made its temporary LOG first.
  const std::string folder = g.start_dir.empty() ? std::string(".") : g.start_dir;
  std::string path = folder + "/" + own_name(own_name_kind::record, {}, "XXXXXX");
  int fd;
  do {
    fd = ::mkostemp(path.data(), O_CLOEXEC | O_APPEND);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.failed = errno;
    return r.failed;
  }
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  // The header binds the record to its place: the folder's and its own
  // inode, which a copy of the record, or a record reached in another
  // folder, cannot show.
  struct stat own {};
  struct stat dir {};
  std::error_code ec;
  const std::string where = std::filesystem::canonical(folder, ec).string();
  if (::fstat(fd, &own) != 0 || ec || ::stat(where.c_str(), &dir) != 0 || dir.st_dev != own.st_dev) {
    const int err = errno != 0 ? errno : EIO;
    ::close(fd);
    ::unlink(path.c_str());
    r.failed = err;
    return err;
  }
  std::string head(record_file_title);
  head += ' ';
  head += record_version;
  head += '\n';
  head += checked_line('H', {static_cast<unsigned long long>(dir.st_dev), static_cast<unsigned long long>(dir.st_ino),
                             static_cast<unsigned long long>(own.st_ino)},
                       {where, run_identity()});
  head += '\n';
  if (const int err = write_all(fd, head); err != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    r.failed = err;
    return err;
  }
  r.fd = fd;
  r.path = path;
  r.unsynced = true;
  r.name_unsynced = true;
  return 0;
}

}  // namespace

namespace detail {

// The journal's absolute name abs as it can be reached now: where the folder
// the run works in was renamed under it, a name in that folder is reached
// through it (relative to it), wherever it now is.
std::string as_now(const std::string& abs) {
  const std::string& from = g.start_dir;
  if (from.empty() || abs.size() <= from.size() + 1 || abs.compare(0, from.size(), from) != 0 ||
      abs[from.size()] != '/')
    return abs;
  struct stat here {};
  struct stat was {};
  if (::stat(".", &here) != 0 || here.st_nlink == 0) return abs;
  if (::stat(from.c_str(), &was) == 0 && was.st_dev == here.st_dev && was.st_ino == here.st_ino) return abs;
  return abs.substr(from.size() + 1);
}

std::uint32_t line_check(std::string_view bytes) {
  std::uint32_t h = 2166136261U;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619U;
  }
  return h;
}

std::string checked_line(char kind, std::initializer_list<unsigned long long> numbers,
                         std::initializer_list<std::string_view> names) {
  std::string line(1, kind);
  for (const unsigned long long v : numbers) {
    line += ' ';
    line += std::to_string(v);
  }
  for (const std::string_view name : names) {
    line += ' ';
    line += std::to_string(name.size());
    line += ':';
    line += name;
  }
  static constexpr char hex[] = "0123456789abcdef";
  const std::uint32_t h = line_check(line);
  line += ' ';
  for (int shift = 28; shift >= 0; shift -= 4) line += hex[(h >> shift) & 0xF];
  return line;
}

namespace {

// The name as the record holds it: relative to the folder the run works in
// (the record's own) when it lies there; else whole, its folder vouched for.
std::string record_name(std::string_view name) {
  const std::string& here = g.start_dir;
  if (name.empty() || name.front() != '/') return std::string(name);
  if (!here.empty() && name.size() > here.size() + 1 && name.compare(0, here.size(), here) == 0 &&
      name[here.size()] == '/')
    return std::string(name.substr(here.size() + 1));
  run_record& r = g.record;
  std::string dir = std::filesystem::path(name).parent_path().string();
  if (dir.empty()) dir = "/";
  if (r.failed || std::find(r.folders.begin(), r.folders.end(), dir) != r.folders.end()) return std::string(name);
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    r.pending += checked_line(
        'F', {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)}, {dir});
    r.pending += '\n';
    r.folders.push_back(dir);
  }
  return std::string(name);
}

}  // namespace

std::string entry_line(char kind, std::initializer_list<unsigned long long> numbers,
                       std::initializer_list<std::string_view> names) {
  std::string kept[2];
  std::size_t k = 0;
  for (const std::string_view name : names) {
    if (k < 2) kept[k] = record_name(name);
    ++k;
  }
  switch (k) {
    case 0: return checked_line(kind, numbers, {});
    case 1: return checked_line(kind, numbers, {kept[0]});
    default: return checked_line(kind, numbers, {kept[0], kept[1]});
  }
}

int append(std::string line, bool durable) {
  // A process that writes under its names (a servant, in its master's work
  // folder) keeps none: its master's record names that folder.
  if (!g.journal_on || g.names_at_once) return 0;
  if (const int err = record_open(); err != 0) return folder_unusable(err) ? 0 : err;
  run_record& r = g.record;
  // The folders its names lie in vouched for first (record_name).
  line = std::exchange(r.pending, std::string()) + line + '\n';
  if (const int err = write_all(r.fd, line); err != 0) return err;
  r.unsynced = true;
  return durable ? settle_record() : 0;
}

int record_size(off_t& size) {
  size = 0;
  if (!g.journal_on || g.names_at_once) return 0;
  if (const int err = record_open(); err != 0) return folder_unusable(err) ? 0 : err;
  struct stat st {};
  if (::fstat(g.record.fd, &st) != 0) return errno;
  size = st.st_size;
  return 0;
}

int cut_record(off_t size) {
  run_record& r = g.record;
  if (r.fd < 0) return 0;
  if (::ftruncate(r.fd, size) != 0 || ::fdatasync(r.fd) != 0) return errno;
  r.unsynced = false;
  return 0;
}

int settle_record() {
  run_record& r = g.record;
  if (r.fd < 0) return 0;
  if (r.unsynced) {
    if (::fdatasync(r.fd) != 0) return errno;
    r.unsynced = false;
  }
  // Its name in its folder, once.
  if (r.name_unsynced) {
    if (const int err = sync_folder(parent_of_record(as_now(r.path))); err != 0) return err;
    r.name_unsynced = false;
  }
  return 0;
}

int open_to_sync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
}

int sync_file(const std::string& path) {
  const int fd = open_to_sync(path);
  if (fd < 0) return errno;
  const int err = ::fdatasync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

int sync_folder(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // A file system that cannot sync a folder (EINVAL) keeps its names as it does.
  const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return err;
}

int record_temporary(const std::string& path, const std::string& target, bool durable) {
  return append(entry_line('T', {}, {path, target}), durable);
}

int record_cancelled(const std::string& path, bool durable) {
  return append(entry_line('U', {}, {path}), durable);
}

int record_aside(const std::string& backup, const std::string& target, dev_t dev, ino_t ino) {
  return append(entry_line('A', {static_cast<unsigned long long>(dev), static_cast<unsigned long long>(ino)}, {backup, target}), true);
}

int record_made(const std::string& target, dev_t dev, ino_t ino) {
  if (!g.journal_on) return 0;
  return append(entry_line('M', {static_cast<unsigned long long>(dev), static_cast<unsigned long long>(ino)}, {target}), false);
}

int record_report(const std::string& target) {
  if (!g.journal_on || g.record.fd < 0) return 0;
  return append(entry_line('P', {}, {target}), false);
}

int record_folder(const std::string& dir) {
  return append(entry_line('D', {}, {dir}), false);
}

int drop_record() {
  run_record& r = g.record;
  int err = 0;
  if (r.fd >= 0) {
    // Its removal is not synced: a record that a power cut brings back
    // names a commit whose every name stands synced already (or none),
    // which the next run removes without a word (tidy_record).
    if (::unlink(as_now(r.path).c_str()) != 0) err = errno;
    ::close(r.fd);
  }
  r = run_record{};
  return err;
}

void leave_record() {
  run_record& r = g.record;
  if (r.fd >= 0) ::close(r.fd);
  r = run_record{};
}

}  // namespace detail

// The machine's boot, "-" where it cannot be read (no /proc): a run is then
// told gone by its process alone.
namespace {
std::string boot_of_machine() {
  const std::string boot = first_line_of("/proc/sys/kernel/random/boot_id");
  return boot.empty() ? std::string("-") : boot;
}
}  // namespace
std::string own_name(own_name_kind kind, std::string_view owner, std::string_view unique) {
  const std::string o(owner), u(unique);
  switch (kind) {
    case own_name_kind::new_contents: return "." + o + ".trov-new-" + u;
    case own_name_kind::old_contents: return "." + o + ".trov-old-" + u;
    case own_name_kind::old_release: return "." + o + ".trov-" + u;
    case own_name_kind::earlier_log: return o + ".earlier";
    case own_name_kind::record: return std::string(record_file_prefix) + u;
    case own_name_kind::lock_file: return o + ".lock";
    case own_name_kind::lock_first: return ".trovlock." + u;
    case own_name_kind::work_marker: return ".trov-servant-work";
    case own_name_kind::work_folder: return o + "-ms" + u;
    case own_name_kind::none: break;
  }
  return std::string();
}

own_name_kind kind_of_own_name(std::string_view leaf, std::string* owner) {
  constexpr std::size_t unique = 6;
  const auto owned = [&](own_name_kind k, std::string_view o) {
    if (owner != nullptr) *owner = std::string(o);
    return k;
  };
  if (leaf == own_name(own_name_kind::work_marker)) return owned(own_name_kind::work_marker, {});
  if (leaf.starts_with(record_file_prefix))
    return leaf.size() == record_file_prefix.size() + unique ? owned(own_name_kind::record, {}) : own_name_kind::none;
  if (const std::string first = own_name(own_name_kind::lock_first); leaf.starts_with(first))
    return leaf.size() > first.size() ? owned(own_name_kind::lock_first, {}) : own_name_kind::none;
  constexpr std::string_view mark = ".trov-";
  if (leaf.size() > 1 + mark.size() + unique && leaf.front() == '.') {
    const std::size_t at = leaf.rfind(mark);
    if (at != std::string_view::npos && at > 1) {
      const std::string_view rest = leaf.substr(at + mark.size());
      const own_name_kind k = rest.size() == unique                                  ? own_name_kind::old_release
                              : rest.size() == 4 + unique && rest.starts_with("new-") ? own_name_kind::new_contents
                              : rest.size() == 4 + unique && rest.starts_with("old-") ? own_name_kind::old_contents
                                                                                      : own_name_kind::none;
      if (k != own_name_kind::none) return owned(k, leaf.substr(1, at - 1));
    }
  }
  if (leaf.size() > 4 && leaf.substr(leaf.size() - 4, 3) == "-ms" && leaf.back() >= '1' && leaf.back() <= '3')
    return owned(own_name_kind::work_folder, leaf.substr(0, leaf.size() - 4));
  for (const own_name_kind k : {own_name_kind::earlier_log, own_name_kind::lock_file}) {
    const std::string suffix = own_name(k);
    if (leaf.size() > suffix.size() && leaf.ends_with(suffix)) return owned(k, leaf.substr(0, leaf.size() - suffix.size()));
  }
  return own_name_kind::none;
}

std::string run_identity() {
  return std::string(identity_mark) + std::to_string(::getpid()) + " host " + host_name() + " boot " +
         boot_of_machine() + " start " + std::to_string(start_of(::getpid()));
}

// The run an identity line names is gone: on this machine, since its last
// boot, no process of that number started when it did. A run of another
// machine is taken to be alive (nothing here can tell).
bool run_gone(std::string_view identity) {
  const std::string line(identity);
  if (!line.starts_with(identity_mark)) return false;
  std::istringstream in(line.substr(identity_mark.size()));
  long pid = 0;
  std::string host_word, host, boot_word, boot, start_word;
  unsigned long long start = 0;
  if (!(in >> pid >> host_word >> host >> boot_word >> boot >> start_word >> start) || pid <= 0) return false;
  if (host != host_name()) return false;
  if (const std::string now = boot_of_machine(); boot != "-" && now != "-" && boot != now) return true;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  const unsigned long long now = start_of(pid);
  return now != 0 && start != 0 && now != start;
}




}  // namespace fio
