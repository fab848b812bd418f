// The Command-file reader (cmrdf): a counting or a storing pass over the lines
// held in memory, matching each statement word by word against the templates;
// and its word helpers cmsubw (the n-th word of a text) and cmmat (one word
// against one template word).

#include "cmdfile/cmf_reader.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "tables/krcm.h"
#include "textnum/install_constants.h"

namespace {

constexpr std::string_view cmrdf_tag = "CMRDF";
constexpr std::string_view cmsubw_tag = "CMSUBW";
constexpr std::string_view cmmat_tag = "CMMAT";

constexpr std::int32_t match_width = krcm::rdwid;

using kr_output::num;

std::string_view sub(std::string_view s, std::int32_t from, std::int32_t to) {  // 1-based, inclusive
  if (from < 1) from = 1;
  if (to > static_cast<std::int32_t>(s.size())) to = static_cast<std::int32_t>(s.size());
  if (to < from) return {};
  return s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text_scan_detail::lower_ascii(a[i]) != text_scan_detail::lower_ascii(b[i])) return false;
  }
  return true;
}

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = text_scan_detail::upper_ascii(c);
  return out;
}

// The words of a template (runs of non-blank characters), as cmsubw finds them.
std::vector<std::string_view> template_words(std::string_view t) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    if (i >= t.size()) break;
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    out.push_back(t.substr(i, j - i));
    i = j;
  }
  return out;
}

// cmmat without its result buffer: whether the word w matches the template
// word t, and the text to store (a view of w or of t).
bool template_word_match(std::string_view w, std::string_view t, std::string_view& stored) {
  if (t == "*" || t == "...") {
    stored = w;
    return true;
  }
  int fits = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = t.find('|', from);
    const std::string_view alt = t.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
    if (alt.size() >= w.size() && equal_ignoring_case(alt.substr(0, w.size()), w)) {
      ++fits;
      stored = alt;
    }
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return fits == 1;
}

// The templates of one reading, split into words once, and the keyword
// look-up: for every word that can begin a statement (any prefix of an
// alternative of a template's first word, letter case ignored), the
// templates whose first word it matches (exactly one alternative fits) with
// the alternative to store, in table order. A word is then matched against
// the first words of all templates by one hashed look-up instead of a pass
// over the table; the results are those of cmmat on each template in turn.
class template_table {
 public:
  template_table(std::int32_t nscmd, const text_list& scmd) {
    texts_.reserve(static_cast<std::size_t>(std::max<std::int32_t>(nscmd, 0)));
    for (std::int32_t j = 1; j <= nscmd; ++j) texts_.emplace_back(fixed_text::trim_right(scmd(j)));
    words_.reserve(texts_.size());
    for (const std::string& t : texts_) words_.push_back(template_words(t));
    for (std::size_t j = 0; j < words_.size(); ++j) {
      if (words_[j].empty()) {
        hashed_ = false;  // the pass over the table reports the faulty template
        continue;
      }
      const std::string_view first = words_[j].front();
      if (first == "*" || first == "...") {
        hashed_ = false;  // matches every word: the pass over the table handles it
        continue;
      }
      std::unordered_map<std::string, std::pair<int, std::string_view>> fits;  // prefix: count, alternative
      std::size_t from = 0;
      for (;;) {
        const std::size_t bar = first.find('|', from);
        const std::string_view alt =
            first.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
        for (std::size_t n = 1; n <= alt.size(); ++n) {
          auto& f = fits[folded(alt.substr(0, n))];
          ++f.first;
          f.second = alt;
        }
        if (bar == std::string_view::npos) break;
        from = bar + 1;
      }
      for (const auto& [prefix, f] : fits) {
        if (f.first == 1) by_prefix_[prefix].push_back({static_cast<std::int32_t>(j + 1), f.second});
      }
    }
  }

  bool hashed() const { return hashed_; }
  std::string_view text(std::int32_t j) const { return texts_[static_cast<std::size_t>(j - 1)]; }
  const std::vector<std::string_view>& words(std::int32_t j) const { return words_[static_cast<std::size_t>(j - 1)]; }

  struct keyword_match {
    std::int32_t cmno = 0;     // template matched
    std::string_view stored;   // the alternative as spelled in it
  };
  // The templates whose first word the word w matches, in table order.
  const std::vector<keyword_match>* keyword(std::string_view w) const {
    const auto it = by_prefix_.find(folded(w));
    return it == by_prefix_.end() ? nullptr : &it->second;
  }

