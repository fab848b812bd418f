// The quota test model's storage, statement blocks and descriptor.
#include "model/quota_model.h"

#include <array>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"
#include "model/storage_hooks.h"
#include "model/storage_registry.h"
#include "model/update_blocks.h"
#include "statements/statement_blocks.h"
#include "tables/qbqgcom1.h"
#include "values/range_checks.h"

namespace quota_model {

namespace {

using model_storage::element;
using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

constexpr std::int32_t s_reg = 1;
constexpr std::int32_t cs_ql = 2, cs_pl = 3, cs_pwl = 4, cs_gap = 5, cs_c2 = 6, cs_c3 = 7;
constexpr std::int32_t vc_q = 1, vc_p = 2, vc_pw = 3, vc_e = 5;

// The quota, as the complementarity statement writes it.
constexpr float quota = 10.0f;

// ---- Storage: every coefficient over REG, QL to GAP updated; the variables
// over REG but $del_Comp, which has no arguments.

const std::array<model_storage::shape_row, 1> coefficient_shapes{{{element::real, {s_reg}, "1-7"}}};
const std::array<model_storage::shape_row, 1> update_shapes{{{element::real, {s_reg}, "2-5"}}};
const std::array<model_storage::shape_row, 2> variable_shapes{{{element::real, {s_reg}, "1-6"},
                                                               {element::real, {-1}, "7"}}};
const model_storage::storage_model storage{7, 7, coefficient_shapes, update_shapes, variable_shapes};

void install_storage() { model_storage::install_model_storage(storage); }

std::span<const std::int32_t> set_sizes() {
  const auto& q = qbqgcom1::vars();
  return q.ssz ? std::span<const std::int32_t>(*q.ssz) : std::span<const std::int32_t>{};
}
void allocate_variables(termination::status_ref st) { trov_v5::ssalvc(qbqgcom1::vars().mmnst, set_sizes(), st); }
void allocate_updates(termination::status_ref st) { trov_u5::ssaluc(qbqgcom1::vars().mmnst, set_sizes(), st); }

// ---- Reads and formulas.

constexpr std::array<std::string_view, 1> idx_r{"r"};
constexpr std::array<std::int32_t, 1> set_r{s_reg};
const statement_info info_s00001{statement_kind::formula, 7, 1, 16, "C2", false, true, idx_r, set_r};
const statement_info info_s00002{statement_kind::formula, 8, 2, 17, "C3", false, true, idx_r, set_r};

// C2(r) = IF(QL(r) - GAP(r) <= 10, 1), (all,r,REG): the quota does not bind.
void s00001(const routine_args& a) {
  const auto ql = model_arrays::cs<1>(cs_ql);
  const auto gap = model_arrays::cs<1>(cs_gap);
  const auto c2 = model_arrays::cs<1>(cs_c2);
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) c2(r) = ql(r) - gap(r) <= quota ? 1.0f : 0.0f;
  });
}

// C3(r) = 1 - C2(r), (all,r,REG).
void s00002(const routine_args& a) {
  const auto c2 = model_arrays::cs<1>(cs_c2);
  const auto c3 = model_arrays::cs<1>(cs_c3);
  statement_frame f(info_s00002, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) c3(r) = 1.0f - c2(r);
  });
}

