// How a run's files change as one: the run's record on disk, the commit
// that gives the run's new files their names at its end, and the tidying by
// a later run of what a run that died (killed, or a power cut) left.
//
// The record is a hidden file ".trov-run-XXXXXX" in the folder the run
// works in (where it made its temporary LOG first), made at the run's first
// file and locked (flock) by the run while it lives. Its first lines name
// it and the run (as the lock files do); then one line an entry, each
// written before the act it announces, those marked durable on the disk
// before it (a write or sync that fails stops the act):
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
//   K <dev> <ino> <copy>          earlier contents set aside, to go
//   Y <file>                      the run's file under the name, kept
//   C <lines of the block>
// A name is its length, a colon and its bytes. The commit fsyncs every new
// file, writes and syncs the block, renames, syncs the folders, removes the
// earlier contents, and the record last, its folder synced. Where the block
// cannot be made durable, or the first rename fails, the block is cut off
// the record again and no name changes; where a later rename fails the
// record stays, for the next run to finish. So a run that dies at any moment
// leaves under the names the complete earlier set or, once the block is on
// disk, what the next run completes into the complete new set.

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
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fio {
using namespace detail;
namespace {


// ---- Reading a record --------------------------------------------------

struct entry {
  char kind = 0;
  unsigned long long n[4] = {0, 0, 0, 0};
  std::string name[2];
};

// The entries of a record's text after its two first lines; a line cut
// short (the end of a record whose run died writing it) ends them. A name
// is read by its length, so that one holding a newline stays whole.
bool parse(const std::string& text, std::string& identity, std::vector<entry>& out) {
  std::size_t at = text.find('\n');
  if (at == std::string::npos || text.compare(0, at, record_file_title) != 0) return false;
  const std::size_t id_end = text.find('\n', at + 1);
  if (id_end == std::string::npos) return false;
  identity = text.substr(at + 1, id_end - at - 1);
  at = id_end + 1;
  const std::size_t end = text.size();
  while (at < end) {
    entry e;
    e.kind = text[at];
    std::size_t p = at + 1;
    const auto number = [&](unsigned long long& v) {
      if (p >= end || text[p] != ' ') return false;
      ++p;
      const std::size_t start = p;
      v = 0;
      while (p < end && text[p] >= '0' && text[p] <= '9') v = v * 10 + static_cast<unsigned>(text[p++] - '0');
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
      case 'M': case 'X': case 'K': numbers = 2; names = 1; break;
      case 'R': numbers = 4; names = 2; break;
      case 'B': break;
      case 'C': numbers = 1; break;
      default: return true;  // not this program's: what came before stands
    }
    bool ok = true;
    for (int k = 0; k < numbers && ok; ++k) ok = number(e.n[k]);
    for (int k = 0; k < names && ok; ++k) ok = name(e.name[k]);
    if (!ok || p >= end || text[p] != '\n') return true;
    out.push_back(std::move(e));
    at = p + 1;
  }
  return true;
}

bool holds(const std::string& path, unsigned long long dev, unsigned long long ino) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && is_file(st, static_cast<dev_t>(dev), static_cast<ino_t>(ino));
}

bool regular(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parent_of(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

// Finishes or undoes what the dead run of one record left (see the top).
void tidy_record(const std::vector<entry>& entries, const std::string& work_marker,
                 std::vector<tidied_file>& done) {
  using act = tidied_file::act;
  // The commit blocks that stand whole.
  std::vector<bool> in_block(entries.size(), false);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].kind != 'B') continue;
    std::size_t j = k + 1;
    while (j < entries.size() && entries[j].kind != 'C' && entries[j].kind != 'B') ++j;
    if (j < entries.size() && entries[j].kind == 'C' && entries[j].n[0] == j - k - 1) {
      for (std::size_t i = k; i <= j; ++i) in_block[i] = true;
    }
    k = j - 1;
  }
  std::set<std::string> settled;  // temporaries and files the commit accounts for
  std::set<std::string> folders;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!in_block[k]) continue;
    const entry& e = entries[k];
    switch (e.kind) {
      case 'R': {
        const std::string& staged = e.name[0];
        const std::string& file = e.name[1];
        settled.insert(staged);
        settled.insert(file);
        folders.insert(parent_of(file));
        if (holds(file, e.n[0], e.n[1])) {
          done.push_back({act::finished, staged, file, 0});
          break;
        }
        if (!holds(staged, e.n[0], e.n[1])) {
          done.push_back({act::not_finished, staged, file, ENOENT});
          break;
        }
        struct stat st {};
        const bool there = ::lstat(file.c_str(), &st) == 0;
        int err = 0;
        if (!there) {
          err = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        } else if (e.n[3] != 0 && is_file(st, static_cast<dev_t>(e.n[2]), static_cast<ino_t>(e.n[3]))) {
          err = ::rename(staged.c_str(), file.c_str()) == 0 ? 0 : errno;
        } else {
          err = EEXIST;  // another hand's file: the new contents stay beside it
        }
        done.push_back({err == 0 ? act::finished : act::not_finished, staged, file, err});
        break;
      }
      case 'X':
        settled.insert(e.name[0]);
        if (holds(e.name[0], e.n[0], e.n[1])) ::unlink(e.name[0].c_str());
        folders.insert(parent_of(e.name[0]));
        break;
      case 'K':
        settled.insert(e.name[0]);
        if (holds(e.name[0], e.n[0], e.n[1])) ::unlink(e.name[0].c_str());
        break;
      case 'Y': settled.insert(e.name[0]); break;
      default: break;
    }
  }
  for (const std::string& dir : folders) sync_folder(dir);
  // A servant's work folder the run made (it carries the marker) goes
  // first, with what is in it.
  namespace fs = std::filesystem;
  std::set<std::string> gone_folders;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->kind != 'D' || work_marker.empty()) continue;
    const std::string& dir = it->name[0];
    std::error_code ec;
    if (fs::symlink_status(dir, ec).type() != fs::file_type::directory ||
        fs::symlink_status(fs::path(dir) / work_marker, ec).type() != fs::file_type::regular)
      continue;
    fs::remove_all(dir, ec);
    gone_folders.insert(dir);
    done.push_back({ec ? act::folder_not_removed : act::folder_removed, dir, std::string(), ec.value()});
  }
  // What no commit accounts for is undone: the run's files under names go,
  // earlier contents take their names back, the temporaries go.
  std::set<std::string> reports;
  std::vector<std::pair<std::string, std::pair<unsigned long long, unsigned long long>>> made;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const entry& e = entries[k];
    if (e.kind == 'P') reports.insert(e.name[0]);
    if (e.kind == 'M' && !in_block[k]) made.push_back({e.name[0], {e.n[0], e.n[1]}});
  }
  const auto run_made = [&](const std::string& file, const struct stat& st) {
    for (const auto& [name, id] : made) {
      if (name == file && is_file(st, static_cast<dev_t>(id.first), static_cast<ino_t>(id.second))) return true;
    }
    return false;
  };
  std::set<std::string> put_back;
  for (std::size_t k = entries.size(); k-- > 0;) {
    const entry& e = entries[k];
    if (e.kind != 'A' || in_block[k] || settled.count(e.name[0]) != 0 || settled.count(e.name[1]) != 0 ||
        reports.count(e.name[1]) != 0)
      continue;
    const std::string& copy = e.name[0];
    const std::string& file = e.name[1];
    if (put_back.count(file) != 0 || !holds(copy, e.n[0], e.n[1])) continue;
    struct stat st {};
    int err = 0;
    if (::lstat(file.c_str(), &st) != 0) {
      err = ::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    } else if (run_made(file, st)) {
      err = ::rename(copy.c_str(), file.c_str()) == 0 ? 0 : errno;
    } else {
      err = EEXIST;
    }
    put_back.insert(file);
    settled.insert(copy);
    done.push_back({err == 0 ? act::put_back : act::not_put_back, copy, file, err});
  }
  for (const auto& [file, id] : made) {
    if (settled.count(file) != 0 || put_back.count(file) != 0 || reports.count(file) != 0) continue;
    if (holds(file, id.first, id.second)) ::unlink(file.c_str());
  }
  std::set<std::string> cancelled;
  for (const entry& e : entries) {
    if (e.kind == 'U') cancelled.insert(e.name[0]);
  }
  for (const entry& e : entries) {
    if (e.kind != 'T' || settled.count(e.name[0]) != 0 || cancelled.count(e.name[0]) != 0 || !regular(e.name[0]))
      continue;
    const bool earlier = e.name[0].find(".trov-old-") != std::string::npos;
    const int err = ::unlink(e.name[0].c_str()) == 0 ? 0 : errno;
    // An empty temporary that was to receive earlier contents goes unsaid.
    if (earlier && err == 0) continue;
    done.push_back({err == 0 ? act::removed : act::not_removed, e.name[0], e.name[1], err});
  }
  // The other folders it made, last made first, where they are empty now.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->kind == 'D' && gone_folders.count(it->name[0]) == 0) ::rmdir(it->name[0].c_str());
  }
}

}  // namespace