 private:
  std::vector<std::string> texts_;
  std::vector<std::vector<std::string_view>> words_;
  std::unordered_map<std::string, std::vector<keyword_match>> by_prefix_;
  bool hashed_ = true;
};

// One reading of the Command file's lines (one pass).
class reader {
 public:
  reader(std::int32_t nscmd, const text_list& scmd, bool prelim, bool& doneok,
         termination::status_ref errmes)
      : nscmd_(nscmd), scmd_(scmd), table_(nscmd, scmd), prelim_(prelim), doneok_(doneok), errmes_(errmes) {}

  void run();

 private:
  // The reading stops (true) after a fatal error that returned.
  bool read_line(std::int32_t lineno, std::string_view raw);
  bool line_mode(std::string_view stmt);
  bool words_of(std::string_view stmt);
  bool match_word(std::string_view w);
  bool keyword(std::string_view w);
  bool next_word(std::string_view w);
  bool end_statement();
  void record_error(std::string_view text, std::string_view word);
  // An error that ends the statement where it stands (the next word begins a new one).
  void drop_statement();
  bool store_separator(char c);
  bool store_text(std::string_view text);
  std::string_view template_of(std::int32_t j) const { return table_.text(j); }
  bool keyword_by_table(std::string_view w, std::int32_t& matched, std::string& stored);
  void stop_control(bool is_ctrl_z, std::int32_t pos, std::int32_t line, unsigned code);

  std::int32_t nscmd_;
  const text_list& scmd_;
  template_table table_;
  bool prelim_;
  bool& doneok_;
  termination::status_ref errmes_;

  char tab_ = '\t';
  char ctrl_z_ = '\x1a';
  char piece_separator = '\x01';  // between the lines of a verbal description
  bool start_ = true;           // the next word begins a statement
  bool begun_ = false;          // a keyword was matched and its ";" not yet read
  std::int32_t cmno_ = 0;       // template matched
  std::int32_t nwrd_ = 0;       // template word expected next
  std::int32_t cmpos_ = 1;      // next free position of cmch
  bool skipping_ = false;       // skipping words after an error
  bool verbal_ = false;         // the statement is a verbal description
  bool ctrl_z_seen_ = false;
  std::int32_t ctrl_z_line_ = 0;
  std::int32_t ctrl_z_pos_ = 0;
  std::string stmt_line_;       // statement part of the last line read
  std::int32_t last_start_ = 0; // positions of the last word found
  std::int32_t last_end_ = 0;
  std::string match_ = std::string(static_cast<std::size_t>(match_width), ' ');
};

void reader::stop_control(bool is_ctrl_z, std::int32_t pos, std::int32_t line, unsigned code) {
  if (is_ctrl_z) {
    kr_output::kr_to_out("t", 0,
                         R"(\\n %% Found a Control-Z character in the Command file\\n   at character position )",
                         num(pos), " of line number ", num(line),
                         R"(.\\n   Please remove this character and try again.\\n)");
    kr_output::kr_to_out_1(
        "t", 0,
        R"([Having such a character before the end of the file will  confuse some compilers and editors.]\\n)");
  } else {
    kr_output::kr_to_out("t", 0,
                         R"(\\n %% Found a Control Character in the Command file\\n   at character position )",
                         num(pos), " of line number ", num(line),
                         R"(.\\n   Please remove this character and try again.\\n)");
    kr_output::kr_to_out("t", 0, "   [The offending character has ICHAR value ", num(code),
                         R"(.]\\n)");
  }
  termination::status_stop(cmrdf_tag, "E-Control character in Command file", termination::user_err_id,
                           errmes_);
}

