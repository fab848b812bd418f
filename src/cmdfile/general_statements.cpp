// The visit of the general Command-file statements (qgopcf): the rows of
// general_statement_rows.cpp taken in order, each statement read, checked and
// applied with its confirmation or its refusal, and the steps the rows call,
// the opening of the LOG file among them.

#include "cmdfile/general_statements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "fileio/fio.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/general_statement_rows.h"
#include "cmdfile/statement_access.h"
#include "startup/clocks.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"
#include "textnum/numconv.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace general_statements_detail {

namespace {

// Width of file names taken from statements.
constexpr std::size_t name_width = 512;
// Width of the words read for first-letter statements.
constexpr std::size_t word_width = 80;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// 'keyword = value ;' read as a word of the given width.
bool read_word(const krcm::cmf_store& cm, std::string_view keyword, std::int32_t wrdno, std::string& word,
               termination::status_ref errmes) {
  bool found = false;
  std::int32_t ival = -1;
  float rval = -1.0f;
  cmpsc(keyword, "c", wrdno, found, word, ival, rval, cm, errmes);
  return found;
}

// The LOG file that the Command file (or, in a servant run, the master) asks
// for: opened on a new unit and made the LOG. Returns false when the run was
// stopped (or a routine called reported an error).
bool open_log_file(const krcm::cmf_store& cm, bool cmrtok, const std::string& root, std::string_view prognv,
                   bool& tlogop, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  auto& kb = krbas1::vars();

  bool has_log_file = false;
  {
    std::string name(name_width, ' ');
    has_log_file = read_word(cm, "log file", 4, name, st.text);
    if (st.is_error()) return false;
    kb.logfil = fixed_text::text<name_width>(name);
  }
  std::string log_only(name_width, ' ');
  const bool has_log_only = read_word(cm, "log only", 4, log_only, st.text);
  if (st.is_error()) return false;

  if (has_log_file && has_log_only) {
    say(R"(\\n "LOG FILE =" and "LOG ONLY =" cannot both occur.)");
    termination::error_stop(tag, errmes.view(), termination::inp_non_recov_err_id);
    return false;
  }

  const bool servant = mslave::vars().isslave;
  char choice = 'b';
  std::string name(name_width, ' ');
  if (servant) {
    name = mslave::vars().thisslavelogfile;
  } else if (has_log_file) {
    name = std::string(kb.logfil.view());
  } else if (has_log_only) {
    name = log_only;
    choice = 'l';
  } else {
    return true;
  }
  name.resize(name_width, ' ');

  char mode = ' ';
  std::int32_t current_unit = 0;
  krlog(mode, current_unit, st.text);
  if (st.is_error()) return false;
  if (!tlogop && mode != 'n') {
    say(R"(\\n %% LOG file command invalid since a log file is already open..)");
    termination::status_stop(tag, "E-Log command invalid", termination::user_err_id, errmes);
    return false;
  }

  std::int32_t unit = 0;
  std::string description = "LOGUN ";
  kruni2("new", unit, description, st.text);
  if (st.is_error()) return false;

  say(choice == 'b' ? R"(\\n (Writing output to log file, and also to the terminal.))"
                    : R"(\\n (Writing output to log file only.))");

  krreps("cmf", cmrtok, root, name, st.text);
  if (st.is_error()) return false;

  const std::string_view given = fixed_text::trim_right(name);
  if (!servant && m_str::equals_text(given, "yes")) {
    if (!cmrtok) {
      say(choice == 'b'
              ? R"(\\n %% "log file = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)"
              : R"(\\n %% "log only = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)");
      termination::status_stop(tag, R"(E-"Log=yes" problem)", termination::user_err_id, errmes);
      return false;
    }
    name = root + ".log";
    name.resize(name_width, ' ');
  }

  bool openok = false;
  opflpn(unit, trimmed(name), "nwk", "formatted", openok, st.text);
  if (st.is_error()) return false;
  if (!openok) {
    termination::status_stop(tag, "E-Unable to open log file", termination::user_err_id, errmes);
    return false;
  }
  // The LOG that stood under the name stays beside it until the run completes.
  fio::keep_earlier_report(unit);

