/*
 * Feeds Command file statements to cmchsh and checks the component counts, component lists, shock
 * values, status text and printed output that come back. A fixture's run() fills the statement
 * store, points a cmchsh_args at the fixture's own vectors and calls cmchsh with stops captured,
 * so results are read from those vectors afterwards. ShockStatementsTest describes five variables
 * by hand, ShockFileTest adds writing Header Array files, and ShockArgumentTest takes a model with
 * sets so that argument lists can be used. Much of the input is global run state, so a reset must
 * come before it is filled. Tests that loop over rows call SetUp and TearDown themselves for each
 * row.
 */
#include "closure/shock_statements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "har/har_reader_test_util.h"
#include "har_array/har_put.h"
#include "startup/unit_pool.h"
#include "support/choice_model_fixture.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"
#include "tables/qbqgcom1.h"

namespace {

using shock_statements::cmchsh;
using shock_statements::cmchsh_args;
using test_support::run_captured;
using text15 = fixed_text::text<15>;
using text12 = fixed_text::text<12>;

constexpr std::int32_t write_unit = 9141;

// Condensed variables: p (percentage change, 4 components, all exogenous),
// x (percentage change, 5 components, 1, 3 and 5 exogenous), c (change, 3
// components, all exogenous), y (percentage change, 1 component, exogenous),
// e (change, 2 components, none exogenous).
class ShockStatementsTest : public ::testing::Test {
 protected:
  // Restores the global state only. Members such as excmp, names, homogeneity and the result
  // vectors keep what a test or an earlier run put in them, so a loop over rows must set again
  // whatever varies. The levels have to be filled after the reset.
  void SetUp() override {
    reset_run_state();
    // Levels: ORIG_LEVEL values of the variables (the full table holds the
    // same names).
    auto& q = qbqgcom1::vars();
    q.numvc = 5;
    q.vcnam = std::vector<text15>(names.begin(), names.end());
    q.vclev = std::vector<std::int32_t>(5, -1);
    // Levels are held as text, in the order p, x, c, y, e. The conversions expected below rest on
    // them: p is 100, c is 40 and y is 1.2.
    q.vclevc = std::vector<fixed_text::text<16>>{"100", "40", "40", "1.2", "1"};
    std::string e(70, ' ');
    krunit("new", shock_unit, e);
  }
  void TearDown() override {
    // Closes the unit even if a test gave up between opening and closing it. Most tests never open
    // it, and write_har has closed it already, so the call has to accept a unit that is not open.
    har_test::close_har(write_unit);
    reset_run_state();
  }

  // Performs one complete pass of cmchsh. It neither resets the run state nor refills the result
  // vectors, so a second run in the same test keeps settings made through the global tables.
  test_support::run_result run(const std::vector<std::string>& statements, bool analysis = false) {
    test_support::fill_cmf_store(statements);
    cmchsh_args a;
    a.numcvc = 5;
    a.cvcnam = names;
    a.cvcncp = ncp;
    a.cvctp = std::span<const char>(types.data(), types.size());
    a.cvcvpqtype = std::span<const char>(vpq.data(), vpq.size());
    a.cvclvn = levels_names;
    a.cvcnin = nin;
    // The limits mmlist, mmshk and mmcomp must agree with the sizes of shlst (20), shock (60) and
    // comps (5); change them together.
    a.mmlist = 20;
    a.exocom = excmp;
    a.texlis = static_cast<std::int32_t>(exlst.size());
    a.exolis = exlst;
    a.shkcmp = shkcmp;
    a.tshlis = &tshlis;
    a.shockl = shlst;
    a.tshock = &tshock;
    a.mmshk = 60;
    a.shock = shock;
    a.bset = bset;
    a.sset = sset;
    a.mmcomp = 5;
    a.comps = comps;
    a.shkun = shock_unit;
    a.closure_analysis = analysis;
    a.autohomosimtodo = homogeneity;
    a.autshk = autshk;
    return run_captured([&] { cmchsh(a, krcm::store(), errmes); });
  }
  // Only the first tshock entries are results. Call this and list() only after a run that did not
  // stop: the totals start at -1, which gives no valid range.
  std::vector<float> shocks() const { return {shock.begin(), shock.begin() + tshock}; }
  std::vector<std::int32_t> list() const { return {shlst.begin(), shlst.begin() + tshlis}; }
  std::string status() const { return std::string(fixed_text::trim_right(errmes)); }