void reader::run() {
  std::int32_t value = 0;
  krbnf1("tab", value, errmes_);
  if (value >= 0 && value <= 255) tab_ = static_cast<char>(value);
  krbnf1("ctrlz", value, errmes_);
  if (value >= 0 && value <= 255) ctrl_z_ = static_cast<char>(value);
  std::string npch(1, ' ');
  std::int32_t npch_len = 0;
  krbnfc("npch", npch, npch_len, errmes_);
  piece_separator = npch[0];

  if (!prelim_) kr_output::kr_to_out_1("t", 0, R"(\\n --> Reading the Command file.\\n)");

  auto& cm = krcm::vars();
  cm.ncm = 0;
  doneok_ = true;

  const std::int32_t nlines =
      cm.cmflines ? std::min<std::int32_t>(cm.numcmflines, static_cast<std::int32_t>(cm.cmflines->size())) : 0;
  for (std::int32_t i = 1; i <= nlines; ++i) {
    // The line is copied: a stop inside may reset the store.
    const std::string raw((*cm.cmflines)[static_cast<std::size_t>(i - 1)]);
    if (read_line(i, raw)) return;
  }

  // End of input.
  if (begun_) {
    record_error("Last command not complete", sub(stmt_line_, last_start_, last_end_));
  }
  if (prelim_) {
    incpar(1, cm.mmcm, "MMCM", errmes_);
    if (!cm.cmst || cm.cmst->empty()) return;
    (*cm.cmst)[0] = cmpos_ - 1;
    return;
  }
  kr_output::kr_to_out_1("t", 0, R"(\\n (Finished reading the command file.))");
}

bool reader::read_line(std::int32_t lineno, std::string_view raw) {
  const auto L = std::max<std::int32_t>(static_cast<std::int32_t>(fixed_text::len_trim(raw)), 1);
  std::string text(sub(raw, 1, L));
  text.resize(static_cast<std::size_t>(L), ' ');

  if (ctrl_z_seen_ && !fixed_text::trim_right(raw).empty()) {
    stop_control(true, ctrl_z_pos_, ctrl_z_line_, static_cast<unsigned char>(ctrl_z_));
    return true;
  }

  // Tabulation characters become blanks; any other control character is
  // noted (and blanked).
  std::string clean(text);
  std::int32_t first_cc = 0;
  char first_cc_char = ' ';
  for (std::int32_t i = 1; i <= L; ++i) {
    char& c = clean[static_cast<std::size_t>(i - 1)];
    if (c == tab_) {
      c = ' ';
    } else if (text_scan_detail::is_control(c)) {
      if (first_cc == 0) {
        first_cc = i;
        first_cc_char = c;
      }
      c = ' ';
    }
  }
  if (first_cc != 0) {
    const bool is_z = first_cc_char == ctrl_z_;
    if (first_cc < L || !is_z) {
      stop_control(is_z, first_cc, lineno, static_cast<unsigned char>(first_cc_char));
      return true;
    }
    ctrl_z_seen_ = true;
    ctrl_z_line_ = lineno;
    ctrl_z_pos_ = first_cc;
  }

  if (!prelim_) kr_output::kr_to_out_1("t", 0, kr_output::literal_text(fixed_text::trim_right(clean)));

  std::int32_t N = 0;
  krisex(clean, N, errmes_);
  stmt_line_ = clean.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(N, 0, L)));
  if (N <= 0) return false;

  if (!prelim_ && N > krcm::mwidok) {
    const std::string_view tail = fixed_text::trim_right(sub(stmt_line_, N - 40, N));
    kr_output::kr_to_out("t", 0, R"(\\n %% This line of the Command file is too long.\\n  At most )",
                         num(krcm::mwidok),
                         R"( characters are allowed in each line.\\n The line in question ends with \\n  ')",
                         kr_output::literal_text(tail), "'.");
    termination::status_stop(cmrdf_tag, "E-Line too long", termination::user_err_id, errmes_);
    return true;
  }

  if (verbal_ && !start_ && !skipping_ && nwrd_ >= 4) return line_mode(stmt_line_);
  return words_of(stmt_line_);
}

bool reader::line_mode(std::string_view stmt) {
  std::string line(stmt);
  auto n = static_cast<std::int32_t>(fixed_text::len_trim(line));
  if (n <= 1) n = 1;
  line.resize(static_cast<std::size_t>(n), ' ');
  const std::int32_t width = cmf_reader::lvbdsc;
  std::int32_t i = 0;
  while (n - i > width) {
    std::int32_t found = 0;
    for (std::int32_t p = i + width; p >= i + 50; --p) {
      if (line[static_cast<std::size_t>(p - 1)] == ' ') {
        found = p;
        break;
      }
    }
    if (found == 0) found = i + 49;
    line[static_cast<std::size_t>(found - 1)] = piece_separator;
    i = found;
  }
  if (store_text(line)) return true;
  if (line.back() == ';') return end_statement();
  return store_separator(piece_separator);
}

