// The reports of the own LU path: structural singularity and linear
// dependence in the model's terms (with describers written here), and the
// factorisation tuning test's tries and recommendation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <csignal>

#include "base/run_signals.h"
#include "lu/factorization_tuning.h"
#include "lu/lu_common.h"
#include "lu/ma50flo.h"
#include "lu/qgmnz.h"
#include "lu/singularity_report.h"
#include "lu_test_support.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

// Runs the report routines under output capture and checks the printed text by searching for exact
// pieces of it. The singularity tests hand in row and column numbers plus the small describers
// below, which turn a number into a name that can be looked for. The tuning tests go through
// tuning_fixture, which loads a random system into the global qgmnz store and passes in a clock,
// so that the winning try depends on the clock chosen and not on the machine. Store and LU
// settings are global, so a second run within one test needs a reset first.
class OwnLuReports : public test_support::reset_around_each {};

// The trailing blanks are deliberate: the tests look for the name directly followed by a quote or
// a line break, so the report has to trim them.
void var_name(std::int32_t j, std::string& t) { t = "x(" + std::to_string(j) + ")   "; }
void eq_name(std::int32_t i, std::string& t) { t = "E_row" + std::to_string(i); }
// 200 characters with the w at place 128: a cut one place early loses the w, one place late lets a
// z through.
void long_name(std::int32_t, std::string& t) {
  t.assign(127, 'v');
  t.push_back('w');
  t.append(72, 'z');
}

int occurrences(const std::string& out, const std::string& s) {
  int c = 0;
  for (auto p = out.find(s); p != std::string::npos; p = out.find(s, p + 1)) ++c;
  return c;
}

TEST_F(OwnLuReports, ADeficiencyOfOneNamesTheVariableAndTheEquation) {
  // Order 5, structural rank 4: unmatched row 2, unmatched column 3.
  const std::vector<std::int32_t> keep = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0};
  // keep has two halves of 5 entries: unmatched rows from entry 1, unmatched columns from entry 6,
  // zeros after them.
  auto r = test_support::run_captured(
      [&] { qgsim_kr::print_singularity_report(4, 5, keep, {var_name, eq_name}); });
  EXPECT_NE(r.out.find(" Structural rank is 4. Hence rank deficiency is 1."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  to solve for variable \"x(3)\"."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Equation \"E_row2\" would not be used."), std::string::npos);
  // The list heading belongs to larger deficiencies; a single one is told in sentences with quoted
  // names.
  EXPECT_EQ(r.out.find("The following"), std::string::npos);
  // The breaks inside the messages are lines of their own.
  EXPECT_EQ(r.out.find('\\'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("possible\n   to solve for variable"), std::string::npos) << r.out;
}

TEST_F(OwnLuReports, ADeficiencyOfThreeListsVariablesAndEquationsInOrder) {
  // Rows come first in keep, but the report names the columns first.
  const std::vector<std::int32_t> keep = {1, 4, 6, 0, 0, 0, 2, 5, 7, 0, 0, 0};
  auto r = test_support::run_captured(
      [&] { qgsim_kr::print_singularity_report(3, 6, keep, {var_name, eq_name}); });
  EXPECT_NE(r.out.find("   to solve for the following 3 variables."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" The following 3 equations would not be used."), std::string::npos);
  // Variables by ascending column, indented by three blanks, then equations
  // by ascending row, indented by two.
  std::size_t at = 0;
  std::vector<std::size_t> indent;
  for (const char* name : {"x(2)\n", "x(5)\n", "x(7)\n", "E_row1\n", "E_row4\n", "E_row6\n"}) {
    // Searching on from the previous hit enforces the order: a name printed too early is not
    // found. The line break in each name also proves that nothing follows it.
    const auto p = r.out.find(name, at);
    ASSERT_NE(p, std::string::npos) << name << r.out;
    // Without an earlier line break rfind gives npos, and npos + 1 wraps to 0, the start of the
    // output.
    const auto bol = r.out.rfind('\n', p) + 1;
    ASSERT_EQ(r.out.find_first_not_of(' ', bol), p) << name;
    indent.push_back(p - bol);
    at = p + 1;
  }
  // Only the difference of the two indents is compared, 3 - 2 = 1.
  EXPECT_EQ(indent[0], indent[3] + 1);
  EXPECT_EQ(std::count(indent.begin(), indent.begin() + 3, indent[0]), 3);
  EXPECT_EQ(std::count(indent.begin() + 3, indent.end(), indent[3]), 3);
  EXPECT_EQ(r.out.find('\\'), std::string::npos) << r.out;
}

