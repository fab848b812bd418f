// The bounds test model's storage, statement blocks and descriptor.
#include "model/bounds_model.h"

#include <array>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"
#include "model/storage_hooks.h"
#include "model/storage_registry.h"
#include "model/update_blocks.h"
#include "statements/statement_blocks.h"
#include "tables/qbqgcom1.h"
#include "values/range_checks.h"

namespace bounds_model {

namespace {

using model_storage::element;
using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

constexpr std::int32_t s_reg = 1;
// These numbers must agree with the coefficient list in the header and with the ranges in the
// shape tables below, since storage is looked up by number alone. They do not follow the order of
// the formulas: CB2 is 16 and CB1 is 17. SIG, number 1, has no constant because no routine here
// reads it.
constexpr std::int32_t cs_df = 2, cs_pf = 3, cs_gf = 4, cs_db = 5, cs_pb = 6, cs_gb = 7, cs_plo = 8, cs_phi = 9,
                       cs_ql = 10, cs_pl = 11, cs_gap = 12, cs_qq = 13, cs_cf1 = 14, cs_cf2 = 15, cs_cb2 = 16,
                       cs_cb1 = 17, cs_cq2 = 18, cs_cq3 = 19, cs_cb3 = 20;
// Variables are numbered apart from coefficients, so a level and its variable seldom share a
// number: PF is coefficient 3 but its variable is 1, and QL, PL and GAP (10, 11, 12) move with
// variables 11, 12 and 14. Swapping a cs_ and a vc_ constant would still compile.
constexpr std::int32_t vc_pf = 1, vc_df = 2, vc_gf = 3, vc_pb = 6, vc_db = 7, vc_gb = 8, vc_q = 11, vc_p = 12,
                       vc_e = 14, vc_qq = 15, vc_plo = 19;

// The price floor, as the complementarity statement writes it.
constexpr float floor_price = 0.8f;

// ---- Storage: every coefficient over REG, the levels ones updated; the
// variables over REG but $del_Comp, which has no arguments.

const std::array<model_storage::shape_row, 1> coefficient_shapes{{{element::real, {s_reg}, "1-20"}}};
// The ranges leave out SIG (1) and PHI (9), which stay constant, and 14-20, which the formulas
// compute. What remains is 7 + 4 = 11 coefficients, one for each row of the update block m00004; a
// new update row needs its coefficient added here too.
const std::array<model_storage::shape_row, 1> update_shapes{{{element::real, {s_reg}, "2-8, 10-13"}}};
// A set number of -1 stands for no argument, so variable 22 is a scalar, while 1-21 have one
// element per region.
const std::array<model_storage::shape_row, 2> variable_shapes{{{element::real, {s_reg}, "1-21"},
                                                               {element::real, {-1}, "22"}}};
// The leading 20 and 22 are the numbers of coefficients and variables. They have to match the last
// numbers in the shape ranges and numcs and numvc in the descriptor.
const model_storage::storage_model storage{20, 22, coefficient_shapes, update_shapes, variable_shapes};

void install_storage() { model_storage::install_model_storage(storage); }

// Gives an empty span while the table of set sizes is not allocated, instead of dereferencing an
// empty optional. The span is a view of the table's own vector, so it is fetched afresh for each
// allocation call and should not be kept across a change of ssz.
std::span<const std::int32_t> set_sizes() {
  const auto& q = qbqgcom1::vars();
  return q.ssz ? std::span<const std::int32_t>(*q.ssz) : std::span<const std::int32_t>{};
}
void allocate_variables(termination::status_ref st) { trov_v5::ssalvc(qbqgcom1::vars().mmnst, set_sizes(), st); }
void allocate_updates(termination::status_ref st) { trov_u5::ssaluc(qbqgcom1::vars().mmnst, set_sizes(), st); }

// ---- Reads and formulas.

constexpr std::array<std::string_view, 1> idx_r{"r"};
// Runs parallel to idx_r: position k holds the set over which the index named at position k
// ranges.
constexpr std::array<std::int32_t, 1> set_r{s_reg};
// The first number, 15 to 21 over these seven records, is the statement's number and must equal
// the one in its entry of rows; the second counts the formulas from 1 to 7, the total given as
// numfm in the descriptor.
const statement_info info_s00001{statement_kind::formula, 15, 1, 25, "CF1", false, true, idx_r, set_r};
const statement_info info_s00002{statement_kind::formula, 16, 2, 26, "CF2", false, true, idx_r, set_r};
const statement_info info_s00003{statement_kind::formula, 17, 3, 27, "CB2", false, true, idx_r, set_r};
const statement_info info_s00004{statement_kind::formula, 18, 4, 28, "CB1", false, true, idx_r, set_r};
const statement_info info_s00005{statement_kind::formula, 19, 5, 29, "CQ2", false, true, idx_r, set_r};
const statement_info info_s00006{statement_kind::formula, 20, 6, 30, "CQ3", false, true, idx_r, set_r};
const statement_info info_s00007{statement_kind::formula, 21, 7, 31, "CB3", false, true, idx_r, set_r};

// lhs(r) = 1 - rhs(r), (all,r,REG): the other state of a two-way switch.
void complement(const statement_info& info, const routine_args& a, std::int32_t cs_lhs, std::int32_t cs_rhs) {
  // The right-hand side must already hold this pass's values, so the row that computes it has to
  // come earlier in rows: CF1 before CF2, CQ2 before CQ3.
  const auto rhs = model_arrays::cs<1>(cs_rhs);
  const auto lhs = model_arrays::cs<1>(cs_lhs);
  statement_frame f(info, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    // With rhs exactly 0 or 1 the result is exactly 1 or 0 in float, so the two states of a switch
    // add up to 1 in every region.
    for (std::int32_t r = 1; r <= nreg; ++r) lhs(r) = 1.0f - rhs(r);
  });
}

// CF1(r) = IF(PF(r) - GF(r) < 0.8, 1), (all,r,REG): the price at its floor.
void s00001(const routine_args& a) {
  const auto pf = model_arrays::cs<1>(cs_pf);
  const auto gf = model_arrays::cs<1>(cs_gf);
  const auto cf1 = model_arrays::cs<1>(cs_cf1);
  statement_frame f(info_s00001, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    // The test is strict, so a price exactly at 0.8 with no purchases counts as off the floor.
    // With PF = 0.8 and GF = 0.1 the difference is about 0.7 and CF1 is 1; with PF = 0.9 and GF =
    // 0 it is 0.
    for (std::int32_t r = 1; r <= nreg; ++r) cf1(r) = pf(r) - gf(r) < floor_price ? 1.0f : 0.0f;
  });
}

