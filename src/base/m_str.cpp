// Module m_str: the operations on the text value `str`.
#include "base/m_str.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "base/fortran_format.h"
#include "base/stop.h"
#include "base/support_info.h"
#include "base/termination.h"

namespace m_str {

namespace {


// The module's own internal-error stop: written to standard output (not
// through the output routing, not into the LOG file), with a trace of the
// active calls on standard error; the process ends with exit status 1.
[[noreturn]] void mstr_error_stop(std::string_view message) {
  std::cout << " \n";
  std::cout << " %%INTERNAL ERROR FROM m_str%%\n";
  std::cout << ' ' << message << '\n';
  std::cout << " \n";
  std::cout << " Backtrace for this error\n";
  std::cout.flush();
  void* frames[64];
  int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  std::cout << " \n";
  std::cout << " Please report this error to " << support_info::suppliers << " at "
            << support_info::support_email << '\n';
  termination::end_process(1);
}

// A stop of the formatted-output facility (bad edit descriptor, or output
// longer than the 20-character field of the internal write).
[[noreturn]] void format_error_stop(std::string_view routine, std::string_view fmt,
                                    std::string_view what) {
  std::string msg = "Error in formatted write (";
  msg += routine;
  msg += "): ";
  msg += what;
  msg += " (";
  msg += fmt;
  msg += ")";
  termination::immediate_stop(msg, 2);
}

constexpr std::int64_t max_length = 2147483647;  // the length is a 4-byte integer

// A text that memory cannot hold (a length that a text can have): the run
// stops for want of memory, as any allocation of the program's own does.
[[noreturn]] void no_memory_for(std::size_t length) {
  termination::out_of_memory("M_STR", "a text of " + std::to_string(length) + " characters");
}

str make(std::string_view text, std::string_view failure = "ERROR creating string type for") {
  if (static_cast<std::int64_t>(text.size()) > max_length) mstr_error_stop(failure);
  str r;
  try {
    r.set(text);
  } catch (const std::bad_alloc&) {
    no_memory_for(text.size());
  }
  return r;
}

// Builds a text of n characters with fill(std::string&) where n may exceed
// what a str can hold or what memory allows.
template <typename Fill>
std::string build(std::int64_t n, std::string_view failure, Fill fill) {
  if (n > max_length) mstr_error_stop(failure);
  std::string r;
  try {
    r.reserve(static_cast<std::size_t>(n));
    fill(r);
  } catch (const std::bad_alloc&) {
    no_memory_for(static_cast<std::size_t>(n));
  } catch (const std::length_error&) {
    mstr_error_stop(failure);
  }
  return r;
}

constexpr std::string_view alloc_failure = "Allocation would exceed memory limit";

unsigned char code(const str& s, std::int32_t pos1) {  // 1-based
  return static_cast<unsigned char>(s.view()[static_cast<std::size_t>(pos1 - 1)]);
}

// The format actually used by the general number constructors: the second if
// given, else the first, else the default; cut or blank-padded to 20
// characters; one enclosing pair of parentheses removed.
std::string choose_format(opt_text fmt, opt_text fmt2, std::string_view dflt) {
  std::string f(fmt2 ? *fmt2 : fmt ? *fmt : dflt);
  f = fixed_text::pad(f, 20);
  std::string t(fixed_text::trim(f));
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    t = std::string(fixed_text::trim(std::string_view(t).substr(1, t.size() - 2)));
  }
  return t;
}

// Left-adjusts the output of an internal write into a 20-character field and
// removes its trailing blanks.
str from_field(std::string_view routine, std::string_view fmt, const std::optional<std::string>& out) {
  if (!out) format_error_stop(routine, fmt, "format not accepted");
  if (out->size() > 20) format_error_stop(routine, fmt, "output does not fit 20 characters");
  return make(fixed_text::trim(*out));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------- construction

str str_from_line_char(std::string_view text) { return make(text); }

str str_from_str(const str& s) { return make(s.view()); }

str str_from_int(std::int32_t value, opt_text fmt, opt_text fmt2) {
  if (!fmt && fmt2) mstr_error_stop("NYI");
  std::int32_t w = 0;
  std::int32_t m = 0;
  if (fmt) {
    std::string_view f = *fmt;
    if (f.empty() || (f[0] != 'I' && f[0] != 'i')) mstr_error_stop("format needs integer str_from_int");
    if (f.size() > 1) {
      std::size_t i = 1;
      while (i < f.size() && is_digit(f[i])) {
        if (w > 30) mstr_error_stop("Bad format");
        w = w * 10 + (f[i] - '0');
        ++i;
      }
      if (i < f.size()) {
        ++i;  // the separator, by convention "."
        while (i < f.size() && is_digit(f[i])) {
          if (m > 30) mstr_error_stop("Bad format");
          m = m * 10 + (f[i] - '0');
          ++i;
        }
        // The scan must have reached the end of the format or its last character.
        if (i + 1 < f.size()) mstr_error_stop("Bad format");
      }
      // The digits are built in a field of 30 characters.
      if (w > 30 || m > 30) mstr_error_stop("Bad format");
      if (m > w && w != 0) mstr_error_stop("BAD format");
    }
  }
  const bool negative = value < 0;
  const std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
  std::string digits = ffmt::format_int(magnitude, "I0").value_or("");
  if (static_cast<std::int32_t>(digits.size()) < m) {
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  }
  if (w > 0 && static_cast<std::int32_t>(digits.size()) > w) mstr_error_stop("too short for int");
  std::string r = negative ? "-" + digits : digits;
  if (w > 0 && static_cast<std::int32_t>(r.size()) < w) r.insert(0, static_cast<std::size_t>(w) - r.size(), ' ');
  return make(r);
}

str str_from_int8(std::int64_t value, opt_text fmt, opt_text fmt2) {
  const std::string f = choose_format(fmt, fmt2, "I0");
  return from_field("str_from_int8", f, ffmt::format_int(value, f));
}

str str_from_re(float value, opt_text fmt, opt_text fmt2) {
  const std::string f = choose_format(fmt, fmt2, "1PG15.7E2");
  return from_field("str_from_re", f, ffmt::format_real(value, f));
}

str str_from_re8(double value, opt_text fmt, opt_text fmt2) {
  const std::string f = choose_format(fmt, fmt2, "1PG15.7E2");
  return from_field("str_from_re8", f, ffmt::format_real(value, f));
}

str str_from_bool(bool value) { return make(value ? "True" : "False"); }

// ---------------------------------------------------------------- assignments

void char_to_str(str& target, std::string_view text) { target.set(text); }

void str_to_str(str& target, const str& source) {
  if (&target == &source) {
    if (!target.is_set()) target.set("");
    return;
  }
  target.set(source.view());
}

void str_vec_to_str(str& target, std::span<const str> source) {
  std::string joined;
  for (const str& s : source) joined += s.view();
  target.set(joined);
}

void char_vec_to_str(str& target, std::span<const std::string> source) {
  std::string joined;
  for (const std::string& s : source) joined += s;
  target.set(joined);
}

void str_to_char(std::string& target, const str& source) {
  target = fixed_text::pad(source.view(), target.size());
}

std::string s2c(const str& s) { return std::string(s.view()); }

void str_to_char_vec(std::span<std::string> target, const str& source) {
  for (std::string& e : target) e.assign(e.size(), ' ');
  const std::string_view v = source.view();
  const std::size_t n = std::min(v.size(), target.size());
  for (std::size_t j = 0; j < n; ++j) {
    if (!target[j].empty()) target[j][0] = v[j];
  }
}

void str_to_str_vec(std::span<str> target, const str& source) {
  for (str& e : target) str_destroy(e);
  if (target.size() == 1) target[0].set(source.view());
}

void char_to_str_vec(std::span<str> target, std::string_view text) {
  for (str& e : target) str_destroy(e);
  if (target.size() == 1) target[0].set(text);
}

// ---------------------------------------------------------------- concatenation

str concat_str_str(const str& a, const str& b) {
  if (!a.is_set()) mstr_error_stop("first entry on string concatination not initialized");
  if (!b.is_set()) mstr_error_stop("second entry on string concatination not initialized");
  constexpr std::string_view failure = "Problem allocating str in concatination";
  const std::string joined =
      build(static_cast<std::int64_t>(a.length) + b.length, failure, [&](std::string& r) {
        r += a.view();
        r += b.view();
      });
  return make(joined, failure);
}

str concat_str_char(const str& a, std::string_view b) { return concat_str_str(a, make(b)); }

str concat_char_str(std::string_view a, const str& b) { return concat_str_str(make(a), b); }

// ---------------------------------------------------------------- comparisons

bool equals_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb && lower_map[ca] != lower_map[cb]) return false;
  }
  return true;
}

