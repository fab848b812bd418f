// How a run's files change as one: the run's record on disk, the commit
// that gives the run's new files their names at its end, and the tidying by
// a later run of what a run that died (killed, or a power cut) left.
//
// The record is a hidden file ".trov-run-XXXXXX" in the folder the run
// works in (where it made its temporary LOG first), made at the run's first
// file and locked (flock) by the run while it lives. Its first line is its
// title and version ("trov run record 2"); every line after it carries its
// check (FNV-1a of its bytes, 8 hexadecimal digits, after a blank). The
// header binds the record to its place:
//   H <folder dev> <folder ino> <record ino> <folder> <run's identity>
// then one line an entry, each written before the act it announces:
//   F <dev> <ino> <folder>        a folder outside the run's own that names
//                                 below lie in (written before the first)
//   T <temporary> <file>          a temporary made beside the file (durable
//                                 before the temporary has that name: one
//                                 made with no name first takes it later)
//   U <temporary>                 ... not made after all (its name was taken)
//   A <dev> <ino> <copy> <file>   the file's earlier contents set aside, as
//                                 the file (dev, ino) under the name copy (durable)
//   M <dev> <ino> <file>          the run's own file under the name
//   P <file>                      a report of the run: left as it stands
//   D <folder>                    a folder the run made
// and at the commit a block, made durable before the first name changes:
//   B
//   R <new dev> <new ino> <earlier dev> <earlier ino> <temporary> <file>
//   X <dev> <ino> <file>          the earlier file, deleted by the run
//   K <dev> <ino> <copy>          earlier contents set aside (or the earlier LOG
//                                 kept beside the LOG), to go
//   Y <file>                      the run's file under the name, kept
//   C <lines of the block>
// A name is its length, a colon and its bytes: relative to the record's
// folder for a file in it (so that the folder renamed still finds them),
// whole for one elsewhere. A device number stands for the file system it
// named when the run lived: the record's own is read afresh from the record
// (a remount or a reboot gives it another number), another folder's from
// that folder. The commit fsyncs every new file, writes and syncs the
// block, renames, syncs the folders, removes the earlier contents, and the
// record last, without a sync (a record that a power cut brings back names
// a commit that stands whole, which the next run removes without a word;
// the tidy's removal of a dead run's record is synced). Where the block cannot be made durable,
// or the first rename fails, the block is cut off the record again and no
// name changes; where a later rename fails the record stays, for the next
// run to finish. Each entry marked durable is on the disk before its act
// (a write or sync that fails stops the act). So a run that dies at any moment leaves under the names the
// complete earlier set or, once the block is on disk, what the next run
// completes into the complete new set.

#include "fileio/fio.h"
#include "fileio/fio_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fio {
using namespace detail;
namespace {


// ---- Reading a record --------------------------------------------------

using cause = tidied_file::cause;
using act = tidied_file::act;

struct entry {
  char kind = 0;
  unsigned long long n[4] = {0, 0, 0, 0};
  std::string name[2];
  std::string path[2];  // the names where they stand now (see placing)
  bool placed = true;   // each name lies where the run's files stood
};

// What a record's text holds.
struct record_text {
  cause unreadable = cause::none;  // why it cannot be read (none: it can)
  std::string first_line;          // the first line of another release's record
  unsigned long long folder_dev = 0, folder_ino = 0, record_ino = 0;
  std::string folder;  // the folder it was made in, as named then
  std::string identity;
  std::vector<entry> entries;
  std::vector<entry> folders;  // F lines: folders outside the run's own
};

// The line from at on (its kind, numbers, names and check): false where it
// is cut short, not one of this program's or fails its check. A name is
// read by its length, so that one holding a newline stays whole.
bool read_line(const std::string& text, std::size_t& at, entry& e) {
  const std::size_t end = text.size();
  if (at >= end) return false;
  e = entry{};
  e.kind = text[at];
  std::size_t p = at + 1;
  const auto number = [&](unsigned long long& v) {
    if (p >= end || text[p] != ' ') return false;
    ++p;
    const std::size_t start = p;
    v = 0;
    while (p < end && p - start < 20 && text[p] >= '0' && text[p] <= '9')
      v = v * 10 + static_cast<unsigned>(text[p++] - '0');
    return p > start;
  };
  const auto name = [&](std::string& s) {
    unsigned long long len = 0;
    if (!number(len) || p >= end || text[p] != ':') return false;
    ++p;
    if (len > end - p) return false;
    s = text.substr(p, len);
    p += len;
    return true;
  };
  int numbers = 0, names = 0;
  switch (e.kind) {
    case 'T': names = 2; break;
    case 'U': case 'P': case 'D': case 'Y': names = 1; break;
    case 'A': numbers = 2; names = 2; break;
    case 'M': case 'X': case 'K': case 'F': numbers = 2; names = 1; break;
    case 'R': numbers = 4; names = 2; break;
    case 'B': break;
    case 'C': numbers = 1; break;
    case 'H': numbers = 3; names = 2; break;
    default: return false;
  }
  bool ok = true;
  for (int k = 0; k < numbers && ok; ++k) ok = number(e.n[k]);
  for (int k = 0; k < names && ok; ++k) ok = name(e.name[k]);
  if (!ok || end - p < 10 || text[p] != ' ' || text[p + 9] != '\n') return false;
  std::uint32_t check = 0;
  for (std::size_t k = p + 1; k < p + 9; ++k) {
    const char c = text[k];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    check = check << 4 | static_cast<std::uint32_t>(v);
  }
  if (check != line_check(std::string_view(text).substr(at, p - at))) return false;
  at = p + 10;
  return true;
}

// The record's text read: its header, then its entries. A line cut short
// or failing its check at the end (the end of a record whose run died
// writing it) ends them, what came before standing; one followed by lines
// that pass their check is damage, and the record is not read.
record_text parse(const std::string& text) {
  record_text r;
  const std::string title = std::string(record_file_title) + " " + std::string(record_version);
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string::npos) {
    r.unreadable = title.starts_with(text) || text.starts_with(record_file_title) ? cause::cut : cause::not_record;
    r.first_line = text;
    return r;
  }
  r.first_line = text.substr(0, line_end);
  if (r.first_line != title) {
    r.unreadable = r.first_line.starts_with(record_file_title) ? cause::other_version : cause::not_record;
    return r;
  }
  std::size_t at = line_end + 1;
  entry head;
  if (!read_line(text, at, head) || head.kind != 'H') {
    r.unreadable = text.find('\n', line_end + 1) == std::string::npos ? cause::cut : cause::damaged;
    return r;
  }
  r.folder_dev = head.n[0];
  r.folder_ino = head.n[1];
  r.record_ino = head.n[2];
  r.folder = head.name[0];
  r.identity = head.name[1];
  for (entry e; at < text.size();) {
    if (read_line(text, at, e)) {
      if (e.kind == 'H') {
        r.unreadable = cause::damaged;
        return r;
      }
      (e.kind == 'F' ? r.folders : r.entries).push_back(std::move(e));
      continue;
    }
    for (std::size_t nl = text.find('\n', at); nl != std::string::npos; nl = text.find('\n', nl + 1)) {
      std::size_t next = nl + 1;
      entry later;
      if (read_line(text, next, later)) {
        r.unreadable = cause::damaged;
        return r;
      }
    }
    break;
  }
  return r;
}

