// The tiny test model's statement block and statement routines.
#include "models/tiny/tiny_formulas.h"

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "model/tiny_model.h"
#include "tables/qbqgcom1.h"

namespace tiny_model {

using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

std::vector<float>& coefficient_values::values() const { return tiny_model::storage().coefficients[csno_]; }

// Handles only: the values live in the model's storage.
model_coefficients& store() {
  static model_coefficients s;
  return s;
}

namespace {
constexpr std::int32_t s_com = 1, s_reg = 2;

constexpr std::array<std::string_view, 1> idx_r{"r"};
constexpr std::array<std::int32_t, 1> set_r{s_reg};
constexpr std::array<std::string_view, 2> idx_cr{"c", "r"};
constexpr std::array<std::int32_t, 2> set_cr{s_com, s_reg};

const statement_info info_s00001{statement_kind::formula, 8, 1, 14, "TOT", false, false, idx_r, set_r};
const statement_info info_s00002{statement_kind::formula, 9, 2, 15, "SHARE", false, true, idx_cr, set_cr};
const statement_info info_s00004{statement_kind::formula, 14, 4, 30, "PTOT", false, false, idx_r, set_r};
const statement_info info_s00005{statement_kind::formula, 15, 5, 31, "PT", false, false, idx_r, set_r};
constexpr std::int32_t vc_t = 3;
}  // namespace

// TOT(r) = SUM(c, COM, VOUT(c,r)), (all,r,REG).
void s00001(const routine_args& a, std::span<const float> vout, std::span<float> tot) {
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame&) {
    const std::int32_t ncom = statement_frame::size(s_com);
    const std::int32_t nreg = statement_frame::size(s_reg);
    std::size_t col = 0;  // linear position of VOUT(1,r) - 1
    for (std::int32_t r = 1; r <= nreg; ++r, col += static_cast<std::size_t>(ncom)) {
      const double total = statement_frame::sum(s_com, [&](std::int32_t c) { return vout[col + c - 1]; });
      tot[static_cast<std::size_t>(r - 1)] = static_cast<float>(total);
    }
  });
}

// SHARE(c,r) = VOUT(c,r) / TOT(r), (all,c,COM)(all,r,REG); c innermost.
void s00002(const routine_args& a, std::span<const float> vout, std::span<const float> tot, std::span<float> share) {
  statement_frame f(info_s00002, a);
  f.run([&](statement_frame& fr) {
    const std::int32_t ncom = statement_frame::size(s_com);
    const std::int32_t nreg = statement_frame::size(s_reg);
    std::size_t pos = 0;
    for (std::int32_t r = 1; r <= nreg; ++r) {
      for (std::int32_t c = 1; c <= ncom; ++c, ++pos) {
        share[pos] = static_cast<float>(fr.divide(vout[pos], tot[static_cast<std::size_t>(r - 1)], {c, r}));
      }
    }
  });
}

// PTOT(r) = SUM(c, COM, VOUT(c,r)), (all,r,REG).
void s00004(const routine_args& a, std::span<const float> vout, std::span<float> ptot) {
  statement_frame f(info_s00004, a);
  f.run([&](statement_frame&) {
    const std::int32_t ncom = statement_frame::size(s_com);
    const std::int32_t nreg = statement_frame::size(s_reg);
    std::size_t col = 0;
    for (std::int32_t r = 1; r <= nreg; ++r, col += static_cast<std::size_t>(ncom)) {
      const double total = statement_frame::sum(s_com, [&](std::int32_t c) { return vout[col + c - 1]; });
      ptot[static_cast<std::size_t>(r - 1)] = static_cast<float>(total);
    }
  });
}

// PT(r) = t(r), (all,r,REG).
void s00005(const routine_args& a, std::span<const float> t, std::span<float> pt) {
  statement_frame f(info_s00005, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) pt[static_cast<std::size_t>(r - 1)] = t[static_cast<std::size_t>(r - 1)];
  });
}

