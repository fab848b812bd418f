// The command line: joining the process arguments, recognising the keys of
// the files of a run and keeping the other words for the main program.
#include "startup/command_line.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/process_args.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/krjobs.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_krcml = "KRCML";
constexpr std::string_view tag_krpcml = "KRPCML";

// The most extra words the table of krbas1_variables can hold.
constexpr std::int32_t max_extra_words =
    static_cast<std::int32_t>(std::tuple_size_v<decltype(krbas1::krbas1_variables::pgotherwordscommandline)>);

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

using kr_output::out;

// Prints the explanation of a refused command line and stops the run.
void refuse(const std::string& printed, const std::string& status, termination::status_ref errmes) {
  if (!printed.empty()) out(printed);
  termination::status_stop(tag_krpcml, status, termination::user_err_id, errmes);
}

bool fits(termination::status_ref errmes);

// The parse: the joined line, where the next word starts, and the keys seen.
class parser {
 public:
  parser(std::string_view progname, termination::status_ref& errmes) : progname_(progname), errmes_(errmes) {}

  // false when the run was stopped (and the stop returned).
  bool run();
  bool silent() const { return silent_; }

 private:
  bool next_word(bool& found, std::int32_t& ts, std::int32_t& te);
  bool quoted_value(std::string& word, std::int32_t ts);
  bool extra_word(std::string word);
  bool file_key(const std::string& key, const std::string& lword);
  bool settle_log_name(const std::string& name);

  std::string_view progname_;
  termination::status_ref& errmes_;
  std::string line_ = std::string(command_line::line_width, ' ');
  std::int32_t startp_ = 1;  // 1-based position where the next word is sought
  bool silent_ = false;
};

bool parser::next_word(bool& found, std::int32_t& ts, std::int32_t& te) {
  found = false;
  krgnw3(line_, startp_, false, "", true, found, ts, te, errmes_);
  if (found) startp_ = te + 1;
  return found;
}

// A word holding =" has the quotes of its value removed. The closing quote is
// sought in the word, else in the line after the opening quote (the value
// held blanks, so the word ended early); the word then runs to it.
bool parser::quoted_value(std::string& word, std::int32_t ts) {
  std::string lower = word;
  qbtrcs(lower, "LOWER", errmes_);
  const std::size_t eq = lower.find("=\"");
  if (eq == std::string::npos) return true;
  const std::size_t open = eq + 1;
  const std::size_t close = word.find('"', open + 1);
  if (close != std::string::npos) {
    word.erase(close, 1);
    word.erase(open, 1);
    return true;
  }
  const std::size_t begin = static_cast<std::size_t>(ts - 1);
  const std::size_t lclose = line_.find('"', begin + open + 1);
  if (lclose == std::string::npos) {
    const std::string shown = trimmed(word);
    refuse("\\\\n %% Processing command line. Did not find matching \" after " + shown + ".",
           "E-Did not find matching \" after " + shown, errmes_);
    return false;
  }
  word = line_.substr(begin, lclose - begin + 1);
  startp_ = static_cast<std::int32_t>(lclose) + 2;
  word.erase(lclose - begin, 1);
  word.erase(open, 1);
  out("LenThisWord for word '" + trimmed(word) + "' is " +
      kr_output::num(fixed_text::len_trim(word)) + " [2]");
  return true;
}

bool parser::extra_word(std::string word) {
  auto& v = krbas1::vars();
  auto length = static_cast<std::int32_t>(word.size());
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
    length -= 2;
    kromq(word, errmes_);
  }
  ++v.pgnumotherwordscommandline;
  if (v.pgnumotherwordscommandline > std::min(v.pgmaxotherwordscommandline, max_extra_words)) {
    refuse(" %% Found " + trimmed(word) + " on the Command line", "E-Too many extra words on the Command line",
           errmes_);
    return false;
  }
  const auto i = static_cast<std::size_t>(v.pgnumotherwordscommandline - 1);
  v.pgotherwordscommandline[i] = word;
  v.lenpgotherwordscmdline[i] = length;
  return true;
}

