// Reading, checking and writing the "how much data" line of text data files.
#include "textdata/how_much_data.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/krmanref.h"
#include "textdata/krcxsz.h"
#include "textdata/positions.h"
#include "textdata/textdata_hooks.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

using how_much_data::maxdimtextfile;
// The least width a record is padded to before its comment is looked for; a longer record keeps
// its full length.
constexpr std::size_t line_buffer = 512;

using kr_output::out;
using message_text::lit;

// Only the word from the file is put in lower case, so key must be given in lower case. "REAL"
// matches "real"; "reals" does not, since the lengths must agree.
bool keyword(std::string_view word, std::string_view key) {
  if (word.size() != key.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != key[i]) return false;
  }
  return true;
}

// A sign or a decimal point makes this false, so "-3" is not taken as a size; an empty word is
// false too.
bool all_digits(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The expected format, printed before a bad line is refused.
void print_format(char type, std::string_view problem) {
  // Types 'r' and 'i' show only the numeric format and 'c' only the one for strings; any other
  // character, such as the blank for an unknown type, shows both.
  std::string st(termination::status_width, ' ');
  if (type != 'c') {
    out(" For real or integer data, the expected format is\\\\n   <sizes>  <type>  <order>  <header>  <longname> ; "
        "\\\\n  where <sizes> is a list of 1 to 7 positive integers,");
    out("        <type> is either 'real' or 'integer', and\\\\n        <order> is either 'row_order', 'col_order' or "
        "'spreadsheet'.");
  }
  if (type != 'r' && type != 'i') {
    out(" For character string data, the expected format is\\\\n   <n1>  strings length <n2>  <header> <longname> ; "
        "\\\\n       where <n1> and <n2> are positive integers specifying respectively");
    out("     the number of strings and the length of each string.");
  }
  out("  <header> and <longname> are optional.\\\\n They take the form HEADER \"....\" and LONGNAME \".....\" "
      "respectively.");
  out(" In all cases a semicolon ';' is required at the end.");
  out(" The documentation has syntax details and examples.");
  krmanref::manreftt("krd4.6", "See chapter 6 of KORAMEL document KRD-4.", st);
  out("\\\\n  When reading \"amount of data\" information from a text file,\\\\n  " + lit(problem) + ".");
}

}  // namespace

namespace {

// What a how-much-data line gives txhmdf2's caller: the caller's output
// arguments, which the steps fill as the words come.
struct hmd_found {
  // The members are references, so each step writes straight into the caller's variables. Values
  // found before a line fails therefore stay there, except those fail_line marks.
  std::array<std::int32_t, 15>& dimsz;
  std::int32_t& numdim;
  char& dattp;  // compared with, when the caller knows the type
  // A field of size 0 means that the caller does not want the order; its size is tested before
  // each write.
  krrun::field_ref dftopt;
  bool& imeof;
  std::int32_t& lengthstrings;
  bool& hdfnd;
  krrun::field_ref header;
  bool& lnfnd;
  krrun::field_ref lname;
  bool& cffnd;
  krrun::field_ref csname;
  bool& argfound;
  bool& argok;
  std::int32_t& narg;
  std::array<std::int32_t, 15>& arg;
  std::array<std::string, 15>& arge;
  krrun::field_ref argstring;
};

// The reading of one how-much-data line: what the caller asks for, and the
// parse flags, which live for this line only.
struct hmd_parse {
  bool knowtp;
  bool cfchk;
  std::int32_t mdstnm, ndstnm;
  const krdup1::name_list& dsstnm;
  termination::status_ref errmes;

  // These flags outlive a record, so the line may be broken between words, for instance after
  // "strings" or after "header". The want flags are set by a keyword and cleared when the text or
  // name it announces comes; strmode holds until the length of the strings is read.
  bool typegiven = false, ordergiven = false, strmode = false, lengthseen = false;
  bool wanthead = false, wantlname = false, wantcsname = false;
  // The type the line gave, kept apart from the caller's dattp, which is not overwritten when the
  // type is known; print_format uses it.
  char foundtype = ' ';
  std::string line;  // the current record, tabs and comment removed
  std::string problem;
  // Both format and fail end the reading and lead to fail_line, but only format prints the
  // expected format with the problem.
  enum class outcome { ok, format, fail } result = outcome::ok;
  bool done = false;  // ";" reached