  const std::string mode_letter(1, choice);
  if (tlogop) {
    // The temporary LOG of start-up goes into the new file, so that nothing
    // printed so far is lost; it already carries the header lines.
    krplog(unit, st.text);
    if (st.is_error()) return false;
    krslog(true, unit, mode_letter, st.text);
    if (st.is_error()) return false;
  } else {
    krslog(true, unit, mode_letter, st.text);
    if (st.is_error()) return false;
    std::string when(40, ' ');
    krtdc(when, st.text);
    if (st.is_error()) return false;
    std::string release(70, ' ');
    relinf(release, st.text);
    if (st.is_error()) return false;
    kr_output::kr_to_out("f", unit, R"(\\n This KORAMEL log file was created )", trimmed(when),
                         R"( by the program\\n  )", trimmed(prognv), R"(\\n )",
                         R"(which accesses some of the routines in the KORAMEL software release\\n  )",
                         trimmed(release), R"(\\n)");
  }
  // What the LOG holds so far reaches it now, and the LOG takes its name (an
  // earlier LOG of that name goes then): it shows the run from its start and
  // stays, the run's report, whatever ends the run. (Where even that cannot
  // be written, an earlier LOG stays as it was.)
  if (const int ios = fio::flush(unit); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  tlogop = false;
  return true;
}

// A refused value: the row's message, then the stop in the row's class, with
// the row's status text or, when it has none, the caller's status as received.
bool refuse(const row& r, context& c) {
  if (!r.refused.empty()) say(r.refused);
  if (r.refused_status.empty()) {
    termination::error_stop(tag, c.errmes.view(), r.refused_class);
  } else {
    termination::status_stop(tag, r.refused_status, r.refused_class, c.errmes);
  }
  return false;
}

template <typename T>
bool take_number(const row& r, context& c, T value, T& target) {
  // A real is compared with the single-precision value nearest the bound.
  double highest = r.highest;
  if constexpr (std::is_same_v<T, float>) {
    if (std::isfinite(highest)) highest = static_cast<float>(highest);
  }
  const bool in_range = static_cast<double>(value) >= r.lowest && static_cast<double>(value) <= highest;
  if (r.store_first || in_range) target = value;
  if (!in_range) return refuse(r, c);
  // The number in a confirmation: integers without leading blanks, reals as
  // the text conversion of a 4-byte real writes them.
  if constexpr (std::is_same_v<T, float>) {
    if (!r.says[0].empty()) say(std::string(r.says[0]) + kr_output::real_text(value) + std::string(r.says[1]));
  } else {
    if (!r.says[0].empty()) say(std::string(r.says[0]) + kr_output::num(value) + std::string(r.says[1]));
  }
  return true;
}

// How many statements have been taken so far: a yes/no statement that was
// there is taken by reading it.
std::int32_t taken_count(const krcm::cmf_store& cm) {
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < cm.ncm && k < static_cast<std::int32_t>(cm.cmst.size()); ++k) {
    n += cm.cmst[static_cast<std::size_t>(k)] < 0 ? 1 : 0;
  }
  return n;
}

// Number of words of statement k (a word that begins with a double quote runs
// to the next one).
std::int32_t word_count(const krcm::cmf_store& cm, std::int32_t k) {
  const auto i = static_cast<std::size_t>(k - 1);
  const std::int32_t start = std::abs(cm.cmst[i]);
  const std::int32_t end = cm.cmen[i];
  std::int32_t n = 0;
  std::int32_t p = start;
  while (p <= end) {
    while (p <= end && cm.cmch[static_cast<std::size_t>(p - 1)] == ' ') ++p;
    if (p > end) break;
    ++n;
    if (cm.cmch[static_cast<std::size_t>(p - 1)] == '"') {
      ++p;
      while (p <= end && cm.cmch[static_cast<std::size_t>(p - 1)] != '"') ++p;
      ++p;
    } else {
      while (p <= end && cm.cmch[static_cast<std::size_t>(p - 1)] != ' ') ++p;
    }
  }
  return n;
}

