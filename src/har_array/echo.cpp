// The echo line of a header read or write (rprwhsv3, rprwhs), the words for
// header type codes (descdatatype) and the tests of those codes (datatpis...).

#include "har_array/echo.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har_array/har_put.h"
#include "textdata/krcxsz.h"
#include "textnum/numconv.h"

namespace {

// Builds one line of text for an array transfer and sorts header type codes into groups by looking
// them up in fixed lists. rprwhs takes only real and integer arrays, widens their sizes to 8 bytes
// and hands over to rprwhsv3, which reads the echo setting, checks its arguments, gathers the
// pieces in an echo_line and sends them out in a single last call. A refusal or a failed
// conversion returns before that call, so no partial line appears. descdatatype chooses its words
// through the same code tests that callers use; these keep no state.
constexpr std::string_view rprwhsv3_tag = "RPRWHSV3";
constexpr std::string_view rprwhs_tag = "RPRWHS";
// Width of the echo line buffer.
constexpr std::size_t mmline = 200;

// The echo line, filled from the left and never beyond mmline characters.
class echo_line {
 public:
  // Text that does not fit is cut without notice. Because the length can never pass mmline, the
  // unsigned subtraction here and in room() cannot wrap.
  void append(std::string_view s) {
    const std::size_t room = mmline - text_.size();
    text_.append(s.data(), std::min(room, s.size()));
  }
  std::size_t length() const { return text_.size(); }
  std::size_t room() const { return mmline - text_.size(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The code without trailing blanks is one of the codes given (exact match).
bool code_in(std::string_view dtype, std::initializer_list<std::string_view> codes) {
  // Only trailing blanks are dropped, so a code with a leading blank matches nothing, nor does an
  // empty one.
  const std::string_view c = fixed_text::trim_right(dtype);
  return std::find(codes.begin(), codes.end(), c) != codes.end();
}

}  // namespace

void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize,
              const std::array<std::int64_t, 15>& size, std::int32_t stringlength, bool rphead,
              std::string_view header, std::int32_t linwid, termination::status_ref errmes) {
  kr_callinfo::guard g(rprwhsv3_tag);
  fixed_text::text<5> eha;
  kreha(eha, errmes);
  if (eha.trimmed() == "off") return;

  // Must come before the switch, which reads type[0] and needs a character there. The return
  // matters because a stop can be given back to its caller.
  if (act.size() != 1 || type.size() != 1) {
    termination::error_stop(rprwhsv3_tag, "E-length error", termination::prog_err_id);
    return;
  }

  echo_line line;
  // Another act adds nothing here; it is refused together with a bad type after the switch.
  if (act == "r") {
    line.append("(Read ");
  } else if (act == "w") {
    line.append("(Written ");
  }
  bool type_ok = true;
  switch (type[0]) {
    case 'r': line.append("real array, size "); break;
    case 's': line.append("real (single) array, size "); break;
    case 'd': line.append("real (double) array, size "); break;
    case 'i': line.append("integer array, size "); break;
    case 'c': {
      // Twelve places hold any 32-bit integer, whose longest form has 11 characters with the sign.
      std::string digits(12, ' ');
      std::int32_t ndigits = 0;
      std::string st(termination::status_width, ' ');
      krpitc(stringlength, digits, ndigits, st);
      // The failure stays in the local st: the echo line is dropped and errmes is left unchanged.
      if (termination::is_error(st)) return;
      line.append("array of strings, each of length ");
      line.append(std::string_view(digits).substr(0, static_cast<std::size_t>(ndigits)));
      line.append(", size ");
      break;
    }
    default: type_ok = false;
  }
  if (!type_ok || (act != "r" && act != "w")) {
    termination::error_stop(rprwhsv3_tag, "E-ACT or TYPE incorrect", termination::prog_err_id);
    return;
  }

  std::array<std::int64_t, 15> sizes;
  sizes.fill(1);
  // Keeps the copy inside the 15 elements: -2 becomes 0 and 20 becomes 15.
  const std::int32_t n = std::clamp<std::int32_t>(nsize, 0, 15);
  std::copy_n(size.begin(), n, sizes.begin());
  // The size text, with the number of sizes found automatically, in the
  // room left on the line.
  std::string sizes_text(line.room(), ' ');
  std::int32_t acdim = -1;
  std::int32_t lsizes = 0;
  std::string st(termination::status_width, ' ');
  krcxsz2i8(acdim, sizes, sizes_text, lsizes, st);
  if (termination::is_error(st)) return;
  line.append(std::string_view(sizes_text).substr(0, static_cast<std::size_t>(lsizes)));

  if (rphead) {
    // A blank or empty name counts as one character.
    const std::size_t k = std::max<std::size_t>(fixed_text::trim_right(header).size(), 1);
    const std::int64_t p = static_cast<std::int64_t>(line.length()) + 1;
    // With 26 characters on the line and a name of four, p is 27 and the sum 31, so a linwid of 31
    // is refused and 32 passes.
    if (p + static_cast<std::int64_t>(k) >= linwid) {
      termination::error_stop(rprwhsv3_tag, "E-LINWID too small", termination::prog_err_id);
      return;
    }
    line.append(", header \"");
    // The single blank stands in only for an empty header, where k is 1 but there is nothing to
    // take.
    line.append(k <= header.size() ? header.substr(0, k) : std::string_view(" "));
    line.append("\"");
  }
  line.append(".)");
  kr_output::kr_to_out_1("t", 0, fixed_text::trim_right(line.text()));
}

void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, termination::status_ref errmes) {
  kr_callinfo::guard g(rprwhs_tag);
  if (type != "r" && type != "i") {
    termination::error_stop(rprwhs_tag, "E-Unexpected TYPE: " + std::string(type), termination::prog_err_id);
    return;
  }
  std::array<std::int64_t, 15> sizes;
  sizes.fill(1);
  // Also bounded by the span: nsize 4 with two elements gives 2, so nothing is read past its end.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::clamp<std::int32_t>(nsize, 0, 15)),
                                              size.size());
  std::copy_n(size.begin(), n, sizes.begin());
  // The string length 1 is never used, since only type "c" reads it.
  rprwhsv3(act, type, static_cast<std::int32_t>(n), sizes, 1, rphead, header, linwid, errmes);
}

