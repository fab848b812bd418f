/*
 * Drives qgcps1 through its actions on one small complementarity and checks what it reports,
 * decides and changes. A case starts with init, which resets the run state and builds a valid
 * closure; the test then sets bounds, values and options, and run hands the fixture's arrays to
 * the routine. Results come back in those arrays, in errmes, in the captured text and in shared
 * run-state tables such as cplog2 and cpdbl1. The state itself rests on V, which is X less E,
 * compared with the bounds: 1 below the lower, 3 above the upper, 2 otherwise.
 */
#include "complementarity/state_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/cplog.h"

namespace {

using complementarity::check_action;
using test_support::message_text;
using test_support::run_captured;
using test_support::run_result;

// One complementarity "Q" over n components and the condensed system
// around it: 1 the complementarity variable, 2 the expression variable, 3
// the dummy variable, 4 a variable whose levels can be the lower bound, 5
// the lower-bound-difference variable; n columns each, in that order.
class CpStateTest : public test_support::reset_around_each {
 protected:
  // Called again for each case of a loop, so that nothing set for one case reaches the next. It
  // replaces f and resets the run state, so facts, debug options and table values must be set
  // after it; anything set before is lost.
  void init(std::int32_t n, char cptp = 'L') {
    reset_around_each::SetUp();
    esize = n;
    cmpwk1.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= n; ++k) cmpwk1[static_cast<std::size_t>(k - 1)] = k;
    f = {};
    f.cpname = "Q";
    f.cptp = cptp;
    f.esize = n;
    f.cpvcvn = 1;
    f.cpecvn = 2;
    f.cpdcvn = 3;
    f.cpvcnm = "XLEV";
    f.cmpwk1 = cmpwk1;
    f.args = [](std::int32_t k) { return "(\"c" + std::to_string(k) + "\")"; };
    for (auto* a : {&c1pre, &e1pre, &c1pst, &e1pst, &lbpre, &ubpre, &lbpst, &ubpst}) a->assign(std::size_t(n), 0.0);
    cvcncp.assign(5, n);
    // Columns before each variable's first component, as a 0-based start: with n = 2 the dummy,
    // variable 3, starts at index 4. The letters and the counts of exogenous and endogenous
    // components below must agree with this layout.
    colbfc = {0, n, 2 * n, 3 * n, 4 * n};
    xnenv.assign(std::size_t(5 * n), 'n');
    for (std::int32_t k = 0; k < n; ++k) xnenv[std::size_t(2 * n + k)] = 'x';
    shenv.assign(xnenv.size(), 'n');
    excmp = {0, 0, n, 0, 0};
    endcmp = {n, n, 0, n, n};
    shcomp.assign(5, 0);
    // The value -999 fills list entries that are not in use; tshock tells how many at the front
    // are real, none at the start.
    shock.assign(xnenv.size(), -999.0f);
    tshock = 0;
    cpcst.assign(std::size_t(n), ' ');
    starr.assign(std::size_t(10 * n), -1.0f);
    cpacpr = false;
    errmes.assign(70, ' ');
  }
  run_result run(check_action action) {
    const complementarity::cp_points p{c1pre, e1pre, c1pst, e1pst, lbpre, ubpre, lbpst, ubpst};
    const complementarity::cp_closure cl{cvcncp, colbfc, excmp, endcmp, shcomp, xnenv, shenv, shock, tshock};
    const complementarity::cp_outputs o{cpcst, 0, starr, cpacpr};
    return run_captured([&] { complementarity::qgcps1(action, f, p, cl, o, errmes); });
  }
  // Component k's values at both points.
  void pre(std::int32_t k, double x, double e) { c1pre[std::size_t(k - 1)] = x, e1pre[std::size_t(k - 1)] = e; }
  void post(std::int32_t k, double x, double e) { c1pst[std::size_t(k - 1)] = x, e1pst[std::size_t(k - 1)] = e; }
  std::string status() const { return std::string(fixed_text::trim_right(errmes)); }