// CF2(r) = 1 - CF1(r).
void s00002(const routine_args& a) { complement(info_s00002, a, cs_cf2, cs_cf1); }

// CB2(r) = IF(PB(r) - GB(r) >= PLO(r) AND PB(r) - GB(r) <= PHI(r), 1),
// (all,r,REG): the price inside its band.
void s00003(const routine_args& a) {
  const auto pb = model_arrays::cs<1>(cs_pb);
  const auto gb = model_arrays::cs<1>(cs_gb);
  const auto plo = model_arrays::cs<1>(cs_plo);
  const auto phi = model_arrays::cs<1>(cs_phi);
  const auto cb2 = model_arrays::cs<1>(cs_cb2);
  statement_frame f(info_s00003, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) {
      // Purchases shift the price so that one number tells the three states apart. Take PLO = 0.9,
      // PHI = 1.2 and PB = 1: GB = 0.3 gives 0.7, below the band; GB = 0 gives 1, inside it; GB =
      // -0.3 gives 1.3, above it.
      const float v = pb(r) - gb(r);
      // Both ends belong to the band. The lower test is the exact opposite of the strict one in
      // s00004, so a price at PLO sets CB2 and not CB1; changing one comparison means changing the
      // other.
      cb2(r) = v >= plo(r) && v <= phi(r) ? 1.0f : 0.0f;
    }
  });
}

