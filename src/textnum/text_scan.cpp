// Comment removal, control characters, words, case, lookups, fill, long
// element names and linear positions. The duplicate test and the name checks
// are in text_scan_names.cpp.
#include "textnum/text_scan.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view tag_krisex = "KRISEX";
constexpr std::string_view tag_krrmcc2 = "KRRMCC2";
constexpr std::string_view tag_krrmcc = "KRRMCC";
constexpr std::string_view tag_krgnw3 = "KRGNW3";
constexpr std::string_view tag_krgnw2 = "KRGNW2";
constexpr std::string_view tag_krgnwl = "KRGNWL";
constexpr std::string_view tag_icceq2 = "ICCEQ2";
constexpr std::string_view tag_gicfd = "GICFD";
constexpr std::string_view tag_gicfdi8 = "GICFD";
constexpr std::string_view tag_iarfd = "IARFD";
constexpr std::string_view tag_initch = "INITCH";
constexpr std::string_view tag_qbtrcs = "QBTRCS";
constexpr std::string_view tag_mvhlngelt = "MVhLngElt";
constexpr std::string_view tag_krparg = "KRPARG";

constexpr std::int32_t gicfd_level = 3;
constexpr std::int32_t krgnw3_level = 4;

// Longest name that gicfd compares (its local work text).
constexpr std::int32_t gicfd_mmlen = 200;

using text_scan_detail::is_control;
using text_scan_detail::lower_ascii;
using text_scan_detail::upper_ascii;

// The character with the code that the installation gives for "tab".
char tab_character(termination::status_ref errmes) {
  // The ASCII tab is the result if krbnf1 leaves code as it is.
  std::int32_t code = 9;
  krbnf1("tab", code, errmes);
  return static_cast<char>(code);
}

// An empty set contains no character, so passing an empty spstr or igstr to krrmcc2 switches that
// rule off.
bool contains(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The first l characters of element equal name(1..l) with ASCII case ignored,
// and the rest of the element is blank.
bool element_matches(std::string_view element, std::string_view name, std::size_t l) {
  // This test keeps element[k] and substr(l) below in range; the caller must see to it that name
  // has at least l characters.
  if (element.size() < l) return false;
  for (std::size_t k = 0; k < l; ++k) {
    if (upper_ascii(element[k]) != upper_ascii(name[k])) return false;
  }
  // Without this test a name would match any element that begins with it: "FE" matches "Fe  " but
  // not "Fe2O3", whose rest "2O3" is not blank.
  return fixed_text::trim_right(element.substr(l)).empty();
}

// Width of the widest of elements lo..hi.
std::size_t widest(const text_list& array, std::int64_t lo, std::int64_t hi) {
  // lo and hi are 1-based and must lie within the array; both callers clip them first. An empty
  // range gives 0.
  std::size_t width = 0;
  for (std::int64_t i = lo; i <= hi; ++i) {
    width = std::max(width, array(static_cast<std::int32_t>(i)).size());
  }
  return width;
}

}  // namespace

std::string text_scan_detail::integer_text(std::int32_t value, termination::status_ref errmes) {
  // Twenty characters are more than the 10 digits of the largest 4-byte integer, so krpitc cannot
  // run out of room. A negative value makes it stop; if that stop is given back, length is still 0
  // and the result is an empty text.
  std::string work(20, ' ');
  std::int32_t length = 0;
  krpitc(value, work, length, errmes);
  return work.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, 20)));
}

