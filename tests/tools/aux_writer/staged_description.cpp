// trov's staged description in the writer's format (see staged_description.h).

#include "tools/aux_writer/staged_description.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace aux_writer {

using json = nlohmann::json;

namespace {

const json& rows(const json& d, const char* table) {
  static const json empty = json::array();
  auto it = d.find(table);
  return it == d.end() ? empty : *it;
}

// Row n (1-based) of a numbered table.
const json& row(const json& d, const char* table, std::int64_t n) {
  const json& t = rows(d, table);
  if (n < 1 || static_cast<std::size_t>(n) > t.size()) {
    throw std::runtime_error(std::string("no ") + table + " row " + std::to_string(n));
  }
  return t[static_cast<std::size_t>(n - 1)];
}

// An item's label, the 80 characters of labelling information its table
// header carries in the Auxiliary Table file.
void copy_label(const json& item, json& r) {
  if (auto l = item.find("label"); l != item.end() && l->is_string()) r["label"] = *l;
}

std::string storage_name(char prefix, std::int64_t n) {
  std::string digits = std::to_string(n);
  return std::string(1, prefix) + std::string(5 - std::min<std::size_t>(5, digits.size()), '0') + digits;
}

// Variables that a compiled submatrix, a backsolve or an update statement
// uses: those whose fields the files need as given.
std::set<std::int64_t> used_variables(const json& d) {
  std::set<std::int64_t> used;
  for (const auto& e : rows(d, "equations")) {
    for (const auto& sm : e.at("submatrices")) {
      if (sm.contains("routine") && sm.at("variable").is_number()) used.insert(sm.at("variable").get<std::int64_t>());
    }
    if (e.contains("backsolves")) used.insert(e.at("backsolves").get<std::int64_t>());
  }
  std::map<std::string, std::int64_t> names;
  for (const auto& v : rows(d, "variables")) {
    if (v.at("name").is_string()) names[v.at("name").get<std::string>()] = v.at("number").get<std::int64_t>();
  }
  for (const auto& s : rows(d, "statements")) {
    if (s.value("kind", json()) != "ud") continue;
    const std::string text = s.value("text", std::string());
    // The names in the update's text (words, storage names included).
    for (std::size_t k = 0; k < text.size();) {
      const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
      if (!word(text[k])) {
        ++k;
        continue;
      }
      std::size_t j = k;
      while (j < text.size() && word(text[j])) ++j;
      if (auto it = names.find(text.substr(k, j - k)); it != names.end()) used.insert(it->second);
      k = j;
    }
  }
  return used;
}

// The placeholder fields: what only the library-built terms settle.
bool placeholder_field(const std::set<std::int64_t>& used, const char* table, const json& item,
                       const std::string& field) {
  const std::string t(table);
  if (t == "variables") {
    return (field == "name" || field == "change" || field == "vpq" || field == "levels") &&
           !used.count(item.at("number").get<std::int64_t>());
  }
  if (t == "equations" && field == "rows") {
    if (item.contains("backsolves")) return false;
    for (const auto& sm : item.at("submatrices")) {
      if (sm.contains("routine")) return false;
    }
    return true;
  }
  return false;
}

// A library-built submatrix's record group (its "entry": sign, type, one
// coefficient or constant, the loops' sets outermost first, the equation's
// last index outermost, then the extra ones, and per argument a loop
// position or minus a fixed element) as a term of the writer, whose indices
// i1, i2, ... name the equation's arguments in order and x1, x2, ... the
// extra loops.
json library_term(const json& d, const json& eq, const json& sm, const json& variables) {
  const json& en = sm.at("entry");
  const json& sets = eq.at("rows").is_array() ? eq.at("rows") : json::array();
  const auto neq = en.at("equation_loops").get<std::int64_t>();
  const json& loops = en.at("loops");
  const std::string where = "equation " + eq.at("name").get<std::string>() + ", slot " +
                            std::to_string(sm.at("slot").get<std::int64_t>());
  if (neq != static_cast<std::int64_t>(sets.size()) || static_cast<std::int64_t>(loops.size()) < neq) {
    throw std::runtime_error(where + ": the group's equation loops are not the equation's rows");
  }
  for (std::int64_t p = 0; p < neq; ++p) {
    if (loops.at(static_cast<std::size_t>(p)) != sets.at(static_cast<std::size_t>(neq - 1 - p))) {
      throw std::runtime_error(where + ": the group's equation loops are not the equation's rows");
    }
  }
  const auto extra = static_cast<std::int64_t>(loops.size()) - neq;
  const auto ref = [&](const json& pj) -> json {
    const auto p = pj.get<std::int64_t>();
    if (p < 0) return {{"element", -p}};
    if (p >= 1 && p <= neq) return "i" + std::to_string(neq - p + 1);
    if (p >= 5 && p - 4 <= extra) return "x" + std::to_string(p - 4);
    throw std::runtime_error(where + ": loop position " + std::to_string(p) + " outside the group's loops");
  };
  json term = {{"variable", variables.at(static_cast<std::size_t>(sm.at("variable").get<std::int64_t>() - 1)).at("name")},
               {"sign", en.at("sign")}};
  if (en.at("type") == "cf") {
    term["coef"] = row(d, "coefficients", en.at("coefficient").get<std::int64_t>()).at("name");
  } else {
    term["constant"] = en.at("constant");
  }
  json sum = json::array();
  for (std::int64_t j = 1; j <= extra; ++j) {
    sum.push_back({{"index", "x" + std::to_string(j)}, {"set", loops.at(static_cast<std::size_t>(neq + j - 1))}});
  }
  term["sum"] = sum;
  json vargs = json::array(), cargs = json::array();
  for (const auto& p : en.at("variable_refs")) vargs.push_back(ref(p));
  for (const auto& p : en.at("coefficient_refs")) cargs.push_back(ref(p));
  term["variable_args"] = vargs;
  term["coef_args"] = cargs;
  return term;
}

}  // namespace