bool reader::words_of(std::string_view stmt) {
  std::int32_t startp = 1;
  const auto len = static_cast<std::int32_t>(stmt.size());
  while (startp <= len) {
    // A word that opens a quote the line never closes: the scanner reports it
    // (the counting pass stays silent) and the statement is wrong. It ends
    // with its line, so that the next line is read on its own.
    std::int32_t p = startp;
    while (p <= len && stmt[static_cast<std::size_t>(p - 1)] == ' ') ++p;
    const bool unclosed = p <= len && stmt[static_cast<std::size_t>(p - 1)] == '"' &&
                          stmt.find('"', static_cast<std::size_t>(p)) == std::string_view::npos;
    if (unclosed && prelim_) {
      drop_statement();
      return false;
    }
    bool found = false;
    std::int32_t ts = 0;
    std::int32_t te = 0;
    krgnw3(stmt, startp, true, "=;", true, found, ts, te, errmes_);
    if (!found) {
      if (unclosed) drop_statement();
      return false;
    }
    last_start_ = ts;
    last_end_ = te;
    if (match_word(sub(stmt, ts, te))) return true;
    startp = te + 1;
  }
  return false;
}

bool reader::match_word(std::string_view w) {
  if (skipping_) {
    if (w == ";") {
      skipping_ = false;
      start_ = true;
      begun_ = false;
    }
    return false;
  }
  if (start_) return keyword(w);
  return next_word(w);
}

// The keyword matched by a pass over the whole table, template by template
// (used when the table has a template the look-up does not cover). Returns
// true when the reading stops; matched stays 0 after a reported error.
bool reader::keyword_by_table(std::string_view w, std::int32_t& matched, std::string& stored) {
  for (std::int32_t j = 1; j <= nscmd_; ++j) {
    bool found = false;
    std::int32_t st = 0;
    std::int32_t en = 0;
    const std::string_view tmpl = template_of(j);
    cmsubw(tmpl, 1, found, st, en, errmes_);
    if (!found) {
      termination::status_stop(cmrdf_tag, "E-first word of a prototype command not found",
                               termination::prog_err_id, errmes_);
      return true;
    }
    bool ismat = false;
    std::int32_t endm = 1;
    cmmat(w, sub(tmpl, st, en), ismat, match_, endm, errmes_);
    if (!ismat) continue;
    if (matched != 0) {
      matched = 0;
      record_error("Ambiguous keyword", w);
      return false;
    }
    matched = j;
    stored = match_.substr(0, static_cast<std::size_t>(endm));
  }
  if (matched == 0) record_error("Unknown keyword", w);
  return false;
}

bool reader::keyword(std::string_view w) {
  std::int32_t matched = 0;
  std::string stored;
  if (table_.hashed()) {
    const auto* found = table_.keyword(fixed_text::trim_right(w));
    if (found == nullptr || found->empty()) {
      record_error("Unknown keyword", w);
      return false;
    }
    if (found->size() > 1) {
      record_error("Ambiguous keyword", w);
      return false;
    }
    matched = found->front().cmno;
    stored = std::string(found->front().stored);
  } else {
    if (keyword_by_table(w, matched, stored)) return true;
    if (matched == 0) return false;
  }
  cmno_ = matched;
  verbal_ = equal_ignoring_case(stored, "verbal");
  auto& cm = krcm::vars();
  ++cm.ncm;
  if (!prelim_) {
    incpar(cm.ncm, cm.mmcm, "MMCM", errmes_);
    if (!cm.cmst || cm.ncm > static_cast<std::int32_t>(cm.cmst->size())) return true;
    (*cm.cmst)[static_cast<std::size_t>(cm.ncm - 1)] = cmpos_;
  }
  if (store_text(stored)) return true;
  start_ = false;
  begun_ = true;
  nwrd_ = 2;
  return false;
}

bool reader::next_word(std::string_view w) {
  const std::vector<std::string_view>& twords = table_.words(cmno_);
  if (nwrd_ < 1 || nwrd_ > static_cast<std::int32_t>(twords.size())) {
    termination::status_stop(cmrdf_tag, "E-Word not found in prototype command", termination::prog_err_id,
                             errmes_);
    return true;
  }
  const std::string_view tword = twords[static_cast<std::size_t>(nwrd_ - 1)];
  std::string_view stored;
  if (!template_word_match(fixed_text::trim_right(w), tword, stored)) {
    record_error("Unexpected input", w);
    return false;
  }
  if (store_separator(' ')) return true;
  if (store_text(stored)) return true;
  if (w == ";") return end_statement();
  if (tword != "...") ++nwrd_;
  return false;
}

