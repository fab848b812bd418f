// Number and text conversion.
#include "textnum/numconv.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/install_constants.h"

namespace {

constexpr std::string_view tag_krchti = "KRCHTI";
constexpr std::string_view tag_krchti8 = "KRCHTI8";
constexpr std::string_view tag_krctip2 = "KRCTIP2";
constexpr std::string_view tag_krctip = "KRCTIP";
constexpr std::string_view tag_krcti8p = "KRCTI8P";
constexpr std::string_view tag_krctmrdi = "KRCTMRDI";
constexpr std::string_view tag_krctmr = "KRCTMR";
constexpr std::string_view tag_krpli = "KRPLI";
constexpr std::string_view tag_krpitc = "KRPITC";
constexpr std::string_view tag_krpi8tc = "KRPI8TC";
constexpr std::string_view tag_kraitc = "KRAITC";
constexpr std::string_view tag_kristc = "KRISTC";
constexpr std::string_view tag_rtoch = "RTOCH ";
constexpr std::string_view tag_krptcs2 = "KRPTCS2";
constexpr std::string_view tag_krptcs = "KRPTCS";
constexpr std::string_view tag_krlstc = "KRLSTC";
constexpr std::string_view tag_krlspr = "KRLSPR";
constexpr std::string_view tag_krisdg = "KRSIDG";
constexpr std::string_view tag_krislt = "KRSILT";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length without trailing blanks, at least 1 (position 1 always counts).
std::size_t trimmed_len_min1(std::string_view s) {
  std::size_t n = fixed_text::trim_right(s).size();
  return n == 0 ? 1 : n;
}

// Character at 1-based position pos of a blank-padded text.
char at(std::string_view s, std::size_t pos) { return pos >= 1 && pos <= s.size() ? s[pos - 1] : ' '; }

// The first item of a free-format read: blanks before it are skipped and it
// ends at the first blank, comma or slash. nullopt when the text holds no
// value (blank, or the first item is empty).
std::optional<std::string_view> first_item(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != ' ' && text[e] != ',' && text[e] != '/') ++e;
  if (e == b) return std::nullopt;
  return text.substr(b, e - b);
}

// An integer item: optional sign and digits, within 8 bytes.
std::optional<std::int64_t> integer_item(std::string_view item) {
  std::size_t i = 0;
  bool neg = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    neg = item[i] == '-';
    ++i;
  }
  if (i == item.size()) return std::nullopt;
  std::uint64_t mag = 0;
  const std::uint64_t limit = neg ? 9223372036854775808ull : 9223372036854775807ull;
  for (; i < item.size(); ++i) {
    if (!is_digit(item[i])) return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(item[i] - '0');
    if (mag > (limit - d) / 10) return std::nullopt;
    mag = mag * 10 + d;
  }
  return neg ? static_cast<std::int64_t>(std::uint64_t{0} - mag) : static_cast<std::int64_t>(mag);
}

// A real item: optional sign, digits with an optional decimal point (at least
// one digit), optional exponent E or D (either case) with optional sign and
// digits. Returns the text in the C library's spelling.
std::optional<std::string> real_item(std::string_view item) {
  std::string out;
  std::size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) out.push_back(item[i++]);
  std::size_t mantissa_digits = 0;
  while (i < item.size() && is_digit(item[i])) {
    out.push_back(item[i++]);
    ++mantissa_digits;
  }
  if (i < item.size() && item[i] == '.') {
    out.push_back(item[i++]);
    while (i < item.size() && is_digit(item[i])) {
      out.push_back(item[i++]);
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return std::nullopt;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    out.push_back('e');
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) out.push_back(item[i++]);
    std::size_t exp_digits = 0;
    while (i < item.size() && is_digit(item[i])) {
      out.push_back(item[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != item.size()) return std::nullopt;
  return out;
}

// A text whose first item is not an integer ends the run as a failed read does.
void integer_read_error(std::string_view tag) {
  termination::error_stop(tag, "E-Bad integer for item 1 in list input", termination::user_err_id);
}

// Writes the digits of a non-negative value (with commas between groups of
// three when asked) left-justified into out; length = number of characters.
// A text too short gets the leading characters that fit and stops the run.
void put_digits(std::uint64_t value, bool usecomma, krrun::field_ref out, std::int32_t& length,
                termination::status_ref errmes, std::string_view tag) {
  std::string digits = std::to_string(value);
  if (usecomma) {
    std::string grouped;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) grouped.push_back(',');
      grouped.push_back(digits[i]);
    }
    digits = grouped;
  }
  length = static_cast<std::int32_t>(digits.size());
  out.set(digits);
  if (out.size() < digits.size()) {
    errmes.set("E-Character string not long enough in " + std::string(tag));
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
  }
}

