// A formatted write by a whole format text: the format's control (groups, repeats,
// tabs, record breaks) over the one formatting helper.
#include "textnum/format_records.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "base/fortran_format.h"

namespace ffmt {

namespace {

// Turns a format text and a list of items into finished output lines. The parser builds a tree of
// nodes, in which a group holds its own list; the writer then walks the tree, taking one item for
// each data edit and placing text at a movable column in the current line. When the format runs
// out before the items do, the walk resumes at the last outermost group on a new record. Errors
// from either stage travel as one exception type and end up as a last output line.
struct node {
  enum class type { literal, data, slash, colon, tab, tab_left, tab_right, scale, group };
  type t = type::literal;
  int repeat = 1;
  std::string text;  // literal text, or the data edit descriptor without its repeat count
  char letter = ' '; // A, I, L, F, E, D, G (ES and EN keep 'E' and their text)
  int n = 0;         // Tn, TLn, TRn / nX, kP
  std::vector<node> kids;
};

// Thrown while parsing and also while editing an item, so a fault in a descriptor may show up
// after some records are already written.
struct bad_format {
  std::string why;
};

class parser {
 public:
  explicit parser(std::string_view f) : f_(f) {}

  // Blanks around the outer parentheses are accepted; any other text after them is an error.
  std::vector<node> whole() {
    skip();
    if (p_ >= f_.size() || f_[p_] != '(') throw bad_format{"format does not begin with '('"};
    ++p_;
    std::vector<node> v = list();
    skip();
    if (p_ < f_.size()) throw bad_format{"text after the closing ')'"};
    return v;
  }

 private:
  std::string_view f_;
  std::size_t p_ = 0;

  void skip() {
    while (p_ < f_.size() && f_[p_] == ' ') ++p_;
  }
  // Skips blanks and returns the next character in upper case without consuming it; '\0' stands
  // for the end of the format. After the call p_ is on that character, so callers can step over it
  // with ++p_.
  char peek() {
    skip();
    return p_ < f_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(f_[p_]))) : '\0';
  }
  std::optional<int> number() {
    skip();
    if (p_ >= f_.size() || !std::isdigit(static_cast<unsigned char>(f_[p_]))) return std::nullopt;
    long v = 0;
    // Blanks inside a number are passed over, so "1 2" reads as 12. The cap at 1000000 is applied
    // at every digit, which keeps a long digit string from overflowing.
    while (p_ < f_.size() && (std::isdigit(static_cast<unsigned char>(f_[p_])) || f_[p_] == ' ')) {
      if (f_[p_] != ' ') v = std::min<long>(v * 10 + (f_[p_] - '0'), 1000000);
      ++p_;
    }
    return static_cast<int>(v);
  }

  // Elements up to and including the ')' that closes the list.
  std::vector<node> list() {
    std::vector<node> v;
    while (true) {
      char c = peek();
      if (c == '\0') throw bad_format{"missing ')'"};
      if (c == ')') {
        ++p_;
        return v;
      }
      // Commas are just skipped, so they are optional between elements and repeated ones do no
      // harm.
      if (c == ',') {
        ++p_;
        continue;
      }
      v.push_back(element());
    }
  }

