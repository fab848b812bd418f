// The routines that reach the stored statements of the Command file: finding a
// statement by keywords, fetching and requiring words, showing a wrong
// statement, the keyword = value / option / yes-no shapes and the replacing of
// "<cmf>" (krreps).

#include "cmdfile/statement_access.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "startup/file_names.h"
#include "startup/krmanref.h"
#include "tables/krcm.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

// Each routine hands its own tag to status_stop, and check_statement takes the tag as an argument,
// so a bad statement number is reported against the routine that was given it.
constexpr std::string_view tag_cmgnck = "CMGNCK";
constexpr std::string_view tag_cmgnwc = "CMGNWC";
constexpr std::string_view tag_cmrfpc = "CMRFPC";
constexpr std::string_view tag_cmexwd = "CMEXWD";
constexpr std::string_view tag_cmsep = "CMSEP";
constexpr std::string_view tag_cmpsc = "CMPSC";
constexpr std::string_view tag_cmpsoc = "CMPSOC";
constexpr std::string_view tag_cmpyn = "CMPYN";
constexpr std::string_view tag_krreps = "KRREPS";
constexpr std::string_view tag_file_name = "CMGNFN";

// Width of the part of a statement shown under an error.
constexpr std::int32_t llmes = 76;
// Longest text krreps builds.
constexpr std::size_t newstr_width = 1024;

using kr_output::num;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The stored text of statement k (1-based): characters |cmst(k)| to cmen(k).
// An empty view with ok false when k or its positions lie outside the store.
struct statement_view {
  // Both positions count from 1 over the whole character store and stay 0 while ok is false.
  std::int32_t start = 0;  // absolute position of the first character
  std::int32_t end = 0;    // absolute position of the last character
  // A view into cm.cmch, not a copy: it must not be kept once the store's characters are changed
  // or released.
  std::string_view text;
  bool ok = false;
};

statement_view statement_of(std::int32_t k, const krcm::cmf_store& cm) {
  statement_view v;
  // The declared capacity and the real lengths of both position arrays all bound k, so a store
  // whose arrays are shorter than mmcm is not read past its end.
  const auto nst = std::min<std::int64_t>(
      {static_cast<std::int64_t>(cm.mmcm), static_cast<std::int64_t>(cm.cmst.size()),
       static_cast<std::int64_t>(cm.cmen.size())});
  if (k < 1 || k > nst) return v;
  // The sign of cmst is a mark, set by cmgnck on a statement it has handed out; the position is
  // the magnitude. With cmst(k) = -41 and cmen(k) = 60 the view starts at 41, ends at 60 and has
  // 20 characters, so a marked statement can still be read.
  const std::int64_t s = std::llabs(static_cast<std::int64_t>(cm.cmst[static_cast<std::size_t>(k - 1)]));
  const std::int64_t e = cm.cmen[static_cast<std::size_t>(k - 1)];
  const std::int64_t nch = std::min<std::int64_t>(cm.mmcmch, static_cast<std::int64_t>(cm.cmch.size()));
  // A zero in cmst, an end before the start, or an end beyond the stored characters gives the
  // empty view with ok false.
  if (s < 1 || e < s || e > nch) return v;
  v.start = static_cast<std::int32_t>(s);
  v.end = static_cast<std::int32_t>(e);
  v.text = std::string_view(cm.cmch.data() + (s - 1), static_cast<std::size_t>(e - s + 1));
  v.ok = true;
  return v;
}

// A statement number that does not name a stored statement is a fault of the
// caller; it stops the run as an internal error instead of reading outside
// the store.
bool check_statement(const statement_view& v, std::string_view caller,
                     termination::status_ref errmes) {
  if (v.ok) return true;
  termination::status_stop(caller, "E-Statement not in the Command-file store", termination::prog_err_id, errmes);
  return false;
}

