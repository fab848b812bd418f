// File names: codeword suffixes, suffix changes, full path names, short names
// and double quotes. The temporary names and the unit inquiries are in
// file_names_units.cpp.
#include "startup/file_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/file_names_internal.h"
#include "textnum/install_constants.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace {

// Builds and edits file names held in text fields where trailing blanks are padding. It finds
// suffixes by codeword, swaps or strips endings, joins a directory with a relative name, cuts a
// path down to its last part and handles double quotes. Results go back through a field_ref, and
// most failures go through stop_with, after which the routine returns. Full names pass from krflfn
// to krflpn, which asks for the system and separator, and on to krflpn_for, which applies the path
// rules. Likewise krcfe relies on krfplc to find the last dot, and kromsf on kromq to remove
// quotes first.
constexpr std::string_view tag_krsuf = "KRSUF";
constexpr std::string_view tag_krchsf = "KRCHSF";
constexpr std::string_view tag_krcfe = "KRCFE";
constexpr std::string_view tag_krfplc = "KRFPLC";
constexpr std::string_view tag_krflpn = "KRFLPN";
constexpr std::string_view tag_krflfn = "KRFLFN";
constexpr std::string_view tag_krshfn = "KRSHFN";
constexpr std::string_view tag_kromq = "KROMQ";
constexpr std::string_view tag_kradqn = "KRADQN";
constexpr std::string_view tag_kromsf = "KROMSF";
constexpr std::string_view tag_krrcst = "KRRCST";

// Names are worked on as copies of at most this many characters.
constexpr std::size_t name_width = 512;
// Longest name kromq and kromsf work on.
constexpr std::size_t unquote_width = 1024;

// The codeword table, searched in this order.
constexpr std::array<file_names::codeword_row, file_names::codeword_rows> codewords = {{
    {"sln", ".sl4"}, {"eq", ".eq4"},  {"env", ".en4"}, {"lu", ".lu4"},  {"rhs", ".rh4"},
    {"lhs", ".lh4"}, {"sbt", ".sbt"}, {"stp", ".st4"}, {"smd", ".d4t"}, {"vuskel_print", ".pi5"},
    {"for", ".for"}, {"cdc", ".qbc"}, {"cds", ".qb7"}, {"csw", ".qb8"}, {"cmw", ".qbm"},
    {"axs", ".axs"}, {"axt", ".axt"}, {"mvs", ".mvs"}, {"mvt", ".mvt"}, {"exs", ".exs"},
    {"log", ".log"}, {"qvt", ".qvt"}, {"inf", ".inf"}, {"rec", ".qbr"}, {"inr", ".qb0"},
    {"qbl", ".qbt"}, {"elt", ".qbe"}, {"cve", ".qb5"}, {"cnw", ".qb3"}, {"bcv", ".bcv"},
    {"cwk", ".cwk"}, {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"}, {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"}, {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"},
    {"ud5", ".ud5"}, {"ud6", ".ud6"}, {"ud7", ".ud7"}, {"ud8", ".ud8"}, {"ud9", ".ud9"},
    {"inx", ".inx"},
}};

using file_names_internal::stop_with;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// ---- Shared helpers of the file-name routines ------------------------------------

namespace file_names_internal {

void stop_with(std::string_view tag, const std::string& text, int error_class,
               termination::status_ref errmes) {
  // The text is cut to the width of the caller's status: a width of 10 turns "E-Unknown codeword:
  // abc" into "E-Unknown ". A status of size 0 would leave nothing to show, so the full text is
  // used then.
  const std::string shown = errmes.size() > 0 ? text.substr(0, std::min(text.size(), errmes.size())) : text;
  termination::status_stop(tag, shown, error_class, errmes);
}

// A blank but non-empty text gives its first blank, so "   " becomes " ", while an empty text
// stays empty. Callers that need a length of at least 1 must allow for the empty case themselves.
std::string_view trimmed_at_least_1(std::string_view s) {
  const std::string_view t = fixed_text::trim_right(s);
  if (!t.empty() || s.empty()) return t;
  return s.substr(0, 1);
}

std::string opsys_name(termination::status_ref errmes) {
  // Seven characters hold "windows" exactly; shorter names such as "unix" carry trailing blanks,
  // which krflpn_for trims before comparing.
  std::string os(7, ' ');
  krwopsys(os, errmes);
  return os;
}

char directory_separator(termination::status_ref errmes) {
  // The slash is the starting value and stands if krbnf1 leaves code alone.
  std::int32_t code = '/';
  krbnf1("dirsep", code, errmes);
  return static_cast<char>(code);
}

}  // namespace file_names_internal

namespace file_names {

std::string shortened(std::string_view text) {
  constexpr std::size_t head = 40;
  constexpr std::size_t tail = 30;
  // The shortened form is 40 + 3 + 30 = 73 characters, so a text of up to 73 comes back whole. One
  // of 100 keeps its first 40 and last 30.
  if (text.size() <= head + tail + 3) return std::string(text);
  return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - tail));
}