bool is_staged(const json& model) { return model.contains("stage"); }

std::string first_needed_open_item(const json& d) {
  const auto used = used_variables(d);
  static const char* const tables[] = {"sets", "subsets", "coefficients", "variables", "equations", "statements"};
  for (const char* table : tables) {
    std::string what(table);
    what.pop_back();
    for (const auto& item : rows(d, table)) {
      std::string label = what + " " + std::to_string(item.at("number").get<std::int64_t>());
      if (auto nm = item.find("name"); nm != item.end() && nm->is_string()) label += " (" + nm->get<std::string>() + ")";
      for (const auto& f : item.value("P", json::array())) {
        if (!placeholder_field(used, table, item, f.get<std::string>())) return label + ", field " + f.get<std::string>();
      }
      for (const auto& sm : item.value("submatrices", json::array())) {
        for (const auto& f : sm.value("P", json::array())) {
          const auto field = f.get<std::string>();
          if (!(sm.value("library", false) && (field == "variable" || field == "entry"))) {
            return label + ", submatrix of slot " + std::to_string(sm.value("slot", 0)) + ", field " + field;
          }
        }
      }
    }
  }
  return {};
}

json compact_model(const json& d) {
  if (const auto open = first_needed_open_item(d); !open.empty()) {
    throw std::runtime_error("the description still holds open items that the Auxiliary files need; the first is " +
                             open);
  }
  json m = json::object();
  m["qvt"] = d.value("qvt", std::string());
  m["sti"] = "";
  const auto& stmts = rows(d, "statements");

  // Logical files, in the order of their FILE statements.
  m["files"] = json::array();
  for (const auto& s : stmts) {
    if (s.at("kind") == "fl") m["files"].push_back({{"name", s.at("file")}, {"type", "old"}, {"form", "h"}});
  }

  // Sets.
  std::map<std::int64_t, const json*> set_statement;
  for (const auto& s : stmts) {
    if (s.at("kind") == "st") set_statement[s.at("set").get<std::int64_t>()] = &s;
  }
  m["sets"] = json::array();
  for (const auto& s : rows(d, "sets")) {
    const auto n = s.at("number").get<std::int64_t>();
    json r = {{"name", s.at("name")}};
    const json& elements = s.at("elements");
    const json& st = *set_statement.at(n);
    const auto exact = s.contains("size") && s.at("size").contains("exact") ? s.at("size").at("exact").get<std::int32_t>() : -1;
    if (elements.is_array()) {
      r["elements"] = elements;
    } else if (elements == "read") {
      r["file"] = st.at("file");
      r["header"] = st.at("header");
      r["stelst"] = "r";
      // A set of fixed size refuses another number of names.
      r["stszst"] = exact >= 0 ? "f" : "e";
      r["stszub"] = std::max(exact, 0);
    } else {
      const json& made = st.at("made");
      r["stszub"] = 0;
      r["stszst"] = "e";
      if (made.contains("union") || made.contains("difference")) {
        const bool u = made.contains("union");
        const json& ab = u ? made.at("union") : made.at("difference");
        r["stelst"] = "E";
        r["stiscn"] = r["stiecn"] = -150;
        // The set expression: a union, or a complement in the first set.
        r["expression"] = {ab.at(0), u ? -3 : -6, ab.at(1)};
      } else {
        // Selected by a condition: the set formula leaves its flags in the
        // part of the subset map of the subset that places it in its set.
        const auto within = made.at("within").get<std::int64_t>();
        std::int64_t flags = 0;
        for (const auto& ss : rows(d, "subsets")) {
          if (ss.at("small") == n && ss.at("big") == within) {
            flags = ss.at("number").get<std::int64_t>();
            break;
          }
        }
        if (flags == 0) throw std::runtime_error("set " + std::to_string(n) + ": no subset within its set");
        r["stelst"] = "F";
        r["stiscn"] = r["stiecn"] = -200;
        r["stisin"] = within;
        r["stiein"] = flags;
      }
    }
    copy_label(s, r);
    m["sets"].push_back(r);
  }
  m["subsets"] = json::array();
  for (const auto& s : rows(d, "subsets")) m["subsets"].push_back({{"small", s.at("small")}, {"big", s.at("big")}});

  // Coefficients: those the updates need are the updated ones and those an
  // update or a backsolve reads (the description's update_needs).
  m["coefficients"] = json::array();
  std::int32_t model_coefs = 0;
  for (const auto& c : rows(d, "coefficients")) {
    if (c.at("origin") == "model") ++model_coefs;
    json r = {{"name", c.at("name")}, {"args", c.at("args")}, {"type", c.at("type")},
              {"csnud", c.contains("update") || c.value("update_needs", false) ? "y" : "n"}};
    if (c.contains("range")) r["ranges"] = c.at("range");
    copy_label(c, r);
    m["coefficients"].push_back(r);
  }
  m["nucs"] = model_coefs;
  const auto coef_name = [&](const json& n) { return row(d, "coefficients", n.get<std::int64_t>()).at("name"); };

  // Variables, the placeholders under their storage names.
  std::map<std::int64_t, std::int64_t> backsolved_by;
  for (const auto& e : rows(d, "equations")) {
    if (e.contains("backsolves")) backsolved_by[e.at("backsolves").get<std::int64_t>()] = e.at("number").get<std::int64_t>();
  }
  m["variables"] = json::array();
  for (const auto& v : rows(d, "variables")) {
    const auto n = v.at("number").get<std::int64_t>();
    json r = {{"name", v.at("name").is_string() ? v.at("name") : json(storage_name('v', n))},
              {"args", v.at("args")},
              {"status", v.at("status")},
              {"change", v.value("change", json()).is_string() ? v.at("change") : json("p")},
              {"vpq", v.value("vpq", json()).is_string() ? v.at("vpq") : json("u")}};
    if (v.value("levels", json()).is_number()) r["levels"] = coef_name(v.at("levels"));
    // The coefficients the variable's submatrices read (NCSV, CSMV): from the
    // second pass on they ask for the formulas the equations need.
    if (v.contains("coefs")) {
      json l = json::array();
      for (const auto& c : v.at("coefs")) l.push_back(coef_name(c));
      r["coefs"] = l;
    }
    if (auto b = backsolved_by.find(n); b != backsolved_by.end()) r["vcbseq"] = b->second;
    copy_label(v, r);
    m["variables"].push_back(r);
  }

  // Equations; each library-built submatrix is its group where the
  // description gives its entries, its placeholder group where they are open.
  std::vector<std::int64_t> condensed;  // condensed variables in increasing number
  for (const auto& v : rows(d, "variables")) {
    if (v.at("status") == "c") condensed.push_back(v.at("number").get<std::int64_t>());
  }
  m["equations"] = json::array();
  for (const auto& e : rows(d, "equations")) {
    const json& sets = e.at("rows").is_array() ? e.at("rows") : json::array();
    // The description marks an equation that substitutes a variable out
    // "s" (beside the variable's "s"); the tables know it as eliminated, "e".
    const json status = e.at("status") == "s" ? json("e") : e.at("status");
    json r = {{"name", e.at("name")}, {"args", sets}, {"status", status},
              {"eqnsubmat", static_cast<std::int32_t>(e.at("submatrices").size())}};
    copy_label(e, r);
    json indices = json::array();
    for (std::size_t k = 0; k < sets.size(); ++k) indices.push_back("i" + std::to_string(k + 1));
    r["indices"] = indices;
    json terms = json::array();
    const auto& sms = e.at("submatrices");
    std::int64_t below = 0;  // the variable of the last submatrix so far
    for (std::size_t k = 0; k < sms.size(); ++k) {
      const json& sm = sms[k];
      if (!sm.value("library", false)) {
        below = sm.at("variable").get<std::int64_t>();
        continue;
      }
      if (sm.value("entry", json()).is_object()) {
        terms.push_back(library_term(d, e, sm, m["variables"]));
        below = sm.at("variable").get<std::int64_t>();
        continue;
      }
      std::int64_t above = 1 << 30;
      for (std::size_t j = k + 1; j < sms.size(); ++j) {
        if (!sms[j].value("library", false) || sms[j].value("variable", json()).is_number()) {
          above = sms[j].at("variable").get<std::int64_t>();
          break;
        }
      }
      auto it = std::upper_bound(condensed.begin(), condensed.end(), below);
      if (it == condensed.end() || *it >= above) {
        throw std::runtime_error("equation " + e.at("name").get<std::string>() + ": no condensed variable for slot " +
                                 std::to_string(sm.at("slot").get<std::int64_t>()));
      }
      below = *it;
      json args = json::array();
      for (std::size_t a = 0; a < row(d, "variables", *it).at("args").size(); ++a) args.push_back({{"element", 1}});
      const auto& vname = m["variables"][static_cast<std::size_t>(*it - 1)].at("name");
      terms.push_back({{"variable", vname}, {"constant", "0.0"}, {"variable_args", args}});
    }
    r["terms"] = terms;
    m["equations"].push_back(r);
  }

  // Statements, in the writer's kinds.
  m["statements"] = json::array();
  std::int32_t assertions = 0;
  for (const auto& s : stmts) {
    const std::string kind = s.at("kind");
    json r = {{"line", s.value("line", 0)}};
    if (kind == "rwd") {
      // Every READ reads at the start of a calculation (the only reads there are).
      r.update({{"kind", "rd"}, {"coef", coef_name(s.at("coef"))}, {"file", s.at("file")}, {"header", s.at("header")},
                {"rdinit", "y"}});
    } else if (kind == "fm" || kind == "as" || kind == "sf") {
      json coefs = json::array();
      const std::int64_t lhs = kind == "fm" ? s.at("coef").get<std::int64_t>() : kind == "as" ? -100 : -1;
      coefs.push_back(lhs);
      for (const auto& c : s.at("uses")) {
        if (c.get<std::int64_t>() != lhs) coefs.push_back(c);
      }
      r.update({{"kind", "fm"}, {"coefs", coefs}, {"fmlscn", lhs}, {"initial", s.value("initial", false)}});
      if (kind == "fm") r["lhs"] = coef_name(s.at("coef"));
      if (kind == "as") ++assertions;
    } else {
      r["kind"] = kind;
    }
    m["statements"].push_back(r);
  }
  m["assertions"] = assertions;

  // One update row per UPDATE statement.
  m["updates"] = json::array();
  for (const auto& s : stmts) {
    if (s.at("kind") != "ud") continue;
    const json& c = row(d, "coefficients", s.at("coef").get<std::int64_t>());
    m["updates"].push_back({{"coef", c.at("name")}, {"type", c.at("update").at("kind")}});
  }
  return m;
}

}  // namespace aux_writer