namespace {
void call_s00001(const routine_args& a) { s00001(a, store().c00001.values(), store().c00004.values()); }
void call_s00002(const routine_args& a) {
  s00002(a, store().c00001.values(), store().c00004.values(), store().c00005.values());
}

void call_s00004(const routine_args& a) { s00004(a, store().c00001.values(), store().c00006.values()); }
void call_s00005(const routine_args& a) {
  // The variable's values: the simulation's results once the post-sim job
  // has put them there.
  auto& t = tiny_model::storage().variables[vc_t];
  t.resize(static_cast<std::size_t>(statement_frame::size(s_reg)), 0.0f);
  s00005(a, t, store().c00007.values());
}

const std::array<block_row, 15> rows{{
    {row_kind::set, 1},
    {row_kind::set, 2},
    {row_kind::set, 3},
    {row_kind::subset, 4},
    {row_kind::read_write_display, 5},
    {row_kind::read_write_display, 6},
    {row_kind::read_write_display, 7},
    {row_kind::compiled, 8, &info_s00001, &call_s00001},
    {row_kind::compiled, 9, &info_s00002, &call_s00002},
    {row_kind::read_write_display, 10},
    {row_kind::read_write_display, 11},
    {row_kind::compiled, 14, &info_s00004, &call_s00004},
    {row_kind::compiled, 15, &info_s00005, &call_s00005},
    {row_kind::read_write_display, 16},
    {row_kind::read_write_display, 17},
}};
}  // namespace

void load_tables() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  const auto m = nlohmann::json::parse(in);
  auto& c = qbqgcom1::vars();
  std::map<std::string, std::int32_t> csno;
  c.csnam.emplace();
  for (const auto& cs : m.at("coefficients")) {
    c.csnam->push_back(cs.at("name").get<std::string>());
    csno[cs.at("name").get<std::string>()] = static_cast<std::int32_t>(c.csnam->size());
  }
  c.numcs = c.mmncs = static_cast<std::int32_t>(c.csnam->size());
  const auto ncs = static_cast<std::size_t>(c.numcs);
  c.cscalc = std::vector<char>(ncs, 'n');
  c.csmpdm = std::vector<std::int32_t>(ncs, 0);
  c.csmpcd = std::vector<std::int32_t>(ncs, 0);
  c.csmptp = std::vector<fixed_text::text<2>>(ncs);
  c.cspostsim = std::vector<char>(ncs, 'n');
  for (const auto& cs : m.at("coefficients")) {
    if (cs.value("cspostsim", "n") == "y") (*c.cspostsim)[static_cast<std::size_t>(csno[cs.at("name")] - 1)] = 'y';
  }
  c.csow = std::vector<bool>(ncs, false);
  c.csnud = std::vector<char>(ncs, 'n');
  for (const auto& u : m.at("updates")) (*c.csnud)[static_cast<std::size_t>(csno[u.at("coef")] - 1)] = 'y';
  c.ssz.emplace();
  for (const auto& st : m.at("sets")) c.ssz->push_back(static_cast<std::int32_t>(st.at("elements").size()));
  c.numst = c.mmnst = static_cast<std::int32_t>(c.ssz->size());
  c.igtp.emplace();
  c.igpostsim.emplace();
  c.igtbn.emplace();
  c.ncsrig.emplace();
  c.csrig.emplace();
  std::map<std::string, std::int32_t> per_kind;
  for (const auto& st : m.at("statements")) {
    const std::string kind = st.at("kind");
    std::vector<std::int32_t> list;
    if (kind == "rd" || kind == "wr" || kind == "ds") list.push_back(csno[st.at("coef")]);
    if (kind == "fm") {
      list.push_back(csno[st.at("lhs")]);
      for (const auto& u : st.at("uses")) list.push_back(csno[u]);
    }
    c.igtp->push_back(kind);
    c.igpostsim->push_back(st.value("postsim", false) ? 'y' : 'n');
    c.igtbn->push_back(++per_kind[kind]);
    c.ncsrig->push_back(static_cast<std::int32_t>(list.size()));
    c.csrig->insert(c.csrig->end(), list.begin(), list.end());
  }
  c.numig = c.mmnig = static_cast<std::int32_t>(c.igtp->size());
  c.doig = std::vector<char>(static_cast<std::size_t>(c.numig), 'n');
  c.numvc = 0;
  c.fmhasras = std::vector<char>(static_cast<std::size_t>(per_kind["fm"]), ' ');
  c.fmhasrandom = std::vector<char>(static_cast<std::size_t>(per_kind["fm"]), 'n');
  c.wrvltp = std::vector<char>(static_cast<std::size_t>(per_kind["wr"]), 'c');
  c.wrtabletype = std::vector<char>(static_cast<std::size_t>(per_kind["wr"]), 'n');
  c.numcvwritetable = std::vector<std::int32_t>(static_cast<std::size_t>(per_kind["wr"]), 0);
}

std::span<const block_row> m00001_rows() { return rows; }

void m00001(const statement_blocks::block_context& ctx) { statement_blocks::run_block(rows, ctx); }

}  // namespace tiny_model