// The next word of text from relative position from (blank-separated, a
// word beginning with a double quote runs to the next double quote).
bool next_word(std::string_view text, std::int32_t from, std::int32_t& tstart, std::int32_t& tend,
               termination::status_ref errmes) {
  bool found = false;
  // The positions come back relative to text, counted from 1 and inclusive: a word at 3 to 7 is
  // text.substr(2, 5). Callers use them only after a true result.
  krgnw3(text, from, false, "", true, found, tstart, tend, errmes);
  return found;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Words of different length differ, so a shortened keyword does not match the full one.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text_scan_detail::upper_ascii(a[i]) != text_scan_detail::upper_ascii(b[i])) return false;
  }
  return true;
}

// The words of a keyword text.
std::vector<std::string_view> words_of(std::string_view text) {
  // The words are views into text, so text must outlive the result. Blanks alone separate words
  // here.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    // Trailing blanks end the loop here; without this test they would add an empty word to the
    // list.
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

namespace {

// Whether statement v begins with the words keys (each compared whole,
// ASCII letter case ignored).
bool begins_with(const statement_view& v, const std::vector<std::string_view>& keys,
                 termination::status_ref errmes) {
  // Positions count from 1 within the statement. An empty keys list leaves the loop untouched and
  // matches every statement.
  std::int32_t pos = 1;
  for (std::string_view key : keys) {
    std::int32_t ts = 0;
    std::int32_t te = 0;
    if (!next_word(v.text, pos, ts, te, errmes) ||
        !same_ignoring_case(v.text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)),
                            key)) {
      return false;
    }
    // The next search starts just after this word, so the keywords must follow one another from
    // the first word of the statement; extra blanks between them do not matter.
    pos = te + 1;
  }
  return true;
}

// The keyword index of the store when these arrays are the store's own and
// every statement 1..ncm can be read (its first word not quoted); null
// otherwise, and the search then looks at every statement.
krcm::keyword_index* index_for(const krcm::cmf_store& cm, termination::status_ref errmes) {
  auto& own = krcm::vars();
  // The id ties a built index to one state of a store. If the index already serves it, the
  // statements are not read again.
  const auto id = krcm::keyword_index::store_id::of(cm);
  if (own.index.serves(id)) return &own.index;
  // cm may be made of arrays other than the module's. The index belongs to the module's store, so
  // it is used only when all three arrays start at the same addresses, and ncm must fit the
  // position array before the loop below runs to it.
  if (!own.cmch || !own.cmst || !own.cmen || own.cmch->data() != cm.cmch.data() ||
      own.cmst->data() != cm.cmst.data() || own.cmen->data() != cm.cmen.data() || cm.ncm < 0 ||
      static_cast<std::size_t>(cm.ncm) > cm.cmst.size()) {
    return nullptr;
  }
  std::vector<std::string> first_words;
  first_words.reserve(static_cast<std::size_t>(cm.ncm));
  for (std::int32_t k = 1; k <= cm.ncm; ++k) {
    const statement_view v = statement_of(k, cm);
    if (!v.ok) return nullptr;
    const std::size_t lead = v.text.find_first_not_of(" \t");
    if (lead != std::string_view::npos && v.text[lead] == '"') return nullptr;
    std::int32_t ts = 0;
    std::int32_t te = 0;
    if (next_word(v.text, 1, ts, te, errmes)) {
      first_words.emplace_back(v.text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    } else {
      // A statement without a word still gets an entry, because first_words[k - 1] has to stay the
      // first word of statement k.
      first_words.emplace_back();
    }
  }
  own.index.build(id, first_words);
  return &own.index;
}

}  // namespace