const std::array<block_row, 8> rows{{
    {row_kind::set, 1},
    {row_kind::read_write_display, 2},
    {row_kind::read_write_display, 3},
    {row_kind::read_write_display, 4},
    {row_kind::read_write_display, 5},
    {row_kind::read_write_display, 6},
    {row_kind::compiled, 7, info_s00001, &s00001},
    {row_kind::compiled, 8, info_s00002, &s00002},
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

// ---- Equations: E_dem, E_gap and E_quota over REG, every submatrix built by
// the library from its description.

const std::array<equation_blocks::block_row, 12> m00002{{
    equation_blocks::equation("E_dem"),
    equation_blocks::library(),
    equation_blocks::library(),
    equation_blocks::library(),
    equation_blocks::equation("E_gap"),
    equation_blocks::library(),
    equation_blocks::library(),
    equation_blocks::library(),
    equation_blocks::equation("E_quota"),
    equation_blocks::library(),
    equation_blocks::library(),
    equation_blocks::library(),
}};

// ---- Updates: the levels of q, p and pw by their percentage changes, the
// gap by its change, each range-tested. The description lists no statement
// for them (automatic updates of levels variables).

constexpr std::array<update_blocks::update_statement, 1> statements_ql{{{0, 1, 0}}};
constexpr std::array<update_blocks::update_statement, 1> statements_pl{{{0, 2, 0}}};
constexpr std::array<update_blocks::update_statement, 1> statements_pwl{{{0, 3, 0}}};
constexpr std::array<update_blocks::update_statement, 1> statements_gap{{{0, 4, 0}}};
const update_blocks::update_info info_s00003{.coefficient = "QL", .csno = cs_ql, .statements = statements_ql};
const update_blocks::update_info info_s00004{.coefficient = "PL", .csno = cs_pl, .statements = statements_pl};
const update_blocks::update_info info_s00005{.coefficient = "PWL", .csno = cs_pwl, .statements = statements_pwl};
const update_blocks::update_info info_s00006{
    .coefficient = "GAP", .csno = cs_gap, .kind = 'c', .statements = statements_gap};

// The change of the frame's coefficient over the step: v(r)/100 times its
// value, v the percentage change of variable vcno.
void percentage_update(update_blocks::update_frame& f, std::int32_t vcno) {
  const auto value = f.value<1>();
  const auto u = f.change<1>();
  const auto v = model_arrays::vc<1>(vcno);
  f.statement([&] {
    const std::int32_t nreg = f.size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) u(r) = v(r) / 100.0f * value(r);
  });
}
void s00003(update_blocks::update_frame& f) { percentage_update(f, vc_q); }
void s00004(update_blocks::update_frame& f) { percentage_update(f, vc_p); }
void s00005(update_blocks::update_frame& f) { percentage_update(f, vc_pw); }
// The gap changes by e(r).
void s00006(update_blocks::update_frame& f) {
  const auto u = f.change<1>();
  const auto e = model_arrays::vc<1>(vc_e);
  f.statement([&] {
    const std::int32_t nreg = f.size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) u(r) = e(r);
  });
}

const std::array<update_blocks::block_row, 4> m00004{{
    update_blocks::update_tested(info_s00003, s00003),
    update_blocks::update_tested(info_s00004, s00004),
    update_blocks::update_tested(info_s00005, s00005),
    update_blocks::update_tested(info_s00006, s00006),
}};

constexpr std::array<trov::read_formula_block, 1> read_formula_blocks{&data_block};
const std::array<trov::equation_block, 1> equation_blocks{m00002};
const std::array<trov::backsolve_block, 1> backsolve_blocks{};
const std::array<trov::update_block, 1> update_blocks{m00004};

}  // namespace

const trov::model_descriptor& descriptor() {
  static const trov::model_descriptor d{
      .model_name = "quota",
      .banner = "<quota 01-JAN-2026 (a test model of the main program with a complementarity)>",
      .program_name = "QGPROG",
      .program_version = 41000,
      .generation_date = "at 15:22:05 on 12-JUL-2021",
      .krdir = "C:\\KR",
      .install_storage_hooks = install_storage,
      .read_formula_blocks = read_formula_blocks,
      .equation_blocks = equation_blocks,
      .backsolve_blocks = backsolve_blocks,
      .update_blocks = update_blocks,
      .allocate_variables = allocate_variables,
      .allocate_updates = allocate_updates,
      .counts = trov::model_counts{.numig = 11, .numfm = 2, .numrd = 5, .numwr = 0, .numds = 0,
                                   .numcs = 7, .numvc = 7, .numeq = 3, .numst = 1, .numss = 0},
  };
  return d;
}

}  // namespace quota_model
