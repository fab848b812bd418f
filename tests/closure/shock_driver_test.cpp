#include "closure/shock_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "closure/shock_check.h"
#include "closure/shock_partition.h"
#include "closure/shock_passes.h"
#include "closure/subtotal.h"
#include "fileio/fio.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/run_sets_fixture.h"
#include "startup/file_close.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"

namespace {

using test_support::run_captured;
using text15 = fixed_text::text<15>;

constexpr std::int32_t swkun = 9151;
constexpr std::int32_t sbtun = 9152;

// Three condensed variables: p (percentage change, 2 components, both
// exogenous and shocked by 100 and 50), c (change, 3 components, 1 and 3
// exogenous, 3 shocked by 6), n (type "n", 1 component, shocked by 4).
class ShockSectionTest : public ::testing::Test {
 protected:
  // The record the shock statements' arguments refer to (over the run's
  // tables, which the tests fill).
  step_data::step_columns run_step_{mvinc5::vars(), mvinc1::sim()};
  void SetUp() override {
    reset_run_state();
    auto& c = mvinc1::sim();
    c.numcvc = 3;
    c.cvcnam = std::vector<text15>{"p", "c", "n"};
    c.cvcncp = std::vector<std::int32_t>{2, 3, 1};
    c.cvctp = std::vector<char>{'p', 'c', 'n'};
    c.cvcnin = std::vector<std::int32_t>{1, 1, 0};
    c.cvcstn = std::vector<std::int32_t>{1, 2};
    c.excmp = std::vector<std::int32_t>{2, 2, 1};
    c.endcmp = std::vector<std::int32_t>{0, 1, 0};
    c.shcomp = std::vector<std::int32_t>{2, 1, 1};
    c.sbcomp = std::vector<std::int32_t>{0, 0, 0};
    c.totcol = 6;
    c.totrow = 1;
    auto& m = mvinc5::vars();
    m.mmlist = 10;
    m.mmcomp = 3;
    m.exlst = std::vector<std::int32_t>{1, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    m.texlst = 2;
    m.endlst = std::vector<std::int32_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.tndlst = 1;
    m.shlst = std::vector<std::int32_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m.tshlst = 1;
    m.sblist = std::vector<std::int32_t>(10, 0);
    m.mmshk = 10;
    m.shock = std::vector<float>{100, 50, 6, 4, 0, 0, 0, 0, 0, 0};
    m.tshock = 4;
    m.nmstsl = 1;
    m.mstsl = {2, 0, 0};
    m.mmsbt = 3;
    std::int32_t n = 6, rows = 6;
    std::string e(70, ' ');
    mvinc5::allmnc(n, e);
    mvinc5::allmnr(rows, e);
    path = dir.file("run.swk");
  }
  void TearDown() override {
    fio::close(swkun);
    fio::close(sbtun);
    reset_run_state();
  }

  void open_work(bool fresh) {
    fio::open_spec spec;
    spec.name = path;
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(swkun, spec), 0) << fio::last_message(swkun);
  }
  void write_section() {
    open_work(true);
    const auto res = run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      shock_driver::write_shock_section(swkun, step, errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
  }

  test_support::temp_dir dir;
  std::string path;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ShockSectionTest, SubintervalShocksReadBackFromTheSection) {
  write_section();
  std::vector<float> shock(10, -1.0f);
  std::int32_t tshock = 0;
  auto& c = mvinc1::sim();
  const auto res = run_captured([&] {
    closure_shocks::qgcpsi(swkun, 3, *c.shcomp, *c.cvctp, 10, tshock, shock, 0.5, 0.5, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  ASSERT_EQ(tshock, 4);
  EXPECT_FLOAT_EQ(shock[0], 100.0f / 3.0f);
  EXPECT_FLOAT_EQ(shock[1], 20.0f);
  EXPECT_FLOAT_EQ(shock[2], 3.0f);
  EXPECT_FLOAT_EQ(shock[3], 4.0f);
}

TEST_F(ShockSectionTest, PassShocksByColumnFromTheSection) {
  write_section();
  shock_passes::qgprs_args a;
  a.swkun = swkun;
  a.kstep = a.kstepa = 2;
  a.nstep = 2;
  a.fmrhsc = true;
  const auto res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_passes::qgprs(a, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  auto& m = mvinc5::vars();
  const std::vector<float> x(m.xshock->begin(), m.xshock->begin() + 6);
  const std::vector<float> expected = {100.0f / 3.0f, 20.0f, 0.0f, 0.0f, 3.0f, 4.0f};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(x[k], expected[k]) << k;
  std::string letters;
  for (std::int32_t col = 1; col <= 6; ++col) letters += mvinc5::shenv_view()(col, 1);
  EXPECT_EQ(letters, "ssxnss");
  EXPECT_EQ(std::vector<std::int32_t>(m.lhsmap->begin(), m.lhsmap->begin() + 6),
            (std::vector<std::int32_t>{0, 0, 0, 1, 0, 0}));
}

// The shocks of a pass, read again from the section and split, whatever the
// array held before: p 100 and 50 on the first of 2 Euler steps get 50 and
// 100 * 50 / 200 = 25, c 6 gets 3, the type-"n" variable keeps 4; with the
// Newton action "c" its shock becomes 1, with "n" it is the only one. The
// record then holds shares: a routine that wants the totals (the section's
// writer, the split itself) is refused them.
TEST_F(ShockSectionTest, PassSharesFromTheSectionAndNoSecondSplit) {
  mvinc1::sim().cvcnam = std::vector<text15>{"p", "c", "$del_Newton"};
  write_section();
  struct newton_case {
    char newtan;
    std::vector<float> shares;
  };
  const std::vector<newton_case> cases{
      {'u', {50.0f, 25.0f, 3.0f, 4.0f}}, {'c', {50.0f, 25.0f, 3.0f, 1.0f}}, {'n', {0.0f, 0.0f, 0.0f, 1.0f}}};
  auto& m = mvinc5::vars();
  for (const auto& k : cases) {
    std::fill(m.shock->begin(), m.shock->end(), -1.0f);
    m.tshock = 9;  // the count comes from the section
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    const auto res = run_captured([&] {
      shock_passes::pass_shares("TEST", swkun, "SHOC", {1, 1, 2, 1, 1, 1}, {}, k.newtan, step, errmes);
    });
    ASSERT_FALSE(res.stopped) << k.newtan << res.out;
    ASSERT_EQ(m.tshock, 4) << k.newtan;
    EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 4), k.shares) << k.newtan;
    EXPECT_EQ(step.shock_holds(), step_data::step_columns::shock_content::shares) << k.newtan;
    EXPECT_THROW(shock_driver::write_shock_section(swkun, step, errmes), step_data::shock_state_error);
    EXPECT_THROW(closure_shocks::qgpshk({2, 2, 2, 1, 1, 1}, step, {}, errmes), step_data::shock_state_error);
    EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 4), k.shares) << k.newtan;
  }
}

// A Newton-only first step of a simulation of two calculations: the pass's
// shock vector holds the Newton shock alone, and the first-step shocks of
// the second calculation (4 steps) are its shares of the totals, not the
// totals: p 100 and 50 get 25 and 12.5, c 6 gets 1.5, the type-"n" Newton
// variable keeps its total.
TEST_F(ShockSectionTest, NewtonOnlyFirstStepGivesTheSecondCalculationItsShares) {
  mvinc1::sim().cvcnam = std::vector<text15>{"p", "c", "$del_Newton"};
  auto& m = mvinc5::vars();
  m.nmstsl = 2;
  m.mstsl = {2, 4, 0};
  m.dmstsl = 3;
  std::int32_t n = 6;
  mvinc5::all_mstsol(n, errmes);
  write_section();
  shock_passes::qgprs_args a;
  a.swkun = swkun;
  a.nstep = 2;
  a.newtan = 'n';
  a.fmrhsc = true;
  const auto res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_passes::qgprs(a, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::vector<float>(m.xshock->begin(), m.xshock->begin() + 6),
            (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(std::vector<float>(m.xshoc2->begin(), m.xshoc2->begin() + 6),
            (std::vector<float>{25.0f, 12.5f, 0.0f, 0.0f, 1.5f, 4.0f}));
}

TEST_F(ShockSectionTest, ZeroShocksAreDroppedAndTheNewtonShockAdded) {
  auto& m = mvinc5::vars();
  auto& c = mvinc1::sim();
  (*m.shock)[1] = 0.0f;  // p 2
  auto res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_driver::drop_zero_shocks(6, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("(Total number of nonzero shocks is 3.)"), std::string::npos) << res.out;
  EXPECT_EQ(*c.shcomp, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(m.tshock, 3);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 3), (std::vector<float>{100, 6, 4}));
  EXPECT_EQ(std::vector<std::int32_t>(m.shlst->begin(), m.shlst->begin() + m.tshlst), (std::vector<std::int32_t>{1, 3}));

  // The Newton variable as the second of three: its zero goes between.
  c.cvcnam = std::vector<text15>{"p", "$del_Newton", "n"};
  c.cvcncp = std::vector<std::int32_t>{2, 1, 1};
  c.shcomp = std::vector<std::int32_t>{2, 0, 1};
  m.shock = std::vector<float>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
  m.tshock = 3;
  res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_driver::add_newton_shock(step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(m.tshock, 4);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 4), (std::vector<float>{1, 2, 0, 3}));
  res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_driver::add_newton_shock(step, errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Newton variable should not be shocked");
}

// The check of shocked results on the cumulative solution: p, c and n are
// the model's variables 1 to 3, all in the condensed system.
class ShockCheckTest : public ShockSectionTest {
 protected:
  void SetUp() override {
    ShockSectionTest::SetUp();
    auto& q = qbqgcom1::vars();
    q.numvc = 3;
    q.vcnam = std::vector<text15>{"p", "c", "n"};
    q.vcstat = std::vector<char>{'c', 'c', 'c'};
    q.ncp = std::vector<std::int32_t>{2, 3, 1};
    // Sets of 2 and 3 elements whose names are not known.
    q.numst = 2;
    q.stnam = std::vector<fixed_text::text<12>>{"S2", "S3"};
    q.ssz = std::vector<std::int32_t>{2, 3};
    q.stelst = std::vector<char>{'n', 'n'};
    auto& m = mvinc5::vars();
    m.qbcol = 6;
    m.endsol = std::vector<float>(6, 0.0f);
  }
  test_support::run_result check(std::string_view when, double sidone = 0.0, double silen = 1.0) {
    return run_captured([&] { shock_check::qgcshs(when, step, swkun, 1, 1, sidone, silen, false, errmes); });
  }
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // over the run's tables, which the tests fill
};

TEST_F(ShockCheckTest, Judgements) {
  struct row {
    float shval, solval;
    bool violation, ratio;
  };
  const std::vector<row> rows = {
      {10.0f, 10.09f, false, true},  {10.0f, 10.11f, true, true},   {-10.0f, -10.11f, true, true},
      {-10.0f, -9.91f, false, true}, {0.0001f, 0.00025f, false, false}, {0.0001f, 0.00035f, true, false},
  };
  for (const auto& r : rows) {
    const auto v = shock_check::judge_shocked(r.shval, r.solval);
    EXPECT_EQ(v.violation, r.violation) << r.shval << " " << r.solval;
    EXPECT_EQ(v.ratio, r.ratio) << r.shval << " " << r.solval;
  }
  EXPECT_NEAR(shock_check::judge_shocked(10.0f, 10.11f).size, 0.011f, 1e-6f);
  EXPECT_TRUE(shock_check::judge_unshocked(1e-30f).violation);
  EXPECT_FALSE(shock_check::judge_unshocked(0.0f).violation);
}

TEST_F(ShockCheckTest, EndReplacesShockedResultsAndRecordsTheFirstViolation) {
  write_section();
  // Results by row: p1 p2 | c1 c2 c3 | n1. c1 is exogenous and not shocked.
  mvinc5::vars().endsol = std::vector<float>{100.5f, 50.6f, 1e-30f, 7.0f, 6.0f, 4.0f};
  const auto res = check("end");
  ASSERT_FALSE(res.stopped) << res.out;
  auto& r = shock_check::vars();
  EXPECT_TRUE(r.shsolcheckfatalerror);
  EXPECT_EQ(r.numshsolfatalerrors, 2);
  // The first violation (p 2, off by 1.2 per cent) is the one explained.
  const std::vector<std::string> mess = {" %%  There was a problem accumulating the results for",
                                         " p(2) (which is a shocked component).",
                                         " This happened in subinterval number 1.", " [Error reported is a ratio.]", ""};
  for (std::size_t i = 0; i < mess.size(); ++i) EXPECT_EQ(r.shsolcheckmess[i].trimmed(), mess[i]) << i;
  EXPECT_NEAR(r.shsolcheckerrorreal, 0.012f, 1e-5f);
  EXPECT_NE(res.out.find("Found 2 new fatal errors in routine QGCSHS"), std::string::npos) << res.out;
  EXPECT_EQ(*mvinc5::vars().endsol, (std::vector<float>{100, 50, 1e-30f, 7, 6, 4}));
}

TEST_F(ShockCheckTest, PartOfTheShocksBeforeTheLastSubinterval) {
  write_section();
  // After the second of four subintervals the results are the shocks from 0
  // to 0.5: p's levels reach 150 and 125, c half of 6.
  mvinc5::vars().endsol = std::vector<float>{50.0f, 25.0f, 0.0f, 7.0f, 3.0f, 4.0f};
  auto res = check("endint", 0.25, 0.25);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shock_check::vars().numshsolfatalerrors, 0) << res.out;
  res = check("endint", 0.75, 0.25);
  EXPECT_EQ(shock_check::vars().numshsolfatalerrors, 3) << res.out;
  res = check("later");
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected WhenCalled:later");
}

// The subtotal work file written from a statement and read by the passes.
TEST_F(ShockSectionTest, SubtotalFileReadByThePasses) {
  write_section();
  test_support::fill_cmf_store({"subtotal p c = shocks to p and c ;"});
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  std::int32_t nsubto = 0, tsubli = -1;
  bool opened = false;
  std::vector<std::int32_t> sbcomp(3), sblist(10);
  std::vector<char> big(6), sub(6);
  subtotal::description desc;
  subtotal::lnuist_args a;
  a.sbtope = &opened;
  std::int32_t sbt = 0;
  krunit("new", sbt, errmes);
  a.sbtuni = sbt;
  const std::string solution = dir.file("run.sl4");
  a.basfil = solution;
  a.nsubto = &nsubto;
  a.nvar = 3;
  const krdup1::name_list var(*c.cvcnam);
  a.var = &var;
  a.vectle = *c.cvcncp;
  a.mmaxli = 10;
  a.shockc = *c.shcomp;
  a.tshlis = m.tshlst;
  a.shockl = *m.shlst;
  a.excmp = *c.excmp;
  a.texlst = m.texlst;
  a.exlst = *m.exlst;
  a.sbcomp = sbcomp;
  a.tsubli = &tsubli;
  a.sblist = sblist;
  a.sbtdes = &desc;
  a.bigset = big;
  a.subset = sub;
  a.mmaxle = 3;
  auto res = run_captured([&] { subtotal::lnuist(a, krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  ASSERT_TRUE(opened);
  EXPECT_EQ(nsubto, 1);
  // p whole, c only its shocked component 3 (component 1 is exogenous but
  // not shocked).
  EXPECT_EQ(sbcomp, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(tsubli, 1);
  EXPECT_EQ(sblist[0], 3);
  EXPECT_EQ(desc.trimmed(), "shocks to p and c");
  // The passes read the file where lnuist left it open.
  m.nsubto = 1;
  shock_passes::qgprs_args pa;
  pa.swkun = swkun;
  pa.sbtun = sbt;
  res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_passes::qgprs(pa, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  std::string whole, part;
  for (std::int32_t col = 1; col <= 6; ++col) {
    whole += mvinc5::shenv_view()(col, 1);
    part += mvinc5::shenv_view()(col, 2);
  }
  EXPECT_EQ(whole, "ssxnss");
  EXPECT_EQ(part, "ssxnsx");
  std::string e2(70, ' ');
  clseq(sbt, "keep", e2);
  EXPECT_TRUE(fio::exists(dir.file("run.sbt"))) << "named after the Solution file: " << ::testing::PrintToString(dir.entries()) << e2;
}

// In a complementarity simulation the approximate run's cumulative solution
// is a further subtotal over the whole shock list, before or after the
// user's; a subtotal over exogenous components without shocks sums nothing.
TEST_F(ShockSectionTest, TheApproximateRunsSubtotalFirstOrLast) {
  write_section();
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  ASSERT_EQ(m.mmsbt, 3);
  const krdup1::name_list var(*c.cvcnam);
  struct row {
    char where;
    std::vector<std::string> columns;  // the letters of subtotal columns 1, 2, 3
  };
  const std::string approx = "ssxnss", p_only = "ssxnxx", c1 = "xxxnxx";
  for (const row& r : {row{'f', {approx, p_only, c1}}, row{'l', {p_only, c1, approx}}}) {
    test_support::fill_cmf_store({"subtotal p = only p ;", "subtotal c 1 = exogenous and not shocked ;"});
    std::int32_t nsubto = 0, tsubli = -1;
    bool opened = false;
    std::vector<std::int32_t> sbcomp(3), sblist(10);
    std::vector<char> big(6), sub(6);
    subtotal::description desc;
    subtotal::lnuist_args a;
    a.sbtope = &opened;
    std::int32_t sbt = 0;
    krunit("new", sbt, errmes);
    a.sbtuni = sbt;
    const std::string solution = dir.file(std::string("run_") + r.where + ".sl4");
    a.basfil = solution;
    a.nsubto = &nsubto;
    a.nvar = 3;
    a.var = &var;
    a.vectle = *c.cvcncp;
    a.mmaxli = 10;
    a.shockc = *c.shcomp;
    a.tshlis = m.tshlst;
    a.shockl = *m.shlst;
    a.excmp = *c.excmp;
    a.texlst = m.texlst;
    a.exlst = *m.exlst;
    a.sbcomp = sbcomp;
    a.tsubli = &tsubli;
    a.sblist = sblist;
    a.sbtdes = &desc;
    a.bigset = big;
    a.subset = sub;
    a.mmaxle = 3;
    a.cpapproxassubtot = r.where;
    auto res = run_captured([&] { subtotal::lnuist(a, krcm::store(), errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(nsubto, 3);
    const std::string number = r.where == 'f' ? "1" : "3";
    EXPECT_NE(res.out.find(" SUBTOTAL NUMBER " + number + " will be the cumulative"), std::string::npos) << res.out;
    // The last statement chose c 1, exogenous and not shocked: nothing left.
    EXPECT_EQ(sbcomp, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(tsubli, 0);
    m.nsubto = 3;
    shock_passes::qgprs_args pa;
    pa.swkun = swkun;
    pa.sbtun = sbt;
    res = run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      shock_passes::qgprs(pa, step, errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    for (std::int32_t k = 1; k <= 3; ++k) {
      std::string letters;
      for (std::int32_t col = 1; col <= 6; ++col) letters += mvinc5::shenv_view()(col, k + 1);
      EXPECT_EQ(letters, r.columns[static_cast<std::size_t>(k - 1)]) << r.where << " subtotal " << k;
    }
    clseq(sbt, "keep", errmes);
  }
}

// The driver from the Command file's statements to the work-file section,
// read back by the subinterval split and by the passes.
TEST_F(ShockSectionTest, StatementsToSectionToPasses) {
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  c.cvcvpqtype = std::vector<char>{'p', 'q', 'v'};
  c.cvclvn = std::vector<fixed_text::text<12>>(3);
  c.cvcstn = std::vector<std::int32_t>{1, 2};
  c.cvcnin = std::vector<std::int32_t>{1, 1, 0};
  c.shcomp = std::vector<std::int32_t>{-1, -1, -1};
  m.shock = std::vector<float>(10, -1.0f);
  m.tshock = -1;
  std::string e(70, ' ');
  krscmf(true, e);
  test_support::fill_cmf_store({"shock n = 0 ;", "shock c 3 = 6 ;", "shock p = 100 50 ;"});
  open_work(true);
  shock_driver::qgshk_args a{.step = run_step_};
  a.swkun = swkun;
  a.npassa = 2;
  auto res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("(Total number of nonzero shocks is 3.)"), std::string::npos) << res.out;
  EXPECT_EQ(*c.shcomp, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(m.tshock, 3);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 3), (std::vector<float>{100, 50, 6}));
  EXPECT_EQ(std::vector<std::int32_t>(m.shlst->begin(), m.shlst->begin() + m.tshlst), std::vector<std::int32_t>{3});

  std::vector<float> shock(10, -1.0f);
  std::int32_t tshock = 0;
  res = run_captured([&] { closure_shocks::qgcpsi(swkun, 3, *c.shcomp, *c.cvctp, 10, tshock, shock, 0.5, 0.5, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  ASSERT_EQ(tshock, 3);
  EXPECT_FLOAT_EQ(shock[0], 100.0f / 3.0f);
  EXPECT_FLOAT_EQ(shock[1], 20.0f);
  EXPECT_FLOAT_EQ(shock[2], 3.0f);

  // Gragg 2 steps: the three passes of p 1 get 50, 33.3 and 25.
  const std::vector<float> p1 = {50.0f, 100.0f / 3.0f, 25.0f};
  for (std::int32_t k = 1; k <= 3; ++k) {
    shock_passes::qgprs_args pa;
    pa.swkun = swkun;
    pa.kstep = pa.kstepa = k;
    pa.nstep = 2;
    pa.strhs = true;
    pa.setting.meth0 = "gragg";
    res = run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      shock_passes::qgprs(pa, step, errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_FLOAT_EQ((*m.xshock)[0], p1[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_FLOAT_EQ((*m.xshock)[4], 3.0f) << k;
    EXPECT_FLOAT_EQ((*m.xshock)[5], 0.0f) << k;
    std::string letters;
    for (std::int32_t col = 1; col <= 6; ++col) letters += mvinc5::shenv_view()(col, 1);
    EXPECT_EQ(letters, "ssxnsx");
  }
}

// Shock statements with argument lists, worked out through the run's own
// subset maps when the caller passes no tables.
TEST_F(ShockSectionTest, ArgumentListsThroughTheRunsSubsetMaps) {
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  c.cvcvpqtype = std::vector<char>{'p', 'q', 'v'};
  c.cvclvn = std::vector<fixed_text::text<12>>(3);
  c.ncvcsn = 2;
  c.shcomp = std::vector<std::int32_t>{-1, -1, -1};
  m.shock = std::vector<float>(10, -1.0f);
  m.tshock = -1;
  // p over REG, c over COM; ENDS holds the first and last commodity.
  test_support::put_run_sets(
      {{"REG", {"north", "south"}}, {"COM", {"food", "mfg", "svc"}}, {"ENDS", {"food", "svc"}}}, {{"ENDS", "COM"}});
  std::string e(70, ' ');
  krscmf(true, e);
  test_support::fill_cmf_store({R"(shock p("south") = 50 ;)", "shock c(ENDS) = 5 7 ;"});
  open_work(true);
  shock_driver::qgshk_args a{.step = run_step_};
  a.swkun = swkun;
  a.ssinav = true;
  const auto res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(*c.shcomp, (std::vector<std::int32_t>{1, 2, 0}));
  ASSERT_EQ(m.tshock, 3);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 3), (std::vector<float>{50, 5, 7}));
}

// At the terminal the shocked components are chosen out of the exogenous
// ones in the dialogue and their values typed in; more shocked components
// than the shock array holds stop the run before any value is asked for.
TEST_F(ShockSectionTest, ShocksAtTheTerminal) {
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  c.shcomp = std::vector<std::int32_t>{-1, -1, -1};
  m.shock = std::vector<float>(10, -1.0f);
  m.tshock = -1;
  std::string e(70, ' ');
  krscmf(false, e);
  krsrec(false, e);
  test_support::stdin_text input;
  // All exogenous components; p uniformly 2.5, c typed, n 4.
  input.set("a\nn\ny\n2.5\nn\nt\n6 8\n4\n");
  open_work(true);
  shock_driver::qgshk_args a{.step = run_step_};
  a.swkun = swkun;
  auto res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(*c.shcomp, (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_EQ(std::vector<std::int32_t>(m.shlst->begin(), m.shlst->begin() + m.tshlst), (std::vector<std::int32_t>{1, 3}));
  ASSERT_EQ(m.tshock, 5);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 5), (std::vector<float>{2.5f, 2.5f, 6, 8, 4}));
  EXPECT_NE(res.out.find("CHOICE OF WHICH exogenous VARIABLES YOU WANT"), std::string::npos) << res.out;

  m.mmshk = 4;
  input.set("a\n");
  res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-MMSHK too small");
  EXPECT_NE(res.out.find("MMSHK (declared in subroutine SSEQB) to at least 5."), std::string::npos) << res.out;
  EXPECT_EQ(res.out.find("Are all (repeat ALL) shocks equal to 1.0?"), std::string::npos) << res.out;
}

// The driver's checks and switches on the shocks gathered from statements:
// shocks to a variable of unspecified type only in a simulation of one pass,
// zero shocks kept under debug option 97, the per-column letters of a
// complementarity simulation, a logical file left open for writing closed
// first, and the work file written only when asked.
class ShockDriverTest : public ShockSectionTest {
 protected:
  void SetUp() override {
    ShockSectionTest::SetUp();
    auto& c = mvinc1::sim();
    c.cvcvpqtype = std::vector<char>{'p', 'q', 'v'};
    c.cvclvn = std::vector<fixed_text::text<12>>(3);
    c.shcomp = std::vector<std::int32_t>{-1, -1, -1};
    std::string e(70, ' ');
    krscmf(true, e);
    krsrec(false, e);
  }
  test_support::run_result gather(const std::vector<std::string>& statements, shock_driver::qgshk_args a) {
    test_support::fill_cmf_store(statements);
    open_work(true);
    a.swkun = swkun;
    errmes.assign(70, ' ');
    return run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  }
};

TEST_F(ShockDriverTest, UnspecifiedTypeIsRefusedInAMultiStepSimulation) {
  (*mvinc1::sim().cvctp)[1] = ' ';  // c
  shock_driver::qgshk_args a{.step = run_step_};
  auto res = gather({"shock c 3 = 6 ;"}, a);
  ASSERT_FALSE(res.stopped) << "one pass, one calculation" << res.out;
  a.npassa = 2;
  res = gather({"shock c 3 = 6 ;"}, a);
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.status, 0);
  EXPECT_NE(res.out.find(" Variable 'c' is of unspecified type, and so"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("  cannot be shocked in a multi-step simulation."), std::string::npos) << res.out;
  // A variable of type "n" may be shocked in a multi-step simulation.
  res = gather({"shock n = 4 ;"}, a);
  EXPECT_FALSE(res.stopped) << res.out;
}

TEST_F(ShockDriverTest, ZeroShocksStayUnderDebugOption97) {
  qgdebg::set(qgdebg::keep_zero_shocks, 1);
  const auto res = gather({"shock p = 0 5 ;"}, {.step = run_step_});
  ASSERT_FALSE(res.stopped) << res.out;
  auto& m = mvinc5::vars();
  EXPECT_EQ((*mvinc1::sim().shcomp)[0], 2);
  ASSERT_EQ(m.tshock, 2);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 2), (std::vector<float>{0, 5}));
  EXPECT_EQ(res.out.find("(Total number of nonzero shocks is"), std::string::npos) << res.out;
}

TEST_F(ShockDriverTest, PerColumnLettersOfAComplementaritySimulation) {
  auto& m = mvinc5::vars();
  m.cpxnap = std::vector<char>(6, '?');
  m.cpshap = std::vector<char>(6, '?');
  shock_driver::qgshk_args a{.step = run_step_};
  a.pgdocp = true;
  a.nsint = 2;
  auto res = gather({"shock c 3 = 6 ;", "shock p = 1 2 ;"}, a);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::string(m.cpxnap->begin(), m.cpxnap->end()), "xxxnxx");
  EXPECT_EQ(std::string(m.cpshap->begin(), m.cpshap->end()), "yynnyn");
  // One subinterval without automatic accuracy: not filled.
  m.cpxnap = std::vector<char>(6, '?');
  a.nsint = 1;
  res = gather({"shock c 3 = 6 ;"}, a);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::string(m.cpxnap->begin(), m.cpxnap->end()), "??????");
  // Fewer letters than columns.
  a.nsint = 2;
  m.mmncol = 5;
  res = gather({"shock c 3 = 6 ;"}, a);
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("DimCPAP=5 is too small. Needs to be at least TCOL=6"), std::string::npos) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-DimCPAP too small");
}

TEST_F(ShockDriverTest, AFileLeftOpenForWritingIsClosedFirst) {
  auto& q = qbqgcom1::vars();
  q.mmnfl = 2;
  q.afs = std::vector<char>(2 * 9, '-');
  const std::string written = dir.file("summary.txt");
  std::int32_t unit = 0;
  std::string e(70, ' ');
  krunit("new", unit, e);
  fio::open_spec spec;
  spec.name = written;
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::formatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::int32_t lfnowr = 2;
  char lffowr = 't';
  shock_driver::qgshk_args a{.step = run_step_};
  a.lfnowr = &lfnowr;
  a.lffowr = &lffowr;
  a.wrun = unit;
  a.wrfsno = 4;
  const auto res = gather({"shock n = 4 ;"}, a);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_EQ(lfnowr, 0);
  EXPECT_EQ(lffowr, ' ');
  // File 2 of file set 4 (a data file written for the run) is done with.
  EXPECT_EQ((*q.afs)[1 + 2 * 3], 'd');
  EXPECT_TRUE(fio::exists(written));
}

TEST_F(ShockDriverTest, SizesUnknownOrNoWorkFile) {
  shock_driver::qgshk_args a{.step = run_step_};
  a.szendn = false;
  auto res = gather({"shock n = 4 ;"}, a);
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Expect SZENDN true");
  // Without the work-file section the shocks are complete in memory only.
  a.szendn = true;
  a.wrshk = false;
  res = gather({"shock n = 4 ;", "shock p = 1 2 ;"}, a);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(mvinc5::vars().tshock, 3);
  fio::close(swkun);
  EXPECT_EQ(test_support::file_bytes(path), "");
}

// Which variables' submatrices the equation blocks must compute: those of
// the condensed variables with an endogenous or a shocked component, set on
// the first pass of the simulation.
TEST_F(ShockSectionTest, SubmatricesNeededAreMarkedOnTheFirstPass) {
  write_section();
  auto& q = qbqgcom1::vars();
  q.numvc = 5;
  q.vcstat = std::vector<char>{'c', 'b', 'c', 'o', 'c'};
  q.smnd = std::vector<char>(5, '?');
  // p and n are shocked, c has an endogenous component; variables 2 and 4
  // are outside the condensed system.
  shock_passes::qgprs_args a;
  a.swkun = swkun;
  a.strhs = true;
  auto res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_passes::qgprs(a, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::string(q.smnd->begin(), q.smnd->end()), "ynyny");
  // Later passes leave them.
  q.smnd = std::vector<char>(5, '?');
  a.kstep = a.kstepa = 2;
  a.nstep = 2;
  res = run_captured([&] {
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    shock_passes::qgprs(a, step, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(std::string(q.smnd->begin(), q.smnd->end()), "?????");
}

}  // namespace
