// Extrapolation of two and three multi-step calculations, against the value at
// m = infinity of the polynomial in 1/m through the calculations' solutions
// (Lagrange's form, in long double, written here apart from the code's
// coefficients); the convergence codes and figures of three solutions.
#include "multistep/extrapolation.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "textnum/fp_random.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "columns_fixture.h"

namespace {

using test_support::run_captured;

// The extrapolation variable: steps for Euler, their square otherwise.
long double variable(const std::string& method, int steps) {
  return method == "euler" ? steps : static_cast<long double>(steps) * steps;
}

// Value at x = 0 of the interpolating polynomial through (1/m_k, s_k).
long double lagrange_at_zero(const std::string& method, const std::vector<int>& steps,
                             const std::vector<double>& sol) {
  long double sum = 0.0L;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    long double w = 1.0L;
    const long double xk = 1.0L / variable(method, steps[k]);
    for (std::size_t j = 0; j < steps.size(); ++j) {
      if (j == k) continue;
      const long double xj = 1.0L / variable(method, steps[j]);
      w *= xj / (xj - xk);
    }
    sum += w * sol[k];
  }
  return sum;
}

// A bound for the double-precision evaluation: a few roundings of terms as
// large as the largest weighted solution.
double bound(const std::vector<double>& sol) {
  double m = 0.0;
  for (double s : sol) m = std::max(m, std::fabs(s));
  return 1000.0 * 2.3e-16 * std::max(m, 1.0);
}

class ExtrapolationTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    mvinc1::sim().machf = 6;
  }
  double rex1(const std::string& method, const std::vector<int>& steps, const std::vector<double>& s,
              std::string* out = nullptr) {
    mvinc1::sim().method = method;
    const std::vector<std::int32_t> m(steps.begin(), steps.end());
    double e = -12345.0;
    std::string st(70, ' ');
    const auto r = run_captured([&] {
      extrapolation::qgrex1(static_cast<std::int32_t>(steps.size()), m, s[0], s[1], s.size() > 2 ? s[2] : 0.0, e,
                            st);
    });
    EXPECT_FALSE(r.stopped) << r.out;
    if (out) *out = r.out;
    return e;
  }
};

TEST_F(ExtrapolationTest, TwoCalculations) {
  struct row {
    std::string method;
    std::vector<int> steps;
    std::vector<double> sol;
    long double exact;  // worked out by hand
  };
  const std::vector<row> rows = {
      {"euler", {2, 4}, {10.0, 11.0}, 12.0L},
      {"midpt", {2, 4}, {10.0, 11.0}, 34.0L / 3.0L},  // m = 4 and 16
      {"gragg", {2, 4}, {10.0, 11.0}, 34.0L / 3.0L},
      {"euler", {1, 3}, {-2.5, 7.25}, 12.125L},
      {"gragg", {4, 6}, {1.0e6, 1.5e6}, 1.9e6L},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " " + std::to_string(r.steps[0]) + "," + std::to_string(r.steps[1]));
    const double e = rex1(r.method, r.steps, r.sol);
    EXPECT_NEAR(e, static_cast<double>(r.exact), bound(r.sol));
    EXPECT_NEAR(e, static_cast<double>(lagrange_at_zero(r.method, r.steps, r.sol)), bound(r.sol));
  }
}