void refuse_long_name(std::string_view tag, std::string_view what, std::string_view name, std::size_t length,
                      termination::status_ref errmes) {
  // Just the displayed name is shortened. The length printed is the caller's number, so the
  // message still gives the full size.
  const std::string shown = shortened(name);
  kr_output::kr_to_out("t", 0, "\\\\n %% The name of ", kr_output::literal_text(what), " is ",
                       kr_output::num(static_cast<std::int64_t>(length)), " characters long:");
  kr_output::kr_to_out("t", 0, "   '", kr_output::literal_text(shown), "'");
  kr_output::kr_to_out("t", 0, "  but this program takes file names of at most ",
                       kr_output::num(static_cast<std::int64_t>(name_width)), " characters (with their folders).");
  kr_output::kr_to_out_1("t", 0, "  Give the file a shorter name, or run the program in a folder with a shorter path.");
  stop_with(tag, "E-File name too long", termination::user_err_id, errmes);
}

// Rows count from 1. Row 0 or a row past the end makes at() throw std::out_of_range, since -1 cast
// to size_t is a huge index.
codeword_row codeword_table_row(int row) { return codewords.at(static_cast<std::size_t>(row - 1)); }

}  // namespace file_names

// ---- Suffixes -----------------------------------------------------------------

void krsuf(std::string_view code, krrun::field_ref suffix, std::int32_t& lsuf,
           termination::status_ref errmes) {
  // Set before the search, so lsuf has the fixed suffix width even when the codeword is unknown;
  // suffix itself is then left as it was.
  lsuf = file_names::suffix_width;
  const std::string_view wanted = fixed_text::trim_right(code);
  for (const auto& row : codewords) {
    // The match is exact and in the table's lower case, with trailing blanks of code ignored: "sln
    // " gives ".sl4", "SLN" is unknown.
    if (row.codeword == wanted) {
      suffix.set(row.suffix);
      return;
    }
  }
  stop_with(tag_krsuf, "E-Unknown codeword: " + std::string(code), termination::user_err_id, errmes);
}

void krchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, krrun::field_ref newfilename) {
  kr_callinfo::guard g(tag_krchsf);
  const auto a = static_cast<std::ptrdiff_t>(file_names_internal::trimmed_at_least_1(origfilename).size());
  const auto b = static_cast<std::ptrdiff_t>(file_names_internal::trimmed_at_least_1(origfilesuffix).size());
  // k is where the suffix must start, counted without trailing blanks. For "run.har" and ".har" it
  // is 7 - 4 = 3, so a new suffix ".sl4" gives "run.sl4". A suffix longer than the name makes k
  // negative, which must be tested before the cast in substr.
  const std::ptrdiff_t k = std::max<std::ptrdiff_t>(a, 1) - std::max<std::ptrdiff_t>(b, 1);
  const bool ends_with =
      k >= 0 && fixed_text::equal_padded(origfilename.substr(static_cast<std::size_t>(k)), origfilesuffix);
  if (!ends_with) {
    termination::error_stop(tag_krchsf, "E-OrigFileName does not end with OrigFileSuffix",
                            termination::user_err_id);
    return;
  }
  newfilename.set(std::string(origfilename.substr(0, static_cast<std::size_t>(k))) + std::string(newfilesuffix));
}

