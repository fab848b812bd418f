// The frame of the compiled submatrix routines and the walk of an equation
// block, over a few routines of a small system written for the test:
//   sets 1 (3 elements), 2 (2) and 3 (empty); variables pm (1, over set 1,
//   columns 1-3) and qo (2, over set 2, columns 4-5); equations GOVU (1, over
//   set 2, rows 1-2) and TGC (2, over set 1, rows 3-5);
//   A(k,r) over sets 1 and 2 holds 1, 0, 5 (r = 1) and 2, 4, 0 (r = 2).
// The entries stored, the count cells, the right-hand side, the echo lines,
// the call-stack labels, the arithmetic-error record and the calls of qgier
// are checked against what the rules of the frame give for these data,
// worked out here by hand.
#include "model/equation_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <limits>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "closure/step_data.h"
#include "diagnostics/aritherror.h"
#include "lu/qgmnz.h"
#include "model/model_descriptor.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/nonzero_store.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"

namespace {

using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using routine_frames::loop_index;
using test_support::run_captured;

constexpr std::int32_t s_com = 1, s_reg = 2, s_empty = 3;

// The routines' data, which the test sets.
float A[3][2];     // A(k,r) at A[k-1][r-1]
float num[2], den[2];
float logarg[2];

constexpr std::array<loop_index, 1> idx_r{{{"r", s_reg}}};

// GOVU, pm: a row per region, the entries A(k,r) of every k.
const submatrix_info row_per_pass{.equation = "GOVU", .eqno = 1, .statement = 31, .variable = "pm", .vcno = 1,
                                  .ceq = 1, .cvc = 1};
void s00001(submatrix_frame& f) {
  for (std::int32_t r = 1; r <= f.size(s_reg); ++r) {
    f.row(r, [&] {
      for (std::int32_t k = 1; k <= f.size(s_com); ++k) f.add(k, A[k - 1][r - 1]);
    });
  }
}

// GOVU, qo: one entry per row, the quotient num(r)/den(r) in column r.
const submatrix_info one_per_row{.equation = "GOVU", .eqno = 1, .statement = 31, .variable = "qo", .vcno = 2,
                                 .ceq = 1, .cvc = 2, .indices = idx_r};
void s00002(submatrix_frame& f) {
  for (std::int32_t r = 1; r <= f.size(s_reg); ++r) {
    f.row(r, [&] { f.add(r, static_cast<float>(f.divide(num[r - 1], den[r - 1], 1, {r}))); });
  }
}

// TGC, pm, merging: row i holds the constant 1 in column i and A(k,1) in
// every column k.
const submatrix_info merging{.equation = "TGC", .eqno = 2, .statement = 32, .variable = "pm", .vcno = 1, .ceq = 2,
                             .cvc = 1, .merging = true};
void s00003(submatrix_frame& f) {
  for (std::int32_t i = 1; i <= f.size(s_com); ++i) {
    f.row(i, [&] {
      f.add_constant(i, 1.0F);
      for (std::int32_t k = 1; k <= f.size(s_com); ++k) f.add(k, A[k - 1][0]);
    });
  }
}

// TGC, qo: rows over the empty set.
const submatrix_info empty_loop{.equation = "TGC", .eqno = 2, .statement = 32, .variable = "qo", .vcno = 2,
                                .ceq = 2, .cvc = 2};
void s00004(submatrix_frame& f) {
  for (std::int32_t j = 1; j <= f.size(s_empty); ++j) f.row(j, [&] { f.add_constant(1, 1.0F); });
}

// GOVU, qo: LOGE(arg(r)) in column r.
const submatrix_info logarithms{.equation = "GOVU", .eqno = 1, .statement = 31, .variable = "qo", .vcno = 2,
                                .ceq = 1, .cvc = 2, .indices = idx_r};
void s00005(submatrix_frame& f) {
  for (std::int32_t r = 1; r <= f.size(s_reg); ++r) {
    f.row(r, [&] { f.add(r, static_cast<float>(f.loge(logarg[r - 1], 1, {r}))); });
  }
}

// Prints the call stack from inside a routine.
void s00006(submatrix_frame&) { kr_callinfo::print_callstack(); }

using entry = test_support::stored_entry;

class EquationBlocksTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    std::feclearexcept(FE_ALL_EXCEPT);
    test_support::current<EquationBlocksTest>::test = this;
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t axtun, termination::status_ref) {
      test_support::current<EquationBlocksTest>::test->qgier_calls.push_back({ier, axtun});
    };
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = 3;
    q.ssz = std::vector<std::int32_t>{3, 2, 0};
    q.numvc = 2;
    q.ncp = std::vector<std::int32_t>{3, 2};
    q.colbf = std::vector<std::int32_t>{0, 3};
    q.smnd = std::vector<char>{'y', 'y'};
    q.numeq = 2;
    q.rowbf = std::vector<std::int32_t>{0, 2};
    q.numceq = 2;
    q.ceqrinfo = std::vector<float>(4, -1.0F);
    const float a[3][2] = {{1, 2}, {0, 4}, {5, 0}};
    for (int k = 0; k < 3; ++k)
      for (int r = 0; r < 2; ++r) A[k][r] = a[k][r];
    mvinc5b::allmco1(3, st_);
    qgmnz::allmnz2("p", 50, 50, 50, st_);
    qgmnz::vars().eqnz = 0;
    // Columns for the right-hand-side mode: pm("1") shocked by 10, pm("2")
    // exogenous, the rest on the left-hand side, pm("3") as its column 2.
    auto& m5 = mvinc5::vars();
    std::int32_t n = 5;
    mvinc5::allmnc(n, st_);
    n = 5;
    mvinc5::allmnr(n, st_);
    const char letters[] = "sxnnn";
    for (std::size_t c = 0; c < 5; ++c) {
      (*m5.shenv)[c] = letters[c];
      (*m5.lhsmap)[c] = static_cast<std::int32_t>(c);
      (*m5.xshock)[c] = c == 0 ? 10.0F : 0.0F;
    }
    (*m5.lhsmap)[2] = 2;
    ASSERT_EQ(st_, std::string(70, ' '));
  }
  void TearDown() override {
    test_support::current<EquationBlocksTest>::test = nullptr;
    reset_around_each::TearDown();
  }

  trov::equation_block_context context(bool pgdoeq = true) {
    return {.axtun = 61, .kstep = 1, .pgdoeq = pgdoeq, .strhnz = strhnz_, .errmes = st_, .step = step_};
  }
  test_support::run_result run(const submatrix_info& info, equation_blocks::submatrix_body body, bool pgdoeq = true) {
    const auto depth = kr_callinfo::stack_depth();
    auto r = run_captured([&] { equation_blocks::run_submatrix(info, body, context(pgdoeq)); });
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(kr_callinfo::stack_depth(), depth);
    return r;
  }
  static std::vector<entry> stored() { return test_support::stored_entries(); }
  float cell(std::int32_t ceq, std::int32_t cvc) const { return (*qbqgcom1::vars().ceqrinfo)[(ceq - 1) + 2 * (cvc - 1)]; }

  struct qgier_call {
    std::int32_t ier, axtun;
    bool operator==(const qgier_call&) const = default;
  };
  std::vector<qgier_call> qgier_calls;
  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
  std::int32_t strhnz_ = 0;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's step columns
  std::string st_ = std::string(70, ' ');
};

