// The tiny test model's statement block and statement routines.
#include "models/tiny/tiny_formulas.h"

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "model/model_arrays.h"
#include "model/tiny_model.h"
#include "tables/qbqgcom1.h"

namespace tiny_model {

using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

// Looks the storage up by number at each call, so a handle keeps no pointer to the values. The
// qualified name reaches the namespace's function.
std::vector<float>& coefficient_values::values() const { return tiny_model::coefficient(csno_); }

// Handles only: the values live in the model's storage.
model_coefficients& store() {
  // Built at the first call and shared by later ones; assigning through a member changes the
  // model's storage, not this object.
  static model_coefficients s;
  return s;
}

namespace {
constexpr std::int32_t s_com = 1, s_reg = 2;

// Index names and set numbers pair up by position: in idx_cr and set_cr, "c" runs over set 1 and
// "r" over set 2.
constexpr std::array<std::string_view, 1> idx_r{"r"};
constexpr std::array<std::int32_t, 1> set_r{s_reg};
constexpr std::array<std::string_view, 2> idx_cr{"c", "r"};
constexpr std::array<std::int32_t, 2> set_cr{s_com, s_reg};

const statement_info info_s00001{statement_kind::formula, 8, 1, 14, "TOT", false, false, idx_r, set_r};
const statement_info info_s00002{statement_kind::formula, 9, 2, 15, "SHARE", false, true, idx_cr, set_cr};
const statement_info info_s00004{statement_kind::formula, 14, 4, 30, "PTOT", false, false, idx_r, set_r};
const statement_info info_s00005{statement_kind::formula, 15, 5, 31, "PT", false, false, idx_r, set_r};
// Coefficients and variables are numbered separately, so vc_t = 3 is unrelated to coefficient 3. A
// number must agree with the model's description, since the arrays are reached by number alone.
constexpr std::int32_t cs_vout = 1, cs_tot = 4, cs_share = 5, cs_ptot = 6, cs_pt = 7;
constexpr std::int32_t vc_t = 3;
}  // namespace

// TOT(r) = SUM(c, COM, VOUT(c,r)), (all,r,REG).
void s00001(const routine_args& a) {
  const auto vout = model_arrays::cs<2>(cs_vout);
  const auto tot = model_arrays::cs<1>(cs_tot);
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) {
      // The cast to the storage's single precision comes once per region, after the whole sum:
      // values 2 and 3 for two commodities store 5.
      tot(r) = static_cast<float>(statement_frame::sum(s_com, [&](std::int32_t c) { return vout(c, r); }));
    }
  });
}

// SHARE(c,r) = VOUT(c,r) / TOT(r), (all,c,COM)(all,r,REG); c innermost.
void s00002(const routine_args& a) {
  const auto vout = model_arrays::cs<2>(cs_vout);
  const auto tot = model_arrays::cs<1>(cs_tot);
  const auto share = model_arrays::cs<2>(cs_share);
  statement_frame f(info_s00002, a);
  f.run([&](statement_frame& fr) {
    const std::int32_t ncom = statement_frame::size(s_com);
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) {
      // Division goes through the frame instead of a plain slash, so that a zero TOT(r) is handled
      // by the statement's zero-divide rules; {c, r} passes the element concerned. TOT must
      // already be filled, which the block's order ensures by placing statement 8 before 9. With
      // column-major storage, c innermost walks share in memory order.
      for (std::int32_t c = 1; c <= ncom; ++c) share(c, r) = static_cast<float>(fr.divide(vout(c, r), tot(r), {c, r}));
    }
  });
}

// PTOT(r) = SUM(c, COM, VOUT(c,r)), (all,r,REG).
void s00004(const routine_args& a) {
  const auto vout = model_arrays::cs<2>(cs_vout);
  const auto ptot = model_arrays::cs<1>(cs_ptot);
  statement_frame f(info_s00004, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) {
      // The same sum as TOT's, but stored in PTOT, so the totals that SHARE was computed from are
      // not overwritten.
      ptot(r) = static_cast<float>(statement_frame::sum(s_com, [&](std::int32_t c) { return vout(c, r); }));
    }
  });
}

// PT(r) = t(r), (all,r,REG): the simulation's results of the variable t,
// once the post-sim job has put them there.
void s00005(const routine_args& a) {
  // Read with vc, not cs, because t is a variable; the values are then copied element by element.
  const auto t = model_arrays::vc<1>(vc_t);
  const auto pt = model_arrays::cs<1>(cs_pt);
  statement_frame f(info_s00005, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) pt(r) = t(r);
  });
}