void krcfe(std::string_view origfn, std::string_view newsuf, krrun::field_ref newfn,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krcfe);
  std::int32_t found = 0;
  std::int32_t p = 0;
  // krfplc gives the last dot, counted from 1. For "a.b.har" p is 4, so the first 3 characters
  // "a.b" are kept.
  krfplc(origfn, ".", found, p, errmes);
  std::string name;
  if (found != 0) {
    name = std::string(origfn.substr(0, static_cast<std::size_t>(p - 1))) + std::string(newsuf);
  } else {
    const std::string_view stem = fixed_text::trim_right(origfn);
    // Sets p as if a dot followed the stem, so that p - 1 is the length of the kept part in both
    // branches and the check below serves both.
    p = static_cast<std::int32_t>(stem.size()) + 1;
    name = std::string(stem) + std::string(newsuf);
  }
  newfn.set(name);
  // The name is stored before its length is checked, so a field that is too short already holds
  // what set put there when the stop is made. Trailing blanks of newsuf don't count: a stem of 3
  // and ".sl4" need 7 characters.
  if (static_cast<std::int64_t>(newfn.size()) < p - 1 + fixed_text::len_trim(newsuf)) {
    stop_with(tag_krcfe, "E-NEWFN not long enough", termination::prog_err_id, errmes);
  }
}

void krfplc(std::string_view chstr, std::string_view desch, std::int32_t& found, std::int32_t& pos,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krfplc);
  found = 0;
  pos = 0;
  if (chstr.empty()) return;
  std::size_t from = 0;
  // Keeps the latest hit until find fails, so pos ends at the last occurrence, or stays 0 with
  // found 0. In "a.b.har" the dots give pos 2, then 4. The search resumes one character after a
  // hit, so overlapping matches count as well.
  while (true) {
    const std::size_t hit = chstr.find(desch, from);
    if (hit == std::string_view::npos) return;
    found = 1;
    pos = static_cast<std::int32_t>(hit) + 1;
    // A hit on the last character ends the search. This also makes the loop end for an empty
    // desch, which find matches at each position.
    if (static_cast<std::size_t>(pos) >= chstr.size()) return;
    from = hit + 1;
  }
}

// ---- Path names ---------------------------------------------------------------

