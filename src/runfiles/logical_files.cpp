// The logical files and their actual files: naming, checking and opening them
// at the start of a run (qgoadf), the slot checks (qgcfn), switching units
// (qgcofl), record lengths of text files (qgrlut), and the checks of the BCV
// file's counts (qgntb1), of the Display file's name (qgntds) and of update
// files before they are written (qgocuf).

#include "runfiles/logical_files.h"
#include "startup/answers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/file_clashes.h"
#include "cmdfile/statement_access.h"
#include "har_array/creation_info.h"
#include "har_array/header_queries.h"
#include "har_array/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/run_counts.h"
#include "runfiles/run_file_seal.h"
#include "runfiles/runfiles_hooks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "textnum/install_constants.h"

namespace logical_files {

namespace {
data_units_state g;
const bool registered = run_state::add_reset([] { g = data_units_state{}; });

std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

constexpr std::string_view qgoadf_tag = "QGOADF";

// Element (row, slot) of the two-dimensional actual-file tables.
std::size_t at(std::int32_t row, std::int32_t slot) {
  const auto& t = qbqgcom1::vars();
  return static_cast<std::size_t>((row - 1) + (slot - 1) * t.mmnfl);
}
void set_afn(std::int32_t row, std::int32_t slot, std::string_view name) {
  (*qbqgcom1::vars().afn)[at(row, slot)] = name;
}
void set_afs(std::int32_t row, std::int32_t slot, char state) { (*qbqgcom1::vars().afs)[at(row, slot)] = state; }

// The logical name and the type of logical file i, without trailing blanks.
std::string fllnam(std::int32_t i) { return trim((*qbqgcom1::vars().fllnam)[static_cast<std::size_t>(i - 1)].view()); }
std::string fltyp(std::int32_t i) { return trim((*qbqgcom1::vars().fltyp)[static_cast<std::size_t>(i - 1)].view()); }

// Equal names by the installation's rule.
bool same_name(const std::string& a, const std::string& b, bool case_sensitive) {
  if (case_sensitive) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Shows statement number of the Command file in store, with a marker.
void show_statement(const krcm::cmf_store& cm, std::int32_t number, termination::status_ref errmes) {
  const std::int32_t start = std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]);
  cmsep("sm", number, start, cm, errmes);
}

// The row of the logical file that statement number names (lname, letter
// case ignored); an unknown name is shown and stops the run (0).
std::int32_t named_row(const krcm::cmf_store& cm, std::int32_t number, const std::string& lname,
                       termination::status_ref errmes) {
  const std::int32_t n = qbqgcom1::vars().numfl;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (same_name(fllnam(i), trim(lname), false)) return i;
  }
  show_statement(cm, number, errmes);
  kr_output::kr_to_out("t", 0, "\\\\n %% Unknown logical file name '", trim(lname), "'.");
  termination::status_stop(qgoadf_tag, "E-Unknown logical file name", termination::user_err_id, errmes);
  return 0;
}

// Asks at the terminal for the name of a file about to be made (no Command
// file): a name may not begin with a blank.
std::string ask_file_name(termination::status_ref errmes) {
  for (;;) {
    kr_output::kr_to_out("t", 0, "\\\\n Input the full name (INCLUDING suffix) of this file.");
    std::string answer(512, ' ');
    krincs(answer, errmes);
    if (errmes.is_error()) return {};
    if (answer[0] != ' ') return trim(answer);
    kr_output::kr_to_out("t", 0, " Filenames should not begin with a blank character.");
  }
}

// The report-file lines of one data file.
void report_lines(std::int32_t rpun, std::string_view kind, std::string_view use, std::string_view lname,
                  const std::string& name_line, std::int32_t unit, termination::status_ref errmes) {
  auto& nioufl = run_counts::vars().nioufl;
  ++nioufl;
  std::string line(512, ' ');
  auto place = [&](std::size_t col, std::string_view s) { line.replace(col - 1, s.size(), s); };
  place(1, "Lfile ");
  place(7, std::to_string(nioufl));
  place(15, kind);
  place(20, use);
  place(28, lname.substr(0, std::min<std::size_t>(18, lname.size())));
  kr_output::kr_to_out("f", rpun, trim(line.substr(0, 45)));
  if (!name_line.empty()) {
    kr_output::kr_to_out("f", rpun, "File " + std::to_string(nioufl) + " = " + name_line);
  } else {
    krfnrp("File " + std::to_string(nioufl), unit, errmes);
  }
}

// The naming and test-creation of the updated data files: the switches and
// names of the run that its steps share, and the updated files found, in
// order. Each step that may stop the run returns false when the routine
// ends there.
struct updated_work {
  static constexpr std::string_view tag = qgoadf_tag;
  // An updated file of the run.
  struct updated {
    std::int32_t row;  // 1..numfl, numfl + 1 terminal data, 0 FORMULA(INITIAL) data
    std::string name;
  };
  logical_files::qgoadf_args& a;
  const krcm::cmf_store& cm;
  bool iscmdf;
  bool cmrtok;
  const std::string& root;
  bool case_sensitive;
  const std::vector<std::string>& afnorig1;
  bool report;
  std::int32_t rpun;
  termination::status_ref errmes;
  qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::int32_t n = t.numfl;
  std::vector<updated> files;

  char fludst(std::int32_t i) const { return (*t.fludst)[static_cast<std::size_t>(i - 1)]; }

  bool statements();
  bool original_rows();
  bool terminal_data();
  bool formula_initial_data();
  bool names_differ();
  bool create_each();
};

// The "updated file" statements fill slot 2.
bool updated_work::statements() {
  while (iscmdf) {
    std::int32_t number = 0;
    cmgnck("updated file", number, cm, errmes);
    if (number == 0) break;
    std::string lname(512, ' ');
    std::int32_t next = 0;
    cmgnwc(lname, number, 1, next, 2, cm, errmes);
    const std::int32_t row = named_row(cm, number, lname, errmes);
    if (row == 0) return false;
    if (fltyp(row) == "new") {
      show_statement(cm, number, errmes);
      kr_output::kr_to_out("t", 0, "\\\\n %% Logical file '", fllnam(row),
                           "' is a NEW file so must not\\\\n  produce updated version of it.");
      termination::status_stop(tag, "E-Do not update NEW file", termination::user_err_id, errmes);
      return false;
    }
    if (!afn(row, 2).empty()) {
      show_statement(cm, number, errmes);
      kr_output::kr_to_out("t", 0, "\\\\n %% Name of updated version of file '", fllnam(row),
                           "'\\\\n  has been specified twice on the Command file.");
      termination::status_stop(tag, "E-Updated file name specified twice", termination::user_err_id, errmes);
      return false;
    }
    std::int32_t p4 = 0;
    cmexwd("=", next, p4, 0, number, cm, errmes);
    std::string fname(512, ' ');
    std::int32_t p5 = 0;
    if (!file_name_word(fname, number, 5, p5, cm, errmes)) return false;
    std::int32_t p6 = 0;
    cmexwd(";", p5, p6, 0, number, cm, errmes);
    krreps("cmf", cmrtok, root, fname, errmes);
    if (fludst(row) != 'y' && fltyp(row) != "wuv") {
      kr_output::kr_to_out("t", 0, "\\\\n %% For information only. Nothing read from logical file '", fllnam(row),
                           "' is\\\\n  updated so an updated version of this file will not be produced.");
      kr_output::kr_to_out("t", 0, " [Thus a statement of the form\\\\n  \"updated file ", fllnam(row),
                           " = ... ;\"\\\\n is not needed in your Command file.]");
      continue;
    }
    set_afn(row, 2, trim(fname));
  }
  return true;
}

