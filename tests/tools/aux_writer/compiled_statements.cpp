// Compiled formulas, updates, submatrices and backsolves as token headers of
// the Auxiliary Table file, and the model-language texts they are compiled from.
#include "tools/aux_writer/compiled_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "statements/tokens.h"
#include "tools/aux_writer/aux_writer_lib.h"
#include "tools/aux_writer/staged_description.h"

namespace aux_writer {

using json = nlohmann::json;

namespace {

const json& rows(const json& model, const char* name) {
  static const json empty = json::array();
  auto it = model.find(name);
  return it == model.end() ? empty : *it;
}

std::int32_t find_row(const json& model, const char* table, const std::string& name) {
  const auto& t = rows(model, table);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].at("name").get<std::string>() == name) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

std::int32_t index_number(const json& model, const std::string& name) {
  const auto& t = rows(model, "indices");
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].get<std::string>() == name) return static_cast<std::int32_t>(i + 1);
  }
  throw std::runtime_error("no index named " + name);
}

bool is_constant(const std::string& s) {
  return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.');
}

class encoder {
 public:
  void put(std::string_view tktp, std::int32_t tkint, std::string_view text) {
    std::array<tokens::token, 100> buf{};
    std::int32_t n = 0;
    std::string st(70, ' ');
    tokens::qbttk0(0, "compiled statement", buf, 1, tktp, tkint, text, n, false, st);
    if (termination::is_error(st) || n < 1) throw std::runtime_error("cannot encode a token: " + std::string(text));
    for (std::int32_t i = 0; i < n; ++i) out.emplace_back(buf[static_cast<std::size_t>(i)].view());
  }
  std::vector<std::string> out;
};

// A reference NAME(arg,...) or NAME.
void reference(const json& model, encoder& e, const std::string& item) {
  const auto open = item.find('(');
  const std::string name = item.substr(0, open);
  std::vector<std::string> args;
  if (open != std::string::npos) {
    if (item.back() != ')') throw std::runtime_error("unclosed reference " + item);
    std::stringstream in(item.substr(open + 1, item.size() - open - 2));
    for (std::string a; std::getline(in, a, ',');) args.push_back(a);
  }
  const std::int32_t cs = find_row(model, "coefficients", name);
  const std::int32_t vc = cs ? 0 : find_row(model, "variables", name);
  if (!cs && !vc) throw std::runtime_error("no coefficient or variable named " + name);
  const json& row = cs ? rows(model, "coefficients")[static_cast<std::size_t>(cs - 1)]
                       : rows(model, "variables")[static_cast<std::size_t>(vc - 1)];
  const auto sets = row.value("args", json::array());
  if (args.size() != sets.size()) throw std::runtime_error("wrong number of arguments in " + item);
  e.put(cs ? "rv" : "vv", cs ? cs : vc, " ");
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a.size() > 1 && a[0] == '#') {
      // A fixed element by its number in a set: "#2@36", element 2 of set 36.
      const auto at = a.find('@');
      if (at == std::string::npos) throw std::runtime_error("no set of the element " + a + " in " + item);
      e.put("el", std::stoi(a.substr(1, at - 1)), " ");
      e.put("st", std::stoi(a.substr(at + 1)), " ");
    } else if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
      const json& sk = sets[k];
      const std::int32_t set = sk.is_string() ? number_of(model, "sets", sk.get<std::string>())
                                              : (sk.is_object() ? sk.at("set") : sk).get<std::int32_t>();
      const auto& elements = rows(model, "sets")[static_cast<std::size_t>(set - 1)].at("elements");
      std::int32_t el = 0;
      for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].get<std::string>() == a.substr(1, a.size() - 2)) el = static_cast<std::int32_t>(i + 1);
      }
      if (el == 0) throw std::runtime_error("no element " + a + " in " + item);
      e.put("el", el, " ");
      e.put("st", set, " ");
    } else {
      e.put("in", index_number(model, a), " ");
    }
  }
}

// ---- Model-language texts of formulas and backsolves.

// One lexical token of a statement text.
struct lexeme {
  enum kind_t { name, number, punct, end } kind = end;
  std::string text;
};

// The text with the typographic operators of the description folded into
// ASCII ("×" and "·" into "*", "−" into "-", "Σ" into "$", which no name
// holds, "∈" into "in") and backquoted names unquoted without their module prefix
// ("`trov_v11::v00002`" is "v00002").
std::string folded(const std::string& text) {
  std::string s;
  for (std::size_t k = 0; k < text.size();) {
    if (text.compare(k, 2, "\xC3\x97") == 0 || text.compare(k, 2, "\xC2\xB7") == 0) {
      s += '*';
      k += 2;
    } else if (text.compare(k, 3, "\xE2\x88\x92") == 0) {
      s += '-';
      k += 3;
    } else if (text.compare(k, 2, "\xC2\xB2") == 0) {
      s += "^2";
      k += 2;
    } else if (text.compare(k, 2, "\xCE\xA3") == 0) {
      s += " $ ";
      k += 2;
    } else if (text.compare(k, 3, "\xE2\x88\x88") == 0) {
      s += " in ";
      k += 3;
    } else if (text[k] == '`') {
      const auto close = text.find('`', k + 1);
      if (close == std::string::npos) return {};
      std::string q = text.substr(k + 1, close - k - 1);
      if (const auto colons = q.rfind("::"); colons != std::string::npos) q = q.substr(colons + 2);
      s += q;
      k = close + 1;
    } else {
      s += text[k++];
    }
  }
  return s;
}