  std::int32_t esize = 1;
  complementarity::cp_facts f;
  std::vector<std::int32_t> cmpwk1;
  std::vector<double> c1pre, e1pre, c1pst, e1pst, lbpre, ubpre, lbpst, ubpst;
  std::vector<std::int32_t> cvcncp, colbfc, excmp, endcmp, shcomp;
  std::vector<char> xnenv, shenv, cpcst;
  std::vector<float> shock, starr;
  std::int32_t tshock = 0;
  bool cpacpr = false;
  std::string errmes;
};

// V = X - E decides, not X alone: for L = 1, X = 1 with E = 0.0001 gives 0.9999 and state 1, while
// X = 1 with E = -3 gives 4 and state 2. Equality with a bound belongs to state 2, and a type with
// one bound has only the two states on either side of it.
TEST_F(CpStateTest, StateComesFromXLessEAgainstTheBoundsAndABoundItselfIsState2) {
  const struct {
    char cptp;
    float l, u;
    double x, e;
    int state;
  } cases[] = {
      {'L', 1, 0, 1.5, 0.5, 2},     // V = L
      {'L', 1, 0, 1.0, 0.0001, 1},  // just below L
      {'L', 1, 0, 1.0, -3, 2},
      {'U', 0, 2, 2.5, 0.5, 2},  // V = U
      {'U', 0, 2, 2.0, -0.001, 3},
      {'B', -1, 1, -1.0, 0.01, 1},
      {'B', -1, 1, 0.0, 0.5, 2},
      {'B', -1, 1, 1.0, 0.0, 2},
      {'B', -1, 1, 1.25, 0.0, 3},
  };
  for (const auto& c : cases) {
    init(1, c.cptp);
    f.cpstlv = c.l;
    f.cpstuv = c.u;
    pre(1, c.x, c.e);
    const run_result r = run(check_action::rep_states);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(message_text(r), " Complementarity Q(\"c1\"): Pre-step state is " + std::to_string(c.state) + ".\n")
        << c.cptp << " " << c.x << " " << c.e;
    // Reporting the states changes nothing: the saved state letter stays blank and no shock is
    // added.
    EXPECT_EQ(std::string(cpcst.begin(), cpcst.end()), " ");
    EXPECT_EQ(tshock, 0);
  }
}

// In the last case V goes from 1.25 to 2.5 and meets U = 2.25 after 1.0 of its 1.25, so the
// fraction is 0.8. With E zero at both points, V is simply X.
TEST_F(CpStateTest, EndStepReportsTheFractionOfTheStepAfterWhichEachStateChanges) {
  // The distance of V from the bound it crosses, interpolated linearly; a
  // change into state 2 is placed a little later (factor 1.00001).
  const struct {
    char cptp;
    double vpre, vpst;
    int from, to;
    double fraction;
  } cases[] = {
      {'L', 1.5, 0.5, 2, 1, 0.25 / 1.0},                               // L = 1.25
      {'L', 0.75, 1.75, 1, 2, static_cast<double>(1.00001f) * 0.5},    // L = 1.25
      {'U', 2.5, 1.5, 3, 2, static_cast<double>(1.00001f) * 0.25},     // U = 2.25
      {'U', 1.25, 2.5, 2, 3, 1.0 / 1.25},                              // U = 2.25
  };
  for (const auto& c : cases) {
    init(1, c.cptp);
    f.cpstlv = 1.25f;
    f.cpstuv = 2.25f;
    pre(1, c.vpre, 0.0);
    post(1, c.vpst, 0.0);
    cplog::vars().cpdoap = true;
    cpdbl2::vars().cpslen = 0.1;
    const run_result r = run(check_action::end_step);
    ASSERT_FALSE(r.stopped) << r.out;
    const std::string report = " [Complementarity Q(\"c1\"):\n   State change from " + std::to_string(c.from) +
                               " to " + std::to_string(c.to) + " during this step.\n    Occurs after " +
                               kr_output::real_text(static_cast<float>(c.fraction)) + " part of the step.]\n";
    EXPECT_NE(message_text(r).find(report), std::string::npos) << r.out;
    EXPECT_TRUE(cplog9::vars().cpstatechthisstep);
    // The step is redone, to end just after the change.
    EXPECT_TRUE(cplog2::vars().cprdos);
    // The margin is the float 1.0e-4f widened to double, as in the other expected values here. The
    // double 1.0e-4 is a slightly different number, and the difference is larger than
    // EXPECT_DOUBLE_EQ lets pass.
    EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, c.fraction + static_cast<double>(1.0e-4f));
  }
}