TEST_F(OwnLuReports, TheDependentSetIsPrintedWithItsHeadersEitherWay) {
  auto cols = test_support::run_captured([&] { qgsim_kr::print_identified_lindep({7}, false, {var_name, eq_name}); });
  EXPECT_NE(cols.out.find(" A singluarity has been detected during analysis stage "), std::string::npos);
  EXPECT_NE(cols.out.find(" The set of linear dependent variables is:"), std::string::npos);
  EXPECT_NE(cols.out.find("'LU decompose transpose=yes;'"), std::string::npos);
  EXPECT_EQ(occurrences(cols.out, "   x(7)"), 1);
  EXPECT_EQ(cols.out.find('\\'), std::string::npos) << cols.out;
  // The set is printed in the order given, 3 before 1, and not sorted. The flag true selects the
  // equation describer.
  auto rows = test_support::run_captured([&] { qgsim_kr::print_identified_lindep({3, 1}, true, {var_name, eq_name}); });
  EXPECT_NE(rows.out.find(" The set of linear dependent equations is:"), std::string::npos);
  EXPECT_LT(rows.out.find("   E_row3"), rows.out.find("   E_row1"));
  // A description beyond 128 characters is cut there.
  auto cut = test_support::run_captured([&] { qgsim_kr::print_identified_lindep({1}, false, {long_name, eq_name}); });
  std::string kept(127, 'v');
  kept.append("w\n");
  EXPECT_NE(cut.out.find(kept), std::string::npos) << cut.out;
  EXPECT_EQ(cut.out.find('z'), std::string::npos);
}

struct tuning_fixture {
  lu_test::triples t;
  std::vector<std::int32_t> keep, iww;
  std::vector<float> simrw;
  std::int32_t info[20] = {};
  float cntl[5];
  std::int32_t icntl[9];
  // A store of 8 NE, or of 2 NE, the least the analysis takes.
  explicit tuning_fixture(bool tight, double dens = 0.02) {
    // The sizes below follow from this system, so it has to be built first.
    t = lu_test::random_system(300, dens, tight ? 1 : 5, 0, 0, 31);
    // Must precede the copies: std::copy writes through the iterators and does not enlarge the
    // arrays.
    qgmnz::set_size((tight ? 2 : 8) * static_cast<std::int64_t>(t.ne()));
    auto& g = qgmnz::vars();
    std::copy(t.a.begin(), t.a.end(), g.eqcoef.begin());
    std::copy(t.irn.begin(), t.irn.end(), g.eqrow.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), g.eqcol.begin());
    keep.assign(static_cast<std::size_t>(t.m) + 9 * static_cast<std::size_t>(t.n) + 10, 0);
    iww.assign(4 * static_cast<std::size_t>(t.n) + 10, 0);
    simrw.assign(static_cast<std::size_t>(t.n), 0.0f);
    // cntl and icntl have no initial values; this call fills them before run() passes them on.
    ma48i(cntl, icntl);
  }
  test_support::run_result run(qgsim_kr::tick_source ticks) {
    std::string errmes(70, ' ');
    return test_support::run_captured([&] {
      qgsim_kr::optimize_factorization(t.ne(), 0.1f, info, icntl, cntl, errmes,
                                       {t.n, keep, simrw, iww}, ticks);
    });
  }
};