// The lexemes of a folded text up to a ";" (a note follows it); empty when
// they hold a character outside the statement language.
std::vector<lexeme> lexemes(const std::string& s) {
  std::vector<lexeme> out;
  const auto word = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  for (std::size_t k = 0; k < s.size();) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (c == ';') {
      break;  // a note follows
    } else if (c == ' ') {
      ++k;
    } else if (std::isdigit(c) ||
               (c == '.' && k + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[k + 1])))) {
      std::size_t j = k;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      out.push_back({lexeme::number, s.substr(k, j - k)});
      k = j;
    } else if (std::isalpha(c)) {
      std::size_t j = k;
      while (j < s.size() && word(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({lexeme::name, s.substr(k, j - k)});
      k = j;
    } else if (std::string_view("+-*/^()[],=:_{}$").find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back({lexeme::punct, std::string(1, static_cast<char>(c))});
      ++k;
    } else {
      return {};
    }
  }
  out.push_back({lexeme::end, ""});
  return out;
}

// The lexemes of a statement whose shorthands a "with" clause defines,
// "EXPR, with E = X and S = Y, T = Z", with every shorthand in EXPR (and in
// the definitions, which may use one another) replaced by its definition in
// brackets; what follows the definitions is a note. A text without such a
// clause is returned as it is.
std::vector<lexeme> with_shorthands(const std::vector<lexeme>& lx) {
  const auto punct = [&](std::size_t k, const char* p) { return lx[k].kind == lexeme::punct && lx[k].text == p; };
  const auto defines = [&](std::size_t k) {
    return k + 1 < lx.size() && lx[k].kind == lexeme::name && punct(k + 1, "=");
  };
  // "with E = X: STATEMENT", the shorthands first, or the statement first.
  const bool prefix = lx[0].kind == lexeme::name && lx[0].text == "with" && defines(1);
  std::size_t with = 0, colon = 0;
  for (std::size_t k = 0, depth = 0; !prefix && k < lx.size(); ++k) {
    if (punct(k, "(") || punct(k, "[")) ++depth;
    if ((punct(k, ")") || punct(k, "]")) && depth > 0) --depth;
    if (depth == 0 && lx[k].kind == lexeme::name && lx[k].text == "with" && defines(k + 1)) {
      with = k;
      break;
    }
  }
  if (with == 0 && !prefix) return lx;
  std::map<std::string, std::vector<lexeme>> shorthand;
  for (std::size_t k = with + 1; defines(k);) {
    const std::string name = lx[k].text;
    std::vector<lexeme>& def = shorthand[name];
    k += 2;
    for (std::size_t depth = 0; lx[k].kind != lexeme::end; ++k) {
      if (punct(k, "(") || punct(k, "[")) ++depth;
      if ((punct(k, ")") || punct(k, "]")) && depth > 0) --depth;
      if (depth == 0 && (punct(k, ",") || (prefix && punct(k, ":")) ||
                         (lx[k].kind == lexeme::name && lx[k].text == "and"))) {
        break;
      }
      def.push_back(lx[k]);
    }
    if (def.empty()) return lx;
    if (prefix && punct(k, ":")) {
      colon = k + 1;
      break;
    }
    if (lx[k].kind != lexeme::end) ++k;
  }
  if (prefix && colon == 0) return lx;
  std::size_t end = with;
  if (end > 0 && punct(end - 1, ",")) --end;
  std::vector<lexeme> out = prefix ? std::vector<lexeme>(lx.begin() + static_cast<std::ptrdiff_t>(colon), lx.end() - 1)
                                   : std::vector<lexeme>(lx.begin(), lx.begin() + static_cast<std::ptrdiff_t>(end));
  // Replaced until no shorthand is left; a definition that refers to itself
  // leaves one after as many rounds as there are shorthands.
  for (std::size_t round = 0; round <= shorthand.size(); ++round) {
    std::vector<lexeme> next;
    bool replaced = false;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const auto it = out[k].kind == lexeme::name ? shorthand.find(out[k].text) : shorthand.end();
      const bool called = k + 1 < out.size() && out[k + 1].kind == lexeme::punct && out[k + 1].text == "(";
      if (it == shorthand.end() || called) {
        next.push_back(out[k]);
        continue;
      }
      replaced = true;
      next.push_back({lexeme::punct, "("});
      next.insert(next.end(), it->second.begin(), it->second.end());
      next.push_back({lexeme::punct, ")"});
    }
    out = std::move(next);
    if (!replaced) {
      out.push_back({lexeme::end, ""});
      return out;
    }
  }
  return lx;
}

// A text that is not a statement of the language the parser reads.
struct not_a_statement {};

// Recursive descent over "LHS = expression": the items of compile_tokens in
// the order the model compiler writes them, every name and index checked
// against the description's tables.
class statement_parser {
 public:
  statement_parser(const json& model, std::vector<lexeme> lx) : model_(model), lx_(std::move(lx)) {}