bool equals(const str& a, const str& b) { return equals_text(a.view(), b.view()); }

bool nequals(const str& a, const str& b) { return !equals(a, b); }
bool equals_str_char(const str& a, std::string_view b) { return equals(a, make(b)); }
bool equals_char_str(std::string_view a, const str& b) { return equals(make(a), b); }
bool nequals_str_char(const str& a, std::string_view b) { return !equals_str_char(a, b); }
bool nequals_char_str(std::string_view a, const str& b) { return !equals_char_str(a, b); }

namespace {
// -1, 0, 1 by unsigned codes; a prefix comes first.
int compare_codes(const str& a, const str& b) {
  const std::int32_t n = std::min(a.length, b.length);
  for (std::int32_t i = 1; i <= n; ++i) {
    const unsigned char ca = code(a, i);
    const unsigned char cb = code(b, i);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.length == b.length) return 0;
  return a.length < b.length ? -1 : 1;
}
}  // namespace

bool lesser(const str& a, const str& b) { return compare_codes(a, b) < 0; }
bool lesser_eq(const str& a, const str& b) { return compare_codes(a, b) <= 0; }
bool greater(const str& a, const str& b) { return !lesser_eq(a, b); }
bool greater_eq(const str& a, const str& b) { return !lesser(a, b); }

