// The closure statements of the Command file applied in file order: the
// letters, counts and lists they leave, swaps and their refusals, and the
// refusal of closure statements beside a closure taken from a file.
#include "closure/closure_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krrun.h"
#include "closure/list_forms.h"
#include "har/har_reader_test_util.h"
#include "har_array/numeric_headers.h"
#include "startup/unit_pool.h"
#include "support/choice_model_fixture.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace {

using test_support::contains;
using test_support::run_captured;

// The model: x(COM,REG) 6, p(COM) 3, y 1, z(REG) 2, big 1, w(COM,REG) 6.
class ClosureStatementsTest : public test_support::reset_around_each {
 protected:
  // Tests that loop over rows call this again after reset_run_state, so that each row starts with
  // the same two switches: a Command file in use and recovery off.
  void SetUp() override {
    test_support::reset_around_each::SetUp();
    std::string st(70, ' ');
    krscmf(true, st);
    krsrec(false, st);
  }
  // Declared ahead of t, names, levels and colbf because their initialisers read it, and members
  // are initialised in declaration order.
  test_support::choice_model cm_;
  component_statements::model_tables t = cm_.tables();
  krdup1::name_list names{cm_.vcnam};
  krdup1::name_list levels{cm_.vclvn};
  // Offset of each variable's first component in letters. With sizes 6, 3, 1, 2, 1 and 6 the
  // offsets are 0, 6, 9, 10, 12 and 13, so p 2 is letters[7].
  std::vector<std::int32_t> colbf = component_statements::column_offsets(cm_.vectle);
  // One letter per component, 6+3+1+2+1+6 = 19 in all: "x" exogenous, "n" endogenous, "u" not yet
  // given a status.
  std::string letters = std::string(19, 'u');
  std::vector<std::int32_t> exog = std::vector<std::int32_t>(6, 0), endog = std::vector<std::int32_t>(6, 0);
  // Component numbers, counted within their variable, for variables that are only partly exogenous
  // or endogenous; a variable wholly of one status needs no entries. The 40 places are the
  // capacity handed over in apply, while texlst and tndlst say how many are in use.
  std::vector<std::int32_t> exlst = std::vector<std::int32_t>(40, 0), endlst = std::vector<std::int32_t>(40, 0);
  std::int32_t texlst = 0, tndlst = 0;
  // Their length must match the 10 passed to enincf beside them, and the largest variable here
  // needs 6.
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(10, 0), comp2 = std::vector<std::int32_t>(10, 0);
  std::string errmes = std::string(70, ' ');

  // The result points into the fixture (names, levels, t), so it must not outlive the test object.
  closure_statements::closure_model model() {
    closure_statements::closure_model m;
    m.nvar = 6;
    m.ncomp = cm_.vectle;
    m.vcnam = &names;
    m.colbf = colbf;
    m.levok = true;
    m.cvclvn = &levels;
    m.tables = &t;
    m.ssinav = true;
    return m;
  }
  // Runs the statements on whatever letters and counts the fixture holds at that moment; it resets
  // none of them, so a test that applies twice has to put them back first. With hvclos true those
  // counts and lists are taken as an existing closure to be modified. A stop is captured rather
  // than ending the program, which lets tests inspect the arrays it left behind.
  test_support::run_result apply(const std::vector<std::string>& statements, bool hvclos = false) {
    test_support::fill_cmf_store(statements);
    closure_statements::closure_arrays c{letters, exog, endog, 40, "MMLIST", exlst, &texlst, endlst, &tndlst};
    return run_captured(
        [&] { closure_statements::enincf(model(), hvclos, c, 10, "MMCOMP", comps, comp2, 78, krcm::store(), errmes); });
  }
};