  // kind "fm" (a formula of coefficient lhs), "bs" (a backsolve of variable
  // lhs) or "ud" (the update of coefficient lhs, its change written u(...)).
  std::vector<std::string> statement(const std::string& kind, const std::string& lhs) {
    const lexeme name = take(lexeme::name);
    const row_ref r = find(kind == "ud" && name.text == "u" ? lhs : name.text);
    if (!r.row || r.name != lhs || r.variable != (kind == "bs") || (kind == "ud" && name.text != "u")) {
      throw not_a_statement{};
    }
    std::vector<std::string> args;
    std::vector<std::string> quantifiers;
    const auto sets = arg_sets(*r.row);
    if (accept("(")) {
      for (std::size_t k = 0;; ++k) {
        if (k >= sets.size()) throw not_a_statement{};
        if (const auto fixed = element_argument(*r.row, k, sets[k]); !fixed.empty()) {
          args.push_back(fixed);
          if (accept(")")) break;
          expect(",");
          continue;
        }
        const lexeme ix = take(lexeme::name);
        std::int32_t set = sets[k];
        std::string index = ix.text;
        if (const auto sub = placement(ix.text); sub) {
          expect("(");
          index = take(lexeme::name).text;
          expect(")");
          set = subset_small(sub, sets[k]);
        }
        if (!index_name(index)) throw not_a_statement{};
        if (auto it = scope_.find(index); it != scope_.end()) {
          if (it->second != set) throw not_a_statement{};
        } else {
          scope_[index] = set;
          quantifiers.push_back("ALL " + index + " " + set_name(set));
        }
        args.push_back(index);
        if (accept(")")) break;
        expect(",");
      }
      if (args.size() != sets.size()) throw not_a_statement{};
    } else if (!sets.empty()) {
      throw not_a_statement{};
    }
    expect("=");
    if (kind == "ud") updated_ = reference_item(r.name, args);
    std::vector<std::string> out{kind == "bs" ? "BEQ" : kind == "ud" ? "BUD" : "BFM"};
    out.insert(out.end(), quantifiers.begin(), quantifiers.end());
    out.push_back(reference_item(r.name, args));
    out.push_back(":=");
    expression(out);
    // ", only where A = B": the statement is done only for the elements
    // where the condition holds, a condition on its last quantifier, in
    // whose scope all its indices are.
    if (is(",") && pos_ + 2 < lx_.size() && lx_[pos_ + 1].text == "only" && lx_[pos_ + 2].text == "where") {
      if (quantifiers.empty()) throw not_a_statement{};
      pos_ += 3;
      std::vector<std::string> condition{"BCOND"};
      expression(condition);
      expect("=");
      condition.push_back("EQ");
      expression(condition);
      condition.push_back("ECOND");
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(1 + quantifiers.size()), condition.begin(), condition.end());
    }
    // What follows the expression after a ";" or a "," is a note of the
    // description, not part of the statement.
    if (!(peek().kind == lexeme::end || is(","))) throw not_a_statement{};
    for (std::size_t k = 0; k < quantifiers.size(); ++k) out.push_back("EALL");
    out.push_back(kind == "bs" ? "EEQ" : kind == "ud" ? "EUD" : "EFM");
    return out;
  }

  // A compiled submatrix's term under its equation's quantifiers (index and
  // set number each): BEQ, the quantifiers, the term, EEQ.
  std::vector<std::string> submatrix(const std::vector<std::pair<std::string, std::int32_t>>& quantifiers) {
    std::vector<std::string> out{"BEQ"};
    for (const auto& [index, set] : quantifiers) {
      if (!index_name(index) || scope_.count(index)) throw not_a_statement{};
      scope_[index] = set;
      out.push_back("ALL " + index + " " + set_name(set));
    }
    expression(out);
    if (peek().kind != lexeme::end) throw not_a_statement{};
    for (std::size_t k = 0; k < quantifiers.size(); ++k) out.push_back("EALL");
    out.push_back("EEQ");
    return out;
  }

 private:
  struct row_ref {
    const json* row = nullptr;
    std::string name;
    bool variable = false;
  };

  const lexeme& peek() const { return lx_[pos_]; }
  bool is(const char* p) const { return peek().kind == lexeme::punct && peek().text == p; }
  bool accept(const char* p) {
    if (!is(p)) return false;
    ++pos_;
    return true;
  }
  void expect(const char* p) {
    if (!accept(p)) throw not_a_statement{};
  }
  lexeme take(lexeme::kind_t k) {
    if (peek().kind != k) throw not_a_statement{};
    return lx_[pos_++];
  }

  // A coefficient, then a variable, by its name or by its storage name (c
  // or v and its number in five digits).
  row_ref find(const std::string& n) const {
    for (const char* table : {"coefficients", "variables"}) {
      for (const auto& r : rows(model_, table)) {
        if (r.at("name").get<std::string>() == n) return {&r, n, std::string(table) == "variables"};
      }
    }
    if (n.size() == 6 && (n[0] == 'c' || n[0] == 'v') &&
        std::all_of(n.begin() + 1, n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      const auto& t = rows(model_, n[0] == 'c' ? "coefficients" : "variables");
      const auto k = static_cast<std::size_t>(std::stoi(n.substr(1)));
      if (k >= 1 && k <= t.size()) return {&t[k - 1], t[k - 1].at("name").get<std::string>(), n[0] == 'v'};
    }
    return {};
  }
  std::int32_t set_number(const json& ref) const {
    if (ref.is_string()) return number_of(model_, "sets", ref.get<std::string>());
    return (ref.is_object() ? ref.at("set") : ref).get<std::int32_t>();
  }
  std::vector<std::int32_t> arg_sets(const json& row) const {
    std::vector<std::int32_t> out;
    for (const auto& a : row.value("args", json::array())) out.push_back(set_number(a));
    return out;
  }
  std::string set_name(std::int32_t n) const {
    const auto& t = rows(model_, "sets");
    if (n < 1 || static_cast<std::size_t>(n) > t.size()) throw not_a_statement{};
    return t[static_cast<std::size_t>(n - 1)].at("name").get<std::string>();
  }
  // A set written "S7" (by its number) or by its name.
  std::int32_t set_of(const std::string& w) const {
    const auto& t = rows(model_, "sets");
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i].at("name").get<std::string>() == w) return static_cast<std::int32_t>(i + 1);
    }
    if (w.size() > 1 && w[0] == 'S' &&
        std::all_of(w.begin() + 1, w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      const auto n = std::stoi(w.substr(1));
      if (n >= 1 && static_cast<std::size_t>(n) <= t.size()) return n;
    }
    throw not_a_statement{};
  }
  // The subset of a placement "SSk(i)", "mapk(i)" or "Pk(i)": an index of the small set
  // of subset k standing for its element in the big set; 0 for another name.
  std::int32_t placement(const std::string& w) const {
    std::string digits;
    if (w.rfind("SS", 0) == 0) {
      digits = w.substr(2);
    } else if (w.rfind("map", 0) == 0) {
      digits = w.substr(3);
    } else if (w.rfind("P", 0) == 0) {
      digits = w.substr(1);
    }
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), digit)) return 0;
    const auto n = std::stoi(digits);
    if (n < 1 || static_cast<std::size_t>(n) > rows(model_, "subsets").size()) return 0;
    return n;
  }
  // The small set of subset k, whose big set must be the argument's set.
  std::int32_t subset_small(std::int32_t k, std::int32_t big) const {
    const json& s = rows(model_, "subsets")[static_cast<std::size_t>(k - 1)];
    if (set_number(s.at("big")) != big) throw not_a_statement{};
    return set_number(s.at("small"));
  }
  // Set a lies in set b through the subsets (or is b).
  bool within(std::int32_t a, std::int32_t b, int depth = 0) const {
    if (a == b) return true;
    if (depth > 20) return false;
    for (const auto& s : rows(model_, "subsets")) {
      if (set_number(s.at("small")) == a && within(set_number(s.at("big")), b, depth + 1)) return true;
    }
    return false;
  }
  // A fixed element as an argument (k-th, of set `set`), as the item "#n@s"
  // (element n of set s), or empty when the argument is not one:
  //   - "SSk(1)" (also "Pk(1)", "mapk(1)"): the first element of the small
  //     set of subset k, whose big set is the argument's: element 1 of the
  //     small set (a statement names an element of a set whose elements are
  //     known only at run time by a set of that one element within it), the
  //     small set one the description lists or reads;
  //   - a number n: the element at position n of the argument's own set,
  //     which the description gives a fixed extent of at least n (as a
  //     coefficient's storage extent, the set's exact size or its listed
  //     elements).
  std::string element_argument(const json& row, std::size_t k, std::int32_t set) {
    const auto number = [](const lexeme& l) {
      return l.kind == lexeme::number && l.text.find('.') == std::string::npos;
    };
    if (peek().kind == lexeme::name && pos_ + 3 < lx_.size() && lx_[pos_ + 1].text == "(" &&
        number(lx_[pos_ + 2]) && lx_[pos_ + 3].text == ")") {
      const auto sub = placement(peek().text);
      if (!sub) throw not_a_statement{};
      if (std::stoi(lx_[pos_ + 2].text) != 1) throw not_a_statement{};
      const std::int32_t small = subset_small(sub, set);
      if (set_extent(small) == 0 && !rows(model_, "sets").at(static_cast<std::size_t>(small - 1)).contains("file")) {
        throw not_a_statement{};
      }
      pos_ += 4;
      return "#1@" + std::to_string(small);
    }
    if (!number(peek())) return {};
    const auto n = std::stoi(peek().text);
    std::int32_t extent = set_extent(set);
    const auto args = row.value("args", json::array());
    if (k < args.size() && args[k].is_object() && args[k].contains("fixed")) {
      extent = args[k].at("fixed").get<std::int32_t>();
    }
    if (n < 1 || n > extent) throw not_a_statement{};
    ++pos_;
    return "#" + std::to_string(n) + "@" + std::to_string(set);
  }
  // The number of elements the description fixes for a set (its listed
  // elements or the size its SET statement holds it to), 0 when it fixes
  // none.
  std::int32_t set_extent(std::int32_t n) const {
    const json& s = rows(model_, "sets").at(static_cast<std::size_t>(n - 1));
    if (s.contains("elements") && s.at("elements").is_array()) return static_cast<std::int32_t>(s.at("elements").size());
    if (s.value("stszst", std::string()) == "f") return s.value("stszub", 0);
    return 0;
  }
  static bool index_name(const std::string& w) {
    return !w.empty() && w.size() <= 12 && std::isalpha(static_cast<unsigned char>(w[0]));
  }
  static std::string reference_item(const std::string& name, const std::vector<std::string>& args) {
    if (args.empty()) return name;
    std::string s = name + "(";
    for (std::size_t k = 0; k < args.size(); ++k) s += (k ? "," : "") + args[k];
    return s + ")";
  }

  void expression(std::vector<std::string>& out) {
    term(out);
    while (is("+") || is("-")) {
      out.push_back(lx_[pos_++].text == "+" ? "R+" : "R-");
      term(out);
    }
  }
  void term(std::vector<std::string>& out) {
    factor(out);
    while (is("*") || is("/")) {
      out.push_back(lx_[pos_++].text);
      factor(out);
    }
  }
  void factor(std::vector<std::string>& out) {
    if (accept("-")) {
      out.push_back("RN");
      factor(out);
      return;
    }
    primary(out);
    if (accept("^")) {
      out.push_back("^");
      factor(out);
    }
  }
  void primary(std::vector<std::string>& out) {
    if (peek().kind == lexeme::number) {
      out.push_back(lx_[pos_++].text);
      return;
    }
    if (is("(") || is("[")) {
      const bool square = is("[");
      ++pos_;
      out.push_back("(");
      expression(out);
      expect(square ? "]" : ")");
      out.push_back(")");
      return;
    }
    if (accept("$")) {
      sigma(out);
      return;
    }
    const lexeme name = take(lexeme::name);
    if (name.text == "SUM" && is("(")) {
      sum(out);
      return;
    }
    const row_ref r = find(name.text);
    if (!r.row && name.text == "C" && !updated_.empty() && !is("(")) {
      // In an update, C stands for the updated coefficient at the
      // arguments of the left-hand side.
      out.push_back(updated_);
      return;
    }
    if (!r.row && name.text == "e" && is("^")) {
      // e^X, the exponential of the primary X.
      ++pos_;
      out.insert(out.end(), {"f:EXP", "(", "BFARG"});
      primary(out);
      out.insert(out.end(), {"EFARG", ")"});
      return;
    }
    if (!r.row && is("(")) {
      function(name.text, out);
      return;
    }
    if (!r.row) throw not_a_statement{};
    const auto sets = arg_sets(*r.row);
    std::vector<std::string> args;
    if (accept("(")) {
      for (std::size_t k = 0;; ++k) {
        if (k >= sets.size()) throw not_a_statement{};
        if (const auto fixed = element_argument(*r.row, k, sets[k]); !fixed.empty()) {
          args.push_back(fixed);
          if (accept(")")) break;
          expect(",");
          continue;
        }
        std::string w = take(lexeme::name).text;
        std::int32_t need = sets[k];
        if (const auto sub = placement(w); sub && is("(")) {
          ++pos_;
          w = take(lexeme::name).text;
          expect(")");
          need = subset_small(sub, sets[k]);
        }
        const auto it = scope_.find(w);
        if (it == scope_.end() || !within(it->second, need)) throw not_a_statement{};
        args.push_back(w);
        if (accept(")")) break;
        expect(",");
      }
    }
    if (args.size() != sets.size()) throw not_a_statement{};
    out.push_back(reference_item(r.name, args));
  }
  // A function of the token form, NAME(expression), ln written for LOGE:
  // the function token, "(", each argument between BFARG and EFARG, ")".
  void function(const std::string& name, std::vector<std::string>& out) {
    static const std::map<std::string, std::string> functions = {
        {"LOGE", "LOGE"}, {"ln", "LOGE"}, {"EXP", "EXP"},     {"exp", "EXP"},     {"SQRT", "SQRT"},
        {"sqrt", "SQRT"}, {"ABS", "ABS"}, {"LOG10", "LOG10"}};
    const auto f = functions.find(name);
    if (f == functions.end()) throw not_a_statement{};
    expect("(");
    out.insert(out.end(), {"f:" + f->second, "(", "BFARG"});
    expression(out);
    expect(")");
    out.insert(out.end(), {"EFARG", ")"});
  }

  // SUM(i,SET,expression) or SUM(i in set N: expression), perhaps with a
  // condition (below).
  void sum(std::vector<std::string>& out) {
    expect("(");
    const std::string index = take(lexeme::name).text;
    if (!index_name(index) || scope_.count(index)) throw not_a_statement{};
    std::int32_t set = 0;
    const bool set_given = accept(",");
    if (set_given) {
      set = set_of(take(lexeme::name).text);
      expect(",");
    } else {
      if (take(lexeme::name).text != "in" || take(lexeme::name).text != "set") throw not_a_statement{};
      set = std::stoi(take(lexeme::number).text);
      set_name(set);
    }
    out.push_back("RSUM " + index + " " + set_name(set));
    scope_[index] = set;
    // SUM(k in set 2 where A = B: EXPR), the sum over the elements where
    // the condition holds.
    if (peek().kind == lexeme::name && peek().text == "where") {
      ++pos_;
      out.push_back("BCOND");
      expression(out);
      expect("=");
      out.push_back("EQ");
      expression(out);
      out.push_back("ECOND");
    }
    if (!set_given) expect(":");
    expression(out);
    scope_.erase(index);
    expect(")");
    out.push_back("ESUM");
  }

  // A sum written with its sign: "Σ k∈set 7: EXPR" (the expression runs to
  // the bracket that closes around it, or to the end), "Σ_{k∈S1} TERM",
  // "Σ_{k in set 30} TERM" and "Σ over k in set 30 of TERM" (the sum of one
  // product).
  void sigma(std::vector<std::string>& out) {
    const bool braced = accept("_");
    if (braced) expect("{");
    const bool over = !braced && peek().kind == lexeme::name && peek().text == "over";
    if (over) ++pos_;
    const std::string index = take(lexeme::name).text;
    if (!index_name(index) || scope_.count(index) || take(lexeme::name).text != "in") throw not_a_statement{};
    std::int32_t set = 0;
    if (peek().kind == lexeme::number) {
      set = std::stoi(take(lexeme::number).text);  // Σ_{j∈12}: the set by its number
      set_name(set);
    } else if (const std::string w = take(lexeme::name).text; w == "set") {
      set = std::stoi(take(lexeme::number).text);
      set_name(set);
    } else {
      set = set_of(w);
    }
    if (braced) expect("}");
    if (over && take(lexeme::name).text != "of") throw not_a_statement{};
    if (!braced && !over) expect(":");
    out.push_back("RSUM " + index + " " + set_name(set));
    scope_[index] = set;
    if (braced || over) {
      term(out);
    } else {
      expression(out);
    }
    scope_.erase(index);
    out.push_back("ESUM");
  }

  const json& model_;
  std::vector<lexeme> lx_;
  std::size_t pos_ = 0;
  std::map<std::string, std::int32_t> scope_;  // indices in force and their sets
  std::string updated_;                         // the updated coefficient of an update, as an item
};

}  // namespace

