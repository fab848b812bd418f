/*
 * Checks how statements in a stored command file choose components, through cmchss, and how one
 * argument list is turned into component numbers, through clcmpa. A test fills the store, calls
 * choose() and reads the result from newcom (a count per variable), newlis (component numbers of
 * the partly chosen variables) and totalc. The store must be filled after any reset_run_state and
 * before choose(). The model tables are needed for argument lists but not for macros or the
 * defaults.
 */
#include "closure/component_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krrun.h"
#include "support/choice_model_fixture.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::contains;
using test_support::run_captured;

// The old list: x, y and w shocked in every component, p in components 1 and 3.
class ComponentStatementsTest : public test_support::reset_around_each {
 protected:
  test_support::choice_model m;
  // Taken from m, so m has to be declared first.
  component_statements::model_tables t = m.tables();
  std::vector<std::int32_t> oldcom = {6, 2, 1, 0, 0, 6};
  // Holds numbers just for p, the one variable with some but not all components in the old list.
  // Variables chosen completely have their count in oldcom and no entries here.
  std::vector<std::int32_t> oldlis = {1, 3};
  // The default list is both components of z, which the old list does not contain, so a result
  // taken from the default cannot be confused with one taken from the old list. z is complete, so
  // deflis stays empty.
  std::vector<std::int32_t> defcom = {0, 0, 0, 2, 0, 0};
  std::vector<std::int32_t> deflis = {};
  // Starts at -1 so that the expected zeros must have been written by the call.
  std::vector<std::int32_t> newcom = std::vector<std::int32_t>(6, -1);
  std::vector<std::int32_t> newlis = std::vector<std::int32_t>(40, 0);
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(40, 0);
  std::string bset = std::string(40, ' ');
  std::string sset = std::string(40, ' ');
  // Its 20 characters are the limit quoted in the message for a description that is too long.
  std::string sbtdes = std::string(20, ' ');
  std::string errmes = std::string(70, ' ');
  std::int32_t nnewls = -1, totalc = -1;

  // Runs cmchss with recovery mode off, so a wrong statement stops the run. newdes is the kind of
  // statement to look for, and deflt says what to choose if there is none: 'a' the whole old list,
  // 'n' nothing, 'd' the default list, '?' no default, which is an error. The sizes 40 and 2 have
  // to match the vectors declared above.
  test_support::run_result choose(std::string_view newdes, char deflt, bool with_tables = true) {
    std::string st(70, ' ');
    krsrec(false, st);
    return run_captured([&] {
      cmchss("shocked exogenous", newdes, deflt, m.nvar(), m.vcnam, m.vectle, 40, "MMLIST", oldcom, 2, oldlis,
             defcom, 0, deflis, newcom, nnewls, newlis, totalc, 80, 40, bset, 40, sset, 40, "MMCOMP", comps,
             m.vcnind, m.vcstn, with_tables ? &t : nullptr, sbtdes, true, true, &t.cvclvn,
             test_support::store(), errmes);
    });
  }
  // Call this after a run that succeeded: nnewls starts at -1, which is no valid length for the
  // range.
  std::vector<std::int32_t> entries() const { return {newlis.begin(), newlis.begin() + nnewls}; }
};

