// The frame of the condensation formulas (blocks m00014 to m00021) on a few
// of trov's statements: fixed data and texts of every routine, action flags
// and echo, CPU timing, the action record and the texts of the
// floating-point checks, the zero rule of the dividing formulas with its
// error record, double sums rounded once (against a replay in single and
// double precision written here), empty sets, subset maps, and the order of
// the statements within a block.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/kr_callinfo.h"
#include "diagnostics/aritherror.h"
#include "model/formulas/formula_blocks.h"
#include "model/storage_registry.h"
#include "startup/startup_hooks.h"
#include "statements/statement_blocks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"

namespace {

using statement_blocks::block_context;
using statement_blocks::block_row;
using test_support::current;
using test_support::run_captured;
using trov_test::use_sets;
using trov_test::values;

// The blocks in order, with their first routine.
struct block_of {
  const char* name;
  trov_formulas::rows_of_block (*rows)();
  std::int32_t first, count;
};
const block_of blocks[] = {
    {"m00014", trov_formulas::m00014_rows, 186, 25}, {"m00015", trov_formulas::m00015_rows, 211, 25},
    {"m00016", trov_formulas::m00016_rows, 236, 25}, {"m00017", trov_formulas::m00017_rows, 261, 25},
    {"m00018", trov_formulas::m00018_rows, 286, 25}, {"m00019", trov_formulas::m00019_rows, 311, 25},
    {"m00020", trov_formulas::m00020_rows, 336, 25}, {"m00021", trov_formulas::m00021_rows, 361, 11},
};

const block_row& row_of(std::int32_t n) {
  for (const auto& b : blocks) {
    if (n >= b.first && n < b.first + b.count) return b.rows()[static_cast<std::size_t>(n - b.first)];
  }
  throw std::out_of_range("routine");
}

class CondensationTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    std::feclearexcept(FE_ALL_EXCEPT);
    current<CondensationTest>::test = this;
    auto& c = qbqgcom1::vars();
    c.numig = c.mmnig = 1681;
    c.doig = std::vector<char>(1681, 'y');
    use_sets({{1, 2}, {2, 3}, {3, 2}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {12, 2}, {19, 1}}, {});
    auto& h = statement_blocks::hooks();
    h.qgchmembefig = [](std::int32_t ig, termination::status_ref) { log("bef " + std::to_string(ig)); };
    h.qgchmemaftig = [](std::int32_t ig, termination::status_ref) { log("aft " + std::to_string(ig)); };
    h.qbedz = [](std::int32_t, float, std::int32_t, float, std::string_view, termination::status_ref) { log("qbedz"); };
    h.qgicpu1act = [](std::string_view kind, double&, termination::status_ref) { log("cpu start " + std::string(kind)); };
    h.qgcpu1act = [](std::string_view kind, double, std::int32_t ig, std::int32_t n, termination::status_ref) {
      log("cpu end " + std::string(kind) + " " + std::to_string(ig) + " " + std::to_string(n));
    };
    // The report stands in: it logs the code and prints the call stack.
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t axtun, termination::status_ref) {
      log("qgier " + std::to_string(ier) + " " + std::to_string(axtun));
      kr_callinfo::print_callstack();
    };
  }
  void TearDown() override {
    current<CondensationTest>::test = nullptr;
    model_storage::vars() = {};
    reset_around_each::TearDown();
  }
  static void log(std::string line) { current<CondensationTest>::test->log_.push_back(std::move(line)); }
  bool logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

  // Runs one routine as its block would (flag, echo, memory bracket).
  test_support::run_result run_routine(std::int32_t n) {
    const block_row& row = row_of(n);
    return run_captured([&] { statement_blocks::run_block({&row, 1}, block_context{77, false, true, status_}); });
  }
  test_support::run_result run_rows(trov_formulas::rows_of_block rows) {
    return run_captured([&] { statement_blocks::run_block(rows, block_context{77, false, true, status_}); });
  }

  test_support::keep_table<statement_blocks::table> kept_blocks_{statement_blocks::hooks()};
  test_support::keep_table<startup_hooks::table> kept_startup_{startup_hooks::hooks()};
  std::vector<std::string> log_;
  std::string status_ = std::string(70, ' ');
};