// CB1(r) = IF(PB(r) - GB(r) < PLO(r), 1), (all,r,REG): the price at the
// floor of its band.
void s00004(const routine_args& a) {
  const auto pb = model_arrays::cs<1>(cs_pb);
  const auto gb = model_arrays::cs<1>(cs_gb);
  const auto plo = model_arrays::cs<1>(cs_plo);
  const auto cb1 = model_arrays::cs<1>(cs_cb1);
  statement_frame f(info_s00004, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    // Must use the same difference and the same bound as s00003, or a region could be in two
    // states of the band, or in neither, and CB3 would come out wrong.
    for (std::int32_t r = 1; r <= nreg; ++r) cb1(r) = pb(r) - gb(r) < plo(r) ? 1.0f : 0.0f;
  });
}

// CQ2(r) = IF(QL(r) - GAP(r) <= QQ(r), 1), (all,r,REG): the quota does not bind.
void s00005(const routine_args& a) {
  const auto ql = model_arrays::cs<1>(cs_ql);
  const auto gap = model_arrays::cs<1>(cs_gap);
  const auto qq = model_arrays::cs<1>(cs_qq);
  const auto cq2 = model_arrays::cs<1>(cs_cq2);
  statement_frame f(info_s00005, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    // Equality counts as not binding. With QQ = 100 and QL = 100, GAP = 0 gives CQ2 = 1, while GAP
    // = -5 gives 105 > 100 and CQ2 = 0, so that CQ3 becomes 1.
    for (std::int32_t r = 1; r <= nreg; ++r) cq2(r) = ql(r) - gap(r) <= qq(r) ? 1.0f : 0.0f;
  });
}

// CQ3(r) = 1 - CQ2(r).
void s00006(const routine_args& a) { complement(info_s00006, a, cs_cq3, cs_cq2); }

// CB3(r) = 1 - CB1(r) - CB2(r), (all,r,REG): the price at the ceiling of its band.
void s00007(const routine_args& a) {
  const auto cb1 = model_arrays::cs<1>(cs_cb1);
  const auto cb2 = model_arrays::cs<1>(cs_cb2);
  const auto cb3 = model_arrays::cs<1>(cs_cb3);
  statement_frame f(info_s00007, a);
  f.run([&](statement_frame&) {
    const std::int32_t nreg = statement_frame::size(s_reg);
    // CB1 and CB2 are never both 1, so the result is 0 or 1 and never -1. It reads what s00003 and
    // s00004 wrote, which is why this formula comes after both.
    for (std::int32_t r = 1; r <= nreg; ++r) cb3(r) = 1.0f - cb1(r) - cb2(r);
  });
}

// Statement 1 is the set, 2-14 are the thirteen reads that fill coefficients 1-13, and 15-21 are
// the formulas for coefficients 14-20. The order matters, because the formulas use the values read
// and some use the results of earlier formulas. Only compiled rows carry a record and a routine.
const std::array<block_row, 21> rows{{
    {row_kind::set, 1},
    {row_kind::read_write_display, 2},
    {row_kind::read_write_display, 3},
    {row_kind::read_write_display, 4},
    {row_kind::read_write_display, 5},
    {row_kind::read_write_display, 6},
    {row_kind::read_write_display, 7},
    {row_kind::read_write_display, 8},
    {row_kind::read_write_display, 9},
    {row_kind::read_write_display, 10},
    {row_kind::read_write_display, 11},
    {row_kind::read_write_display, 12},
    {row_kind::read_write_display, 13},
    {row_kind::read_write_display, 14},
    {row_kind::compiled, 15, info_s00001, &s00001},
    {row_kind::compiled, 16, info_s00002, &s00002},
    {row_kind::compiled, 17, info_s00003, &s00003},
    {row_kind::compiled, 18, info_s00004, &s00004},
    {row_kind::compiled, 19, info_s00005, &s00005},
    {row_kind::compiled, 20, info_s00006, &s00006},
    {row_kind::compiled, 21, info_s00007, &s00007},
}};