// Letters for x, p, y, z, big, w one after another.
TEST_F(ClosureStatementsTest, StatementsApplyInFileOrder) {
  struct row {
    std::vector<std::string> statements;
    std::string letters;
    std::vector<std::int32_t> exog;
  };
  // In the fourth row COM runs fastest within x(COM,REG), so the second region, "eu", covers
  // components 4 to 6 and gives "nnnxxx". In the sixth row both sides of the swap have two
  // components: p 1 and 3 turn endogenous while both components of z turn exogenous.
  const std::vector<row> rows = {
      {{"exogenous p y z big ;", "rest endogenous ;"},
       "nnnnnn"
       "xxx"
       "x"
       "xx"
       "x"
       "nnnnnn",
       {0, 3, 1, 2, 1, 0}},
      // "rest" first: the later statement still moves p.
      {{"rest endogenous ;", "exogenous p ;"},
       "nnnnnn"
       "xxx"
       "n"
       "nn"
       "n"
       "nnnnnn",
       {0, 3, 0, 0, 0, 0}},
      // A component named again with the other status moves over.
      {{"exogenous p ;", "endogenous p 2 ;", "rest endogenous ;"},
       "nnnnnn"
       "xnx"
       "n"
       "nn"
       "n"
       "nnnnnn",
       {0, 2, 0, 0, 0, 0}},
      // Arguments in parentheses, a levels name, and a statement naming nothing.
      {{"exogenous ;", "exogenous x(COM,\"eu\") zlev 1 ;", "rest endogenous ;"},
       "nnnxxx"
       "nnn"
       "n"
       "xn"
       "n"
       "nnnnnn",
       {3, 0, 0, 1, 0, 0}},
      // A swap sees the closure the statements before it left.
      {{"exogenous x ;", "rest endogenous ;", "swap x = w ;"},
       "nnnnnn"
       "nnn"
       "n"
       "nn"
       "n"
       "xxxxxx",
       {0, 0, 0, 0, 0, 6}},
      {{"exogenous p 1 3 ;", "rest endogenous ;", "swap p 1 3 = z ;"},
       "nnnnnn"
       "nnn"
       "n"
       "xx"
       "n"
       "nnnnnn",
       {0, 0, 0, 2, 0, 0}},
      {{"exogenous p ;", "endogenous y ;", "swap p 2 = y ;", "rest endogenous ;"},
       "nnnnnn"
       "xnx"
       "x"
       "nn"
       "n"
       "nnnnnn",
       {0, 2, 1, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    // Without this the letters left by the previous row would count as statuses already given, and
    // naming a component again could stop the run.
    letters.assign(19, 'u');
    exog.assign(6, 0);
    endog.assign(6, 0);
    const auto res = apply(r.statements);
    const std::string what = r.statements.back();
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_EQ(letters, r.letters) << what;
    EXPECT_EQ(exog, r.exog) << what;
    // The counts agree with the letters and the lists with both.
    std::int32_t total = 0;
    for (std::int32_t v = 0; v < 6; ++v) {
      // Holds only if no component is left unspecified or counted twice; in the third row p has 2
      // exogenous and 1 endogenous, which makes its 3.
      EXPECT_EQ(exog[v] + endog[v], cm_.vectle[v]) << what;
      total += exog[v];
    }
    // Rebuilds the letters from the counts and the exogenous list alone. In the third row p has a
    // count of 2 and list entries 1 and 3, which must come back as "xnx"; a list out of step with
    // the counts would show up here even when the letters are right.
    std::string back(19, 'n');
    closure_lists::ssltc('x', 'n', exog, exlst, cm_.vectle, 19, 6, 40, 19, 1, back, errmes);
    EXPECT_EQ(back, letters) << what;
    EXPECT_TRUE(contains(res.out, "(Finished specifying closure.)")) << res.out;
    (void)total;
  }
}

TEST_F(ClosureStatementsTest, NamingAComponentTwiceIsAnErrorOnlyForAFreshClosure) {
  // The second statement gives p 2 the status it already has, which is refused when the closure is
  // built from nothing. Giving it the opposite status is accepted, as the third row of the test
  // above shows.
  auto res = apply({"exogenous p ;", "exogenous p 2 ;", "rest endogenous ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "Some components of 'p' have been specified more than once.")) << res.out;
  EXPECT_EQ(errmes.substr(0, 33), "E-NOTNEW > 0 after CHAI1V called.");

  // A loaded closure (p exogenous, the rest endogenous) being modified.
  reset_run_state();
  SetUp();
  errmes.assign(70, ' ');
  // The "?" fill carries no information, so the expected letters can only come from the counts and
  // lists being expanded before the statements are applied.
  letters.assign(19, '?');
  exog = {0, 3, 0, 0, 0, 0};
  endog = {6, 0, 1, 2, 1, 6};
  // No list entries are needed at the start because p is wholly exogenous, 3 of 3, and no other
  // variable has an exogenous component.
  texlst = 0;
  // Both repeats of p are harmless here because the closure is already loaded. If "rest exogenous"
  // were obeyed, x, y, z, big and w would turn to "x"; the last statement then moves just p 1,
  // leaving counts of 2 and 1.
  res = apply({"exogenous p ;", "exogenous p 2 ;", "rest exogenous ;", "endogenous p 1 ;"}, true);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(letters,
            "nnnnnn"
            "nxx"
            "n"
            "nn"
            "n"
            "nnnnnn");  // "rest" passed over
  EXPECT_EQ(exog[1], 2);
  EXPECT_EQ(endog[1], 1);
  // Now that p is only partly exogenous, its remaining components 2 and 3 have to be listed.
  ASSERT_EQ(texlst, 2);
  EXPECT_EQ(exlst[0], 2);
  EXPECT_EQ(exlst[1], 3);
}

TEST_F(ClosureStatementsTest, UnspecifiedComponentsAreListedAndStopTheRun) {
  // x keeps components 5 and 6 without a status, hence 0 + 4 + 2 = 6 in its line of the table. p
  // is complete and must not be listed.
  const auto res = apply({"exogenous p ;", "endogenous x 1 - 4 ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "   Variable              Exog        Endog       Unspecified  Total")) << res.out;
  EXPECT_TRUE(contains(res.out, "    x                      0           4           2           6")) << res.out;
  EXPECT_TRUE(contains(res.out, "    w                      0           0           6           6")) << res.out;
  EXPECT_FALSE(contains(res.out, "    p   ")) << res.out;
  EXPECT_TRUE(contains(res.out, "Maybe put \"rest endogenous ;\" in Command file?")) << res.out;
  EXPECT_EQ(errmes.substr(0, 53), "E-not all variables specified exogenous or endogenous");
}

TEST_F(ClosureStatementsTest, SwapsThatCannotBeMadeChangeNothing) {
  struct row {
    std::string swap;
    std::vector<std::string> message;
  };
  // The rows start from x 1 - 3 and p exogenous, and each trips a different check. The first has 3
  // components against 2. The second has 2 on each side, so it passes the count and fails because
  // x 1 is exogenous and x 4 endogenous. The third pairs two exogenous components, and the fourth
  // names component 4 of a variable that has 3.
  const std::vector<row> rows = {
      {"swap p = z ;",
       {"Number of components to be swapped between 'p'",
        "This is because the number of swap components (3) of  on the "
        "left hand side",
        " is not equal to the number (2) on the right hand side."}},
      {"swap x 1 4 = z ;",
       {"[this is component number 1] and", "[this is component number 4] on the LHS side of the swap",
        "statement are of different exogenous/endogenous types.",
        "[First is exogenous while the second is endogenous.]"}},
      {"swap p 1 = x 2 ;",
       {"[this is component number 2] on the RHS side of the", "namely exogenous.",
        "[Those on RHS should be of opposite type from those on LHS.]"}},
      {"swap p 4 = y ;",
       {"Swap of components of variables 'p' and 'y' failed because:",
        " Component 4 is not in range of valid components for p."}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    letters.assign(19, 'u');
    exog.assign(6, 0);
    endog.assign(6, 0);
    errmes.assign(70, ' ');
    // x exogenous in 1 - 3, p exogenous, the rest endogenous.
    const auto res = apply({"exogenous x 1 - 3 p ;", "rest endogenous ;", r.swap});
    EXPECT_TRUE(res.stopped) << r.swap;
    for (const auto& piece : r.message) EXPECT_TRUE(contains(res.out, piece)) << r.swap << "\n" << res.out;
    // These are the letters the first two statements gave: a swap has to be checked in full before
    // any letter or count is touched.
    EXPECT_EQ(letters,
              "xxxnnn"
              "xxx"
              "n"
              "nn"
              "n"
              "nnnnnn")
        << r.swap;
    EXPECT_EQ(exog, (std::vector<std::int32_t>{3, 3, 0, 0, 0, 0})) << r.swap;
    EXPECT_EQ(errmes.substr(0, 13), "E-Swap failed") << r.swap;
  }
  // A component not yet given a status, with the reminder that order matters.
  reset_run_state();
  SetUp();
  letters.assign(19, 'u');
  exog.assign(6, 0);
  endog.assign(6, 0);
  // When the swap is reached y is still "u", since "rest endogenous" comes after it. An
  // "endogenous y" ahead of the swap makes the same kind of exchange work, as in the last row of
  // StatementsApplyInFileOrder.
  const auto res = apply({"exogenous p ;", "swap p 1 = y ;", "rest endogenous ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "statement has not been specified as exogenous or endogenous.")) << res.out;
  EXPECT_TRUE(contains(res.out, "[Remember that the order of exog/endog/swap statements is important.]")) << res.out;
}

TEST_F(ClosureStatementsTest, CmusckRefusesClosureStatementsBesideAWholeClosure) {
  test_support::fill_cmf_store({"use environment file old ;", "swap p = y ;"});
  bool found = false;
  auto res = run_captured([&] { closure_statements::cmusck(found, "use environment file", krcm::store(), errmes); });
  EXPECT_TRUE(found);
  EXPECT_TRUE(contains(res.out, " 'use environment file' cannot be used with statements:")) << res.out;
  EXPECT_TRUE(contains(res.out, "'modify closure from .....'")) << res.out;
  reset_run_state();
  // "rest endogenous" on its own is not among the statements refused. found is still true from the
  // first call, so the check below also shows that cmusck clears it.
  test_support::fill_cmf_store({"use environment file old ;", "rest endogenous ;"});
  res = run_captured([&] { closure_statements::cmusck(found, "use environment file", krcm::store(), errmes); });
  EXPECT_FALSE(found);
  EXPECT_EQ(res.out, "");
}

// The closure-values form: the components of p whose value on a file meets
// the condition, from a Header Array header or a text data file.
TEST_F(ClosureStatementsTest, ValuesOnAFileChooseTheComponents) {
  test_support::temp_dir dir;
  const std::string har = dir.file("vals.har"), txt = dir.file("vals.txt");
  // One zero, one positive and one negative value, so each condition picks a different set of p's
  // three components. The text file below holds the same values, which lets either source serve
  // any condition.
  const std::vector<float> values = {0.0f, 1.5f, -2.0f};
  har_test::open_har(9151, har, true);
  putrs(9151, "CLVL", values, 3, 1, 1, 1, 3, 1, "closure values", errmes);
  // Closed before the loop because the statements under test open the file again by name.
  har_test::close_har(9151);
  test_support::write_lines(txt, {"3 real ;", "0 1.5 -2"});
  struct row {
    std::string value_part;
    std::string p_letters;
  };
  // The second row also shows that the keywords are matched without regard to case.
  const std::vector<row> rows = {
      {"zero value on file " + har + " header \"CLVL\"", "xnn"},
      {"Positive VALUE on FILE " + har + " header \"CLVL\"", "nxn"},
      {"negative value on file " + txt, "nnx"},
      {"nonzero value on file " + txt, "nxx"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    std::int32_t u = 0;
    std::string st(70, ' ');
    // Needed in this test and not in the others because these statements open files, which takes
    // units from the pool.
    krunit("begin", u, st);
    letters.assign(19, 'u');
    exog.assign(6, 0);
    endog.assign(6, 0);
    const auto res = apply({"exogenous y p = " + r.value_part + " ;", "rest endogenous ;"});
    ASSERT_FALSE(res.stopped) << r.value_part << res.out;
    // p occupies letters 6 to 8 and y is letter 9. y is named before p in the same statement and
    // must be wholly exogenous, untouched by the condition on p.
    EXPECT_EQ(letters.substr(6, 4), r.p_letters + "x") << r.value_part;
  }
  // Refusals.
  struct bad {
    std::string statement, status;
  };
  // The cases fail at successive stages: the variable name, the condition word, the header part,
  // opening the file, and the amount of data. In the last one z has 2 components while the file
  // holds 3 values.
  const std::vector<bad> bads = {
      {"exogenous plev = zero value on file " + har + " ;", "E-Unknown variable"},
      {"exogenous p = small value on file " + har + " ;", "E-Expected zero/nonzero etc"},
      {"exogenous p = zero value on file " + har + " header \"CLVLX\" ;", "E-Header is too long"},
      {"exogenous p = zero value on file " + har + " header CLVL ;", "E-Unexpected header"},
      {"exogenous p = zero value on file " + har + " header \"\" ;", "E-Unexpected header"},
      {"exogenous p = zero value on file " + har + " heading ;", "E-Expected \"header\" or \";\""},
      {"exogenous p = zero value on file " + dir.file("none.txt") + " ;", "E-Closure values file not opened"},
      {"exogenous z = zero value on file " + txt + " ;", "E-Unexpected amount of data on closure values file"},
  };
  for (const auto& b : bads) {
    reset_run_state();
    SetUp();
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
    // Blanked so that a status left by the previous case cannot satisfy the comparison, which
    // covers the whole message and not just its beginning.
    errmes.assign(70, ' ');
    const auto res = apply({b.statement, "rest endogenous ;"});
    EXPECT_TRUE(res.stopped) << b.statement;
    EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), b.status) << b.statement << res.out;
  }
}

}  // namespace