bool reader::end_statement() {
  auto& cm = krcm::vars();
  if (!prelim_ && cm.cmen && cm.ncm >= 1 && cm.ncm <= static_cast<std::int32_t>(cm.cmen->size())) {
    (*cm.cmen)[static_cast<std::size_t>(cm.ncm - 1)] = cmpos_ - 1;
  }
  start_ = true;
  begun_ = false;
  verbal_ = false;
  return false;
}

void reader::drop_statement() {
  doneok_ = false;
  start_ = true;
  begun_ = false;
  skipping_ = false;
  verbal_ = false;
}

void reader::record_error(std::string_view text, std::string_view word) {
  doneok_ = false;
  if (!prelim_) {
    kr_output::kr_to_out("t", 0, " %% ", text, " '", kr_output::literal_text(word), "'");
  }
  skipping_ = true;
  verbal_ = false;
}

bool reader::store_separator(char c) {
  if (!prelim_) {
    auto& cm = krcm::vars();
    incpar(cmpos_, cm.mmcmch, "MMCMCH", errmes_);
    if (!cm.cmch || cmpos_ > static_cast<std::int32_t>(cm.cmch->size())) return true;
    (*cm.cmch)[static_cast<std::size_t>(cmpos_ - 1)] = c;
  }
  ++cmpos_;
  return false;
}

bool reader::store_text(std::string_view text) {
  if (!prelim_) {
    auto& cm = krcm::vars();
    if (!cm.cmch) {
      incpar(cmpos_, 0, "MMCMCH", errmes_);
      return true;
    }
    krcsca(text, cm.mmcmch, "MMCMCH", std::span<char>(*cm.cmch), cmpos_ - 1, errmes_);
    if (cmpos_ - 1 + static_cast<std::int32_t>(text.size()) > static_cast<std::int32_t>(cm.cmch->size())) {
      return true;
    }
  }
  cmpos_ += static_cast<std::int32_t>(text.size());
  return false;
}

}  // namespace

void cmrdf(std::int32_t nscmd, const text_list& scmd, bool prelim, bool& doneok,
           termination::status_ref errmes) {
  reader r(nscmd, scmd, prelim, doneok, errmes);
  r.run();
}

void cmsubw(std::string_view str, std::int32_t nword, bool& found, std::int32_t& stpos,
            std::int32_t& endpos, termination::status_ref errmes) {
  found = false;
  stpos = 0;
  endpos = 0;
  if (nword < 1) {
    termination::status_stop(cmsubw_tag, "E-Word number below 1", termination::prog_err_id, errmes);
    return;
  }
  const auto len = static_cast<std::int32_t>(str.size());
  std::int32_t count = 0;
  std::int32_t i = 1;
  while (i <= len) {
    while (i <= len && str[static_cast<std::size_t>(i - 1)] == ' ') ++i;
    if (i > len) break;
    const std::int32_t s = i;
    while (i <= len && str[static_cast<std::size_t>(i - 1)] != ' ') ++i;
    if (++count == nword) {
      found = true;
      stpos = s;
      endpos = i - 1;
      return;
    }
  }
}

void cmmat(std::string_view word, std::string_view target, bool& ismat, krrun::field_ref match,
           std::int32_t& endm, termination::status_ref errmes) {
  ismat = false;
  endm = 1;
  const std::string_view w = fixed_text::trim_right(word);
  const std::string_view t = fixed_text::trim_right(target);
  std::string_view result;
  if (t == "*" || t == "...") {
    ismat = true;
    result = w;
  } else {
    std::int32_t fits = 0;
    std::size_t from = 0;
    for (;;) {
      const std::size_t bar = t.find('|', from);
      const std::string_view alt =
          t.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
      if (alt.size() >= w.size()) {
        bool eq = false;
        iccheq(alt.substr(0, w.size()), w, eq, errmes);
        if (eq) {
          ++fits;
          result = alt;
        }
      }
      if (bar == std::string_view::npos) break;
      from = bar + 1;
    }
    ismat = fits == 1;
  }
  if (!ismat) {
    match.set("");
    return;
  }
  endm = static_cast<std::int32_t>(result.size());
  if (static_cast<std::int32_t>(match.size()) < endm) {
    ismat = false;
    match.set("");
    termination::status_stop(cmmat_tag, "E-MATCH too short", termination::prog_err_id, errmes);
    return;
  }
  const std::string copy(result);  // result may view the caller's match buffer
  match.set(copy);
}