// The updated versions of the original files whose data are updated (and
// of the "wuv" files), each named.
bool updated_work::original_rows() {
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!(*t.flsm)[static_cast<std::size_t>(i - 1)]) continue;
    if (!((fltyp(i) == "old" && fludst(i) == 'y') || fltyp(i) == "wuv")) continue;
    const std::string ln = fllnam(i);
    kr_output::kr_to_out("t", 0, "\\\\n UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '", ln, "'");
    kr_output::kr_to_out("t", 0, (" " + std::string(74, '-')).substr(0, 50 + std::max<std::size_t>(1, ln.size())));
    if (!iscmdf) {
      const std::string asked = ask_file_name(errmes);
      if (errmes.is_error()) return false;
      set_afn(i, 2, asked);
    }
    if (afn(i, 2).empty()) {
      kr_output::kr_to_out("t", 0, "\\\\n %% No name has been given to updated data file with logical name '", ln, "'");
      kr_output::kr_to_out("t", 0, " (Put a statement of the form\\\\n  \"updated file ", ln,
                           " = <file_name> ;\"\\\\n in your Command file.)");
      termination::status_stop(tag, "E-One updated data file not named", termination::user_err_id, errmes);
      return false;
    }
    logical_files::qgcfn(i, 2, errmes);
    files.push_back({i, afn(i, 2)});
  }
  return true;
}

// The updated version of the data read initially from the terminal (the
// extra row).
bool updated_work::terminal_data() {
  if (!(a.extuf && t.mmnfl > n)) return true;
  const bool upd = fludst(n + 1) == 'y';
  if (upd) {
    kr_output::kr_to_out("t", 0, "\\\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\\\n  READ INITIALLY FROM THE TERMINAL");
  }
  bool found = false;
  std::string v(512, ' ');
  std::int32_t iv = 0;
  float rv = 0;
  if (iscmdf) {
    cmpsc("updated terminal data =", "c", 5, found, v, iv, rv, cm, errmes);
    if (found) krreps("cmf", cmrtok, root, v, errmes);
  } else if (upd) {
    v = ask_file_name(errmes);
    if (errmes.is_error()) return false;
    found = true;
  }
  if (!upd && found) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% For information only. Nothing read from the terminal is updated\\\\n  so an "
                         "updated version of terminal data will not be produced.");
    kr_output::kr_to_out("t", 0,
                         " [Thus a statement of the form\\\\n  \"updated terminal data = <file_name> ;\"\\\\n is not "
                         "needed in your Command file.]");
  } else if (upd && !found) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% No name has been given to the file to hold updated versions of\\\\n   data read "
                         "initially from the terminal..");
    kr_output::kr_to_out("t", 0,
                         " (Put a statement of the form\\\\n  \"updated terminal data = <file_name> ;\"\\\\n in your "
                         "Command file.)");
    termination::status_stop(tag, "E-Updated terminal data file not named", termination::user_err_id, errmes);
    return false;
  } else if (upd) {
    set_afn(n + 1, 2, trim(v));
    logical_files::qgcfn(n + 1, 2, errmes);
    files.push_back({n + 1, trim(v)});
  }
  return true;
}

// The file for the updated values of data set by FORMULA(INITIAL)s.
bool updated_work::formula_initial_data() {
  if (!a.suvfi) return true;
  kr_output::kr_to_out("t", 0, "\\\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\\\n  SET INITIALLY VIA FORMULA(INITIAL)s");
  bool found = false;
  std::string v(512, ' ');
  std::int32_t iv = 0;
  float rv = 0;
  if (iscmdf) {
    cmpsc("updated formula initial data =", "c", 6, found, v, iv, rv, cm, errmes);
  } else {
    v = ask_file_name(errmes);
    if (errmes.is_error()) return false;
    found = true;
  }
  if (found) {
    if (iscmdf) krreps("cmf", cmrtok, root, v, errmes);
  } else if (a.dopostsimpass1) {
    v = cmrtok ? root + "-suifil.ud0" : std::string("KRXXX.ud0");
  } else {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% No name has been given to the file to hold updated versions of\\\\n   data set "
                         "initially via FORMULA(INITIAL)s..");
    kr_output::kr_to_out("t", 0,
                         " (Put a statement of the form\\\\n  \"updated formula initial data = <file_name> ;\"\\\\n "
                         "in your Command file.)");
    termination::status_stop(tag, "E-Updated formula initial data file not named", termination::user_err_id, errmes);
    return false;
  }
  a.suifil = fixed_text::pad(trim(v), 512);
  files.push_back({0, trim(v)});
  return true;
}

// Every updated name against the original names and against the other
// updated names, before any file is created.
bool updated_work::names_differ() {
  for (std::size_t x = 0; x < files.size(); ++x) {
    const auto& f = files[x];
    if (f.row >= 1 && f.row <= n) {
      for (std::int32_t k = 1; k <= n; ++k) {
        const auto& orig = afnorig1[static_cast<std::size_t>(k - 1)];
        if (orig.empty() || !same_name(orig, f.name, case_sensitive)) continue;
        kr_output::kr_to_out("t", 0,
                             "\\\\n %% Names for updated data files must\\\\n  not be the same as for any original "
                             "data file.");
        kr_output::kr_to_out("t", 0, " But you have used the same name \"", f.name,
                             "\"\\\\n  for updated logical file \"", fllnam(f.row), "\" as for\\\\n  original logical file \"",
                             fllnam(k), "\".");
        kr_output::kr_to_out("t", 0, " Please re-run the program and choose a different \\\\n  name for the updated data file.");
        termination::status_stop(tag, "E-Update file name same as orig file name", termination::user_err_id, errmes);
        return false;
      }
    }
    if (f.row < 1 || f.row > n + 1) continue;
    for (std::size_t y = 0; y < x; ++y) {
      const auto& e = files[y];
      if (e.row < 1 || !same_name(e.name, f.name, case_sensitive)) continue;
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% Names for updated data files must\\\\n  be different for different logical files.");
      kr_output::kr_to_out("t", 0, " But you have used the same name '", f.name, "'\\\\n  for logical files '",
                           e.row <= n ? fllnam(e.row) : std::string(), "' and '",
                           f.row <= n ? fllnam(f.row) : std::string(), "'.");
      kr_output::kr_to_out("t", 0, " Please re-run the program and choose different names for one of these.");
      termination::status_stop(tag, "E-Update file name problem", termination::user_err_id, errmes);
      return false;
    }
  }
  return true;
}

// Each updated file created once, to prove that it can be written.
bool updated_work::create_each() {
  for (const auto& f : files) {
    const bool terminal = f.row == n + 1;
    const bool formula = f.row == 0;
    const bool ha = formula || (!terminal && (*t.flfm)[static_cast<std::size_t>(f.row - 1)] == 'h');
    bool ok = false;
    opflpn(g.wrun, f.name, "new", ha ? "header" : "formatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Unable to open updated data file", termination::user_err_id, errmes);
      return false;
    }
    if (report && !(formula && !a.suvfi)) {
      report_lines(rpun, ha ? "HA  " : "text", "updated", f.row >= 1 && f.row <= n ? fllnam(f.row) : std::string(),
                   std::string(), g.wrun, errmes);
    }
    if (!formula) set_afs(f.row, 2, 'w');
    std::string st(termination::status_width, ' ');
    clseq(g.wrun, terminal || formula ? "delete" : "keep", st);
    if (!formula) set_afs(f.row, 2, 'n');
  }
  return true;
}

