// Reports on a closure: the summary and its validity, the report by argument
// types, and the check of a stored closure's variables.
#include "closure/closure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

bool report_has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class ClosureReportTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

TEST_F(ClosureReportTest, SummarySaysWhatIsMissing) {
  // The counts for the two variables are added and compared with 9 - 6 = 3. 1 + 0 is 2 short; 3 +
  // 1 is one too many, which is told as one more endogenous required.
  struct row {
    std::vector<std::int32_t> exog;
    bool valid;
    std::string line;
  };
  // 9 components, 6 equations: 3 exogenous wanted.
  const std::vector<row> rows = {
      {{3, 0}, true, "   there are 3 exogenous and 6 endogenous.]"},
      {{1, 0}, false, "   (You require 2 more exogenous.)"},
      {{3, 1}, false, "   (You require 1 more endogenous.)"},
  };
  for (const auto& r : rows) {
    // Set to the wrong answer first, so that a call which left it alone would fail.
    bool enok = !r.valid;
    const auto res = run_captured([&] { closure_report::ensum(2, r.exog, 9, 6, enok); });
    EXPECT_EQ(enok, r.valid);
    EXPECT_TRUE(report_has(res.out, r.line)) << res.out;
    if (!r.valid) {
      EXPECT_TRUE(report_has(res.out, "   You require     : 3 exog, 6 endog.  ]")) << res.out;
    }
  }
}

// Sets 1 A (10), 2 B (3), 3 C (4). Variables and equations over them.
struct report_model {
  std::vector<std::string> stnam = {"A", "B", "C"};
  std::vector<std::int32_t> ssz = {10, 3, 4};
  std::vector<std::string> cvcnam;
  std::vector<std::int32_t> cvcncp, cvcnin, cvcstn, eqnind, eqstn, excmp, endcmp, exlst, endlst;
  std::vector<char> eqstat;
  // Built while cvcnam is still empty; the names a test fills in later are seen because the list
  // refers to the vector. Keep a report_model where it was made, since a copy's lists would still
  // refer to the vectors of the first.
  krdup1::name_list names{cvcnam};
  krdup1::name_list sets{stnam};

  // Call this after the vectors are filled, as the counts of variables and equations are taken
  // from the lengths of cvcncp and eqnind, and the model must outlive the result.
  closure_report::enecl_tables tables() const {
    closure_report::enecl_tables t;
    t.numcvc = static_cast<std::int32_t>(cvcncp.size());
    t.cvcnam = &names;
    t.cvcncp = cvcncp;
    t.cvcnin = cvcnin;
    t.cvcstn = cvcstn;
    t.numeq = static_cast<std::int32_t>(eqnind.size());
    t.eqnind = eqnind;
    t.eqstat = eqstat;
    t.eqstn = eqstn;
    t.stnam = &sets;
    t.ssz = ssz;
    t.excmp = excmp;
    t.endcmp = endcmp;
    t.exlst = exlst;
    t.endlst = endlst;
    return t;
  }
};