std::string coefficient_name(std::int32_t n) { return "C00" + std::to_string(n + 30); }

TEST_F(CondensationTest, EveryRoutineHasItsStatementNumberNameAndTexts) {
  const std::set<std::int32_t> dividing{187, 188, 189, 190, 192, 193, 196, 197};
  std::int32_t n = 186;
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.name);
    ASSERT_EQ(b.rows().size(), static_cast<std::size_t>(b.count));
    for (const block_row& row : b.rows()) {
      SCOPED_TRACE(n);
      ASSERT_EQ(row.kind, statement_blocks::row_kind::compiled);
      const auto& info = row.info;
      EXPECT_EQ(row.ig, 1311 + 2 * (n - 186));
      EXPECT_EQ(info.ig, row.ig);
      EXPECT_EQ(info.routine_no, n);
      EXPECT_EQ(info.kind, statement_blocks::statement_kind::formula);
      EXPECT_FALSE(info.gated);
      EXPECT_FALSE(info.has_division);  // no zero-division counts are reported
      const std::string name = coefficient_name(n);
      EXPECT_EQ(statement_blocks::echo_text(info), " Formula for '" + name + "'");
      EXPECT_EQ(statement_blocks::call_label(info), "Coef formula " + name + std::string(13, ' '));
      EXPECT_EQ(statement_blocks::action_text(info), "formula for coefficient \"" + name + "\"");
      EXPECT_EQ(statement_blocks::line_text(info), "introduced during condensation");
      if (dividing.count(n) != 0) {
        ASSERT_EQ(info.index_names.size(), 3U);
        EXPECT_EQ(info.index_names[0], "i");
        EXPECT_EQ(info.index_names[1], "r");
        EXPECT_EQ(info.index_names[2], "XX01");
        EXPECT_EQ(std::vector<std::int32_t>(info.index_sets.begin(), info.index_sets.end()),
                  (std::vector<std::int32_t>{2, 1, 2}));
      } else {
        EXPECT_TRUE(info.index_names.empty());
      }
      ++n;
    }
  }
  EXPECT_EQ(n, 372);
}

TEST_F(CondensationTest, FlagsDecideSkipEchoAndSilentRuns) {
  // C00401(a) = -SUM(c,S2, -(c00170(c,a) - c00174(c,a))), statement 1681.
  struct row {
    char flag;
    bool echo;
    bool runs;
    std::string echoed;
  };
  const std::vector<row> rows = {
      {'y', true, true, "  Formula for 'C00401'\n"},
      {'y', false, true, ""},
      {'n', true, false, ""},
      {'?', true, true, ""},  // any other flag: done, never echoed
      {'Y', true, true, ""},  // flags are case-sensitive
      {'N', false, true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(1, r.flag) + (r.echo ? " echo" : ""));
    log_.clear();
    values(170) = {1.5F, 2.0F, 0.0F, 1.0F, 1.0F, 1.0F};
    values(174) = {0.5F, 0.5F, 0.0F, 1.0F, 1.0F, 1.0F};
    values(401) = {-7.0F, -7.0F};
    table_store::at(qbqgcom1::vars().doig, 1681) = r.flag;
    mvinc1::sim().echo1 = r.echo;
    const auto res = run_routine(371);
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.out, r.echoed);
    EXPECT_EQ(logged("bef 1681") && logged("aft 1681"), r.runs);
    if (r.runs) {
      // Running sum -1.0, then -2.5; the rounded total negated.
      EXPECT_EQ(values(401), (std::vector<float>{2.5F, -0.0F}));
      EXPECT_TRUE(std::signbit(values(401)[1]));  // differences 0 and 0 cancel: -0.0
    } else {
      EXPECT_EQ(values(401), (std::vector<float>{-7.0F, -7.0F}));
      EXPECT_TRUE(log_.empty());
    }
  }
}