// The updated data files: named from the Command file (without one, asked
// for at the terminal), checked against the original names and against each
// other on the names as given, then each created once. A clash stops the run
// also in recovery mode.
void updated_files(logical_files::qgoadf_args& a, const krcm::cmf_store& cm, bool iscmdf, bool cmrtok,
                   const std::string& root, bool case_sensitive, const std::vector<std::string>& afnorig1, bool report,
                   std::int32_t rpun, termination::status_ref errmes) {
  updated_work w{a, cm, iscmdf, cmrtok, root, case_sensitive, afnorig1, report, rpun, errmes};
  // The updated files of this run, in order: original rows, the terminal
  // data, the FORMULA(INITIAL) data.
  if (!w.statements() || !w.original_rows() || !w.terminal_data() || !w.formula_initial_data()) return;
  if (mslave::vars().isslave) return;
  if (!w.names_differ()) return;
  w.create_each();
}

// The next "file" statement of the Command file: its number (0 when none is
// left, -1 when the run stops: a statement without a file name), its logical
// name and its file name as written (512 characters).
std::int32_t next_file_statement(const krcm::cmf_store& cm, std::string& lname, std::string& fname,
                                 termination::status_ref errmes) {
  std::int32_t number = 0;
  cmgnck("file", number, cm, errmes);
  if (number == 0) return 0;
  lname.assign(512, ' ');
  fname.assign(512, ' ');
  std::int32_t next = 0;
  cmgnwc(lname, number, 1, next, 1, cm, errmes);
  if (!file_name_word(fname, number, 4, next, cm, errmes)) return -1;
  return number;
}

// A run from the Equations and SLC files of an earlier run reads none of its
// data files; the files its "file" statements (or the model) name must still
// be those the earlier run read, or the run would give the results of other
// data. Returns false when the run stops.
bool reused_data_check(const run_file_seal::reused_files& reused, const krcm::cmf_store& cm, bool iscmdf,
                       bool cmrtok, const std::string& root, termination::status_ref errmes) {
  if (!reused.has_records()) return true;
  auto& t = qbqgcom1::vars();
  const std::int32_t n = t.numfl;
  std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 0)));
  std::string lname, fname;
  while (iscmdf) {
    const std::int32_t number = next_file_statement(cm, lname, fname, errmes);
    if (number < 0) return false;
    if (number == 0) break;
    krreps("cmf", cmrtok, root, fname, errmes);
    for (std::int32_t i = 1; i <= n; ++i) {
      if (same_name(fllnam(i), trim(lname), false)) names[static_cast<std::size_t>(i - 1)] = trim(fname);
    }
  }
  std::vector<run_file_seal::named_data_file> files;
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if ((*t.flstat)[k] == 'a') names[k] = trim((*t.flanam)[k].view());
    files.push_back({fllnam(i), names[k]});
  }
  return run_file_seal::check_data(reused, files, errmes);
}

// The naming and test-creation of the intermediate update files of a
// simulation: the switches and names of the run that its steps share, the
// suffixes, the extra row and the rows named so far. Each step that may stop
// the run returns false when the routine ends there.
struct intermediate_work {
  static constexpr std::string_view tag = qgoadf_tag;
  const logical_files::qgoadf_args& a;
  const krcm::cmf_store& cm;
  bool iscmdf;
  bool cmrtok;
  const std::string& root;
  bool case_sensitive;
  termination::status_ref errmes;
  qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::int32_t n = t.numfl;
  std::vector<std::string> suffix = std::vector<std::string>(10);  // of "ud3" to "ud9"
  std::int32_t lsuf = 0;
  std::int32_t first_text = 0;  // the first updated text file
  bool text_update = false;
  bool extra = false;           // the extra row (numfl + 1) is used
  std::int32_t last = 0;        // the last row named
  std::string extra_stem;
  std::vector<std::int32_t> handled;  // the rows named, in order


  bool suffixes_and_extra_row();
  bool statements();
  void extra_data_stem();
  bool name_rows();
  enum class row_use { named, skipped, stopped };
  row_use use_of(std::int32_t p);
  bool stem_of(std::int32_t p, std::string& stem);
  bool names_of(std::int32_t p, const std::string& stem);
  bool create_each();
};

// The suffixes of the slots, and whether the extra row is needed.
bool intermediate_work::suffixes_and_extra_row() {
  for (int k = 3; k <= 9; ++k) {
    std::string s(4, ' ');
    krsuf("ud" + std::to_string(k), s, lsuf, errmes);
    suffix[static_cast<std::size_t>(k)] = s.substr(0, static_cast<std::size_t>(lsuf));
  }
  // The extra row.
  for (std::int32_t i = 1; i <= n && first_text == 0; ++i) {
    if ((*t.flsm)[static_cast<std::size_t>(i - 1)] && (*t.flfm)[static_cast<std::size_t>(i - 1)] == 't' &&
        (fltyp(i) == "old" || fltyp(i) == "wuv")) {
      first_text = i;
    }
  }
  text_update = first_text != 0;
  const std::string method(fixed_text::trim_right(a.method));
  if (text_update || a.extif) {
    extra = a.nmstsl > 1 || a.extuf || text_update || a.suvfi || (a.ucshm && method == "gragg") || a.mstsl1 > 1;
  }
  if (extra && n + 1 > t.mmnfl) {
    termination::status_stop(tag, "E 1 430", termination::user_err_id, errmes);
    return false;
  }
  last = extra ? n + 1 : n;
  return true;
}

// The "intermediate file" statements give slot 3.
bool intermediate_work::statements() {
  while (iscmdf) {
    std::int32_t number = 0;
    cmgnck("intermediate file", number, cm, errmes);
    if (number == 0) break;
    std::string lname(512, ' ');
    std::string stem(512, ' ');
    std::int32_t next = 0;
    cmgnwc(lname, number, 1, next, 2, cm, errmes);
    if (!file_name_word(stem, number, 5, next, cm, errmes)) return false;
    const std::int32_t row = named_row(cm, number, lname, errmes);
    if (row == 0) return false;
    if (!afn(row, 3).empty()) {
      show_statement(cm, number, errmes);
      kr_output::kr_to_out("t", 0, "\\\\n %% Name of intermediate version of file '", fllnam(row),
                           "'\\\\n  has been specified twice on the Command file.");
      termination::status_stop(tag, "E-Intermediate file name specified twice", termination::user_err_id, errmes);
      return false;
    }
    krreps("cmf", cmrtok, root, stem, errmes);
    set_afn(row, 3, trim(stem));
  }
  return true;
}

// The stem of the extra row from "intermediate extra data =".
void intermediate_work::extra_data_stem() {
  if (!(extra && iscmdf)) return;
  bool found = false;
  std::string v(512, ' ');
  std::int32_t iv = 0;
  float rv = 0;
  cmpsc("intermediate extra data =", "c", 5, found, v, iv, rv, cm, errmes);
  if (found) {
    krreps("cmf", cmrtok, root, v, errmes);
    extra_stem = trim(v);
  }
}