  std::vector<text15> names = {"p", "x", "c", "y", "e"};
  std::vector<text12> levels_names = std::vector<text12>(5);
  std::vector<std::int32_t> ncp = {4, 5, 3, 1, 2};
  // Number of arguments of each variable; y has none and so a single component.
  std::vector<std::int32_t> nin = {1, 1, 1, 0, 1};
  std::string types = "ppcpc";
  // Selects variables for the homogeneity simulations: "p" is taken by the nominal one, "q" by the
  // real one and "v" by both.
  std::string vpq = "pqvpv";
  // Number of exogenous components of each variable. Where it equals the entry in ncp, or is zero,
  // exlst holds nothing for the variable; only x, with 3 of 5, has its component numbers there.
  std::vector<std::int32_t> excmp = {4, 3, 3, 1, 0};
  std::vector<std::int32_t> exlst = {1, 3, 5};
  // The results start from values that no test expects (-1, -7 and "?"), so an entry that was
  // never written shows up in a comparison.
  std::vector<std::int32_t> shkcmp = std::vector<std::int32_t>(5, -1);
  std::vector<std::int32_t> shlst = std::vector<std::int32_t>(20, -1);
  std::vector<float> shock = std::vector<float>(60, -7.0f);
  // One entry for each component of the whole model: 4 + 5 + 3 + 1 + 2 = 15.
  std::vector<char> bset = std::vector<char>(15, '?'), sset = std::vector<char>(15, '?');
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(5, 0);
  std::int32_t tshlis = -1, tshock = -1;
  std::int32_t shock_unit = 0;
  char homogeneity = ' ';  // an automated homogeneity simulation: "r" real, "n" nominal
  bool autshk = false;     // the automatic complementarity shock is asked for
  std::string errmes = std::string(70, ' ');
  test_support::temp_dir dir;
};

TEST_F(ShockStatementsTest, StatementFormsGiveTheirShocksAndLists) {
  struct row {
    std::vector<std::string> statements;
    std::vector<std::int32_t> shcomp;
    // Component numbers appear only for a variable shocked in part. A variable with all its
    // components shocked adds none, which is why four shocks to p leave this empty while three to
    // x give 1, 3, 5.
    std::vector<std::int32_t> shlst;
    // Values stand in variable order and then component order, whatever the order of the
    // statements. A shock of zero still takes a place.
    std::vector<float> shock;
  };
  // Worked values: a final level of 110 from 100 is a 10 per cent shock to p. Five per cent of the
  // level 40 is a change of 2 in c. For y the level 1.2 stands for a rate of 20 per cent; raising
  // that by 10 per cent gives 22, so the level goes to 1.22 and the shock is about 1.667. An
  // ashock compounds on a percentage change variable, 1.1 * 1.1 = 1.21 or 21 per cent, but adds on
  // a change variable, 10 + 10 = 20. "select from" needs a value for each component and picks by
  // position.
  const std::vector<row> rows = {
      {{"shock x = uniform 2 ;"}, {0, 3, 0, 0, 0}, {1, 3, 5}, {2, 2, 2}},
      {{"shock p = 3*1.5 2 ;"}, {4, 0, 0, 0, 0}, {}, {1.5f, 1.5f, 1.5f, 2}},
      {{"shock p 2 4 = 7 8 ;"}, {2, 0, 0, 0, 0}, {2, 4}, {7, 8}},
      {{"shock x = select from 1 2 3 4 5 ;"}, {0, 3, 0, 0, 0}, {1, 3, 5}, {1, 3, 5}},
      {{"shock p = select from 1 2 3 4 ;"}, {4, 0, 0, 0, 0}, {}, {1, 2, 3, 4}},
      {{"shock p 3 = select from 1 2 3 4 ;"}, {1, 0, 0, 0, 0}, {3}, {3}},
      {{"shock p 1 3 = 0 5 ;", "shock y = 1 ;"}, {2, 0, 0, 1, 0}, {1, 3}, {0, 5, 1}},
      // Keyword order, not file order: the change of c comes after y's shock.
      {{"change c 2 = 4 ;", "shock y = 3 ;", "final_level p 1 = 110 ;"}, {1, 0, 1, 1, 0}, {1, 2}, {10, 4, 3}},
      {{"percent_change c 1 = 5 ;"}, {0, 0, 1, 0, 0}, {1}, {2}},
      {{"shock y = rate% 10 ;"}, {0, 0, 0, 1, 0}, {}, {100.0f * (1.22f - 1.2f) / 1.2f}},
      {{"ashock p 1 = 10 ;", "shock p 1 = 10 ;"}, {1, 0, 0, 0, 0}, {1}, {21}},
      {{"shock c 1 = 10 ;", "ashock c 1 = 10 ;"}, {0, 0, 1, 0, 0}, {1}, {20}},
      {{"tshock p 3 = 2 ;", "shock p 1 4 = 5 6 ;", "ashock p 2 = 1 ;"}, {4, 0, 0, 0, 0}, {}, {5, 1, 2, 6}},
  };
  for (const auto& r : rows) {
    // The framework calls SetUp once for the whole test, so each row starts its own clean state.
    // If an ASSERT leaves the loop early, the framework's own TearDown still follows.
    SetUp();
    const auto res = run(r.statements);
    ASSERT_FALSE(res.stopped) << r.statements[0] << "\n" << res.out;
    EXPECT_EQ(shkcmp, r.shcomp) << r.statements[0];
    EXPECT_EQ(list(), r.shlst) << r.statements[0];
    const auto got = shocks();
    ASSERT_EQ(got.size(), r.shock.size()) << r.statements[0];
    // Compounded and converted values are rounded in single precision, so they are compared within
    // a tolerance.
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.shock[k], 1e-4f) << r.statements[0] << " " << k;
    for (std::size_t c = 0; c < 15; ++c) EXPECT_TRUE(sset[c] == 'y' || sset[c] == 'n') << c;
    TearDown();
  }
}

