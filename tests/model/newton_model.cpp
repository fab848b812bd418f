// The Newton test model's statement blocks and descriptor.
#include "model/newton_model.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "diagnostics/aritherror.h"
#include "model/tiny_model.h"
#include "simstep/submatrix_records.h"
#include "startup/arith_checks.h"
#include "statements/statement_blocks.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/update_completion.h"

namespace newton_model {

namespace {

using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

constexpr std::int32_t s_com = 1;
constexpr std::int32_t cs_x0 = 1, cs_elas = 2, cs_xl = 3, cs_pl = 4, cs_err = 5;
constexpr std::int32_t vc_p = 1, vc_x = 2;

std::vector<float>& coefficient(std::int32_t csno) { return tiny_model::storage().coefficients[csno]; }

// ---- Reads and formulas.

constexpr std::array<std::string_view, 1> idx_c{"c"};
constexpr std::array<std::int32_t, 1> set_c{s_com};
const statement_info info_s00001{statement_kind::formula, 6, 1, 10, "ERR", false, true, idx_c, set_c};

// ERR(c) = 100 * LOGE(XL(c) / (X0(c) * PL(c)^ELAS(c))), (all,c,COM).
void s00001(const routine_args& a) {
  const auto& x0 = coefficient(cs_x0);
  const auto& elas = coefficient(cs_elas);
  const auto& xl = coefficient(cs_xl);
  const auto& pl = coefficient(cs_pl);
  auto& err = coefficient(cs_err);
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame& fr) {
    const std::int32_t ncom = statement_frame::size(s_com);
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const auto k = static_cast<std::size_t>(c - 1);
      const float level = x0[k] * std::pow(pl[k], elas[k]);
      err[k] = 100.0f * std::log(static_cast<float>(fr.divide(xl[k], level, {c})));
    }
  });
}

const std::array<block_row, 6> rows{{
    {row_kind::set, 1},
    {row_kind::read_write_display, 2},
    {row_kind::read_write_display, 3},
    {row_kind::read_write_display, 4},
    {row_kind::read_write_display, 5},
    {row_kind::compiled, 6, &info_s00001, &s00001},
}};

// The data part's one block, closed by the range test of the initial
// values on the first pass, once per pass.
void data_block(const trov::read_formula_context& c) {
  statement_blocks::run_block(rows, c.block);
  if (c.block.status.is_error()) return;
  if ((c.block.fstpas || c.postsimpass3) && !c.checked) {
    range_checks::qgcaiv(c.kstepa, c.kmstsl, c.ksinta, c.autacc, c.postsimpass3, c.silen, c.minsil, c.minsfl,
                         c.udrtst, c.inrtst, c.inrange, c.contsi, c.block.status);
    c.checked = true;
  }
}

// ---- Equations: every submatrix built by the library from its records.

void submatrix(const trov::equation_block_context& c) {
  submatrix_records::pass_switches s;
  s.doeq = c.pgdoeq;
  s.axsun = c.axsun;
  s.kstep = c.kstepa;
  s.echo1 = mvinc1::sim().echo1;
  s.ewkun = c.ewkun;
  s.kzc = mvinc1::sim().kzc;
  s.ndewk = c.ndewk;
  s.svef = !mvinc1::sim().fmrhsc;
  s.strhs = c.strhs;
  s.calcnewterr = c.calcnewterr;
  s.delnewtvcno = c.delnewtvcno;
  submatrix_records::qgcsm2w(s, c.strhnz, c.errmes);
}

void equations(const trov::equation_block_context& c) {
  if (c.pgdoeq && mvinc1::sim().echo1) kr_output::kr_to_out("t", 0, "\n Equation 'E_x'");
  std::string label = "Equation E_x";
  label.resize(32, ' ');
  kr_callinfo::callinfo_push(label);
  // x, p, $del_Newton.
  for (int k = 0; k < 3 && !c.errmes.is_error(); ++k) submatrix(c);
  kr_callinfo::callinfo_pop(label);
}

void backsolve(const trov::backsolve_block_context&) {}

// ---- Updates: the percentage-change update of coefficient csno by the
// variable vcno, completed into the value after the step and range-tested.

void update_by(const trov::update_block_context& c, std::int32_t csno, std::int32_t vcno, std::int32_t udno,
               std::string_view name) {
  auto& st = tiny_model::storage();
  auto& value = st.coefficients[csno];
  auto& u = st.updates[csno];
  u.resize(value.size(), 0.0f);
  const auto& v = st.variables[vcno];
  std::string label = "update " + std::string(name);
  label.resize(32, ' ');
  kr_callinfo::callinfo_push(label);
  const std::string what = "update of coefficient \"" + std::string(name) + "\"";
  const std::string_view where = "in the QVT file";
  kraprw(" before calculating " + what, where, c.errmes);
  auto& ae = aritherror::vars();
  ae.currentaction = what;
  ae.currentaction2 = where;
  ae.currentigno = 0;
  ae.currentigtp = "ud";
  ae.currentactno1 = udno;
  ae.currentactno2 = 0;
  for (std::size_t k = 0; k < value.size(); ++k) u[k] = v[k] / 100.0f * value[k];
  kraprw2(true, c.axtun, false, 0, " while calculating " + what, where, c.errmes);
  const auto& q = qbqgcom1::vars();
  update_completion::qguda2(c.dwkun, table_store::at(q.dwkpos, csno), c.kstep, c.nstep, c.method,
                            table_store::at(q.cssize, csno), value, u, true, 'p', c.errmes);
  kraprw2(true, c.axtun, true, csno, " while completing " + what, " ", c.errmes);
  kr_callinfo::callinfo_pop(label);
  range_checks::qgpcuv(csno, 'u', c.kstepa, c.kmstsl, c.ksinta, c.autacc, psimmod1::vars().postsimpass3, c.silen,
                       c.minsil, c.minsfl, c.udrtst, c.inrtst, c.rtsiok, c.contsi, c.errmes);
}

void update(const trov::update_block_context& c) {
  if (mvinc1::sim().echo1) kr_output::kr_to_out("t", 0, "Update of \"XL\"");
  update_by(c, cs_xl, vc_x, 1, "XL");
  if (c.errmes.is_error() || !c.contsi) return;
  if (mvinc1::sim().echo1) kr_output::kr_to_out("t", 0, "Update of \"PL\"");
  update_by(c, cs_pl, vc_p, 2, "PL");
}

constexpr std::array<trov::read_formula_block, 1> read_formula_blocks{&data_block};
constexpr std::array<trov::equation_block, 1> equation_blocks{&equations};
constexpr std::array<trov::backsolve_block, 1> backsolve_blocks{&backsolve};
constexpr std::array<trov::update_block, 1> update_blocks{&update};

}  // namespace

const trov::model_descriptor& descriptor() {
  static const trov::model_descriptor d{
      .model_name = "newton",
      .banner = "<newton 01-JAN-2026 (a levels test model of the main program)>",
      .program_name = "QGPROG",
      .program_version = 41000,
      .generation_date = "at 15:22:05 on 12-JUL-2021",
      .krdir = "C:\\KR",
      .install_storage_hooks = tiny_model::descriptor().install_storage_hooks,
      .read_formula_blocks = read_formula_blocks,
      .equation_blocks = equation_blocks,
      .backsolve_blocks = backsolve_blocks,
      .update_blocks = update_blocks,
      .counts = trov::model_counts{.numig = 7, .numfm = 1, .numrd = 4, .numwr = 0, .numds = 0,
                                   .numcs = 5, .numvc = 3, .numeq = 1, .numst = 1, .numss = 0},
  };
  return d;
}

}  // namespace newton_model