namespace {
// Rows stand in statement order, which matters because later formulas use earlier results. A
// compiled row carries its info and routine, and its number must equal the statement number inside
// that info; the other kinds carry a number only. Numbers may skip, as from 11 to 14.
const std::array<block_row, 15> rows{{
    {row_kind::set, 1},
    {row_kind::set, 2},
    {row_kind::set, 3},
    {row_kind::subset, 4},
    {row_kind::read_write_display, 5},
    {row_kind::read_write_display, 6},
    {row_kind::read_write_display, 7},
    {row_kind::compiled, 8, info_s00001, &s00001},
    {row_kind::compiled, 9, info_s00002, &s00002},
    {row_kind::read_write_display, 10},
    {row_kind::read_write_display, 11},
    {row_kind::compiled, 14, info_s00004, &s00004},
    {row_kind::compiled, 15, info_s00005, &s00005},
    {row_kind::read_write_display, 16},
    {row_kind::read_write_display, 17},
}};
}  // namespace

// Coefficients are loaded first, because the updates and statements refer to them by name and need
// the name-to-number map. A file that cannot be opened or parsed ends in a JSON exception.
void load_tables() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  const auto m = nlohmann::json::parse(in);
  auto& c = qbqgcom1::vars();
  std::map<std::string, std::int32_t> csno;
  c.csnam.emplace();
  for (const auto& cs : m.at("coefficients")) {
    c.csnam->push_back(cs.at("name").get<std::string>());
    // Taken after the push, the size is the 1-based number: the first coefficient gets 1. Table
    // positions below therefore subtract 1.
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
  // The name must be one of the coefficients listed above, since the map gives 0 for an unknown
  // name and 0 - 1 is not a valid position.
  for (const auto& u : m.at("updates")) (*c.csnud)[static_cast<std::size_t>(csno[u.at("coef")] - 1)] = 'y';
  c.ssz.emplace();
  for (const auto& st : m.at("sets")) c.ssz->push_back(static_cast<std::int32_t>(st.at("elements").size()));
  c.numst = c.mmnst = static_cast<std::int32_t>(c.ssz->size());
  c.igtp.emplace();
  c.igpostsim.emplace();
  c.igtbn.emplace();
  c.ncsrig.emplace();
  c.csrig.emplace();
  // Counts statements within each kind: kinds rd, rd, fm are numbered 1, 2, 1. After the loop it
  // holds the totals that size the per-kind tables.
  std::map<std::string, std::int32_t> per_kind;
  for (const auto& st : m.at("statements")) {
    const std::string kind = st.at("kind");
    std::vector<std::int32_t> list;
    // Kinds other than these three and fm leave the list empty and record a length of 0.
    if (kind == "rd" || kind == "wr" || kind == "ds") list.push_back(csno[st.at("coef")]);
    if (kind == "fm") {
      list.push_back(csno[st.at("lhs")]);
      for (const auto& u : st.at("uses")) list.push_back(csno[u]);
    }
    c.igtp->push_back(kind);
    c.igpostsim->push_back(st.value("postsim", false) ? 'y' : 'n');
    c.igtbn->push_back(++per_kind[kind]);
    c.ncsrig->push_back(static_cast<std::int32_t>(list.size()));
    // The lists lie end to end in csrig, so a statement's part starts at the sum of the earlier
    // lengths in ncsrig. A formula for SHARE using VOUT and TOT adds 5, 1, 4 and the length 3.
    c.csrig->insert(c.csrig->end(), list.begin(), list.end());
  }
  c.numig = c.mmnig = static_cast<std::int32_t>(c.igtp->size());
  c.doig = std::vector<char>(static_cast<std::size_t>(c.numig), 'n');
  c.numvc = 0;
  // A kind that did not occur counts as 0 here, which gives an empty table.
  c.fmhasras = std::vector<char>(static_cast<std::size_t>(per_kind["fm"]), ' ');
  c.fmhasrandom = std::vector<char>(static_cast<std::size_t>(per_kind["fm"]), 'n');
  c.wrvltp = std::vector<char>(static_cast<std::size_t>(per_kind["wr"]), 'c');
  c.wrtabletype = std::vector<char>(static_cast<std::size_t>(per_kind["wr"]), 'n');
  c.numcvwritetable = std::vector<std::int32_t>(static_cast<std::size_t>(per_kind["wr"]), 0);
}

// The span stays valid after the return because rows has static storage; m00001 runs this same
// table.
std::span<const block_row> m00001_rows() { return rows; }

void m00001(const statement_blocks::block_context& ctx) { statement_blocks::run_block(rows, ctx); }

}  // namespace tiny_model
