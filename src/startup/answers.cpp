// Reading answer lines (krinc2), the one-line readers built on it and the
// bookkeeping of the input sources (krstil).
#include "startup/answers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_signals.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/os_services.h"
#include "textnum/install_constants.h"
#include "textnum/text_scan.h"

namespace answers {

namespace {
answers_state g;
const bool registered = run_state::add_reset([] { g = answers_state{}; });
}  // namespace

answers_state& vars() { return g; }

}  // namespace answers

namespace {

constexpr std::string_view tag_krinc2 = "KRINC2";
constexpr std::string_view tag_krincs = "KRINCS";
constexpr std::string_view tag_krpaus = "KRPAUS";
constexpr std::string_view tag_krstil = "KRSTIL";

// Consecutive read errors of one source after which a read in recovery mode
// gives up instead of asking again (a broken source would otherwise be
// asked forever).
constexpr int max_read_errors = 5;

using kr_output::num;

using kr_output::out;


enum class read_outcome { line, end, error };

// A line longer than any the reader takes in.
void report_too_long(std::string_view source) {
  out("\\\\n %% A line of the " + std::string(source) + " is longer than " +
      num(answers::max_line_read) + " characters.");
}

// One record from standard input, cut to `limit` characters. A trailing
// carriage return (a line made on Windows) is dropped. A line longer than
// answers::max_line_read is not taken in: the reading fails at the bound.
// Waits until standard input has a line to give (or its end): a signal that
// ends the run ends it here rather than after the next answer.
void wait_for_terminal() {
  if (stdin->_IO_read_ptr < stdin->_IO_read_end) return;  // buffered already
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, -1) >= 0 || errno != EINTR) return;
    run_signals::stop(tag_krinc2);
  }
}

read_outcome read_terminal(std::string& line, std::size_t limit) {
  std::string rec;
  const auto bound = static_cast<std::size_t>(answers::max_line_read) + 1;  // with a carriage return
  std::istream::sentry ready(std::cin, true);  // the prompt goes out first
  wait_for_terminal();
  std::streambuf* in = ready ? std::cin.rdbuf() : nullptr;
  if (in == nullptr) {
    if (std::cin.eof() && !std::cin.bad()) return read_outcome::end;
    std::cin.clear();
    return read_outcome::error;
  }
  bool got_any = false;
  for (;;) {
    const int c = in->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      std::cin.setstate(std::ios::eofbit);
      if (!got_any) return read_outcome::end;
      break;
    }
    got_any = true;
    if (c == '\n') break;
    if (rec.size() == bound) {
      report_too_long("terminal input");
      return read_outcome::error;
    }
    rec.push_back(static_cast<char>(c));
  }
  if (!rec.empty() && rec.back() == '\r') rec.pop_back();
  if (rec.size() > bound - 1) {
    report_too_long("terminal input");
    return read_outcome::error;
  }
  line = fixed_text::pad(std::string_view(rec).substr(0, std::min(rec.size(), limit)), limit);
  return read_outcome::line;
}

// One record from a formatted file unit, cut or blank-padded to `limit`. A
// line too long to take in is reported as one of the Stored-input file when
// stored_input is true, else of the file open on the unit, named.
read_outcome read_unit(std::int32_t unit, std::string& line, std::size_t limit, bool stored_input) {
  std::string rec;
  const int ios = fio::read_line(unit, rec, static_cast<std::size_t>(answers::max_line_read));
  if (ios == fio::iostat_end) return read_outcome::end;
  if (ios == fio::err_line_too_long) {
    const std::optional<std::string> name = stored_input ? std::nullopt : fio::name_of(unit);
    report_too_long(stored_input ? std::string("Stored-input file")
                    : name      ? "file " + std::string(fixed_text::trim_right(*name))
                                : std::string("text file"));
  }
  if (ios != 0) return read_outcome::error;
  line = fixed_text::pad(std::string_view(rec).substr(0, std::min(rec.size(), limit)), limit);
  return read_outcome::line;
}

// Position of the last non-blank character, at least 1.
std::size_t length_min1(std::string_view line) {
  return std::max<std::size_t>(1, fixed_text::trim_right(line).size());
}

std::string source_text(char state) {
  return state == 'u' || state == 'a' ? "Stored-input file" : "terminal data (or input file)";
}

constexpr std::string_view control_status = "E-Control character in Stored-input file/terminal input";
constexpr std::string_view ctrlz_note =
    "[Having such a character before the end of the file will  confuse some compilers and "
    "editors.]\\\\n";