// The entry rule and the skips on the row-per-pass routine: zeros dropped
// unless kept; in the right-hand-side mode the shocked column's entries go
// to the right-hand side times the shock, the "x" column's nowhere, and the
// count cell holds both counts; a variable flagged "n" or the equations
// switch off build nothing and leave the cell as it was.
TEST_F(EquationBlocksTest, EntryRuleAndSkips) {
  struct pass_case {
    const char* what;
    char smnd;
    bool pgdoeq, kzc, fmrhsc;
    std::vector<entry> want;
    float cell;
    std::vector<float> rhs;  // cumcol of rows 1 and 2
  };
  const std::vector<pass_case> cases{
      {"plain", 'y', true, false, false, {{1, 1, 1}, {1, 3, 5}, {2, 1, 2}, {2, 2, 4}}, 4, {0, 0}},
      {"zeros kept", 'y', true, true, false, {{1, 1, 1}, {1, 2, 0}, {1, 3, 5}, {2, 1, 2}, {2, 2, 4}, {2, 3, 0}}, 6,
       {0, 0}},
      {"shocks to the right-hand side", 'y', true, false, true, {{1, 2, 5}}, 3, {10, 20}},
      {"variable not needed", 'n', true, false, false, {}, -1, {0, 0}},
      {"equations not carried out", 'y', false, false, false, {}, -1, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qgmnz::vars().eqnz = 0;
    (*qbqgcom1::vars().ceqrinfo)[0] = -1.0F;
    std::fill(mvinc5::vars().cumcol->begin(), mvinc5::vars().cumcol->end(), 0.0F);
    (*qbqgcom1::vars().smnd)[0] = c.smnd;
    mvinc1::sim().kzc = c.kzc;
    mvinc1::sim().fmrhsc = c.fmrhsc;
    mvinc1::sim().echo1 = true;
    const auto r = run(row_per_pass, s00001, c.pgdoeq);
    EXPECT_EQ(stored(), c.want);
    EXPECT_EQ(cell(1, 1), c.cell);
    EXPECT_EQ((*mvinc5::vars().cumcol)[0], c.rhs[0]);
    EXPECT_EQ((*mvinc5::vars().cumcol)[1], c.rhs[1]);
    // The routine's action in the arithmetic-error record, built or not.
    const auto& a = aritherror::vars();
    EXPECT_EQ(a.currentaction.view(), fixed_text::pad("submatrix for variable \"pm\"", 120));
    EXPECT_EQ(a.currentaction2.view(), fixed_text::pad(" in equation \"GOVU\"", 120));
    EXPECT_EQ(a.currentigno, 31);
    EXPECT_EQ(a.currentigtp.view(), "sm");
    EXPECT_EQ(a.currentactno1, 1);
    EXPECT_EQ(a.currentactno2, 1);
    EXPECT_EQ(r.out.find("Submatrix for variable") != std::string::npos, !c.want.empty()) << r.out;
  }
}

// The frame places the entries by the step's columns of its context: over a
// record of tables of its own, pm("1") on the left-hand side as its column
// 4, pm("2") shocked by 3, pm("3") exogenous; the run's letters are not read
// and the run's right-hand side stays as it was.
TEST_F(EquationBlocksTest, EntriesArePlacedByTheContextsStepColumns) {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  m5.shenv = std::vector<char>{'n', 's', 'x', 'n', 'n'};
  m5.shenv_shape = {5, 1};
  m5.lhsmap = std::vector<std::int32_t>{4, 0, 0, 1, 2};
  m5.xshock = std::vector<float>{0.0F, 3.0F, 0.0F, 0.0F, 0.0F};
  m5.cumcol = std::vector<float>(5, 0.0F);
  m5.cumcol_shape = {5, 1};
  step_data::step_columns own(m5, sim);
  mvinc1::sim().fmrhsc = true;
  const trov::equation_block_context c{.axtun = 61, .pgdoeq = true, .strhnz = strhnz_, .errmes = st_, .step = own};
  const auto r = run_captured([&] { equation_blocks::run_submatrix(row_per_pass, s00001, c); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(stored(), (std::vector<entry>{{1, 4, 1}, {2, 4, 2}}));
  EXPECT_EQ(*m5.cumcol, (std::vector<float>{0, 12, 0, 0, 0}));
  EXPECT_EQ(cell(1, 1), 3);
  EXPECT_EQ(*mvinc5::vars().cumcol, std::vector<float>(5, 0.0F));
}

// The echo lines and the call-stack labels, byte by byte: the equation's
// line before its label is pushed, then the submatrix's line and its count.
TEST_F(EquationBlocksTest, EchoLinesAndLabels) {
  mvinc1::sim().echo1 = true;
  const std::array<equation_blocks::block_row, 3> block{
      {equation_blocks::equation("GOVU"), equation_blocks::compiled(row_per_pass, s00001),
       equation_blocks::compiled(empty_loop, s00006)}};
  auto c = context();
  auto r = run_captured([&] { equation_blocks::run_block(block, c); });
  ASSERT_FALSE(r.stopped) << r.out;
  // The terminal's lines without the blank each begins with; the call stack
  // printed from inside the second routine, its labels without their
  // trailing blanks.
  std::vector<std::string> lines;
  for (const auto& l : test_support::lines_of(r.out)) lines.push_back(l.substr(1));
  ASSERT_EQ(lines.size(), 11u) << r.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"", " Equation 'GOVU'", "    Submatrix for variable 'pm'",
                                      "    (Number of nonzeros is 4.)", "    Submatrix for variable 'qo'"}));
  EXPECT_EQ(lines[5], "CALLSTACK INFORMATION:");
  EXPECT_EQ(lines[7], "\tEquation GOVU");
  EXPECT_EQ(lines[8], "\tsubmatrix qo");
  EXPECT_EQ(lines[10], "    (Number of nonzeros is 0.)");
  EXPECT_EQ(equation_blocks::equation_echo("GOVU"), "\\\\n Equation 'GOVU'");
  // With the right-hand side formed from the submatrices, the count line
  // names both counts.
  mvinc1::sim().fmrhsc = true;
  r = run(row_per_pass, s00001);
  EXPECT_NE(r.out.find("    (There are 1 nonzeros on the LHS and 2 corresponding to shocks.)\n"), std::string::npos)
      << r.out;
  // The equations switch off: no line at all, every routine still called.
  r = run_captured([&] { equation_blocks::run_block(block, context(false)); });
  EXPECT_EQ(r.out, "");
}