// Stems and names of the rows, checked against each other before any file
// is created.
bool intermediate_work::name_rows() {
  for (std::int32_t p = 1; p <= last; ++p) {
    const row_use use = use_of(p);
    if (use == row_use::stopped) return false;
    if (use == row_use::skipped) continue;
    std::string stem;
    if (!stem_of(p, stem) || !names_of(p, stem)) return false;
    handled.push_back(p);
  }
  return true;
}

// Whether row p gets intermediate files: the extra row does; a row not used,
// not an original Header Array file, or in a simulation of one step does
// not; an original file whose data are not updated stands for its own
// updated versions (slots 8 and 9).
intermediate_work::row_use intermediate_work::use_of(std::int32_t p) {
  if (p == n + 1) return row_use::named;
  if (!(*t.flsm)[static_cast<std::size_t>(p - 1)]) return row_use::skipped;
  if (!(fltyp(p) == "old" || fltyp(p) == "wuv")) return row_use::skipped;
  if ((*t.flfm)[static_cast<std::size_t>(p - 1)] != 'h') return row_use::skipped;
  if (a.nmstsl == 1 && a.mstsl1 == 1) return row_use::skipped;
  if ((*t.fludst)[static_cast<std::size_t>(p - 1)] != 'y' && fltyp(p) != "wuv") {
    if (a.usoebc && (a.autacc || a.nsint > 1)) {
      kr_output::kr_to_out("t", 0, "\\\\n %% Nothing on data file with logical name '", fllnam(p),
                           "' is updated.\\\\n Consequently, at present you cannot carry out this");
      kr_output::kr_to_out("t", 0,
                           "  simulation starting from existing Equations and BCV files.\\\\n Please re-run this "
                           "starting from the original data\\\\n  files (rather than from the Equations/BCV "
                           "files).");
      termination::status_stop(tag, "E-Must start from original data", termination::user_err_id, errmes);
      return row_use::stopped;
    }
    set_afn(p, 8, afn(p, 1));
    set_afn(p, 9, afn(p, 1));
    return row_use::skipped;
  }
  return row_use::named;
}

// The stem of row p: from the Command file or the terminal, else the
// default from its updated name, else one made up.
bool intermediate_work::stem_of(std::int32_t p, std::string& stem) {
  const bool is_extra = p == n + 1;
  // The default stem from an updated name.
  std::string def;
  const bool none = !a.doud || (is_extra && a.extif && !a.extuf && !text_update && !a.suvfi);
  if (!none) {
    std::string upd = afn(p, 2);
    if (is_extra && !a.extuf) upd = a.suvfi ? trim(a.suifil) : (first_text ? afn(first_text, 2) : std::string());
    if (static_cast<std::int32_t>(upd.size()) > lsuf) def = upd.substr(0, upd.size() - static_cast<std::size_t>(lsuf));
  }
  stem = is_extra ? extra_stem : afn(p, 3);
  if (!iscmdf) {
    // Without a Command file the stem is asked for, with the default offered.
    kr_output::kr_to_out("t", 0, "\\\\n Name of file to use for intermediate updated versions");
    kr_output::kr_to_out("t", 0, is_extra ? std::string("   of extra data. (No suffix is necessary.)")
                                          : "   of data file with logical name '" + fllnam(p) + "'");
    if (!def.empty()) kr_output::kr_to_out("t", 0, " Enter carriage-return to use the name:   '", def, "'");
    std::string answer(512, ' ');
    krincs(answer, errmes);
    if (errmes.is_error()) return false;
    stem = trim(answer);
  }
  if (stem.empty()) stem = def;
  if (stem.empty()) {
    if (cmrtok) {
      stem = root + "-KRXXX" + std::to_string(p);
    } else if (is_extra) {
      stem = "KRXXX";
    } else {
      const std::string digits = std::to_string(p);
      if (digits.size() >= 5) {
        termination::status_stop(tag, "E-LCHINT too large", termination::prog_err_id, errmes);
        return false;
      }
      stem = std::string("KRXXX").substr(0, 5 - digits.size()) + digits;
    }
  }
  return true;
}