TEST_F(ComponentStatementsTest, SubtotalStatementsChooseTheirComponents) {
  struct row {
    std::string statement;
    std::vector<std::int32_t> counts;
    std::vector<std::int32_t> entries;
    std::int32_t total;
    std::string description;
    std::vector<std::string> reports;
  };
  // Entries follow the variables' order in the model and not the order typed: "w(C2,REG) p" gives
  // 1, 3 for p and then 2, 5 for w. Within a variable they ascend, so "p 3 1" gives 1, 3. A
  // variable chosen completely adds to the counts alone, as in %all, where 6 + 2 + 1 + 6 = 15 but
  // the entries are just p's. %none drops what was chosen before it on the line.
  const std::vector<row> rows = {
      {"subtotal x = tariff effect ;", {6, 0, 0, 0, 0, 0}, {}, 6, "tariff effect",
       {" (All components of 'x' chosen to be summed over.)"}},
      // The argument list picks components 4, 5 and 6: all of COM at the second region.
      {"subtotal x(COM,\"eu\") = EU shocks ;", {3, 0, 0, 0, 0, 0}, {4, 5, 6}, 3, "EU shocks",
       {" (The following components of 'x' have been chosen to be summed over :", " 4-6"}},
      {"subtotal w(C2,REG) p = mixed ;", {0, 2, 0, 0, 0, 2}, {1, 3, 2, 5}, 4, "mixed",
       {" 2, 5", " 1, 3"}},
      {"subtotal w(C23,\"usa\") = c23 ;", {0, 0, 0, 0, 0, 2}, {2, 3}, 2, "c23", {" 2-3"}},
      {"subtotal %all = all shocks ;", {6, 2, 1, 0, 0, 6}, {1, 3}, 15, "all shocks", {}},
      {"subtotal x %none p = p only ;", {0, 2, 0, 0, 0, 0}, {1, 3}, 2, "p only", {}},
      {"subtotal %MACRO = macros ;", {0, 0, 1, 0, 0, 0}, {}, 1, "macros",
       {" (All components of 'y' chosen to be summed over.)"}},
      {"subtotal (COM,REG) = both ;", {6, 0, 0, 0, 0, 6}, {}, 12, "both", {}},
      {"subtotal p 3 1 ylev = few ;", {0, 2, 1, 0, 0, 0}, {1, 3}, 3, "few", {}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    test_support::fill_cmf_store({r.statement});
    const auto res = choose("subtotal", '?');
    ASSERT_FALSE(res.stopped) << r.statement << res.out;
    EXPECT_EQ(newcom, r.counts) << r.statement;
    EXPECT_EQ(entries(), r.entries) << r.statement;
    EXPECT_EQ(totalc, r.total) << r.statement;
    // One character more than the description is compared, to show that a blank follows it and
    // nothing is left over.
    EXPECT_EQ(sbtdes.substr(0, r.description.size() + 1), r.description + " ") << r.statement;
    EXPECT_TRUE(contains(res.out, " (Subtotal description is '" + r.description + "'.)")) << res.out;
    EXPECT_TRUE(contains(res.out, "   be summed over is " + std::to_string(r.total) + ".")) << res.out;
    for (const auto& l : r.reports) EXPECT_TRUE(contains(res.out, l)) << r.statement << "\n" << l << "\n" << res.out;
  }
}

TEST_F(ComponentStatementsTest, EachCallTakesTheNextSubtotalStatement) {
  // There is no reset between the two calls, since the position reached in the store is what makes
  // the second call find the second statement.
  test_support::fill_cmf_store({"subtotal x = first ;", "subtotal p = second ;"});
  choose("subtotal", '?');
  EXPECT_EQ(totalc, 6);
  EXPECT_EQ(sbtdes.substr(0, 6), "first ");
  choose("subtotal", '?');
  EXPECT_EQ(totalc, 2);
  EXPECT_EQ(sbtdes.substr(0, 7), "second ");
}

TEST_F(ComponentStatementsTest, WrongSubtotalStatementsStopTheRun) {
  struct row {
    std::string statement;
    std::vector<std::string> messages;
  };
  // Repetition is caught by two routes: a whole variable named again (%all then x) and an argument
  // list that overlaps (x(COM,"eu") is 4-6 and x(C2,"eu") is 5). The p, z and x 7 rows separate
  // three cases: a component that exists but is not in the old list, a variable with none in it,
  // and a number beyond the variable's 6 components. The sets of x are ordered COM, REG, so the
  // reversed list fails both with the name and without it.
  const std::vector<row> rows = {
      {"subtotal %all x = a ;",
       {" Some components of 'x' have been specified more than once.", "E-NOTNEW > 0 after CHAI1V called."}},
      {"subtotal x(COM,\"eu\") x(C2,\"eu\") = a ;",
       {" Some components of 'x' have been specified more than once.", "E-NOTNEW > 0 after CLCMPA called."}},
      {"subtotal %macros = m ;", {" Unknown % command '%macros',.", "E-Unknown % command"}},
      {"subtotal p 2 = a ;",
       {" p(c2) [this is component number 2] is not shocked exogenous",
        "  and so it cannot be chosen to be summed over.", " (No change made to components of 'p'.)"}},
      {"subtotal z 1 = a ;", {" No components of 'z' are shocked exogenous.", " Hence none can be chosen to be summed over."}},
      {"subtotal x 7 = a ;", {" Component number 7 chosen is out of range.", " Variable 'x' only has 6 components."}},
      {"subtotal x 3 - 1 = a ;",
       {" Input of the form M - N is only accepted if M is less than or equal to N.", "E- can not find components."}},
      {"subtotal x(COM,\"mars\") = a ;",
       {" Argument number 2 of variable 'x' is '\"mars\"'.", "  This is not an element of the required set 'REG'."}},
      {"subtotal x(REG,COM) = a ;",
       {" Argument number 1 of variable 'x' is 'REG'.", "  This is not a subset of the required set 'COM'."}},
      {"subtotal x(COM) = a ;", {" Expected 2 arguments for variable 'x', but found 1."}},
      {"subtotal x(COM,REG = a ;", {"E-Error reading set arguments"}},
      {"subtotal (REG,COM) = a ;",
       {" There are no variables of the form", " '(REG,COM)'", "E-None chosen from set specification"}},
      {"subtotal x = a description far too long ;",
       {" Subtotal description is too long.", "  (Subtotal descriptions cannot exceed 20 characters.)",
        "E-Subtotal too long"}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    test_support::fill_cmf_store({r.statement});
    const auto res = choose("subtotal", '?');
    EXPECT_TRUE(res.stopped) << r.statement << res.out;
    // Errors in a statement end with status 1, unlike the unknown default letter further down,
    // which ends with 4.
    EXPECT_EQ(res.status, 1) << r.statement;
    for (const auto& l : r.messages) EXPECT_TRUE(contains(res.out, l)) << r.statement << "\n" << l << "\n" << res.out;
  }
}

TEST_F(ComponentStatementsTest, ArgumentListsNeedTheModelTables) {
  test_support::fill_cmf_store({"subtotal x(COM,REG) = a ;"});
  // Passing false hands cmchss a null pointer for the tables. The statement itself is valid, so
  // the missing tables alone cause the stop.
  const auto res = choose("subtotal", '?', false);
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "Cannot process 'x(COM,REG)'.")) << res.out;
  EXPECT_TRUE(contains(res.out, "Set,subset and/or variable argument info is not available.")) << res.out;
  EXPECT_TRUE(contains(res.out, "E-Set or variable info not available")) << res.out;
}