  // Reads one element: an optional sign and count first, then the letter or mark that decides what
  // the count means: a repeat, a scale factor or a number of columns.
  node element() {
    node nd;
    char c = peek();
    bool neg = false;
    if (c == '-' || c == '+') {
      neg = c == '-';
      ++p_;
    }
    std::optional<int> count = number();
    c = peek();
    if (c == '\'' || c == '"') {
      if (count) throw bad_format{"repeat count before quoted text"};
      // The text is read straight from f_, not through peek(), so its blanks and case survive. A
      // doubled quote stands for one: 'it''s' gives it's.
      const char q = f_[p_++];
      nd.t = node::type::literal;
      while (true) {
        if (p_ >= f_.size()) throw bad_format{"unclosed quoted text"};
        if (f_[p_] == q) {
          if (p_ + 1 < f_.size() && f_[p_ + 1] == q) {
            nd.text += q;
            p_ += 2;
            continue;
          }
          ++p_;
          break;
        }
        nd.text += f_[p_++];
      }
      return nd;
    }
    // Tested before the check on counts below 1, because 0P is valid and sets the scale back to
    // zero. The count is the factor here, so repeat stays 1.
    if (c == 'P') {
      if (!count) throw bad_format{"P without a scale factor"};
      ++p_;
      nd.t = node::type::scale;
      nd.n = neg ? -*count : *count;
      return nd;
    }
    if (neg) throw bad_format{"sign without P"};
    if (count && *count < 1) throw bad_format{"repeat count below 1"};
    nd.repeat = count.value_or(1);
    switch (c) {
      case '(':
        ++p_;
        nd.t = node::type::group;
        nd.kids = list();
        return nd;
      case '/':
        ++p_;
        nd.t = node::type::slash;
        return nd;
      case ':':
        ++p_;
        nd.t = node::type::colon;
        return nd;
      case 'X':
        ++p_;
        nd.t = node::type::tab_right;
        // The count becomes a distance: 3X is one move of 3 columns, and X alone moves 1.
        nd.n = nd.repeat;
        nd.repeat = 1;
        return nd;
      case 'T': {
        ++p_;
        nd.t = node::type::tab;
        char d = peek();
        if (d == 'L' || d == 'R') {
          ++p_;
          nd.t = d == 'L' ? node::type::tab_left : node::type::tab_right;
        }
        std::optional<int> k = number();
        if (!k) throw bad_format{"T without a position"};
        nd.n = *k;
        return nd;
      }
      default: break;
    }
    if (c == 'A' || c == 'I' || c == 'L' || c == 'F' || c == 'E' || c == 'D' || c == 'G') {
      // The descriptor is rebuilt without blanks and without its count, so 3F 8.2 is kept as
      // "F8.2" with repeat 3.
      nd.t = node::type::data;
      nd.letter = c;
      nd.text += c;
      ++p_;
      if (c == 'E' && (peek() == 'S' || peek() == 'N')) nd.text += f_[p_++];
      if (std::optional<int> w = number()) {
        nd.text += std::to_string(*w);
        if (peek() == '.') {
          ++p_;
          std::optional<int> d = number();
          if (!d) throw bad_format{"no digits after '.'"};
          nd.text += "." + std::to_string(*d);
          // An exponent width: E or D directly followed by digits.
          skip();
          // A digit must follow directly, otherwise the E or D is left to begin the next element.
          if (p_ + 1 < f_.size() && (f_[p_] == 'E' || f_[p_] == 'e' || f_[p_] == 'D' || f_[p_] == 'd') &&
              std::isdigit(static_cast<unsigned char>(f_[p_ + 1]))) {
            nd.text += static_cast<char>(std::toupper(static_cast<unsigned char>(f_[p_])));
            ++p_;
            nd.text += std::to_string(*number());
          }
        }
      } else if (c != 'A') {
        throw bad_format{std::string("no width for ") + c};
      }
      return nd;
    }
    throw bad_format{std::string("unknown edit '") + (c == '\0' ? ' ' : c) + "'"};
  }
};

class writer {
 public:
  explicit writer(const std::vector<item>& items) : items_(items) {}

  std::vector<std::string> records;
  std::size_t used = 0;

  // False when the write ended (an item wanted and none left).
  bool run(const std::vector<node>& v, std::size_t from = 0) {
    for (std::size_t q = from; q < v.size(); ++q) {
      const node& nd = v[q];
      for (int r = 0; r < nd.repeat; ++r) {
        if (!one(nd)) return false;
      }
    }
    return true;
  }

  // Closes the line even when it is empty, so two slashes in a row leave an empty record. The
  // scale factor is not reset and carries over to later records.
  void end_record() {
    records.push_back(line_.substr(0, len_));
    line_.clear();
    pos_ = len_ = 0;
  }

 private:
  const std::vector<item>& items_;
  std::string line_;
  std::size_t pos_ = 0, len_ = 0;
  int scale_ = 0;