// The data part's one block, closed by the range test of the initial
// values on the first pass, once per pass.
void data_block(const trov::read_formula_context& c) {
  // A failed block leaves through the status before the range test, so values that may be only
  // partly read or computed are not tested.
  statement_blocks::run_block(rows, c.block);
  if (c.block.status.is_error()) return;
  // Either the first pass or postsimpass3 asks for the test, and the checked flag, held in the
  // context and not here, stops a second one.
  if ((c.block.fstpas || c.postsimpass3) && !c.checked) {
    range_checks::qgcaiv(c.kstepa, c.kmstsl, c.ksinta, c.autacc, c.postsimpass3, c.silen, c.minsil, c.minsfl,
                         c.udrtst, c.inrtst, c.inrange, c.contsi, c.block.status);
    // Set whatever status the test left, so a test that reported an error is not repeated either.
    c.checked = true;
  }
}

// ---- Equations: the thirteen over REG, every submatrix built by the library
// from its description.

using equation_blocks::equation;
using equation_blocks::library;
// Each library() row belongs to the equation() row above it and stands for one variable of that
// equation: F_dem has three, for df, af and pf. That makes 13 equations and 35 submatrices, 48
// rows. The size is written out, so a dropped row would still compile and leave an empty entry at
// the end.
const std::array<equation_blocks::block_row, 48> m00002{{
    equation("F_dem"),   library(), library(), library(),
    equation("F_clear"), library(), library(),
    equation("F_state"), library(), library(), library(),
    equation("B_dem"),   library(), library(), library(),
    equation("B_clear"), library(), library(),
    equation("B_floor"), library(), library(),
    equation("B_diff"),  library(), library(), library(),
    equation("B_state"), library(), library(), library(), library(),
    equation("Q_dem"),   library(), library(), library(),
    equation("Q_gap"),   library(), library(),
    equation("Q_quota"), library(), library(),
    equation("Q_diff"),  library(), library(), library(),
    equation("Q_state"), library(), library(), library(),
}};

// ---- Updates: the levels by their percentage changes or changes, each
// range-tested. The description lists no statement for them (automatic
// updates of levels variables).

template <std::int32_t N>
constexpr std::array<update_blocks::update_statement, 1> numbered{{{0, N, 0}}};
// The argument, 1 to 11 in the order of the rows of m00004, becomes the middle number of the
// statement; the zeros on either side mark a levels variable's update that has no statement of its
// own.
constexpr auto statements_pf = numbered<1>;
constexpr auto statements_df = numbered<2>;
constexpr auto statements_gf = numbered<3>;
constexpr auto statements_pb = numbered<4>;
constexpr auto statements_db = numbered<5>;
constexpr auto statements_gb = numbered<6>;
constexpr auto statements_ql = numbered<7>;
constexpr auto statements_pl = numbered<8>;
constexpr auto statements_gap = numbered<9>;
constexpr auto statements_qq = numbered<10>;
constexpr auto statements_plo = numbered<11>;
const update_blocks::update_info info_s00008{.coefficient = "PF", .csno = cs_pf, .statements = statements_pf};
const update_blocks::update_info info_s00009{.coefficient = "DF", .csno = cs_df, .statements = statements_df};
// Kind 'c' has to go with change_update in m00004, as the kind and the routine are chosen
// separately and nothing here compares them. The completion treats the kinds differently, for
// instance when a new value falls below 0.
const update_blocks::update_info info_s00010{
    .coefficient = "GF", .csno = cs_gf, .kind = 'c', .statements = statements_gf};
const update_blocks::update_info info_s00011{.coefficient = "PB", .csno = cs_pb, .statements = statements_pb};
const update_blocks::update_info info_s00012{.coefficient = "DB", .csno = cs_db, .statements = statements_db};
// Net purchases are negative when the price is at its ceiling and may be zero inside the band. A
// percentage change could not move them off zero, so they are updated by ordinary changes.
const update_blocks::update_info info_s00013{
    .coefficient = "GB", .csno = cs_gb, .kind = 'c', .statements = statements_gb};