void krisex(krrun::field_ref line, std::int32_t& newlen, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krisex);
  std::string text(line.view());
  const std::size_t len = text.size();
  // Without any "!" this value stands, so newlen is then the full length of line, trailing blanks
  // included.
  std::int32_t result = static_cast<std::int32_t>(len);
  std::size_t from = 0;  // 0-based start of the search
  for (;;) {
    const std::size_t p = text.find('!', from);
    if (p == std::string::npos) break;
    // The two cases at the end of the text need no correction for removed characters: once a "!!"
    // has been reduced, a blank has been appended, so a "!" can no longer be the last character.
    if (p + 1 == len) {  // "!" is the last character
      text[p] = ' ';
      result = static_cast<std::int32_t>(len) - 1;
      break;
    }
    if (text[p + 1] != '!') {  // a comment starts here
      // Blanks before the comment still count in newlen: "a=1 !note" has its "!" at index 4, so
      // newlen is 4, not 3.
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(p), text.end(), ' ');
      result = static_cast<std::int32_t>(p);
      break;
    }
    // "!!": keep one "!".
    if (p + 2 == len) {
      text[p + 1] = ' ';
      result = static_cast<std::int32_t>(p + 1);
      break;
    }
    // The appended blank keeps the text at len characters, so the bounds tests stay valid, and the
    // search resumes after the kept "!" so that it is not taken for a comment start. "a!!b!c"
    // first becomes "a!b!c " with result 5; the "!" at index 3 then starts a comment, leaving
    // "a!b" and newlen 3.
    text.erase(p + 1, 1);
    text.push_back(' ');
    --result;
    from = p + 1;
  }
  line.set(text);
  newlen = result;
}

void krrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, krrun::field_ref outstr, bool& anycc, std::int32_t& fstpos,
             std::int32_t& numcc, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krrmcc2);
  anycc = false;
  numcc = 0;
  fstpos = 0;
  std::string out;
  if (makeoutputstring) {
    // Blanks fill the whole output first, so positions beyond the end of instr come out blank.
    // When outstr is too short it is set to blanks before the stop and never holds a partly
    // converted text.
    out.assign(outstr.size(), ' ');
    if (outstr.size() < instr.size()) {
      outstr.set(out);
      errmes.set("E-OUTSTR not long enough");
      termination::error_stop(tag_krrmcc2, errmes.view(), termination::prog_err_id);
      return;
    }
  }
  for (std::size_t i = 0; i < instr.size(); ++i) {
    char c = instr[i];
    // spstr is tested first: a character in it becomes a blank even if it is also in igstr, and it
    // is not counted in numcc. A control character found in igstr alone passes through unchanged.
    if (contains(spstr, c)) {
      c = ' ';
    } else if (is_control(c) && !contains(igstr, c)) {
      c = repchar;
      ++numcc;
      if (!anycc) {
        anycc = true;
        fstpos = static_cast<std::int32_t>(i + 1);
      }
    }
    if (makeoutputstring) out[i] = c;
  }
  // The output is written in one step after the loop, so instr may be a view of the same text as
  // outstr. With makeoutputstring false outstr is left alone and the call just counts and locates.
  if (makeoutputstring) outstr.set(out);
}

void krrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr,
            krrun::field_ref outstr, bool& anycc, std::int32_t& fstpos,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krrmcc);
  std::int32_t numcc = 0;
  // Each control character that is not exempt becomes a blank; the count is dropped, since anycc
  // and fstpos are all this form reports.
  krrmcc2(instr, spstr, igstr, ' ', true, outstr, anycc, fstpos, numcc, errmes);
}

void krgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool quotsp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krgnw3, krgnw3_level);
  found = false;
  const auto len = static_cast<std::int32_t>(line.size());
  // A start before the line is taken as its first position.
  const std::int32_t first = std::max<std::int32_t>(startp, 1);
  // On this return and the next, tstart and tend keep the caller's values, so found must be tested
  // before they are used.
  if (first > len) return;
  if (fixed_text::trim_right(line.substr(static_cast<std::size_t>(first - 1))).empty()) return;
  const char tab = tab_character(errmes);

  const auto at = [&line](std::int32_t i) { return line[static_cast<std::size_t>(i - 1)]; };
  for (std::int32_t i = first; i <= len; ++i) {
    const char c = at(i);
    // A special character is a word of its own, one position long. The test comes before the quote
    // test, so a '"' listed in spch is never treated as the start of a quoted word.
    if (isspch && contains(spch, c)) {
      tstart = i;
      tend = i;
      found = true;
      return;
    }
    if (quotsp && c == '"') {
      tstart = i;
      // i is the 1-based position of the opening quote and therefore the 0-based index of the
      // character after it, where the search must begin. In 'x "ab" y' with startp 2 the quote is
      // at 3, close is 5, and the word is 3 to 6, both quotes included.
      const std::size_t close = line.find('"', static_cast<std::size_t>(i));
      if (close != std::string_view::npos) {
        tend = static_cast<std::int32_t>(close + 1);
        found = true;
        return;
      }
      // An unclosed quote is reported by printing the line and a message, not by a stop. tstart
      // already holds the position of the quote while tend is unchanged, so found is the result to
      // go by.
      const std::string marker = std::string(static_cast<std::size_t>(i), ' ') + "?";
      kr_output::kr_to_out("t", 0, "\\\\n", fixed_text::trim_right(line), "\\\\n", marker);
      kr_output::kr_to_out("t", 0, "\\\\n %% No matching quote for quote in position ",
                           text_scan_detail::integer_text(i, errmes), ".");
      found = false;
      return;
    }
    if (c != ' ' && c != tab) {
      tstart = i;
      found = true;
      // This value holds when the word runs to the end of the line; otherwise the loop moves tend
      // to just before the separator. With "ab=3" and "=" in spch the first word is 1 to 2, and a
      // call with startp 3 gives "=" as 3 to 3. A quote inside a word does not end it.
      tend = len;
      for (std::int32_t j = i; j <= len; ++j) {
        const char d = at(j);
        if (d == ' ' || d == tab || (isspch && contains(spch, d))) {
          tend = j - 1;
          break;
        }
      }
      return;
    }
  }
}

void krgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool& found, std::int32_t& tstart, std::int32_t& tend, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krgnw2);
  // With quotsp false a quote is an ordinary character, so a quoted text with blanks in it is
  // split at the blanks.
  krgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void krgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart,
            std::int32_t& tend, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krgnwl);
  // The " " is a placeholder: with isspch false krgnw3 does not look at spch, and words end at
  // blanks and tabs alone.
  krgnw2(line, startp, false, " ", found, tstart, tend, errmes);
}

void chcs1(char orig, char& final_, termination::status_ref /*errmes*/) {
  if (orig >= 'a' && orig <= 'z') {
    final_ = upper_ascii(orig);
  } else if (orig >= 'A' && orig <= 'Z') {
    final_ = lower_ascii(orig);
  } else {
    final_ = orig;
  }
}

void chcs(std::string_view orig, krrun::field_ref final_, termination::status_ref errmes) {
  // Positions of final_ beyond orig keep their characters; characters of
  // orig beyond the length of final_ have no place to go.
  std::string out(final_.view());
  // The shorter length bounds the loop, so neither text is read or written beyond its end.
  const std::size_t n = std::min(orig.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) chcs1(orig[i], out[i], errmes);
  final_.set(out);
}

void qbtrcs(krrun::field_ref chr, std::string_view type, termination::status_ref errmes) {
  // An empty chr returns before type is looked at, so even an invalid type goes unreported then.
  if (chr.size() == 0) return;
  if (type.empty()) {
    errmes.set("E - Empty TYPE");
    termination::error_stop(tag_qbtrcs, errmes.view(), termination::user_err_id);
    return;
  }
  // Trailing blanks in type are ignored, but mixed case such as "Upper" is refused. A type of
  // blanks alone is not empty above and ends at the invalid-type stop.
  const std::string_view t = fixed_text::trim_right(type);
  std::string text(chr.view());
  if (t == "UPPER" || t == "upper") {
    std::transform(text.begin(), text.end(), text.begin(), upper_ascii);
  } else if (t == "LOWER" || t == "lower") {
    std::transform(text.begin(), text.end(), text.begin(), lower_ascii);
  } else {
    errmes.set("E - Invalid TYPE of case translation");
    termination::error_stop(tag_qbtrcs, errmes.view(), termination::user_err_id);
    return;
  }
  chr.set(text);
}