  void put(std::string_view s) {
    // Tabs move only pos_; the blanks they skip are filled in here, when text follows. A tab at
    // the end of a record therefore adds no trailing blanks, and text put after a move to the left
    // overwrites what stood there.
    if (line_.size() < pos_ + s.size()) line_.resize(pos_ + s.size(), ' ');
    std::copy(s.begin(), s.end(), line_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += s.size();
    len_ = std::max(len_, pos_);
  }

  bool one(const node& nd) {
    switch (nd.t) {
      case node::type::literal: put(nd.text); return true;
      case node::type::slash: end_record(); return true;
      // With no items left, a colon stops the write before any literal text behind it.
      case node::type::colon: return used < items_.size();
      // Columns count from 1 in the format and from 0 in pos_, so T1 is position 0. A move to the
      // left stops at the line's start.
      case node::type::tab: pos_ = nd.n > 0 ? static_cast<std::size_t>(nd.n - 1) : 0; return true;
      case node::type::tab_left: pos_ -= std::min(pos_, static_cast<std::size_t>(nd.n)); return true;
      case node::type::tab_right: pos_ += static_cast<std::size_t>(nd.n); return true;
      case node::type::scale: scale_ = nd.n; return true;
      case node::type::group: return run(nd.kids);
      case node::type::data: break;
    }
    // Literals before this point are already in the line and stay there; the caller closes the
    // record.
    if (used >= items_.size()) return false;
    put(edit(nd, items_[used++]));
    return true;
  }

  std::string edit(const node& nd, const item& it) {
    const std::string_view w = std::string_view(nd.text).substr(1);
    switch (nd.letter) {
      case 'A': {
        // An item that is not text counts as empty and comes out as blanks of the given width.
        // Longer text keeps its left part and shorter text is set to the right: under A5 "ab" gets
        // three leading blanks, under A1 it becomes "a".
        std::string s = it.k == item::kind::text ? it.s : std::string();
        if (w.empty()) return s;
        const std::size_t width = static_cast<std::size_t>(std::stoi(std::string(w)));
        if (s.size() >= width) return s.substr(0, width);
        return std::string(width - s.size(), ' ') + s;
      }
      case 'I': {
        // Reals are cut toward zero, so 2.9 prints as 2.
        const std::int64_t v = it.k == item::kind::integer ? it.i
                               : it.k == item::kind::single ? static_cast<std::int64_t>(it.f)
                                                            : static_cast<std::int64_t>(it.r);
        if (auto s = format_int(v, nd.text)) return *s;
        throw bad_format{"bad descriptor " + nd.text};
      }
      case 'L': {
        const std::size_t width = w.empty() ? 2 : static_cast<std::size_t>(std::stoi(std::string(w)));
        const bool v = it.k == item::kind::logical ? it.b : it.i != 0;
        return std::string(width > 0 ? width - 1 : 0, ' ') + (v ? 'T' : 'F');
      }
      default: break;
    }
    std::string d = nd.text;
    // The current scale is passed on as a prefix, so E12.4 under a factor of 1 becomes "1PE12.4".
    // Descriptors beginning with ES or EN go without it.
    const bool scaled = scale_ != 0 && d.rfind("ES", 0) != 0 && d.rfind("EN", 0) != 0;
    if (scaled) d = std::to_string(scale_) + "P" + d;
    std::optional<std::string> s;
    switch (it.k) {
      // Single-precision items keep their own routine instead of being widened to double first.
      case item::kind::single: s = format_real_single(it.f, d); break;
      case item::kind::real: s = format_real(it.r, d); break;
      default: s = format_real(static_cast<double>(it.i), d); break;
    }
    if (!s) throw bad_format{"bad descriptor " + d};
    return *s;
  }
};

}  // namespace

std::vector<std::string> write_records(std::string_view format, const std::vector<item>& items) {
  writer w(items);
  try {
    parser ps(format);
    const std::vector<node> top = ps.whole();
    // Finds where a rescan starts: the last group at the outermost level, repeat count included,
    // or the whole format if there is none. With (I3,2(F5.1)) and five items, the first record
    // takes three and the second takes two through the group.
    std::size_t revert = 0;
    for (std::size_t q = 0; q < top.size(); ++q)
      if (top[q].t == node::type::group) revert = q;
    bool go_on = w.run(top);
    while (go_on && w.used < items.size()) {
      const std::size_t before = w.used;
      w.end_record();
      go_on = w.run(top, revert);
      // A pass that uses no item would repeat forever, so it is reported as an error.
      if (go_on && w.used == before) throw bad_format{"items left and no data edit in the format"};
    }
    // Closes the line in progress, so there is at least one record even without items.
    w.end_record();
  } catch (const bad_format& e) {
    // Whatever was already in the line is kept as its own record, ahead of the message. A format
    // that fails in parsing gives an empty record and then the message.
    w.end_record();
    w.records.push_back("Bad format " + std::string(format) + ": " + e.why);
  }
  return w.records;
}

}  // namespace ffmt