const update_blocks::update_info info_s00014{.coefficient = "QL", .csno = cs_ql, .statements = statements_ql};
const update_blocks::update_info info_s00015{.coefficient = "PL", .csno = cs_pl, .statements = statements_pl};
const update_blocks::update_info info_s00016{
    .coefficient = "GAP", .csno = cs_gap, .kind = 'c', .statements = statements_gap};
const update_blocks::update_info info_s00017{.coefficient = "QQ", .csno = cs_qq, .statements = statements_qq};
const update_blocks::update_info info_s00018{.coefficient = "PLO", .csno = cs_plo, .statements = statements_plo};

// The change of the frame's coefficient over the step: v(r)/100 times its
// value, v the percentage change of variable vcno.
template <std::int32_t Vcno>
void percentage_update(update_blocks::update_frame& f) {
  // The old level is read from one array and the change written to another; the completion then
  // adds the two, so the routine must not add the level itself.
  const auto value = f.value<1>();
  const auto u = f.change<1>();
  const auto v = model_arrays::vc<1>(Vcno);
  f.statement([&] {
    const std::int32_t nreg = f.size(s_reg);
    // A level of 50 with v = 4 gives a change of 4 / 100 * 50 = 2, and the completed update is 52.
    // A level of zero stays zero whatever v is.
    for (std::int32_t r = 1; r <= nreg; ++r) u(r) = v(r) / 100.0f * value(r);
  });
}
// The coefficient changes by the ordinary change of variable vcno.
template <std::int32_t Vcno>
void change_update(update_blocks::update_frame& f) {
  const auto u = f.change<1>();
  const auto v = model_arrays::vc<1>(Vcno);
  f.statement([&] {
    const std::int32_t nreg = f.size(s_reg);
    // No division by 100 and no use of the old level: v = 0.3 moves a level of 0 to 0.3.
    for (std::int32_t r = 1; r <= nreg; ++r) u(r) = v(r);
  });
}

// Every row ties a coefficient's record to the variable that moves it, and the pairing is made
// only here. A wrong vc_ constant would compile and move the level by another variable's result.
const std::array<update_blocks::block_row, 11> m00004{{
    update_blocks::update_tested(info_s00008, percentage_update<vc_pf>),
    update_blocks::update_tested(info_s00009, percentage_update<vc_df>),
    update_blocks::update_tested(info_s00010, change_update<vc_gf>),
    update_blocks::update_tested(info_s00011, percentage_update<vc_pb>),
    update_blocks::update_tested(info_s00012, percentage_update<vc_db>),
    update_blocks::update_tested(info_s00013, change_update<vc_gb>),
    update_blocks::update_tested(info_s00014, percentage_update<vc_q>),
    update_blocks::update_tested(info_s00015, percentage_update<vc_p>),
    update_blocks::update_tested(info_s00016, change_update<vc_e>),
    update_blocks::update_tested(info_s00017, percentage_update<vc_qq>),
    update_blocks::update_tested(info_s00018, percentage_update<vc_plo>),
}};

constexpr std::array<trov::read_formula_block, 1> read_formula_blocks{&data_block};
const std::array<trov::equation_block, 1> equation_blocks{m00002};
// The model backsolves no variable, yet the array has one element: a value-initialised block
// without rows.
const std::array<trov::backsolve_block, 1> backsolve_blocks{};
const std::array<trov::update_block, 1> update_blocks{m00004};

}  // namespace

const trov::model_descriptor& descriptor() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The counts repeat what the tables above contain and must be changed with them: numig = 34
  // equals 1 set, 13 reads, 7 formulas and 13 equations, the updates having no statement number.
  static const trov::model_descriptor d{
      .model_name = "bounds",
      .banner = "<bounds 01-JAN-2026 (a test model of the main program with complementarities of every bound kind)>",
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
      .counts = trov::model_counts{.numig = 34, .numfm = 7, .numrd = 13, .numwr = 0, .numds = 0,
                                   .numcs = 20, .numvc = 22, .numeq = 13, .numst = 1, .numss = 0},
  };
  return d;
}

}  // namespace bounds_model