// Finds the next statement beginning with the words of keywrd that has not been handed out yet,
// and marks it by making its cmst entry negative. Repeated calls therefore walk through the
// matching statements, and number 0 says that none is left. For example, if statement 7 matches
// and cmst(7) is 120, the entry becomes -120 and number is 7. A caller that wants the statement
// again must keep the number.
void cmgnck(std::string_view keywrd, std::int32_t& number, const krcm::cmf_store& cm,
            termination::status_ref errmes) {
  number = 0;
  const std::vector<std::string_view> keys = words_of(keywrd);
  // Copying the span copies no entries: the sign changes below go to the store itself, although cm
  // is a const reference.
  const std::span<std::int32_t> cmst = cm.cmst;

  // Through the index: only the statements of the keyword's first word,
  // from the place where the last search with this keyword stopped.
  if (krcm::keyword_index* index = index_for(cm, errmes)) {
    const std::string_view first = keys.empty() ? std::string_view() : keys.front();
    const std::vector<std::int32_t>* group = index->group(first);
    // No statement has this first word, so number stays 0.
    if (group == nullptr) return;
    // The key of the remembered place is the keyword in capitals with one blank between words, so
    // "log  File" and "LOG FILE" share the place "LOG FILE".
    std::string key;
    for (std::string_view w : keys) {
      if (!key.empty()) key += ' ';
      for (char c : w) key += text_scan_detail::upper_ascii(c);
    }
    // A reference, not a copy: moving at moves the remembered place itself, and the next search
    // with this keyword goes on from there.
    std::size_t& at = index->cursor(key, first);
    for (; at < group->size(); ++at) {
      const std::int32_t k = (*group)[at];
      // Another keyword with the same first word has its own place in this group and may already
      // have taken the statement, so the mark has to be tested here too.
      if (cmst[static_cast<std::size_t>(k - 1)] <= 0) continue;
      const statement_view v = statement_of(k, cm);
      if (!check_statement(v, tag_cmgnck, errmes)) return;
      if (!begins_with(v, keys, errmes)) continue;
      cmst[static_cast<std::size_t>(k - 1)] = -cmst[static_cast<std::size_t>(k - 1)];
      number = k;
      // The return bypasses the loop's own increment, so the place is moved past the statement
      // just taken by hand.
      ++at;
      return;
    }
    return;
  }

  // Without an index, every call scans from statement 1, and the negative marks alone keep a
  // statement from being found twice.
  for (std::int32_t k = 1; k <= cm.ncm; ++k) {
    if (k > static_cast<std::int32_t>(cmst.size())) break;
    if (cmst[static_cast<std::size_t>(k - 1)] <= 0) continue;
    const statement_view v = statement_of(k, cm);
    if (!check_statement(v, tag_cmgnck, errmes)) return;
    if (begins_with(v, keys, errmes)) {
      cmst[static_cast<std::size_t>(k - 1)] = -cmst[static_cast<std::size_t>(k - 1)];
      number = k;
      return;
    }
  }
}