std::vector<std::string> compile_tokens(const json& model, const json& items) {
  static const std::array<std::string_view, 10> grouped = {"ALL",  "RSUM", "VSUM",  "RPROD", "MAXS",
                                                           "MINS", "ISUM", "IPROD", "IMAXS", "IMINS"};
  encoder e;
  for (const auto& it : items) {
    const std::string item = it.get<std::string>();
    std::stringstream words(item);
    std::string first, index, set;
    words >> first >> index >> set;
    const bool group = std::find(grouped.begin(), grouped.end(), first) != grouped.end();
    if (group && !set.empty()) {
      e.put("op", 0, first);
      e.put("in", index_number(model, index), " ");
      e.put("st", number_of(model, "sets", set), " ");
    } else if (item.rfind("f:", 0) == 0) {
      e.put("fn", 0, item.substr(2));
    } else if (is_constant(item)) {
      e.put("rc", 0, item);
    } else if (std::isalpha(static_cast<unsigned char>(item[0])) && (item.find('(') != std::string::npos ||
                                                                      find_row(model, "coefficients", item) ||
                                                                      find_row(model, "variables", item))) {
      reference(model, e, item);
    } else {
      e.put("op", 0, item);
    }
  }
  return e.out;
}

std::vector<std::string> statement_items(const json& model, const std::string& text, const std::string& kind,
                                         const std::string& lhs) {
  const std::vector<lexeme> lx = lexemes(folded(text));
  if (lx.empty()) return {};
  try {
    return statement_parser(model, with_shorthands(lx)).statement(kind, lhs);
  } catch (const not_a_statement&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<std::string> submatrix_items(const json& model,
                                        const std::vector<std::pair<std::string, std::int32_t>>& quantifiers,
                                        const std::string& term) {
  const std::vector<lexeme> lx = lexemes(folded(term));
  if (lx.empty()) return {};
  try {
    return statement_parser(model, lx).submatrix(quantifiers);
  } catch (const not_a_statement&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<std::string> term_items(const json& model, const json& equation, const json& term) {
  const auto sets = equation.value("args", json::array());
  const auto indices = equation.value("indices", json::array());
  if (sets.size() != indices.size()) {
    throw std::runtime_error("equation " + equation.at("name").get<std::string>() +
                             ": its indices are not its arguments");
  }
  const auto set_name = [&](const json& ref) {
    if (ref.is_string()) return ref.get<std::string>();
    const auto n = (ref.is_object() ? ref.at("set") : ref).get<std::int32_t>();
    return rows(model, "sets").at(static_cast<std::size_t>(n - 1)).at("name").get<std::string>();
  };
  // An argument: an index name, or a fixed element of the argument's set.
  const auto reference = [&](const std::string& name, const char* table, const json& args) {
    const std::int32_t n = find_row(model, table, name);
    if (n == 0) throw std::runtime_error("no row named " + name);
    const auto arg_sets = rows(model, table)[static_cast<std::size_t>(n - 1)].value("args", json::array());
    if (args.empty()) return name;
    if (args.size() != arg_sets.size()) throw std::runtime_error("wrong number of arguments of " + name);
    std::string s = name + "(";
    for (std::size_t k = 0; k < args.size(); ++k) {
      if (k) s += ",";
      if (args[k].is_object()) {
        const auto el = args[k].at("element").get<std::size_t>();
        const json& set =
            rows(model, "sets").at(static_cast<std::size_t>(number_of(model, "sets", set_name(arg_sets[k])) - 1));
        s += "\"" + set.at("elements").at(el - 1).get<std::string>() + "\"";
      } else {
        s += args[k].get<std::string>();
      }
    }
    return s + ")";
  };
  std::vector<std::string> out{"BEQ"};
  for (std::size_t k = 0; k < sets.size(); ++k) {
    out.push_back("ALL " + indices[k].get<std::string>() + " " + set_name(sets[k]));
  }
  if (term.value("sign", std::string("+")) == "-") out.push_back("RN");
  const auto sum = term.value("sum", json::array());
  for (const auto& s : sum) out.push_back("RSUM " + s.at("index").get<std::string>() + " " + set_name(s.at("set")));
  if (term.contains("coef")) {
    out.push_back(
        reference(term.at("coef").get<std::string>(), "coefficients", term.value("coef_args", json::array())));
  } else {
    out.push_back(term.value("constant", std::string("1.0")));
  }
  out.push_back("*");
  out.push_back(
      reference(term.at("variable").get<std::string>(), "variables", term.value("variable_args", json::array())));
  for (std::size_t k = 0; k < sum.size(); ++k) out.push_back("ESUM");
  for (std::size_t k = 0; k < sets.size(); ++k) out.push_back("EALL");
  out.push_back("EEQ");
  return out;
}

namespace {

// Whether the coefficients that a formula's items name are those that the
// description says it uses (its own coefficient aside), where it says so: a
// text that leaves out a part of the formula (a condition on its
// quantifiers, say) names fewer.
bool reads_what_it_uses(const json& model, const std::vector<std::string>& items, const std::string& lhs,
                        const json& source) {
  if (!source.contains("uses")) return true;
  const auto number = [&](const json& c) {
    return c.is_string() ? find_row(model, "coefficients", c.get<std::string>()) : c.get<std::int32_t>();
  };
  std::set<std::int32_t> uses{find_row(model, "coefficients", lhs)}, named = uses;
  for (const auto& c : source.at("uses")) uses.insert(number(c));
  for (const auto& it : items) {
    if (it.empty() || !std::isalpha(static_cast<unsigned char>(it[0]))) continue;
    if (const std::int32_t n = find_row(model, "coefficients", it.substr(0, it.find('('))); n) named.insert(n);
  }
  return named == uses;
}

// The compiled statement of one entry of the submatrix-terms file: the slot
// of a compiled submatrix of the staged description, in its equation, of its
// variable; the quantifiers over the equation's rows; a term that names that
// variable alone and only coefficients that the variable's submatrices read
// (its "coefs"), exactly those the entry lists as the routine's where it
// lists them. Anything else is refused: a wrong term is not written.
json checked_submatrix_term(const json& model, const json& given, const json& t) {
  const auto slot = t.at("slot").get<std::int64_t>();
  const std::string where = "submatrix term of slot " + std::to_string(slot);
  const auto refuse = [&](const std::string& why) { throw std::runtime_error(where + ": " + why); };
  const auto storage_number = [&](const std::string& n, char kind) {
    if (n.size() != 6 || n[0] != kind ||
        !std::all_of(n.begin() + 1, n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      refuse("not a storage name: " + n);
    }
    return static_cast<std::int64_t>(std::stoi(n.substr(1)));
  };
  const auto e = t.at("equation").get<std::int64_t>();
  const auto& equations = given.at("equations");
  if (e < 1 || static_cast<std::size_t>(e) > equations.size()) refuse("no equation " + std::to_string(e));
  const json& eq = equations.at(static_cast<std::size_t>(e - 1));
  const std::int64_t v = storage_number(t.at("variable").get<std::string>(), 'v');
  bool found = false;
  for (const auto& sm : eq.at("submatrices")) {
    found = found || (sm.at("slot") == slot && sm.contains("routine") && sm.at("variable") == v);
  }
  if (!found) refuse("not a compiled submatrix of variable " + std::to_string(v) + " in equation " + std::to_string(e));
  std::vector<std::pair<std::string, std::int32_t>> quantifiers;
  json sets = json::array();
  for (const auto& q : t.at("quantifiers")) {
    quantifiers.emplace_back(q.at("index").get<std::string>(), q.at("set").get<std::int32_t>());
    sets.push_back(q.at("set"));
  }
  if (sets != (eq.at("rows").is_array() ? eq.at("rows") : json::array())) refuse("quantifiers not over the rows");
  auto items = submatrix_items(model, quantifiers, t.at("term").get<std::string>());
  if (items.empty()) refuse("not a term of the model language");
  std::set<std::int32_t> coefs, variables;
  for (const auto& it : items) {
    if (it.empty() || !std::isalpha(static_cast<unsigned char>(it[0]))) continue;
    const std::string name = it.substr(0, it.find('('));
    if (const std::int32_t c = find_row(model, "coefficients", name); c) {
      coefs.insert(c);
    } else if (const std::int32_t n = find_row(model, "variables", name); n) {
      variables.insert(n);
    }
  }
  if (variables != std::set<std::int32_t>{static_cast<std::int32_t>(v)}) refuse("names another variable");
  const json& vrow = given.at("variables").at(static_cast<std::size_t>(v - 1));
  for (const auto c : coefs) {
    const auto& read = vrow.value("coefs", json::array());
    if (std::find(read.begin(), read.end(), c) == read.end()) {
      refuse("coefficient " + std::to_string(c) + " is not among those the variable's submatrices read");
    }
  }
  if (t.contains("coefficients")) {
    std::set<std::int32_t> listed;
    for (const auto& c : t.at("coefficients")) {
      listed.insert(static_cast<std::int32_t>(storage_number(c.get<std::string>(), 'c')));
    }
    if (listed != coefs) refuse("names other coefficients than its routine reads");
  }
  return {{"equation", e}, {"variable", v}, {"compiled", items}};
}

}  // namespace

void attach_model_data(json& given, const std::string& description) {
  if (!is_staged(given)) return;
  const auto slash = description.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : description.substr(0, slash);
  if (std::ifstream in(folder + "/submatrix-terms.json"); in) given["submatrix_terms"] = json::parse(in).at("terms");
  if (std::ifstream in(folder + "/statement-texts.json"); in) {
    given["statement_texts"] = json::parse(in).at("statements");
  }
}

void complete_compiled_statements(json& model, const json& given) {
  const bool staged = is_staged(given);
  auto& statements = model["statements"];
  if (!statements.is_array()) statements = json::array();
  // The text that the model's statement-texts file gives a statement, by its
  // number, before the description's own, then the full one.
  std::map<std::int64_t, std::string> given_texts;
  for (const auto& t : given.value("statement_texts", json::array())) {
    if (!given_texts.emplace(t.at("number").get<std::int64_t>(), t.at("text").get<std::string>()).second) {
      throw std::runtime_error("statement " + t.at("number").dump() + " has two texts in the statement-texts file");
    }
  }
  const auto texts = [&](const json& row) {
    std::vector<std::string> t;
    if (row.contains("number")) {
      if (const auto it = given_texts.find(row.at("number").get<std::int64_t>()); it != given_texts.end()) {
        t.push_back(it->second);
      }
    }
    for (const char* key : {"text", "full_text"}) {
      if (row.contains(key) && row.at(key).is_string()) t.push_back(row.at(key).get<std::string>());
    }
    return t;
  };
  for (std::size_t k = 0; k < statements.size(); ++k) {
    json& row = statements[k];
    if (row.value("kind", std::string()) != "fm" || row.contains("compiled") || !row.contains("lhs")) continue;
    const json& source = staged ? given.at("statements").at(k) : row;
    for (const auto& text : texts(source)) {
      auto items = statement_items(model, text, "fm", row.at("lhs").get<std::string>());
      if (!items.empty() && reads_what_it_uses(model, items, row.at("lhs").get<std::string>(), source)) {
        row["compiled"] = items;
        break;
      }
    }
  }
  // Backsolves: the text of the equation's statement, its variable on the left.
  if (staged) {
    for (const auto& s : given.value("statements", json::array())) {
      if (s.value("kind", std::string()) != "eq" || !s.contains("backsolve")) continue;
      const auto eq = s.at("equation").get<std::size_t>();
      json& erow = model["equations"].at(eq - 1);
      const json& staged_eq = given.at("equations").at(eq - 1);
      if (!staged_eq.contains("backsolves")) continue;
      const auto v = staged_eq.at("backsolves").get<std::size_t>();
      const std::string var = model["variables"].at(v - 1).at("name").get<std::string>();
      for (const auto& text : texts(s)) {
        auto items = statement_items(model, text, "bs", var);
        if (!items.empty()) {
          erow["backsolve"] = {{"variable", var}, {"compiled", items}};
          break;
        }
      }
    }
  }
  // Updates of trov's staged description: the change that the statement's
  // text gives after its product ("product VDGA = pgd × qgd: u(i,r) = ...").
  if (staged) {
    std::size_t u = 0;
    for (const auto& st : given.value("statements", json::array())) {
      if (st.value("kind", std::string()) != "ud") continue;
      json& urow = model["updates"].at(u++);
      if (urow.contains("compiled")) continue;
      for (const auto& text : texts(st)) {
        // The change alone ("u(i,r) = ..."), or after its product.
        std::size_t from = 0;
        if (text.rfind("u", 0) != 0) {
          from = text.find(": u");
          if (from == std::string::npos) continue;
          from += 2;
        }
        auto items = statement_items(model, text.substr(from), "ud", urow.at("coef").get<std::string>());
        if (!items.empty()) {
          urow["compiled"] = items;
          break;
        }
      }
    }
  }
  // The terms of the compiled submatrices that the model's submatrix-terms
  // file gives, each checked against the description's tables; a term that
  // gives the reason why it has no token form ("no_header": a condition that
  // compares indices, say) is the text of its equation only.
  if (staged && given.contains("submatrix_terms")) {
    json& sms = model["submatrix_statements"];
    sms = json::array();
    for (const auto& t : given.at("submatrix_terms")) {
      if (!t.contains("no_header")) sms.push_back(checked_submatrix_term(model, given, t));
    }
  }
  // Every index that a compiled statement names has its place in the index table.
  json& indices = model["indices"];
  if (!indices.is_array()) indices = json::array();
  const auto add = [&](const std::string& n) {
    for (const auto& i : indices) {
      if (i.get<std::string>() == n) return;
    }
    indices.push_back(n);
  };
  const auto add_from = [&](const json& items) {
    for (const auto& it : items) {
      std::stringstream words(it.get<std::string>());
      std::string first, index, set;
      words >> first >> index >> set;
      if (!set.empty() && (first == "ALL" || first == "RSUM")) add(index);
    }
  };
  for (const auto& row : statements) {
    if (row.contains("compiled")) add_from(row.at("compiled"));
  }
  for (const auto& sm : model.value("submatrix_statements", json::array())) add_from(sm.at("compiled"));
  for (const auto& u : model.value("updates", json::array())) {
    if (u.contains("compiled")) add_from(u.at("compiled"));
  }
  for (const auto& e : model.value("equations", json::array())) {
    if (e.contains("backsolve")) add_from(e.at("backsolve").at("compiled"));
    for (const auto& t : e.value("terms", json::array())) {
      if (!t.value("compiled", false)) continue;
      for (const auto& i : e.value("indices", json::array())) add(i.get<std::string>());
      for (const auto& sm : t.value("sum", json::array())) add(sm.at("index").get<std::string>());
    }
  }
}

std::vector<std::pair<std::string, std::vector<std::string>>> compiled_statement_headers(const json& model) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  std::int32_t fm = 0;
  for (const auto& s : rows(model, "statements")) {
    if (s.at("kind").get<std::string>() != "fm") continue;
    ++fm;
    if (s.contains("compiled")) out.emplace_back("FM" + std::to_string(fm), compile_tokens(model, s.at("compiled")));
  }
  std::int32_t ud = 0;
  for (const auto& u : rows(model, "updates")) {
    ++ud;
    if (u.contains("compiled")) out.emplace_back("UD" + std::to_string(ud), compile_tokens(model, u.at("compiled")));
  }
  const auto& equations = rows(model, "equations");
  for (std::size_t e = 0; e < equations.size(); ++e) {
    const json& eq = equations[e];
    const std::string en = std::to_string(e + 1);
    for (const auto& t : eq.value("terms", json::array())) {
      if (!t.value("compiled", false)) continue;
      const std::int32_t v = number_of(model, "variables", t.at("variable").get<std::string>());
      out.emplace_back("SME" + en + "V" + std::to_string(v), compile_tokens(model, term_items(model, eq, t)));
    }
    for (const auto& sm : rows(model, "submatrix_statements")) {
      if (sm.at("equation").get<std::size_t>() != e + 1) continue;
      out.emplace_back("SME" + en + "V" + std::to_string(sm.at("variable").get<std::int32_t>()),
                       compile_tokens(model, sm.at("compiled")));
    }
    if (eq.contains("backsolve")) {
      const std::int32_t v = number_of(model, "variables", eq.at("backsolve").at("variable").get<std::string>());
      out.emplace_back("BSE" + en + "V" + std::to_string(v), compile_tokens(model, eq.at("backsolve").at("compiled")));
    }
  }
  return out;
}

}  // namespace aux_writer