namespace file_names {

void krflpn_for(std::string_view opsys, char sep, std::string_view directoryname,
                std::string_view relativename, krrun::field_ref fullname,
                termination::status_ref errmes) {
  const std::string os = fixed_text::pad(opsys, 7);
  const bool on_windows = fixed_text::trim_right(os) == "windows";
  const bool on_unix = fixed_text::trim_right(os) == "unix";
  // A field wider than 512 raises the limit to its own width; a narrower one leaves it at 512.
  const std::size_t maxlen = std::max(name_width, fullname.size());

  // Working copies, cut to 512 characters. An all-blank directory counts as
  // no directory: the relative name then stands as it is.
  std::string d(fixed_text::trim_right(directoryname.substr(0, std::min(directoryname.size(), name_width))));
  std::string r(relativename.substr(0, std::min(relativename.size(), name_width)));
  const std::string root(1, sep);
  // The directory joined with a further component ("/" under "unix" takes
  // the component directly).
  const auto join = [&](const std::string& dir, std::string_view piece) {
    // Without the root case, joining "/" and "x" under "unix" would give "//x".
    return (on_unix && dir == root ? dir : dir + sep) + std::string(piece);
  };

  std::string result;
  std::size_t too_long = 0;  // length of a directory that outgrew the maximum
  // Each pass applies one rule and then starts again with a changed d or r, until a rule yields
  // the result. With "/home/u" and "../x/y" under "unix", d becomes "/home" and r "x/y", then d
  // "/home/x" and r "y", and the result is "/home/x/y".
  while (true) {
    // This test must come first, because d.back() below is undefined on an empty string. The next
    // rule can empty d too, when a directory outside "unix" is nothing but separators.
    if (d.empty()) {  // no directory: the relative name is the result
      result = r;
      break;
    }
    // Drops one separator per pass, so "/a//" becomes "/a". The "unix" root is spared, since
    // without its separator it would count as no directory.
    if (d.back() == sep && !(on_unix && d == root)) {  // a trailing separator is dropped
      d.pop_back();
      continue;
    }
    // Absolute names.
    if (on_unix) {
      if (!r.empty() && r[0] == sep) {
        result = r;
        break;
      }
    } else if (on_windows) {
      if (!r.empty() && r[0] == sep) {
        // A name starting with the separator lacks a drive, so the first two characters of the
        // directory supply it: "C:\work" and "\x\y" give "C:\x\y".
        result = d.substr(0, 2) + r;
        break;
      }
      if (r.size() >= 2 && r[1] == ':') {
        result = r;
        break;
      }
    } else {
      // Reached with a non-empty directory and a system name that is neither known word; fullname
      // keeps its old content.
      stop_with(tag_krflpn, "E-Unexpected operating system: " + os, termination::prog_err_id, errmes);
      return;
    }
    // Names beginning with ".".
    if (!r.empty() && r[0] == '.') {
      std::string failure;
      if (r.size() >= 2 && r[1] == sep) {
        r.erase(0, 2);
        continue;
      }
      if (r.size() >= 3 && r[1] == '.' && r[2] == sep) {
        // Going up cuts d at its last separator: "/a/b" becomes "/a". At the root itself d stays
        // the root, so "/" with "../x" gives "/x". A directory without a separator, such as "C:",
        // has no level above it and fails.
        const std::size_t last = d.rfind(sep);
        if (last != std::string::npos) {
          // Under "unix" going up from a directory just below the root
          // leaves the root.
          d = (on_unix && last == 0) ? root : d.substr(0, last);
          r.erase(0, 3);
          continue;
        }
        failure = "E-Expect " + std::string(1, sep) + " in DirectoryName here";
      } else {
        failure = "E-Unexpected RelativeName starting with .";
      }
      // Before giving up on Windows, forward slashes are turned into backslashes and the rules run
      // again: "C:/a/b" with "../x" ends as "C:\a\x". This can happen once at most, as no forward
      // slash is left to pass the test a second time.
      if (on_windows && (d.find('/') != std::string::npos || r.find('/') != std::string::npos)) {
        std::replace(d.begin(), d.end(), '/', '\\');
        const std::size_t rl = fixed_text::trim_right(r).size();
        std::replace(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(rl), '/', '\\');
        continue;
      }
      kr_output::kr_to_out("t", 0, "\\\\n Making full path name. Illegal combination:\\\\n DirectoryName=",
                           quoted(fixed_text::trim_right(d)), ", \\\\n RelativeName=",
                           quoted(fixed_text::trim_right(r)), "\\\\n");
      stop_with(tag_krflpn, failure, termination::prog_err_id, errmes);
      return;
    }
    // A relative name with a directory part: one directory level at a time.
    const std::size_t k = r.find(sep);
    // k cannot be 0 here, because a name beginning with the separator was taken as absolute above.
    // Moving one level at a time brings an inner ".." to the front, where the rule above handles
    // it: "/d" with "a/../b" gives "/d/b".
    if (k != std::string::npos && k >= 1) {
      const std::size_t newlen = d.size() + k + 1;
      if (newlen > maxlen) {
        // The loop stops with result still empty, so the length is kept here for the check after
        // the loop.
        too_long = newlen;
        break;
      }
      d = join(d, std::string_view(r).substr(0, k));
      r.erase(0, k + 1);
      continue;
    }
    // A plain name.
    result = join(d, file_names_internal::trimmed_at_least_1(r));
    break;
  }

  const std::size_t length = too_long != 0 ? too_long : fixed_text::trim_right(result).size();
  if (length > maxlen) {
    // An overlong name blanks the field, unlike the other failures, which leave it unchanged.
    fullname.set("");
    kr_output::kr_to_out("t", 0, "Length ", kr_output::num(static_cast<std::int64_t>(length)),
                         " of output name is larger than the allowed maximum of ",
                         kr_output::num(static_cast<std::int64_t>(maxlen)), ".");
    stop_with(tag_krflpn, "E-Output name too long", termination::user_err_id, errmes);
    return;
  }
  fullname.set(result);
}

}  // namespace file_names

void krflpn(std::string_view directoryname, std::string_view relativename, krrun::field_ref fullname,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krflpn);
  const std::string os = file_names_internal::opsys_name(errmes);
  const char sep = file_names_internal::directory_separator(errmes);
  file_names::krflpn_for(os, sep, directoryname, relativename, fullname, errmes);
}

