// The Newton test model's storage, statement blocks and descriptor.
#include "model/newton_model.h"

#include <array>
#include <cmath>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"
#include "model/storage_hooks.h"
#include "model/storage_registry.h"
#include "model/update_blocks.h"
#include "statements/statement_blocks.h"
#include "tables/qbqgcom1.h"
#include "values/range_checks.h"

namespace newton_model {

namespace {

using model_storage::element;
using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

constexpr std::int32_t s_com = 1;
constexpr std::int32_t cs_x0 = 1, cs_elas = 2, cs_xl = 3, cs_pl = 4, cs_err = 5;
constexpr std::int32_t vc_p = 1, vc_x = 2;

// ---- Storage: every coefficient over COM, XL and PL updated; p and x over
// COM, $del_Newton without arguments.

const std::array<model_storage::shape_row, 1> coefficient_shapes{{{element::real, {s_com}, "1-5"}}};
const std::array<model_storage::shape_row, 1> update_shapes{{{element::real, {s_com}, "3-4"}}};
const std::array<model_storage::shape_row, 2> variable_shapes{{{element::real, {s_com}, "1-2"},
                                                               {element::real, {-1}, "3"}}};
const model_storage::storage_model storage{5, 3, coefficient_shapes, update_shapes, variable_shapes};

void install_storage() { model_storage::install_model_storage(storage); }

std::span<const std::int32_t> set_sizes() {
  const auto& q = qbqgcom1::vars();
  return q.ssz ? std::span<const std::int32_t>(*q.ssz) : std::span<const std::int32_t>{};
}
void allocate_variables(termination::status_ref st) { trov_v5::ssalvc(qbqgcom1::vars().mmnst, set_sizes(), st); }
void allocate_updates(termination::status_ref st) { trov_u5::ssaluc(qbqgcom1::vars().mmnst, set_sizes(), st); }

// ---- Reads and formulas.

constexpr std::array<std::string_view, 1> idx_c{"c"};
constexpr std::array<std::int32_t, 1> set_c{s_com};
const statement_info info_s00001{statement_kind::formula, 6, 1, 10, "ERR", false, true, idx_c, set_c};

// ERR(c) = 100 * LOGE(XL(c) / (X0(c) * PL(c)^ELAS(c))), (all,c,COM).
void s00001(const routine_args& a) {
  const auto x0 = model_arrays::cs<1>(cs_x0);
  const auto elas = model_arrays::cs<1>(cs_elas);
  const auto xl = model_arrays::cs<1>(cs_xl);
  const auto pl = model_arrays::cs<1>(cs_pl);
  const auto err = model_arrays::cs<1>(cs_err);
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame& fr) {
    const std::int32_t ncom = statement_frame::size(s_com);
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const float level = x0(c) * std::pow(pl(c), elas(c));
      err(c) = 100.0f * std::log(static_cast<float>(fr.divide(xl(c), level, {c})));
    }
  });
}

const std::array<block_row, 6> rows{{
    {row_kind::set, 1},
    {row_kind::read_write_display, 2},
    {row_kind::read_write_display, 3},
    {row_kind::read_write_display, 4},
    {row_kind::read_write_display, 5},
    {row_kind::compiled, 6, info_s00001, &s00001},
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

// ---- Equations: E_x(c), the submatrix of p compiled (s00003), those of x
// (the constant 1) and of $del_Newton (ERR, which carries the Newton error
// terms) built by the library.

constexpr std::array<routine_frames::loop_index, 1> idx_e_x{{{"c", s_com}}};
const equation_blocks::submatrix_info info_s00003{.equation = "E_x", .eqno = 1, .statement = 7, .variable = "p",
                                                  .vcno = vc_p, .ceq = 1, .cvc = 1, .indices = idx_e_x};

// Row c holds -ELAS(c) in column c.
void s00003(equation_blocks::submatrix_frame& f) {
  const auto elas = model_arrays::cs<1>(cs_elas);
  const std::int32_t ncom = f.size(s_com);
  for (std::int32_t c = 1; c <= ncom; ++c) f.row(c, [&] { f.add(c, -elas(c)); });
}

const std::array<equation_blocks::block_row, 4> m00002{{
    equation_blocks::equation("E_x"),
    equation_blocks::library(),
    equation_blocks::compiled(info_s00003, s00003),
    equation_blocks::library(),
}};

// ---- Updates: the percentage-change updates XL(c) = x(c) and PL(c) = p(c),
// each range-tested. The description lists no statement for them.

constexpr std::array<update_blocks::update_statement, 1> statements_xl{{{0, 1, 14}}};
constexpr std::array<update_blocks::update_statement, 1> statements_pl{{{0, 2, 15}}};
const update_blocks::update_info info_s00005{.coefficient = "XL", .csno = cs_xl, .statements = statements_xl};
const update_blocks::update_info info_s00006{.coefficient = "PL", .csno = cs_pl, .statements = statements_pl};

// The change of the frame's coefficient over the step: v(c)/100 times its
// value, v the percentage change of variable vcno.
void percentage_update(update_blocks::update_frame& f, std::int32_t vcno) {
  const auto value = f.value<1>();
  const auto u = f.change<1>();
  const auto v = model_arrays::vc<1>(vcno);
  f.statement([&] {
    const std::int32_t ncom = f.size(s_com);
    for (std::int32_t c = 1; c <= ncom; ++c) u(c) = v(c) / 100.0f * value(c);
  });
}
void s00005(update_blocks::update_frame& f) { percentage_update(f, vc_x); }
void s00006(update_blocks::update_frame& f) { percentage_update(f, vc_p); }

const std::array<update_blocks::block_row, 2> m00004{{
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
      .model_name = "newton",
      .banner = "<newton 01-JAN-2026 (a levels test model of the main program)>",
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
      .counts = trov::model_counts{.numig = 7, .numfm = 1, .numrd = 4, .numwr = 0, .numds = 0,
                                   .numcs = 5, .numvc = 3, .numeq = 1, .numst = 1, .numss = 0},
  };
  return d;
}

}  // namespace newton_model