// Checks a terminal or Stored-input line for control characters: tabs become
// blanks; a Control-Z is accepted only as the last non-blank character of the
// last non-blank line of its source; any other control character stops the
// run. line receives the cleaned copy. Returns false when the run was to stop
// but a handler let it go on.
bool check_control(std::string& line, std::size_t length, char state, std::int32_t lineno, char tab,
                   char ctrlz, termination::status_ref errmes) {
  std::string remembered(1, ' ');
  std::int32_t rline = 0;
  std::int32_t rcol = 0;
  std::int32_t count = 0;
  krstil("?", state, remembered, rline, rcol, count, errmes);
  const std::string src = source_text(state);
  if (remembered[0] == ctrlz && !fixed_text::trim_right(line).empty()) {
    out("\\\\n %% Found a Control-Z character in the " + src + "\\\\n   at character position " +
        num(rcol) + " in line " + num(rline) +
        ".\\\\n   Please remove this character and try again.\\\\n \\\\n");
    out(ctrlz_note);
    termination::status_stop(tag_krinc2, control_status, termination::user_err_id, errmes);
    return false;
  }

  const std::string original = line.substr(0, length);
  std::string cleaned(length, ' ');
  bool anycc = false;
  std::int32_t fstpos = 0;
  krrmcc(original, std::string(1, tab), "", cleaned, anycc, fstpos, errmes);
  line.replace(0, length, cleaned);
  if (!anycc) return true;

  const char found = original[static_cast<std::size_t>(fstpos - 1)];
  if (found == ctrlz && static_cast<std::size_t>(fstpos) == length) {
    std::string ch(1, ctrlz);
    std::int32_t unused = 0;
    std::int32_t col = fstpos;
    std::int32_t ln = lineno;
    krstil("s", state, ch, ln, col, unused, errmes);
    return true;
  }
  const std::string shown = kr_output::literal_text(fixed_text::trim_right(cleaned));
  if (found != ctrlz) {
    out("\\\\n %% Found a Control Character in the " + src + "\\\\n   at character position " +
        num(fstpos) + " in line " + num(lineno) + "\\\\n" + shown +
        "\\\\n   Please remove this character and try again.\\\\n");
    out("   [The offending character has ICHAR value " +
        num(static_cast<unsigned char>(found)) + ".]\\\\n");
  } else {
    out("\\\\n %% Found a Control-Z character in the " + src + "\\\\n   at character position " +
        num(fstpos) + " in line " + num(lineno) + " \\\\n" + shown +
        "\\\\n   Please remove this character and try again.\\\\n");
    out(ctrlz_note);
  }
  termination::status_stop(tag_krinc2, control_status, termination::user_err_id, errmes);
  return false;
}

// The end of an incomplete Stored-input file: the rest of the run answers at
// the terminal and the answers are appended to the same file.
void continue_at_terminal(std::int32_t stunit, termination::status_ref errmes) {
  krssti("n", 0, errmes);
  krssif(true, stunit, errmes);
  char logmode = 'n';
  std::int32_t logunit = 0;
  krlog(logmode, logunit, errmes);
  if (logmode != 'n') krslog(true, logunit, "b", errmes);
  bool endok = false;
  endseq(stunit, "formatted", endok, errmes);
  if (!endok) errmes.set("E-ENDSEQ failed");
  kriefn(0, stunit, "Finished reading incomplete Stored-input file", errmes);
  out("\\\\n  Please respond to the previous prompt and to all that follow.\\\\n"
      "  Your answers will be added to this Stored-input file.");
}

}  // namespace