void iccheq(std::string_view name1, std::string_view name2, bool& answer,
            termination::status_ref errmes) {
  answer = false;
  // Lengths are compared as they are, trailing blanks included; icceq2 is the form that ignores
  // them.
  if (name1.size() != name2.size()) return;
  for (std::size_t i = 0; i < name1.size(); ++i) {
    if (name1[i] == name2[i]) continue;
    // Reached when the two characters differ, so they can match solely as the two cases of one
    // letter: 'a' swaps to 'A', while '1' stays '1' and fails against '2'.
    char swapped = ' ';
    chcs1(name1[i], swapped, errmes);
    if (swapped != name2[i]) return;
  }
  answer = true;
}

void icceq2(std::string_view name1, std::string_view name2, bool& answer,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_icceq2);
  const std::size_t l1 = std::max<std::size_t>(fixed_text::trim_right(name1).size(), 1);
  const std::size_t l2 = std::max<std::size_t>(fixed_text::trim_right(name2).size(), 1);
  // Comparing the trimmed lengths first lets both texts be brought to the one length l1, as iccheq
  // requires. "Fe  " and "FE" both have length 2 and are equal.
  if (l1 != l2) {
    answer = false;
    return;
  }
  // An empty text counts as one blank.
  iccheq(fixed_text::pad(name1, l1), fixed_text::pad(name2, l1), answer, errmes);
}

void gicfd(std::string_view name, std::int32_t arrdim, const text_list& array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_gicfd, gicfd_level);
  if (stpos < 1) {
    errmes.set("STPOS < 1");
    termination::error_stop(tag_gicfd, errmes.view(), termination::user_err_id);
  } else if (static_cast<std::int64_t>(arrdim) < static_cast<std::int64_t>(stpos) + number - 1) {
    errmes.set("ARRDIM < STPOS+NUMBER-1");
    termination::error_stop(tag_gicfd, errmes.view(), termination::user_err_id);
  }
  // pos is not reset here, unlike in gicfdi8: after a search without a match it keeps the caller's
  // value.
  found = false;
  if (number <= 0) return;

  const std::string_view trimmed = fixed_text::trim_right(name);
  const auto l = static_cast<std::int64_t>(trimmed.size());
  // Only elements that exist are looked at, also when a stop above returned.
  const std::int64_t lo = std::max<std::int64_t>(stpos, 1);
  const std::int64_t hi = std::min<std::int64_t>(static_cast<std::int64_t>(stpos) + number - 1,
                                                 static_cast<std::int64_t>(array.size()));
  if (lo > hi) return;
  // The name cannot be present in elements narrower than it (element_matches
  // checks each element); a name too long for the work text is reported only
  // when some element is wide enough to hold it.
  if (l > gicfd_mmlen) {
    if (widest(array, lo, hi) < static_cast<std::size_t>(l)) return;
    kr_output::kr_to_out_1(
        "t", 0, "\\\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'.");
    incpar(l, gicfd_mmlen, "MMLEN", errmes);
    peret(tag_gicfd);
    return;
  }
  for (std::int64_t i = lo; i <= hi; ++i) {
    const std::string_view element = array(static_cast<std::int32_t>(i));
    // A blank name looks for the first blank element, which callers can use to find a free place.
    // gicfdi8 instead never finds a blank name.
    const bool match = (l == 0) ? fixed_text::trim_right(element).empty()
                                : element_matches(element, trimmed, static_cast<std::size_t>(l));
    if (match) {
      found = true;
      // pos counts from the start of the array, not from stpos: with stpos 3 a match in the second
      // element looked at gives 4. The first match wins.
      pos = static_cast<std::int32_t>(i);
      return;
    }
  }
}