  // Both loops test this, the one over records and the one over words, so a failure or ";" ends
  // them together.
  bool going() const { return result == outcome::ok && !done; }
  void fail_now() { result = outcome::fail; }
  // A problem with the line's format: the expected format is printed.
  void bad(std::string text) {
    problem = std::move(text);
    result = outcome::format;
  }
};

// The type found compared with the one the caller expects.
bool check_type(hmd_parse& p, char expected, char found) {
  // dtok starts true, so the type is refused only when krcdt clears it.
  bool dtok = true;
  textdata_hooks::call(textdata_hooks::hooks().krcdt, "krcdt", expected, found, dtok, p.errmes);
  return dtok;
}

// The type found: compared with the expected one, or taken.
bool take_type(hmd_parse& p, hmd_found& f, char t) {
  // A known type is compared but not replaced: if krcdt accepts an 'i' where 'r' is expected,
  // dattp stays 'r' and only foundtype tells what the line said.
  if (p.knowtp) {
    if (!check_type(p, f.dattp, t)) {
      p.fail_now();
      return false;
    }
  } else {
    f.dattp = t;
  }
  p.typegiven = true;
  p.foundtype = t;
  return true;
}

// One word of the line: its text, its first and last column (1-based), and
// the status text of the word's own calls.
struct hmd_word {
  std::string text;
  // Columns count from 1 and both ends belong to the word: ts 5 and te 8 are the four characters
  // at offsets 4 to 7.
  std::int32_t ts = 0, te = 0;
  // A status text of its own keeps what the word's calls report out of the caller's errmes.
  std::string st = std::string(termination::status_width, ' ');
};

// The next record as read_record hands it back: a line with words, an empty
// one, none (the file ended before any word of the how-much-data line, which
// the caller is told as imeof), or a failure. text is the record, tabs read
// as blanks and the comment cut off, whenever one was read.
struct hmd_record {
  enum class kind { line, empty, none, failed } got = kind::failed;
  // Stays empty when no record could be read, so that the caller keeps the previous record as the
  // line to show on failure.
  std::optional<std::string> text;
};

// Reads the next record of unit actun; first: no word of the line found yet.
hmd_record read_record(std::int32_t actun, bool first, termination::status_ref errmes) {
  using kind = hmd_record::kind;
  std::string rec;
  const int ios = fio::read_line(actun, rec);
  // The end of the file is a normal answer before the first word, returned without a message. Once
  // a word was found, the line lacks its ";" and the end is a failure.
  if (ios == fio::iostat_end) {
    if (first) return {kind::none};
    out("\\\\n  End of file reached unexpectedly while reading data from a text file.");
    return {kind::failed};
  }
  if (ios != 0) {
    out("\\\\n  There was an error reading data from a text file.");
    return {kind::failed};
  }
  // The whole record is looked at: what stands in front of its comment
  // past the 500th character makes it too long, wherever it is.
  std::replace(rec.begin(), rec.end(), '\t', ' ');
  // Pads to at least 512 characters, but never cuts, so that text past column 512 still reaches
  // the length check. krisex then gives in newlen how much stands in front of the comment.
  std::string buf = fixed_text::pad(rec, std::max(line_buffer, rec.size()));
  std::int32_t newlen = 0;
  krisex(buf, newlen, errmes);
  std::string line(fixed_text::trim_right(buf.substr(0, static_cast<std::size_t>(std::max(newlen, 0)))));
  // Counted after the tabs were replaced and the comment cut off, so neither adds to the count.
  // The conversion to unsigned matters where char is signed: a byte above 127 would be negative
  // there and pass the test for below 32.
  std::int32_t ncc = 0;
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) ++ncc;
  }
  // Only a warning: reading goes on with the line as it is, and errmes carries the "W-" text.
  if (ncc > 0) {
    out("\\\\n ?? The \"how much data\" line contains " + std::to_string(ncc) +
        " control characters.\\\\n %%WARNING. Is this really a text file (or perhaps a binary file)?\\\\n");
    termination::krwrn("in", 1);
    errmes.set("W-Is this really a text file?");
  }
  // The limit holds for the text without comment and trailing blanks: a record of 700 characters
  // with 480 in front of its comment passes. The refused text is returned as well, so that
  // fail_line can show it.
  if (line.size() > 500) {
    out("\\\\n" + lit(line));
    out("\\\\n %% Unable to read the file since the \\\\n above line from the file has more than 500 "
        "characters.\\\\n  Please modify the file to break this line into shorter lines.");
    return {kind::failed, std::move(line)};
  }
  // The kind is settled before the text is moved out, since line may not be relied on after the
  // move.
  const kind k = line.empty() ? kind::empty : kind::line;
  return {k, std::move(line)};
}

// The quoted text after "header" or "longname"; reading goes on after the
// closing quote.
void quoted_text(hmd_parse& p, hmd_found& f, const hmd_word& w, std::int32_t& pos) {
  // Which of the two texts is awaited must be noted before both flags are cleared.
  const bool ishead = p.wanthead;
  p.wanthead = p.wantlname = false;
  if (p.line[static_cast<std::size_t>(w.ts - 1)] != '"') return p.bad("was expecting \"");
  // ts counts from 1, so as an offset it is the character after the opening quote. In a record
  // that is just header "ABCD" the quotes are at columns 8 and 13: the search starts at offset 8,
  // finds offset 12, and the text is 4 characters long. The closing quote must be on the same
  // record.
  const std::size_t close = p.line.find('"', static_cast<std::size_t>(w.ts));
  if (close == std::string::npos) return p.bad("was expecting closing \"");
  const std::string text = p.line.substr(static_cast<std::size_t>(w.ts), close - static_cast<std::size_t>(w.ts));
  if (text.empty()) return p.bad("did not expect two adjacent \"");
  if (ishead) {
    // A header counts with its trailing blanks, while a long name is measured without them below,
    // where one of blanks only counts as 1.
    if (text.size() > f.header.size()) {
      return p.bad("found header name with more than " + std::to_string(f.header.size()) + " characters");
    }
    f.header.set(text);
    f.hdfnd = true;
  } else {
    const std::size_t lt = std::max<std::size_t>(fixed_text::trim_right(text).size(), 1);
    if (lt > f.lname.size()) {
      return p.bad("found a long name with more than " + std::to_string(f.lname.size()) + " characters");
    }
    f.lname.set(text);
    f.lnfnd = true;
  }
  // close is an offset from 0, so adding 2 gives the column after the closing quote; with the
  // quote at offset 12, reading goes on at column 14.
  pos = static_cast<std::int32_t>(close) + 2;
}