// The magnitude of a 4-byte integer, exact for the most negative value too.
std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Writes a sign character and then the digits of mag into char_(2:).
void signed_digits(char sign, std::uint64_t mag, krrun::field_ref char_, std::int32_t& length,
                   termination::status_ref errmes) {
  std::string tail(char_.size() > 0 ? char_.size() - 1 : 0, ' ');
  std::int32_t digits = 0;
  put_digits(mag, false, tail, digits, errmes, tag_krpitc);
  length = digits + 1;
  if (char_.size() > 0) char_.set(std::string(1, sign) + tail);
}

// Writes text into buf from 0-based position pos; what falls beyond the end of
// the line is dropped.
void put(std::string& buf, std::int64_t pos, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t p = pos + static_cast<std::int64_t>(i);
    if (p >= 0 && p < static_cast<std::int64_t>(buf.size())) buf[static_cast<std::size_t>(p)] = text[i];
  }
}

// line(1:n) without trailing blanks, through the output routing.
void print_head(std::int32_t lunit, const std::string& buf, std::int64_t n) {
  const std::size_t len = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(buf.size())));
  kr_output::kr_to_out_1("u", lunit, std::string(fixed_text::trim_right(std::string_view(buf).substr(0, len))));
}
}  // namespace

// ---- Readers -----------------------------------------------------------------

void krchti(std::string_view char1, std::int32_t& int1, termination::status_ref errmes) {
  std::optional<std::string_view> item = first_item(char1);
  std::optional<std::int64_t> v = item ? integer_item(*item) : std::nullopt;
  if (!v) {
    integer_read_error(tag_krchti);
    return;
  }
  // The low 4 bytes of the 8-byte value (two's complement wrap-around).
  int1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*v)));
  if (int1 < 0) {
    errmes.set("E-Character is not a digit");
    peretm(tag_krchti, errmes.view());
  }
}

void krchti8(std::string_view char1, std::int64_t& int8, termination::status_ref errmes) {
  std::optional<std::string_view> item = first_item(char1);
  std::optional<std::int64_t> v = item ? integer_item(*item) : std::nullopt;
  if (!v) {
    integer_read_error(tag_krchti8);
    return;
  }
  int8 = *v;
  if (int8 < 0) {
    errmes.set("E-Character is not a digit");
    peretm(tag_krchti8, errmes.view());
  }
}

// Both real readers: a text that holds no value leaves the preset of the
// second read (2) and isok false, as does a first item that is not a real.
void krchtr(std::string_view ch, bool& isok, float& value, termination::status_ref /*errmes*/) {
  std::optional<std::string_view> item = first_item(ch);
  std::optional<std::string> text = item ? real_item(*item) : std::nullopt;
  if (!text) {
    value = 2.0f;
    isok = false;
    return;
  }
  value = std::strtof(text->c_str(), nullptr);
  isok = true;
}

void krchtdbl(std::string_view ch, bool& isok, double& value, termination::status_ref /*errmes*/) {
  std::optional<std::string_view> item = first_item(ch);
  std::optional<std::string> text = item ? real_item(*item) : std::nullopt;
  if (!text) {
    value = 2.0;
    isok = false;
    return;
  }
  value = std::strtod(text->c_str(), nullptr);
  isok = true;
}

void krctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, krrun::field_ref mess,
             std::int32_t& int_, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krctip2);
  okbuttoolarge = false;
  int_ = -1;
  mess.set("");

  const std::size_t n = trimmed_len_min1(chstr);
  for (std::size_t i = 1; i <= n; ++i) {
    const char c = at(chstr, i);
    if (!is_digit(c)) {
      alldigits = false;
      mess.set("found " + std::string(1, c) + " which is not a digit");
      return;
    }
  }
  alldigits = true;

  std::string maxint(128, ' ');
  std::int32_t lmaxint = 0;
  krbnfc("max int", maxint, lmaxint, errmes);
  const std::string_view maxtext = std::string_view(maxint).substr(0, static_cast<std::size_t>(lmaxint));
  const std::string_view digits = chstr.substr(0, n);

  bool toolarge = false;
  if (n >= static_cast<std::size_t>(lmaxint)) {
    // Compared as single-precision reals first, as the count alone cannot tell.
    bool ok = false;
    float maxreal = 0.0f;
    krchtr(maxtext, ok, maxreal, errmes);
    if (!ok) {
      errmes.set("E-Error converting MaxInt to real");
      termination::error_stop(tag_krctip2, errmes.view(), termination::prog_err_id);
      return;
    }
    float real = 0.0f;
    krchtr(digits, ok, real, errmes);
    toolarge = !ok || real > maxreal;
  }
  if (!toolarge) {
    // A digit text above the largest integer fails the 4-byte conversion;
    // that failure is silent.
    std::int64_t maxvalue = 0;
    for (char c : maxtext) maxvalue = maxvalue * 10 + (c - '0');
    std::uint64_t v = 0;
    for (char c : digits) {
      v = v * 10 + static_cast<std::uint64_t>(c - '0');
      if (v > static_cast<std::uint64_t>(maxvalue)) break;
    }
    if (v > static_cast<std::uint64_t>(maxvalue)) {
      toolarge = true;
    } else {
      krchti(digits, int_, errmes);
      return;
    }
  }
  okbuttoolarge = true;
  mess.set("largest integer allowed is " + std::string(maxtext));
}

void krctip(std::string_view chstr, bool& isint, std::int32_t& int_, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krctip);
  std::string mess(128, ' ');
  bool alldigits = false;
  bool toolarge = false;
  krctip2(chstr, alldigits, toolarge, mess, int_, errmes);
  if (!alldigits || toolarge) {
    isint = false;
    int_ = -1;
  } else {
    isint = true;
  }
}

void krcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8,
             termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krcti8p);
  inti8 = 0;
  isinti8 = false;
  bool digits = false;
  kralldg(chstr, digits, errmes);
  if (digits) {
    krchti8(chstr, inti8, errmes);
    isinti8 = true;
  }
}

void krctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok,
              std::int64_t& number, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              krrun::field_ref mes, std::int32_t& errpos, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krctmrdi);
  const std::size_t tend = trimmed_len_min1(charst);
  const std::size_t star = charst.find('*');
  const std::size_t posst = star == std::string_view::npos ? 0 : star + 1;
  const std::string_view whole = charst.substr(0, std::min(tend, charst.size()));
  isok = false;

  std::string_view value_text;
  std::size_t valst = 1;
  if (posst == 0) {
    number = 1;
    value_text = whole;
  } else if (posst == 1) {
    mes.set("Expecting a (positive) integer before the \"*\".");
    errpos = 1;
    return;
  } else if (posst == tend) {
    mes.set("Expecting a real number after the \"*\".");
    errpos = static_cast<std::int32_t>(tend);
    return;
  } else {
    const std::string_view count = charst.substr(0, posst - 1);
    bool iscount = false;
    krcti8p(count, iscount, number, errmes);
    if (!iscount) {
      mes.set("Expecting a (positive) integer before \"*\" but found \"" + std::string(count) + "\".");
      errpos = 1;
      return;
    }
    value_text = whole.substr(posst);
    valst = posst + 1;
  }

  std::string what;
  if (needinteger) {
    krctai(value_text, isok, intvalue, errmes);
    what = "Expecting an integer but found \"";
  } else if (needsingle) {
    krchtr(value_text, isok, singlevalue, errmes);
    what = "Expecting a single precision real number but found \"";
  } else {
    krchtdbl(value_text, isok, doublevalue, errmes);
    what = "Expecting a double precision real number but found \"";
  }
  if (!isok) {
    mes.set(what + std::string(value_text) + "\".");
    errpos = static_cast<std::int32_t>(valst);
  }
}

void krctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value,
            krrun::field_ref mes, std::int32_t& errpos, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krctmr);
  double unused_double = 0.0;
  std::int32_t unused_int = 0;
  krctmrdi(charst, true, false, isok, number, value, unused_double, unused_int, mes, errpos, errmes);
}

void krpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           std::span<std::int32_t> values, bool& doneok, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krpli);
  constexpr std::size_t tempwidth = 128;
  numvalues = 0;
  doneok = false;
  if (fixed_text::trim_right(inputstring).size() > tempwidth) {
    errmes.set("E-TempString is not long enough");
    termination::error_stop(tag_krpli, errmes.view(), termination::prog_err_id);
    return;
  }
  std::string tempstring = fixed_text::pad(inputstring, tempwidth);
  for (;;) {
    const std::size_t comma = tempstring.find(',');
    if (comma == 0) break;  // an empty item
    const std::string_view item =
        comma == std::string::npos ? std::string_view(tempstring).substr(0, trimmed_len_min1(tempstring))
                                   : std::string_view(tempstring).substr(0, comma);
    ++numvalues;
    // The caller's array must hold the value too; a shorter one is the same
    // error as too small a maximum.
    if (numvalues > maxnumvalues || static_cast<std::size_t>(numvalues) > values.size()) {
      errmes.set("E-MaxNumValues is not large enough");
      termination::error_stop(tag_krpli, errmes.view(), termination::prog_err_id);
      return;
    }
    bool isint = false;
    std::int32_t& slot = values[static_cast<std::size_t>(numvalues) - 1];
    krctip(item, isint, slot, errmes);
    if (!isint) break;
    if (comma == std::string::npos) {
      doneok = true;
      break;
    }
    tempstring = fixed_text::pad(std::string_view(tempstring).substr(comma + 1), tempwidth);
  }
}

void krctai(std::string_view text, bool& isint, std::int32_t& int_, termination::status_ref errmes) {
  if (!text.empty() && text[0] == '-') {
    std::int32_t v = -1;
    krctip(text.substr(1), isint, v, errmes);
    int_ = isint ? -v : -1;
  } else {
    krctip(text, isint, int_, errmes);
  }
}

void kralldg(std::string_view text, bool& answer, termination::status_ref errmes) {
  const std::string_view t = fixed_text::trim_right(text);
  answer = !t.empty();
  for (char c : t) {
    bool digit = false;
    krisdg(c, digit, errmes);
    if (!digit) {
      answer = false;
      return;
    }
  }
}

// ---- Writers -----------------------------------------------------------------

void krpitc(std::int32_t posint, krrun::field_ref char_, std::int32_t& length,
            termination::status_ref errmes) {
  if (posint < 0) {
    errmes.set("E-Negative integer not allowed in KRPITC");
    termination::error_stop(tag_krpitc, errmes.view(), termination::prog_err_id);
    return;
  }
  put_digits(static_cast<std::uint64_t>(posint), false, char_, length, errmes, tag_krpitc);
}

void krpi8tc(std::int64_t posint, bool usecomma, krrun::field_ref char_, std::int32_t& length,
             termination::status_ref errmes) {
  if (posint < 0) {
    errmes.set("E-Negative integer not allowed in KRPI8TC");
    termination::error_stop(tag_krpi8tc, errmes.view(), termination::prog_err_id);
    return;
  }
  put_digits(static_cast<std::uint64_t>(posint), usecomma, char_, length, errmes, tag_krpi8tc);
}