void krinc2(std::int32_t unit, krrun::field_ref answer, bool& done, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krinc2);
  done = false;
  std::int32_t tabcode = 9;
  std::int32_t ctrlzcode = 26;
  krbnf1("tab", tabcode, errmes);
  krbnf1("ctrlz", ctrlzcode, errmes);
  const char tab = static_cast<char>(tabcode);
  const char ctrlz = static_cast<char>(ctrlzcode);
  const bool terminal = unit == 0;
  const bool isrec = krrec(errmes);
  int read_errors = 0;

  for (;;) {
    std::string line;
    std::size_t length = 1;
    if (terminal) krcpmt(errmes);

    if (!terminal) {
      std::int32_t maxread = answers::line_limit;
      krbnf1("max read length", maxread, errmes);
      const auto limit = static_cast<std::size_t>(std::clamp(maxread, 1, answers::line_limit));
      if (read_unit(unit, line, limit, false) != read_outcome::line) {
        out("\\\\n Error reading from file.");
        if (!isrec) termination::error_stop(tag_krinc2, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      length = length_min1(line);
    } else {
      char state = 'n';
      std::int32_t stunit = 0;
      krsti(state, stunit, errmes);
      std::string unused(1, ' ');
      std::int32_t lineno = 0;
      std::int32_t col = 0;
      std::int32_t count = 0;
      krstil("i", state, unused, lineno, col, count, errmes);
      lineno = count;
      const auto limit = static_cast<std::size_t>(answers::line_limit);
      read_outcome got = read_outcome::error;
      if (state == 'n') {
        got = read_terminal(line, limit);
      } else if (state == 'u' || state == 'a') {
        got = read_unit(stunit, line, limit, true);
      } else {
        termination::status_stop(tag_krinc2, "E-Unexpected ISSTI", termination::prog_err_id, errmes);
        return;
      }

      if (got == read_outcome::error) {
        out("\\\\n Error reading your input.");
        if (!isrec) {
          termination::error_stop(tag_krinc2, errmes.view(), termination::inp_non_recov_err_id);
          return;
        }
        if (++read_errors >= max_read_errors) {
          termination::status_stop(tag_krinc2, "E-Repeated errors reading input", termination::user_err_id, errmes);
          return;
        }
        out("\\\\n Please input it again.");
        continue;
      }
      read_errors = 0;

      if (got == read_outcome::end) {
        if (state == 'n') {
          out("\\\\n  **STOP since end of file reached during\\\\n"
              "    a read statement from default input unit *.");
          termination::status_stop(tag_krinc2, "E--END OF FILE DURING READ", termination::user_err_id, errmes);
          return;
        }
        if (state == 'u') {
          termination::status_stop(tag_krinc2, "E--END OF FILE DURING READ", termination::end_in_read_err_id, errmes,
                                   std::nullopt, stunit);
          return;
        }
        continue_at_terminal(stunit, errmes);
        continue;
      }

      length = length_min1(line);
      if (!check_control(line, length, state, lineno, tab, ctrlz, errmes)) return;

      // Echo and store the line before its comment is removed, so that a
      // store-inputs file can be replayed as a Stored-input file.
      // The copy goes to the file as it stands, not through the message
      // escapes, so that it replays exactly.
      const std::string_view shown = fixed_text::trim_right(std::string_view(line).substr(0, length));
      out(kr_output::literal_text(shown));
      std::int32_t sifunit = 0;
      if (krsif(sifunit, errmes)) {
        const int ios = fio::write_line(sifunit, shown);
        if (ios != 0) {
          termination::error_stop(tag_krinc2, errmes.view(), termination::write_err_id, ios, sifunit);
          return;
        }
      }
    }

    // Comment removal: a line with nothing in front of its comment is not an answer.
    std::string text = line.substr(0, length);
    std::int32_t newlen = 0;
    krisex(text, newlen, errmes);
    if (newlen <= 0) continue;
    const std::string_view front = std::string_view(text).substr(0, static_cast<std::size_t>(newlen));
    answer.set(front);

    if (terminal && newlen > answers::answer_limit) {
      out("\\\\n %% Problem reading input from terminal (or STI file).\\\\n"
          "  Maximum number of characters accepted is " +
          num(answers::answer_limit) + " but\\\\n   input line has at least " +
          num(newlen) + " non-comment characters.\\\\n");
      termination::status_stop(tag_krinc2, "E-Terminal input too long", termination::user_err_id, errmes);
      return;
    }
    done = true;
    return;
  }
}

void krincs(krrun::field_ref answer, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krincs);
  bool done = false;
  krinc2(0, answer, done, errmes);
  if (!done) termination::status_stop(tag_krincs, "E-DONEOK problem", termination::prog_err_id, errmes);
}

void krpaus(krrun::field_ref answer, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krpaus);
  krincs(answer, errmes);
}

void krstil(std::string_view action, char state, krrun::field_ref character, std::int32_t& line,
            std::int32_t& column, std::int32_t& count, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krstil);
  auto& slots = answers::vars().slots;
  answers::input_slot& slot = slots[state == 'n' ? 0 : 1];
  const std::string_view act = fixed_text::trim_right(action);
  if (act == "b") {
    slots[0] = answers::input_slot{};
    slots[1] = answers::input_slot{};
  } else if (act == "i") {
    ++slot.count;
    count = slot.count;
  } else if (act == "s") {
    const std::string_view c = character.view();
    slot.remembered = c.empty() ? ' ' : c[0];
    slot.line = line;
    slot.column = column;
  } else if (act == "?") {
    character.set(std::string(1, slot.remembered));
    line = slot.line;
    column = slot.column;
    count = slot.count;
  } else if (act == "L") {
    count = slot.count;
  } else {
    termination::status_stop(tag_krstil, "E-Unexpected ACTION=" + std::string(action), termination::prog_err_id,
                             errmes);
  }
}