// After "strings": the word "length", then the length of each string.
void string_length(hmd_parse& p, hmd_found& f, hmd_word& w) {
  // Takes one word for each call: first "length", which sets lengthseen, then the number, which
  // clears strmode so that later words go to plain_word again.
  if (!p.lengthseen) {
    if (!keyword(w.text, "length")) return p.bad("expecting 'length'");
    p.lengthseen = true;
    return;
  }
  bool isint = false;
  std::int32_t v = 0;
  // krctip is asked only about words of pure digits; for others isint stays false, so "-5" or
  // "ten" is refused.
  if (all_digits(w.text)) krctip(w.text, isint, v, w.st);
  if (!isint) return p.bad("expecting integer to indicate length of each string");
  f.lengthstrings = v;
  p.strmode = false;
}

// A word after the coefficient's name: its argument list in brackets, and
// the check of the list against the caller's sets.
void coefficient_arguments(hmd_parse& p, hmd_found& f, hmd_word& w, std::int32_t& pos) {
  // The bracket comes as a word of its own because read_words adds brackets to the separators once
  // a coefficient name is awaited or found. The list ends at the first ")" and must close on the
  // same record.
  if (w.text == "(") {
    const std::size_t open = static_cast<std::size_t>(w.ts - 1);
    const std::size_t close = p.line.find(')', open + 1);
    if (close == std::string::npos) {
      p.problem = " Expecting closing )";
      out(p.problem);
      return p.bad(" Expecting closing )");
    }
    if (close == open + 1) {
      out(" Did not expect adjacent brackets ()");
      return p.bad(" Did not expect adjacent brackets ()");
    }
    // The text keeps both brackets, as in "(COM,REG)", and is later passed to clas in this form.
    const std::string text = p.line.substr(open, close - open + 1);
    f.argstring.set(text);
    f.argfound = true;
    pos = static_cast<std::int32_t>(close) + 2;
    out("\\\\n Coefficient = " + lit(fixed_text::trim_right(f.csname.view())) + " " + lit(text) + ". ");
  }
  // Without cfchk the list is only stored as text; narg, arg and arge keep their start values.
  if (!p.cfchk) return;
  if (p.ndstnm == 0) {
    out(" No sets defined for coefficients.");
    // With cffnd cleared, a later word that is no keyword is refused as unexpected.
    f.cffnd = false;
    return;
  }
  bool syntok = true, fndend = false;
  std::int32_t endpos = 0;
  std::array<std::string, 15> names;
  // clas reads the stored list and gives the number of arguments, a number for each and their
  // names; argument_sizes compares these with the sizes once ";" was reached.
  textdata_hooks::call(textdata_hooks::hooks().clas, "clas", "w", std::string(f.argstring.view()), p.mdstnm, p.ndstnm,
                       p.dsstnm, true, 15, f.narg, std::span<std::int32_t>(f.arg), std::span<std::string>(names),
                       syntok, f.argok, fndend, endpos, true, w.st);
  for (std::size_t k = 0; k < 15; ++k) f.arge[k] = names[k];
  // A list whose names are accepted but whose end was not found fails the line. Names that are not
  // accepted give only a message here, and argok false makes argument_sizes skip the set sizes.
  if (f.argok && !fndend) {
    out(syntok ? " Error in finding closing bracket" : " Error in syntax for coefficient information");
    return p.fail_now();
  }
  if (!f.argok) out(" Error in set names for coefficient information");
}

