// The frames of the backsolve and update routines and the walks of their
// blocks, over routines written for the test on the tiny model's storage
// (sets COM of 3 and REG of 2 elements; VOUT(COM,REG) = 10, 20, 30, 15, 25,
// 35; TOT(REG) its sums; variables p(COM), x(COM,REG), t(REG)):
//   backsolve of t from E_t: t(r) = SUM(k,COM, VOUT(k,r)/TOT(r) * (p(k) + x(k,r))),
//   a second backsolve reading it: p(c) = t(1) for every c;
//   an update of VOUT of two statements over parts of its elements.
// The values, the echo lines, the labels, the bookkeeping call after each
// statement, the arithmetic-error record and the completion are checked
// against what the model's rules give for these data, worked out here. The
// range test that ends an update block is checked on the tiny model's
// Auxiliary files (tiny_blocks_test.cpp).
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/qgdebg.h"
#include "diagnostics/aritherror.h"
#include "model/backsolve_blocks.h"
#include "model/model_arrays.h"
#include "model/model_descriptor.h"
#include "model/tiny_model.h"
#include "model/update_blocks.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

constexpr std::int32_t s_com = 1, s_reg = 2;
constexpr std::int32_t cs_vout = 1, cs_tot = 4, vc_p = 1, vc_x = 2, vc_t = 3;

constexpr std::array<routine_frames::loop_index, 2> idx_rk{{{"r", s_reg}, {"k", s_com}}};
const backsolve_blocks::backsolve_info info_t{
    .variable = "t", .vcno = vc_t, .equation = "E_t", .eqno = 2, .statement = 13, .indices = idx_rk};
void backsolve_t(backsolve_blocks::backsolve_frame& f) {
  const auto vout = model_arrays::cs<2>(cs_vout);
  const auto tot = model_arrays::cs<1>(cs_tot);
  const auto p = model_arrays::vc<1>(vc_p);
  const auto x = model_arrays::vc<2>(vc_x);
  const auto t = model_arrays::vc<1>(vc_t);
  for (std::int32_t r = 1; r <= f.size(s_reg); ++r) {
    t(r) = static_cast<float>(f.sum(s_com, [&](std::int32_t k) {
      return f.divide(vout(k, r), tot(r), 1, {r, k}) * static_cast<double>(p(k) + x(k, r));
    }));
  }
}
const backsolve_blocks::backsolve_info info_p{.variable = "p", .vcno = vc_p, .equation = "E_p", .eqno = 3, .statement = 14};
void backsolve_p(backsolve_blocks::backsolve_frame& f) {
  const auto p = model_arrays::vc<1>(vc_p);
  const auto t = model_arrays::vc<1>(vc_t);
  for (std::int32_t c = 1; c <= f.size(s_com); ++c) p(c) = t(1);
  kr_callinfo::print_callstack();
}

// VOUT: statement 1 the change p(c)/100 * VOUT(c,1) over region 1, statement
// 2 (a levels variable's update) x(1,2)/100 * VOUT(1,2) at one element.
constexpr std::array<update_blocks::update_statement, 2> statements_vout{{{20, 4, 27}, {21, 5, 0}}};
const update_blocks::update_info info_vout{.coefficient = "VOUT", .csno = cs_vout, .kind = 'p',
                                           .statements = statements_vout};
void update_vout(update_blocks::update_frame& f) {
  const auto vout = f.value<2>();
  const auto u = f.change<2>();
  const auto p = model_arrays::vc<1>(vc_p);
  const auto x = model_arrays::vc<2>(vc_x);
  f.statement(1, [&] {
    for (std::int32_t c = 1; c <= f.size(s_com); ++c) u(c, 1) = p(c) / 100.0F * vout(c, 1);
  });
  f.statement(2, [&] { u(1, 2) = x(1, 2) / 100.0F * vout(1, 2); });
  kr_callinfo::print_callstack();
}

class BacksolveUpdateBlocksTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    std::feclearexcept(FE_ALL_EXCEPT);
    test_support::current<BacksolveUpdateBlocksTest>::test = this;
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t axtun, termination::status_ref) {
      test_support::current<BacksolveUpdateBlocksTest>::test->qgier_calls.push_back({ier, axtun});
    };
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = 3;
    q.ssz = std::vector<std::int32_t>{3, 2, 2};
    q.numcs = q.mmncs = 7;
    q.cssize = std::vector<std::int64_t>(7, 0);
    (*q.cssize)[0] = 6;
    q.dwkpos = std::vector<std::int64_t>(7, 0);
    tiny_model::coefficient(cs_vout) = {10, 20, 30, 15, 25, 35};
    tiny_model::coefficient(cs_tot) = {60, 75};
    tiny_model::variable(vc_p) = {1, 2, 4};
    tiny_model::variable(vc_x) = {0.5F, -1, 3, 2, 0, -4};
    tiny_model::variable(vc_t);
    tiny_model::update_array(cs_vout).assign(6, -99.0F);  // what a routine finds there does not matter
    // The bookkeeping after each statement marks it done in a data job of
    // low memory.
    qgbas1::vars().datamaniplowmem = true;
    q.numig = q.mmnig = 30;
    q.igdone = std::vector<bool>(30, false);
    q.igtp = std::vector<fixed_text::text<2>>(30, "ud");
  }
  void TearDown() override {
    test_support::current<BacksolveUpdateBlocksTest>::test = nullptr;
    reset_around_each::TearDown();
  }
  trov::backsolve_block_context backsolve_context() { return {.axtun = 61, .errmes = st_}; }
  trov::update_block_context update_context() {
    return {.kstep = 1, .nstep = 1, .axtun = 61, .method = "euler", .contsi = contsi_, .rtsiok = rtsiok_,
            .errmes = st_};
  }
  // The terminal's lines without the blank each begins with.
  static std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> l;
    for (const auto& s : test_support::lines_of(out)) l.push_back(s.substr(1));
    return l;
  }

  struct qgier_call {
    std::int32_t ier, axtun;
    bool operator==(const qgier_call&) const = default;
  };
  std::vector<qgier_call> qgier_calls;
  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
  bool contsi_ = true, rtsiok_ = true;
  std::string st_ = std::string(70, ' ');
};

const std::array<backsolve_blocks::block_row, 2> backsolves{{{info_t, backsolve_t}, {info_p, backsolve_p}}};

// The backsolved values, the second routine reading the first's, the echo
// lines, the labels and the bookkeeping call after each routine.
TEST_F(BacksolveUpdateBlocksTest, BacksolveBlock) {
  mvinc1::sim().echo1 = true;
  const auto depth = kr_callinfo::stack_depth();
  const auto r = run_captured([&] { backsolve_blocks::run_block(backsolves, backsolve_context()); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  // t(r) = SUM(k, VOUT(k,r)*(p(k) + x(k,r))) / TOT(r), 245/60 and 95/75, to within
  // the roundings of the double sum.
  const std::vector<double> t{(10 * 1.5 + 20 * 1 + 30 * 7) / 60.0, (15 * 3 + 25 * 2 + 35 * 0) / 75.0};
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(tiny_model::variable(vc_t)[k], t[k], FLT_EPSILON * t[k]) << k;
  EXPECT_EQ(tiny_model::variable(vc_p), std::vector<float>(3, tiny_model::variable(vc_t)[0]));
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 6u) << r.out;
  EXPECT_EQ(l[0], " Backsolving for variable 't' using equation 'E_t'");
  EXPECT_EQ(l[1], " Backsolving for variable 'p' using equation 'E_p'");
  EXPECT_EQ(l[4], "\tbacksolve p");
  EXPECT_TRUE((*qbqgcom1::vars().igdone)[12]);
  EXPECT_TRUE((*qbqgcom1::vars().igdone)[13]);
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.view(), fixed_text::pad("backsolve for variable \"p\"", 120));
  EXPECT_EQ(a.currentaction2.view(), fixed_text::pad(" using equation \"E_p\"", 120));
  EXPECT_EQ(a.currentigtp.view(), "bs");
  EXPECT_EQ(a.currentigno, 14);
  EXPECT_EQ(a.currentactno1, 3);
  EXPECT_EQ(a.currentactno2, vc_p);
  EXPECT_TRUE(qgier_calls.empty());
  // With echo off nothing is written.
  mvinc1::sim().echo1 = false;
  const auto quiet = run_captured([&] { backsolve_blocks::run_block({backsolves.data(), 1}, backsolve_context()); });
  EXPECT_EQ(quiet.out, "");
}