// The names of the slots of row p, each its stem and its suffix; the stem
// must differ from those of the rows named before.
bool intermediate_work::names_of(std::int32_t p, const std::string& stem) {
  for (int j = 3; j <= 9; ++j) {
    const std::string name = stem + suffix[static_cast<std::size_t>(j)];
    // Cut to a file name's width, the names of two files could be one.
    if (name.size() > file_names::name_width) {
      file_names::refuse_long_name(tag, "an intermediate updated file of '" + (p <= n ? fllnam(p) : std::string()) + "'",
                                   name, name.size(), errmes);
      return false;
    }
    set_afn(p, j, name);
  }
  for (auto q : handled) {
    if (!same_name(afn(q, 3), afn(p, 3), case_sensitive)) continue;
    std::string st3 = afn(p, 3);
    st3 = st3.substr(0, std::max<std::size_t>(1, st3.size() - static_cast<std::size_t>(lsuf)));
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% Names excluding suffix for updated data files must\\\\n  be different for "
                         "different logical files.");
    kr_output::kr_to_out("t", 0, " But you have used the same name excluding suffix '", st3,
                         "'\\\\n  for logical files '", q <= n ? fllnam(q) : std::string(), "' and '",
                         p <= n ? fllnam(p) : std::string(), "'.");
    kr_output::kr_to_out("t", 0, " Please re-run the program and choose different names for one of these.");
    termination::status_stop(tag, "E-Intermediate file name problem", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// Each used slot created and deleted again.
bool intermediate_work::create_each() {
  for (auto p : handled) {
    const bool is_extra = p == n + 1;
    for (int j = 3; j <= 9; ++j) {
      bool used = false;
      if (j == 3 || j == 4) used = a.ucshm;
      if (j == 5) used = is_extra || a.nmstsl != 1;
      if (j == 6) used = a.nmstsl != 1;
      if (j == 7) used = a.nmstsl != 1 && a.nmstsl != 2;
      if (j == 8 || j == 9) {
        if (a.autacc) {
          used = true;
        } else if (is_extra && a.dopostsimpass1) {
          used = j == 8 || a.nsint != 1;
        } else {
          used = a.nsint != 1 && !(j == 9 && a.nsint == 2);
        }
      }
      if (!used) continue;
      logical_files::qgcfn(p, j, errmes);
      bool ok = false;
      opflpn(g.wrun, afn(p, j), "new", "unformatted", ok, errmes);
      if (!ok) {
        // A name from the Command file cannot be given again here.
        kr_output::kr_to_out("t", 0, "\\\\n Unable to open one of the intermediate update files.");
        termination::status_stop(tag, "E-File not opened", termination::user_err_id, errmes);
        return false;
      }
      if (qgdebg::is_on(qgdebg::temporary_update_messages)) {
        if (is_extra) {
          kr_output::kr_to_out("t", 0, "Will be using extra temp update file\\\\n   ", afn(p, j));
        } else {
          kr_output::kr_to_out("t", 0, "Associated with logical file \"", fllnam(p),
                               "\",  will be using temp update file\\\\n   ", afn(p, j));
        }
      }
      set_afs(p, j, 'w');
      std::string st(termination::status_width, ' ');
      clseq(g.wrun, "delete", st);
      set_afs(p, j, 'n');
    }
  }
  return true;
}

// The intermediate update files of a simulation.
void intermediate_files(const logical_files::qgoadf_args& a, const krcm::cmf_store& cm, bool iscmdf, bool cmrtok,
                        const std::string& root, bool case_sensitive, termination::status_ref errmes) {
  intermediate_work w{a, cm, iscmdf, cmrtok, root, case_sensitive, errmes};
  krsefo(false, errmes);
  if (!w.suffixes_and_extra_row() || !w.statements()) return;
  w.extra_data_stem();
  if (!w.name_rows() || !w.create_each()) return;
  krsefo(true, errmes);
}

}  // namespace

std::string afn(std::int32_t row, std::int32_t slot) {
  return trim((*qbqgcom1::vars().afn)[at(row, slot)].view());
}
char& afs(std::int32_t row, std::int32_t slot) { return (*qbqgcom1::vars().afs)[at(row, slot)]; }

data_units_state& vars() { return g; }

void qgcfn(std::int32_t arg1, std::int32_t arg2, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCFN";
  kr_callinfo::guard guard(tag);
  const auto& t = qbqgcom1::vars();
  const std::string line = "QGFCN. ARG1=" + std::to_string(arg1) + ", ARG2=" + std::to_string(arg2);
  if (arg1 < 1 || arg1 > t.mmnfl) {
    kr_output::kr_to_out("t", 0, line);
    termination::status_stop(tag, "E-ARG1 problem", termination::prog_err_id, errmes);
    return;
  }
  if (arg2 < 1 || arg2 > 9) {
    kr_output::kr_to_out("t", 0, line);
    termination::status_stop(tag, "E-ARG2 problem", termination::prog_err_id, errmes);
    return;
  }
  if (afn(arg1, arg2).empty()) {
    kr_output::kr_to_out("t", 0, "\\\\n [AFN(" + std::to_string(arg1) + "," + std::to_string(arg2) + ") is blank.]");
    termination::status_stop(tag, "E-AFN problem", termination::prog_err_id, errmes);
  }
}

void qgcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, char type, char newfm,
            std::int32_t newfno, std::int32_t fsno, std::int32_t recl, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCOFL";
  kr_callinfo::guard guard(tag);
  if (type != 'r' && type != 'w') {
    termination::status_stop(tag, std::string("E-Unexpected type: ") + type, termination::prog_err_id, errmes);
    return;
  }
  if (newfm != 'h' && newfm != 't') {
    termination::status_stop(tag, std::string("E-Unexpected form: ") + newfm, termination::prog_err_id, errmes);
    return;
  }
  if (lfnop != 0) {
    if (type == 'w' && lffop == 'h') {
      clnwhf(unit, "keep", errmes);
    } else {
      clseq(unit, "keep", errmes);
    }
    set_afs(lfnop, fsno, 'k');
    lfnop = 0;
  }
  const std::string status = type == 'r' ? "OLD" : "WRO";
  const std::string name = trim(newfil);
  bool ok = false;
  if (newfm == 'h') {
    opflpn(unit, name, status, "HEADER", ok, errmes);
  } else {
    if (recl != 0) {
      termination::status_stop(tag, "E-Expect RECL=0", termination::prog_err_id, errmes);
      return;
    }
    std::int32_t acrec = 0;
    opsfpn(unit, name, status, "formatted", recl, acrec, ok, errmes);
    if (acrec != recl) {
      termination::status_stop(tag, "E-ACREC differs from RECL", termination::prog_err_id, errmes);
      return;
    }
  }
  if (!ok) {
    // The opener has named the file and said why; nothing is open on the
    // unit now, so the run cannot go on to read or write there.
    termination::status_stop(tag, "E-New file not opened", termination::user_err_id, errmes);
    return;
  }
  lfnop = newfno;
  set_afs(newfno, fsno, type);
  if (type == 'w') {
    bool endok = false;
    endseq(unit, newfm == 'h' ? "header" : "formatted", endok, errmes);
    if (!endok) errmes.set("E-Could not go to end of file");
  }
}

void qgrlut(termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRLUT";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  for (std::int32_t i = 1; i <= t.numrd; ++i) {
    if ((*t.rdtxor)[static_cast<std::size_t>(i - 1)] != 's') continue;
    const std::int32_t f = (*t.rdfln)[static_cast<std::size_t>(i - 1)];
    if (f < 1 || f > t.numfl) {
      termination::status_stop(tag, "E-FLNO out of range", termination::prog_err_id, errmes);
      return;
    }
    auto& r = (*t.flrls)[static_cast<std::size_t>(f - 1)];
    r = std::max(r, (*t.rddrls)[static_cast<std::size_t>(i - 1)]);
  }
  for (std::int32_t f = 1; f <= t.numfl; ++f) {
    auto& r = (*t.flrls)[static_cast<std::size_t>(f - 1)];
    if (r > 0) r = 16 * r + 1;
  }
}

namespace {

// The work of qgoadf: the run's switches, the Command file's root, the
// report file and the names as given, which its steps share. Each step that
// may stop the run returns false when the routine ends there.
struct data_files_run {
  static constexpr std::string_view tag = qgoadf_tag;
  qgoadf_args& a;
  const krcm::cmf_store& cm;
  termination::status_ref errmes;
  qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::int32_t n = t.numfl;
  std::string st = std::string(termination::status_width, ' ');
  bool case_sensitive = false;
  bool iscmdf = false;
  bool cmrtok = false;
  std::string cmroot = std::string(512, ' ');
  std::int32_t lcmrot = 0;
  std::int32_t rpun = 0;
  bool report = false;
  std::vector<std::string> afnorig1;  // the slot-1 name of each row as given
  std::vector<std::int32_t> rows;     // the rows this run opens, in order

  char flfm(std::int32_t i) const { return (*t.flfm)[static_cast<std::size_t>(i - 1)]; }