// A statement that ends before its value word (its template may take any
// words, as "pivots ... ;" does) is a user error with the message of a missing
// value, not a search for a word that is not there. The statement is left
// untaken for the reading that follows.
bool value_word_there(const row& r, context& c) {
  termination::inner_status st(c.errmes);
  const krcm::cmf_store& cm = c.cm;
  std::int32_t k = 0;
  cmgnck(r.keyword, k, cm, st.text);
  if (st.is_error()) return false;
  if (k == 0) return true;
  const auto i = static_cast<std::size_t>(k - 1);
  krcm::release_statement(cm, k);
  if (word_count(cm, k) >= r.word) return true;
  const std::int32_t marked = cm.cmst[i] + static_cast<std::int32_t>(r.keyword.size()) + 1;
  cmsep("sm", k, marked, cm, st.text);
  if (st.is_error()) return false;
  kr_output::kr_to_out("t", 0, R"(Expected word after \\b")", std::string(r.keyword), "\".");
  termination::status_stop(tag, "E-Expected word in Command file statement", termination::user_err_id, c.errmes);
  return false;
}

// Reads one row's statement and applies it; `present` tells whether the
// statement was there.
bool read_row(const row& r, context& c, bool& present) {
  termination::inner_status st(c.errmes);
  const krcm::cmf_store& cm = c.cm;
  present = false;
  if (r.word > 0 && !value_word_there(r, c)) return false;
  switch (r.way) {
    case read_way::yes_no:
    case read_way::yes_no_inverted: {
      bool& target = r.flag(c);
      const bool inverted = r.way == read_way::yes_no_inverted;
      bool value = inverted ? !target : target;
      const std::int32_t taken = taken_count(cm);
      cmpyn(r.keyword, value, r.says[0], r.says[1], cm, st.text);
      if (st.is_error()) return false;
      present = taken_count(cm) > taken;
      target = inverted ? !value : value;
      return true;
    }
    case read_way::option: {
      char letter = ' ';
      cmpsoc(r.keyword, r.word, r.letters, present, letter, cm, st.text);
      if (st.is_error()) return false;
      if (!present) return true;
      if (r.on_letter && !r.on_letter(c, letter)) return false;
      const auto i = r.letters.find(letter);
      if (i != std::string_view::npos && i < r.says.size() && !r.says[i].empty()) say(r.says[i]);
      return true;
    }
    case read_way::integer:
    case read_way::real: {
      std::string word(1, ' ');
      std::int32_t ival = -1;
      float rval = -1.0f;
      cmpsc(r.keyword, r.way == read_way::integer ? "i" : "r", r.word, present, word, ival, rval, cm, st.text);
      if (st.is_error()) return false;
      if (!present) return true;
      return r.way == read_way::integer ? take_number(r, c, ival, r.int_target(c))
                                        : take_number(r, c, rval, r.real_target(c));
    }
    case read_way::file_name: {
      std::string name(name_width, ' ');
      std::int32_t ival = -1;
      float rval = -1.0f;
      cmpsc(r.keyword, "c", r.word, present, name, ival, rval, cm, st.text);
      if (st.is_error()) return false;
      r.flag(c) = present;
      krreps("cmf", c.cmrtok, c.root, name, st.text);
      if (st.is_error()) return false;
      r.text(c).set(name);
      return true;
    }
    case read_way::first_letter: {
      std::string word(word_width, ' ');
      std::int32_t ival = -1;
      float rval = -1.0f;
      cmpsc(r.keyword, "c", r.word, present, word, ival, rval, cm, st.text);
      if (st.is_error()) return false;
      if (!present) return true;
      if (r.letters.find(word[0]) == std::string_view::npos) return refuse(r, c);
      r.letter(c) = word[0];
      return true;
    }
    case read_way::step:
      present = true;
      return r.step(c);
  }
  return true;
}

}  // namespace

bool log_file_step(context& c) {
  return open_log_file(c.cm, c.cmrtok, c.root, c.prognv, c.tlogop, c.errmes);
}

bool visit_rows(context& c) {
  for (const row& r : rows()) {
    if (r.when && !r.when(c)) continue;
    if (r.before) r.before(c);
    bool present = false;
    if (!read_row(r, c, present)) return false;
    if (r.after && !r.after(c, present)) return false;
  }
  return true;
}

}  // namespace general_statements_detail

void qgopcf(const qgopcf_context& args) {
  using namespace general_statements_detail;
  const std::string who(fixed_text::trim_right(args.caller));
  termination::status_ref errmes = args.errmes;
  if (who != "qg" && who != "mv") {
    termination::status_stop(tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }

  bool cmrtok = false;
  std::string root(qgbas1::value_width, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  root.resize(static_cast<std::size_t>(std::max<std::int32_t>(lroot, 0)));

  context c{args, who, cmrtok, root};
  visit_rows(c);
}