// ---------------------------------------------------------------- lengths

std::int32_t ilen(const str& s) { return s.length; }

std::int32_t ilen_trim(const str& s) {
  return static_cast<std::int32_t>(fixed_text::trim_right(s.view()).size());
}

std::int32_t ilen_str_vec(std::span<const str> v) {
  std::int32_t n = 0;
  for (const str& s : v) n += s.length;
  return n;
}

// ---------------------------------------------------------------- transformations

str str_trim(const str& s) { return make(fixed_text::trim_right(s.view())); }

str lower(const str& s) {
  str r = make(s.view());
  for (std::int32_t i = 0; i < r.length; ++i) r.chars()[i] = static_cast<unsigned char>(lower_map[r.chars()[i]]);
  return r;
}

str upper(const str& s) {
  str r = make(s.view());
  for (std::int32_t i = 0; i < r.length; ++i) r.chars()[i] = static_cast<unsigned char>(upper_map[r.chars()[i]]);
  return r;
}

str slice(const str& s, std::int32_t start, opt_int end, opt_int step) {
  // A start before the first character or a step below 1 would reach outside
  // the text: refused as an internal error.
  if (start < 1) mstr_error_stop("Bad start position in slice");
  const std::int32_t st = step.value_or(1);
  if (st < 1) mstr_error_stop("Bad step in slice");
  const std::int64_t e = end.value_or(s.length);
  const std::int64_t span = e - start + 1;
  const std::int64_t n = span > 0 ? span / st : 0;
  std::string r = build(n, alloc_failure, [n](std::string& t) { t.assign(static_cast<std::size_t>(n), ' '); });
  const std::int64_t last = std::min<std::int64_t>(e, s.length);
  std::int64_t out = 0;
  for (std::int64_t p = start; p <= last && out < n; p += st, ++out) {
    r[static_cast<std::size_t>(out)] = static_cast<char>(code(s, static_cast<std::int32_t>(p)));
  }
  return make(r);
}