// V falls from 2 to -2 and meets L = 1 after 1/4 of the step, so a redo asks for 0.25 plus the
// margin. Where the change is not followed by a redo, because the step is too short or redos are
// off, cpslfr still gets the fraction, without the margin. With no change it is 1.
TEST_F(CpStateTest, StepRedoDecision) {
  // One component changing state after a quarter of the step (or not).
  const struct {
    bool change, redoing;
    double cpslen;
    qgdebg::option debug;
    bool cprsar;
    bool cprdos, cprds2;
    double cpslfr;
  } cases[] = {
      {false, false, 0.1, {0}, true, false, false, 1.0},
      {true, false, 0.1, {0}, true, true, false, 0.25 + static_cast<double>(1.0e-4f)},
      {true, false, 0.1, qgdebg::cp_no_step_margin, true, true, false, 0.25},
      {true, false, 0.1, qgdebg::cp_wider_step_margin, true, true, false,
       0.25 + static_cast<double>(1.0e-4f) + static_cast<double>(2.0e-4f)},
      {true, false, static_cast<double>(1.0e-5f), {0}, true, false, false, 0.25},  // too short to be redone
      {true, false, 5.0e-5, qgdebg::cp_short_steps_stand, true, false, false, 0.25},
      {true, false, 5.0e-5, {0}, true, true, false, 0.25 + static_cast<double>(1.0e-4f)},
      {true, false, 0.1, {0}, false, false, false, 0.25},  // redos not allowed
      // A redone step: accepted when it shows a change, else lengthened.
      {true, true, 0.1, {0}, true, false, false, 0.7},
      {false, true, 0.1, {0}, true, true, true, 0.7},
      {false, true, 0.1, qgdebg::cp_accept_redone_step, true, false, false, 0.7},
  };
  for (const auto& c : cases) {
    init(1);
    f.cpstlv = 1.0f;
    f.kstep = 3;
    if (c.debug.number > 0) qgdebg::set(c.debug);
    cmf_settings::vars().cprsar = c.cprsar;
    cpdbl2::vars().cpslen = c.cpslen;
    // Both input and result: on entry it says that this step is already a redo, on return whether
    // the step has to be done again. It must be set anew for each case.
    cplog2::vars().cprdos = c.redoing;
    // A value that none of the computed results has, so the rows that expect 0.7 show that a
    // redone step leaves the fraction alone.
    cpdbl1::vars().cpslfr = 0.7;
    pre(1, 2.0, 0.0);
    post(1, c.change ? -2.0 : 1.5, 0.0);
    const run_result r = run(check_action::end_step);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(cplog2::vars().cprdos, c.cprdos) << c.change << c.redoing << c.cpslen << c.debug.number;
    EXPECT_EQ(cplog3::vars().cprds2, c.cprds2) << c.change << c.redoing << c.cpslen << c.debug.number;
    EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, c.cpslfr) << c.change << c.redoing << c.cpslen << c.debug.number;
    EXPECT_EQ(message_text(r).find("No state change when redoing this step.") != std::string::npos, c.cprds2) << r.out;
  }
}

