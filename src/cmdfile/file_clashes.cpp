// The files named twice in the Command file.

#include "cmdfile/file_clashes.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/mslave.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "startup/run_lock.h"
#include "startup/file_names.h"

namespace file_clashes {
namespace {

constexpr std::string_view tag = "QGFCLS";

using fixed_text::lower;

// The words of a stored statement (a word that begins with a double quote
// runs to the next one), ";" last.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      end = close == std::string_view::npos ? std::string_view::npos : text.find(' ', close);
    }
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The text holds the word "file" (in any case), as every statement that
// names a file does.
bool names_a_file(std::string_view text) {
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    if ((text[i] | 0x20) == 'f' && (text[i + 1] | 0x20) == 'i' && (text[i + 2] | 0x20) == 'l' &&
        (text[i + 3] | 0x20) == 'e') {
      return true;
    }
  }
  return false;
}

// The statement's words begin with the words of keys (case ignored).
bool begins(const std::vector<std::string>& w, std::initializer_list<std::string_view> keys) {
  std::size_t k = 0;
  for (std::string_view key : keys) {
    if (k >= w.size() || lower(w[k]) != key) return false;
    ++k;
  }
  return true;
}

// The qualifiers of an extra statement: the text between its first "(" and
// the ")" after it, when the "(" comes before any other word.
std::string_view qualifiers_of(std::string_view text) {
  std::size_t i = text.find_first_of(" (");
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] != '(') return {};
  const std::size_t end = text.find(')', i);
  return end == std::string_view::npos ? std::string_view() : text.substr(i + 1, end - i - 1);
}

// The list (words parted by commas or blanks) holds the word (case ignored).
bool has_word(std::string_view list, std::string_view word) {
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t end = std::min(list.find_first_of(", ", i), list.size());
    if (lower(std::string(list.substr(i, end - i))) == word) return true;
    i = end + 1;
  }
  return false;
}

// The length of a name once its enclosing double quotes are off and, when
// replace, every "<cmf>" in it (in any case) is the root.
std::size_t replaced_length(std::string_view name, bool replace, std::string_view root) {
  name = fixed_text::trim(name);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  std::size_t length = name.size();
  if (!replace) return length;
  const std::string lowered = lower(std::string(name));
  for (std::size_t at = lowered.find("<cmf>"); at != std::string::npos; at = lowered.find("<cmf>", at + 5)) {
    length = length - 5 + std::max<std::size_t>(root.size(), 1);
  }
  return length;
}

struct reader {
  bool cmrtok;
  std::string root;
  termination::status_ref errmes;
  std::vector<named_file> files;

  // A name longer than a file name of the program can be: refused, never cut.
  void too_long(std::string_view name, std::size_t length, const std::string& statement) {
    file_names::refuse_long_name(tag, "the file of \"" + file_names::shortened(statement) + "\" (\"<cmf>\" replaced, suffix on)",
                                 name, length, errmes);
  }

  // name as the run opens it: quotes off, "<cmf>" replaced, and with a
  // suffix, the suffix taken off when it is there and put on.
  void add(std::string name, std::string_view suffix, const std::string& statement, use how,
           bool solution = false) {
    const std::size_t length = replaced_length(name, cmrtok, root);
    if (length > file_names::name_width) {
      too_long(name, length, statement);
      return;
    }
    std::string field = fixed_text::pad(name, file_names::name_width);
    krreps("cmf", cmrtok, root, field, errmes);
    if (errmes.is_error()) return;
    if (!suffix.empty()) kromsf(field, suffix, errmes);
    std::string n(fixed_text::trim(field));
    if (n.empty()) return;
    if (!suffix.empty()) n += suffix;
    if (n.size() > file_names::name_width) {
      too_long(n, n.size(), statement);
      return;
    }
    files.push_back(named_file{n, statement, how, solution});
  }
};

std::string suffix_of(std::string_view codeword, termination::status_ref errmes) {
  std::string suf(4, ' ');
  std::int32_t len = 0;
  krsuf(codeword, suf, len, errmes);
  return std::string(fixed_text::trim_right(suf));
}