void keep_at_error_end(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || !g.journal_on || f->canon.empty()) return;
  if (journal_entry* e = entry_of(journal_name(f->target.empty() ? f->canon : f->target))) e->keep = true;
}

void keep_all_at_error_end() { g.keep_all_at_error = true; }

namespace {

// Gives the new contents of the journal's files their names as one (see
// the top); with kept_only, only those of the files to keep at an error end.
// Where it cannot finish, the outcome says how far it came (see
// commit_outcome); undone then means only that no name changed, the journal
// left as it was for the caller to undo.
commit_outcome commit(bool kept_only) {
  commit_outcome out;
  // Every temporary under its name (one sync of their entries).
  (void)link_pending();
  std::vector<undone_file>& not_named = out.not_named;
  const bool all = !kept_only || g.keep_all_at_error;
  const auto in_scope = [&](const journal_entry& e) { return all || e.keep; };
  // Units still open keep what they wrote.
  for (auto& [u, f] : g.units) {
    if (!f->staged || f->named) continue;
    const journal_entry* e = staging_of(f->target);
    if ((all || (e != nullptr && e->keep)) && f->flush_writes() == 0) give_name(*f);
  }
  struct rename_step {
    std::string staged, target, shown;
    struct stat now {};
    bool earlier = false;
    dev_t earlier_dev = 0;
    ino_t earlier_ino = 0;
  };
  std::vector<rename_step> renames;
  std::vector<std::pair<std::string, struct stat>> deletions;
  std::vector<std::pair<std::string, struct stat>> drops;
  std::vector<std::string> kept_files;
  for (const journal_entry& e : g.journal) {
    if (!in_scope(e)) continue;
    if (!e.backup.empty()) {
      const std::string backup = as_now(e.backup);
      struct stat st {};
      if (::lstat(backup.c_str(), &st) == 0) drops.push_back({backup, st});
    }
    if (!e.staging) {
      // Written under its name: its data are made sure as the new files' are.
      if (e.dev != 0) {
        const std::string target = as_now(e.target);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0 && is_file(st, e.dev, e.ino)) {
          if (!in_shared_dir(e.target)) (void)sync_file(target);
          kept_files.push_back(target);
        }
      }
      continue;
    }
    const std::string target = as_now(e.target);
    struct stat st {};
    const bool there = ::lstat(target.c_str(), &st) == 0;
    const bool earlier_there = there && e.earlier && is_file(st, e.earlier_dev, e.earlier_ino);
    if (e.staged.empty()) {
      if (e.removed && earlier_there) deletions.push_back({target, st});
      continue;
    }
    const std::string staged = as_now(e.staged);
    if (there && !earlier_there) {
      // Nothing is put over what another hand put under a name meanwhile.
      not_named.push_back(undone_file{e.shown, false, EEXIST, std::string(), shown_now(staged)});
      continue;
    }
    rename_step r{staged, target, e.shown};
    // Its data on disk before any name changes; a file whose data cannot
    // be made sure (a failing disk) does not take the name.
    if (const int err = sync_file(staged); err != 0 || ::lstat(staged.c_str(), &r.now) != 0) {
      not_named.push_back(undone_file{e.shown, false, err != 0 ? err : errno, std::string(), shown_now(staged)});
      continue;
    }
    r.earlier = earlier_there;
    r.earlier_dev = st.st_dev;
    r.earlier_ino = st.st_ino;
    renames.push_back(std::move(r));
  }
  // The commit record: on disk before the first name changes. Where it
  // cannot be made durable, no name changes; where the first change fails,
  // the block is taken back off the record, so that it names nothing that
  // is to happen.
  off_t before = 0;
  const bool changes = !renames.empty() || !deletions.empty() || !drops.empty();
  // Nothing has changed yet: the block goes off the record again, and the
  // journal is left to be undone. False where that fails too: the block
  // then stands, and the record is left for the next run to finish.
  const auto take_back = [&](int err, std::string what, std::string file) {
    out.error = err;
    out.what = std::move(what);
    out.file = std::move(file);
    out.undone = cut_record(before) == 0;
    return out.undone;
  };
  // Some names changed: the record stays, and the next run finishes.
  const auto leave = [&](int err, std::string what, std::string file, std::size_t from) {
    out.error = err;
    out.what = std::move(what);
    out.file = std::move(file);
    out.undone = false;
    for (std::size_t j = from; j < renames.size(); ++j)
      out.pending.push_back(undone_file{renames[j].shown, false, 0, std::string(), shown_now(renames[j].staged)});
  };
  if (changes) {
    if (const int err = record_size(before); err != 0) {
      out.error = err;
      out.what = "record";
      out.undone = true;
      return out;
    }
    std::string block = "B\n";
    std::size_t lines = 0;
    const auto line = [&](std::string l) {
      block += l;
      block += '\n';
      ++lines;
    };
    const auto id = [](const struct stat& st) {
      return std::pair{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    };
    for (const rename_step& r : renames) {
      const auto [dev, ino] = id(r.now);
      line(entry_line('R', {dev, ino, r.earlier ? static_cast<unsigned long long>(r.earlier_dev) : 0,
                            r.earlier ? static_cast<unsigned long long>(r.earlier_ino) : 0},
                      {r.staged, r.target}));
    }
    for (const auto& [name, st] : deletions) line(entry_line('X', {id(st).first, id(st).second}, {name}));
    for (const auto& [name, st] : drops) line(entry_line('K', {id(st).first, id(st).second}, {name}));
    for (const std::string& name : kept_files) line(entry_line('Y', {}, {name}));
    block += "C " + std::to_string(lines);
    if (const int err = append(std::move(block), true); err != 0) {
      // (A block cut short is never acted on; a whole one not on the disk
      // for sure is taken back off the record.)
      if (!take_back(err, "record", std::string())) {
        out.pending.clear();
        for (const rename_step& r : renames)
          out.pending.push_back(undone_file{r.shown, false, 0, std::string(), shown_now(r.staged)});
      }
      return out;
    }
  }
  // The renames, in the order the run first wrote the files: a plain rename
  // over the earlier file, which goes with it.
  std::set<std::string> folders;
  for (std::size_t k = 0; k < renames.size(); ++k) {
    const rename_step& r = renames[k];
    const int err = r.earlier ? (::rename(r.staged.c_str(), r.target.c_str()) == 0 ? 0 : errno)
                              : (::renameat2(AT_FDCWD, r.staged.c_str(), AT_FDCWD, r.target.c_str(), RENAME_NOREPLACE) == 0
                                     ? 0
                                     : errno);
    if (err != 0) {
      if (k == 0 && take_back(err, "rename", r.shown)) return out;
      leave(err, "rename", r.shown, k);
      return out;
    }
    folders.insert(parent_of(r.target));
  }
  for (std::size_t k = 0; k < deletions.size(); ++k) {
    const auto& [name, st] = deletions[k];
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      const int err = errno;
      if (renames.empty() && k == 0 && take_back(err, "delete", name)) return out;
      leave(err, "delete", name, renames.size());
      out.pending.push_back(undone_file{name, false, 0});
      return out;
    }
    folders.insert(parent_of(name));
  }
  // The names on the disk before the record goes: where that fails, the
  // record stays (the next run finds its names done).
  for (const std::string& dir : folders) {
    if (const int err = sync_folder(dir); err != 0) {
      leave(err, "sync", dir, renames.size());
      return out;
    }
  }
  // Only now do the earlier contents go.
  for (const auto& [name, st] : drops) ::unlink(name.c_str());
  return out;
}