void kraitc(std::int32_t int_, krrun::field_ref char_, std::int32_t& length,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kraitc);
  if (int_ < 0) {
    signed_digits('-', magnitude(int_), char_, length, errmes);
  } else {
    krpitc(int_, char_, length, errmes);
  }
}

void kristc(std::int32_t int_, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kristc);
  signed_digits(int_ >= 0 ? '+' : '-', magnitude(int_), char_, lchar, errmes);
}

void rtoch(float real, std::int32_t ndec, krrun::field_ref char_, termination::status_ref errmes) {
  const std::int64_t w = static_cast<std::int64_t>(char_.size());
  const std::int64_t nd = ndec;
  char_.set("");
  if (nd + 2 >= w) {
    errmes.set("E-NDEC too large");
    termination::error_stop(tag_rtoch, errmes.view(), termination::user_err_id);
  } else if (ndec < 0) {
    errmes.set("E-NDEC too small");
    termination::error_stop(tag_rtoch, errmes.view(), termination::user_err_id);
  }
  if (w < 1) return;
  std::string out(static_cast<std::size_t>(w), ' ');
  const std::size_t field = static_cast<std::size_t>(w - 1);

  if (real == 0.0f) {
    const std::string zero = "0." + std::string(static_cast<std::size_t>(ndec > 0 ? ndec : 0), '0');
    if (zero.size() <= field) out.replace(field - zero.size(), zero.size(), zero);
    out[field] = '*';
    char_.set(out);
    return;
  }

  // The fixed form is used with a margin of 5 per cent below the first value
  // that would not fit; the power of ten is formed in single precision.
  const auto power10 = [](std::int64_t n) {
    float p = 1.0f;
    for (std::int64_t i = 0; i < n; ++i) p *= 10.0f;
    for (std::int64_t i = 0; i > n; --i) p /= 10.0f;
    return p;
  };
  // (After a stop that returned, a bad ndec gives a format that fails below.)
  const bool usable = nd >= 0 && nd + 2 < w;
  const bool fixed = usable && ((real > 0.0f && real < 0.95f * power10(w - nd - 2)) ||
                                (real < 0.0f && -real < 0.95f * power10(w - nd - 3)));
  const std::string fmt = std::string("(") + (fixed ? "F" : "E") + std::to_string(w - 1) + "." +
                          std::to_string(ndec) + ")";
  std::optional<std::string> text = ffmt::format_real(real, fmt);
  if (text && text->size() == field) {
    out.replace(0, field, *text);
  } else {
    // The formatted write failed.
    out[0] = real > 0.0f ? '+' : '-';
    for (std::size_t i = 1; i < field; ++i) out[i] = '*';
  }
  char_.set(out);
}