// Fetches one word: starting at positn it passes over skip words and returns the next, with nextp
// just behind it. In "write cmf file ;" with positn 1 and skip 2 the words end at 5, 9 and 14, so
// word is "file" and nextp is 15. A missing word is an internal error, so callers use this where
// the word must exist; file_name_word treats the same case as the user's error.
void cmgnwc(krrun::field_ref word, std::int32_t cmdnum, std::int32_t positn, std::int32_t& nextp,
            std::int32_t skip, const krcm::cmf_store& cm, termination::status_ref errmes) {
  const statement_view v = statement_of(cmdnum, cm);
  if (!check_statement(v, tag_cmgnwc, errmes)) return;
  // A start below 1 counts as 1, and a negative skip below counts as 0.
  std::int32_t pos = std::max<std::int32_t>(positn, 1);
  for (std::int32_t i = 0; i <= std::max<std::int32_t>(skip, 0); ++i) {
    std::int32_t ts = 0;
    std::int32_t te = 0;
    if (!next_word(v.text, pos, ts, te, errmes)) {
      termination::status_stop(tag_cmgnwc, "E-Word not found", termination::prog_err_id, errmes);
      return;
    }
    pos = te + 1;
    if (i == std::max<std::int32_t>(skip, 0)) {
      word.set(v.text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
      nextp = te + 1;
    }
  }
}

// Fetches word n of the statement, counted from 1, as a file name. A statement that ends before
// that word, or has ";" in its place, is the user's mistake: it is shown with a marker and the run
// stops as a user error. word and nextp are set only when the result is true.
bool file_name_word(krrun::field_ref word, std::int32_t cmdnum, std::int32_t n, std::int32_t& nextp,
                    const krcm::cmf_store& cm, termination::status_ref errmes) {
  const statement_view v = statement_of(cmdnum, cm);
  if (!check_statement(v, tag_file_name, errmes)) return false;
  std::int32_t pos = 1, ts = 0, te = 0;
  bool found = true;
  for (std::int32_t i = 1; i <= n && found; ++i) {
    found = next_word(v.text, pos, ts, te, errmes);
    if (found) pos = te + 1;
  }
  const std::string_view w =
      found ? v.text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)) : "";
  // A ";" standing as a word of its own closes the statement, so it cannot be the name.
  if (found && w != ";") {
    word.set(w);
    nextp = te + 1;
    return true;
  }
  // The marker under the ";" (or the statement's last character); the
  // words before it as the modeller wrote them.
  const std::string what = trimmed(v.text.substr(0, found ? static_cast<std::size_t>(ts - 1) : v.text.size()));
  // cmsep wants an absolute position, while ts is relative: with the statement starting at 41 and
  // ";" at 12, the marker goes to 41 + 12 - 1 = 52.
  cmsep("sm", cmdnum, found ? v.start + ts - 1 : v.end, cm, errmes);
  kr_output::kr_to_out("t", 0, R"(Expected the name of a file after \\b")", kr_output::literal_text(what), "\".");
  termination::status_stop(tag_file_name, "E-Expected word in Command file statement", termination::user_err_id,
                           errmes);
  return false;
}

// A number outside the store gives an empty view here and does not stop the run, unlike the other
// routines that take a statement number.
std::string_view statement_text(std::int32_t cmdnum, const krcm::cmf_store& cm) {
  return statement_of(cmdnum, cm).text;
}

// Copies the statement from relative position cpos through its last character. A cpos below 1
// counts as 1, and one past the end gives an empty text: with 20 characters, cpos 21 is already
// past it.
void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, krrun::field_ref cmd, const krcm::cmf_store& cm,
            termination::status_ref errmes) {
  const statement_view v = statement_of(cmdnum, cm);
  if (!check_statement(v, tag_cmrfpc, errmes)) return;
  const std::size_t from = static_cast<std::size_t>(std::max<std::int32_t>(cpos, 1) - 1);
  cmd.set(from < v.text.size() ? v.text.substr(from) : std::string_view());
}