void gicfdi8(std::string_view name, std::int64_t arrdim, const text_list& array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_gicfdi8);
  found = false;
  pos = 0;
  if (stpos < 1) {
    errmes.set("E-Unexpected STPOS");
    termination::error_stop(tag_gicfdi8, errmes.view(), termination::prog_err_id);
  } else if (arrdim < stpos + number - 1) {
    errmes.set("E-Unexpected STPOS/ARRDIM");
    termination::error_stop(tag_gicfdi8, errmes.view(), termination::prog_err_id);
  }
  if (number <= 0) return;

  // A blank name counts as one blank, so it is never found.
  const std::size_t l = std::max<std::size_t>(fixed_text::trim_right(name).size(), 1);
  // Name without its trailing blanks, at least one character long, so a key of " " can come from
  // nothing but a blank or empty name.
  const std::string key = fixed_text::pad(name, l);
  const std::int64_t lo = std::max<std::int64_t>(stpos, 1);
  const std::int64_t hi =
      std::min<std::int64_t>(stpos + number - 1, static_cast<std::int64_t>(array.size()));
  if (lo > hi) return;
  if (static_cast<std::int64_t>(l) > gicfd_mmlen) {
    // When no element in the range could hold the name, the answer is simply not found, without
    // the message below.
    if (widest(array, lo, hi) < l) return;
    kr_output::kr_to_out_1(
        "t", 0, "\\\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'.");
    incpar(static_cast<std::int64_t>(l), gicfd_mmlen, "MMLEN", errmes);
    peret(tag_gicfdi8);
    return;
  }
  for (std::int64_t i = lo; i <= hi; ++i) {
    const std::string_view element = array(static_cast<std::int32_t>(i));
    if (key != " " && element_matches(element, key, l)) {
      found = true;
      pos = i;
      return;
    }
  }
}

void iarfd(std::int32_t value, std::int32_t dim, std::span<const std::int32_t> iarray,
           std::int32_t stpos, std::int32_t number, bool& found, std::int32_t& pos,
           termination::status_ref errmes) {
  const std::int64_t last = static_cast<std::int64_t>(stpos) + number - 1;
  // Both the stated dimension and the real length of iarray must reach last, which keeps the
  // loop's index in range. This return and the next leave found and pos as they were.
  if (dim < last || static_cast<std::int64_t>(iarray.size()) < last) {
    errmes.set("E-END too large");
    termination::error_stop(tag_iarfd, errmes.view(), termination::prog_err_id);
    // Given back by a context: the routine's own error line, then its return.
    peret(tag_iarfd);
    return;
  }
  // With number 0 or less the loop reads nothing, so a stpos below 1 is let through and the answer
  // is not found.
  if (stpos < 1 && number > 0) {
    // Positions before the first element do not exist.
    errmes.set("E-Unexpected STPOS");
    termination::error_stop(tag_iarfd, errmes.view(), termination::prog_err_id);
    // Given back by a context: the routine's own error line, then its return.
    peret(tag_iarfd);
    return;
  }
  for (std::int64_t i = stpos; i <= last; ++i) {
    if (iarray[static_cast<std::size_t>(i - 1)] == value) {
      found = true;
      pos = static_cast<std::int32_t>(i);
      return;
    }
  }
  found = false;
  pos = 0;
}

void initch(krrun::field_ref chr, std::string_view ch, termination::status_ref errmes) {
  if (ch.size() != 1) {
    errmes.set("E-LEN(CH) not 1");
    termination::error_stop(tag_initch, errmes.view(), termination::user_err_id);
  }
  // Reached also when the stop above is given back: chr is then filled with the first character of
  // ch, or with blanks if ch is empty.
  const char fill = ch.empty() ? ' ' : ch[0];
  chr.set(std::string(chr.size(), fill));
}