void krptcs2(std::string_view posch, std::string_view incs, krrun::field_ref outcs,
             std::string_view posellipsis, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krptcs2);
  const std::size_t w = outcs.size();
  if (w <= 2) {
    errmes.set("E-WIDTH too small");
    termination::error_stop(tag_krptcs2, errmes.view(), termination::prog_err_id);
    return;
  }
  const std::size_t l = trimmed_len_min1(incs);
  const std::string text = fixed_text::pad(incs, l);  // incs(1:L)
  const char place = posch.empty() ? ' ' : posch[0];
  const char ellipsis = posellipsis.empty() ? ' ' : posellipsis[0];

  if (l <= w) {
    switch (place) {
      case 'l':
        outcs.set(incs);
        return;
      case 'c':
        outcs.set(std::string((w - l) / 2, ' ') + text);
        return;
      case 'r':
        outcs.set(std::string(w - l, ' ') + text);
        return;
      default:
        errmes.set("E-Unexpected POSCH");
        termination::error_stop(tag_krptcs2, errmes.view(), termination::prog_err_id);
        return;
    }
  }

  switch (ellipsis) {
    case 'l':
      outcs.set(".." + text.substr(l - (w - 2)));
      return;
    case 'c': {
      const std::size_t head = (w - 2 + 1) / 2;
      const std::size_t tailn = (w - 2) / 2 >= 1 ? (w - 2) / 2 - 1 : 0;
      outcs.set(text.substr(0, head) + ".." + text.substr(l - tailn));
      return;
    }
    case 'd': {
      const std::size_t p = text.find('.');
      if (p == std::string::npos) return;
      const std::size_t k = l - (p + 1);  // characters after the point
      if (k < 3) return;
      if (k + 3 > w) {
        // The decimals and the dots do not fit: keep the start instead.
        outcs.set(text.substr(0, w - 2) + "..");
        return;
      }
      // outcs(1:W-k-3) = incs(1:W-k-3), outcs(W-k-2:W-k-1) = "..", outcs(W-k:W) = incs(p:L).
      outcs.set(text.substr(0, w - k - 3) + ".." + text.substr(p));
      return;
    }
    case 'r':
      outcs.set(text.substr(0, w - 2) + "..");
      return;
    default:
      return;
  }
}

void krptcs(std::string_view posch, std::string_view incs, krrun::field_ref outcs,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krptcs);
  krptcs2(posch, incs, outcs, "r", errmes);
}

void krlspr(std::int32_t lunit, krrun::field_ref line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krlspr);
  std::string digits(20, ' ');
  std::int32_t ndigits = 0;
  krpitc(rngst, digits, ndigits, errmes);
  std::string range(fixed_text::trim_right(digits));
  if (rngend > rngst) {
    krpitc(rngend, digits, ndigits, errmes);
    range += "-";
    range += fixed_text::trim_right(digits);
  }
  const std::int64_t len = static_cast<std::int64_t>(range.size());

  std::string buf(line.view());
  // Sizes are compared in 8 bytes so that no sum can overflow.
  if (static_cast<std::int64_t>(curend) + len + 1 < static_cast<std::int64_t>(actwid) - 1) {
    if (curend <= 0) {
      put(buf, 0, " " + range);
      curend = static_cast<std::int32_t>(len + 1);
    } else {
      put(buf, curend, ", " + range);
      curend = static_cast<std::int32_t>(curend + len + 2);
    }
  } else {
    put(buf, curend, ",");
    print_head(lunit, buf, static_cast<std::int64_t>(curend) + 1);
    buf.assign(buf.size(), ' ');
    put(buf, 0, range);
    curend = static_cast<std::int32_t>(len);
  }
  if (mustpr) {
    print_head(lunit, buf, curend);
    buf.assign(buf.size(), ' ');
    curend = 0;
  }
  line.set(buf);
}

void krlstc(std::int32_t lunit, std::int32_t llwid, krrun::field_ref line, bool isnew,
            std::int32_t new_, bool& islast, std::int32_t& last, std::int32_t& rngst,
            std::int32_t& curend, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krlstc);
  // The usable width: the smaller of llwid and the length of line.
  const std::int32_t width = static_cast<std::int32_t>(
      std::min<std::int64_t>(llwid, static_cast<std::int64_t>(line.size())));
  if (isnew) {
    if (!islast) {
      islast = true;
      rngst = new_;
      last = new_;
      curend = 0;
    } else if (static_cast<std::int64_t>(new_) == static_cast<std::int64_t>(last) + 1) {
      last = new_;
    } else {
      krlspr(lunit, line, width, curend, rngst, last, false, errmes);
      rngst = new_;
      last = new_;
    }
  } else if (islast) {
    krlspr(lunit, line, width, curend, rngst, last, true, errmes);
    islast = false;
  }
}

// ---- Character tests -----------------------------------------------------------

void krisdg(char ch, bool& answer, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_krisdg, 4);
  answer = is_digit(ch);
}

void krislt(char ch, bool& answer, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_krislt);
  answer = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