void descdatatype(std::string_view dtype, krrun::field_ref descstring, std::int32_t& lendescstring) {
  std::string_view words;
  // No code is in two of the four lists, so the order of these tests does not affect the result.
  if (datatpisrealsingle(dtype)) {
    words = "real (single)";
  } else if (datatpisdouble(dtype)) {
    words = "real (double)";
  } else if (datatpisint(dtype)) {
    words = "integer";
  } else if (datatpischar(dtype)) {
    words = "string-valued";
  } else {
    return;
  }
  descstring.set(words);
  // Counts the whole words, even when descstring was too short to hold them.
  lendescstring = static_cast<std::int32_t>(words.size());
}

bool datatpischar(std::string_view dtype) { return code_in(dtype, {"1C", "cl", "ce"}); }
bool datatpisint(std::string_view dtype) { return code_in(dtype, {"2I", "il", "ie"}); }
bool datatpisdouble(std::string_view dtype) { return code_in(dtype, {"DL", "DE", "dl", "de"}); }
bool datatpisrealsingle(std::string_view dtype) { return code_in(dtype, {"RL", "RE", "rl", "re", "2R"}); }
// The union of the single and double lists; a code added to either belongs here too.
bool datatpisreal(std::string_view dtype) {
  return code_in(dtype, {"RL", "RE", "DL", "DE", "rl", "re", "dl", "de", "2R"});
}
bool datatphasseteltinfo(std::string_view dtype) { return code_in(dtype, {"RE", "DE", "re", "de", "ie", "ce"}); }
bool datatpis7dim(std::string_view dtype) { return code_in(dtype, {"RL", "RE", "DL", "DE"}); }
bool datatpis2dim(std::string_view dtype) { return code_in(dtype, {"2I", "2R"}); }
// Shares no code with the 7- and 2-dimension lists; "1C" is in none of the three.
bool datatpisv3(std::string_view dtype) {
  return code_in(dtype, {"rl", "re", "dl", "de", "cl", "ce", "il", "ie"});
}