bool parser::settle_log_name(const std::string& name) {
  auto& v = krbas1::vars();
  v.logfil = name;
  const std::string first4 = fixed_text::pad(name, 4);
  const auto is = [&](std::string_view what) {
    bool same = false;
    iccheq(first4, what, same, errmes_);
    return same;
  };
  const bool from_sti = is("%sti") || is("#sti");
  const bool from_cmf = is("%cmf") || is("#cmf");
  if (!from_sti && !from_cmf) return true;
  const std::string key = from_sti ? "sti" : "cmf";
  if (!(from_sti ? v.sticml : v.cmfcml)) {
    refuse("\\\\n %% \"-log " + trimmed(name) + "\" can only appear after \"-" + key +
               "\" part of the command line.",
           "E-Need \"-" + key + "\" first", errmes_);
    return false;
  }
  const std::string base(from_sti ? v.stifil.view() : v.cmdfil.view());
  const std::string suffix = first4[0] == '%' ? std::string(".log") : trimmed(fixed_text::pad(name, 512).substr(4));
  krcfe(base, suffix, v.logfil, errmes_);
  return true;
}

// The file keys: the next word is the file's name.
bool parser::file_key(const std::string& key, const std::string& lword) {
  auto& v = krbas1::vars();
  bool found = false;
  std::int32_t ts = 0;
  std::int32_t te = 0;
  if (!next_word(found, ts, te)) {
    refuse("\\\\n %% Expected a file name to follow '" + trimmed(lword) + "' on the command line.",
           "E-File name missing on command line", errmes_);
    return false;
  }
  std::string name = line_.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
  kromq(name, errmes_);
  name = fixed_text::pad(name, command_line::word_width);

  const auto repeated = [&] {
    refuse("\\\\n %% \"-" + key + "\" appears twice on the command line.", "E-Repeated key on command line",
           errmes_);
    return false;
  };
  const auto sti_and_cmf = [&] {
    refuse("\\\\n %% Both \"-sti\" and \"-cmf\" appear on the command line.", "E-sti and cmf both on command line",
           errmes_);
    return false;
  };
  const auto log_and_lon = [&] {
    refuse("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.", "E-log and lon both on command line",
           errmes_);
    return false;
  };
  std::string st(termination::status_width, ' ');
  if (key == "sti") {
    if (v.sticml) return repeated();
    if (v.cmfcml) return sti_and_cmf();
    v.sticml = true;
    krsrec(false, st);
    v.stifil = name;
  } else if (key == "cmf") {
    if (v.cmfcml) return repeated();
    if (v.sticml) return sti_and_cmf();
    const std::string_view prog = fixed_text::trim_right(progname_);
    if (prog != "MOVRIK" && prog != "LINRO" && prog != "QGPROG") {
      refuse("\\\\n %% \"-cmf\" cannot appear on the command line with this program.",
             "E-\"-cmf\" not allowed here on command line", errmes_);
      return false;
    }
    v.cmfcml = true;
    krsrec(false, st);
    v.cmdfil = name;
  } else if (key == "log") {
    if (v.logcml) return repeated();
    if (v.loncml) return log_and_lon();
    v.logcml = true;
    return settle_log_name(name);
  } else {  // "lon"
    if (v.logcml) return log_and_lon();
    if (v.loncml) return repeated();
    v.loncml = true;
    return settle_log_name(name);
  }
  return true;
}

bool parser::run() {
  auto& v = krbas1::vars();
  if (!fits(errmes_)) return false;
  krcml(line_, errmes_);
  v.krcommandline = line_;
  if (fixed_text::trim_right(line_).empty()) return true;

  bool found = false;
  std::int32_t ts = 0;
  std::int32_t te = 0;
  while (next_word(found, ts, te)) {
    std::string word = line_.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    std::string lword = word;
    qbtrcs(lword, "LOWER", errmes_);
    const std::string before = word;
    if (!quoted_value(word, ts)) return false;
    // A word whose quotes were removed keeps its case for the keys too.
    if (word != before) lword = word;

    if (word.front() != '-') {
      if (!extra_word(word)) return false;
      continue;
    }
    const std::string key = lword.substr(1);
    if (key.starts_with("in=") || key.starts_with("out=")) {
      const bool in = key.starts_with("in=");
      refuse(" %% Found " + trimmed(word) + " on the Command line",
             std::string("E-No -") + (in ? "in" : "out") + "=<filename> allowed on the Command line here", errmes_);
      return false;
    }
    if (key == "sti" || key == "cmf" || key == "log" || key == "lon") {
      if (!file_key(key, lword)) return false;
    } else if (key == "los") {
      silent_ = true;
      if (!file_key("lon", lword)) return false;
    } else if (!extra_word(word)) {
      return false;
    }
  }
  return true;
}

