// Module kr_output: message output routing.
#include "base/kr_output.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace kr_output {

namespace {

constexpr std::string_view hard_break = "\\\\n";  // two backslashes and "n"
// A hard break once a message's escapes are expanded: a character no escape
// produces, so that backslashes the message holds as text (written as three)
// can never be taken for a break.
constexpr std::string_view expanded_break = "\n";
constexpr char nul_replacement = static_cast<char>(164);
constexpr std::string_view nul_notice =
    "Found control character NULL in the following line. Replaced them with ";
// Number of characters that must lie between a soft break and the previous
// taken one (or the start of the message) for it to be taken.
constexpr std::int64_t soft_break_distance = 110;

bool begins_with_bang(std::string_view s) {
  return s.starts_with("!") || s.starts_with(" !");
}

// Set while the write error of a file unit is being reported: the report
// itself writes lines, and one that fails as well ends the run at once.
bool g_reporting_write_error = false;

// The LOG follows the run without a write for every message. What stdout
// shows has always been written out to the LOG first: a LOG line goes into
// the LOG unit's buffer before its copy goes to stdout, and the LOG is
// written out before stdout's buffer leaves. When stdout is a terminal (or
// otherwise writes out each line) that means the LOG is written out after
// every message that reaches the terminal. Otherwise stdout's buffer leaves
// only when the next line would not fit in it (the LOG written out just
// before), at a progress line (write_out), at a stop, and when a message
// comes a second or more after the last write-out; a LOG without a terminal
// is written out at those moments too.
struct write_out_state {
  int shows_lines = -1;        // stdout is a terminal: 1, is not: 0, not yet asked: -1
  bool pending = false;        // the LOG holds lines not yet written out
  std::int32_t unit = 0;       // the LOG unit they were written to
  std::chrono::steady_clock::time_point last{};  // the last write-out (or the first LOG line)
  clock_reading now = &std::chrono::steady_clock::now;  // the clock of the write-outs
  // With the LOG alone (no terminal): the lines not yet written out, which
  // a failed write-out says on the terminal.
  std::string unsaid;
};
write_out_state g_out;
const bool g_out_reg = run_state::add_reset([] { g_out = write_out_state{}; });

// The LOG alone writes out once this much waits, well before its unit's
// buffer would leave on its own, so that the lines kept are those unwritten.
constexpr std::size_t unsaid_limit = 64 * 1024;
constexpr auto write_out_interval = std::chrono::seconds(1);

// stdout writes out each line as it gets it (a terminal, or a stream set so).
bool stdout_shows_lines() {
  if (g_out.shows_lines < 0) g_out.shows_lines = ::isatty(STDOUT_FILENO) == 1 ? 1 : 0;
  return g_out.shows_lines == 1 || __flbf(stdout) != 0;
}

// The LOG's writing failed (ios, or 0 for a failure a flush reported itself):
// the LOG leaves the routing, a run with its LOG alone says the lines there
// now that were not written out, and the run stops as a write error (unless
// it is already stopping).
void log_failed(int ios, std::int32_t unit) {
  fixed_text::text<70> st;
  char logmode = 'n';
  std::int32_t current = 0;
  krlog(logmode, current, st);
  krslog(false, 0, " ", st);
  const std::string unsaid = std::move(g_out.unsaid);
  g_out.unsaid.clear();
  g_out.pending = false;
  if (logmode == 'l') {
    std::cout << unsaid;
    termination::note_standard_output();
  }
  if (ios == 0 || kristp(st)) return;
  termination::error_stop("KRTOUT", "E-WRITE ERROR", termination::write_err_id, ios, unit);
}

// A line has gone into the LOG unit's buffer.
void note_log_line(std::int32_t logunit, char logmode, std::string_view line) {
  // The LOG's first line starts the clock of the write-outs.
  if (!g_out.pending && g_out.last == std::chrono::steady_clock::time_point{}) {
    g_out.last = g_out.now();
  }
  g_out.pending = true;
  g_out.unit = logunit;
  if (logmode == 'l') {
    g_out.unsaid += line;
    g_out.unsaid += '\n';
  }
}

// Writes out the LOG's lines not yet written out (the LOG unit flushed, no
// sync), while the LOG is the run's LOG (in the routing or on its way out)
// and open. Returns 0 or the flush's I/O status, which the caller reports
// with log_failed once what it is writing is out.
int write_out_log() {
  if (!g_out.pending) return 0;
  char logmode = 'n';
  std::int32_t current = 0;
  fixed_text::text<70> st;
  krlog(logmode, current, st);
  if (current != g_out.unit || !fio::is_open(g_out.unit)) {
    g_out.pending = false;
    g_out.unsaid.clear();
    return 0;
  }
  const int ios = fio::flush(g_out.unit);
  if (ios != 0) return ios;
  g_out.pending = false;
  g_out.unsaid.clear();
  g_out.last = g_out.now();
  return 0;
}

void report_write_out(int ios) {
  if (ios != 0) log_failed(ios, g_out.unit);
}

// Before a line of n bytes goes to stdout: when stdout would write out its
// buffer with it (or does not say how much it holds yet), the LOG is
// written out first. Returns what write_out_log returns.
int before_stdout_line(std::size_t n) {
  if (!g_out.pending) return 0;
  if (!stdout_shows_lines()) {
    const std::size_t size = __fbufsize(stdout);
    if (size != 0 && __fpending(stdout) + n <= size) return 0;
  }
  return write_out_log();
}

// Writes one line to a unit through the file layer. A failed write ends the
// run as a write error naming the file (a full disk, say), through the fatal
// stop, so that the run's files are undone and listed. The LOG file (or the
// temporary LOG) whose writing failed (here, or in a flush that reports it
// itself) is first taken out of the routing: the report of its failure, the
// rest of the run's lines and its status go to the terminal alone, and
// nothing writes to the LOG again (a run that is already stopping carries on
// to its end that way). A failed write during the report of another file's
// failure, or one to a unit that is not open, ends the run at once.
void unit_write(std::int32_t unit, std::string_view line, std::int32_t logunit, char logmode) {
  const bool log = unit == logunit;
  if (log) note_log_line(logunit, logmode, line);
  const int ios = fio::write_line(unit, line);
  if (ios == 0 && !(log && fio::write_failed(unit))) return;
  if (log) {
    // A run with its LOG alone (silent at the terminal) says the lines there now.
    log_failed(ios, unit);
    return;
  }
  if (!g_reporting_write_error && fio::is_open(unit)) {
    g_reporting_write_error = true;
    struct done {
      ~done() { g_reporting_write_error = false; }
    } reset;
    termination::error_stop("KRTOUT", "E-WRITE ERROR", termination::write_err_id, ios, unit);
    return;
  }
  std::string msg = "Error writing to unit ";
  msg += std::to_string(unit);
  msg += ": ";
  msg += fio::last_message(unit);
  termination::immediate_stop(msg, 2);
}

// Writes one record to the destinations of the mode.
void write_record(char mode, char logmode, std::int32_t logunit, std::int32_t unit,
                  std::string_view rec) {
  if (mode == 't' || mode == 'b') {
    std::string line(" ");
    line += rec;
    const bool to_log = logmode == 'l' || logmode == 'b';
    // The LOG's copy first, so that what stdout writes out is in the LOG's
    // buffer by then; a failure is reported once the terminal has the line.
    int log_ios = 0;
    bool log_bad = false;
    if (to_log) {
      note_log_line(logunit, logmode, line);
      log_ios = fio::write_line(logunit, line);
      log_bad = log_ios != 0 || fio::write_failed(logunit);
    }
    if (logmode == 'n' || logmode == 'b') {
      const int ios = before_stdout_line(line.size() + 1);
      std::cout << line << '\n';
      termination::note_standard_output();
      if (!log_bad) report_write_out(ios);
    }
    if (log_bad) log_failed(log_ios, logunit);
  }
  if (mode == 'f' || mode == 'b') {
    unit_write(unit, rec, logmode == 'l' || logmode == 'b' ? logunit : -1, logmode);
  }
}

// The escapes of a message expanded (soft breaks taken or dropped,
// continuation markers inserted); hard breaks become expanded_break.
std::string expand_escapes(std::string_view message) {
  std::string t(message);
  const std::string marker = begins_with_bang(t) ? " !" : "";
  // The text from 0-based index `from` is not blank and does not begin with "!" or " !".
  const auto rest_takes_marker = [&t](std::size_t from) {
    const std::string_view rest = from < t.size() ? std::string_view(t).substr(from) : std::string_view();
    return !fixed_text::trim_right(rest).empty() && !begins_with_bang(rest);
  };
  std::int64_t lt = fixed_text::len_trim(t);
  std::int64_t p = 1;  // 1-based scan position in the text as expanded so far
  std::int64_t q = 0;  // position of the last taken soft break
  // Positions count a hard break as its three characters; an expanded break is
  // one character, so each one before the scan position adds two.
  constexpr std::int64_t break_width_left = 2;
  std::int64_t extra = 0;
  while (p + 2 <= lt) {
    const std::size_t i = static_cast<std::size_t>(p - 1);
    if (t[i] != '\\' || t[i + 1] != '\\') {
      ++p;
      continue;  // nothing changed: the trimmed length stays
    }
    switch (t[i + 2]) {
      case '%':
        t.replace(i, 3, "%");
        ++p;
        break;
      case '\\':
        t.replace(i, 3, "\\");
        ++p;
        break;
      case 'f':
        t.replace(i, 3, "\f");
        ++p;
        break;
      case 't':
        t.replace(i, 3, "\t");
        ++p;
        break;
      case 'n':
        t.replace(i, 3, expanded_break);
        extra += break_width_left;
        if (!marker.empty() && rest_takes_marker(i + 1)) t.insert(i + 1, marker);
        ++p;
        break;
      case 'b':
        if (p + extra - q > soft_break_distance) {
          q = p + extra;
          const std::string_view rest = std::string_view(t).substr(i + 3);
          if (fixed_text::trim_right(rest).empty()) {
            t.erase(i, 3);  // nothing follows: no break needed
          } else if (begins_with_bang(rest)) {
            t.replace(i, 3, expanded_break);  // a break, but the text carries its own marker
            extra += break_width_left;
          } else {
            t.replace(i, 3, std::string(expanded_break) + marker);
            extra += break_width_left;
          }
          ++p;
        } else {
          t.erase(i, 3);  // dropped; an escape that follows is still expanded
        }
        break;
      default:
        ++p;
        break;
    }
    lt = fixed_text::len_trim(t);
  }
  return t;
}

}  // namespace