// Where the names of a record lie now, and the devices its numbers stand
// for: the record's folder wherever it stands now (its own file system's
// device as it is now, not the number it had when the run lived, which a
// remount changes), and the other folders the record vouches for.
struct placing {
  std::string dir;  // the record's folder as reached now (canonical)
  dev_t dev_now = 0;
  unsigned long long dev_was = 0;
  struct folder {
    std::string path;
    unsigned long long dev_was = 0;
    dev_t dev_now = 0;
  };
  std::vector<folder> folders;  // those that are what the record says

  placing(std::string where, const struct stat& record, const record_text& r)
      : dir(std::move(where)), dev_now(record.st_dev), dev_was(r.folder_dev) {
    for (const entry& f : r.folders) {
      struct stat st {};
      if (!real_folder(f.name[0]) || ::stat(f.name[0].c_str(), &st) != 0 || st.st_ino != f.n[1]) continue;
      // One on the record's own file system is known on it as it is now.
      if (f.n[0] == dev_was && st.st_dev != dev_now) continue;
      folders.push_back({f.name[0], f.n[0], st.st_dev});
    }
  }

  // The folder is reached by its name with no symbolic link on the way.
  static bool real_folder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return !ec && real == std::filesystem::path(path) && std::filesystem::is_directory(real, ec);
  }

  dev_t device(unsigned long long was) const {
    if (was == dev_was) return dev_now;
    for (const folder& f : folders) {
      if (f.dev_was == was) return f.dev_now;
    }
    return static_cast<dev_t>(was);
  }

  bool holds(const std::string& path, unsigned long long dev, unsigned long long ino) const {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && is_file(st, device(dev), static_cast<ino_t>(ino));
  }

  // The name where it stands now: in the record's folder (or a folder
  // under it) for a relative one, in a folder the record vouches for for a
  // whole one; no "." or ".." in it and no linked folder on the way.
  bool place(const std::string& name, std::string& path) const {
    if (name.empty() || name.back() == '/') return false;
    const bool whole = name.front() == '/';
    for (std::size_t at = whole ? 1 : 0; at <= name.size();) {
      std::size_t next = name.find('/', at);
      if (next == std::string::npos) next = name.size();
      const std::string_view part = std::string_view(name).substr(at, next - at);
      if (part.empty() || part == "." || part == "..") return false;
      at = next + 1;
    }
    path = whole ? name : dir + "/" + name;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (whole && std::none_of(folders.begin(), folders.end(), [&](const folder& f) { return f.path == parent; }))
      return false;
    return real_folder(parent);
  }
};

// (The names the program leaves, as kind_of_own_name tells them.)
using own_leaf = own_name_kind;

own_leaf kind_of_leaf(std::string_view leaf, std::string* owner = nullptr) { return kind_of_own_name(leaf, owner); }

// The temporary's name is of the program's own pattern beside the file:
// ".<name>.trov-new-" or ".trov-old-" and six characters, in its folder.
bool temporary_of(const std::string& temporary, const std::string& file) {
  const std::filesystem::path t(temporary), f(file);
  if (t.parent_path() != f.parent_path()) return false;
  std::string owner;
  const own_leaf k = kind_of_leaf(t.filename().string(), &owner);
  return (k == own_leaf::new_contents || k == own_leaf::old_contents) &&
         owner == temporary_owner(f.filename().string());
}

// Earlier contents a commit drops (its K entries): set aside beside their
// file, or the LOG's earlier file beside the LOG.
bool dropped_copy(const std::string& copy) {
  const own_leaf k = kind_of_leaf(std::filesystem::path(copy).filename().string());
  return k == own_leaf::new_contents || k == own_leaf::old_contents || k == own_leaf::earlier_log;
}

// The second line of a lock file of this program (its holder's identity)
// in each regular "*.lock" file of the folder; an empty one for a lock file
// that is empty (a power cut lost what a run had written into it).
std::set<std::string> lock_holders(const std::string& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (kind_of_own_name(leaf) != own_name_kind::lock_file) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    char text[8192];
    ssize_t n = 0;
    const bool small = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(sizeof text);
    if (small) n = ::pread(fd, text, sizeof text, 0);
    ::close(fd);
    if (small && st.st_size == 0) out.insert(std::string());
    if (n <= 0) continue;
    const std::string_view t(text, static_cast<std::size_t>(n));
    const std::size_t first = t.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : t.find('\n', first + 1);
    if (second != std::string_view::npos) out.insert(std::string(t.substr(first + 1, second - first - 1)));
  }
  return out;
}