// Any other word, tested in a fixed order: ";", the strings type, a size,
// the real and integer types, the order, the keywords that announce a text
// or a name, the coefficient's name, and the words after it.
void plain_word(hmd_parse& p, hmd_found& f, hmd_word& w, std::int32_t& pos) {
  const std::string& word = w.text;
  // Tested first, so ";" ends the line even where a coefficient's name is still awaited;
  // end_checks refuses that case.
  if (word == ";") {
    p.done = true;
    return;
  }
  if (keyword(word, "strings") || keyword(word, "string")) {
    if (p.typegiven) return p.bad("Type already specified in character case");
    if (!take_type(p, f, 'c')) return;
    // The sizes must stand in front of the type, as in "10 strings length 12", so numdim is
    // already final here.
    if (f.numdim == 0) return p.bad("no sizes were specified");
    p.strmode = true;
    p.lengthseen = false;
    return;
  }
  // Sizes must come before the type, the order, the header and the long name: "2 3 real" is taken,
  // "2 real 3" is refused. A word of digits that krctip does not accept as an integer falls
  // through to the tests below.
  if (all_digits(word)) {
    bool isint = false;
    std::int32_t v = 0;
    krctip(word, isint, v, w.st);
    if (isint) {
      if (p.typegiven || p.ordergiven || f.hdfnd || f.lnfnd) {
        return p.bad("found an integer after one of order, type etc was specified");
      }
      // This limit keeps the write into dimsz within its 15 elements as long as maxdimtextfile is
      // not above 15.
      if (f.numdim >= maxdimtextfile) return p.bad("found more than " + std::to_string(maxdimtextfile) + " sizes");
      f.dimsz[static_cast<std::size_t>(f.numdim++)] = v;
      return;
    }
  }
  if (keyword(word, "real") || keyword(word, "integer")) {
    if (p.typegiven) return p.bad("type was specified twice");
    take_type(p, f, keyword(word, "real") ? 'r' : 'i');
    return;
  }
  if (keyword(word, "col_order") || keyword(word, "row_order") || keyword(word, "spreadsheet")) {
    if (p.ordergiven) return p.bad("order found specified twice");
    p.ordergiven = true;
    // The order is noted as given even when the caller has no field for it, so a second one is
    // still refused.
    if (f.dftopt.size() > 0) {
      f.dftopt.set(keyword(word, "col_order") ? "col" : keyword(word, "row_order") ? "row" : "sso");
    }
    return;
  }
  if (keyword(word, "header")) {
    p.wanthead = true;
    return;
  }
  if (keyword(word, "longname")) {
    p.wantlname = true;
    return;
  }
  if (keyword(word, "coefficient")) {
    p.wantcsname = true;
    return;
  }
  // Tested after the keywords, so a word such as "real" right after "coefficient" is still read as
  // the type and the name stays awaited.
  if (p.wantcsname) {
    p.wantcsname = false;
    f.csname.set(word);
    f.cffnd = true;
    return;
  }
  // Words that match nothing are accepted only after a coefficient's name.
  if (!f.cffnd) return p.bad("encountered unexpected word '" + word + "'");
  coefficient_arguments(p, f, w, pos);
}

// The words of the current line, until the line ends, ";" is reached or the
// line fails.
void read_words(hmd_parse& p, hmd_found& f) {
  // pos is the 1-based column where the next search starts. Running out of words is no error: the
  // caller reads the next record, and the flags in p carry the state over.
  std::int32_t pos = 1;
  while (p.going()) {
    // Worked out anew for each word, because brackets count as separators only from the word
    // "coefficient" on.
    const bool coefwords = p.wantcsname || f.cffnd;
    bool found = false;
    hmd_word w;
    krgnw2(p.line, pos, true, coefwords ? ";,()" : ";,", found, w.ts, w.te, w.st);
    if (!found) return;
    // The first word, even a comma, shows that the file has something to read; from now on the end
    // of the file is an error.
    f.imeof = false;
    w.text = p.line.substr(static_cast<std::size_t>(w.ts - 1), static_cast<std::size_t>(w.te - w.ts + 1));
    // Set before the step runs, since quoted_text and coefficient_arguments may move it further,
    // past a closing quote or bracket.
    pos = w.te + 1;
    // Commas only separate: "2,3,4" gives the same sizes as "2 3 4". They are skipped before the
    // flags are looked at, so one may also stand between "header" and its quote.
    if (w.text == ",") continue;
    if (p.wanthead || p.wantlname) {
      quoted_text(p, f, w, pos);
    } else if (p.strmode) {
      string_length(p, f, w);
    } else {
      plain_word(p, f, w, pos);
    }
  }
}

// The checks at ";": the default type and order, and what must have been given.
void end_checks(hmd_parse& p, hmd_found& f) {
  // A line such as "3 4 ;" means real values in row order. The default type is checked like a
  // written one, so a caller that expects another type gets the verdict of krcdt on 'r'.
  if (!p.typegiven) {
    if (p.knowtp) {
      if (!check_type(p, f.dattp, 'r')) p.fail_now();
    } else {
      f.dattp = 'r';
    }
    p.foundtype = 'r';
  }
  // The check of the default type may just have failed; the remaining defaults and checks are then
  // left out.
  if (p.result != hmd_parse::outcome::ok) return;
  if (!p.ordergiven && f.dftopt.size() > 0) f.dftopt.set("row");
  // Only these two gaps can remain at ";". An awaited header or long name and an unfinished string
  // length take ";" as their own next word and refuse it.
  if (f.numdim == 0) {
    p.bad("no sizes were specified");
  } else if (p.wantcsname) {
    p.bad("no coefficient name was specified");
  }
}

