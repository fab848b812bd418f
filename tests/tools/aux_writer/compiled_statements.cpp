// Compiled formulas and updates as token headers of the Auxiliary Table file.
#include "tools/aux_writer/compiled_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "statements/tokens.h"
#include "tools/aux_writer/aux_writer_lib.h"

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
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
      const std::int32_t set = number_of(model, "sets", sets[k].get<std::string>());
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
  return out;
}

}  // namespace aux_writer