// A zero divisor inside the sum: every quotient of the region 1.0, the first
// recorded with both indices, qgier once after the loops.
TEST_F(BacksolveUpdateBlocksTest, BacksolveDivisionByZero) {
  tiny_model::coefficient(cs_tot)[1] = 0;
  const auto r = run_captured([&] { backsolve_blocks::run_backsolve(info_t, backsolve_t, backsolve_context()); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(tiny_model::variable(vc_t)[1], 3.0F + 2.0F + 0.0F);
  EXPECT_EQ(qgier_calls, (std::vector<qgier_call>{{2, 61}}));
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errordivno, 1);
  EXPECT_EQ(a.errorrval1, 15.0F);
  EXPECT_EQ(a.numactiveind, 2);
  EXPECT_EQ(a.errorindname[1].view(), "r           ");
  EXPECT_EQ(a.errorindval[1], 2);
  EXPECT_EQ(a.errorindname[2].view(), "k           ");
  EXPECT_EQ(a.errorindsetno[2], s_com);
  EXPECT_EQ(a.errorindval[2], 1);
}

// An update of two statements: the array cleared first, each statement's
// elements assigned, the completion U + C; the action record of the last
// statement (a levels variable's, without a line); the echo, the label and
// the bookkeeping call with the last statement.
TEST_F(BacksolveUpdateBlocksTest, UpdateOfSeveralStatements) {
  mvinc1::sim().echo1 = true;
  const std::array<update_blocks::block_row, 1> rows{{update_blocks::update(info_vout, update_vout)}};
  const auto r = run_captured([&] { update_blocks::run_block(rows, update_context()); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto& vout = tiny_model::coefficient(cs_vout);
  const std::vector<float> change{1 / 100.0F * 10, 2 / 100.0F * 20, 4 / 100.0F * 30, 2 / 100.0F * 15, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(tiny_model::update_array(cs_vout)[k], vout[k] + change[k]) << k;
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 5u) << r.out;
  EXPECT_EQ(l[0], "Update of \"VOUT\"");
  EXPECT_EQ(l[3], "\tupdate VOUT");
  EXPECT_TRUE((*qbqgcom1::vars().igdone)[20]);
  EXPECT_FALSE((*qbqgcom1::vars().igdone)[19]);
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.view(), fixed_text::pad("update of coefficient \"VOUT\"", 120));
  EXPECT_EQ(a.currentaction2.view(), fixed_text::pad("which is a levels variable...", 120));
  EXPECT_EQ(a.currentigtp.view(), "ud");
  EXPECT_EQ(a.currentigno, 21);
  EXPECT_EQ(a.currentactno1, 5);
  EXPECT_EQ(a.currentactno2, 0);
}

// The update's kind reaches the completion: under debug option 11 a
// percentage-change update whose new value falls below 0 takes C/100, a
// change update keeps it.
TEST_F(BacksolveUpdateBlocksTest, UpdateKindReachesTheCompletion) {
  qgdebg::set(qgdebg::guard_percent_updates, 1);
  tiny_model::variable(vc_p)[0] = -150;
  for (const char kind : {'p', 'c'}) {
    SCOPED_TRACE(kind);
    update_blocks::update_info info = info_vout;
    info.kind = kind;
    const auto r = run_captured([&] { update_blocks::run_update(info, update_vout, update_context()); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(tiny_model::update_array(cs_vout)[0], kind == 'p' ? 10 / 100.0F : 10 - 15.0F);
  }
}

// An empty block returns at once.
TEST_F(BacksolveUpdateBlocksTest, EmptyBlocksReturnAtOnce) {
  mvinc1::sim().echo1 = true;
  const auto r = run_captured([&] {
    update_blocks::run_block({}, update_context());
    backsolve_blocks::run_block({}, backsolve_context());
  });
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contsi_);
  EXPECT_EQ(tiny_model::update_array(cs_vout), std::vector<float>(6, -99.0F));
}

}  // namespace