// Every time difference is 0, so all tries tie.
std::int64_t frozen_clock() { return 1000; }
// Shared by all readings of speeding_clock; set it to 0 before a run so that the sequence starts
// over.
std::int64_t calls = 0;
// Each reading advances less than the one before: later tries are faster.
std::int64_t speeding_clock() {
  ++calls;
  // Gives 99999, 199996, 299991: steps of 99997, then 99995, two less each time. The readings stop
  // rising near 50000 calls, far beyond what ten tries should be allowed to use.
  return calls * (100000 - calls);
}

TEST_F(OwnLuReports, TheTuningTestMakesTenTriesAndRecommendsTheFastest) {
  lu::blas_one_thread one;
  {
    tuning_fixture f(false);
    auto r = f.run(frozen_clock);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(occurrences(r.out, "    Analysis time      =  "), 10);
    EXPECT_EQ(occurrences(r.out, "    Factorisation time =  "), 10);
    EXPECT_EQ(occurrences(r.out, "    Total Time         =  "), 10);
    EXPECT_EQ(occurrences(r.out, "    Min MMNZ           =  "), 10);
    // Equal times keep the first value of each series.
    EXPECT_NE(r.out.find(" KRLUSearchDepth  = 32;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" KRLUEpsColFilter = 0.005;"), std::string::npos);
    // The expected number is read from the fixture's info after the run, since the run fills it.
    EXPECT_NE(r.out.find(" start with mmnz  = " + std::to_string(f.info[3]) + "; ! or larger"), std::string::npos);
    EXPECT_EQ(m_ma50flo::vars().lu_eps_col, 0.005f);
    // The search depth left in the run state is 512 although 32 is printed, while the column
    // filter left there is the recommended one.
    EXPECT_EQ(m_ma50flo::vars().lu_max_search, 512);
  }
  // The first run changed the global LU settings; the second must not start from them.
  reset_run_state();
  {
    calls = 0;
    tuning_fixture f(false);
    auto r = f.run(speeding_clock);
    // With ever faster tries the last value of each series wins: 512 and 0.1 instead of 32 and
    // 0.005.
    EXPECT_NE(r.out.find(" KRLUSearchDepth  = 512;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" KRLUEpsColFilter = 0.1;"), std::string::npos);
    EXPECT_EQ(m_ma50flo::vars().lu_eps_col, 0.1f);
  }
}

TEST_F(OwnLuReports, ATryWhoseFactorisationGrewTheStoreIsRedone) {
  lu::blas_one_thread one;
  tuning_fixture f(true, 0.3);  // factors far larger than the matrix
  auto r = f.run(frozen_clock);
  ASSERT_FALSE(r.stopped) << r.out;
  // How often a try is redone depends on the fill-in, so only a lower limit is checked.
  EXPECT_GE(occurrences(r.out, " Redoing this value with new mmnz as reallocations were performed"), 1) << r.out;
  // Still ten: a redone try prints this line once, not once per attempt.
  EXPECT_EQ(occurrences(r.out, "    Min MMNZ           =  "), 10);
}

// A signal that came before the test (or during a try) ends the run before
// the next try is analysed: no try is made.
TEST_F(OwnLuReports, ASignalStopsTheTestBeforeTheNextTry) {
  lu::blas_one_thread one;
  tuning_fixture f(false);
  // Has to come before the raise, as the default action of SIGTERM would end the test program.
  run_signals::install();
  std::raise(SIGTERM);
  ASSERT_TRUE(run_signals::pending());
  auto r = f.run(frozen_clock);
  // Default handling returns before the remaining checks, because a failing ASSERT leaves the test
  // at once and would skip it.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  ASSERT_TRUE(r.stopped) << r.out;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("E-Stopped by signal SIGTERM"), std::string::npos) << r.out;
  EXPECT_EQ(occurrences(r.out, "    Analysis time      =  "), 0) << r.out;
}

}  // namespace