// With a coefficient's argument list: one argument for each size, and each
// size that of its set (1 for an element). False when the run was stopped.
bool argument_sizes(hmd_parse& p, const hmd_found& f, std::span<const std::int64_t> dssetsize, std::string_view tag) {
  // A differing count marks the line as failed but returns true, so that txhmdf2 still goes
  // through fail_line. False is kept for the cases where status_stop was called, after which
  // txhmdf2 returns at once.
  if (f.narg != f.numdim) {
    out("Error. Found " + std::to_string(f.narg) + " arguments and " + std::to_string(f.numdim) +
        " dimensions. Number of dimensions and of arguments should be the same.");
    p.fail_now();
    return true;
  }
  // The names were already refused with a message, so there are no set numbers to compare.
  if (!f.argok) return true;
  for (std::int32_t i = 1; i <= f.narg; ++i) {
    const std::int32_t a = f.arg[static_cast<std::size_t>(i - 1)];
    const std::int32_t size = f.dimsz[static_cast<std::size_t>(i - 1)];
    // A positive number is a set, counted from 1 in dssetsize: for a set of size 57 only the size
    // 57 passes. A set beyond the span counts as -1, which no size read from digits equals. A
    // negative number is a single element and needs size 1.
    if (a > 0) {
      const std::int64_t setsize =
          static_cast<std::size_t>(a) <= dssetsize.size() ? dssetsize[static_cast<std::size_t>(a - 1)] : -1;
      if (setsize != size) {
        out("\\\\n %% Argument number " + std::to_string(i) + ". Size given as " + std::to_string(size) + " but");
        out("  set for this argument \"" + lit(p.dsstnm(a)) + "\" has different size " + std::to_string(setsize) + ".");
        termination::status_stop(tag, "E-Dimension and set size mismatch", termination::user_err_id, p.errmes);
        return false;
      }
    } else if (a < 0 && size != 1) {
      out("\\\\n %% Argument number " + std::to_string(i) + ". Size given as " + std::to_string(size) +
          " but\\\\n    this argument is shown as an element (so size 1).");
      termination::status_stop(tag, "E-set size mismatch for element argument", termination::user_err_id, p.errmes);
      return false;
    }
  }
  return true;
}

// A line that failed: the expected format when its format was wrong, the
// line, and the outputs marked; the run stops unless in recovery mode.
void fail_line(hmd_parse& p, hmd_found& f, bool& isok, std::string_view tag) {
  if (p.result == hmd_parse::outcome::format) {
    // The format shown follows the type on the line, else the type the caller expects, else a
    // blank, which shows both formats.
    print_format(p.typegiven ? p.foundtype : (p.knowtp ? f.dattp : ' '), p.problem);
  }
  out("Line: " + lit(p.line) + " \\\\n");
  isok = false;
  // An expected type is the caller's own value and stays; a type that was to be found is marked
  // 'x', and the order "xxx".
  if (!p.knowtp) f.dattp = 'x';
  if (f.dftopt.size() > 0) f.dftopt.set("xxx");
  // In recovery mode the caller goes on and must look at isok; otherwise the run is stopped here.
  if (krrec(p.errmes)) return;
  termination::status_stop(tag, "E-Unexpected input in non-recovery mode", termination::user_err_id, p.errmes);
}

}  // namespace

// Gathers records until ";" and judges the line afterwards. There are three endings for the
// caller: imeof true when no word was found, isok false when the line is bad, and otherwise the
// filled outputs. Since isok is also true at the end of the file, imeof has to be tested as well.
void txhmdf2(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings,
             bool& hdfnd, krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
             std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm,
             std::span<const std::int64_t> dssetsize, krrun::field_ref csname, bool& argfound, bool& argok,
             std::int32_t& narg, std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge,
             krrun::field_ref argstring, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXHMDF2";
  kr_callinfo::guard g(tag);
  if (actun == 0) {
    termination::status_stop(tag, "E-Unexpected ACTUN", termination::prog_err_id, errmes);
    return;
  }
  // Start state.
  lengthstrings = 0;
  // Sizes beyond numdim must read as 1: rdricvtx multiplies all later sizes and stops when a
  // one-dimensional array has any other product there.
  dimsz.fill(1);
  arg.fill(0);
  for (auto& e : arge) e.clear();
  numdim = 0;
  argfound = false;
  argok = true;
  argstring.set("");
  narg = 0;
  // Stays true until read_words finds the first word.
  imeof = true;
  isok = true;
  header.set("");
  lname.set("");
  hdfnd = lnfnd = cffnd = false;
  hmd_found f{.dimsz = dimsz, .numdim = numdim, .dattp = dattp, .dftopt = dftopt, .imeof = imeof,
              .lengthstrings = lengthstrings, .hdfnd = hdfnd, .header = header, .lnfnd = lnfnd, .lname = lname,
              .cffnd = cffnd, .csname = csname, .argfound = argfound, .argok = argok, .narg = narg, .arg = arg,
              .arge = arge, .argstring = argstring};
  hmd_parse p{.knowtp = knowtp, .cfchk = cfchk, .mdstnm = mdstnm, .ndstnm = ndstnm, .dsstnm = dsstnm,
              .errmes = errmes};

  // The records, word by word, up to the one that holds ";".
  while (p.going()) {
    // imeof doubles as the mark that no word was found yet, so blank or comment-only records in
    // front of the line do not turn the end of the file into an error.
    hmd_record got = read_record(actun, imeof, errmes);
    // On a read failure there is no new text, and p.line keeps the last record for the message of
    // fail_line.
    if (got.text) p.line = std::move(*got.text);
    // Nothing was found: the outputs keep their start values, with imeof and isok both true.
    if (got.got == hmd_record::kind::none) return;
    if (got.got == hmd_record::kind::failed) p.fail_now();
    if (got.got == hmd_record::kind::line) read_words(p, f);
  }

  if (p.result == hmd_parse::outcome::ok) end_checks(p, f);
  // The sizes are compared only for a good line with an argument list, and only on request; the
  // counts and set numbers are complete now that ";" was reached.
  if (p.result == hmd_parse::outcome::ok && cfchk && argfound) {
    if (!argument_sizes(p, f, dssetsize, tag)) return;
  }
  if (p.result == hmd_parse::outcome::ok) return;
  fail_line(p, f, isok, tag);
}