bool regular(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parent_of(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

// Finishes or undoes what the dead run of one record left (see the top),
// step by step: the commit blocks that stand whole are finished, then what
// no commit accounts for is undone. Only what passes the checks of
// own_entries is acted on.
class tidy_record {
 public:
  tidy_record(std::vector<entry> entries, const placing& at, const std::vector<std::pair<dev_t, ino_t>>& reads,
              const std::set<std::string>& written, std::string identity, std::string work_marker,
              std::string work_prefix, std::vector<tidied_file>& done)
      : e_(std::move(entries)), at_(at), reads_(reads), written_(written), identity_(std::move(identity)),
        marker_(std::move(work_marker)), prefix_(std::move(work_prefix)), done_(done) {}

  // Some name changed (a commit finished) or a file of the run was removed
  // or put back.
  bool changed() const { return acted_ || removed_ != 0; }
  bool has_commit() const { return std::find(in_block_.begin(), in_block_.end(), true) != in_block_.end(); }
  int removed() const { return removed_; }

  void run() {
    own_entries();
    mark_blocks();
    finish_commits();
    remove_work_folders();
    put_back_earlier();
    remove_made_files();
    remove_temporaries();
    remove_made_folders();
  }

 private:
  std::vector<entry> e_;
  const placing& at_;
  const std::vector<std::pair<dev_t, ino_t>>& reads_;
  const std::set<std::string>& written_;  // the files this run writes (absolute)
  std::string identity_;                  // the dead run's identity (its record's header)
  std::string marker_, prefix_;
  std::vector<tidied_file>& done_;
  std::map<std::string, bool> run_locks_;  // folder: a lock file of the dead run stands in it
  int removed_ = 0;                        // files of the run removed or put back, unsaid
  std::vector<bool> in_block_;
  std::set<std::string> settled_;  // temporaries and files the commit accounts for
  std::set<std::string> gone_folders_;
  std::set<std::string> put_back_;
  std::set<std::pair<std::string, cause>> said_;  // names already listed as left, and why
  bool acted_ = false;  // a commit's rename or deletion had still to be made

  void leave(const std::string& name, const std::string& file, cause why) {
    if (!said_.insert({name, why}).second) return;
    done_.push_back({act::left_named, name, file, 0, why});
  }

  // The file is named after the Solution file this run writes (written
  // holds "<folder>/<its name without suffix>.*").
  bool named_after_solution(const std::string& path) const {
    for (const std::string& w : written_) {
      if (w.ends_with(".*") && path.size() > w.size() - 1 && path.compare(0, w.size() - 1, w, 0, w.size() - 1) == 0 &&
          path.find('/', w.size() - 1) == std::string::npos)
        return true;
    }
    return false;
  }

  bool read_by_run(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return std::any_of(reads_.begin(), reads_.end(),
                       [&](const auto& id) { return id.first == st.st_dev && id.second == st.st_ino; });
  }

  // The file under a name may be removed or replaced by what the record
  // says: never one this run reads, and only a file that this run writes
  // (it holds its lock) or that lies in a folder where a lock file of the
  // dead run stands (the run wrote there: its locks stay after its death;
  // after a power cut they may stand empty).
  // Otherwise it is left, and said (file: what the entry names beside it).
  bool may_change(const std::string& path, const std::string& file) {
    if (read_by_run(path)) {
      leave(path, file, cause::read_by_run);
      return false;
    }
    if (written_.count(path) != 0 || named_after_solution(path)) return true;
    const std::string dir = parent_of(path);
    auto it = run_locks_.find(dir);
    if (it == run_locks_.end()) {
      const std::set<std::string> holders = lock_holders(dir);
      it = run_locks_.emplace(dir, holders.count(identity_) != 0 || holders.count(std::string()) != 0).first;
    }
    if (it->second) return true;
    leave(path, file, cause::not_run_file);
    return false;
  }

  // Each entry's names placed where they stand now; an entry whose names
  // do not pass is left, and said, where it would act.
  void own_entries() {
    for (entry& e : e_) {
      const int names = e.kind == 'T' || e.kind == 'A' || e.kind == 'R' ? 2 : e.kind == 'B' || e.kind == 'C' ? 0 : 1;
      for (int k = 0; k < names; ++k) {
        if (!at_.place(e.name[k], e.path[k])) e.placed = false;
      }
      const bool acts = e.kind == 'T' || e.kind == 'A' || e.kind == 'R' || e.kind == 'X' || e.kind == 'K' ||
                        e.kind == 'M' || e.kind == 'D';
      if (!acts) continue;
      if (!e.placed) {
        leave(e.name[0], e.name[names - 1], cause::outside);
        continue;
      }
      // A temporary, and a copy of earlier contents, is of the program's
      // own pattern beside the file it names.
      if ((e.kind == 'T' || e.kind == 'A' || e.kind == 'R') && !temporary_of(e.path[0], e.path[1])) {
        e.placed = false;
        leave(e.path[0], e.path[1], cause::not_temporary);
      } else if (e.kind == 'K' && !dropped_copy(e.path[0])) {
        e.placed = false;
        leave(e.path[0], std::string(), cause::not_temporary);
      }
    }
  }

  // The commit blocks that stand whole.
  void mark_blocks() {
    in_block_.assign(e_.size(), false);
    for (std::size_t k = 0; k < e_.size(); ++k) {
      if (e_[k].kind != 'B') continue;
      std::size_t j = k + 1;
      while (j < e_.size() && e_[j].kind != 'C' && e_[j].kind != 'B') ++j;
      if (j < e_.size() && e_[j].kind == 'C' && e_[j].n[0] == j - k - 1 && begun(k, j)) {
        for (std::size_t i = k; i <= j; ++i) in_block_[i] = true;
      }
      k = j - 1;
    }
  }

  // The block from k to j may have changed names: each of its new files
  // took its temporary's name (the run names them all after the block is
  // on the disk, before the first rename), or a name holds its new file
  // already. A block whose run died before all had them changed no name:
  // the run is undone as one that died before its commit.
  bool begun(std::size_t k, std::size_t j) const {
    bool all_named = true;
    for (std::size_t i = k; i <= j; ++i) {
      const entry& e = e_[i];
      if (e.kind != 'R' || !e.placed) continue;
      if (at_.holds(e.path[1], e.n[0], e.n[1])) return true;
      if (!at_.holds(e.path[0], e.n[0], e.n[1])) all_named = false;
    }
    return all_named;
  }

  void finish_rename(const entry& e) {
    const std::string& staged = e.path[0];
    const std::string& file = e.path[1];
    if (at_.holds(file, e.n[0], e.n[1])) {
      done_.push_back({act::finished, staged, file, 0});
      return;
    }
    acted_ = true;
    if (!at_.holds(staged, e.n[0], e.n[1])) {
      done_.push_back({act::not_finished, staged, file, ENOENT});
      return;
    }
    struct stat st {};
    const bool there = ::lstat(file.c_str(), &st) == 0;
    int err = 0;
    if (!there) {
      err = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    } else if (e.n[3] != 0 && is_file(st, at_.device(e.n[2]), static_cast<ino_t>(e.n[3]))) {
      if (!may_change(file, staged)) return;
      err = ::rename(staged.c_str(), file.c_str()) == 0 ? 0 : errno;
    } else {
      err = EEXIST;  // another hand's file: the new contents stay beside it
    }
    done_.push_back({err == 0 ? act::finished : act::not_finished, staged, file, err});
  }

  // The renames and removals of each whole commit block, made where not
  // made yet; the folders synced.
  void finish_commits() {
    std::set<std::string> folders;
    const std::size_t first_row = done_.size();
    for (std::size_t k = 0; k < e_.size(); ++k) {
      const entry& e = e_[k];
      if (!in_block_[k] || !e.placed) continue;
      switch (e.kind) {
        case 'R':
          settled_.insert(e.path[0]);
          settled_.insert(e.path[1]);
          folders.insert(parent_of(e.path[1]));
          finish_rename(e);
          break;
        case 'X':
          settled_.insert(e.path[0]);
          if (at_.holds(e.path[0], e.n[0], e.n[1]) && may_change(e.path[0], e.path[0])) {
            ::unlink(e.path[0].c_str());
            acted_ = true;
          }
          folders.insert(parent_of(e.path[0]));
          break;
        case 'K':
          settled_.insert(e.path[0]);
          if (!at_.holds(e.path[0], e.n[0], e.n[1])) break;
          if (read_by_run(e.path[0])) {
            leave(e.path[0], e.path[0], cause::read_by_run);
          } else {
            ::unlink(e.path[0].c_str());
          }
          break;
        case 'Y': settled_.insert(e.path[0]); break;
        default: break;
      }
    }
    // A commit that stands whole already (the run completed but could not
    // remove its record, or a power cut brought back its record, whose
    // removal at the run's end is not synced) goes without a word: there was nothing to finish.
    // (What it refused to act on is said all the same.)
    if (!acted_) {
      done_.erase(std::remove_if(done_.begin() + static_cast<std::ptrdiff_t>(first_row), done_.end(),
                                 [](const tidied_file& t) { return t.what != act::left_named; }),
                  done_.end());
      return;
    }
    for (const std::string& dir : folders) sync_folder(dir);
  }

  // The folder is a servant's work folder: named "<name>-ms" and its
  // number, holding the marker and otherwise only the servants' files
  // (their names begin with the prefix) and temporaries beside them, each
  // a regular file, none this run reads.
  bool work_folder(const std::string& dir, bool& marked) const {
    namespace fs = std::filesystem;
    marked = false;
    const std::string leaf = fs::path(dir).filename().string();
    std::error_code ec;
    if (fs::symlink_status(dir, ec).type() != fs::file_type::directory ||
        fs::symlink_status(fs::path(dir) / marker_, ec).type() != fs::file_type::regular)
      return false;
    marked = true;
    if (kind_of_leaf(leaf) != own_leaf::work_folder || prefix_.empty()) return false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::string owner;
      const own_leaf k = kind_of_leaf(name, &owner);
      const bool servants = name == marker_ || name.starts_with(prefix_) ||
                            ((k == own_leaf::new_contents || k == own_leaf::old_contents) && owner.starts_with(prefix_));
      std::error_code ignored;
      if (!servants || it->symlink_status(ignored).type() != fs::file_type::regular || read_by_run(it->path().string()))
        return false;
    }
    return !ec;
  }

  // A servant's work folder the run made goes first, its files with it. A
  // folder the record names that carries the marker but is not such a
  // folder is left, and said.
  void remove_work_folders() {
    namespace fs = std::filesystem;
    for (auto it = e_.rbegin(); it != e_.rend(); ++it) {
      if (it->kind != 'D' || !it->placed || marker_.empty()) continue;
      const std::string& dir = it->path[0];
      bool marked = false;
      if (!work_folder(dir, marked)) {
        if (marked) leave(dir, dir, cause::not_own_folder);
        continue;
      }
      int err = 0;
      std::error_code ec;
      for (fs::directory_iterator f(dir, ec), end; !ec && f != end; f.increment(ec)) {
        if (::unlink(f->path().c_str()) != 0 && err == 0) err = errno;
      }
      if (ec && err == 0) err = ec.value();
      if (err == 0 && ::rmdir(dir.c_str()) != 0) err = errno;
      gone_folders_.insert(dir);
      done_.push_back({err != 0 ? act::folder_not_removed : act::folder_removed, dir, std::string(), err});
    }
  }

  std::set<std::string> reports() const {
    std::set<std::string> out;
    for (const entry& e : e_) {
      if (e.kind == 'P' && e.placed) out.insert(e.path[0]);
    }
    return out;
  }

  // The run's own file under the name (not accounted for by a commit).
  bool run_made(const std::string& file, const struct stat& st) const {
    for (std::size_t k = 0; k < e_.size(); ++k) {
      const entry& e = e_[k];
      if (e.kind == 'M' && !in_block_[k] && e.placed && e.path[0] == file &&
          is_file(st, at_.device(e.n[0]), static_cast<ino_t>(e.n[1])))
        return true;
    }
    return false;
  }

  // Earlier contents set aside take their names back, last set aside
  // first, where the name is free or holds the run's own file.
  void put_back_earlier() {
    const std::set<std::string> reported = reports();
    for (std::size_t k = e_.size(); k-- > 0;) {
      const entry& e = e_[k];
      if (e.kind != 'A' || !e.placed || in_block_[k] || settled_.count(e.path[0]) != 0 ||
          settled_.count(e.path[1]) != 0 || reported.count(e.path[1]) != 0)
        continue;
      const std::string& copy = e.path[0];
      const std::string& file = e.path[1];
      if (put_back_.count(file) != 0 || !at_.holds(copy, e.n[0], e.n[1])) continue;
      struct stat st {};
      int err = 0;
      if (::lstat(file.c_str(), &st) != 0) {
        err = ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
      } else if (run_made(file, st)) {
        if (!may_change(file, copy)) {
          put_back_.insert(file);
          settled_.insert(copy);
          continue;
        }
        err = ::rename(copy.c_str(), file.c_str()) == 0 ? 0 : errno;
      } else {
        err = EEXIST;
      }
      put_back_.insert(file);
      settled_.insert(copy);
      done_.push_back({err == 0 ? act::put_back : act::not_put_back, copy, file, err});
    }
  }

  // The run's files under names that no commit accounts for go (never one
  // this run reads).
  void remove_made_files() {
    const std::set<std::string> reported = reports();
    for (std::size_t k = 0; k < e_.size(); ++k) {
      const entry& e = e_[k];
      if (e.kind != 'M' || in_block_[k] || !e.placed) continue;
      const std::string& file = e.path[0];
      if (settled_.count(file) != 0 || put_back_.count(file) != 0 || reported.count(file) != 0) continue;
      if (!at_.holds(file, e.n[0], e.n[1]) || !may_change(file, file)) continue;
      if (::unlink(file.c_str()) == 0) ++removed_;
    }
  }

  // The temporaries no commit accounts for go.
  void remove_temporaries() {
    std::set<std::string> cancelled;
    for (const entry& e : e_) {
      if (e.kind == 'U' && e.placed) cancelled.insert(e.path[0]);
    }
    for (const entry& e : e_) {
      if (e.kind != 'T' || !e.placed) continue;
      const std::string& temporary = e.path[0];
      if (settled_.count(temporary) != 0 || cancelled.count(temporary) != 0 || !regular(temporary)) continue;
      if (read_by_run(temporary)) {
        leave(temporary, e.path[1], cause::read_by_run);
        continue;
      }
      const bool earlier = kind_of_leaf(std::filesystem::path(temporary).filename().string()) == own_leaf::old_contents;
      const int err = ::unlink(temporary.c_str()) == 0 ? 0 : errno;
      // An empty temporary that was to receive earlier contents goes unsaid.
      if (earlier && err == 0) {
        ++removed_;
        continue;
      }
      done_.push_back({err == 0 ? act::removed : act::not_removed, temporary, e.path[1], err});
    }
  }

  // The other folders it made, last made first, where they are empty now.
  void remove_made_folders() {
    for (auto it = e_.rbegin(); it != e_.rend(); ++it) {
      if (it->kind == 'D' && it->placed && gone_folders_.count(it->path[0]) == 0) ::rmdir(it->path[0].c_str());
    }
  }
};

}  // namespace