  bool begin();
  bool command_file_root();
  void clear_tables();
  bool file_statements();
  bool rows_to_open();
  void note_unwritten(std::int32_t i);
  bool open_data_files();
  bool open_one(std::int32_t i);
  bool try_open(std::int32_t i, bool old, std::int32_t unit, bool& ok, bool& terminal);
  void record_open(std::int32_t i, bool old, std::int32_t unit);
  void finish();
};

// The case rule, the Command file, the two data-file units and the
// suffixes of the intermediate files, which must all be of one length.
bool data_files_run::begin() {
  // Nothing of the model's FORMULA(INITIAL) data is updated: nothing to save.
  if (!a.anyinu) a.suvfi = a.suvfiaskedbyuser = false;
  std::int32_t cs = 1;
  krbnf1("case-sensitive file names", cs, errmes);
  case_sensitive = cs != 0;
  iscmdf = krcmdf(st);
  std::string d1 = "RDUN  ";
  std::string d2 = "WRUN  ";
  kruni2("new", g.rdun, d1, errmes);
  kruni2("new", g.wrun, d2, errmes);
  std::int32_t len0 = -1;
  for (int k = 3; k <= 9; ++k) {
    std::string suf(4, ' ');
    std::int32_t l = 0;
    krsuf("ud" + std::to_string(k), suf, l, errmes);
    if (len0 >= 0 && l != len0) {
      termination::status_stop(tag, "E-Suffix lengths not equal", termination::user_err_id, errmes);
      return false;
    }
    len0 = l;
  }
  return true;
}

// The Command file's root, which "<cmf>" in a name stands for.
bool data_files_run::command_file_root() {
  if (!iscmdf) return true;
  // A servant reads a copy of its master's Command file in its work
  // directory: "<cmf>" and the default names stand for its master's.
  if (mslave::vars().isslave) {
    runfiles_hooks::call(runfiles_hooks::hooks().servant_cmffile, "servant_cmffile", errmes);
    if (errmes.is_error()) return false;
    qgcmrt2(mslave::vars().mastercmffile, cmrtok, cmroot, lcmrot, errmes);
  } else {
    qgcmrt(cmrtok, cmroot, lcmrot, errmes);
  }
  return true;
}

// No file open on the data units, no names yet; the report file.
void data_files_run::clear_tables() {
  g.lfnord = 0;
  g.lfnowr = 0;
  g.lffowr = ' ';
  if (t.afn) std::fill(t.afn->begin(), t.afn->end(), fixed_text::text<qbqgcom1::afn_width>{});
  if (t.afs) std::fill(t.afs->begin(), t.afs->end(), ' ');
  if (t.flntru) std::fill(t.flntru->begin(), t.flntru->end(), 0);
  report = krrpt(rpun, st);
  afnorig1.assign(static_cast<std::size_t>(std::max(1, t.mmnfl)), std::string());
}

// The "file" statements fill slot 1.
bool data_files_run::file_statements() {
  if (!iscmdf) return true;
  for (;;) {
    std::string lname, fname;
    const std::int32_t number = next_file_statement(cm, lname, fname, errmes);
    if (number < 0) return false;
    if (number == 0) break;
    const std::int32_t row = named_row(cm, number, lname, errmes);
    if (row == 0) return false;
    if (!afn(row, 1).empty()) {
      show_statement(cm, number, errmes);
      kr_output::kr_to_out("t", 0, "\\\\n %% Name of original version of file '", fllnam(row),
                           "'\\\\n  has been specified twice on the Command file.");
      termination::status_stop(tag, "E-Original file name specified twice", termination::user_err_id, errmes);
      return false;
    }
    krreps("cmf", cmrtok, trim(cmroot), fname, errmes);
    if (fltyp(row) == "wuv") {
      kr_output::kr_to_out("t", 0, "\\\\n %% For information only. Logical file '", fllnam(row),
                           "' is only to hold updated");
      kr_output::kr_to_out("t", 0, " values.  Thus a statement of the form\\\\n  \"file ", fllnam(row),
                           " = ... ;\"\\\\n is not needed in your Command file.");
      continue;
    }
    set_afn(row, 1, trim(fname));
  }
  return true;
}

// A new file that the run does not write ("NWR = yes ;") but that stands
// under its name from an earlier run: it holds that run's results, which the
// last lines say.
void data_files_run::note_unwritten(std::int32_t i) {
  std::string fname = afn(i, 1);
  if ((*t.flstat)[static_cast<std::size_t>(i - 1)] == 'a') {
    fname = fixed_text::pad(trim((*t.flanam)[static_cast<std::size_t>(i - 1)].view()), 512);
    if (iscmdf) {
      std::string status(termination::status_width, ' ');
      krreps("cmf", cmrtok, trim(cmroot), fname, status);
      if (termination::is_error(status)) return;
    }
    fname = trim(fname);
  }
  std::error_code ec;
  if (fname.empty() || !std::filesystem::is_regular_file(fname, ec)) return;
  auto& names = termination::vars().unwritten_earlier;
  if (std::find(names.begin(), names.end(), fname) == names.end()) names.push_back(fname);
}

// The rows this run opens, with their names as given; a missing name and a
// name given both to an existing and to a new file are refused before any
// file is opened or created.
bool data_files_run::rows_to_open() {
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!(*t.flsm)[static_cast<std::size_t>(i - 1)]) continue;
    const std::string ty = fltyp(i);
    if (ty == "wuv") continue;
    if (ty == "new" && (!qgrun1::vars().dowr || mslave::vars().isslave)) {
      if (a.tnwr && !mslave::vars().isslave) note_unwritten(i);
      continue;
    }
    if ((*t.flstat)[static_cast<std::size_t>(i - 1)] == 'a') {
      // The name the FILE statement fixes; "<cmf>" in it stands for the
      // Command file's name, as in every other file name.
      std::string fname = fixed_text::pad(trim((*t.flanam)[static_cast<std::size_t>(i - 1)].view()), 512);
      if (iscmdf) krreps("cmf", cmrtok, trim(cmroot), fname, errmes);
      if (errmes.is_error()) return false;
      set_afn(i, 1, trim(fname));
    } else if (!iscmdf) {
      // Terminal mode: the name is asked for, before any check or open.
      const std::string heading = (ty == "old" ? "ORIGINAL DATA FILE WITH LOGICAL NAME '" : "NEW DATA FILE WITH LOGICAL NAME '") +
                                  fllnam(i) + "'";
      kr_output::kr_to_out("t", 0, "\\\\n ", heading);
      const std::size_t width = (ty == "old" ? 40 : 35) + std::max<std::size_t>(1, fllnam(i).size());
      kr_output::kr_to_out("t", 0, " " + std::string(width - 1, '-'));
      const char form = flfm(i);
      if (form == 'h' || (form == 't' && (*t.flrls)[static_cast<std::size_t>(i - 1)] > 0)) {
        set_afn(i, 1, ask_file_name(errmes));
        if (errmes.is_error()) return false;
      } else if (form == 'g' || form == 't') {
        kr_output::kr_to_out("t", 0, " Please input the full name (including suffix) of this file, or");
        kr_output::kr_to_out("t", 0, "  enter a carriage-return to make this the terminal.");
        std::string answer(512, ' ');
        krincs(answer, errmes);
        if (errmes.is_error()) return false;
        if (trim(answer).empty()) continue;  // the terminal: nothing is opened
        set_afn(i, 1, trim(answer));
      } else {
        continue;
      }
    } else if (afn(i, 1).empty()) {
      kr_output::kr_to_out("t", 0, "\\\\n %% No name has been given to data file with logical name '", fllnam(i),
                           "'");
      kr_output::kr_to_out("t", 0, " (Put a statement of the form\\\\n  \"file ", fllnam(i),
                           " = <file_name> ;\"\\\\n in your Command file.)");
      termination::status_stop(tag, "E-One data file not named", termination::user_err_id, errmes);
      return false;
    }
    if (ty != "old" && ty != "new") {
      termination::status_stop(tag, "E-Unexpected FLTYP", termination::prog_err_id, errmes);
      return false;
    }
    afnorig1[static_cast<std::size_t>(i - 1)] = afn(i, 1);
    for (auto k : rows) {
      if (fltyp(k) != ty && same_name(afn(k, 1), afn(i, 1), case_sensitive)) {
        kr_output::kr_to_out("t", 0, "\\\\n %% The same name has been given for files with\\\\n  logical names '",
                             fllnam(i), "' and '", fllnam(k), "'.");
        kr_output::kr_to_out("t", 0,
                             " You must change one of these since one is for\\\\n  an existing file and the other "
                             "for a new file.");
        termination::status_stop(tag, "E-File name conflict", termination::user_err_id, errmes);
        return false;
      }
    }
    rows.push_back(i);
  }
  return true;
}