// The form for callers without set sizes: it supplies a zero table in their place and drops the
// results on arguments, which is why a request to check a coefficient is refused.
void txhmdf(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
            std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm, krrun::field_ref csname,
            std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXHMDF";
  if (cfchk) {
    termination::status_stop(tag, "E-Expect to call TXHMDF2 directly when CFCHK is true", termination::prog_err_id,
                             errmes);
    return;
  }
  std::vector<std::int64_t> sizes;
  try {
    // At least one element, even for mdstnm 0. The zeros are not compared with anything, because
    // cfchk is passed on as false.
    sizes.assign(static_cast<std::size_t>(std::max(mdstnm, 1)), 0);
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  bool argfound = false, argok = true;
  std::int32_t narg = 0;
  std::string argstring(256, ' ');
  txhmdf2(actun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname,
          false, cffnd, mdstnm, ndstnm, dsstnm, sizes, csname, argfound, argok, narg, arg, arge, argstring, errmes);
}

// For callers that need only the type and the sizes; order, header, long name and names are read
// into locals and dropped.
void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            termination::status_ref errmes) {
  std::string dftopt(3, ' ');
  std::string header(80, ' '), lname(80, ' '), csname(12, ' ');
  bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
  std::int32_t lengthstrings = 0;
  std::array<std::int32_t, 15> arg{};
  std::array<std::string, 15> arge;
  // One blank name stands for the list of sets; the count of sets passed with it is 0.
  const std::vector<std::string> none(1, std::string(12, ' '));
  txhmdf(flun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, false,
         cffnd, 1, 0, none, csname, arg, arge, errmes);
  // No line and a bad line both stop here, so a bad line that txhmdf2 let through in recovery mode
  // still leads to a stop.
  if (imeof || !isok)
    termination::status_stop("TXHMD2", "E-Error reading how much data is on text file", termination::user_err_id,
                             errmes);
}

// With one dimension there is nothing to ask: "col" makes rdricvtx prompt once for the whole
// array, where "row" would prompt for each value.
void txortr(std::int32_t rqdim, std::string& dftopt, termination::status_ref errmes) {
  if (rqdim <= 1) {
    dftopt = "col";
    return;
  }
  out("\\\\n Are you going to input the data in row order [R]   (the default)                       or in column "
      "order     [c] ?");
  std::string answer(1, ' ');
  ansck(answer, "rc ", errmes);
  // Anything but c or C, and so also a blank answer, gives the default "row".
  dftopt = (answer[0] == 'c' || answer[0] == 'C') ? "col" : "row";
}