namespace {

// The journal's entry of the file open on unit f, or nullptr.
journal_entry* entry_of_unit(const unit_file& f) {
  if (f.canon.empty()) return nullptr;
  return entry_of(journal_name(f.target.empty() ? f.canon : f.target));
}

// The run holds a file of its own under the entry's name (its new contents
// beside the name, or its file under the name).
bool holds_file(const journal_entry& e) { return e.staging ? !e.staged.empty() : e.dev != 0; }

// The run's file written under its name is there still (not removed with
// its folder, a servant's work folder say, by other means than its units).
bool still_there(const journal_entry& e) {
  struct stat st {};
  return ::lstat(as_now(e.target).c_str(), &st) == 0 && is_file(st, e.dev, e.ino);
}

}  // namespace

void keep_at_error_end(int unit, std::string_view note) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || !g.journal_on) return;
  if (journal_entry* e = entry_of_unit(*f)) {
    e->keep = true;
    e->keep_note = std::string(note);
  }
}

void keep_file_at_error_end(std::string_view name) {
  if (!g.journal_on || name.empty()) return;
  if (journal_entry* e = entry_of(journal_name(std::string(name))); e != nullptr && holds_file(*e)) e->keep = true;
}

void keep_closed_at_error_end() {
  if (!g.journal_on) return;
  std::set<const journal_entry*> open;
  for (const auto& [u, f] : g.units) {
    if (const journal_entry* e = entry_of_unit(*f)) open.insert(e);
  }
  for (journal_entry& e : g.journal) {
    if (open.count(&e) != 0) continue;
    // A file the closing removed by other means (with a servant's work
    // folder) is no longer the run's: it goes unsaid, as at a normal end.
    if (!e.staging && e.dev != 0 && !still_there(e)) e.dev = 0;
    // Closed and kept by the run's closing, or an earlier file it deleted
    // or removed: as at a normal end, the file complete.
    if (holds_file(e) || (e.staging && e.removed) || (!e.staging && e.dev == 0)) {
      e.keep = true;
      e.keep_note.clear();
    }
  }
}