// The units still open on staged files write where they are from now on
// (under the name, where it took it), out of the journal, which is cleared.
void end_journal(bool named) {
  for (auto& [u, f] : g.units) {
    if (!f->staged) continue;
    if (named) f->path = as_now(f->target);
    f->target.clear();
    f->staged = false;
    f->named = false;
  }
  g.journal.clear();
  g.made_dirs.clear();
  g.stranded.clear();
  g.journal_on = false;
  g.staging = false;
  g.keep_all_at_error = false;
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
  if (g.keep_all_at_error) return true;
  return std::any_of(g.journal.begin(), g.journal.end(), [](const journal_entry& e) { return e.keep; });
}

commit_outcome commit_kept(std::vector<std::string>& kept) {
  kept.clear();
  if (!g.journal_on) return {};
  if (g.keep_all_at_error) {
    std::vector<std::string> all;
    for (const journal_entry& e : g.journal) {
      if (e.staging ? !e.staged.empty() : e.dev != 0) all.push_back(e.shown);
    }
    commit_outcome out = commit_run();
    if (out.error == 0) kept = std::move(all);
    for (const undone_file& f : out.not_named) std::erase(kept, f.name);
    return out;
  }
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
    f->named = false;
  }
  for (const journal_entry& e : g.journal) {
    if (e.keep && (e.staging ? !e.staged.empty() : e.dev != 0)) kept.push_back(e.shown);
  }
  std::erase_if(g.journal, [&](const journal_entry& e) {
    return e.keep && std::none_of(out.not_named.begin(), out.not_named.end(),
                                  [&](const undone_file& f) { return f.name == e.shown && f.left.empty(); });
  });
  for (const undone_file& f : out.not_named) std::erase(kept, f.name);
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
  const std::string owner = "." + temporary_owner(leaf) + ".trov-";
  constexpr std::size_t random = 6;
  const std::filesystem::path dir = given.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!entry.starts_with(owner)) continue;
    const std::string_view rest = std::string_view(entry).substr(owner.size());
    if (!(rest.size() == random || (rest.size() == 4 + random && (rest.starts_with("new-") || rest.starts_with("old-")))))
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