// Opens the original files, creates the new ones; the last original file
// read is closed again.
bool data_files_run::open_data_files() {
  for (auto i : rows) {
    if (!open_one(i)) return false;
  }
  if (g.lfnord > 0) {
    clseq(g.rdun, "keep", errmes);
    set_afs(g.lfnord, 1, 'k');
    g.lfnord = 0;
  }
  return true;
}

// Opens the file of row i (an original one on the read unit, which the
// original file open there before gives up) or creates it.
bool data_files_run::open_one(std::int32_t i) {
  const bool old = fltyp(i) == "old";
  std::int32_t unit = g.wrun;
  if (old) {
    if (g.lfnord != 0 && g.lfnord != i) {
      clseq(g.rdun, "keep", errmes);
      set_afs(g.lfnord, 1, 'k');
    }
    unit = g.rdun;
  }
  // Named in the Command file or by the model (a name asked for at the
  // terminal followed its own heading).
  if (iscmdf || (*t.flstat)[static_cast<std::size_t>(i - 1)] == 'a') {
    kr_output::kr_to_out("t", 0, "\\\\n (Data file with logical name '", fllnam(i), "')");
  }
  qgcfn(i, 1, errmes);
  // A servant opens none of them: its master has.
  if (mslave::vars().isslave) return true;
  bool ok = false;
  bool terminal = false;  // a name asked again was answered with the terminal
  if (!try_open(i, old, unit, ok, terminal)) return false;
  if (terminal) {
    // Nothing is open on the reading unit now.
    set_afn(i, 1, "");
    if (old) g.lfnord = 0;
    return true;
  }
  if (!ok) {
    // A Header Array file whose name was typed at the terminal has its own
    // words.
    const bool typed = !iscmdf && (*t.flstat)[static_cast<std::size_t>(i - 1)] != 'a';
    termination::status_stop(tag, typed && flfm(i) == 'h' ? "E-Unable to open original data file" : "E-File not opened",
                             termination::user_err_id, errmes);
    return false;
  }
  record_open(i, old, unit);
  return true;
}

// Opens the file of row i under its name; a name typed at the terminal that
// fails may be typed again (or the terminal chosen: terminal). ok: the file
// is open.
bool data_files_run::try_open(std::int32_t i, bool old, std::int32_t unit, bool& ok, bool& terminal) {
  for (;;) {
    // One run at a time makes a new data file (a table of an extra FILE
    // statement among them), under any spelling of its name.
    if (!old) {
      file_clashes::lock_written_file(afn(i, 1), errmes);
      if (errmes.is_error()) return false;
    }
    opflpn(unit, afn(i, 1), old ? "old" : "new", flfm(i) == 'h' ? "header" : "formatted", ok, errmes);
    if (ok) break;
    // A name typed at the terminal may be typed again; a name from the
    // Command file or from the model is not asked for again.
    if (iscmdf || (*t.flstat)[static_cast<std::size_t>(i - 1)] == 'a') break;
    kr_output::kr_to_out("t", 0, "\\\\n Unable to open this.");
    bool again = false;
    krdfnm(again, errmes);
    if (!again || errmes.is_error()) break;
    std::string name;
    if (flfm(i) == 'h' || (flfm(i) == 't' && (*t.flrls)[static_cast<std::size_t>(i - 1)] > 0)) {
      name = ask_file_name(errmes);
    } else {
      kr_output::kr_to_out("t", 0, " Please input the full name (including suffix) of this file, or");
      kr_output::kr_to_out("t", 0, "  enter a carriage-return to make this the terminal.");
      std::string answer(512, ' ');
      krincs(answer, errmes);
      name = trim(answer);
      if (name.empty() && !errmes.is_error()) {
        terminal = true;
        break;
      }
    }
    if (errmes.is_error()) return false;
    // The new name must not be that of a file of the other kind.
    for (auto k : rows) {
      if (k != i && fltyp(k) != fltyp(i) && same_name(afn(k, 1), name, case_sensitive)) {
        kr_output::kr_to_out("t", 0, "\\\\n %% The same name has been given for files with\\\\n  logical names '",
                             fllnam(i), "' and '", fllnam(k), "'.");
        kr_output::kr_to_out("t", 0,
                             " You must change one of these since one is for\\\\n  an existing file and the other "
                             "for a new file.");
        termination::status_stop(tag, "E-File name conflict", termination::user_err_id, errmes);
        return false;
      }
    }
    set_afn(i, 1, name);
    afnorig1[static_cast<std::size_t>(i - 1)] = name;
  }
  return true;
}

// The file of row i is open: what the run's saved files were made from, the
// converted copy read in its place, its state, its lines in the report file;
// a new file gets its creation records and is closed.
void data_files_run::record_open(std::int32_t i, bool old, std::int32_t unit) {
  auto& nioufl = run_counts::vars().nioufl;
  // What the Equations and SLC files saved by this run were made from.
  if (old && ((qglg1::vars().eqsop && !a.usoebc) || qgslc::vars().slcop)) {
    run_file_seal::note_data_file(fllnam(i), afn(i, 1));
  }
  const auto& conv = file_open::vars().krcvnm;
  if (old && conv.convch == 'y') {
    set_afn(i, 1, trim(conv.convnm.view()));
    (*t.fltempcopy)[static_cast<std::size_t>(i - 1)] = 'y';
    std::string blank = "      ";
    kruni2("nottempc", g.rdun, blank, errmes);
  }
  set_afs(i, 1, old ? 'r' : 'w');
  if (report) {
    ++nioufl;
    std::string line(512, ' ');
    auto place = [&](std::size_t col, std::string_view s) { line.replace(col - 1, s.size(), s); };
    place(1, "Lfile ");
    place(7, std::to_string(nioufl));
    place(15, flfm(i) == 'h' ? "HA  " : "text");
    place(20, old ? "input  " : "output ");
    const std::string ln = fllnam(i);
    place(28, ln.substr(0, std::min<std::size_t>(18, ln.size())));
    kr_output::kr_to_out("f", rpun, trim(line.substr(0, 45)));
    if (old) {
      kr_output::kr_to_out("f", rpun, "File " + std::to_string(nioufl) + " = " + afnorig1[static_cast<std::size_t>(i - 1)]);
    } else {
      krfnrp("File " + std::to_string(nioufl), unit, errmes);
    }
  }
  if (old) {
    g.lfnord = i;
  } else {
    wrcref(g.wrun, a.prognv, flfm(i) == 'h' ? "header" : "print", errmes);
    if (flfm(i) == 'h') {
      clnwhf(g.wrun, "keep", errmes);
    } else {
      clseq(g.wrun, "keep", errmes);
    }
    set_afs(i, 1, 'd');
  }
}

// The echo of Command-file input off; the count of files in the report
// file.
void data_files_run::finish() {
  krseci(false, errmes);
  if (report) {
    kr_output::kr_to_out("f", rpun, "Number of IOU files = " + std::to_string(run_counts::vars().nioufl));
  }
}

}  // namespace

void qgoadf(qgoadf_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(data_files_run::tag);
  data_files_run r{a, cm, errmes};
  if (!r.begin() || !r.command_file_root()) return;
  r.clear_tables();
  // The original and new files, then the updated and the intermediate ones.
  const std::int32_t n = r.n;
  if (n > 0 && a.usoebc && !reused_data_check(a.reused, cm, r.iscmdf, r.cmrtok, trim(r.cmroot), errmes)) return;
  if (n > 0 && !a.usoebc && !(r.file_statements() && r.rows_to_open() && r.open_data_files())) return;
  if ((n > 0 || a.extuf || a.suvfi) && a.pgdoud && a.doud) {
    updated_files(a, cm, r.iscmdf, r.cmrtok, trim(r.cmroot), r.case_sensitive, r.afnorig1, r.report, r.rpun, errmes);
  }
  if ((n > 0 || a.extif) && a.pgdoud && a.pgdsim) {
    intermediate_files(a, cm, r.iscmdf, r.cmrtok, trim(r.cmroot), r.case_sensitive, errmes);
  }
  r.finish();
}