// Debug option 257 inserts every statement's shocks a second way and
// compares: statements that interleave new shocks with earlier ones of the
// same variable pass, with the same shocks as without the check.
TEST_F(ShockStatementsTest, CrossCheckOfTheInsertionAgrees) {
  // The rows make new components land around ones already in place: x 3 is shocked before x 1 and
  // 5, and p 2 and 3 fall between p 1 and p 4. Values placed earlier then have to move without
  // being mixed up.
  const std::vector<std::vector<std::string>> rows = {
      {"shock p 1 3 = 0 5 ;", "shock y = 1 ;"},
      {"tshock p 3 = 2 ;", "shock p 1 4 = 5 6 ;", "ashock p 2 = 1 ;"},
      {"shock x 3 = 1 ;", "ashock x 1 5 = 2 3 ;", "shock c = 1 2 3 ;"},
      {"change c 2 = 4 ;", "shock y = 3 ;", "final_level p 1 = 110 ;", "shock p 4 = 1 ;", "tshock p 2 3 = 7 8 ;"},
  };
  for (const auto& r : rows) {
    SetUp();
    auto res = run(r);
    ASSERT_FALSE(res.stopped) << r[0] << "\n" << res.out;
    // Copies are needed because the second run writes into the same vectors.
    const std::vector<float> plain = shocks();
    const std::vector<std::int32_t> counts = shkcmp;
    TearDown();
    SetUp();
    // Set after SetUp, so that the reset there cannot undo it.
    qgdebg::set(qgdebg::shock_cross_check, 1);  // option 257
    res = run(r);
    ASSERT_FALSE(res.stopped) << r[0] << "\n" << res.out;
    // Exact equality is meant: the check may compare the shocks but must not alter them.
    EXPECT_EQ(shocks(), plain) << r[0];
    EXPECT_EQ(shkcmp, counts) << r[0];
    TearDown();
  }
}