namespace {

// Gives the new contents of the journal's files their names as one (see
// the top), step by step; with kept_only, only those of the files to keep
// at an error end. Where it cannot finish, the outcome says how far it came
// (see commit_outcome); undone then means only that no name changed, the
// journal left as it was for the caller to undo.
class commit_steps {
 public:
  explicit commit_steps(bool kept_only) : kept_only_(kept_only), all_(!kept_only) {}

  commit_outcome run() {
    keep_open_units();
    gather();
    if (!set_data_on_way()) return out_;
    reports_on_way();
    earlier_log_goes();
    if (!renames_.empty() || !deletions_.empty() || !drops_.empty()) {
      if (!record_begun()) return out_;
      if (!block_on_disk()) return out_;
      switch (name_unnamed()) {
        case naming::done: break;
        case naming::again: return commit_steps(kept_only_).run();
        case naming::failed: return out_;
      }
    }
    if (!rename_all()) return out_;
    if (!delete_all()) return out_;
    if (!sync_folders()) return out_;
    drop_earlier();
    return out_;
  }

 private:
  struct rename_step {
    std::string staged, target, shown;
    struct stat now {};
    bool earlier = false;
    dev_t earlier_dev = 0;
    ino_t earlier_ino = 0;
    std::string staged_as_given;  // (the journal's name of it)
    int fd = -1;         // the new file open (with no name yet: the run's own descriptor)
    bool own_fd = false;  // opened here, by its name
    bool later = false;   // no descriptor was left for it: opened once the others' are closed
    int err = 0;          // its open failed
  };
  enum class naming { done, again, failed };

  bool in_scope(const journal_entry& e) const { return all_ || e.keep; }

  // Units still open keep what they wrote.
  void keep_open_units() {
    for (auto& [u, f] : g.units) {
      if (!f->staged || f->holds_name) continue;
      const journal_entry* e = staging_of(f->target);
      if ((all_ || (e != nullptr && e->keep)) && f->flush_writes() == 0) give_name(*f);
    }
  }

  // What the commit changes, from the journal: the renames, the earlier
  // files deleted, the earlier contents to drop and the files written under
  // their names (their data made sure here, as the new files' are below).
  void gather() {
    for (const journal_entry& e : g.journal) {
      if (!in_scope(e)) continue;
      if (!e.backup.empty()) {
        const std::string backup = as_now(e.backup);
        struct stat st {};
        if (::lstat(backup.c_str(), &st) == 0) drops_.push_back({backup, st});
      }
      if (!e.staging) {
        // Written under its name: its data are made sure as the new files' are.
        if (e.dev != 0) {
          const std::string target = as_now(e.target);
          struct stat st {};
          if (::lstat(target.c_str(), &st) == 0 && is_file(st, e.dev, e.ino)) {
            if (!in_shared_dir(e.target)) (void)sync_file(target);
            kept_files_.push_back(target);
          }
        }
        continue;
      }
      const std::string target = as_now(e.target);
      struct stat st {};
      const bool there = ::lstat(target.c_str(), &st) == 0;
      const bool earlier_there = there && e.earlier && is_file(st, e.earlier_dev, e.earlier_ino);
      if (e.staged.empty()) {
        if (e.removed && earlier_there) deletions_.push_back({target, st});
        continue;
      }
      const std::string staged = as_now(e.staged);
      if (there && !earlier_there) {
        // Nothing is put over what another hand put under a name meanwhile.
        out_.not_named.push_back(undone_file{e.shown, false, EEXIST, std::string(), shown_now(staged)});
        continue;
      }
      rename_step r{staged, target, e.shown};
      r.staged_as_given = e.staged;
      r.fd = unnamed_fd(e.staged);
      if (r.fd < 0) {
        r.fd = open_to_sync(staged);
        r.own_fd = r.fd >= 0;
        if (r.fd < 0) r.err = errno;
        // The run holds as many files open as it may: this one's data are
        // made sure once the others' descriptors are closed.
        r.later = r.err == EMFILE || r.err == ENFILE;
        if (r.later) r.err = 0;
      }
      r.earlier = earlier_there;
      r.earlier_dev = st.st_dev;
      r.earlier_ino = st.st_ino;
      renames_.push_back(std::move(r));
    }
  }