// Requires the word that follows skip words from startp to be exword. On a match it returns
// quietly with nextp behind the word; otherwise it shows the statement, names both words and stops
// as a user error.
void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t& nextp, std::int32_t skip,
            std::int32_t cmdnum, const krcm::cmf_store& cm, termination::status_ref errmes) {
  // Nested calls that may stop the run report through st, and is_error is tested after them so
  // that this routine returns at once and prints no further message on top of theirs.
  termination::inner_status st(errmes);
  const statement_view v = statement_of(cmdnum, cm);
  if (!check_statement(v, tag_cmexwd, errmes)) return;
  // Sized to the whole statement, since no word can be longer; the word is then compared uncut.
  std::string word(std::max<std::size_t>(v.text.size(), 1), ' ');
  cmgnwc(word, cmdnum, startp, nextp, skip, cm, st.text);
  if (st.is_error()) return;
  bool equal = false;
  icceq2(exword, word, equal, errmes);
  if (equal) return;

  // The marker lies near the start of the statement, not under the word.
  const std::int64_t nch = std::min<std::int64_t>(cm.mmcmch, static_cast<std::int64_t>(cm.cmch.size()));
  const auto blank_at = [&](std::int64_t pos) {
    return pos < 1 || pos > nch || cm.cmch[static_cast<std::size_t>(pos - 1)] == ' ';
  };
  std::int64_t c = static_cast<std::int64_t>(v.start) + startp - 1;
  // startp is often a nextp, the blank just behind the previous word; the marker starts on the
  // character after it.
  if (blank_at(c)) ++c;
  std::int64_t marker = c;
  // The loop assumes one-letter words, two characters apart, and stops at the second character of
  // a longer one. From 41 with skip 2, "a b ;" gives 43 and then 45, the ";". In "xyz b ;"
  // position 42 is not blank, so the marker stays at 42.
  for (std::int32_t j = 1; j <= skip; ++j) {
    if (!blank_at(c + 2 * j - 1)) {
      marker = c + 2 * j - 1;
      break;
    }
    marker = c + 2 * j;
  }
  cmsep("sm", cmdnum, static_cast<std::int32_t>(marker), cm, st.text);
  if (st.is_error()) return;
  kr_output::kr_to_out("t", 0, " Expected '", kr_output::literal_text(trimmed(exword)),
                       "' but found '", kr_output::literal_text(trimmed(word)), "'.");
  termination::status_stop(tag_cmexwd, "E-Error in Command file statement", termination::user_err_id, errmes);
}

// Prints the statement, or a window of it, with "?" under position cmchps, which is absolute, and
// a line giving the kind of error. It does not stop the run for the reported error: the caller
// adds its explanation and stops afterwards.
void cmsep(std::string_view type, std::int32_t cmdnum, std::int32_t cmchps, const krcm::cmf_store& cm,
           termination::status_ref errmes) {
  const statement_view v = statement_of(cmdnum, cm);
  if (!check_statement(v, tag_cmsep, errmes)) return;
  const std::int64_t s = v.start;
  const std::int64_t e = v.end;
  std::int64_t p = cmchps;
  // A marker up to three characters behind the statement is drawn under its last character: with
  // the end at 60, 61 to 63 become 60, while 64 is refused below as an internal error.
  if (p > e && p <= e + 3) p = e;
  if (p < s || p > e) {
    kr_output::kr_to_out("t", 0, R"(\\n %% START=)", num(s), ", END=", num(e), " but CMCHPS=",
                         num(cmchps));
    termination::status_stop(tag_cmsep, "E-CMCHPS is out of range", termination::prog_err_id, errmes);
    return;
  }

  // The window of the statement that is shown.
  std::int64_t ws = s;
  std::int64_t we = e;
  // Longer statements are cut to 76 characters around the marker. For a statement at 1 to 200,
  // position 180 is within 38 of the end and shows 125 to 200; position 100 shows 63 to 138;
  // position 10 shows 1 to 76. The window stays inside the statement in all three cases.
  if (e - s + 1 > llmes) {
    if (e - p <= llmes / 2) {
      ws = e - llmes + 1;
    } else if (p - s > llmes / 2) {
      ws = p - (llmes / 2 - 1);
    } else {
      ws = s;
    }
    we = ws + llmes - 1;
  }
  const std::int64_t lnpos = p - ws + 1;
  if (lnpos < 1 || lnpos > we - ws + 1) {
    termination::status_stop(tag_cmsep, "E-Unexpected LNPOS", termination::prog_err_id, errmes);
    return;
  }
  const std::string_view window =
      v.text.substr(static_cast<std::size_t>(ws - s), static_cast<std::size_t>(we - ws + 1));
  const std::string marker = std::string(static_cast<std::size_t>(lnpos - 1), ' ') + "?";
  kr_output::kr_to_out("t", 0, R"(\\n )", kr_output::literal_text(trimmed(window)), R"(\\n )",
                       marker);

  const std::string_view t = fixed_text::trim_right(type);
  // The type is looked at after the statement has been printed, so a wrong type stops the run with
  // the statement already shown.
  std::string kind;
  if (t == "sy") {
    kind = "Syntax";
  } else if (t == "sm") {
    kind = "Semantic";
  } else {
    termination::status_stop(tag_cmsep, "E-Unexpected TYPE", termination::prog_err_id, errmes);
    return;
  }
  // The number printed counts from the start of the statement: position 52 in a statement starting
  // at 41 is character 12.
  kr_output::kr_to_out("t", 0, " %% ", kind, " error in Command file statement number ",
                       num(cmdnum), R"( near\\n      character number )", num(p - s + 1), ".");
}