// An automated homogeneity simulation without shock statements shocks every
// exogenous component of the variables of its kind by 1 per cent (a change
// variable by 1 per cent of its level, 40 here); the Command file's own
// statements are back in the store afterwards, and a shock statement of its
// own is refused.
TEST_F(ShockStatementsTest, AutomatedHomogeneityShocks) {
  struct row {
    char kind;
    std::vector<std::int32_t> shcomp;
    std::vector<std::int32_t> shlst;
    std::vector<float> shock;
  };
  // The nominal run takes p, c and y, the real run x and c. Percentage change variables get 1, and
  // c gets 1 per cent of 40, which is 0.4. Variable e is of the "v" kind too, but has nothing
  // exogenous, so its count stays 0. Only x is shocked in part, hence the list in the second row.
  const std::vector<row> rows = {
      {'n', {4, 0, 3, 1, 0}, {}, {1, 1, 1, 1, 0.4f, 0.4f, 0.4f, 1}},  // values and prices
      {'r', {0, 3, 3, 0, 0}, {1, 3, 5}, {1, 1, 1, 0.4f, 0.4f, 0.4f}},  // values and quantities
  };
  const std::vector<std::string> others = {"method = euler ;", "steps = 2 4 6 ;",
                                           "verbal description = homogeneity test ;"};
  for (const auto& r : rows) {
    SetUp();
    homogeneity = r.kind;
    const auto res = run(others);
    ASSERT_FALSE(res.stopped) << r.kind << "\n" << res.out;
    EXPECT_EQ(shkcmp, r.shcomp) << r.kind;
    EXPECT_EQ(list(), r.shlst) << r.kind;
    const auto got = shocks();
    ASSERT_EQ(got.size(), r.shock.size()) << r.kind;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.shock[k], 1e-6f) << r.kind << " " << k;
    EXPECT_NE(res.out.find("Shocks are for your automated homogeneity simulation."), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(R"(Next auto homo sim shock statement is)"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(R"("percent_change c = uniform 1.0 ;")"), std::string::npos) << res.out;
    const auto& k = krcm::vars();
    // Three statements means that the generated shock statements are gone again. This must hold
    // before the loop indexes the tables.
    ASSERT_EQ(k.ncm, 3);
    for (std::int32_t i = 0; i < 3; ++i) {
      // Statement starts and ends count from 1 and the end is inclusive. A start of 1 and an end
      // of 16 give the characters at offsets 0 to 15, the length of "method = euler ;".
      const std::string back(k.cmch->begin() + (*k.cmst)[static_cast<std::size_t>(i)] - 1,
                             k.cmch->begin() + (*k.cmen)[static_cast<std::size_t>(i)]);
      EXPECT_EQ(back, others[static_cast<std::size_t>(i)]);
    }
    TearDown();
  }
  SetUp();
  homogeneity = 'n';
  const auto res = run({"method = euler ;", "shock x = uniform 2 ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E-Normal shocks not allowed with auto homo sim");
}

TEST_F(ShockStatementsTest, HeadingsFollowTheKeywordOrder) {
  const auto res = run({"change c 2 = 4 ;", "shock y = 3 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  // Each search finds the first occurrence, so the comparison at the end shows that y was reported
  // before the heading for the change statements, although the change comes first in the file.
  const auto change = res.out.find("CHANGE STATEMENTS");
  const auto y = res.out.find("'y'");
  ASSERT_NE(change, std::string::npos);
  ASSERT_NE(y, std::string::npos) << res.out;
  EXPECT_LT(y, change);
}

TEST_F(ShockStatementsTest, WrongStatementsStop) {
  struct row {
    std::vector<std::string> statements;
    std::string status;
  };
  // One ashock may follow a shock of the same component, but a second may not. Tshock and ashock
  // exclude each other in either order and share one message. Values are counted against the
  // components chosen: 2 for the 4 of p are too few, 2 for a single component too many. The empty
  // status marks a statement that must pass: y has a level other than zero, so its change can be
  // turned into a percentage. "exogenous p" is no shock statement, so that run finds none.
  const std::vector<row> rows = {
      {{"shock p 2 = 1 ;", "shock p 2 4 = 1 2 ;"}, "E-Some components specified more than once in SHOCK statements."},
      {{"shock p 2 = 1 ;", "ashock p 2 = 1 ;", "ashock p 2 = 1 ;"},
       "E-Some components specified more than once in ASHOCK statements."},
      {{"tshock p 2 = 1 ;", "tshock p 2 = 2 ;"},
       "E-Some components specified more than once in TSHOCK and or ASHOCK statements."},
      {{"ashock p 2 = 1 ;", "tshock p 2 = 2 ;"},
       "E-Some components specified more than once in TSHOCK and or ASHOCK statements."},
      {{"shock p = 1 2 ;"}, "E-Too few shock values"},
      {{"shock p 1 = 1 2 ;"}, "E-Too many shock values"},
      {{"shock p 1 = abc ;"}, "E-problem converting string to real(s) in shock command [2]"},
      {{"shock p = uniform abc ;"}, "E-problem converting string to real in shock command [1]"},
      {{"shock p 3 1 = 1 2 ;"}, "E-Component numbers not in increasing order"},
      {{"final_level p 1 = rate% 1 ;"}, "E-Rate% only allowed in shock statements"},
      {{"change y = 5 ;"}, ""},
      {{"exogenous p ;"}, "E-No shock statements"},
  };
  for (const auto& r : rows) {
    SetUp();
    const auto res = run(r.statements);
    if (r.status.empty()) {
      EXPECT_FALSE(res.stopped) << res.out;
    } else {
      EXPECT_TRUE(res.stopped) << r.statements.back();
      // The TSHOCK message has 78 characters and is compared up to "ASHOCK sta". Since status()
      // drops trailing blanks, a new message whose 70th character is a blank would not match here.
      EXPECT_EQ(status(), r.status.substr(0, 70)) << res.out;  // the status text holds 70 characters
    }
    TearDown();
  }
  // A variable with no exogenous component: the component choice refuses it.
  SetUp();
  auto none = run({"shock e = 1 2 ;"});
  EXPECT_TRUE(none.stopped);
  EXPECT_NE(none.out.find("No components of 'e' are exogenous."), std::string::npos) << none.out;
  TearDown();
  // The hint about "uniform" after a single value.
  SetUp();
  // One value is given where the four components of p need four, so this run stops as well.
  const auto res = run({"shock p = 1 ;"});
  EXPECT_NE(res.out.find("same shock, use the word"), std::string::npos) << res.out;
}

TEST_F(ShockStatementsTest, ZeroLevelStopsAChange) {
  // A change is turned into a percentage of the level, which is impossible when p stands at zero.
  // The level is replaced after SetUp because SetUp puts 100 back.
  qbqgcom1::vars().vclevc = std::vector<fixed_text::text<16>>{"0", "40", "40", "1.2", "1"};
  auto res = run({"change p 1 = 5 ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E-CHANGE not possible via %-change shock");
  SetUp();
  qbqgcom1::vars().vclevc = std::vector<fixed_text::text<16>>{"0", "40", "40", "1.2", "1"};
  // A change of zero needs no division by the level, so it passes even here and still counts as
  // one shock.
  res = run({"change p 1 = 0 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), std::vector<float>{0.0f});
}

TEST_F(ShockStatementsTest, ClosureAnalysisWithoutStatementsPutsOneZeroShock) {
  // With nothing of p exogenous, the single zero shock must go to the first exogenous component of
  // the next variable, x(1). Without the closure analysis flag, a run with no shock statements
  // stops instead.
  excmp = {0, 3, 3, 1, 0};
  const auto res = run({"method = euler ;"}, true);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("[No shock statements so put in one shock of zero.]"), std::string::npos);
  EXPECT_EQ(shkcmp, (std::vector<std::int32_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(list(), std::vector<std::int32_t>{1});
  EXPECT_EQ(shocks(), std::vector<float>{0.0f});
}

// With the automatic shocks asked for, the complementarity variable's first
// component is shocked by 1 before any statement; a statement may not shock
// it again.
TEST_F(ShockStatementsTest, TheComplementarityVariableIsShockedAutomatically) {
  names[3] = text15("$del_Comp");  // y: one component, exogenous
  autshk = true;
  auto res = run({"shock p 2 = 7 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find(" (Complementarity variable $del_Comp automatically shocked by 1.)"), std::string::npos)
      << res.out;
  // The shock to the renamed y was put in first but stands after the one to p, as variable order
  // requires. Its only component is the whole variable, so the list holds just the 2 of p.
  EXPECT_EQ(shkcmp, (std::vector<std::int32_t>{1, 0, 0, 1, 0}));
  EXPECT_EQ(list(), std::vector<std::int32_t>{2});
  EXPECT_EQ(shocks(), (std::vector<float>{7, 1}));
  // The automatic shock counts as a SHOCK of that component, so the statement is refused as a
  // duplicate.
  res = run({"shock $del_Comp = 3 ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E-Some components specified more than once in SHOCK statements.");
  // Without the request it is an ordinary variable.
  autshk = false;
  res = run({"shock $del_Comp = 3 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), std::vector<float>{3});
}

// "select from" on a variable none of whose components is exogenous shocks
// nothing when the Command file says such statements are ok, and is refused
// otherwise.
TEST_F(ShockStatementsTest, SelectFromAVariableWithNothingExogenous) {
  const std::vector<std::string> statements = {"shock e = select from 1 2 ;", "shock p 1 = 3 ;"};
  auto res = run(statements);
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find(" Hence none can be chosen to be shocked."), std::string::npos) << res.out;
  // This is global run state, so it must be set after SetUp and with no reset before the next run.
  cmf_settings::vars().sh0xok = true;
  res = run(statements);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("%% For information only. No components of variable 'e"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("  are exogenous, so none will be shocked."), std::string::npos) << res.out;
  // The statement for e is passed over and the one after it is still carried out.
  EXPECT_EQ(shkcmp, (std::vector<std::int32_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(shocks(), std::vector<float>{3});
}

// Values from a text file and from Header Array files.
class ShockFileTest : public ShockStatementsTest {
 protected:
  // Writes one real array and closes the file, so that cmchsh can open it by name. The product of
  // dims must equal the number of values, stored with the first dimension running fastest.
  void write_har(const std::string& path, std::string_view header, const std::vector<float>& values,
                 const std::vector<std::int64_t>& dims) {
    har_test::open_har(write_unit, path, true);
    putheaders::putv3haess_args a;
    a.unitnr = write_unit;
    a.header = header;
    a.numdims = static_cast<std::int32_t>(dims.size());
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    // The amount to write equals the full size in each dimension, so the array goes out in one
    // piece; dimensions beyond those given stay at 1.
    for (std::size_t i = 0; i < dims.size(); ++i) a.dimarray[i] = a.hmtowritearray[i] = dims[i];
    a.writefromsingle = true;
    // The arguments refer to this copy, which has to live until putv3haess returns.
    std::vector<float> v = values;
    a.singlearr = v;
    std::string st(70, ' ');
    putheaders::putv3haess(a, st);
    har_test::close_har(write_unit);
  }
};

TEST_F(ShockFileTest, HeaderArrayFilesAreKeptOpenOnlyUnderTheSameName) {
  // Two files whose names differ only in letter case: each statement reads
  // its own.
  const std::string lower = dir.file("shk.har"), upper = dir.file("SHK.har");
  write_har(lower, "PSHK", {1, 2, 3, 4}, {4});
  // Needs a file system that tells letter case apart; otherwise this write replaces the first file
  // and both statements read 10 to 40. If the open file were matched without regard to case, the
  // values of the first would be used twice, and component 1 would give 2.01 instead of 11.1.
  write_har(upper, "PSHK", {10, 20, 30, 40}, {4});
  const auto whole = run({"shock p = file \"" + lower + "\" header \"PSHK\" ;",
                          "ashock p = file \"" + upper + "\" header \"PSHK\" ;"});
  ASSERT_FALSE(whole.stopped) << whole.out;
  // 1 then 10 per cent compound to 11.1; 2 then 20 to 22.4 ...
  const std::vector<float> expected = {11.1f, 22.4f, 33.9f, 45.6f};
  const auto got = shocks();
  ASSERT_EQ(got.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], expected[k], 1e-4f) << k;
  EXPECT_EQ(shock_statements::open_header_file(), "") << "closed at the end";
}

TEST_F(ShockFileTest, HeaderSyntaxCountAndMissingHeader) {
  const std::string path = dir.file("s.har");
  write_har(path, "XSHK", {1, 2, 3, 4}, {4});
  struct row {
    std::string statement;
    std::string status;
  };
  // A header name holds at most four characters and must be quoted, so the first two rows fail on
  // syntax before any search. "NONE" is well formed but not on the file. The array has 4 values
  // where x has 3 exogenous components, and the last file was never written.
  const std::vector<row> rows = {
      {"shock p = file \"" + path + "\" header \"TOOLONG\" ;", "E - Syntax error reading CMF shock statement"},
      {"shock p = file \"" + path + "\" header NOQ ;", "E - Syntax error reading CMF shock statement"},
      {"shock p = file \"" + path + "\" header \"NONE\" ;", "E - Header not found on shock file"},
      {"shock x = file \"" + path + "\" header \"XSHK\" ;", "E-Error reading shocks"},
      {"shock p = file \"" + dir.file("absent.har") + "\" header \"XSHK\" ;", "E-Shock file not opened"},
  };
  for (const auto& r : rows) {
    SetUp();
    const auto res = run({r.statement});
    EXPECT_TRUE(res.stopped) << r.statement;
    EXPECT_EQ(status(), r.status) << res.out;
    TearDown();
  }
}

TEST_F(ShockFileTest, TextFile) {
  const std::string path = dir.file("shk.txt");
  {
    // The enclosing block closes the stream, so the text is on disk before cmchsh reads it.
    std::ofstream f(path);
    // The first line states how many values follow, and these may run over several lines. All 4
    // fit p; for x, which expects 3, the count alone is wrong.
    f << "4 ;\n1.5 2.5\n3.5 4.5\n";
  }
  auto res = run({"shock p = file \"" + path + "\" ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
  SetUp();
  res = run({"shock x = file \"" + path + "\" ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("Expected 3 values on shock file"), std::string::npos) << res.out;
  EXPECT_EQ(status(), "E-Error reading shocks");
}

}  // namespace

namespace {

// Statements with argument lists and the shape of arrays on file, on the
// small model of the component-choice tests: x(COM,REG) 6, p(COM) 3, y 1,
// z(REG) 2, big(ONE,..) 1, w(COM,REG) 6, every component exogenous.
class ShockArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::string e(70, ' ');
    krunit("new", unit, e);
  }
  void TearDown() override { reset_run_state(); }

  test_support::run_result run(const std::vector<std::string>& statements) {
    test_support::fill_cmf_store(statements);
    cmchsh_args a;
    a.numcvc = model.nvar();
    a.cvcnam = names;
    a.cvcncp = model.vectle;
    a.cvctp = std::span<const char>(types.data(), types.size());
    a.cvcvpqtype = std::span<const char>(types.data(), types.size());
    a.cvclvn = levels;
    a.cvcnin = model.vcnind;
    a.cvcstn = model.vcstn;
    // Gives cmchsh the sets and subsets by which arguments such as C23 or "usa" are turned into
    // component numbers.
    a.tables = &tables;
    a.ssinav = true;
    a.mmlist = 30;
    // The exogenous counts are the full component counts, so exlst is never needed and holds only
    // a placeholder.
    a.exocom = model.vectle;
    a.exolis = exlst;
    a.shkcmp = shkcmp;
    a.tshlis = &tshlis;
    a.shockl = shlst;
    a.tshock = &tshock;
    a.mmshk = 60;
    a.shock = shock;
    a.bset = bset;
    a.sset = sset;
    a.mmcomp = 8;
    a.comps = comps;
    a.shkun = unit;
    return run_captured([&] { cmchsh(a, krcm::store(), errmes); });
  }

  test_support::choice_model model;
  // Built from model, so it must stay declared after it: members are initialised in order of
  // declaration.
  component_statements::model_tables tables = model.tables();
  std::vector<text15> names = {"x", "p", "y", "z", "big", "w"};
  std::vector<text12> levels = std::vector<text12>(6);
  std::string types = "pppppp";
  std::vector<std::int32_t> exlst = std::vector<std::int32_t>(1, 0);
  std::vector<std::int32_t> shkcmp = std::vector<std::int32_t>(6, -1);
  std::vector<std::int32_t> shlst = std::vector<std::int32_t>(30, -1);
  std::vector<float> shock = std::vector<float>(60, -7.0f);
  // One entry for each component of the model: 6 + 3 + 1 + 2 + 1 + 6 = 19.
  std::vector<char> bset = std::vector<char>(19, '?'), sset = std::vector<char>(19, '?');
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(8, 0);
  std::int32_t tshlis = -1, tshock = -1, unit = 0;
  std::string errmes = std::string(70, ' ');
  test_support::temp_dir dir;
};

TEST_F(ShockArgumentTest, ArgumentListsChooseTheirComponents) {
  const auto res = run({"shock x(COM,\"usa\") = 1 2 3 ;", "shock x(C23,\"eu\") = uniform 9 ;", "shock p(\"c2\") = 5 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shkcmp, (std::vector<std::int32_t>{5, 1, 0, 0, 0, 0}));
  // The first argument runs fastest, so "usa" covers components 1 to 3 of x and "eu" 4 to 6; c2
  // and c3 in "eu" are 3 + 2 = 5 and 3 + 3 = 6. The final 2 belongs to p: the lists of all
  // variables follow one another, and the counts 5 and 1 tell where each ends.
  EXPECT_EQ(std::vector<std::int32_t>(shlst.begin(), shlst.begin() + tshlis), (std::vector<std::int32_t>{1, 2, 3, 5, 6, 2}));
  EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + tshock), (std::vector<float>{1, 2, 3, 9, 9, 5}));
}

TEST_F(ShockArgumentTest, ShapeOfTheArrayOnFile) {
  struct row {
    std::vector<std::int64_t> dims;
    bool ok;
  };
  // An array of the variable's own shape passes, and so does a single dimension with the right
  // total. A 2 by 3 array also holds 6 values but is refused, since its order would not be that of
  // x(COM,REG).
  const std::vector<row> rows = {{{3, 2}, true}, {{6}, true}, {{2, 3}, false}};
  for (const auto& r : rows) {
    SetUp();
    const std::string path = dir.file("x.har");
    har_test::open_har(write_unit, path, true);
    putheaders::putv3haess_args a;
    a.unitnr = write_unit;
    a.header = "XSHK";
    a.numdims = static_cast<std::int32_t>(r.dims.size());
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    for (std::size_t i = 0; i < r.dims.size(); ++i) a.dimarray[i] = a.hmtowritearray[i] = r.dims[i];
    a.writefromsingle = true;
    std::vector<float> v = {1, 2, 3, 4, 5, 6};
    a.singlearr = v;
    std::string st(70, ' ');
    putheaders::putv3haess(a, st);
    // This fixture's TearDown does not close the unit, so it is closed here, before cmchsh opens
    // the file.
    har_test::close_har(write_unit);
    const auto res = run({"shock x = file \"" + path + "\" header \"XSHK\" ;"});
    EXPECT_EQ(!res.stopped, r.ok) << r.dims.size() << res.out;
    if (r.ok) {
      // All of x is exogenous, so the values come back complete and in stored order.
      EXPECT_EQ(std::vector<float>(shock.begin(), shock.begin() + tshock), v);
    } else {
      EXPECT_EQ(fixed_text::trim_right(errmes), "E-Error reading shocks");
    }
    TearDown();
  }
}

}  // namespace