void krflfn(std::string_view directoryname, std::string_view shortfilename,
            krrun::field_ref fullfilename, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krflfn);
  krflpn(directoryname, shortfilename, fullfilename, errmes);
}

void krshfn(std::string_view thisfilename, krrun::field_ref shortfilename,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krshfn);
  const char sep = file_names_internal::directory_separator(errmes);
  const std::size_t p = thisfilename.rfind(sep);
  // Takes what follows the last separator: "/a/b.har" gives "b.har", a name without one is kept
  // whole, and a name ending in one gives a blank result.
  shortfilename.set(p == std::string_view::npos ? thisfilename : thisfilename.substr(p + 1));
}

// ---- Double quotes ------------------------------------------------------------

void kromq(krrun::field_ref string, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kromq);
  const std::string_view s = string.view();
  if (fixed_text::trim_right(s).size() > unquote_width) {
    stop_with(tag_kromq, "E-NEWSTR not long enough", termination::prog_err_id, errmes);
    return;
  }
  if (s.size() <= 2 || s[0] != '"') return;
  // Starts after the opening quote. The quotes go only if the next quote has nothing but blanks
  // behind it: "my file.har" in quotes loses them, while a quoted word followed by more text, or
  // an empty pair, stays as it is.
  const std::string_view after = s.substr(1, std::min(s.size() - 1, unquote_width));
  const std::size_t close = after.find('"');
  if (close == std::string_view::npos || close == 0) return;  // no closing quote, or ""
  if (!fixed_text::trim_right(after.substr(close + 1)).empty()) return;
  // The copy is needed because after is a view into the very field being overwritten.
  string.set(std::string(after.substr(0, close)));
}

void kradqn(std::string_view inputstring, krrun::field_ref outputstring, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kradqn);
  const std::string_view name = file_names_internal::trimmed_at_least_1(inputstring);
  // A name that already starts and ends with a quote is passed on unchanged, so repeated calls
  // don't pile up quotes. Otherwise the field needs the trimmed length plus 2, for example 9
  // characters for "run.har".
  const bool has_quotes = !name.empty() && name.front() == '"' && name.back() == '"';
  const std::string out = has_quotes ? std::string(name) : quoted(name);
  outputstring.set(out);
  if (outputstring.size() < out.size()) {
    stop_with(tag_kradqn, "E-OutputString too short", termination::prog_err_id, errmes);
  }
}

void kromsf(krrun::field_ref str1, std::string_view suffix, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kromsf);
  // Quotes go first, because a closing quote would hide the suffix at the end of the name. The
  // quotes stay removed even when the suffix doesn't match.
  kromq(str1, errmes);
  const std::size_t a = file_names_internal::trimmed_at_least_1(suffix).size();
  const std::string name(fixed_text::trim_right(str1.view()));
  const std::size_t l = name.size();
  if (l <= 1) return;
  if (l > unquote_width) {
    stop_with(tag_kromsf, "E-STR2 too short", termination::prog_err_id, errmes);
    return;
  }
  // A name that is no longer than the suffix is left alone, so ".har" isn't stripped to a blank
  // name.
  if (a >= l || a > suffix.size()) return;
  bool same = false;
  iccheq(std::string_view(name).substr(l - a), suffix.substr(0, a), same, errmes);
  if (same) str1.set(name.substr(0, l - a));
}

// ---- Small helpers ------------------------------------------------------------

std::int32_t nlfnam(std::string_view name, std::int32_t maxlen, termination::status_ref errmes) {
  // A blank or empty name counts as length 1; otherwise trailing blanks are left out, so "run.har
  // " gives 7.
  return std::max<std::int32_t>(fixed_text::len_trim(name), 1);
}

void krrcst(krrun::field_ref chstring, std::string_view inchar, std::string_view outchar,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krrcst);
  if (inchar.size() != 1 || outchar.size() != 1) {
    stop_with(tag_krrcst, "E-Expect InChar and OutChar to be single characters", termination::user_err_id,
              errmes);
    return;
  }
  std::string s(chstring.view());
  // Trailing blanks are padding and stay out of the replacement. Changing ' ' to '_' in "a b  "
  // gives "a_b  ", not "a_b__".
  const std::size_t n = fixed_text::trim_right(s).size();
  std::replace(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), inchar[0], outchar[0]);
  chstring.set(s);
}