// Reads the value of a statement that may occur at most once. cmgnck finds it, cmgnwc fetches word
// wrdno, the value is converted as exval asks ("c" word, "i" integer, "r" real), and cmexwd
// requires ";" directly after it. In "log file = abc ;" wrdno is 4. Without such a statement found
// is false, cval is empty and both numbers are -1, so callers should go by found.
void cmpsc(std::string_view keywd, std::string_view exval, std::int32_t wrdno, bool& found,
           krrun::field_ref cval, std::int32_t& ival, float& rval, const krcm::cmf_store& cm,
           termination::status_ref errmes) {
  termination::inner_status st(errmes);
  found = false;
  cval.set("");
  ival = -1;
  rval = -1.0f;
  const std::string dq = "\"";
  const std::string kw(keywd);
  const std::string_view ex = fixed_text::trim_right(exval);

  // The normal way out is a search that finds nothing more. After a good value the loop therefore
  // runs once again, to discover a second statement with the same keyword.
  for (;;) {
    std::int32_t number = 0;
    cmgnck(keywd, number, cm, st.text);
    if (st.is_error() || number == 0) return;
    const statement_view v = statement_of(number, cm);
    if (!check_statement(v, tag_cmpsc, errmes)) return;

    if (found) {
      cmsep("sm", number, v.start, cm, st.text);
      if (st.is_error()) return;
      kr_output::kr_to_out("t", 0, R"(%% Found more than one command beginning with \\n ')",
                           trimmed(keywd), R"('\\n This should not happen.)");
      termination::status_stop(tag_cmpsc, "E-Repeated command not allowed here", termination::user_err_id, errmes);
      return;
    }
    found = true;

    std::string word(std::max<std::size_t>(v.text.size(), 1), ' ');
    std::int32_t nextp = 0;
    // cmgnwc counts the words to pass over, hence wrdno - 1.
    cmgnwc(word, number, 1, nextp, wrdno - 1, cm, st.text);
    if (st.is_error()) return;
    const std::string w = trimmed(word);
    // Errors in the value are marked just after the keyword and its blank.
    const std::int32_t errpos = v.start + static_cast<std::int32_t>(keywd.size()) + 2 - 1;

    if (ex == "c") {
      // Any text would do as a word value, so the closing ";" has to be ruled out explicitly.
      if (w == ";") {
        cmsep("sm", number, errpos, cm, st.text);
        if (st.is_error()) return;
        kr_output::kr_to_out("t", 0, R"(Expected word after \\b)", dq, kw, dq, ".");
        termination::status_stop(tag_cmpsc, "E-Expected word in Command file statement", termination::user_err_id,
                  errmes);
        return;
      }
      cval.set(w);
    } else if (ex == "i") {
      bool alldigits = false;
      bool toolarge = false;
      std::string mess(80, ' ');
      std::int32_t value = -1;
      krctip2(w, alldigits, toolarge, mess, value, st.text);
      if (st.is_error()) return;
      if (!alldigits) {
        cmsep("sm", number, errpos, cm, st.text);
        if (st.is_error()) return;
        kr_output::kr_to_out("t", 0, R"(Expected integer after \\b)", dq, kw, dq, ".");
        termination::status_stop(tag_cmpsc, "E-Expected integer in Command file statement",
                  termination::user_err_id, errmes);
        return;
      }
      // Tested after alldigits, so that a number with too many digits gets its own message; ival
      // is set only when both tests are passed.
      if (toolarge) {
        cmsep("sm", number, errpos, cm, st.text);
        if (st.is_error()) return;
        kr_output::kr_to_out("t", 0, "  After ", dq, kw, dq, ", ", "largest integer allowed is ",
                             "2147483647", ".");
        krmanref::manreftt("krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", errmes);
        termination::status_stop(tag_cmpsc, "E-Integer is too large", termination::user_err_id, errmes);
        return;
      }
      ival = value;
    } else if (ex == "r") {
      bool isok = false;
      float value = 0.0f;
      krchtr(w, isok, value, errmes);
      if (!isok) {
        cmsep("sm", number, errpos, cm, st.text);
        if (st.is_error()) return;
        kr_output::kr_to_out("t", 0, R"(Expected real number after \\b)", dq, kw, dq, ".");
        termination::status_stop(tag_cmpsc, "E-Expected real number in Command file statement",
                  termination::user_err_id, errmes);
        return;
      }
      rval = value;
    } else {
      // Reached only once a matching statement exists, so a wrong exval goes unnoticed in runs
      // whose Command file lacks the statement.
      termination::status_stop(tag_cmpsc, "E-Unexpected EXVAL", termination::prog_err_id, errmes);
      return;
    }

    // Passing over wrdno words from position 1 leads to the word after the value; anything but ";"
    // there is a user error.
    cmexwd(";", 1, nextp, wrdno, number, cm, st.text);
    if (st.is_error()) return;
  }
}