namespace {

// The action, the terminal, the type and whether the sizes must be known;
// false when the run was stopped.
bool transfer_action(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz,
                     std::int32_t lengthstringsonfile, how_much_data::transfer_plan& plan, std::string_view tag,
                     termination::status_ref errmes) {
  const std::string_view act = fixed_text::trim_right(acttp);
  if (act == "r") {
    plan.isrd = true;
    plan.iswr = false;
    // For a read from a file the length comes later from the line itself; for the terminal it
    // stays 0.
    plan.lengthstringsonfile = 0;
  } else if (act == "w") {
    plan.isrd = false;
    plan.iswr = true;
    plan.lengthstringsonfile = lengthstringsonfile;
  } else {
    termination::status_stop(tag, "E-Unexpected ACTTP", termination::prog_err_id, errmes);
    return false;
  }
  plan.isterm = actun == 0;
  if (rqdtp != 'r' && rqdtp != 'i' && rqdtp != 'c') {
    termination::status_stop(tag, "E-Unexpected RQDTP", termination::prog_err_id, errmes);
    return false;
  }
  // Sizes may be unknown only when reading from a file, where the line supplies them.
  if (!knowsz && (plan.iswr || plan.isterm)) {
    termination::status_stop(tag, "E-Unexpected KNOWSZ", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// The sizes to transfer from the caller's: all 15 with fixdim, else those
// that are 0 or above 1.
void sizes_to_transfer(bool fixdim, const std::array<std::int32_t, 15>& orsz, how_much_data::transfer_plan& plan) {
  // Example with sizes 1, 5, 1, 0 and then ones: without fixdim rqsz starts 5, 0, rqmap starts 2,
  // 4 and rqdim is 2. With fixdim the sizes stay in place, rqmap is 1 to 15 and rqdim is 4, the
  // last position whose size is not 1. A size of 0 is kept so that an empty array stays empty.
  plan.rqsz.fill(1);
  plan.rqmap.fill(0);
  if (fixdim) {
    plan.rqsz = orsz;
    for (std::size_t i = 0; i < 15; ++i) plan.rqmap[i] = static_cast<std::int32_t>(i + 1);
    plan.rqdim = 1;
    for (std::int32_t i = 15; i >= 1; --i) {
      const std::int32_t s = orsz[static_cast<std::size_t>(i - 1)];
      if (s == 0 || s > 1) {
        plan.rqdim = i;
        break;
      }
    }
    return;
  }
  std::int32_t n = 0;
  for (std::size_t i = 0; i < 15; ++i) {
    if (orsz[i] == 0 || orsz[i] > 1) {
      plan.rqsz[static_cast<std::size_t>(n)] = orsz[i];
      plan.rqmap[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(i + 1);
      ++n;
    }
  }
  // When all sizes are 1 nothing was collected; the array still counts as one dimension of size 1,
  // with rqmap 0.
  plan.rqdim = std::max(n, 1);
}

// The first n sizes to transfer joined by x.
std::string size_text(how_much_data::transfer_plan& plan, std::int32_t n, termination::status_ref errmes) {
  std::string text(128, ' ');
  std::int32_t len = 0, acdim = n;
  krcxsz3(acdim, 15, plan.rqsz, text, len, errmes);
  return text.substr(0, static_cast<std::size_t>(len));
}

// Reading from a file: the line, its order, and its sizes checked against
// the caller's.
void read_file_line(std::int32_t actun, char rqdtp, bool knowsz, std::string& dftopt,
                    const std::array<std::int32_t, 15>& orsz, how_much_data::transfer_plan& plan, bool& doneok,
                    termination::status_ref errmes) {
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  // The required type goes in as the expected one, so txhmdf2 compares the line with it and does
  // not change it.
  char dattp = rqdtp;
  std::string order(3, ' ');
  bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
  // The widths of these fields are the limits quoted_text sets for the header and the long name.
  std::string header(4, ' '), lname(70, ' '), csname(12, ' ');
  std::array<std::int32_t, 15> arg{};
  std::array<std::string, 15> arge;
  const std::vector<std::string> none(1, std::string(12, ' '));
  txhmdf(actun, dimsz, numdim, true, dattp, order, imeof, isok, plan.lengthstringsonfile, hdfnd, header, lnfnd,
         lname, false, cffnd, 1, 0, none, csname, arg, arge, errmes);
  // Tested separately, because isok is still true when the file held no word at all.
  if (imeof) {
    out("\\\\n There is no \"how much data\" information on the file.");
    doneok = false;
    return;
  }
  if (!isok) {
    doneok = false;
    return;
  }
  // The caller's layout is replaced only now that the line was found good.
  dftopt = std::string(fixed_text::trim_right(order));
  if (knowsz) {
    bool szok = true;
    // krchmd compares the caller's sizes with those on the file and also receives plan.perfm;
    // clearing szok ends the transfer before the plan takes the file's sizes.
    textdata_hooks::call(textdata_hooks::hooks().krchmd, "krchmd", std::span<const std::int32_t, 15>(orsz), numdim,
                         std::span<const std::int32_t, 15>(dimsz), szok, plan.perfm, errmes);
    if (!szok) {
      doneok = false;
      return;
    }
  }
  // The sizes on the file replace those sizes_to_transfer worked out; only rqsz and rqdim change.
  plan.rqsz = dimsz;
  plan.rqdim = numdim;
}

// Writing: the comment on the layout of the values, and the one on the
// matrices a spreadsheet layout shows.
void layout_comments(std::int32_t actun, char rqdtp, std::string_view order, bool solnfl, bool usesei,
                     const how_much_data::transfer_plan& plan) {
  const bool numeric = rqdtp != 'c';
  if (numeric && plan.rqdim > 1) {
    // The number of values per line that the comment announces: 4 for reals with usesei, else 5.
    const std::string m = (rqdtp == 'r' && usesei) ? "4" : "5";
    std::string text;
    if (order == "col") {
      text = solnfl ? " ! Solutions in rows, each column is a different component (max of " + m + "/line),"
                    : " ! (Entries are written one \"column\" at a time - maximum of " + m + " per line.)";
    } else if (order == "row") {
      text = solnfl ? " ! Solutions in columns (max of " + m + "/line) - each row is a different component"
                    : " ! (Entries are written one \"row\" at a time - maximum of " + m + " per line.)";
    } else if (order == "sso" && solnfl) {
      // A spreadsheet layout without solutions gets no text, and an empty text writes nothing.
      text = " ! Solutions in columns - each row is a different component";
    }
    if (!text.empty()) kr_output::kr_to_out_1("u", actun, "\\\\n" + text);
  }
  if ((order == "sso" || (order == "sse" && !usesei)) && plan.rqdim > 2 && !solnfl) {
    // One matrix for each combination of the indices from 3 on: sizes 2x3x4x5 are announced as 20
    // matrices of size 2x3.
    std::int64_t nmat = 1;
    for (std::int32_t i = 3; i <= plan.rqdim; ++i) nmat *= plan.rqsz[static_cast<std::size_t>(i - 1)];
    kr_output::kr_to_out_1("u", actun, "\\\\n! (The next array is shown as " + std::to_string(nmat) +
                                           " matrices - each of size " + std::to_string(plan.rqsz[0]) + "x" +
                                           std::to_string(plan.rqsz[1]) + ".)");
  }
}

// Writing: the how-much-data line itself, with header and long name when
// asked for.
void write_line(std::int32_t actun, char rqdtp, std::string_view order, std::string_view datsep,
                std::int32_t lengthstringsonfile, const how_much_data::transfer_plan& plan, bool wrhdln,
                std::string_view wrhead, std::string_view wrlnm) {
  std::string line = " ";
  // Only a spreadsheet uses the caller's separator, and only its first character. It follows each
  // size, the last one too; with a comma, read_words skips them all when the line is read back.
  const char sep = order == "sso" ? (datsep.empty() ? ' ' : datsep[0]) : ' ';
  for (std::int32_t i = 0; i < plan.rqdim; ++i) {
    line += std::to_string(plan.rqsz[static_cast<std::size_t>(i)]);
    line += sep;
  }
  line += ' ';
  if (rqdtp == 'r') line += "real ";
  if (rqdtp == 'i') line += "integer ";
  if (rqdtp == 'c') line += "strings length " + std::to_string(lengthstringsonfile) + " ";
  std::string orderword;
  // One dimension has no row or column order, so the word is left out, and end_checks supplies
  // "row" when the line is read.
  if (order == "col" && plan.rqdim > 1) orderword = "col_order";
  if (order == "row" && plan.rqdim > 1) orderword = "row_order";
  if (order == "sso") orderword = "spreadsheet";
  line += orderword;
  // A blank text is written as one blank between the quotes, because quoted_text refuses two
  // adjacent quotes.
  const auto nonblank = [](std::string_view s) {
    const std::string_view t = fixed_text::trim_right(s);
    return t.empty() ? std::string(" ") : std::string(t);
  };
  // The line is split after the word "longname" and the name follows on the next record; the
  // reader copes since its flags outlast a record. Without header and name, a real 2x3 array in
  // row order gives the words 2 3 real row_order and ";".
  if (wrhdln) {
    line += " header \"" + nonblank(wrhead) + "\" longname";
    kr_output::kr_to_out_1("u", actun, "\\\\n" + lit(fixed_text::trim_right(line)));
    line = " \"" + nonblank(wrlnm) + "\" ;";
  } else {
    kr_output::kr_to_out_1("u", actun, "\\\\n");
    line += ";";
  }
  kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(line)) + (rqdtp != 'c' ? "\\\\n" : ""));
}

}  // namespace

// Checks the request first, then fills the plan from the caller's sizes when they are known. A
// terminal read ends after its message, a file read takes order and sizes from the line, and a
// write puts out the comments followed by the line.
void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, std::string& dftopt,
             std::string_view datsep, bool solnfl, bool wras, const std::array<std::int32_t, 15>& orsz,
             std::int32_t lengthstringsonfile, bool usesei, how_much_data::transfer_plan& plan, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXPHMD2";
  kr_callinfo::guard g(tag);
  doneok = true;
  if (!transfer_action(acttp, actun, rqdtp, knowsz, lengthstringsonfile, plan, tag, errmes)) return;
  // Without known sizes the plan's sizes are set only by read_file_line, as transfer_action lets
  // that case pass for file reads alone.
  if (knowsz) sizes_to_transfer(fixdim, orsz, plan);

  // Nobody types a how-much-data line at the terminal: the size expected is shown, and dftopt
  // stays as the caller set it.
  if (plan.isrd && plan.isterm) {
    out("\\\\n Expecting input of an array of size " + size_text(plan, plan.rqdim, errmes));
    return;
  }
  if (plan.iswr && wras) {
    kr_output::kr_to_out_1("u", actun, "\\\\n ! Showing this as an array of size " + size_text(plan, plan.rqdim, errmes));
  }
  if (plan.isrd) {
    read_file_line(actun, rqdtp, knowsz, dftopt, orsz, plan, doneok, errmes);
    return;
  }

  // Writing: the layout comment, the matrices comment and the line.
  const std::string order(fixed_text::trim_right(dftopt));
  layout_comments(actun, rqdtp, order, solnfl, usesei, plan);
  // "sse" gets the comments but no how-much-data line, and must leave before the test below, which
  // would stop on it.
  if (order == "sse") return;
  if (order != "row" && order != "col" && order != "sso") {
    termination::status_stop(tag, "E-Unexpected DFTOPT", termination::prog_err_id, errmes);
    return;
  }
  write_line(actun, rqdtp, order, datsep, lengthstringsonfile, plan, wrhdln, wrhead, wrlnm);
}