TEST_F(ComponentStatementsTest, MacrosNeedNoSetTables) {
  test_support::fill_cmf_store({"subtotal %scalar = m ;"});
  // Without this, big would get a zero simply for not being available, and the test would not show
  // that its arguments rule it out as a macro.
  oldcom[4] = 1;  // big is in the old list too
  const auto res = choose("subtotal", '?', false);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{0, 0, 1, 0, 0, 0}));  // big has one component but 8 arguments: no macro
}

TEST_F(ComponentStatementsTest, DefaultsWhenNoStatementIsGiven) {
  struct row {
    char deflt;
    std::vector<std::int32_t> counts;
    std::int32_t total;
  };
  const std::vector<row> rows = {
      {'a', {6, 2, 1, 0, 0, 6}, 15},
      {'n', {0, 0, 0, 0, 0, 0}, 0},
      {'d', {0, 0, 0, 2, 0, 0}, 2},
  };
  for (const auto& r : rows) {
    reset_run_state();
    // The store holds a statement of another kind, which must not count as an XAC-retained one, so
    // the default letter decides.
    test_support::fill_cmf_store({"subtotal x = other ;"});
    const auto res = choose("XAC-retained", r.deflt);
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(newcom, r.counts) << r.deflt;
    EXPECT_EQ(totalc, r.total) << r.deflt;
    EXPECT_TRUE(contains(res.out, "   be XAC-retained is " + std::to_string(r.total) + ".")) << res.out;
  }
  reset_run_state();
  test_support::fill_cmf_store({"subtotal x = other ;"});
  auto res = choose("XAC-retained", '?');
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, " The XAC-retained variables have not been specified.")) << res.out;
  EXPECT_TRUE(contains(res.out, "E-set not specified")) << res.out;
  // A letter that is not one of the defaults stops the run too, with a status of its own.
  res = choose("XAC-retained", 'x');
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
}

TEST_F(ComponentStatementsTest, RetainedStatementsAreMerged) {
  // Unlike subtotals, which are taken one per call, the two retained statements are combined in a
  // single call and the subtotal between them is passed over.
  test_support::fill_cmf_store({"cumulatively-retained endogenous x 1 ;", "subtotal p = s ;",
                                "cumulatively-retained endogenous p w(\"c1\",REG) ;"});
  const auto res = choose("cumulatively-retained endogenous", '?');
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(newcom, (std::vector<std::int32_t>{1, 2, 0, 0, 0, 2}));
  // In model order: 1 for x, then 1 and 3 for p, then 1 and 4 for w, where "c1" at the second
  // region is 1 + 3 = 4.
  EXPECT_EQ(entries(), (std::vector<std::int32_t>{1, 1, 3, 1, 4}));
  EXPECT_EQ(totalc, 5);
  EXPECT_TRUE(contains(res.out, "   be cumulatively-retained endogenous is 5.")) << res.out;
}