// Two zero divisors in one call: both quotients 1.0, only the first
// recorded, no count echo, qgier once after the rows; a NaN divisor divides
// and is not recorded.
TEST_F(EquationBlocksTest, DivisionByZero) {
  mvinc1::sim().echo1 = true;
  num[0] = 3;
  num[1] = -2;
  den[0] = den[1] = 0;
  auto r = run(one_per_row, s00002);
  EXPECT_EQ(stored(), (std::vector<entry>{{1, 4, 1.0F}, {2, 5, 1.0F}}));
  EXPECT_EQ(cell(1, 2), 2);
  EXPECT_EQ(r.out.find("Number of nonzeros"), std::string::npos) << r.out;
  EXPECT_EQ(qgier_calls, (std::vector<qgier_call>{{2, 61}}));
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errordivno, 1);
  EXPECT_EQ(a.errorrval1, 3.0F);
  EXPECT_EQ(a.errorrval2, 0.0F);
  EXPECT_EQ(a.numactiveind, 1);
  EXPECT_EQ(a.errorindname[1].view(), "r           ");
  EXPECT_EQ(a.errorindsetno[1], s_reg);
  EXPECT_EQ(a.errorindval[1], 1);

  qgier_calls.clear();
  qgmnz::vars().eqnz = 0;
  aritherror::vars().errordivno = 0;
  den[0] = std::numeric_limits<float>::quiet_NaN();
  den[1] = 4;
  r = run(one_per_row, s00002);
  EXPECT_EQ(stored(), (std::vector<entry>{{1, 4, std::numeric_limits<float>::quiet_NaN()}, {2, 5, -0.5F}}));
  EXPECT_TRUE(qgier_calls.empty());
  EXPECT_EQ(aritherror::vars().errordivno, 0);
  EXPECT_NE(r.out.find("(Number of nonzeros is 2.)"), std::string::npos) << r.out;
}