TEST_F(CondensationTest, CpuTimeIsTakenOnlyWhenEchoingAndAskedForEachAction) {
  struct row {
    bool echo, each_action, timed;
  };
  for (const row& r : std::vector<row>{{true, true, true}, {true, false, false}, {false, true, false}}) {
    log_.clear();
    mvinc1::sim().echo1 = r.echo;
    qgrun1::vars().rcpueachact = r.each_action;
    run_routine(186);
    EXPECT_EQ(logged("cpu start fm"), r.timed);
    EXPECT_EQ(logged("cpu end fm 1311 0"), r.timed);
  }
}

TEST_F(CondensationTest, ActionRecordAndTheTextsOfTheFloatingPointChecks) {
  krbas1::vars().arithmeticproblemfatal = false;  // report and go on
  values(34) = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F};  // VGA(2,1)
  // A problem left over from before the formula is reported as such.
  std::feraiseexcept(FE_OVERFLOW);
  auto res = run_routine(186);  // C00216(r) = -SUM(i,S2, VGA(i,r))
  EXPECT_FALSE(res.stopped);
  const auto lines = test_support::lines_of(res.out);
  const int at = test_support::find_line(
      lines, "  This problem occurred   before calculating formula for coefficient \"C00216\"");
  ASSERT_GE(at, 0) << res.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], "  introduced during condensation");
  EXPECT_EQ(values(216), (std::vector<float>{-6.0F, -15.0F}));
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.trimmed(), "formula for coefficient \"C00216\"");
  EXPECT_EQ(a.currentaction2.trimmed(), "introduced during condensation");
  EXPECT_EQ(a.currentigno, 1311);
  EXPECT_EQ(a.currentigtp.trimmed(), "fm");
  EXPECT_EQ(a.currentactno1, 186);
  EXPECT_EQ(a.currentactno2, 0);
  // A problem of the calculation (the double sum fits, its rounding
  // overflows), with arithmetic problems fatal: the full report of the
  // action (the stand-in) and the stop.
  krbas1::vars().arithmeticproblemfatal = true;
  values(34) = {3.0e38F, 3.0e38F, 0.0F, 1.0F, 1.0F, 1.0F};
  res = run_routine(186);
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(logged("qgier -100 77"));
  EXPECT_EQ(res.out.find("before calculating"), std::string::npos);
  EXPECT_NE(status_.find("E-Arithmetic problem - arithmetic overflow"), std::string::npos) << status_;
}