namespace {

// Writes text as records split at every occurrence of brk.
void write_split(char mode, char logmode, std::int32_t logunit, std::int32_t unit, std::string_view text,
                 std::string_view brk_text) {
  if (mode != 't' && mode != 'f' && mode != 'b') {
    termination::immediate_stop("ERROR: unknown output mode in kr_output");
  }
  std::size_t pos = 0;
  for (;;) {
    const std::size_t brk = text.find(brk_text, pos);
    std::string rec(text.substr(pos, brk == std::string_view::npos ? std::string_view::npos : brk - pos));
    if (rec.find('\0') != std::string::npos) {
      for (char& c : rec) {
        if (c == '\0') c = nul_replacement;
      }
      std::string notice(nul_notice);
      notice += nul_replacement;
      write_record(mode, logmode, logunit, unit, notice);
    }
    write_record(mode, logmode, logunit, unit, rec);
    if (brk == std::string_view::npos) break;
    pos = brk + brk_text.size();
    if (pos >= text.size()) {
      // A message ending with a hard break is followed by an empty line.
      write_record(mode, logmode, logunit, unit, " ");
      break;
    }
  }
}

}  // namespace

void rec_write(char mode, char logmode, std::int32_t logunit, std::int32_t unit,
               std::string_view text) {
  write_split(mode, logmode, logunit, unit, text, hard_break);
}