namespace {

// Set k belongs to the post-sim part.
bool is_postsim_set(std::int32_t k) {
  const auto& t = qbqgcom1::vars();
  return t.stpostsim && k >= 1 && static_cast<std::size_t>(k) <= t.stpostsim->size() &&
         (*t.stpostsim)[static_cast<std::size_t>(k - 1)] == 'y';
}

}  // namespace

void say_postsim_sets(std::int32_t first, std::int32_t last) {
  const auto& t = qbqgcom1::vars();
  for (std::int32_t k = std::max(first, 1); k <= last; ++k) {
    if (!is_postsim_set(k)) continue;
    const std::string name = trim((*t.stnam)[static_cast<std::size_t>(k - 1)].view());
    if (name.size() > 2 && name.compare(0, 2, "S@") == 0) {
      kr_output::kr_to_out("t", 0, "     \"", name, "\", made for the element \"", name.substr(2),
                           "\" that a postsim statement names");
    } else {
      kr_output::kr_to_out("t", 0, "     \"", name, "\", a set of the postsim part");
    }
  }
}

void qgntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGNTB1";
  kr_callinfo::guard guard(tag);
  hahmd1(bcvun, "SSZ ", numstf, errmes);
  hahmd1(bcvun, "SSMP", nssmpf, errmes);
  hahmd1(bcvun, "SSIO", numssf, errmes);
  if (numstf >= numst && numssf >= numss) return;
  // The sets the file lacks are the post-sim part's, which the run that
  // saved it did not have.
  std::int32_t postsim = 0;
  for (std::int32_t k = std::max(numstf + 1, 1); k <= numst; ++k) {
    if (is_postsim_set(k)) ++postsim;
  }
  if (numstf < numst && postsim == numst - numstf) {
    termination::reading_run_file::say(
        "holds the sets of the run that saved it, which had none of\\\\n   these sets that postsim statements of this run make:");
    say_postsim_sets(numstf + 1, numst);
    kr_output::kr_to_out("t", 0,
                         "   [Save the Equations and SLC files anew with the same postsim statements\\\\n"
                         "    (\"equations file = <name> ;\"), or name no element in those statements.]\\\\n");
    termination::status_stop(tag, "E-Incompatible BCV file", termination::user_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, "\\\\n The BCV file you are reading is not compatible the model Auxiliary files.");
  if (numstf < numst) {
    kr_output::kr_to_out("t", 0, " The BCV file has " + std::to_string(numstf) + " sets but the model has " +
                                     std::to_string(numst) + ".");
  }
  if (numssf < numss) {
    kr_output::kr_to_out("t", 0, " The BCV file has " + std::to_string(numssf) + " subsets but the model has " +
                                     std::to_string(numss) + ".");
  }
  kr_output::kr_to_out("t", 0, "\\\\n Rerun this, creating the Equations and BCV files from scratch.\\\\n");
  termination::status_stop(tag, "E-Incompatible BCV file", termination::user_err_id, errmes);
}

void qgntds(bool dspop, std::string_view dspfil, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGNTDS";
  kr_callinfo::guard guard(tag);
  if (!dspop) return;
  auto& t = qbqgcom1::vars();
  std::int32_t cs = 1;
  krbnf1("case-sensitive file names", cs, errmes);
  const std::string dsp = trim(dspfil);
  for (std::int32_t row = 1; row <= t.mmnfl; ++row) {
    for (std::int32_t slot = 1; slot <= 9; ++slot) {
      const std::string name = afn(row, slot);
      if (name.empty()) continue;
      if (dsp.empty()) {
        termination::status_stop(tag, "E-FLEN/LDSPF problem", termination::prog_err_id, errmes);
        return;
      }
      if (!same_name(name, dsp, cs != 0)) continue;
      std::string what;
      if (row <= t.numfl) {
        const std::string ty = trim((*t.fltyp)[static_cast<std::size_t>(row - 1)].view());
        const std::string word = slot == 1 ? (ty == "new" ? "output" : "original") : slot == 2 ? "updated" : "intermediate";
        what = "\\\\n %% The name of the " + word + " file with logical name '" +
               trim((*t.fllnam)[static_cast<std::size_t>(row - 1)].view()) + "'";
      } else if (row <= t.numfl + 2) {
        if (slot == 1) {
          termination::status_stop(tag, "E-Unexpected FSNO", termination::prog_err_id, errmes);
          return;
        }
        what = std::string("\\\\n %% The name of the ") +
               (slot == 2 ? "updated terminal or formula initial" : "intermediate extra") + " file";
      } else {
        termination::status_stop(tag, "E-Unexpected LFNO", termination::prog_err_id, errmes);
        return;
      }
      kr_output::kr_to_out("t", 0, what);
      kr_output::kr_to_out("t", 0, "  must be different from the name \\\\b'" + dsp + "'\\\\b of the Display file.");
      kr_output::kr_to_out("t", 0, " You must change one of these names and rerun this.");
      termination::status_stop(tag, "E-Display file is same as for another file", termination::user_err_id, errmes);
      return;
    }
  }
}

void qgocuf(std::int32_t wrfsno, bool extuf, bool extif, bool ucshm, bool suvfi, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGOCUF";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  const std::int32_t n = t.numfl;
  auto fltyp = [&](std::int32_t i) { return trim((*t.fltyp)[static_cast<std::size_t>(i - 1)].view()); };
  bool text_row = false;
  for (std::int32_t i = 1; i <= n && !text_row; ++i) {
    text_row = (*t.flsm)[static_cast<std::size_t>(i - 1)] && (*t.flfm)[static_cast<std::size_t>(i - 1)] == 't' &&
               (fltyp(i) == "old" || fltyp(i) == "wuv");
  }
  bool extra = false;
  if (wrfsno == 2) {
    extra = extuf || suvfi;
  } else if (text_row || extif) {
    extra = ((wrfsno == 3 || wrfsno == 4) && ucshm) || (wrfsno >= 5 && wrfsno <= 7);
  }
  if (extra && n + 1 > t.mmnfl) {
    termination::status_stop(tag, "MMNFL is less than NUMFL+1", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t last = extra ? n + 1 : n;
  for (std::int32_t h = 1; h <= last; ++h) {
    if (h <= n) {
      if (!(*t.flsm)[static_cast<std::size_t>(h - 1)]) continue;
      if (!(fltyp(h) == "old" || fltyp(h) == "wuv")) continue;
      if ((*t.flfm)[static_cast<std::size_t>(h - 1)] != 'h') continue;
      if ((*t.fludst)[static_cast<std::size_t>(h - 1)] != 'y' && fltyp(h) != "wuv") continue;
    }
    if ((wrfsno == 3 || wrfsno == 4) && !ucshm) continue;
    qgcfn(h, h == n + 1 && wrfsno == 2 ? 5 : wrfsno, errmes);
  }
}

}  // namespace logical_files