str repeat_str_int(const str& s, std::int32_t n) {
  if (n < 1 || s.length == 0) return make("");
  const std::string r = build(static_cast<std::int64_t>(n) * s.length, alloc_failure, [&](std::string& t) {
    for (std::int32_t i = 0; i < n; ++i) t += s.view();
  });
  return make(r, alloc_failure);
}

str repeat_int_str(std::int32_t n, const str& s) { return repeat_str_int(s, n); }

void unquote_string(const str& in, str& out) {
  str_destroy(out);
  const std::string_view v = in.view();
  if (v.empty()) {
    out.set("");
    return;
  }
  const char first = v.front();
  if (first == '"' || first == '\'') {
    if (v.back() == first) out.set(v.size() >= 2 ? v.substr(1, v.size() - 2) : std::string_view());
    return;
  }
  out.set(v);
}

str adj_l(const str& s) {
  // Part of the interface only: an empty text whatever the argument.
  return make("");
}

// ---------------------------------------------------------------- search

void init_bmh_table_forward(const str& pattern, bmh_table& table) {
  const std::int32_t m = pattern.length;
  table.fill(m);
  for (std::int32_t i = 1; i <= m - 1; ++i) table[code(pattern, i)] = m - i;
}

void init_bmh_table_backward(const str& pattern, bmh_table& table) {
  const std::int32_t m = pattern.length;
  table.fill(m);
  for (std::int32_t i = m; i >= 2; --i) table[code(pattern, i)] = i - 1;
}

std::int32_t bmh_search_forward(const str& text, const str& pattern, const bmh_table& table,
                                std::int32_t start) {
  const std::int64_t m = pattern.length;
  const std::int64_t n = text.length;
  if (m == 0) return start;
  std::int64_t k = std::max<std::int64_t>(start + m - 1, m);
  if (n < k) return 0;
  while (k <= n) {
    std::int64_t i = m;
    std::int64_t j = k;
    while (i >= 1 && code(text, static_cast<std::int32_t>(j)) == code(pattern, static_cast<std::int32_t>(i))) {
      --i;
      --j;
    }
    if (i == 0) return static_cast<std::int32_t>(k - m + 1);
    k += table[code(text, static_cast<std::int32_t>(k))];
  }
  return -1;
}

std::int32_t bmh_search_backward(const str& text, const str& pattern, const bmh_table& table,
                                 std::int32_t start) {
  const std::int64_t m = pattern.length;
  const std::int64_t n = text.length;
  std::int64_t k = std::min<std::int64_t>(start, n - m + 1);
  if (k < 1) return -1;
  if (m == 0) return static_cast<std::int32_t>(k);
  while (k >= 1) {
    std::int64_t i = 1;
    while (i <= m && code(text, static_cast<std::int32_t>(k + i - 1)) == code(pattern, static_cast<std::int32_t>(i))) ++i;
    if (i > m) return static_cast<std::int32_t>(k);
    k -= table[code(text, static_cast<std::int32_t>(k))];
  }
  return -1;
}

std::int32_t lindex_str(const str& s, const str& pattern, opt_int start, opt_bool ignore_case) {
  const std::int32_t st = start.value_or(1);
  if (static_cast<std::int64_t>(s.length) < static_cast<std::int64_t>(st) + pattern.length - 1) return -1;
  bmh_table table;
  init_bmh_table_forward(pattern, table);
  return bmh_search_forward(s, pattern, table, st);
}