// With debug option 194 the three-point value is kept whatever the code.
TEST_F(ExtrapolationTest, ThreeCalculationsKeepThreePointValue) {
  qgdebg::set(qgdebg::plain_extrapolation, 1);
  struct row {
    std::string method;
    std::vector<int> steps;
    std::vector<double> sol;
  };
  const std::vector<row> rows = {
      {"euler", {1, 2, 3}, {0.0, 5.0, 7.0}},     {"euler", {1, 2, 3}, {1.0, 2.0, 1.5}},
      {"gragg", {2, 4, 6}, {3.1, 3.3, 3.35}},   {"midpt", {1, 3, 5}, {-40.0, -55.0, -57.5}},
      {"gragg", {2, 4, 8}, {1.0e-3, 2.0e3, 7.0}}, {"euler", {2, 5, 9}, {100.0, 90.0, 85.0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " " + std::to_string(r.sol[0]));
    const double e = rex1(r.method, r.steps, r.sol);
    EXPECT_NEAR(e, static_cast<double>(lagrange_at_zero(r.method, r.steps, r.sol)), bound(r.sol));
  }
  // By hand: Euler 1, 2, 3 with 0, 5, 7 gives 9/2 x 7 - 4 x 5 + 1/2 x 0 = 11.5.
  EXPECT_NEAR(rex1("euler", {1, 2, 3}, {0.0, 5.0, 7.0}), 11.5, 1e-13);
}

// Without it, the code decides: the average for codes 9, 10, 14 and 15, the
// third solution for 11 to 13 and 16 to 18 (unless options 196 or 195).
TEST_F(ExtrapolationTest, ThreeCalculationsReplacedByCode) {
  struct row {
    std::vector<double> sol;
    int debug;        // option switched on, 0 none
    int code;         // qgtds's code of the three solutions
    char expected;    // 'x' three-point value, 'a' average, '3' third solution
  };
  const std::vector<row> rows = {
      {{5.0, 5.0, 5.0}, 0, 3, 'x'},
      {{0.0, 5.0, 7.0}, 0, 7, 'x'},
      {{1.0, 2.0, 1.5}, 0, 16, '3'},
      {{1.0, 2.0, 1.5}, 196, 16, 'x'},
      {{1.0, 2.0, 1.5}, 195, 16, '3'},
      {{0.0, 1.0, 3.0}, 0, 12, '3'},
      {{0.0, 1.0, 3.0}, 195, 12, 'x'},
      {{0.0, 1.0, 3.0}, 196, 12, '3'},
      {{2.0e-5, 5.0e-5, 9.0e-5}, 0, 10, 'a'},
  };
  const std::vector<int> steps{1, 2, 3};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.sol[1]) + " debug " + std::to_string(r.debug));
    reset_run_state();
    mvinc1::sim().machf = 6;
    if (r.debug) qgdebg::vars().debg[static_cast<std::size_t>(r.debug - 1)] = 1;
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    std::string st(70, ' ');
    const std::vector<std::int32_t> m{1, 2, 3};
    extrapolation::qgtds(3, 3, m, static_cast<float>(r.sol[0]), static_cast<float>(r.sol[1]),
                         static_cast<float>(r.sol[2]), "euler", 6, 0, code, nfig, ' ', lnfig, st);
    EXPECT_EQ(code, r.code);
    const double e = rex1("euler", steps, r.sol);
    switch (r.expected) {
      case 'x':
        EXPECT_NEAR(e, static_cast<double>(lagrange_at_zero("euler", steps, r.sol)), bound(r.sol));
        break;
      case 'a':
        EXPECT_NEAR(e, (r.sol[0] + r.sol[1] + r.sol[2]) / 3.0, 1e-18);
        break;
      default:
        EXPECT_EQ(e, r.sol[2]);
    }
  }
}

TEST_F(ExtrapolationTest, ConvergenceCodes) {
  struct row {
    std::string method;
    std::vector<int> steps;
    std::vector<float> sol;
    char type;
    int reqf;
    int code, nfig, lnfig;
  };
  const std::vector<row> rows = {
      // Identical solutions: every extrapolation agrees to machine accuracy.
      {"euler", {1, 2, 3}, {5.0f, 5.0f, 5.0f}, ' ', 0, 3, 6, 6},
      {"gragg", {2, 4, 6}, {-0.25f, -0.25f, -0.25f}, 'p', 0, 3, 6, 6},
      // Extrapolations 10, 11 and 10.5 agree to one figure; d2/d1 = 2/5 lies
      // in the band [2e/3, 4e/3] around e = 1/3.
      {"euler", {1, 2, 3}, {0.0f, 5.0f, 7.0f}, ' ', 0, 7, 1, 1},
      {"euler", {1, 2, 3}, {0.0f, 5.0f, 7.0f}, ' ', 1, 4, 1, 1},  // the figures required
      {"euler", {1, 2, 3}, {0.0f, 5.0f, 7.0f}, ' ', 2, 7, 1, 1},
      // Oscillating, no figures: converging since |d1| > |d2|.
      {"euler", {1, 2, 3}, {1.0f, 2.0f, 1.5f}, ' ', 0, 16, 0, 0},
      // Monotone with d2 = 2 d1: may be diverging.
      {"euler", {1, 2, 3}, {0.0f, 1.0f, 3.0f}, ' ', 0, 12, 0, 0},
      {"euler", {1, 2, 3}, {0.0f, 1.0f, 3.5f}, ' ', 0, 13, 0, 0},
      {"euler", {1, 2, 3}, {0.0f, 1.0f, -3.5f}, ' ', 0, 18, 0, 0},
      // Tiny results: zero with confidence (10^-8) or fair confidence (10^-5).
      {"euler", {1, 2, 3}, {1.0e-9f, 2.0e-9f, 4.0e-9f}, ' ', 0, 5, -1, 6},
      {"euler", {1, 2, 3}, {1.0e-7f, 2.0e-7f, 4.0e-7f}, ' ', 0, 6, -1, 6},
      // Small but above 10^-5: monotone near zero, levels figures at least 5.
      {"euler", {1, 2, 3}, {2.0e-5f, 5.0e-5f, 9.0e-5f}, ' ', 0, 10, 0, 5},
      // Fair confidence (d2/d1 = 1/2 in [2e/5, 8e/5]); the levels values
      // 100 + x of a percentage change agree to fewer figures.
      {"euler", {1, 2, 3}, {-50.0f, -75.0f, -87.5f}, 'c', 0, 8, 1, 1},
      {"euler", {1, 2, 3}, {-50.0f, -75.0f, -87.5f}, 'p', 0, 8, 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " " + std::to_string(r.sol[0]) + " " + std::to_string(r.sol[1]) + " " +
                 std::to_string(r.sol[2]) + " " + r.type + " reqf " + std::to_string(r.reqf));
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    std::string st(70, ' ');
    const std::vector<std::int32_t> m(r.steps.begin(), r.steps.end());
    const auto out = run_captured([&] {
      extrapolation::qgtds(3, 3, m, r.sol[0], r.sol[1], r.sol[2], r.method, 6, r.reqf, code, nfig, r.type, lnfig, st);
    });
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(nfig, r.nfig);
    EXPECT_EQ(lnfig, r.lnfig);
  }
}

