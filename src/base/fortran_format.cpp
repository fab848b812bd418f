// The one formatting helper for edit descriptors. The digits come from the C
// library's correctly rounded conversions (round to nearest, ties to even on
// the exact binary value), the layout follows the rules of formatted output:
// right-justified fields, w asterisks when a value does not fit, an optional
// "0" before the decimal point that is dropped when the field is too narrow.
#include "base/fortran_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace ffmt {
namespace {

// Widths, digit counts and scale factors above this are not accepted.
constexpr int max_field = 9999;

struct edit {
  char kind = 'I';        // 'I', 'F', 'E', 'G', 'N' (EN) or 'S' (ES); D is 'E' with letter 'D'
  int scale = 0;          // k of kP
  int w = 0;              // field width
  int d = -1;             // decimals/significant digits (F, E, G); minimum digits m (I); -1 absent
  int e = -1;             // exponent digits; -1 absent
  char exp_letter = 'E';  // letter written before the exponent
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads an unsigned number at s[i]; false when there are no digits or it is too large.
bool read_number(const std::string& s, std::size_t& i, int& out) {
  std::size_t start = i;
  long v = 0;
  while (i < s.size() && is_digit(s[i])) {
    v = v * 10 + (s[i] - '0');
    if (v > max_field) return false;
    ++i;
  }
  if (i == start) return false;
  out = static_cast<int>(v);
  return true;
}

// Parses one edit descriptor, optionally in parentheses and optionally preceded
// by a scale factor "kP". Blanks are not significant, letters may be in either case.
std::optional<edit> parse(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s.push_back(upper(c));
  while (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  if (s.empty()) return std::nullopt;

  edit ed;
  std::size_t i = 0;
  // Scale factor: optional sign, digits, "P", optional comma.
  {
    std::size_t j = 0;
    bool neg = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      neg = s[j] == '-';
      ++j;
    }
    int k = 0;
    if (read_number(s, j, k) && j < s.size() && s[j] == 'P') {
      ed.scale = neg ? -k : k;
      i = j + 1;
      if (i < s.size() && s[i] == ',') ++i;
    }
  }
  if (i >= s.size()) return std::nullopt;
  ed.kind = s[i++];
  // Dw.d is the exponent form with the letter D and no exponent width; ENw.d
  // and ESw.d are the engineering and scientific forms.
  bool d_form = false;
  if (ed.kind == 'D') {
    ed.kind = 'E';
    ed.exp_letter = 'D';
    d_form = true;
  } else if (ed.kind == 'E' && i < s.size() && (s[i] == 'N' || s[i] == 'S')) {
    ed.kind = s[i++];
  }
  if (ed.kind != 'I' && ed.kind != 'F' && ed.kind != 'E' && ed.kind != 'G' && ed.kind != 'N' && ed.kind != 'S')
    return std::nullopt;
  if (!read_number(s, i, ed.w)) return std::nullopt;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!read_number(s, i, ed.d)) return std::nullopt;
  }
  if (!d_form && i < s.size() && (s[i] == 'E' || s[i] == 'D') &&
      (ed.kind == 'E' || ed.kind == 'G' || ed.kind == 'N' || ed.kind == 'S')) {
    ed.exp_letter = s[i++];
    if (!read_number(s, i, ed.e) || ed.e == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  switch (ed.kind) {
    case 'I':
      if (ed.w > 0 && ed.d > ed.w) return std::nullopt;
      break;
    case 'F':
      if (ed.d < 0) return std::nullopt;
      break;
    case 'E':
      if (ed.w == 0 || ed.d < 0) return std::nullopt;
      // The scale factor must leave at least one significant digit.
      if (!((ed.scale <= 0 && ed.scale > -ed.d) || (ed.scale > 0 && ed.scale < ed.d + 2)))
        return std::nullopt;
      break;
    case 'G':
      if (ed.w == 0 || ed.d <= 0) return std::nullopt;
      if (!((ed.scale <= 0 && ed.scale > -ed.d) || (ed.scale > 0 && ed.scale < ed.d + 2)))
        return std::nullopt;
      break;
    case 'N':
    case 'S':
      if (ed.w == 0 || ed.d < 0) return std::nullopt;
      break;
  }
  return ed;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

// Right-justifies text in w characters, or w asterisks when it is too long.
std::string fit(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// "Infinity", "Inf" or "NaN" with the sign of the value, right-justified.
std::string non_finite(double value, int w) {
  if (std::isnan(value)) {
    if (w == 0) return "NaN";
    return fit("NaN", w);
  }
  bool neg = std::signbit(value);
  std::string body = (w == 0 || w >= (neg ? 9 : 8)) ? "Infinity" : "Inf";
  if (neg) body = "-" + body;
  if (w == 0) return body;
  return fit(body, w);
}

// Decimal digits of |value| rounded to nsig significant digits (nsig >= 1) and
// the exponent x such that |value| ~ d.ddd x 10^x. Zero gives zeros and x = 0.
void sig_digits(double value, int nsig, std::string& digits, int& x) {
  std::string buf(static_cast<std::size_t>(nsig) + 32, '\0');
  int n = std::snprintf(buf.data(), buf.size(), "%.*e", nsig - 1, std::fabs(value));
  buf.resize(static_cast<std::size_t>(n));
  std::size_t epos = buf.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (is_digit(buf[i])) digits.push_back(buf[i]);
  x = std::atoi(buf.c_str() + epos + 1);
  if (value == 0.0) x = 0;
}

// |value| with d decimals, e.g. "0.50", "12.", "123.4560" (leading "0" kept).
std::string fixed_digits(double absval, int d) {
  std::string buf(static_cast<std::size_t>(d) + 340, '\0');
  int n = std::snprintf(buf.data(), buf.size(), "%#.*f", d, absval);
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// Fixed-point form Fw.d (w = 0: as few characters as needed).
std::string format_f(double value, int w, int d, int scale) {
  if (!std::isfinite(value)) return non_finite(value, w);
  bool neg = std::signbit(value);
  double a = std::fabs(value);
  std::string body;
  if (scale == 0) {
    body = fixed_digits(a, d);
  } else if (d + scale >= 0) {
    // Round at the final decimal position first, then move the point: exact.
    std::string raw = fixed_digits(a, d + scale);
    std::size_t p = raw.find('.');
    std::string digs = raw.substr(0, p) + raw.substr(p + 1);
    std::size_t int_len = p + static_cast<std::size_t>(scale);
    if (scale < 0) {
      long pad = -static_cast<long>(p) - scale + 1;
      if (pad > 0) digs.insert(0, static_cast<std::size_t>(pad), '0');
      int_len = digs.size() - static_cast<std::size_t>(d);
    }
    body = digs.substr(0, int_len) + "." + digs.substr(int_len);
    std::size_t nz = 0;
    while (nz + 1 < int_len && body[nz] == '0') ++nz;
    body.erase(0, nz);
  } else {
    body = fixed_digits(a * std::pow(10.0, scale), d);
  }
  // The sign follows the value: a negative value that rounds to zero keeps its "-".
  // The optional "0" before the point is left out when the field is too narrow,
  // and always with w = 0 (the shortest form).
  std::string sign = neg ? "-" : "";
  bool zero_lead = body.size() > 1 && body[0] == '0' && body[1] == '.';
  std::string text = sign + body;
  if (zero_lead && (w == 0 || static_cast<int>(text.size()) > w)) text = sign + body.substr(1);
  if (w == 0) return text;
  return fit(text, w);
}

// Exponent form Ew.d[Ee] with scale factor k (also the exponent branch of G).
std::string format_e(double value, const edit& ed) {
  if (!std::isfinite(value)) return non_finite(value, ed.w);
  const int d = ed.d;
  const int k = ed.scale;
  bool neg = std::signbit(value);
  int nsig = (k <= 0) ? d + k : d + 1;
  std::string digits;
  int x = 0;
  sig_digits(value, nsig, digits, x);
  int expo = (value == 0.0) ? 0 : x + 1 - k;

  std::string mant;
  bool lead_zero = false;
  if (k <= 0) {
    mant = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
    lead_zero = true;
  } else {
    mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  }

  std::string ex;
  int aexp = std::abs(expo);
  char esign = expo < 0 ? '-' : '+';
  if (ed.e < 0) {
    if (aexp <= 99) {
      ex = std::string(1, ed.exp_letter) + esign + (aexp < 10 ? "0" : "") + std::to_string(aexp);
    } else if (aexp <= 999) {
      ex = std::string(1, esign) + std::to_string(aexp);
    } else {
      return stars(ed.w);
    }
  } else {
    std::string ds = std::to_string(aexp);
    if (static_cast<int>(ds.size()) > ed.e) return stars(ed.w);
    ex = std::string(1, ed.exp_letter) + esign + std::string(static_cast<std::size_t>(ed.e) - ds.size(), '0') + ds;
  }
  std::string sign = neg ? "-" : "";
  std::string text = sign + mant + ex;
  if (static_cast<int>(text.size()) > ed.w && lead_zero) text = sign + mant.substr(1) + ex;
  return fit(text, ed.w);
}

// The exponent of an exponent form: the letter, the sign and two digits (or,
// for 100 to 999, the sign and three digits) without a width; else e digits.
// Empty when the exponent does not fit.
std::string exponent_text(int expo, const edit& ed) {
  const int aexp = std::abs(expo);
  const char esign = expo < 0 ? '-' : '+';
  if (ed.e < 0) {
    if (aexp <= 99) return std::string(1, ed.exp_letter) + esign + (aexp < 10 ? "0" : "") + std::to_string(aexp);
    if (aexp <= 999) return std::string(1, esign) + std::to_string(aexp);
    return {};
  }
  const std::string ds = std::to_string(aexp);
  if (static_cast<int>(ds.size()) > ed.e) return {};
  return std::string(1, ed.exp_letter) + esign + std::string(static_cast<std::size_t>(ed.e) - ds.size(), '0') + ds;
}

// Scientific form ESw.d[Ee] (one non-zero digit before the point) and
// engineering form ENw.d[Ee] (one to three digits before the point, the
// exponent a multiple of 3). The rounding to d decimals is done first; a
// carry into the next power moves the point again (999.999 by EN10.2 gives
// 1.00E+03).
std::string format_es_en(double value, const edit& ed) {
  if (!std::isfinite(value)) return non_finite(value, ed.w);
  const bool neg = std::signbit(value);
  std::string digits;
  int x = 0;
  int before = 1;  // digits before the point
  if (ed.kind == 'S' || value == 0.0) {
    sig_digits(value, ed.d + 1, digits, x);
  } else {
    int x0 = 0;
    sig_digits(value, 17, digits, x0);
    before = ((x0 % 3) + 3) % 3 + 1;
    sig_digits(value, before + ed.d, digits, x);
    if (x != x0) {
      // The rounding carried into the next power of ten: the value is now
      // exactly 10^x, written in x's group of three.
      before = ((x % 3) + 3) % 3 + 1;
      digits = "1" + std::string(static_cast<std::size_t>(before + ed.d - 1), '0');
    }
  }
  const int expo = value == 0.0 ? 0 : x - (before - 1);
  const std::string ex = exponent_text(expo, ed);
  if (ex.empty()) return stars(ed.w);
  const std::string mant = digits.substr(0, static_cast<std::size_t>(before)) + "." +
                           digits.substr(static_cast<std::size_t>(before));
  return fit(std::string(neg ? "-" : "") + mant + ex, ed.w);
}

// Generalised form Gw.d[Ee]: fixed point with d significant digits for a zero or
// a magnitude in [0.1, 10^d) after rounding, followed by e + 2 blanks; else the
// exponent form with the scale factor.
// e_form_d replaces d in the exponent branch (list-directed output keeps d
// significant digits there too, one before the point and d - 1 after it).
std::string format_g(double value, const edit& ed, int e_form_d = -1) {
  if (!std::isfinite(value)) return non_finite(value, ed.w);
  const int n = (ed.e < 0 ? 2 : ed.e) + 2;
  const int d = ed.d;
  int fw = ed.w - n;
  if (value == 0.0) {
    if (fw <= 0) return stars(ed.w);
    std::string f = format_f(value, fw, d - 1, 0);
    if (f[0] == '*') return stars(ed.w);
    return f + std::string(static_cast<std::size_t>(n), ' ');
  }
  std::string digits;
  int x = 0;
  sig_digits(value, d, digits, x);
  int s = x + 1;
  if (s >= 0 && s <= d) {
    if (fw <= 0) return stars(ed.w);
    std::string f = format_f(value, fw, d - s, 0);
    if (f[0] == '*') return stars(ed.w);
    return f + std::string(static_cast<std::size_t>(n), ' ');
  }
  if (e_form_d < 0) return format_e(value, ed);
  edit ee = ed;
  ee.d = e_form_d;
  return format_e(value, ee);
}

std::string format_i(std::int64_t value, int w, int m) {
  bool neg = value < 0;
  // Magnitude in unsigned arithmetic: the most negative value has no positive twin.
  std::uint64_t mag = neg ? (std::uint64_t{0} - static_cast<std::uint64_t>(value)) : static_cast<std::uint64_t>(value);
  std::string digs = std::to_string(mag);
  if (m >= 0) {
    if (m == 0 && mag == 0) digs.clear();
    else if (static_cast<int>(digs.size()) < m) digs.insert(0, static_cast<std::size_t>(m) - digs.size(), '0');
  }
  std::string text = (neg ? "-" : "") + digs;
  if (w == 0) return text.empty() ? std::string{} : text;
  return fit(text, w);
}

}  // namespace

std::optional<std::string> format_int(std::int64_t value, std::string_view descriptor) {
  std::optional<edit> ed = parse(descriptor);
  if (!ed || ed->kind != 'I') return std::nullopt;
  return format_i(value, ed->w, ed->d);
}

std::optional<std::string> format_real(double value, std::string_view descriptor) {
  std::optional<edit> ed = parse(descriptor);
  if (!ed) return std::nullopt;
  switch (ed->kind) {
    case 'F':
      return format_f(value, ed->w, ed->d, ed->scale);
    case 'E':
      return format_e(value, *ed);
    case 'G':
      return format_g(value, *ed);
    case 'N':
    case 'S':
      return format_es_en(value, *ed);
    case 'I': {
      // An I descriptor given a real writes the nearest integer.
      if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return stars(ed->w == 0 ? 1 : ed->w);
      return format_i(std::llround(value), ed->w, ed->d);
    }
  }
  return std::nullopt;
}

std::optional<std::string> format_real_single(float value, std::string_view descriptor) {
  if (!std::isfinite(value)) return format_real(static_cast<double>(value), descriptor);
  // The shortest decimal that reads back as the value gives the digits. Where
  // that decimal is exactly halfway between two results, the side on which the
  // value itself lies decides, as it does when the value is formatted exactly:
  // the decimal is moved by one double step towards the value.
  const double exact = static_cast<double>(value);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  double shortest = exact;
  if (ec == std::errc{}) std::from_chars(buf, end, shortest);
  if (shortest < exact) shortest = std::nextafter(shortest, exact);
  else if (shortest > exact) shortest = std::nextafter(shortest, exact);
  return format_real(shortest, descriptor);
}

// List-directed output writes each record with a leading blank; integers take
// 11 (4-byte) or 20 (8-byte) positions, logicals one position, reals the form
// 1PG16.9E2 (single) or 1PG25.17E3 (double) with 9 or 17 significant digits in
// both the fixed and the exponent branch.
std::string list_directed(std::int64_t value) { return " " + format_i(value, 20, -1); }

std::string list_directed(std::int32_t value) { return " " + format_i(value, 11, -1); }

std::string list_directed(float value) {
  edit ed{'G', 1, 16, 9, 2, 'E'};
  return " " + format_g(static_cast<double>(value), ed, ed.d - 1);
}

std::string list_directed(double value) {
  edit ed{'G', 1, 25, 17, 3, 'E'};
  return " " + format_g(value, ed, ed.d - 1);
}

std::string list_directed(bool value) { return value ? " T" : " F"; }

}  // namespace ffmt
