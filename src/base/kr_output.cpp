// Module kr_output: message output routing.
#include "base/kr_output.h"

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/krrun.h"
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

// The LOG's writing failed (ios, or 0 for a failure a flush reported itself):
// the LOG leaves the routing, a run with its LOG alone says the lines there
// now, and the run stops as a write error (unless it is already stopping).
void log_failed(int ios, std::int32_t unit, std::span<const std::string_view> lines) {
  fixed_text::text<70> st;
  char logmode = 'n';
  std::int32_t current = 0;
  krlog(logmode, current, st);
  krslog(false, 0, " ", st);
  if (logmode == 'l') {
    for (const std::string_view line : lines) std::cout << line << '\n';
    termination::note_standard_output();
  }
  if (ios == 0 || kristp(st)) return;
  termination::error_stop("KRTOUT", "E-WRITE ERROR", termination::write_err_id, ios, unit);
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
void unit_write(std::int32_t unit, std::string_view line, std::int32_t logunit) {
  const int ios = fio::write_line(unit, line);
  const bool log = unit == logunit;
  if (ios == 0 && !(log && fio::write_failed(unit))) return;
  if (log) {
    // A run with its LOG alone (silent at the terminal) says the line there now.
    log_failed(ios, unit, std::span<const std::string_view>(&line, 1));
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
    if (logmode == 'n' || logmode == 'b') {
      std::cout << ' ' << rec << '\n';
      termination::note_standard_output();
    }
    if (logmode == 'l' || logmode == 'b') {
      std::string line(" ");
      line += rec;
      unit_write(logunit, line, logunit);
    }
  }
  if (mode == 'f' || mode == 'b') unit_write(unit, rec, logmode == 'l' || logmode == 'b' ? logunit : -1);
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

// Writes out what the LOG holds of the message just routed (logunit: the
// LOG as the message found it). A LOG whose writing failed meanwhile
// (the message's own failed write already took it out of the routing) is
// left alone; a flush that fails is the LOG's write error.
void flush_log(std::int32_t logunit, std::string_view text) {
  char now = 'n';
  std::int32_t current = 0;
  fixed_text::text<70> st;
  krlog(now, current, st);
  if (current != logunit || (now != 'l' && now != 'b') || !fio::is_open(logunit)) return;
  const int ios = fio::flush(logunit);
  if (ios == 0) return;
  // The message's lines, as a run with its LOG alone then says them.
  std::vector<std::string> records;
  for (std::size_t pos = 0;;) {
    const std::size_t brk = text.find(expanded_break, pos);
    records.push_back(" " + std::string(text.substr(pos, brk == std::string_view::npos ? std::string_view::npos : brk - pos)));
    if (brk == std::string_view::npos) break;
    pos = brk + expanded_break.size();
  }
  const std::vector<std::string_view> lines(records.begin(), records.end());
  log_failed(ios, logunit, lines);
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
  // The LOG follows the run: every message that reached it is written out
  // at once (one write, no sync), so that the LOG shows what the terminal
  // shows while the run goes, and a run killed outright leaves it so.
  const bool to_log = (logmode == 'l' || logmode == 'b') && (m == 't' || m == 'b' || unit == logunit);
  if (to_log) flush_log(logunit, text);
}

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