// Reads a statement whose value is one of several options, told apart by first letter alone: with
// opts "yn", "yes" and "y" both give 'y'. value receives the letter as written in opts, whichever
// case the user typed, and keeps its old content when there is no such statement. opts must not
// hold two options with the same letter, since the first match wins.
void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found,
            char& value, const krcm::cmf_store& cm, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  std::string word(256, ' ');
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc(keywd, "c", wrdno, found, word, ival, rval, cm, st.text);
  if (st.is_error() || !found) return;
  const char first = word[0];
  for (char letter : opts) {
    char swapped = letter;
    chcs1(letter, swapped, errmes);
    if (first == letter || first == swapped) {
      value = letter;
      return;
    }
  }
  const std::string w = trimmed(word);
  const std::string dq = "\"";
  kr_output::kr_to_out("t", 0, R"(\\n %% Unexpected word number )", num(wrdno), " ", dq,
                       kr_output::literal_text(w), dq, R"( in Command file\\n    statement beginning )",
                       dq, std::string(keywd), dq, ".");
  krmanref::manreftt("krd3.18", "[See KRD-3 for allowed options for this statement.]", errmes);
  krmanref::manreftt("krd3.14", "[See chapter 14 of KRD-3]", errmes);
  // The status line holds the word only as far as it fits in the status text:
  // a longer word is cut and ends in "..", so that the end of the line stays.
  const std::string head = "E-Unexpected option ";
  const std::string tail = " in Command file statement";
  // The fixed parts take 20 + 26 = 46 characters and the word gets the rest. A longer word keeps
  // room - 2 characters, which with the two dots fills the room exactly. The message printed above
  // shows the word before this cut.
  const std::size_t room = termination::status_width - head.size() - tail.size();
  const std::string shown = w.size() <= room ? w : w.substr(0, room - 2) + "..";
  termination::status_stop(tag_cmpsoc, head + shown + tail, termination::user_err_id, errmes);
}