std::int32_t rindex_str(const str& s, const str& pattern, opt_int start, opt_bool ignore_case) {
  const std::int32_t st = start.value_or(s.length);
  if (st < pattern.length) return -1;
  bmh_table table;
  init_bmh_table_backward(pattern, table);
  return bmh_search_backward(s, pattern, table, st);
}

std::int32_t lindex_char(const str& s, std::string_view pattern, opt_int start, opt_bool ignore_case) {
  return lindex_str(s, make(pattern), start, ignore_case);
}

std::int32_t rindex_char(const str& s, std::string_view pattern, opt_int start, opt_bool ignore_case) {
  return rindex_str(s, make(pattern), start, ignore_case);
}

str replace_str_str(const str& s, const str& pattern, const str& substitute, opt_int max_count,
                    opt_bool reverse, opt_int start, opt_bool ignore_case) {
  const bool rev = reverse.value_or(false);
  const std::int32_t count = max_count.value_or(1);
  const auto m = static_cast<std::size_t>(std::max(0, pattern.length));
  if (!rev) {
    // Forward: each search starts after the text put in by the last one.
    std::string r(s.view());
    std::int32_t pos = start.value_or(1);
    for (std::int32_t i = 0; i < count && m > 0; ++i) {
      const std::int32_t at = lindex_str(make(r), pattern, pos, ignore_case);
      if (at < 1) break;
      r.replace(static_cast<std::size_t>(at - 1), m, substitute.view());
      pos = at + substitute.length;
    }
    return make(r);
  }
  // Backward: each search looks only at the text before the last match.
  std::string head(s.view());
  std::string tail;
  std::optional<std::int32_t> pos = start.value_or(s.length);
  for (std::int32_t i = 0; i < count && m > 0; ++i) {
    const std::int32_t at = rindex_str(make(head), pattern, pos, ignore_case);
    if (at < 1) break;
    tail = std::string(substitute.view()) + head.substr(static_cast<std::size_t>(at - 1) + m) + tail;
    head.resize(static_cast<std::size_t>(at - 1));
    pos = std::nullopt;
  }
  return make(head + tail);
}

str replace_str_char(const str& s, const str& pattern, std::string_view substitute, opt_int max_count,
                     opt_bool reverse, opt_int start, opt_bool ignore_case) {
  return replace_str_str(s, pattern, make(substitute), max_count, reverse, start, ignore_case);
}

str replace_char_str(const str& s, std::string_view pattern, const str& substitute, opt_int max_count,
                     opt_bool reverse, opt_int start, opt_bool ignore_case) {
  return replace_str_str(s, make(pattern), substitute, max_count, reverse, start, ignore_case);
}

str replace_char_char(const str& s, std::string_view pattern, std::string_view substitute,
                      opt_int max_count, opt_bool reverse, opt_int start, opt_bool ignore_case) {
  return replace_str_str(s, make(pattern), make(substitute), max_count, reverse, start, ignore_case);
}

// ---------------------------------------------------------------- hash

std::int64_t joaat_hash_str(const str& s) {
  std::uint32_t h = 0;
  for (std::int32_t i = 1; i <= s.length; ++i) {
    h += static_cast<std::uint32_t>(lower_map[code(s, i)]);
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return static_cast<std::int64_t>(h);
}

// ---------------------------------------------------------------- lifetime

void str_destroy(str& s) {
  s.reset();
}

void str_retain(str*& ref, str* obj) {
  if (ref == obj) return;  // already shared: the count stays as it was
  if (ref != nullptr) str_release(ref);
  ref = obj;
  if (obj != nullptr) ++obj->ref_count;
}

void str_release(str*& ref) {
  if (ref == nullptr) return;
  const std::int32_t before = ref->ref_count;
  --ref->ref_count;
  if (before == 1) {
    delete ref;
    ref = nullptr;
  }
}

}  // namespace m_str