std::vector<tidied_file> tidy_killed_runs(const std::vector<std::string>& names, std::string_view work_marker) {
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
  for (const std::string& dir : folders) {
    std::vector<std::string> records;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string leaf = it->path().filename().string();
      if (leaf.starts_with(record_file_prefix) && leaf.size() == record_file_prefix.size() + 6) records.push_back(it->path().string());
    }
    std::sort(records.begin(), records.end());
    for (const std::string& path : records) {
      if (path == g.record.path) continue;
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) continue;
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        continue;
      }
      std::string text;
      char block[65536];
      for (ssize_t n; (n = ::pread(fd, block, sizeof block, static_cast<off_t>(text.size()))) > 0;)
        text.append(block, static_cast<std::size_t>(n));
      std::string identity;
      std::vector<entry> entries;
      if (!parse(text, identity, entries)) {
        ::close(fd);
        continue;
      }
      // A live run holds its record locked; where the file system has no
      // locks, the run the record names must be gone.
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool no_locks = errno != EWOULDBLOCK && errno != EINTR;
        if (!no_locks || !run_gone(identity)) {
          ::close(fd);
          continue;
        }
      }
      tidy_record(entries, std::string(work_marker), done);
      ::unlink(path.c_str());
      ::close(fd);
    }
  }
  g.tidied = static_cast<int>(done.size());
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