// Reads a yes-no statement and confirms the choice. log changes only if the statement is present,
// so the caller's setting before the call is the default.
void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes,
           const krcm::cmf_store& cm, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  // The blanks in keywd count its words, so it must have single blanks between them and none at
  // the end. A two-word keyword gives m = 2, and the answer is word 4, behind the "=".
  const auto m = static_cast<std::int32_t>(std::count(keywd.begin(), keywd.end(), ' ')) + 1;
  bool found = false;
  char ch = ' ';
  cmpsoc(keywd, m + 2, "yn", found, ch, cm, st.text);
  if (st.is_error() || !found) return;
  if (ch == 'y') {
    log = true;
    kr_output::kr_to_out("t", 0, R"(\\n ()", trimmed(ymes), ".)");
  } else if (ch == 'n') {
    log = false;
    if (!fixed_text::trim_right(nmes).empty()) {
      kr_output::kr_to_out("t", 0, R"(\\n ()", trimmed(nmes), ".)");
    } else {
      std::string y = trimmed(ymes);
      // Without a text for "no", one is made from ymes with the case of its first letter changed:
      // "Saving data" becomes "Not saving data". The test for an empty text protects y[0].
      if (!y.empty()) chcs1(y[0], y[0], errmes);
      kr_output::kr_to_out("t", 0, R"(\\n ()", "Not ", y, ".)");
    }
  } else {
    termination::status_stop(tag_cmpyn, "E-Unexpected CH", termination::prog_err_id, errmes);
  }
}

// Replaces every "<key>" in string, in either letter case, by repstr. The new text is built apart
// and set at the end, so the two errors found after the scan leave string without any replacement.
void krreps(std::string_view repkey, bool repok, std::string_view repstr, krrun::field_ref string,
            termination::status_ref errmes) {
  termination::inner_status st(errmes);
  // Works on the caller's string itself, so source has to be taken after it.
  kromq(string, st.text);
  if (st.is_error()) return;
  const std::string source = trimmed(string.view());
  if (source.find('<') == std::string::npos) return;

  const std::string key = trimmed(repkey);
  std::string rep = trimmed(repstr);
  // A blank repstr puts in one blank, not nothing: "a<cmf>b" becomes "a b".
  if (rep.empty()) rep = " ";

  std::string built;
  bool met = false;
  std::size_t i = 0;
  while (i < source.size()) {
    // The length test comes first, so the place of ">" exists before it is read. In "<cmf>.txt"
    // with key "cmf", position 4 holds ">" and the scan goes on at 5; with repstr "run" the result
    // is "run.txt". Replaced text is not scanned again, so a repstr that contains "<cmf>" cannot
    // loop.
    const bool placeholder = source[i] == '<' && i + key.size() + 1 < source.size() &&
                             same_ignoring_case(std::string_view(source).substr(i + 1, key.size()), key) &&
                             source[i + key.size() + 1] == '>';
    if (placeholder) {
      met = true;
      built += rep;
      i += key.size() + 2;
    } else {
      built += source[i];
      ++i;
    }
  }

  // repok matters only when a placeholder was really met. For "cmf" the user is at fault and is
  // told why; for other keys it is an internal error.
  if (met && !repok) {
    if (same_ignoring_case(key, "cmf")) {
      const std::string dq = "\"";
      kr_output::kr_to_out("t", 0, R"(\\n %% You are not allowed to use )", dq, "<cmf>", dq,
                           R"( as a replacement string in your\\n  Command file since its name does not end with )",
                           dq, ".cmf", dq, R"(\\n)");
      termination::status_stop(tag_krreps, "E-<cmf> replacement not allowed here", termination::user_err_id,
                errmes);
    } else {
      termination::status_stop(tag_krreps, "E-REPOK is false", termination::prog_err_id, errmes);
    }
    return;
  }
  // The limit applies to the length after replacement and is tested before string is set.
  if (built.size() > newstr_width) {
    incpar(static_cast<std::int64_t>(built.size()), static_cast<std::int64_t>(newstr_width),
           "SIZE OF NEWSTR IN KRREPS", errmes);
    return;
  }
  string.set(built);
}