// The file that names a path: its device and inode when it is there, and its
// canonical path. A path whose full form is longer than the system takes (in
// a folder whose own name is that long) has no canonical path: path_error
// says so, and the run cannot tell the file from another.
struct identity {
  bool on_disk = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string canon;
  std::error_code path_error;
};

identity identity_of(const std::string& name) {
  identity id;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    id.on_disk = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  }
  const std::filesystem::path absolute = std::filesystem::absolute(name, id.path_error);
  if (id.path_error) return id;
  std::error_code ec;
  const std::filesystem::path canon = std::filesystem::weakly_canonical(absolute, ec);
  if (ec == std::errc::filename_too_long) {
    id.path_error = ec;
    return id;
  }
  // A folder on the way that may not be read, say: the path as it is written.
  id.canon = ec ? absolute.lexically_normal().string() : canon.string();
  return id;
}

// The full path of a file named in the Command file cannot be had (for a
// relative name, the folder the run works in and the name): said with the
// reason, before anything is written.
void no_full_path(const named_file& f, const std::error_code& error, termination::status_ref errmes) {
  if (error == std::errc::filename_too_long) {
    kr_output::kr_to_out_1("t", 0, "\\\\n %% The name of the folder this run works in is too long: the full path of");
    kr_output::kr_to_out("t", 0, "  the file '", kr_output::literal_text(f.name), "' of \"", kr_output::literal_text(f.statement),
                         "\"");
    kr_output::kr_to_out("t", 0, "  is longer than the system takes for a path (", kr_output::num(PATH_MAX),
                         " characters).");
    kr_output::kr_to_out_1("t", 0, "  Run the program in a folder with a shorter name. (Nothing has been written.)");
    termination::status_stop(tag, "E-Folder name too long", termination::user_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, "\\\\n %% The full path of the file '", kr_output::literal_text(f.name), "' of \"",
                       kr_output::literal_text(f.statement), "\"");
  kr_output::kr_to_out("t", 0, "  cannot be had: the name of the folder this run works in is not known (",
                       kr_output::literal_text(error.message()), ").");
  kr_output::kr_to_out_1("t", 0, "  (Nothing has been written.)");
  termination::status_stop(tag, "E-Folder name not known", termination::user_err_id, errmes);
}

bool same(const identity& a, const identity& b) {
  if (a.on_disk && b.on_disk) return a.dev == b.dev && a.ino == b.ino;
  return a.canon == b.canon;
}

bool clash(use a, use b) {
  if (a == use::writes || b == use::writes) return true;
  return false;  // reads or either, twice: two inputs, or one data file's two names
}

void tidy_after_killed_run(const std::vector<named_file>& files, const std::string& work_root);

}  // namespace