TEST_F(ExtrapolationTest, ClassifyingOtherThanThreeStops) {
  std::int32_t code = 0, nfig = 0, lnfig = 0;
  std::string st(70, ' ');
  const std::vector<std::int32_t> m{1, 2, 3};
  const auto r = run_captured([&] { extrapolation::qgtds(3, 2, m, 1, 2, 3, "euler", 6, 0, code, nfig, ' ', lnfig, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(code, -1);
  EXPECT_NE(r.out.find("E-Not implemented"), std::string::npos) << r.out;
}

// An exception raised while the figures of agreement are counted (the
// comparisons of a value that is not a number) stops the classification,
// naming the problem, unless a flag was already up when it began.
TEST_F(ExtrapolationTest, ArithmeticProblemWhileCountingFiguresStops) {
  const std::vector<std::int32_t> m{2, 4, 6};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const bool raised_before : {false, true}) {
    SCOPED_TRACE(raised_before ? "flag up before" : "flags clear");
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised_before) std::feraiseexcept(FE_OVERFLOW);
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    std::string st(70, ' ');
    const auto r = run_captured(
        [&] { extrapolation::qgtds(3, 3, m, 1.0f, nan, 1.5f, "euler", 6, 0, code, nfig, ' ', lnfig, st); });
    EXPECT_EQ(r.stopped, !raised_before) << r.out;
    if (!raised_before) {
      EXPECT_NE(r.out.find("%% Has been arithmetic problems in QGNFA. PRBDSC=\"invalid operation\""),
                std::string::npos)
          << r.out;
      EXPECT_NE((r.out + st).find("E-Arithmetic problems in QGNFA"), std::string::npos) << r.out << st;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

TEST_F(ExtrapolationTest, FiguresAgree) {
  struct row {
    float a, b;
    int machf, figures;
  };
  const std::vector<row> rows = {
      {1.0f, 1.0001f, 6, 4},       // d = 1.0E-4 < 5.0E-4, not below 5.0E-5
      {1.0f, 1.0001f, 3, 3},       // within half a unit of the third figure
      {2.0f, 2.0f, 6, 6},          {0.0f, 0.0f, 6, 6},
      {1.0f, -1.0f, 6, 0},         // the difference exceeds the value
      {123456.0f, 123457.0f, 6, 5},
      {1.0e-8f, 1.1e-8f, 6, 1},    // scaled up by 10^8: 1.1 and 0.1
      {1.0e-3f, 0.0f, 6, 0},       // b zero: measured against a
      {100.0f, 104.0f, 6, 2},      {100.0f, 106.0f, 6, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b) + " machf " + std::to_string(r.machf));
    std::int32_t nfig = -7;
    std::string st(70, ' ');
    extrapolation::qgnfa(r.a, r.b, r.machf, nfig, st);
    EXPECT_EQ(nfig, r.figures);
  }
}

// Values that cannot be compared (an infinite value against one that is not
// a number) agree to no figure, with the overflow warning given once while
// the caller keeps the status text.
TEST_F(ExtrapolationTest, ImpliedOverflowWarnedOnce) {
  std::string st(70, ' ');
  std::int32_t nfig = -7;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto r = run_captured([&] { extrapolation::qgnfa(nan, inf, 6, nfig, st); });
  EXPECT_EQ(nfig, 0);
  EXPECT_NE(r.out.find("%%Warning. Implied floating point overflow detected while extrapolating."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(st.rfind("W-Implied floating point overflow detected in routineQGNFA", 0), 0u) << st;
  nfig = -7;
  r = run_captured([&] { extrapolation::qgnfa(nan, -inf, 6, nfig, st); });
  EXPECT_EQ(nfig, 0);
  EXPECT_EQ(r.out, "");
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A whole slot: two variables, the total and one subtotal; with exactly one
// subtotal both slots are announced alike.
TEST_F(ExtrapolationTest, Slot) {
  mvinc1::sim().method = "midpt";
  test_support::result_vars v("pc", {2, 1});
  const std::int32_t n = v.columns();
  // mstsol(column, slot, calculation): 3 columns, 2 slots, 2 calculations.
  std::vector<float> mst(static_cast<std::size_t>(n * 2 * 2));
  for (std::size_t i = 0; i < mst.size(); ++i) mst[i] = 1.0f + 0.5f * static_cast<float>(i);
  const arrays::array_view<const float, 3> view(mst.data(), {n, 2, 2});
  const std::vector<std::int32_t> steps{2, 4};
  for (const std::int32_t nsubto : {1, 2}) {
    for (const std::int32_t slot : {2, 1}) {
      std::vector<float> ext(static_cast<std::size_t>(n), -1.0f);
      extrapolation::rext_args a;
      a.nmstsl = 2;
      a.mstsl = steps;
      a.tbcol = n;
      a.mstsol = view;
      a.extsol = ext;
      a.nsubto = nsubto;
      a.ksubto = slot;
      std::string st(70, ' ');
      const auto r = run_captured([&] { extrapolation::qgrext(a, v.tables(), st); });
      ASSERT_FALSE(r.stopped) << r.out;
      const std::string heading = nsubto == 1 ? "(Extrapolating.)"
                                  : slot == 1 ? "(Extrapolating - Cumulative results.)"
                                              : "(Extrapolating - Subtotal 1.)";
      EXPECT_NE(r.out.find(heading), std::string::npos) << r.out;
      for (std::int32_t c = 1; c <= n; ++c) {
        const std::vector<double> s{view(c, slot, 1), view(c, slot, 2)};
        EXPECT_NEAR(ext[static_cast<std::size_t>(c - 1)],
                    static_cast<double>(lagrange_at_zero("midpt", {2, 4}, s)), 1e-5 * std::fabs(s[1]))
            << c;
      }
    }
  }
  // Columns that do not add up to the tables stop the run.
  std::vector<float> ext(static_cast<std::size_t>(n));
  extrapolation::rext_args a;
  a.nmstsl = 2;
  a.mstsl = steps;
  a.tbcol = n - 1;
  a.mstsol = view;
  a.extsol = ext;
  std::string st(70, ' ');
  const auto r = run_captured([&] { extrapolation::qgrext(a, v.tables(), st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-TBCOL,BVCNCP problem"), std::string::npos) << r.out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A subtotal slot of two long variables, whose columns take turns at four
// kinds of solutions: converging as 1/m (the three-point value stands, next
// to the polynomial's value at m = infinity), diverging and oscillating (the
// third solution), tiny (the average); with two calculations the two-point
// value. Each component is what qgrex1 makes of it alone, bit for bit, and
// the slot of the total is not read. Components whose arithmetic overflows
// single precision, also at the edges of a walk between two looks at the
// flags, are each reported once with their own label, and under "arithmetic
// problems = fatal" all of them before the stop.
TEST_F(ExtrapolationTest, LongSlotComponentByComponent) {
  struct row {
    std::string method;
    std::vector<int> steps;
    bool fatal;
    std::vector<std::int32_t> faulty;  // columns (1-based) that overflow
  };
  const std::vector<row> rows = {
      {"gragg", {2, 4, 6}, false, {}},
      {"gragg", {2, 4, 6}, false, {1, 2048, 2049, 7001}},
      {"euler", {1, 2, 3}, true, {4096, 5000, 5001}},
      {"midpt", {2, 4}, false, {3, 6000}},
      {"euler", {1, 2}, true, {2049, 10000}},
  };
  const test_support::long_vars lv(5000);
  const std::int32_t cols = lv.columns();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " " + testing::PrintToString(r.steps) + " faults " + testing::PrintToString(r.faulty));
    reset_run_state();
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = r.method;
    krbas1::vars().arithmeticproblemfatal = r.fatal;
    const auto nc = static_cast<std::int32_t>(r.steps.size());
    // mstsol(column, slot, calculation), slot 2 extrapolated; slot 1 holds
    // values that are not numbers.
    std::vector<float> mst(static_cast<std::size_t>(cols * 2 * nc), std::numeric_limits<float>::quiet_NaN());
    const arrays::array_view<float, 3> w(mst.data(), {cols, 2, nc});
    std::vector<std::vector<double>> sol(static_cast<std::size_t>(cols) + 1);
    for (std::int32_t c = 1; c <= cols; ++c) {
      const double a = 1.0 + 0.001 * (c % 1000), k = 1.0 + 0.01 * (c % 97);
      auto& s = sol[static_cast<std::size_t>(c)];
      const bool faulty = std::find(r.faulty.begin(), r.faulty.end(), c) != r.faulty.end();
      for (std::int32_t q = 0; q < nc; ++q) {
        double v = 0.0;
        if (faulty) {
          v = q == 0 ? -3.0e38 : 3.0e38;
        } else if (nc == 2 || c % 4 == 0) {
          v = a + 0.5 / static_cast<double>(variable(r.method, r.steps[static_cast<std::size_t>(q)]));
        } else if (c % 4 == 1) {
          v = k * std::vector<double>{1.0, 1.1, 1.5}[static_cast<std::size_t>(q)];
        } else if (c % 4 == 2) {
          v = k * std::vector<double>{1.0, 2.0, 1.5}[static_cast<std::size_t>(q)];
        } else {
          v = std::vector<double>{2.0e-5, 5.0e-5, 9.0e-5}[static_cast<std::size_t>(q)];
        }
        w(c, 2, q + 1) = static_cast<float>(v);
        s.push_back(w(c, 2, q + 1));
      }
    }
    std::vector<float> ext(static_cast<std::size_t>(cols), -1.0f);
    extrapolation::rext_args args;
    args.nmstsl = nc;
    const std::vector<std::int32_t> steps(r.steps.begin(), r.steps.end());
    args.mstsl = steps;
    args.tbcol = cols;
    args.mstsol = arrays::array_view<const float, 3>(mst.data(), {cols, 2, nc});
    args.extsol = ext;
    args.nsubto = 2;
    args.ksubto = 2;
    std::string st(70, ' ');
    m_ieee::reset_ieee();
    const auto out = run_captured([&] { extrapolation::qgrext(args, lv.tables(), st); });

    EXPECT_EQ(out.stopped, r.fatal && !r.faulty.empty()) << out.out;
    if (out.stopped) {
      EXPECT_NE(out.out.find("E-Arithmetic problem encountered during routine QGREXT"), std::string::npos);
    }
    EXPECT_EQ(krbas1::vars().numberarithmeticproblemsfound, static_cast<std::int32_t>(r.faulty.size()));
    EXPECT_EQ(occurrences(out.out, "while extrapolating multistep solutions"), r.faulty.size()) << out.out;
    for (const auto c : r.faulty) {
      const std::string var = c <= lv.n ? "v1" : "v2";
      const std::int32_t j = c <= lv.n ? c : c - lv.n;
      EXPECT_EQ(occurrences(out.out, "for " + var + "(" + std::to_string(j) + ").\n"), 1u) << c << out.out;
    }

    std::int32_t differ = 0, off = 0;
    for (std::int32_t c = 1; c <= cols; ++c) {
      const auto& s = sol[static_cast<std::size_t>(c)];
      const float got = ext[static_cast<std::size_t>(c - 1)];
      double alone = 0.0;
      std::string st1(70, ' ');
      m_ieee::reset_ieee();
      extrapolation::qgrex1(nc, steps, s[0], s[1], nc == 3 ? s[2] : 0.0, alone, st1);
      const float alone_f = static_cast<float>(alone);
      if (std::memcmp(&got, &alone_f, sizeof got) != 0 && ++differ <= 5)
        ADD_FAILURE() << "column " << c << ": " << got << " alone " << alone;
      if (std::find(r.faulty.begin(), r.faulty.end(), c) != r.faulty.end()) continue;
      double want = 0.0;
      if (nc == 2 || c % 4 == 0) {
        want = static_cast<double>(lagrange_at_zero(r.method, r.steps, s));
      } else if (c % 4 == 3) {
        want = (s[0] + s[1] + s[2]) / 3.0;
      } else {
        want = s[2];
      }
      // Single precision of the result on top of the double-precision bound.
      if (std::fabs(got - want) > bound(s) + 1.2e-7 * std::fabs(want) && ++off <= 5)
        ADD_FAILURE() << "column " << c << ": " << got << " want " << want;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(off, 0);
    m_ieee::reset_ieee();
  }
}

}  // namespace