// A command line that does not fit is refused rather than cut: cutting would
// silently drop words such as "-cmf run.cmf". The length is that of the line
// krcml joins (each word cut to a file name's width). Returns false when it
// was refused (and the stop returned).
bool fits(termination::status_ref errmes) {
  // A file name longer than the program takes (the name after "-cmf", say)
  // is refused, naming the limit, rather than cut to the name of another file.
  for (int i = 1; i <= process_args::count(); ++i) {
    const std::string arg = process_args::word(i);
    const std::size_t length = fixed_text::trim_right(arg).size();
    if (length <= command_line::word_width || arg.starts_with("--trace")) continue;
    const std::string before = i > 1 ? fixed_text::lower(trimmed(process_args::word(i - 1))) : std::string();
    if (before != "-cmf" && before != "-sti" && before != "-log" && before != "-lon" && before != "-los") continue;
    file_names::refuse_long_name(tag_krpcml, "the file after \"" + before + "\" on the command line",
                                 fixed_text::trim_right(arg), length, errmes);
    return false;
  }
  std::size_t joined = 1;  // the blank that begins the line
  for (int i = 1; i <= process_args::count(); ++i) {
    const std::string arg = fixed_text::pad(process_args::word(i), command_line::word_width);
    if (arg.starts_with("--trace")) continue;
    const std::string_view word = fixed_text::trim_right(arg);
    joined += 1 + std::max<std::size_t>(word.size(), 1) + (word.find(' ') != std::string_view::npos ? 2 : 0);
  }
  if (joined > command_line::line_width) {
    refuse("\\\\n %% The command line is too long: it takes " + kr_output::num(static_cast<std::int64_t>(joined)) +
               " characters when joined,\\\\n  but at most " +
               kr_output::num(static_cast<std::int64_t>(command_line::line_width)) + " are accepted.",
           "E-Command line too long", errmes);
    return false;
  }
  return true;
}

}  // namespace

void krcml(krrun::field_ref line, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krcml);
  std::string result(line.size(), ' ');
  std::size_t used = std::min<std::size_t>(1, result.size());  // the first character stays blank
  const auto append = [&](std::string_view piece) {
    for (const char c : piece) {
      if (used >= result.size()) return;
      result[used++] = c;
    }
  };
  for (int i = 1; i <= process_args::count(); ++i) {
    const std::string arg = fixed_text::pad(process_args::word(i), command_line::word_width);
    if (arg.starts_with("--trace")) continue;
    std::string_view word = fixed_text::trim_right(arg);
    if (word.empty()) word = std::string_view(arg).substr(0, 1);
    if (word.find(' ') != std::string_view::npos) {
      append(" \"");
      append(word);
      append("\"");
    } else {
      append(" ");
      append(word);
    }
  }
  line.set(result);
}

void krpcml(std::string_view progname, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krpcml);
  auto& v = krbas1::vars();
  v.cmfcml = false;
  v.sticml = false;
  v.logcml = false;
  v.loncml = false;
  v.cmdfil = "";
  v.stifil = "";
  v.logfil = "";
  v.pgnumotherwordscommandline = 0;

  parser p(progname, errmes);
  if (!p.run()) return;
  // The run's own inputs, known before any file is made: the program itself
  // and the Command or Stored-input file named here.
  if (const std::string program = krjobs::program_file(); !program.empty()) fio::note_input(program);
  if (v.cmfcml) fio::note_input(fixed_text::trim_right(v.cmdfil.view()));
  if (v.sticml) fio::note_input(fixed_text::trim_right(v.stifil.view()));

  std::string st(termination::status_width, ' ');
  if (p.silent()) {
    // Silent: the LOG in use (the temporary LOG file of start-up) gets
    // everything, the terminal nothing.
    char mode = 'n';
    std::int32_t unit = 0;
    krlog(mode, unit, st);
    if (mode == 'b' || mode == 'l') krslog(true, unit, "l", st);
  }
  krssil(p.silent(), st);
}