std::vector<named_file> named_files(const krcm::cmf_store& cm, bool cmrtok, std::string_view root,
                                    termination::status_ref errmes) {
  reader r{cmrtok, std::string(root), errmes, {}};
  const std::string eq = suffix_of("eq", errmes), sln = suffix_of("sln", errmes), lu = suffix_of("lu", errmes),
                    env = suffix_of("env", errmes), log = suffix_of("log", errmes);
  const auto kind_suffix = [&](const std::string& kind) {
    const std::string k = lower(kind);
    return k == "environment" ? env : k == "lu" ? lu : k == "solution" ? sln : std::string();
  };
  bool solution_named = false, slc_written = true, uses_eq = false, uses_slc = false;
  std::string eq_used;
  for (std::int32_t n = 1; n <= cm.ncm && !errmes.is_error(); ++n) {
    const std::string_view stored = statement_text(n, cm);
    // Only statements that may name a file are looked at further.
    if (!names_a_file(stored)) continue;
    const std::string text(fixed_text::trim(stored));
    const std::vector<std::string> w = words_of(text);
    if (w.size() < 3) continue;
    const auto at = [&](std::size_t k) { return k < w.size() ? w[k] : std::string(); };
    if (begins(w, {"use", "equations", "file"})) {
      r.add(at(3), eq, text, use::reads);
      uses_eq = true;
      eq_used = at(3);
    } else if (begins(w, {"use", "slc", "file"})) {
      r.add(at(3), ".slc", text, use::reads);
      uses_slc = true;
    } else if (begins(w, {"use", "lu", "file"})) {
      r.add(at(3), lu, text, use::reads);
    } else if (begins(w, {"use", "environment", "file"})) {
      r.add(at(3), env, text, use::reads);
    } else if (begins(w, {"take", "closure", "from"}) || begins(w, {"modify", "closure", "from"})) {
      const std::string suffix = kind_suffix(at(3));
      if (!suffix.empty()) r.add(at(5), suffix, text, use::reads);
    } else if (begins(w, {"solution", "file", "="})) {
      r.add(at(3), sln, text, use::writes, true);
      r.add(at(3), ".slc", text, use::writes);
      solution_named = true;
    } else if ((begins(w, {"slc", "file", "="}) || begins(w, {"system_coefficients", "file", "="})) &&
               lower(at(3)) == "no") {
      slc_written = false;
    } else if (begins(w, {"equations", "file", "="})) {
      r.add(at(3), eq, text, use::writes);
    } else if (begins(w, {"save", "lu", "file"})) {
      r.add(at(3), lu, text, use::writes);
    } else if (begins(w, {"save", "environment", "file"})) {
      r.add(at(3), env, text, use::writes);
    } else if (begins(w, {"log", "file", "="}) || begins(w, {"log", "only", "="})) {
      if (lower(at(3)) == "yes") {
        if (cmrtok) r.add(r.root + log, "", text, use::writes);
      } else {
        r.add(at(3), "", text, use::writes);
      }
    } else if (begins(w, {"display", "file", "="})) {
      r.add(at(3), "", text, use::writes);
    } else if (begins(w, {"updated", "file"}) && at(3) == "=") {
      r.add(at(4), "", text, use::writes);
    } else if (begins(w, {"file"}) && at(2) == "=") {
      r.add(at(3), "", text, use::either);
    } else if (begins(w, {"xfile"})) {
      // An extra FILE statement names the file it makes (qualifier NEW) or
      // reads by its first text in double quotes.
      const std::string_view qualifiers = qualifiers_of(text);
      const std::size_t open = text.find('"');
      const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
      if (close != std::string::npos && close > open + 1) {
        r.add(text.substr(open + 1, close - open - 1), "", text,
              has_word(qualifiers, "new") ? use::writes : use::reads);
      }
    } else {
      // Shocks and the like: the word after "file" names a file read.
      for (std::size_t k = 1; k + 1 < w.size(); ++k) {
        if (lower(w[k]) == "file" && (lower(w[0]).find("shock") != std::string::npos || w[k - 1] == "=" ||
                                      lower(w[k - 1]) == "from")) {
          if (w[k + 1] != ";" && w[k + 1] != "=") r.add(w[k + 1], "", text, use::reads);
          break;
        }
      }
    }
  }
  // Defaults: the Solution file named after the Command file, the SLC file
  // of the Equations file used.
  if (!solution_named && cmrtok && !errmes.is_error()) {
    const std::string text = "(the Solution file named after the Command file)";
    r.add(r.root, sln, text, use::writes, true);
    if (slc_written) r.add(r.root, ".slc", text, use::writes);
  }
  if (uses_eq && !uses_slc && !errmes.is_error()) {
    r.add(eq_used, ".slc", "(the SLC file of \"use equations file " + eq_used + " ;\")", use::reads);
  }
  if (!slc_written) {
    std::erase_if(r.files, [](const named_file& f) {
      return f.how == use::writes && f.name.size() > 4 && lower(f.name.substr(f.name.size() - 4)) == ".slc";
    });
  }
  return r.files;
}

