/*
 * Checks how qgcprs chooses the step lengths of an approximate run, and how qgcppr switches the
 * run settings between the approximate and the accurate calculation. Each fixture keeps the
 * variables that the routine works on and hands them over by reference, so a test reads the
 * results back from them. An accepted step moves the fraction done and plans the next step, while
 * a redone one changes only its own length and end. For the settings the order counts: the
 * accurate call puts back what the approximate call before it has overwritten. Stops are caught
 * and come back as results.
 */
#include "complementarity/step_lengths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "values/range_checks.h"

namespace {

using test_support::message_text;
using test_support::run_captured;
using test_support::run_result;

// The approximate run's step bookkeeping, as qgcprs sees it.
struct steps {
  bool cprdos = false, cprds2 = false;
  // A prev of -1 cannot be a step length, so finding it after a call shows that it was not set.
  double cpslen = 0, cpsdon = 0, cpstot = 0, cpslfr = 1, prev = -1;
  // The tests see the changes in the members afterwards, so the object has to outlive the call
  // that uses this state.
  complementarity::step_state ref() { return {cprdos, cprds2, cpslen, cpsdon, cpstot, cpslfr, prev}; }
};

class CpStepLengthTest : public test_support::reset_around_each {
 protected:
  // Makes one call of qgcprs. cpslor is the full length that steps are planned from and fractions
  // measured against, cpslmf the smallest factor for a shortened redo. Changes to s and lfnowr
  // remain for a later call.
  run_result next(steps& s, double cpslor, float cpslmf = 0.005f, bool cpskac = false) {
    return run_captured([&] {
      complementarity::qgcprs(s.ref(), cpskac, cpslor, cpslmf, false, strhnz, 0, lfnowr, errmes);
    });
  }
  std::int32_t strhnz = 7, lfnowr = 3;
  std::string errmes = std::string(70, ' ');
};

TEST_F(CpStepLengthTest, AcceptedStepAdvancesAndTheNextEndsAtOneAtMost) {
  const struct {
    double cpsdon, cpslen, cpslor;
    double done, len, tot, prev;  // after; prev -1: not set
  } cases[] = {
      {0.25, 0.25, 0.25, 0.5, 0.25, 0.75, 0.25},
      // The next step would pass the end: cut to end at 1.
      {0.4, 0.3, 0.5, 0.7, 1.0 - 0.7, 1.0, 0.3},
      // A fraction done of 0.9999996 at the step's end counts as 1; the
      // length stays.
      {0.25, 0.25, 0.4999996, 0.5, 0.4999996, 1.0, 0.25},
      // The last step accepted: length and end stay.
      {0.75, 0.25, 0.25, 1.0, 0.25, 0.123, -1},
  };
  for (const auto& c : cases) {
    // No row computes an end of 0.123, so the last row can show that cpstot was left alone.
    steps s{.cpslen = c.cpslen, .cpsdon = c.cpsdon, .cpstot = 0.123};
    // Set beforehand so that its clearing shows; left on, it would make a later redo grow instead
    // of shrink.
    s.cprds2 = true;
    const run_result r = next(s, c.cpslor);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(s.cprds2);
    EXPECT_DOUBLE_EQ(s.cpsdon, c.done);
    EXPECT_DOUBLE_EQ(s.cpslen, c.len) << c.cpsdon;
    EXPECT_DOUBLE_EQ(s.cpstot, c.tot) << c.cpsdon;
    EXPECT_DOUBLE_EQ(s.prev, c.prev);
    EXPECT_EQ(message_text(r), "") << "an accepted step is not reported";
  }
}

TEST_F(CpStepLengthTest, RedoneStepIsCutTowardsItsStateChangeButNotBelowTheMinimumFactor) {
  const struct {
    double cpslfr;
    float cpslmf;
    bool no_minimum;  // debug option 190
    double factor;
  } cases[] = {
      {0.001, 0.005f, false, static_cast<double>(0.005f)},
      {0.001, 0.005f, true, 0.001},
      {0.4, 0.005f, false, static_cast<double>(0.4f)},  // the maximum is taken in single precision
      {0.4, 0.5f, false, 0.5},
  };
  for (const auto& c : cases) {
    // Clears the debug option of the second row; the last row fails if the minimum is still
    // switched off.
    SetUp();
    if (c.no_minimum) qgdebg::set(qgdebg::cp_no_minimum_shortening);
    steps s{.cprdos = true, .cpslen = 0.1, .cpsdon = 0.3, .cpslfr = c.cpslfr};
    const run_result r = next(s, 0.1, c.cpslmf);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_DOUBLE_EQ(s.cpslen, 0.1 * c.factor) << c.cpslfr;
    EXPECT_DOUBLE_EQ(s.cpstot, 0.3 + 0.1 * c.factor);
    // The fraction kept follows the factor really applied, so the 0.001 asked for becomes about
    // 0.005 in the first row.
    EXPECT_DOUBLE_EQ(s.cpslfr, s.cpslen / 0.1);
    // A redo starts again from the same point, so the fraction done must not move.
    EXPECT_DOUBLE_EQ(s.cpsdon, 0.3);
    EXPECT_TRUE(s.cprdos) << "the step is still to be redone";
    EXPECT_NE(message_text(r).find("\n (Redoing this step to change state more gradually.)\n Have completed"), std::string::npos)
        << r.out;
    EXPECT_NE(message_text(r).find("of the approximate run so far.\n Will have done"), std::string::npos) << r.out;
    EXPECT_EQ(message_text(r).find("CPSLEN="), std::string::npos);
  }
}

TEST_F(CpStepLengthTest, RedoneStepWithoutStateChangeGrowsFasterTheShorterItIs) {
  // From 2.0E-6 the step grows by 30% each redo until it reaches 1.0E-5,
  // then by 15%; the fraction kept is the product of the factors.
  steps s{.cprdos = true, .cprds2 = true, .cpslen = 2.0e-6, .cpsdon = 0.5, .cpslfr = 0.01};
  // The expected values are followed separately: seven factors of 1.3 take 2.0E-6 to about
  // 1.25E-5, then five of 1.15 lead to about 2.5E-5, and the fraction ends near 0.126.
  double len = 2.0e-6, fraction = 0.01;
  for (int redo = 0; redo < 12; ++redo) {
    // The length before the redo decides: about 9.65E-6 still grows by 30% and so passes 1.0E-5.
    const double factor = len < 1.0e-5 ? 1.3 : len < 1.0e-4 ? 1.15 : 1.08;
    // The flags are not set again between calls, so a redo has to leave both of them on.
    ASSERT_FALSE(next(s, 0.1).stopped);
    len *= factor;
    fraction *= factor;
    EXPECT_NEAR(s.cpslen, len, len * 1e-6) << redo;
    EXPECT_NEAR(s.cpslfr, fraction, fraction * 1e-6) << redo;
    EXPECT_DOUBLE_EQ(s.cpstot, 0.5 + s.cpslen);
  }
  // A long step grows by 1%, and is cut to end at 1.
  steps l{.cprdos = true, .cprds2 = true, .cpslen = 0.2, .cpsdon = 0.5, .cpslfr = 1};
  ASSERT_FALSE(next(l, 0.1).stopped);
  EXPECT_NEAR(l.cpslen, 0.202, 1e-7);
  // Growth by 1% would give 0.505 and an end of 1.005, so the length falls back to the 0.5 that is
  // left.
  steps e{.cprdos = true, .cprds2 = true, .cpslen = 0.5, .cpsdon = 0.5, .cpslfr = 1};
  ASSERT_FALSE(next(e, 0.1).stopped);
  EXPECT_DOUBLE_EQ(e.cpslen, 0.5);
  EXPECT_DOUBLE_EQ(e.cpstot, 1.0);
}

TEST_F(CpStepLengthTest, RedoReportsTheLengthOnRequestAndDropsTheWriteCountWithoutAccurateRun) {
  qgdebg::set(qgdebg::cp_step_length_report);
  // The redo gives 0.25 * 0.5 = 0.125, which single precision holds exactly, so the reported text
  // can be compared.
  steps s{.cprdos = true, .cpslen = 0.25, .cpsdon = 0.0, .cpslfr = 0.5};
  run_result r = next(s, 0.25, 0.005f, true);
  ASSERT_FALSE(r.stopped);
  EXPECT_NE(message_text(r).find("  [CPSLEN=" + kr_output::real_text(0.125f) + ".]"), std::string::npos) << r.out;
  EXPECT_EQ(lfnowr, 0);
  EXPECT_EQ(strhnz, 7) << "no stored right-hand sides";
  // Put back so that the call with cpskac off can show a kept 3 instead of the 0 from the call
  // before.
  lfnowr = 3;
  s.cprdos = true;
  r = next(s, 0.25);
  EXPECT_EQ(lfnowr, 3);
}

// The user's run: Gragg with 4, 8 and 16 steps, extrapolated, automatic
// accuracy, writes and displays on.
class CpRunSwitchTest : public test_support::reset_around_each {
 protected:
  // The members are the settings in use, which qgcppr changes; the copies in cpch1, cpin1 and
  // cplog4 hold the user's values for the accurate run. The reset comes first so that it cannot
  // undo them.
  void SetUp() override {
    reset_around_each::SetUp();
    method = "gragg";
    nmstsl = 3;
    mstsl = {4, 8, 16};
    nmstps = 4;
    extrap = autacc = svef = dowr = dods = true;
    cpch1::vars().meth0 = "gragg";
    cpin1::vars().nmsts0 = 3;
    cpin1::vars().mstsl0 = {4, 8, 16};
    cplog4::vars().autac0 = true;
  }
  complementarity::run_settings settings() {
    return {method, nmstsl, mstsl, nmstps, extrap, autacc, svef, dowr, dods};
  }
  run_result run(std::string_view which, const complementarity::run_facts& f) {
    return run_captured([&] { complementarity::qgcppr(which, f, settings(), errmes); });
  }
  fixed_text::text<6> method;
  std::int32_t nmstsl = 0, nmstps = 0;
  std::array<std::int32_t, 3> mstsl{};
  bool extrap = false, autacc = false, svef = false, dowr = false, dods = false;
  std::string errmes = std::string(70, ' ');
};

// With cpstar at 0 or -1 the approximate run takes 4 + 8 + 16 = 28 steps, while 5 is used as it
// stands. When an accurate run is to follow, writes need wtalls and displays need dsalls to stay
// on.
TEST_F(CpRunSwitchTest, ApproximateRunIsOneEulerCalculationAndTheAccurateRunTheUsers) {
  const struct {
    std::int32_t cpstar;
    bool cpskac, wtalls, dsalls;
    std::int32_t steps, nmstps;
    bool dowr, dods;
  } cases[] = {
      {0, false, false, false, 28, 1, false, false},  // as many Euler steps as the user's add up to
      {5, false, true, false, 5, 1, true, false},
      {-1, false, false, true, 28, 1, false, true},
      {0, true, false, false, 28, 4, true, true},  // no accurate run: the user's count, writes and displays
  };
  for (const auto& c : cases) {
    SetUp();
    const complementarity::run_facts f{.cpstar = c.cpstar, .cpskac = c.cpskac, .dsalls = c.dsalls, .wtalls = c.wtalls};
    run_result r = run("approx", f);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(method.trimmed(), "euler");
    EXPECT_EQ(nmstsl, 1);
    EXPECT_EQ(mstsl[0], c.steps) << c.cpstar;
    EXPECT_EQ(nmstps, c.nmstps);
    EXPECT_FALSE(autacc);
    EXPECT_FALSE(extrap);
    EXPECT_EQ(dowr, c.dowr);
    EXPECT_EQ(dods, c.dods);
    EXPECT_NE(message_text(r).find("\n ===> Beginning approximate complementarity run (" + std::to_string(c.steps) +
                         "-step Euler).\n"),
              std::string::npos)
        << r.out;
    // Works on the settings the approximate call has just changed, so the checks below show a real
    // return to the user's values.
    r = run("accurate", f);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(method.trimmed(), "gragg");
    EXPECT_EQ(nmstsl, 3);
    EXPECT_EQ(mstsl, (std::array<std::int32_t, 3>{4, 8, 16}));
    EXPECT_EQ(nmstps, 4);
    EXPECT_TRUE(autacc && extrap && dowr && dods);
    EXPECT_FALSE(svef) << "the Equations file is not written again";
    EXPECT_NE(message_text(r).find("\n ===> Beginning accurate complementarity calculation.\n"), std::string::npos) << r.out;
  }
}

TEST_F(CpRunSwitchTest, FirstSubintervalRefusesOldEquationsFilesAndRunsWithoutLevels) {
  const struct {
    complementarity::run_facts f;
    std::string status, message;
  } cases[] = {
      {{.usoebc = true}, "E-Using old Eq/BCV not allowed with complementarities",
       "\n %% Cannot use existing Equations and BCV file\n   when model contains complementarities.\n"},
      {{.dolev = false}, "E-Ignoring levels results not allowed with complementarities",
       "  Remove \"levels results = no ;\" statement from CMF file.\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    run_result r = run("approx", c.f);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(errmes), c.status);
    EXPECT_NE(message_text(r).find(c.message), std::string::npos) << r.out;
    // A later subinterval does not repeat the checks.
    errmes.assign(70, ' ');
    // The refused fact stays in the copy and only the subinterval number changes, so that number
    // alone lets the run go on.
    auto later = c.f;
    later.ksinta = 2;
    r = run("approx", later);
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(method.trimmed(), "euler");
  }
  const run_result r = run("neither", {});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected WHICH");
}

}  // namespace