TEST_F(CpStateTest, FirstStepReportsInitialNumbersAndInaccuratePreStates) {
  init(3, 'B');
  f.cpstlv = 0.0f;
  f.cpstuv = 10.0f;
  f.kstep = 1;
  f.cpbactol = 0.01f;
  pre(1, 0.0, 0.5);      // state 1, X at L: accurate
  pre(2, 5.0, 2.0e-5);   // state 2, E within the tolerance exactly: accurate
  pre(3, 10.5, -1.0);    // state 3, X off U by 0.5
  // Equal values at both points keep every state unchanged, so only the first-step reports remain
  // to be examined.
  for (std::int32_t k = 1; k <= 3; ++k) post(k, c1pre[std::size_t(k - 1)], e1pre[std::size_t(k - 1)]);
  // The tolerance is the float 2.0e-5f, and the double written above is not quite the same number.
  // Storing the widened float puts E on the limit itself, which still counts as accurate.
  e1pre[1] = static_cast<double>(2.0e-5f);
  e1pst[1] = e1pre[1];
  run_result r = run(check_action::end_step);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(message_text(r).find(" [Complementarity Q. Numbers initially in states\n  1, 2 and 3 are 1, 1 and 1 respectively.]\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(message_text(r).find("Pre-sim state 2"), std::string::npos) << r.out;
  EXPECT_NE(message_text(r).find(" %%WARNING for Complementarity Q(\"c3\"):\n   Pre-sim state 3 is not very accurate.\n"
                       "   [Difference from expected value is " +
                       kr_output::real_text(0.5f) + ".]\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(status(), "W-At least one pre-sim state not very accurate");
  // With debug option 186 only exact states are accurate.
  init(3, 'B');
  // Set after init, which would clear it. Component 2 is now reported for the same 2.0e-5 that
  // passed before, while component 3 has X exactly at U and stays unreported.
  qgdebg::set(qgdebg::cp_exact_states);
  f.cpstlv = 0.0f;
  f.cpstuv = 10.0f;
  f.kstep = 1;
  pre(1, 0.0, 0.5);
  pre(2, 5.0, static_cast<double>(2.0e-5f));
  pre(3, 10.0, -1.0);
  c1pst = c1pre;
  e1pst = e1pre;
  r = run(check_action::end_step);
  EXPECT_NE(message_text(r).find("Pre-sim state 2 is not very accurate"), std::string::npos) << r.out;
  EXPECT_EQ(message_text(r).find("Pre-sim state 3"), std::string::npos) << r.out;
}

// In the first row V is 1.000009, just above L, so the state is 2; X is only 1.0e-5 from L, within
// the tolerance, and state 1 is accepted too. In the second X is 0.5 away, which is a real
// difference and sets cpacpr. An inaccurate but matching state, as in the last row, is reported
// without setting it.
TEST_F(CpStateTest, EndOfSubintervalComparesWithTheStateTheApproximateRunEndedIn) {
  // Lower bound 1, tolerances 2.0E-5.
  const struct {
    char approx;
    double x, e;
    std::string message;
    bool cpacpr;
  } cases[] = {
      // State 2, but X within the tolerance of L: close enough to state 1.
      {'1', 1.00001, 1.0e-6,
       " %\\INFORMATION. Complementarity Q(\"c1\"): State 2 after\n   accurate simulation is different from state 1 "
       "after\n    approx run, but states are sufficiently close to be ok.\n",
       false},
      {'1', 1.5, 0.0,
       " %% Complementarity Q(\"c1\"): State 2 after accurate\n   simulation is different from state 1 after approx\n"
       "    run (so complementarity simulation has not worked).\n",
       true},
      {'2', 1.5, 0.0, "", false},
      {'2', 1.5, 1.0e-3, "Post-sim state 2 is not very accurate.\n   [Difference from expected value is ", false},
  };
  for (const auto& c : cases) {
    init(1);
    f.cpstlv = 1.0f;
    pre(1, 1.0, 0.5);
    post(1, c.x, c.e);
    cpcst[0] = c.approx;
    const run_result r = run(check_action::end_subint);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(cpacpr, c.cpacpr) << c.x;
    if (!c.message.empty()) {
      EXPECT_NE(message_text(r).find(c.message), std::string::npos) << r.out;
    }
    // The summary only with the heading written or a problem found.
    EXPECT_EQ(message_text(r).find("  [Are ") != std::string::npos, c.cpacpr) << r.out;
  }
  init(1);
  // The saved letter must be a state digit; anything else stops the run before a comparison is
  // made.
  cpcst[0] = 'x';
  const run_result r = run(check_action::end_subint);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(status(), "E-Unexpected APRPST value");
}

TEST_F(CpStateTest, BoundsAreCheckedRelativeToTheirSizeAndAbsolutelyAtZero) {
  const struct {
    char cptp;
    float bound;
    double x;
    bool problem;
  } cases[] = {
      {'L', 2, 1.9801, false}, {'L', 2, 1.979, true},      {'L', -2, -2.0199, false}, {'L', -2, -2.021, true},
      {'L', 0, -0.0099, false}, {'L', 0, -0.011, true},    {'U', 2, 2.0199, false},   {'U', 2, 2.021, true},
      {'U', -2, -1.9801, false}, {'U', -2, -1.979, true},  {'U', 0, 0.0099, false},   {'U', 0, 0.011, true},
  };
  for (const auto& c : cases) {
    init(1, c.cptp);
    f.cpbactol = 0.01f;
    f.cpstlv = f.cpstuv = c.bound;
    pre(1, c.x, 0.0);
    post(1, c.x, 0.0);
    const run_result r = run(check_action::end);  // states not compared: the procedure was in force
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(cpacpr, c.problem) << c.cptp << " " << c.bound << " " << c.x;
    const std::string side = c.cptp == 'L' ? "lower than specified lower" : "larger than specified upper";
    EXPECT_EQ(message_text(r).find(" %% Complementarity Q: Value of complementarity variable\n   XLEV(\"c1\") after simulation is " +
                         kr_output::real_text(static_cast<float>(c.x)) + ".\n  This is " + side + " bound of " +
                         kr_output::real_text(c.bound)) != std::string::npos,
              c.problem)
        << r.out;
  }
}

TEST_F(CpStateTest, EndFillsTheInformationOfEachComponentAndComparesStatesWithoutTheProcedure) {
  init(2, 'B');
  // Lower bounds now come from lbpre and lbpst, one for each component and point, while the upper
  // bound stays the constant 4 and is repeated for all of them.
  f.cplbtp = 'a';
  lbpre = {0.5, 0.25};
  lbpst = {0.75, 0.125};
  f.cpstuv = 4.0f;
  pre(1, 0.5, 1.0);   // state 1
  post(1, 2.0, 0.0);  // state 2
  pre(2, 3.0, 0.0);   // state 2
  post(2, 4.0, -1.0); // state 3
  run_result r = run(check_action::end);
  ASSERT_FALSE(r.stopped) << r.out;
  // Ten blocks with one value for each component: states before 1, 2 and after 2, 3, then X, E,
  // the lower and the upper bound, each before and after.
  const std::vector<float> standard{1, 2, 2, 3, 0.5, 3, 2, 4, 1, 0, 0, -1, 0.5, 0.25, 0.75, 0.125, 4, 4, 4, 4};
  EXPECT_EQ(starr, standard);
  EXPECT_FALSE(cpacpr) << "the procedure was in force: state changes are not problems";
  EXPECT_NE(message_text(r).find("  [Are 1 changing from state 1 to state 2, and\n        0 changing from state 1 to state 3.]\n"
                       "  [Are 0 changing from state 2 to state 1, and\n        1 changing from state 2 to state 3.]\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(message_text(r).find("  [Total numbers in post-sim states 1,2 and 3 are\n    0, 1 and 1 respectively.]"),
            std::string::npos);
  // init is not called again, so the second run sees the same values. The same two state changes
  // now count as problems and set cpacpr, and the debug option groups the blocks by point with the
  // states last.
  f.pgdocpsim = false;
  qgdebg::set(qgdebg::cpinfo_by_point);
  r = run(check_action::end);
  ASSERT_FALSE(r.stopped) << r.out;
  const std::vector<float> by_point{0.5, 3, 1, 0, 0.5, 0.25, 4, 4, 1, 2, 2, 4, 0, -1, 0.75, 0.125, 4, 4, 2, 3};
  EXPECT_EQ(starr, by_point);
  EXPECT_TRUE(cpacpr);
  EXPECT_NE(message_text(r).find(" %% Complementarity Q(\"c2\"): Post-sim state 3\n   is different from pre-sim state 2\n"),
            std::string::npos)
      << r.out;
}

// For state 2 the expression is shocked to bring E to 0; for state 1 X is brought to the final
// bound. Type p gives a percentage and c a plain change: from 10 to 8 is -20 or -2. If the bound
// is the endogenous levels of variable 4, its final value is not fixed beforehand, so the
// difference variable is shocked by 9 - 10 = -1 instead.
TEST_F(CpStateTest, AccurateRunFixesOneComponentPerDummyComponentTowardsTheApproximateState) {
  const struct {
    int state;           // at the end of the approximate run
    char vtp, etp;       // change types
    bool lblevv;         // lower bound the levels of variable 4 ...
    char lbletter;       // ... with this closure letter
    double x0, e0, lpre, lpst;
    std::int32_t cvn;    // the variable made exogenous
    float shock;
  } cases[] = {
      {2, 'c', 'c', false, 'n', 1.5, 0.3, 1, 1, 2, 0.0f - 0.3f},
      {2, 'c', 'p', false, 'n', 1.5, 0.0, 1, 1, 2, 0.0f},   // from 0 to 0
      {2, 'c', 'p', false, 'n', 1.5, 0.5, 1, 1, 2, -100.0f},
      {1, 'p', 'c', false, 'n', 10, 0.0, 9, 8, 1, -20.0f},
      {1, 'c', 'c', false, 'n', 10, 0.0, 9, 8, 1, -2.0f},
      {1, 'p', 'c', false, 'n', 10, 0.0, 9, 0, 1, -100.0f},
      {1, 'c', 'c', true, 'n', 10, 0.0, 9, 8, 5, -1.0f},  // the bound-difference variable: Lpre - X0
      {1, 'c', 'c', true, 'x', 10, 0.0, 9, 8, 1, -2.0f},  // an exogenous bound: the variable itself
  };
  for (const auto& c : cases) {
    init(1);
    f.cplbtp = 'a';
    f.cpvltp = c.vtp;
    f.cpeltp = c.etp;
    f.lblevv = c.lblevv;
    f.lbcvn = c.lblevv ? 4 : 0;
    f.ldcvn = c.lblevv ? 5 : 0;
    xnenv[3] = c.lbletter;
    pre(1, c.x0, c.e0);
    lbpre = {c.lpre};
    lbpst = {c.lpst};
    if (c.state == 1) {
      // X at the final bound with E = 0.5 puts V half a unit below it, state 1; the other branch
      // puts V one unit above, state 2.
      post(1, c.lpst, 0.5);
    } else {
      post(1, c.lpst + 1, 0.0);
    }
    const run_result r = run(check_action::acc);
    ASSERT_FALSE(r.stopped) << r.out << status();
    EXPECT_EQ(cpcst[0], static_cast<char>('0' + c.state));
    const auto col = static_cast<std::size_t>(colbfc[std::size_t(c.cvn - 1)]);
    EXPECT_EQ(xnenv[2], 'n') << "dummy endogenous";
    EXPECT_EQ(xnenv[col], 'x') << c.cvn;
    EXPECT_EQ(shenv[col], 'y');
    EXPECT_EQ(std::count(shenv.begin(), shenv.end(), 'y'), 1);
    // The dummy hands its exogenous place to the chosen variable, so the number of exogenous
    // components stays 1 and the counts must move along with the letters.
    EXPECT_EQ(excmp, (std::vector<std::int32_t>{c.cvn == 1, c.cvn == 2, 0, 0, c.cvn == 5}));
    EXPECT_EQ(endcmp, (std::vector<std::int32_t>{c.cvn != 1, c.cvn != 2, 1, 1, c.cvn != 5}));
    EXPECT_EQ(shcomp[std::size_t(c.cvn - 1)], 1);
    ASSERT_EQ(tshock, 1);
    EXPECT_FLOAT_EQ(shock[0], c.shock) << c.state << c.vtp << c.etp << c.lblevv << c.lbletter;
  }
}

// The shock list holds one entry for each shocked column, packed in column order. Column 2 gets 1
// - 3 = -2 and column 3 gets -0.25, so both must go in front of the 5 already there for column 7;
// simply adding them at the end would give shocks to the wrong variables.
TEST_F(CpStateTest, ShocksOfTheAccurateRunJoinTheShockListInColumnOrder) {
  // Component 1 ends in state 2 (the expression, column 3), component 2 in
  // state 1 (the variable, column 2); column 7 (variable 4) was shocked by 5.
  init(2);
  f.cpstlv = 1.0f;
  xnenv[6] = 'x';
  shenv[6] = 'y';
  shock[0] = 5.0f;
  tshock = 1;
  pre(1, 1.5, 0.25);
  post(1, 2.0, 0.0);
  pre(2, 3.0, 0.0);
  post(2, 1.0, 0.5);
  const run_result r = run(check_action::acc);
  ASSERT_FALSE(r.stopped) << r.out << status();
  EXPECT_EQ(tshock, 3);
  EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + 3), (std::vector<float>{1.0f - 3.0f, -0.25f, 5.0f}));
  EXPECT_EQ(std::string(xnenv.begin(), xnenv.end()), "nxxnnnxnnn");
  EXPECT_EQ(std::string(cpcst.begin(), cpcst.end()), "21");
  EXPECT_NE(message_text(r).find("  [Are 0 changing from state 1 to state 2, and\n        1 changing from state 2 to state 1.]\n"
                       "  [Are 0 remaining unchanged in state 1, and\n       1 remaining unchanged in state 2.]\n"
                       "  [Total numbers in post-sim states 1 and 2 are\n    1 and 1 respectively.]\n"),
            std::string::npos)
      << r.out;
}

// Each case spoils one condition of a setup that would otherwise pass. Case 3 asks for a
// percentage change of X from 0 to the bound 1, which has no value; a change from 0 to 0 is
// accepted as 0 for the expression in the test of single components. Case 4 gives the dummy 2
// components against 1 in the complementarity.
TEST_F(CpStateTest, AccurateRunSwitchRefusesAClosureItDidNotSetUp) {
  const struct {
    int what;
    std::string status;
  } cases[] = {
      {0, "E-Dummy variable was shocked in approx sim"},
      {1, "E-Unexpected DPOS value n"},
      {2, "E-Unexpected VPOS/EPOS value x n"},
      {3, "E-Division by zero getting Comp Var shock"},
      {4, "E-CVCNCP problem"},
  };
  for (const auto& c : cases) {
    init(1);
    f.cpstlv = 1.0f;
    pre(1, 0.0, 0.0);
    post(1, 1.0, 0.5);  // state 1
    if (c.what == 0) shenv[2] = 'y';
    if (c.what == 1) xnenv[2] = 'n';
    if (c.what == 2) xnenv[0] = 'x';
    if (c.what == 3) f.cpvltp = 'p';
    if (c.what == 4) cvcncp[2] = 2;
    const run_result r = run(check_action::acc);
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_EQ(status(), c.status);
  }
  // An unknown name gives an empty optional and no stop, and trailing blanks do not count.
  EXPECT_FALSE(complementarity::action_of("neither").has_value());
  EXPECT_EQ(complementarity::action_of("end-subint  "), check_action::end_subint);
}

}  // namespace