TEST_F(ClosureReportTest, EachArgumentTypeIsJudged) {
  // Over A*B (30 components): 2 equations. a1 all endogenous; a2 12 of 30.
  // Over C: 3 equations, c1..c3 all endogenous. Macro m exogenous, no
  // equation. An equation over B only (of status "c") and one over C that is
  // not in the condensed system.
  report_model m;
  m.cvcnam = {"a1", "a2", "c1", "c2", "c3", "m"};
  m.cvcncp = {30, 30, 4, 4, 4, 1};
  // cvcnin cuts up cvcstn: a1 and a2 take the pair 1, 2 each, c1 to c3 take one 3 each, and m
  // takes nothing. The seven entries must equal the sum of cvcnin.
  m.cvcnin = {2, 2, 1, 1, 1, 0};
  m.cvcstn = {1, 2, 1, 2, 3, 3, 3};
  m.eqnind = {2, 2, 1, 1, 1, 1, 1};
  m.eqstn = {1, 2, 1, 2, 3, 3, 3, 2, 3};
  // The last equation is over C but has status "o", so C is reported with 3 equations and not 4.
  m.eqstat = {'c', 'c', 'c', 'c', 'c', 'c', 'o'};
  // endcmp and excmp must add up to cvcncp for each variable, as 12 + 18 = 30 for a2.
  m.endcmp = {30, 12, 4, 4, 4, 0};
  m.excmp = {0, 18, 0, 0, 0, 1};
  // Only a2 is split, so both lists hold its components alone: 1 to 12 endogenous, 13 to 30
  // exogenous.
  for (std::int32_t k = 1; k <= 12; ++k) m.endlst.push_back(k);
  for (std::int32_t k = 13; k <= 30; ++k) m.exlst.push_back(k);
  const auto res = run_captured([&] { closure_report::enecl(m.tables(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  const std::string& o = res.out;
  // No equation and no endogenous component: the counts agree.
  EXPECT_TRUE(report_has(o,
                         "! SCALARS (ie MACROS)\n !0 equations\n !0 variables with ALL components endogenous\n"
                         " Exogenous\n m\n  ;"))
      << o;
  // Three equations meet three variables that are endogenous throughout, so the type balances and
  // no totals of components are printed.
  EXPECT_TRUE(report_has(o,
                         "! C  [Size: 4.]\n !3 equations\n !3 variables with ALL components endogenous\n Endogenous\n"
                         " c1\n c2\n c3\n  ;"))
      << o;
  // 2 equations of 30 make 60, against 30 from a1 and 12 from a2, that is 42. The type is 18 short
  // and is marked.
  EXPECT_TRUE(
      report_has(o,
                 "! A*B  [Size: 10x3=30.]\n !2 equations\n !1 variables with ALL components endogenous\n"
                 " !1 var with SOME endog components.  (Total these endog comps is 12.)\n"
                 " !Total equations here is 60. Total endog comps here is 42.\n"
                 "  ?? Possible closure problem here ??\n Endogenous\n a1\n a2\n  1 - 12\n  ;\n Exogenous\n a2\n"
                 "  13 - 30\n  ;"))
      << o;
  // A type that only an equation has.
  EXPECT_TRUE(report_has(o,
                         "! B  [Size: 3.]\n !1 equations\n !0 variables with ALL components endogenous\n"
                         "  ?? Possible closure problem here ??"))
      << o;
  // The summary names the marked types in the order of the report, so B comes before A*B.
  EXPECT_TRUE(report_has(o,
                         "  There may be a problem with the following 2 argument types:\n   B\n"
                         "   A*B\n  Of course there may be problems with other argument types."))
      << o;
  // Types in order of their number of arguments, then of first appearance.
  EXPECT_LT(o.find("SCALARS"), o.find("! C "));
  // Both have one argument. C is met first, among the variables, while B turns up only in an
  // equation. A*B belongs to the very first variable but has two arguments and so comes last.
  EXPECT_LT(o.find("! C "), o.find("! B "));
  EXPECT_LT(o.find("! B "), o.find("! A*B"));
}

TEST_F(ClosureReportTest, PartlyEndogenousVariablesMayMakeUpTheEquations) {
  // Over A*B: 2 equations, one variable all endogenous, two with 12 and 18.
  report_model m;
  m.cvcnam = {"a1", "a2", "a3"};
  m.cvcncp = {30, 30, 30};
  m.cvcnin = {2, 2, 2};
  m.cvcstn = {1, 2, 1, 2, 1, 2};
  m.eqnind = {2, 2};
  m.eqstn = {1, 2, 1, 2};
  m.eqstat = {'c', 'c'};
  // 30 + 12 + 18 = 60 equals 2 equations of 30, so the split variables close the gap that a1
  // leaves and no warning is due.
  m.endcmp = {30, 12, 18};
  m.excmp = {0, 18, 12};
  // The lists run on from variable to variable: a2's 12 endogenous entries, then a3's 18. a1 has
  // no entries although 30 of its components are endogenous, so the entries of a3 start after 12
  // and not after 42.
  for (std::int32_t k = 1; k <= 12; ++k) m.endlst.push_back(k);
  for (std::int32_t k = 13; k <= 30; ++k) m.endlst.push_back(k);
  for (std::int32_t k = 13; k <= 30; ++k) m.exlst.push_back(k);
  for (std::int32_t k = 1; k <= 12; ++k) m.exlst.push_back(k);
  const auto res = run_captured([&] { closure_report::enecl(m.tables(), errmes); });
  EXPECT_TRUE(report_has(res.out, " !Total equations here is 60. Total endog comps here is 60.")) << res.out;
  // Each variable's entries are found past those of the variables before it.
  EXPECT_TRUE(report_has(res.out, " a2\n  1 - 12\n a3\n  13 - 30\n  ;")) << res.out;
  EXPECT_FALSE(report_has(res.out, "??")) << res.out;
  EXPECT_FALSE(report_has(res.out, "There may be a problem")) << res.out;
}

TEST_F(ClosureReportTest, CompatNamesTheFirstDifference) {
  // The names differ only in letter case, which compat accepts as the same.
  const std::vector<std::string> cur = {"p", "X", "y"}, file_same = {"P", "x", "y"};
  const std::vector<std::int32_t> len = {3, 6, 1}, len2 = {3, 6, 2};
  krdup1::name_list var(cur), old(file_same);
  std::string reply(2, ' ');
  auto res =
      run_captured([&] { closure_report::compat(3, var, len, 3, old, len, "current model", "f.en4", reply, errmes); });
  EXPECT_EQ(reply, "ok");
  EXPECT_EQ(res.out, "");

  // The names and lengths passed are still the matching ones; only the count differs, and that
  // alone gives "no".
  res =
      run_captured([&] { closure_report::compat(3, var, len, 2, old, len, "current model", "f.en4", reply, errmes); });
  EXPECT_EQ(reply, "no");
  EXPECT_TRUE(report_has(res.out,
                         "   %% ERROR reading old economic environment.\n  Some information on the old file "
                         "'f.en4' is incompatible with\n  the corresponding information in the current model.\n"
                         "  The environment read from the file indicates there are\n    2 vector variables\n"
                         "  but the current model has\n    3 vector variables"))
      << res.out;

  res =
      run_captured([&] { closure_report::compat(3, var, len, 3, old, len2, "current model", "f.en4", reply, errmes); });
  EXPECT_EQ(reply, "no");
  EXPECT_TRUE(
      report_has(res.out, "    variable 'y' has length 2\n  but in the current model\n    variable 'y' has length 1."))
      << res.out;

  // Variable 2 now has another name and variable 3 another length. Only the first of these is
  // expected in the report.
  const std::vector<std::string> renamed = {"p", "z", "y"};
  krdup1::name_list old2(renamed);
  // The answer is cut to the length of the caller's string, so "no" arrives as "n".
  std::string one(1, ' ');
  res = run_captured([&] { closure_report::compat(3, var, len, 3, old2, len2, "Equations", "f.en4", one, errmes); });
  EXPECT_EQ(one, "n");
  EXPECT_TRUE(report_has(res.out,
                         "  The 'Equations' file indicates that variable number 2\n  has name 'X'\n"
                         "   but the information on old file 'f.en4'\n  is that its name is 'z'."))
      << res.out;

  // The tables agree here as in the first call, so it is the label that stops the run: "model" is
  // neither "current model" nor "Equations".
  res = run_captured([&] { closure_report::compat(3, var, len, 3, old, len, "model", "f.en4", reply, errmes); });
  EXPECT_TRUE(res.stopped);
}

}  // namespace