TEST_F(CondensationTest, EveryZeroDivisorIsErrorTwoRecordedAtItsFirstOccurrence) {
  // C00217(i,r) = -(VGA(i,r)*0) - SUM(XX01,S2, VGA(XX01,r)*VGA(i,r)/GOVEXP(r)),
  // set 2 of 3 elements, set 1 of 2; the divisor of region 2 is a zero.
  struct row {
    const char* what;
    float vga_r2;   // VGA(.,2)
    float divisor;  // GOVEXP(2)
    bool error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const row& r : std::vector<row>{{"x/0", 2.0F, 0.0F, true},
                                       {"0/0: no default in this family", 0.0F, 0.0F, true},
                                       {"x/-0", 2.0F, -0.0F, true},
                                       {"x/NaN: divided", 2.0F, nan, false}}) {
    SCOPED_TRACE(r.what);
    log_.clear();
    mvinc1::sim().echo1 = true;
    mvinc1::sim().zdzval = 0.25F;
    values(34) = {1.0F, 2.0F, 3.0F, r.vga_r2, r.vga_r2, r.vga_r2};
    values(35) = {4.0F, r.divisor};
    values(217).assign(6, -7.0F);
    const auto res = run_routine(187);
    EXPECT_FALSE(res.stopped);
    EXPECT_FALSE(logged("qbedz"));  // no zero-division counts in this family
    // Region 1 as it should be: -(VGA*0) - VGA(i,1)*SUM(XX01, VGA(XX01,1))/4.
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int x = 0; x < 3; ++x) s += static_cast<double>(values(34)[x] * values(34)[i]) / 4.0;
      EXPECT_EQ(values(217)[i], static_cast<float>(static_cast<double>(-(values(34)[i] * 0.0F)) - s));
    }
    if (!r.error) {
      EXPECT_TRUE(std::isnan(values(217)[3]));
      EXPECT_FALSE(logged("qgier 2 77"));
      continue;
    }
    // Each failing quotient is 1: -(VGA*0) - 3.
    EXPECT_EQ(values(217)[3], -3.0F);
    EXPECT_EQ(values(217)[5], -3.0F);
    EXPECT_TRUE(logged("qgier 2 77"));
    // The report is made with the routine's label on the call stack.
    EXPECT_NE(res.out.find("Coef formula C00217"), std::string::npos);
    const auto& a = aritherror::vars();
    EXPECT_EQ(a.errordivno, 1);
    EXPECT_EQ(a.errorrval1, r.vga_r2 * r.vga_r2);  // the first: i = 1, XX01 = 1
    EXPECT_EQ(a.errorrval2, 0.0F);
    ASSERT_EQ(a.numactiveind, 3);
    const char* names[] = {"i", "r", "XX01"};
    const std::int32_t sets[] = {2, 1, 2}, positions[] = {1, 2, 1};
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(a.errorindname[k].trimmed(), names[k - 1]);
      EXPECT_EQ(a.errorindsetno[k], sets[k - 1]);
      EXPECT_EQ(a.errorindval[k], positions[k - 1]);
    }
  }
}

TEST_F(CondensationTest, SumsAreDoubleTotalsRoundedOnce) {
  // 2^24, 1 and 1 over set 1 of three elements. A
  // single-precision running sum would give 2^24.
  use_sets({{1, 3}, {2, 1}}, {});
  values(27).assign(9, 0.0F);
  values(25).assign(9, 0.0F);
  for (int k = 0; k < 3; ++k) {
    values(27)[static_cast<std::size_t>(3 * k)] = k == 0 ? 16777216.0F : 1.0F;  // c00027(1,1,k)
    values(25)[static_cast<std::size_t>(k)] = k == 0 ? 16777216.0F : 1.0F;      // VIMS(1,k,1)
  }
  run_routine(320);  // C00350(j,i) = SUM(k,S1, c00027(j,i,k))
  run_routine(352);  // C00382(i,r) = -SUM(t,S1, c00025(i,t,r))
  EXPECT_EQ(values(350)[0], 16777218.0F);
  EXPECT_EQ(values(382)[0], -16777218.0F);
  EXPECT_NE(values(350)[0], (16777216.0F + 1.0F) + 1.0F);
}