void check_file_clashes(const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  bool cmrtok = false;
  std::string root(512, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  if (errmes.is_error()) return;
  root.resize(static_cast<std::size_t>(std::max<std::int32_t>(lroot, 0)));
  const std::vector<named_file> files = named_files(cm, cmrtok, root, errmes);
  if (errmes.is_error()) return;
  std::vector<identity> ids;
  ids.reserve(files.size());
  for (const named_file& f : files) {
    ids.push_back(identity_of(f.name));
    if (ids.back().path_error) {
      no_full_path(f, ids.back().path_error, errmes);
      return;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (!clash(files[i].how, files[j].how) || !same(ids[i], ids[j])) continue;
      if (files[i].statement == files[j].statement) continue;  // one statement's own files
      kr_output::kr_to_out("t", 0, "\\\\n %% The file '", kr_output::literal_text(files[j].name),
                           "' is named by two statements:");
      kr_output::kr_to_out("t", 0, "      ", kr_output::literal_text(files[i].statement));
      kr_output::kr_to_out("t", 0, "      ", kr_output::literal_text(files[j].statement));
      kr_output::kr_to_out_1("t", 0, "  The run writes that file, so no other statement may name it:");
      kr_output::kr_to_out_1("t", 0, "  give one of them another name. (Nothing has been written.)");
      termination::status_stop(tag, "E-Two statements name the same file", termination::user_err_id, errmes);
      return;
    }
  }
  // The files read are the run's inputs from now on.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].how == use::reads && ids[i].on_disk) fio::note_input(files[i].name);
  }
  // One run at a time writes the files named after its Solution file, and
  // each other file a run writes.
  for (const named_file& f : files) {
    if (f.solution) {
      lock_run_files(f.name, errmes);
      if (errmes.is_error()) return;
      break;
    }
  }
  // The work files named after the Command file (its extra statements'
  // files, say).
  if (cmrtok) {
    lock_work_files(root, errmes);
    if (errmes.is_error()) return;
  }
  for (const named_file& f : files) {
    if (f.how != use::writes || f.solution) continue;
    lock_written_file(f.name, errmes);
    if (errmes.is_error()) return;
  }
  tidy_after_killed_run(files, cmrtok ? std::string(root) : std::string());
}

namespace {

// A name as the tidy's rows show it: control characters (a newline in a
// name) written as escapes, so that each row stays one line, then made
// literal for the routing of messages.
std::string shown_name(std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Each escape a backslash and a letter, which literal_text below keeps
    // as text (made of characters, not of a message literal).
    if (c == '\n') {
      out += '\\';
      out += 'n';
    } else if (c == '\t') {
      out += '\\';
      out += 't';
    } else if (u < 0x20 || u == 0x7f) {
      out += '\\';
      out += 'x';
      out += hex[u >> 4];
      out += hex[u & 0xF];
    } else {
      out += c;
    }
  }
  return kr_output::literal_text(out);
}