  // Their data on disk before any name changes: all set on their way
  // first (with what the run's reports hold so far, which the end syncs),
  // then each waited for, after the block is on its way too; where one's
  // data cannot be made sure (a failing disk) no name changes. Nor where
  // one cannot be reached at all (its temporary gone, or no longer the
  // run's to open): the whole set stays as it was, never a part of it.
  bool set_data_on_way() {
    for (rename_step& r : renames_) {
      if (r.err == 0 && (r.later ? ::lstat(r.staged.c_str(), &r.now) : ::fstat(r.fd, &r.now)) != 0) r.err = errno;
      if (r.err == 0 && r.later && !S_ISREG(r.now.st_mode)) r.err = ELOOP;
      if (r.err != 0) {
        close_all();
        out_.error = r.err;
        out_.what = "open";
        out_.file = r.shown;
        out_.undone = true;
        return false;
      }
      if (!r.later) (void)::sync_file_range(r.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return true;
  }

  void reports_on_way() const {
    for (const auto& [u, f] : g.units) {
      if (f->spec.report && f->regular && f->fd >= 0) (void)::sync_file_range(f->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
  }

  // The earlier LOG kept beside the run's goes with the earlier contents.
  void earlier_log_goes() {
    if (all_ && g.journal_on && !g.earlier_report_path.empty()) {
      struct stat st {};
      if (::lstat(g.earlier_report_path.c_str(), &st) == 0 && is_file(st, g.earlier_report_dev, g.earlier_report_ino))
        drops_.push_back({g.earlier_report_path, st});
    }
  }

  void close_all() {
    for (rename_step& r : renames_) {
      if (r.own_fd && r.fd >= 0) ::close(r.fd);
      r.fd = -1;
    }
  }

  // Each file's data waited for: 0, or the errno of the first that cannot
  // be made sure (failed_: its name).
  int data_on_disk() {
    int first = 0;
    const auto synced = [&](const rename_step& r, int fd) {
      if (first != 0 || ::fdatasync(fd) == 0) return;
      first = errno;
      failed_ = r.shown;
    };
    for (rename_step& r : renames_) {
      if (r.later) continue;
      synced(r, r.fd);
      if (r.own_fd) ::close(r.fd);
      r.fd = -1;
    }
    // Those that waited for a descriptor, one at a time, each the file the
    // block names.
    for (const rename_step& r : renames_) {
      if (!r.later || first != 0) continue;
      const int fd = open_to_sync(r.staged);
      struct stat st {};
      if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != r.now.st_dev || st.st_ino != r.now.st_ino) {
        first = fd < 0 ? errno : ESTALE;
        failed_ = r.shown;
      } else {
        synced(r, fd);
      }
      if (fd >= 0) ::close(fd);
    }
    return first;
  }

  // The commit's block, as the record's lines.
  std::string block() const {
    std::string text = entry_line('B', {}, {}) + "\n";
    std::size_t lines = 0;
    const auto line = [&](std::string l) {
      text += l;
      text += '\n';
      ++lines;
    };
    const auto id = [](const struct stat& st) {
      return std::pair{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    };
    for (const rename_step& r : renames_) {
      const auto [dev, ino] = id(r.now);
      line(entry_line('R', {dev, ino, r.earlier ? static_cast<unsigned long long>(r.earlier_dev) : 0,
                            r.earlier ? static_cast<unsigned long long>(r.earlier_ino) : 0},
                      {r.staged, r.target}));
    }
    for (const auto& [name, st] : deletions_) line(entry_line('X', {id(st).first, id(st).second}, {name}));
    for (const auto& [name, st] : drops_) line(entry_line('K', {id(st).first, id(st).second}, {name}));
    for (const std::string& name : kept_files_) line(entry_line('Y', {}, {name}));
    text += entry_line('C', {lines}, {});
    return text;
  }

  // Nothing has changed yet: the block goes off the record again, and the
  // journal is left to be undone. False where that fails too: the block
  // then stands, and the record is left for the next run to finish.
  bool take_back(int err, std::string what, std::string file) {
    out_.error = err;
    out_.what = std::move(what);
    out_.file = std::move(file);
    out_.undone = cut_record(before_) == 0;
    return out_.undone;
  }

  // The renames from the one at from on, still to be made by the next run.
  void pending_from(std::size_t from) {
    for (std::size_t j = from; j < renames_.size(); ++j)
      out_.pending.push_back(undone_file{renames_[j].shown, false, 0, std::string(), shown_now(renames_[j].staged)});
  }

  // No name has changed, and the block is taken back; where that fails
  // the record stands, naming every rename as the next run's to make.
  void give_up(int err, std::string what, std::string file) {
    if (take_back(err, std::move(what), std::move(file))) return;
    out_.pending.clear();
    pending_from(0);
  }

  // Some names changed: the record stays, and the next run finishes.
  void leave(int err, std::string what, std::string file, std::size_t from) {
    out_.error = err;
    out_.what = std::move(what);
    out_.file = std::move(file);
    out_.undone = false;
    pending_from(from);
  }

  // The record's size before the block, to cut it back to.
  bool record_begun() {
    if (const int err = record_size(before_); err != 0) {
      out_.error = err;
      out_.what = "record";
      out_.undone = true;
      return false;
    }
    // The folders where a new file with no name yet takes its temporary's
    // name once the block is on the disk, synced once after that, with the
    // record's name in its folder where that is not synced yet.
    for (const rename_step& r : renames_) {
      if (unnamed_fd(r.staged_as_given) >= 0) naming_.insert(parent_of(r.staged));
    }
    name_with_links_ = g.record.fd >= 0 && g.record.name_unsynced && !naming_.empty();
    if (name_with_links_) {
      naming_.insert(parent_of(as_now(g.record.path)));
      g.record.name_unsynced = false;
    }
    return true;
  }

  // The commit record: on disk before the first name changes. The block
  // is written and on its way to the disk while the files' data are waited
  // for, then synced. Where the data or the block cannot be made durable,
  // no name changes, and the block is taken back off the record, so that
  // it names nothing that is to happen.
  bool block_on_disk() {
    int err = append(block(), false);
    if (err == 0 && g.record.fd >= 0) (void)::sync_file_range(g.record.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (err == 0) {
      if (const int data = data_on_disk(); data != 0) {
        if (name_with_links_) g.record.name_unsynced = true;
        give_up(data, "data", failed_);
        return false;
      }
      err = settle_record();
    }
    if (err != 0) {
      close_all();
      if (name_with_links_) g.record.name_unsynced = true;
      // (A block cut short is never acted on; a whole one not on the disk
      // for sure is taken back off the record.)
      give_up(err, "record", std::string());
      return false;
    }
    return true;
  }

  // The new files with no name yet take their temporaries' names, which
  // the record names on the disk now (a run killed before all have them
  // leaves a block that the next run does not act on: no name has
  // changed, see tidy_record). Their names on the disk before any rename:
  // from here on the next run finishes the commit, whatever befalls this
  // one. Named by copies (no link to be had): the block names other files,
  // so it is taken back, and the commit is made again over the files now
  // named.
  naming name_unnamed() {
    std::string unnamed;
    bool copied = false;
    int named = link_unnamed(&unnamed, &copied);
    for (const std::string& dir : naming_) {
      if (named != 0) break;
      named = sync_folder(dir);
    }
    if (named == 0 && copied) {
      if (take_back(EAGAIN, "rename", std::string())) return naming::again;
      named = EAGAIN;
    }
    if (named == 0) return naming::done;
    // (The file that took no name.)
    const auto r = std::find_if(renames_.begin(), renames_.end(),
                                [&](const rename_step& s) { return s.staged_as_given == unnamed; });
    const std::string file = r != renames_.end() ? r->shown
                             : !unnamed.empty()   ? shown_now(as_now(unnamed))
                             : renames_.empty()    ? std::string()
                                                   : renames_.front().shown;
    give_up(named, "rename", file);
    return naming::failed;
  }

  // The renames, in the order the run first wrote the files: a plain rename
  // over the earlier file, which goes with it.
  bool rename_all() {
    for (std::size_t k = 0; k < renames_.size(); ++k) {
      const rename_step& r = renames_[k];
      const int err = r.earlier ? (::rename(r.staged.c_str(), r.target.c_str()) == 0 ? 0 : errno)
                                : (::renameat2(AT_FDCWD, r.staged.c_str(), AT_FDCWD, r.target.c_str(), RENAME_NOREPLACE) == 0
                                       ? 0
                                       : errno);
      if (err != 0) {
        if (k == 0 && take_back(err, "rename", r.shown)) return false;
        leave(err, "rename", r.shown, k);
        return false;
      }
      folders_.insert(parent_of(r.target));
    }
    return true;
  }

  // The earlier files the run deleted go.
  bool delete_all() {
    for (std::size_t k = 0; k < deletions_.size(); ++k) {
      const auto& [name, st] = deletions_[k];
      if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        if (renames_.empty() && k == 0 && take_back(err, "delete", name)) return false;
        leave(err, "delete", name, renames_.size());
        out_.pending.push_back(undone_file{name, false, 0});
        return false;
      }
      folders_.insert(parent_of(name));
    }
    return true;
  }

  // The names on the disk before the record goes: where that fails, the
  // record stays (the next run finds its names done).
  bool sync_folders() {
    for (const std::string& dir : folders_) {
      if (const int err = sync_folder(dir); err != 0) {
        leave(err, "sync", dir, renames_.size());
        return false;
      }
    }
    return true;
  }

  // Only now do the earlier contents go.
  void drop_earlier() const {
    for (const auto& [name, st] : drops_) ::unlink(name.c_str());
  }

  const bool kept_only_;
  const bool all_;
  commit_outcome out_;
  std::vector<rename_step> renames_;
  std::vector<std::pair<std::string, struct stat>> deletions_;
  std::vector<std::pair<std::string, struct stat>> drops_;
  std::vector<std::string> kept_files_;
  std::string failed_;                // the file whose data could not be made sure
  off_t before_ = 0;                  // the record's size before the block
  std::set<std::string> naming_;      // folders synced once unnamed files take names
  bool name_with_links_ = false;      // the record's own name synced with them
  std::set<std::string> folders_;     // folders of the names changed
};

commit_outcome commit(bool kept_only) { return commit_steps(kept_only).run(); }

// The units still open on staged files write where they are from now on
// (under the name, where it took it), out of the journal, which is cleared.
void end_journal(bool named) {
  for (auto& [u, f] : g.units) {
    if (!f->staged) continue;
    if (named) f->path = as_now(f->target);
    f->target.clear();
    f->staged = false;
    f->holds_name = false;
  }
  g.journal.clear();
  g.made_dirs.clear();
  g.stranded.clear();
  g.journal_on = false;
  g.staging = false;
  g.earlier_report_path.clear();
  g.earlier_report_shown.clear();
}

}  // namespace

commit_outcome commit_run() {
  commit_outcome out = commit(false);
  if (out.error != 0 && out.undone) {
    out.undone_files = undo_run();
    return out;
  }
  end_journal(out.error == 0);
  if (out.error != 0) {
    leave_record();
  } else if (const int err = drop_record(); err != 0 && err != ENOENT) {
    out.record_error = err;
  }
  return out;
}

bool keeps_at_error_end() {
  if (!g.journal_on) return false;
  return std::any_of(g.journal.begin(), g.journal.end(), [](const journal_entry& e) { return e.keep; });
}

commit_outcome commit_kept(std::vector<kept_file>& kept) {
  kept.clear();
  if (!g.journal_on) return {};
  commit_outcome out = commit(true);
  // No name changed: the journal stays whole, for the undo that follows.
  if (out.error != 0 && out.undone) return out;
  // Names that could not take their new contents keep their earlier ones:
  // the undo that follows removes those new contents, and the record.
  for (undone_file& f : out.pending) {
    f.error = out.error;
    f.left.clear();
    out.not_named.push_back(std::move(f));
  }
  out.pending.clear();
  out.error = 0;
  // The files kept leave the journal (the units on them write under their
  // names from now on); undo_run then undoes the rest.
  for (auto& [u, f] : g.units) {
    const journal_entry* e = f->staged ? staging_of(f->target) : entry_of(journal_name(f->canon));
    if (e == nullptr || !e->keep) continue;
    // Kept as it stands: undo_run leaves it as a report of the run.
    f->spec.report = true;
    if (!f->staged) continue;
    f->path = as_now(f->target);
    f->target.clear();
    f->staged = false;
    f->holds_name = false;
  }
  for (const journal_entry& e : g.journal) {
    if (e.keep && holds_file(e)) kept.push_back(kept_file{e.shown, e.keep_note});
  }
  std::erase_if(g.journal, [&](const journal_entry& e) {
    return e.keep && std::none_of(out.not_named.begin(), out.not_named.end(),
                                  [&](const undone_file& f) { return f.name == e.shown && f.left.empty(); });
  });
  for (const undone_file& f : out.not_named) {
    std::erase_if(kept, [&](const kept_file& k) { return k.name == f.name; });
  }
  return out;
}

// ---- What a run that died left -----------------------------------------

namespace {

// The temporary (by its own name, made unique by its random characters) is
// one of this run's.
bool own_temporary(const std::string& leaf) {
  auto is = [&](const std::string& path) {
    return !path.empty() && std::filesystem::path(path).filename().string() == leaf;
  };
  for (const journal_entry& e : g.journal) {
    if (is(e.staged) || is(e.backup)) return true;
  }
  for (const auto& [u, f] : g.units) {
    if (is(f->path)) return true;
  }
  return false;
}

// The temporaries beside the file name that stand there now and are not
// this run's: ".<name>.trov-new-", ".<name>.trov-old-" or, from an earlier
// release of the program, ".<name>.trov-", and six characters.
std::vector<std::string> temporaries_beside(const std::string& name) {
  std::vector<std::string> found;
  const std::filesystem::path given{name};
  const std::string leaf = given.filename().string();
  if (leaf.empty()) return found;
  const std::string owner = temporary_owner(leaf);
  const std::filesystem::path dir = given.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::string of;
    const own_leaf k = kind_of_leaf(entry, &of);
    if ((k != own_leaf::new_contents && k != own_leaf::old_contents && k != own_leaf::old_release) || of != owner)
      continue;
    if (own_temporary(entry)) continue;
    std::error_code ignored;
    if (it->symlink_status(ignored).type() != std::filesystem::file_type::regular) continue;
    found.push_back((dir / entry).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

namespace {

// The record goes, its removal on the disk (so that a power cut brings back
// no record of what was tidied): 0 or the errno.
int remove_record(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return errno;
  return sync_folder(parent_of(path));
}

// A record that does not stand where it was made was moved here with its
// folder from another file system (mv across mounts): its run is gone (the
// record is not locked, or it names a run gone), and the folder it was made
// in no longer stands under its name as the file system it was on knows it
// (a copy leaves it standing). The folder it is in now is on another
// device than the one it names.
bool moved_here(const struct stat& folder, const record_text& r, bool locked) {
  if (locked && !run_gone(r.identity)) return false;
  if (static_cast<unsigned long long>(folder.st_dev) == r.folder_dev) return false;
  struct stat was {};
  return ::stat(r.folder.c_str(), &was) != 0 || static_cast<unsigned long long>(was.st_dev) != r.folder_dev ||
         static_cast<unsigned long long>(was.st_ino) != r.folder_ino;
}

// The record of a run whose folder was moved to another file system after
// the run died: its files can no longer be told by their inodes, so nothing
// is finished or put back. The names its commit would have changed (a
// whole commit block, begun or not) are said once, as names that may hold
// files of two runs; its new contents beside them go, and so does the
// record, so that it is not said again.
void moved_record(const std::string& dir, const std::string& path, const record_text& r,
                  const std::vector<std::pair<dev_t, ino_t>>& reads, std::vector<tidied_file>& done) {
  tidied_file t{act::record_moved, path, r.folder, 0};
  const auto here = [&](const std::string& name, std::string& at) {
    if (name.empty() || name.front() == '/' || name.find("/") != std::string::npos || name == "." || name == "..")
      return false;
    at = dir + "/" + name;
    return true;
  };
  bool block = false;
  for (const entry& e : r.entries) {
    std::string at;
    if (e.kind == 'B') block = true;
    if (e.kind == 'C') block = false;
    if (block && e.kind == 'R' && here(e.name[1], at)) t.names.push_back(at);
    if (block && e.kind == 'X' && here(e.name[0], at)) t.names.push_back(at);
  }
  for (const entry& e : r.entries) {
    std::string at, file;
    if (e.kind != 'T' && e.kind != 'R') continue;
    if (!here(e.name[0], at) || !here(e.name[1], file) || !temporary_of(at, file) ||
        kind_of_leaf(e.name[0]) != own_leaf::new_contents || !regular(at))
      continue;
    struct stat st {};
    if (::lstat(at.c_str(), &st) == 0 &&
        std::any_of(reads.begin(), reads.end(), [&](const auto& id) { return id.first == st.st_dev && id.second == st.st_ino; }))
      continue;
    if (::unlink(at.c_str()) == 0) ++t.count;
  }
  t.error = remove_record(path);
  done.push_back(std::move(t));
}

// The record at path (in the folder dir, canonical), read: one that stands
// where it was made is finished or undone (tidy_record) and goes; one that
// cannot be read, or a copy, is listed and left; a live run's is left
// unsaid.
void tidy_one(const std::string& dir, const std::string& path, const std::vector<std::pair<dev_t, ino_t>>& reads,
              const std::set<std::string>& written, const std::string& work_marker, const std::string& work_prefix,
              std::set<std::pair<dev_t, ino_t>>& seen, std::vector<tidied_file>& done) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      !seen.insert({st.st_dev, st.st_ino}).second) {
    ::close(fd);
    return;
  }
  std::string text;
  char block[65536];
  for (ssize_t n; (n = ::pread(fd, block, sizeof block, static_cast<off_t>(text.size()))) > 0;)
    text.append(block, static_cast<std::size_t>(n));
  record_text r = parse(text);
  // A live run holds its record locked (also while it writes its header);
  // where the file system has no locks, the run the record names must be
  // gone.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  const bool no_locks = locked && errno != EWOULDBLOCK && errno != EINTR;
  if (r.unreadable != cause::none) {
    if (!locked || no_locks) done.push_back({act::record_unread, path, r.first_line, 0, r.unreadable});
    ::close(fd);
    return;
  }
  if (locked && (!no_locks || !run_gone(r.identity))) {
    ::close(fd);
    return;
  }
  // Made here: the folder it stands in and the record itself are the ones
  // its header names (a copy is another file, a record reached in another
  // folder another folder), wherever the folder is now reached.
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0 || folder.st_dev != st.st_dev || folder.st_ino != r.folder_ino ||
      st.st_ino != r.record_ino) {
    if (moved_here(folder, r, locked)) {
      moved_record(dir, path, r, reads, done);
    } else {
      done.push_back({act::record_elsewhere, path, r.folder, 0});
    }
    ::close(fd);
    return;
  }
  const placing at(dir, st, r);
  const std::size_t first = done.size();
  tidy_record t(std::move(r.entries), at, reads, written, r.identity, work_marker, work_prefix, done);
  t.run();
  const int gone = remove_record(path);
  // A run that ended before its commit (killed, or stopped where it could
  // not end as it should): what it left is said in one line.
  if (!t.has_commit() && done.size() == first && gone == 0) done.push_back({act::record_removed, path, {}, 0, cause::none, t.removed()});
  ::close(fd);
}

}  // namespace

std::vector<tidied_file> tidy_killed_runs(const std::vector<std::string>& names, const std::vector<std::string>& reads,
                                          std::string_view work_marker, std::string_view work_prefix,
                                          std::string_view solution_file) {
  std::vector<tidied_file> done;
  // The folders to look in: those of the run's files and the one the run
  // works in.
  std::vector<std::string> folders;
  const auto add_folder = [&](const std::string& dir) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    if (ec) return;
    const std::string d = abs.string();
    if (std::find(folders.begin(), folders.end(), d) == folders.end()) folders.push_back(d);
  };
  add_folder(".");
  for (const std::string& n : names) add_folder(parent_of(n));
  // What this run reads is never acted on.
  std::vector<std::pair<dev_t, ino_t>> read_ids;
  for (const file_id& f : g.inputs) read_ids.push_back({f.dev, f.ino});
  for (const std::string& n : reads) {
    struct stat st {};
    if (::lstat(n.c_str(), &st) == 0) read_ids.push_back({st.st_dev, st.st_ino});
    if (::stat(n.c_str(), &st) == 0) read_ids.push_back({st.st_dev, st.st_ino});
  }
  // The files this run writes, as a record's names stand (the folder
  // canonical).
  std::set<std::string> written;
  for (const std::string& n : names) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(n, ec);
    if (ec || abs.filename().empty()) continue;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(abs.parent_path(), ec);
    if (!ec) written.insert((folder / abs.filename()).string());
  }
  // The files named after the Solution file: its name without its suffix
  // and a dot, in its folder (a trailing "*" marks such a stem in written).
  if (!solution_file.empty()) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(std::string(solution_file), ec);
    const std::filesystem::path folder = ec ? abs : std::filesystem::weakly_canonical(abs.parent_path(), ec);
    const std::string stem = abs.filename().replace_extension().string();
    if (!ec && !stem.empty()) written.insert((folder / stem).string() + ".*");
  }
  std::set<std::pair<dev_t, ino_t>> records_seen;
  for (const std::string& dir : folders) {
    std::vector<std::string> records;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string leaf = it->path().filename().string();
      if (kind_of_own_name(leaf) == own_name_kind::record) records.push_back(it->path().string());
    }
    std::sort(records.begin(), records.end());
    for (const std::string& path : records) {
      if (path != g.record.path)
        tidy_one(dir, path, read_ids, written, std::string(work_marker), std::string(work_prefix), records_seen, done);
    }
  }
  g.tidied = static_cast<int>(std::count_if(done.begin(), done.end(), [](const tidied_file& t) {
    return t.what != act::left_named && t.what != act::record_unread && t.what != act::record_elsewhere &&
           t.what != act::record_removed && t.what != act::record_moved;
  }));
  // What no dead run's record names, beside the files this run writes: a
  // leftover of an earlier release, a file planted or another user's.
  std::vector<std::string> seen;
  for (const std::string& n : names) {
    for (const std::string& t : temporaries_beside(n)) {
      if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
      seen.push_back(t);
      done.push_back({tidied_file::act::left_unnamed, t, n, 0});
    }
  }
  return done;
}

int tidied_at_start() { return g.tidied; }

}  // namespace fio