TEST_F(CondensationTest, ScaledTermsAndScaledTotalsAgreeBitForBitWithAReplay) {
  // C00357(j,i) = SUM(k,S1, (c00168(i)*0.01)*c00027(j,i,k)) against
  // C00358(j,i) = -(SUM(k,S1, c00027(j,i,k))*(c00168(i)*0.01)), and C00224,
  // replayed here: single-precision products, double sums, one rounding.
  use_sets({{1, 3}, {2, 2}, {6, 2}, {7, 2}, {9, 4}}, {{16, {4, 2}}});
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525U + 1013904223U;
    return 0.5F + static_cast<float>(seed >> 8) / static_cast<float>(1U << 24) * 1.5F;
  };
  for (std::int32_t n : {24, 27, 31, 38, 39, 40, 42, 43, 45, 46, 48, 50, 52, 54, 168}) {
    for (auto& v : values(n)) v = next();
  }
  for (std::int32_t n : {327, 328, 194}) run_routine(n);
  const auto& c27 = values(27);
  const auto& evs = values(168);
  for (int i = 0; i < 3; ++i) {
    const float f = evs[static_cast<std::size_t>(i)] * 0.01F;
    for (int j = 0; j < 2; ++j) {
      double scaled = 0.0, plain = 0.0;
      for (int k = 0; k < 3; ++k) {
        const float v = c27[static_cast<std::size_t>(j + 2 * i + 6 * k)];
        scaled += static_cast<double>(f * v);
        plain += static_cast<double>(v);
      }
      EXPECT_EQ(values(357)[static_cast<std::size_t>(j + 2 * i)], static_cast<float>(scaled));
      EXPECT_EQ(values(358)[static_cast<std::size_t>(j + 2 * i)],
                -static_cast<float>(plain * static_cast<double>(f)));
    }
  }
  // C00224(r) = -(INCOME(r)*0.01 + T(r)*m(r)), T(r) = (U(r) + K(r)) + VDEP(r), U the ten tax sums.
  auto at = [&](std::int32_t n, std::initializer_list<int> idx, std::initializer_list<int> ext) {
    std::size_t pos = 0, stride = 1;
    auto e = ext.begin();
    for (int x : idx) {
      pos += static_cast<std::size_t>(x) * stride;
      stride *= static_cast<std::size_t>(*e++);
    }
    return values(n)[pos];
  };
  for (int r = 0; r < 3; ++r) {
    auto s1 = [&](int n, auto term) {
      double t = 0.0;
      for (int k = 0; k < n; ++k) t += static_cast<double>(term(k));
      return t;
    };
    auto s2 = [&](int no, int ni, auto term) {
      double t = 0.0;
      for (int o = 0; o < no; ++o) t += s1(ni, [&](int k) { return term(k, o); });
      return t;
    };
    double u = s1(4, [&](int k) { return -at(50, {k, r}, {4, 3}); });
    u += s2(2, 2, [&](int e, int j) { return -at(48, {e, j, r}, {2, 2, 3}); });
    u += s2(2, 2, [&](int i, int j) { return -at(46, {i, j, r}, {2, 2, 3}); });
    u += s2(2, 2, [&](int i, int j) { return -at(45, {i, j, r}, {2, 2, 3}); });
    u += s1(2, [&](int i) { return -at(43, {i, r}, {2, 3}); });
    u += s1(2, [&](int i) { return -at(42, {i, r}, {2, 3}); });
    u += s1(2, [&](int i) { return at(40, {i, r}, {2, 3}) * 0.0F; });
    u += s1(2, [&](int i) { return -at(39, {i, r}, {2, 3}); });
    u += s2(3, 2, [&](int i, int s) { return -at(52, {i, r, s}, {2, 3, 3}); });
    u += s2(3, 2, [&](int i, int s) { return -at(54, {i, s, r}, {2, 3, 3}); });
    const int ss16[] = {3, 1};  // VOA at e's position in set 9
    const double k = s1(2, [&](int e) { return -at(31, {ss16[e], r}, {4, 3}); });
    const double t = (u + k) + static_cast<double>(at(24, {r}, {3}));
    const float m = at(168, {r}, {3}) * 0.01F;
    EXPECT_EQ(values(224)[static_cast<std::size_t>(r)],
              -static_cast<float>(static_cast<double>(at(38, {r}, {3}) * 0.01F) + t * static_cast<double>(m)));
  }
}