// A logarithm of a number not above 0 is reported at once, every time, and
// taken all the same; the report after the rows follows too.
TEST_F(EquationBlocksTest, LogarithmOfANumberNotAboveZero) {
  // The logarithms raise the floating-point flags: a warning here.
  krbas1::vars().arithmeticproblemfatal = false;
  logarg[0] = -1;
  logarg[1] = 0;
  run(logarithms, s00005);
  EXPECT_EQ(qgier_calls, (std::vector<qgier_call>{{32, 61}, {32, 61}, {32, 61}}));
  EXPECT_EQ(aritherror::vars().errorlogeno, 1);
  EXPECT_EQ(aritherror::vars().errorrval1, 0.0F);
  EXPECT_EQ(aritherror::vars().errorindval[1], 2);
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A merging routine: a column met again in its row adds to the row's entry,
// a zero term is dropped before it merges, and a column of an earlier row
// starts a new entry.
TEST_F(EquationBlocksTest, MergingRoutine) {
  run(merging, s00003);
  EXPECT_EQ(stored(), (std::vector<entry>{{3, 1, 2}, {3, 3, 5}, {4, 2, 1}, {4, 1, 1}, {4, 3, 5}, {5, 3, 6}, {5, 1, 1}}));
  EXPECT_EQ(cell(2, 1), 7);
}

// Rows over an empty set: no row handed over, the count 0.
TEST_F(EquationBlocksTest, EmptyLoopSet) {
  mvinc1::sim().echo1 = true;
  const auto r = run(empty_loop, s00004);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(cell(2, 2), 0);
  EXPECT_NE(r.out.find("(Number of nonzeros is 0.)"), std::string::npos) << r.out;
}

// The row buffers are made large enough for the largest variable of the
// compiled routines before the first block; a block that does not begin
// with an equation stops the run as an internal error.
TEST_F(EquationBlocksTest, RowBuffersPreparedForTheBlocks) {
  mvinc5b::allmco1(1, st_);
  const std::array<equation_blocks::block_row, 3> rows{
      {equation_blocks::equation("TGC"), equation_blocks::library(), equation_blocks::compiled(merging, s00003)}};
  const std::array<trov::equation_block, 1> blocks{rows};
  equation_blocks::prepare_row_buffers(blocks, st_);
  EXPECT_EQ(mvinc5b::vars().mco, 3);
  EXPECT_EQ(mvinc5b::vars().lrw->size(), 3u);
  run(merging, s00003);
  EXPECT_EQ(stored().size(), 7u);

  const std::array<trov::equation_block, 1> bad{equation_blocks::block(rows).subspan(1)};
  const auto r = run_captured([&] { equation_blocks::prepare_row_buffers(bad, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-Equation block does not begin with an equation"), std::string::npos) << r.out;
}

}  // namespace