void mvhlngelt(std::string_view stringtoparse, krrun::field_ref shorteltname,
               krrun::field_ref longeltname, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_mvhlngelt);
  constexpr std::size_t short_width = 12;
  // ":::" must be tried first, because it also contains "::". "Fe:::Iron" gives the short name
  // "Fe" and the long name "Iron".
  if (const std::size_t p = stringtoparse.find(":::"); p != std::string_view::npos) {
    shorteltname.set(stringtoparse.substr(0, p));
    longeltname.set(stringtoparse.substr(p + 3));
  } else if (const std::size_t q = stringtoparse.find("::"); q != std::string_view::npos) {
    shorteltname.set(stringtoparse.substr(0, q));
    std::string whole(stringtoparse);
    // One of the two colons stays in the long name: "Fe::Iron" gives "Fe" and "Fe:Iron".
    whole.erase(q, 1);
    longeltname.set(whole);
  } else {
    // Without a separator the long name is the whole text and the short name its first 12
    // characters, or all of it if it is shorter.
    shorteltname.set(stringtoparse.substr(0, short_width));
    longeltname.set(stringtoparse);
  }
}

std::int32_t krparg(char fastin, std::int32_t mmarg, std::int32_t narg,
                    std::span<const std::int32_t> argsz, std::span<const std::int32_t> args,
                    termination::status_ref errmes) {
  // The arrays handed in must hold narg entries as well.
  if (mmarg < narg || static_cast<std::int64_t>(args.size()) < narg ||
      static_cast<std::int64_t>(argsz.size()) < narg) {
    errmes.set("E-MMARG is not large enough");
    termination::error_stop(tag_krparg, errmes.view(), termination::prog_err_id);
    return 0;
  }
  // No indices means a single value at position 1. This comes before fastin is examined, so any
  // fastin is accepted here.
  if (narg == 0) return 1;
  const auto n = static_cast<std::size_t>(std::max<std::int32_t>(narg, 0));
  // Computed modulo 2**64 so that no product can overflow; the position
  // handed back is its low 4 bytes, as 4-byte arithmetic would give.
  const auto u = [](std::int32_t v) {
    // Widening to 8 signed bytes first extends the sign, so a negative index or size still gives
    // the right low 4 bytes modulo 2**64.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
  };
  std::uint64_t position = 0;
  if (fastin == 'f') {
    if (narg < 1 || narg > 10) {
      errmes.set("E-Not implemented");
      termination::error_stop(tag_krparg, errmes.view(), termination::prog_err_id);
      return 0;
    }
    // The first index varies fastest. With argsz (3, 4) and args (2, 3) position starts at 2,
    // stride becomes 3, and 3 * 2 is added, giving 8. The last size is not used, and indices are
    // not compared with their sizes.
    position = u(args[0]);
    std::uint64_t stride = 1;
    for (std::size_t j = 1; j < n; ++j) {
      stride *= u(argsz[j - 1]);
      position += stride * (u(args[j]) - 1);
    }
  } else if (fastin == 'l') {
    if (narg < 1 || narg > 7) {
      errmes.set("E-Not implemented");
      termination::error_stop(tag_krparg, errmes.view(), termination::prog_err_id);
      return 0;
    }
    // The last index varies fastest, and the sum is kept 0-based until the end. With argsz (3, 4)
    // and args (2, 3) it goes 1, then 1 * 4 + 3 - 1 = 6, and the final 1 makes 7. Here the first
    // size is the unused one.
    position = u(args[0]) - 1;
    for (std::size_t j = 1; j < n; ++j) {
      position = position * u(argsz[j]) + u(args[j]) - 1;
    }
    position += 1;
  } else {
    errmes.set("E-Unexpected FASTIN");
    termination::error_stop(tag_krparg, errmes.view(), termination::prog_err_id);
    return 0;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position));
}