TEST_F(CondensationTest, EmptySetsGiveSignedZerosOrNoElements) {
  struct row {
    std::int32_t routine, coef;
    std::map<std::int32_t, std::int32_t> sizes;
    bool negative_zero;
  };
  const std::vector<row> rows = {
      {186, 216, {{1, 2}}, true},           // -SUM over an empty set 2
      {204, 234, {{1, 2}, {9, 2}}, false},  // SUM(j,S7, -VOA*m): +0
      {205, 235, {{1, 2}, {9, 2}}, true},   // -SUM(j,S7, VOA)*m
      {220, 250, {{1, 2}, {2, 2}}, true},   // -(SUM over set 7 of sums)*m
      {361, 391, {{1, 2}}, true},           // set 2 empty
      {363, 393, {{1, 2}, {3, 2}}, false},
      {371, 401, {{1, 2}}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.routine);
    use_sets(r.sizes, {});
    for (std::int32_t n : {31, 168, 170, 174}) values(n).assign(values(n).size(), 1.5F);
    values(r.coef).assign(values(r.coef).size(), -7.0F);
    run_routine(r.routine);
    ASSERT_FALSE(values(r.coef).empty());
    for (float v : values(r.coef)) {
      EXPECT_EQ(v, 0.0F);
      EXPECT_EQ(std::signbit(v), r.negative_zero);
    }
  }
  // An empty set among the written element's indices: nothing to store, and
  // with set 6 empty C00311(j,r) is -VOA(j,r)*m(r).
  use_sets({{1, 2}, {7, 2}, {9, 2}}, {{17, {2, 1}}});
  values(31) = {1.0F, 2.0F, 3.0F, 4.0F};
  values(168) = {100.0F, 200.0F};
  run_routine(280);  // C00310 over (6,7,1)
  EXPECT_TRUE(values(310).empty());
  run_routine(281);
  EXPECT_EQ(values(311), (std::vector<float>{-2.0F, -1.0F, -8.0F, -6.0F}));
}

TEST_F(CondensationTest, ElementsAreReadThroughTheirSubsetMapsAndStoredAtTheirOwnPositions) {
  // C00238(j,r), j over set 19 (one element, position 2 in set 12):
  // -SUM(i,S2, -SPI(i,j,r)) with SPI read at j's position in set 12.
  use_sets({{1, 1}, {2, 2}, {12, 3}, {19, 1}}, {{49, {2}}});
  values(72) = {1.0F, 2.0F, 10.0F, 20.0F, 100.0F, 200.0F};  // SPI(2,12,1)
  run_routine(208);
  EXPECT_EQ(values(238), (std::vector<float>{30.0F}));
  // C00352(j,i), j over set 3: -(SUM(k,S1, c00027(p3(j),i,k)) + c00029(j,i)),
  // c00027 at j's position in set 2, c00029 at j itself.
  use_sets({{1, 1}, {2, 3}, {3, 2}}, {{1, {3, 1}}});
  values(27) = {1.0F, 2.0F, 4.0F};
  values(29) = {10.0F, 20.0F};
  run_routine(322);
  EXPECT_EQ(values(352), (std::vector<float>{-14.0F, -21.0F}));
}

TEST_F(CondensationTest, LaterFormulasReadWhatEarlierOnesOfThePassStored) {
  // Block m00020: C00370 (statement 1619) is read by C00380 (1639) and the
  // formulas after it. With the flag of 1619 "n", C00380 uses the old values.
  use_sets({{1, 1}, {2, 1}, {3, 2}}, {});
  for (std::int32_t n : {25, 26, 54, 88, 90, 96, 99, 102, 168}) values(n).assign(values(n).size(), 1.0F);
  values(99) = {2.0F, 3.0F};  // c00099(n,1,1,1)
  values(370) = {40.0F};
  struct row {
    char flag;
    float c370, c380;
  };
  for (const row& r : std::vector<row>{{'n', 40.0F, 40.0F}, {'y', 5.0F, 5.0F}}) {
    table_store::at(qbqgcom1::vars().doig, 1619) = r.flag;
    run_rows(trov_formulas::m00020_rows());
    EXPECT_EQ(values(370)[0], r.c370);
    EXPECT_EQ(values(380)[0], r.c380);  // SUM(t,S1, c00088*C00370)
  }
}

}  // namespace