void kr_to_out_1(std::string_view mode, std::int32_t unit, const m_str::str& message) {
  char m = mode.empty() ? ' ' : mode[0];
  switch (m) {
    case 'b':
      if (unit == 0) termination::immediate_stop("unit 0 and output type b causes fatal error");
      break;
    case 'f':
      if (unit == 0) termination::immediate_stop("unit 0 and output type f causes fatal error");
      break;
    case 'u':
      m = unit != 0 ? 'f' : 't';
      break;
    case 't':
      break;
    default:
      termination::immediate_stop("ERROR: unknown output mode in kr_output");
  }
  char logmode = 'n';
  std::int32_t logunit = 0;
  fixed_text::text<70> status;
  krlog(logmode, logunit, status);
  const std::string expanded = expand_escapes(message.view());
  const std::string_view text = fixed_text::trim_right(expanded);
  write_split(m, logmode, logunit, unit, text, expanded_break);
  // The LOG follows the run: after a message the terminal has shown at
  // once, at once; else when the last write-out is a second old, the
  // terminal's lines with it, or when the LOG alone has much waiting.
  if (!g_out.pending) return;
  const bool shown = (m == 't' || m == 'b') && (logmode == 'n' || logmode == 'b') && stdout_shows_lines();
  if (shown || g_out.unsaid.size() >= unsaid_limit) {
    report_write_out(write_out_log());
  } else if (g_out.now() - g_out.last >= write_out_interval) {
    write_out();
  }
}

void write_out() {
  const int ios = write_out_log();
  std::cout.flush();
  termination::note_standard_output();
  report_write_out(ios);
}

void write_out_at_stop() { (void)write_out_log(); }

void set_write_out_clock(clock_reading now) {
  g_out.now = now != nullptr ? now : &std::chrono::steady_clock::now;
}

namespace {
// The stops write out the LOG through this before standard output's last flush.
const bool g_stop_hook = (termination::set_before_standard_output_flush(&write_out_at_stop), true);
}  // namespace

void kr_to_debug1(const m_str::str& message) {
  kr_to_out_1("t", 0, m_str::concat_char_str(">>>DEBUG: ", message));
}

void out(std::string_view message) { kr_to_out_1("t", 0, message); }

std::string num(std::int64_t value) { return ffmt::format_int(value, "I0").value_or(std::string()); }

std::string real_text(float value) { return std::string(m_str::str_from_re(value).view()); }

std::string real_num(float value) { return std::string(fixed_text::trim(real_text(value))); }

std::string literal_text(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (const char c : text) {
    if (c == '\\') {
      r += "\\\\\\";
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace kr_output