// Components of a variable named with an argument list.
class ClcmpaTest : public ComponentStatementsTest {
 protected:
  std::int32_t ncmp = 0;
  bool argok = false, isinc = false;
  // Calls clcmpa with recovery mode off and one skipped position, so results start at comps[1].
  // For each argument, arg holds a set number, or 0 when arge names a single element instead.
  test_support::run_result covered(std::string_view name, std::vector<std::int32_t> arg,
                                   std::vector<std::string> arge) {
    std::string st(70, ' ');
    krsrec(false, st);
    ncmp = 0;
    return run_captured([&, arg, arge] {
      clcmpa(name, 7, static_cast<std::int32_t>(arg.size()), arg, arge, t, 40, "MMCOMP", 1, comps, ncmp, true, nullptr,
             argok, isinc, errmes);
    });
  }
};

TEST_F(ClcmpaTest, ArgumentListsCoverTheirComponents) {
  struct row {
    std::string name;
    std::vector<std::int32_t> arg;
    std::vector<std::string> arge;
    std::vector<std::int32_t> comps;
  };
  // The first argument varies fastest: with 3 commodities, element i at region j is component i +
  // 3(j - 1). So "C3" over both regions gives 3 and 3 + 3 = 6, and set 5, with elements 2 and 3,
  // gives 2, 3, 5 and 6. Names match in either case, and xlev stands for x. p gives all of 1, 2
  // and 3 although the old list lacks 2, because clcmpa is not passed that list.
  const std::vector<row> rows = {
      {"x", {1, 0}, {"", "eu"}, {4, 5, 6}},
      {"X", {3, 2}, {"", ""}, {2, 5}},
      {"xlev", {0, 2}, {"C3", ""}, {3, 6}},
      {"w", {5, 2}, {"", ""}, {2, 3, 5, 6}},
      {"p", {1}, {""}, {1, 2, 3}},
      {"y", {}, {}, {1}},
      {"big", {4, 4, 4, 4, 4, 4, 4, 4}, {"", "", "", "", "", "", "", ""}, {}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    comps.assign(40, 0);
    comps[0] = -7;  // the skipped position is the caller's
    const auto res = covered(r.name, r.arg, r.arge);
    // Eight arguments are refused with a stop, so this row's empty component list is not compared.
    if (r.arg.size() == 8) {
      EXPECT_TRUE(res.stopped);
      EXPECT_TRUE(contains(res.out, "E-NARG too large")) << res.out;
      continue;
    }
    ASSERT_FALSE(res.stopped) << r.name << res.out;
    EXPECT_TRUE(argok);
    EXPECT_TRUE(isinc);
    EXPECT_EQ(comps[0], -7);
    EXPECT_EQ(std::vector<std::int32_t>(comps.begin() + 1, comps.begin() + 1 + ncmp), r.comps) << r.name;
  }
}

TEST_F(ClcmpaTest, AnUnknownVariableIsReportedAndInRecoveryModeReturns) {
  std::string st(70, ' ');
  auto res = covered("q", {1}, {""});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, " Unknown variable 'q'.")) << res.out;
  krsrec(true, st);
  // Called directly because covered() would turn recovery mode off again.
  res = run_captured([&] {
    const std::vector<std::int32_t> arg = {1};
    const std::vector<std::string> arge = {""};
    clcmpa("q", 7, 1, arg, arge, t, 40, "MMCOMP", 0, comps, ncmp, true, nullptr, argok, isinc, errmes);
  });
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(argok);
}

TEST_F(ClcmpaTest, TooLittleRoomStopsTheRun) {
  const auto res = run_captured([&] {
    const std::vector<std::int32_t> arg = {1, 2};
    const std::vector<std::string> arge = {"", ""};
    // x over both full sets needs 3 x 2 = 6 places and is given room for 4. The message names the
    // limit by the text passed in.
    clcmpa("x", 7, 2, arg, arge, t, 4, "MMCOMP", 0, comps, ncmp, true, nullptr, argok, isinc, errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "MMCOMP")) << res.out;
}

}  // namespace