// What runs that died left of the files this run names, now that this run
// holds their locks and before it writes anything: each dead run's record
// is finished or undone (fio::tidy_killed_runs), and each file it tidied,
// each file a record names that this run left, each record it could not
// act on, and each temporary beside a file of this run that no record
// names, is said.
void tidy_after_killed_run(const std::vector<named_file>& files, const std::string& work_root) {
  using kr_output::kr_to_out;
  using act = fio::tidied_file::act;
  using cause = fio::tidied_file::cause;
  // Every file the run may read is never acted on: those it only reads,
  // and the data files of "file ... = ... ;" (read, or written, as the
  // model's logical file says, which is not known yet) but for one beside
  // which a lock file stands: a run takes a lock beside each file it
  // writes before it writes it, so that is a file an earlier run of the
  // same statement wrote (a new file of the model's, whose commit the dead
  // run may have left half made), not one it only read. The Command file
  // is an input already.
  std::vector<std::string> names, reads;
  std::string solution;
  for (const named_file& f : files) {
    if (f.how != use::reads) names.push_back(f.name);
    if (f.how == use::reads) reads.push_back(f.name);
    if (f.how == use::either) {
      struct stat st {};
      const std::string lock = fio::own_name(fio::own_name_kind::lock_file, f.name);
      if (::lstat(lock.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) reads.push_back(f.name);
    }
    if (f.solution && solution.empty()) solution = f.name;
  }
  if (!work_root.empty()) names.push_back(work_root + ".work");
  // (Every file of a servant's work folder has a name of the servants' own,
  // beginning "servant-".)
  const std::vector<fio::tidied_file> done =
      fio::tidy_killed_runs(names, reads, mslave::work_directory_marker, "servant-", solution);
  const auto reason = [](int err) { return kr_output::literal_text(std::strerror(err)); };
  // The heading of the commit's rows says whether all of it was finished.
  const bool all_finished =
      std::none_of(done.begin(), done.end(), [](const fio::tidied_file& t) { return t.what == act::not_finished; });
  bool finished_said = false;
  for (const fio::tidied_file& t : done) {
    const std::string temporary = shown_name(t.temporary), file = shown_name(t.file);
    switch (t.what) {
      case act::finished:
      case act::not_finished:
        if (!finished_said) {
          kr_to_out("t", 0,
                    all_finished
                        ? "\\\\n %% An earlier run did not finish giving its files their names: this run finished that."
                        : "\\\\n %% An earlier run did not finish giving its files their names: this run finished what it could.");
          finished_said = true;
        }
        if (t.what == act::finished) {
          kr_to_out("t", 0, "   '", file, "'  (its new contents now stand under its name)");
        } else if (t.error == ENOENT) {
          kr_to_out("t", 0, "   '", file, "'  (NOT finished: its new contents are no longer in '", temporary,
                    "'; the name keeps what it holds)");
        } else {
          kr_to_out("t", 0, "   '", file, "'  (NOT finished: ",
                    t.error == EEXIST ? std::string("another file stands under its name") : reason(t.error),
                    "; its new contents stay in '", temporary, "')");
        }
        break;
      case act::removed:
      case act::not_removed:
        kr_to_out("t", 0, "\\\\n %% Left by an earlier run that did not finish: '", temporary, "'");
        kr_to_out("t", 0, "   (what that run had written of '", file,
                  t.what == act::removed ? "', which never took its name): removed."
                                         : "') could not be removed (" + reason(t.error) + "): it stays.");
        break;
      case act::put_back:
      case act::not_put_back:
        kr_to_out("t", 0, "\\\\n %% Left by an earlier run that did not finish: '", temporary, "'");
        kr_to_out("t", 0, "   (what '", file,
                  t.what == act::put_back
                      ? "' held before that run): put back under its name."
                      : "' held before that run) could not be put back (" +
                            (t.error == EEXIST ? std::string("another file stands under its name") : reason(t.error)) +
                            "): it stays.");
        break;
      case act::folder_removed:
      case act::folder_not_removed:
        kr_to_out("t", 0, "\\\\n %% Left by an earlier run that did not finish: its servant's work folder '", temporary, "'");
        kr_to_out("t", 0, t.what == act::folder_removed ? std::string("   (removed).")
                                                         : "   could not be removed (" + reason(t.error) + "): it stays.");
        break;
      case act::left_unnamed:
        kr_to_out("t", 0, "\\\\n %% A file that no record of an earlier run names: '", temporary, "'");
        kr_to_out("t", 0, "   beside '", file, "': this run leaves it as it is (remove it when it is not needed).");
        break;
      case act::left_named:
        kr_to_out("t", 0, "\\\\n %% A record of an earlier run that did not finish names '", temporary,
                  "': this run leaves it as it is");
        if (t.why == cause::read_by_run) {
          kr_to_out("t", 0, "   (this run reads it).");
        } else if (t.why == cause::not_temporary && t.file.empty()) {
          kr_to_out("t", 0, "   (it is not a name this program gives the earlier contents of a file).");
        } else if (t.why == cause::not_temporary) {
          kr_to_out("t", 0, "   (it is not a temporary file of this program beside '", file, "').");
        } else if (t.why == cause::not_run_file) {
          kr_to_out("t", 0, "   (this run does not write it, and no lock file of that run stands beside it: that run"
                            " did not write it).");
        } else if (t.why == cause::not_own_folder) {
          kr_to_out("t", 0, "   (a folder that is not a servants' work folder holding only the servants' files).");
        } else {
          kr_to_out("t", 0, "   (it lies outside the folders that run's files stood in, or is reached through a linked"
                            " folder).");
        }
        break;
      case act::record_unread: {
        kr_to_out("t", 0, "\\\\n %% A record of a run that this run cannot read: '", temporary, "'");
        switch (t.why) {
          case cause::cut:
            kr_to_out("t", 0, "   (it is cut short in its header: that run stopped as it began).");
            break;
          case cause::other_version:
            kr_to_out("t", 0, "   (another release of the program wrote it: its first line is '", file, "').");
            break;
          case cause::damaged:
            kr_to_out("t", 0, "   (its bytes fail their check before its end: it is damaged).");
            break;
          default:
            kr_to_out("t", 0, "   (it is not a run record of this program: its first line is '", file, "').");
            break;
        }
        kr_to_out("t", 0, "   This run leaves it and the files it names as they are. Finish that run's files with the");
        kr_to_out("t", 0, "   release that wrote the record, or look at the files beside it and remove the record");
        kr_to_out("t", 0, "   when no run works in this folder.");
        break;
      }
      case act::record_removed: {
        // (The lock files it left that this run has taken over by now: those
        // of files this run writes; the others block no run.)
        const int locks = run_lock::taken_over();
        std::string what = "its record '" + temporary + "'";
        if (t.count > 0) what += (locks > 0 ? ", " : " and ") + std::to_string(t.count) + (t.count == 1 ? " file it had made" : " files it had made");
        if (locks > 0) what += " and took over " + std::to_string(locks) + (locks == 1 ? " lock file it left" : " lock files it left");
        kr_to_out("t", 0, "\\\\n %% An earlier run did not finish (no file of it took its name): this run removed ",
                  what, "; the earlier results stand as they were.");
        break;
      }
      case act::record_moved: {
        kr_to_out("t", 0, "\\\\n %% A record of an earlier run that did not finish, in a folder moved here from another file",
                  " system (it was made in '", file, "'): '", temporary, "'");
        if (t.names.empty()) {
          kr_to_out("t", 0, "   No file of that run took its name: the names hold what they held before it.");
        } else {
          kr_to_out("t", 0, "   That run was giving its files their names when it stopped, so these names may hold files of");
          kr_to_out("t", 0, "   two runs, some of the earlier run and some of that run:");
          for (const std::string& n : t.names) kr_to_out("t", 0, "   '", shown_name(n), "'");
          kr_to_out("t", 0, "   Run that simulation again to have its complete results under them.");
        }
        kr_to_out("t", 0, "   This run removed the record",
                  t.count > 0 ? " and " + std::to_string(t.count) + " files of new contents that never took their names"
                              : std::string(),
                  t.error != 0 ? std::string(" (the record could not be removed: ") + reason(t.error) + ")." : std::string("."));
        break;
      }
      case act::record_elsewhere:
        kr_to_out("t", 0, "\\\\n %% A record of a run that was made in another folder: '", temporary, "'");
        kr_to_out("t", 0, "   (a copy: it was made in '", file, "'). This run leaves it and the files it names as they");
        kr_to_out("t", 0, "   are: the run it belongs to keeps its own. Remove the copy when it is not needed.");
        break;
    }
  }
}

}  // namespace

void lock_written_file(std::string_view file, termination::status_ref errmes) {
  const run_lock::outcome o = run_lock::take_file(file);
  if (o == run_lock::outcome::taken) return;
  termination::status_stop(tag, run_lock::explain("the file", file, o), termination::user_err_id, errmes);
}

void lock_run_files(std::string_view solution_file, termination::status_ref errmes) {
  const run_lock::outcome o = run_lock::take(solution_file);
  if (o == run_lock::outcome::taken) return;
  termination::status_stop(tag, run_lock::explain("the files named after the Solution file", solution_file, o),
                           termination::user_err_id, errmes);
}

void lock_work_files(std::string_view root, termination::status_ref errmes) {
  const run_lock::outcome o = run_lock::take_stem(root);
  if (o == run_lock::outcome::taken) return;
  termination::status_stop(tag, run_lock::explain("the work files named after the Command file", root, o),
                           termination::user_err_id, errmes);
}

}  // namespace file_clashes
