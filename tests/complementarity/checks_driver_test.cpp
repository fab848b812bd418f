/*
 * Puts small inputs through the complementarity routines and compares the results, the stop flag
 * and the report text with values worked out by hand. A call that may stop runs inside
 * run_captured, so the test goes on afterwards and can look at the output and at errmes, the
 * 70-character status text held by the fixture. One fixture object serves a whole test, so the
 * loops over failing rows blank errmes before each call. The closure tests add a condensed system
 * of 11 columns, and the levels tests a packed array whose values tell their own variable and
 * component.
 */
#include "complementarity/checks_driver.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/list_forms.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::message_text;
using test_support::run_captured;
using test_support::run_result;

class CpChecksTest : public test_support::reset_around_each {
 protected:
  // The status sits in errmes with blanks up to 70 characters, so these are cut before comparing;
  // a call that leaves errmes alone gives an empty string.
  std::string status() const { return std::string(fixed_text::trim_right(errmes)); }
  std::string errmes = std::string(70, ' ');
};

// A table text laid out position by position: type and kinds, the name in
// 20 characters, the two written bounds in 20 each.
std::string cpchar(std::string_view head, std::string_view name, std::string_view lb, std::string_view ub) {
  // Nothing pads the head, so it must have exactly 3 characters: the name then starts at index 3,
  // the lower bound at 23 and the upper bound at 43, for 63 characters in all.
  std::string s(head);
  const auto pad = [&](std::string_view t, std::size_t w) {
    std::string f(t);
    f.resize(w, ' ');
    s += f;
  };
  pad(name, 20);
  pad(lb, 20);
  pad(ub, 20);
  return s;
}

// The two letters after the type tell how each bound is given. Kind s has its field converted to a
// number and kind a does not: Lsa reads 0.5 and leaves the upper field alone, while Baa has both
// bounds in force, reads neither field and keeps 0 for both.
TEST_F(CpChecksTest, DefinitionsReadFromTheTableText) {
  struct row {
    std::string text;
    char cptp;
    bool islb, isub;
    float lb, ub;
  };
  // A position the type does not use is never read, so a text that is not a
  // number there passes.
  const std::vector<row> rows{
      {cpchar("Lsa", "QUOTA", "0.5", "junk"), 'L', true, false, 0.5f, 0.0f},
      {cpchar("Uas", "CAP", "junk", "-2.25E1"), 'U', false, true, 0.0f, -22.5f},
      {cpchar("Bss", "BAND", "-1", "3"), 'B', true, true, -1.0f, 3.0f},
      {cpchar("Baa", "BAND2", "junk", "junk"), 'B', true, true, 0.0f, 0.0f},
  };
  for (const auto& c : rows) {
    complementarity::cp_definition d;
    const run_result r = run_captured([&] { d = complementarity::decode_definition(c.text, errmes); });
    // A stop inside the call would leave d with its default values, so this is asserted before the
    // fields are compared.
    ASSERT_FALSE(r.stopped) << c.text << r.out;
    EXPECT_EQ(d.cptp, c.cptp);
    EXPECT_EQ(d.cplbt, c.text[1]);
    EXPECT_EQ(d.cpubt, c.text[2]);
    // All 20 characters of the name field are compared, blanks included: decoding does not trim
    // the name.
    EXPECT_EQ(d.cpname, c.text.substr(3, 20));
    EXPECT_EQ(d.islb, c.islb);
    EXPECT_EQ(d.isub, c.isub);
    EXPECT_EQ(d.cplbr, c.lb) << c.text;
    EXPECT_EQ(d.cpubr, c.ub) << c.text;
  }
}

// Bss with 1 and x2 gets past its lower bound first, so the message names UB. In Lxs the number
// itself is good, but x is not a known kind for a bound that is in force; Usq shows the same for
// the upper bound.
TEST_F(CpChecksTest, DefinitionsThatCannotBeRead) {
  struct row {
    std::string text, status;
  };
  const std::vector<row> rows{
      {cpchar("Lsa", "Q", "one", ""), "E-Error converting LB to real"},
      {cpchar("Bss", "Q", "1", "x2"), "E-Error converting UB to real"},
      {cpchar("Lxs", "Q", "1", ""), "E-Unexpected CPLBT0 x"},
      {cpchar("Usq", "Q", "", "1"), "E-Unexpected CPUBT0 q"},
  };
  for (const auto& c : rows) {
    errmes.assign(70, ' ');
    const run_result r = run_captured([&] { complementarity::decode_definition(c.text, errmes); });
    EXPECT_TRUE(r.stopped) << c.text;
    EXPECT_EQ(status(), c.status);
  }
}

// The condensed system around one complementarity of 3 components: the
// complementarity variable X has 5 components, of which the complementarity
// covers 2, 4 and 5; then the expression variable and the dummy.
class CpClosureCheckTest : public CpChecksTest {
 protected:
  // X has columns 1 to 5, the expression 6 to 8 and the dummy 9 to 11. This starting closure
  // passes the check: X and the expression endogenous (n), the dummy exogenous (x), nothing
  // shocked. The tests then change single letters of it.
  CpClosureCheckTest() : xnenv(11, 'n'), shenv(11, 'n') {
    for (int k = 8; k < 11; ++k) xnenv[std::size_t(k)] = 'x';
  }
  // vpos, epos and dpos count the columns before a variable's first component, so component k of X
  // is at index vpos + k - 1. The input is built anew in every check(), which is how it picks up
  // the letters a test has just set.
  complementarity::closure_check_input input() const {
    return {.cpname = "QUOTA   ", .vname = "xq   ", .ename = "e_QUOTA", .dname = "d_QUOTA", .vpos = 0, .epos = 5,
            .dpos = 8, .esize = 3, .cmpwk1 = cmpwk1, .xnenv = xnenv, .shenv = shenv};
  }
  run_result check() {
    return run_captured([&] { complementarity::check_first_step_closure(input(), errmes); });
  }
  std::vector<std::int32_t> cmpwk1{2, 4, 5};
  std::vector<char> xnenv, shenv;
};

TEST_F(CpClosureCheckTest, ExogenousComponentsOutsideTheComplementarityAreAllowed) {
  xnenv[0] = xnenv[2] = 'x';  // components 1 and 3 of X are not covered
  shenv[0] = 'y';
  const run_result r = check();
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out, "");
}

// All three findings must be gathered before the stop, or a user would learn of them one run at a
// time. The counts 2, 1 and 3 differ, so a message that showed another finding's count would fail
// here.
TEST_F(CpClosureCheckTest, EveryFindingIsReportedBeforeTheStop) {
  xnenv[1] = xnenv[4] = 'x';  // X components 2 and 5: covered
  xnenv[6] = 'x';             // the expression's second component
  shenv[8] = shenv[9] = shenv[10] = 'y';
  const run_result r = check();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(status(), "E-Problem with closure/shocks and complementarities");
  const std::string text = message_text(r);
  EXPECT_NE(text.find("%% Complementarity QUOTA. All components of the\n  variable xq relevant to this complementarity "
                      "must be endogenous.\n However, 2 such components are exogenous."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("complementarity expression variable e_QUOTA must be endogenous.\n However, 1 components are "
                      "exogenous."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("complementarity dummy variable d_QUOTA can be shocked.\n However, 3 components are shocked."),
            std::string::npos)
      << text;
}

TEST_F(CpClosureCheckTest, EachFindingAloneStops) {
  for (int which = 0; which < 3; ++which) {
    // Only the first 8 letters go back to n. Clearing all 11 would make the dummy endogenous and
    // lose the accepted starting closure, so a round would no longer test one finding alone.
    std::fill(xnenv.begin(), xnenv.begin() + 8, 'n');
    std::fill(shenv.begin(), shenv.end(), 'n');
    if (which == 0) xnenv[3] = 'x';
    if (which == 1) xnenv[5] = 'x';
    if (which == 2) shenv[10] = 'y';
    errmes.assign(70, ' ');
    const run_result r = check();
    EXPECT_TRUE(r.stopped) << which;
    EXPECT_EQ(status(), "E-Problem with closure/shocks and complementarities");
    EXPECT_NE(message_text(r).find("However, 1 "), std::string::npos) << r.out;
  }
}

TEST_F(CpChecksTest, ElementOrderReportNamesTheCoefficientAndStops) {
  // The number 2 is printed twice, as the count of sets and as the count of arguments. The
  // coefficient text brings its own quote before QLIM and enters the report as it stands, while
  // the complementarity name loses its trailing blanks.
  const run_result r = run_captured(
      [&] { complementarity::report_element_order("QUOTA  ", 2, "Lower Bound \"QLIM", errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(status(), "E-Element order problem for a Complementarity");
  const std::string text = message_text(r);
  EXPECT_NE(text.find("%% Complementarity \"QUOTA\".\n  The Complementarity statement ranges over 2 sets.\n  The "
                      "Complementarity \"Lower Bound \"QLIM\" has 2 arguments."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("corresponding argument of the Complementarity Lower Bound \"QLIM.\n Unfortunately, this is not "
                      "allowed."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("of the elements in the relevant subset.]"), std::string::npos) << text;
}

TEST_F(CpChecksTest, ComponentOrderOfAnExpandedCoefficient) {
  struct row {
    std::vector<std::int32_t> v;
    bool rising;
  };
  // Empty and single-element lists count as rising, since they have no pair to compare. 1, 3, 3
  // fails because equal neighbours are refused, so a repeated component is caught as well as one
  // out of order.
  for (const auto& c : std::vector<row>{{{}, true}, {{7}, true}, {{1, 2, 5}, true}, {{1, 3, 3}, false}, {{2, 1}, false}}) {
    EXPECT_EQ(complementarity::strictly_increasing(c.v), c.rising) << c.v.size();
  }
}

TEST_F(CpChecksTest, CpinfoHeaderNamesAndLabels) {
  EXPECT_EQ(complementarity::cpinfo_header(1), "C001");
  EXPECT_EQ(complementarity::cpinfo_header(12), "C012");
  EXPECT_EQ(complementarity::cpinfo_header(345), "C345");
  const std::string ln = complementarity::cpinfo_long_name("QUOTA");
  EXPECT_EQ(ln.size(), 70u);
  EXPECT_EQ(std::string(fixed_text::trim_right(ln)), "Complementarity QUOTA");
  // The standard order holds the state blocks first, then X, E and each
  // bound, each pre before post; the order by point holds the same labels,
  // all of the pre point (the state last) before all of the post point.
  const std::vector<std::string> both{"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE",
                                      "EXP-POST",  "LB-PRE",     "LB-POST", "UB-PRE",   "UB-POST"};
  EXPECT_EQ(complementarity::cpinfo_labels('B', false), both);
  EXPECT_EQ(complementarity::cpinfo_labels('B', true),
            (std::vector<std::string>{"VAR-PRE", "EXP-PRE", "LB-PRE", "UB-PRE", "STATE-PRE", "VAR-POST", "EXP-POST",
                                      "LB-POST", "UB-POST", "STATE-POST"}));
  for (const char t : {'L', 'U'}) {
    const std::string drop = t == 'L' ? "UB-" : "LB-";
    std::vector<std::string> want;
    for (const auto& l : both) {
      if (l.rfind(drop, 0) != 0) want.push_back(l);
    }
    EXPECT_EQ(complementarity::cpinfo_labels(t, false), want) << t;
    auto by_point = complementarity::cpinfo_labels(t, true);
    ASSERT_EQ(by_point.size(), 8u);
    // With one bound each point has 4 labels, VAR, EXP, the bound and STATE, so the states close
    // the two halves at indexes 3 and 7. The sorted comparison below then checks the set of labels
    // without their order.
    EXPECT_EQ(by_point[3], "STATE-PRE");
    EXPECT_EQ(by_point[7], "STATE-POST");
    std::sort(by_point.begin(), by_point.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(by_point, want) << t;
  }
}

// In these rows autacc wins over pgdocp: the run goes on with shorter subintervals and only cpsiok
// turns false. Without it, cpsbef decides between a stop (E-) and a warning (W-), pgdocp decides
// which problem is named, and kpsln or cpalsc changes the wording. A warning counts under accuracy
// when pgdocp is true and under general when it is false.
TEST_F(CpChecksTest, DecisionAfterProblems) {
  struct row {
    complementarity::decision_facts f;
    bool stopped, cpsiok;
    std::string status, line;
    std::int32_t accuracy_warnings, general_warnings;
  };
  const std::string again = "\"complementarity do_approx_run = no ;\"";
  const std::vector<row> rows{
      {{.autacc = true, .pgdocp = true}, false, false, "", "will reduce subinterval length.]", 0, 0},
      {{.autacc = true, .pgdocp = false, .cpsbef = false}, false, false, "", "will reduce subinterval length.]", 0, 0},
      {{.pgdocp = true, .cpsbef = true}, true, true, "E-Problem with accurate simulation",
       "with the accurate complementarity simulation.", 0, 0},
      {{.pgdocp = true, .cpsbef = true, .kpsln = true}, true, true, "E-Problem with accurate simulation",
       "[Keeping Solution file to help you anlayse the problem.]", 0, 0},
      {{.pgdocp = true, .cpsbef = false}, false, true, "W-Problem with accurate simulation",
       "%%WARNING. Not stopping despite errors noted earlier", 1, 0},
      {{.pgdocp = false, .cpsbef = true, .cpalsc = true}, true, true, "E-Complementarity simulation has not worked",
       "%% Stopping because of complementarity variable bound problem or state changes reported earlier.", 0, 0},
      {{.pgdocp = false, .cpsbef = true, .cpalsc = false}, true, true, "E-Need to do approx and accurate runs",
       "   " + again, 0, 0},
      {{.pgdocp = false, .cpsbef = false, .cpalsc = true}, false, true, "W-Need to do approx and accurate runs",
       "%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier.", 0, 1},
      {{.pgdocp = false, .cpsbef = false, .cpalsc = false}, false, true, "W-Need to do approx and accurate runs",
       "%% Maybe you should remove the statement'", 0, 1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& c = rows[i];
    errmes.assign(70, ' ');
    bool cpsiok = true;
    // The warning counts run on from row to row, so each row is judged by the difference it makes
    // and not by totals that depend on the rows before it.
    const std::int32_t acc0 = termination::warning_count_of("accuracy");
    const std::int32_t gen0 = termination::warning_count_of("general");
    const run_result r = run_captured([&] { complementarity::decide_after_problems(c.f, cpsiok, errmes); });
    EXPECT_EQ(r.stopped, c.stopped) << i;
    EXPECT_EQ(cpsiok, c.cpsiok) << i;
    EXPECT_EQ(status(), c.status) << i;
    const auto lines = test_support::lines_of(message_text(r));
    bool seen = false;
    for (const auto& l : lines) seen = seen || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(seen) << i << "\n" << r.out;
    // A stop ends the run with its own count of warnings; a warning counts one.
    if (!c.stopped) {
      EXPECT_EQ(termination::warning_count_of("accuracy") - acc0, c.accuracy_warnings) << i;
      EXPECT_EQ(termination::warning_count_of("general") - gen0, c.general_warnings) << i;
    }
  }
}

// Five variables: statuses and levels coefficients chosen so that the
// levels array holds variables 1 (3 components), 3 (2) and 5 (4); variable 2
// has levels but is neither condensed nor backsolved, variable 4 has none.
struct levels_fixture {
  std::vector<std::int32_t> csdif{1, 0, 3, 0, 5, 0, 2};  // coefficients 1, 3, 5 and 7 hold levels
  std::vector<char> vcstat{'c', 's', 'b', 'c', 'c'};
  std::vector<std::int32_t> ncp{3, 6, 2, 7, 4};
  // The way back from csdif, from a variable to its levels coefficient: variable 2 has 7 here, and
  // csdif has 2 in its seventh place. The two tables must agree; 0 means that the variable has no
  // levels.
  std::vector<std::int32_t> vclev{1, 7, 3, 0, 5};
  // Packed without gaps: variable 1 fills indexes 0 to 2, variable 3 has 3 and 4, variable 5 has 5
  // to 8. The start of a variable is the sum of the counts of those stored before it, 3 + 2 = 5
  // for variable 5; adding the 6 components of variable 2 would miss the place.
  std::vector<float> levar;
  levels_fixture() {
    // Value 100 v + c for component c of variable v, in the array's own order.
    for (const int v : {1, 3, 5}) {
      for (int c = 1; c <= ncp[std::size_t(v - 1)]; ++c) levar.push_back(100.0f * float(v) + float(c));
    }
  }
  complementarity::levels_tables tables() const { return {csdif, vcstat, ncp, vclev}; }
};

TEST_F(CpChecksTest, LevelsOfTheComplementarityComponents) {
  const levels_fixture lv;
  struct row {
    std::int32_t csno, variable;
    bool cmpres;
    std::vector<std::int32_t> cmpwk1;
  };
  const std::vector<row> rows{{1, 1, false, {}}, {3, 3, false, {}}, {5, 5, true, {4, 1, 3}}, {5, 5, false, {}}};
  for (const auto& c : rows) {
    const std::int32_t n = c.cmpres ? std::int32_t(c.cmpwk1.size()) : lv.ncp[std::size_t(c.variable - 1)];
    // The copy starts after 2 places, the offset passed in the call, and 2 more lie behind it.
    // They hold -1, so a copy that starts early or runs on past n components shows.
    std::vector<double> rcmemx(std::size_t(n + 4), -1.0);
    const run_result r = run_captured(
        [&] { complementarity::qgcplv(c.csno, c.cmpres, n, lv.levar, rcmemx, 2, lv.tables(), c.cmpwk1, errmes); });
    ASSERT_FALSE(r.stopped) << c.csno << status();
    EXPECT_EQ(rcmemx[0], -1.0);
    EXPECT_EQ(rcmemx[1], -1.0);
    for (std::int32_t m = 1; m <= n; ++m) {
      // With cmpres the list picks the components in its own order, so 4, 1, 3 gives 504, 501,
      // 503; without it they come in order from 1.
      const std::int32_t comp = c.cmpres ? c.cmpwk1[std::size_t(m - 1)] : m;
      EXPECT_EQ(rcmemx[std::size_t(1 + m)], 100.0 * c.variable + comp) << c.csno << " " << m;
    }
    EXPECT_EQ(rcmemx[std::size_t(2 + n)], -1.0);
  }
}

// The room differs so that each row reaches its own check: coefficient 1 needs 2 + 3 = 5 places
// and finds 4, while the other two calls need 3 and have enough.
TEST_F(CpChecksTest, LevelsThatCannotBeCopied) {
  const levels_fixture lv;
  struct row {
    std::int32_t csno, ncomp, room;
    std::string status;
  };
  // Coefficient 2 holds no levels; coefficient 7 is the levels of variable
  // 2, which is not in the levels array.
  const std::vector<row> rows{{2, 1, 4, "E-Unexpected CSDIF"},
                              {1, 3, 4, "E-DRCMX too small"},
                              {7, 1, 8, "E-VCSN not found in VCLEV"}};
  for (const auto& c : rows) {
    errmes.assign(70, ' ');
    std::vector<double> rcmemx(std::size_t(c.room), 0.0);
    const run_result r = run_captured(
        [&] { complementarity::qgcplv(c.csno, false, c.ncomp, lv.levar, rcmemx, 2, lv.tables(), {}, errmes); });
    EXPECT_TRUE(r.stopped) << c.csno;
    EXPECT_EQ(status(), c.status);
  }
}

// The user's closure and shocks come back from the saved letters: the
// counts are the letters counted, and the lists turned back into letters
// (the list routine's inverse) give the saved letters again.
TEST_F(CpChecksTest, SavedClosureRebuildsCountsAndLists) {
  const std::vector<std::int32_t> cvcncp{3, 1, 4, 2};
  // The literals are split by variable into 3, 1, 4 and 2 letters and join to 10 columns. The
  // exogenous counts are therefore 2, 0, 4, 0 and the shocked ones 1, 0, 2, 0.
  const std::string xn = "xnx" "n" "xxxx" "nn";
  const std::string sh = "ynn" "n" "nyny" "nn";
  // The counts start at -1, which no count can be, so a variable that is passed over is noticed
  // even where its right count is 0.
  std::vector<std::int32_t> excmp(4, -1), endcmp(4, -1), shcomp(4, -1), exlst(20, 0), endlst(20, 0), shlst(20, 0);
  std::int32_t texlst = -1, tndlst = -1, tshlst = -1;
  const complementarity::closure_lists_out o{excmp, endcmp, shcomp, exlst, endlst, shlst, texlst, tndlst, tshlst, 20};
  const run_result r = run_captured([&] {
    complementarity::qgcpep(std::span<const char>(xn.data(), xn.size()), std::span<const char>(sh.data(), sh.size()),
                            cvcncp, o, errmes);
  });
  ASSERT_FALSE(r.stopped) << status();
  std::size_t col = 0;
  for (std::size_t j = 0; j < cvcncp.size(); ++j) {
    const auto part = [&](const std::string& s, char ch) {
      return std::int32_t(std::count(s.begin() + long(col), s.begin() + long(col) + cvcncp[j], ch));
    };
    EXPECT_EQ(excmp[j], part(xn, 'x')) << j;
    EXPECT_EQ(endcmp[j], part(xn, 'n')) << j;
    EXPECT_EQ(shcomp[j], part(sh, 'y')) << j;
    col += std::size_t(cvcncp[j]);
  }
  const auto letters = [&](char a, char b, const std::vector<std::int32_t>& counts, const std::vector<std::int32_t>& list) {
    std::vector<char> out(xn.size(), '?');
    closure_lists::ssltc(a, b, counts, list, cvcncp, std::int32_t(xn.size()), 4, 20, std::int32_t(out.size()), 1, out,
                         errmes);
    return std::string(out.begin(), out.end());
  };
  // The exogenous and endogenous lists complement each other, so both must rebuild xn, the second
  // with the two letters exchanged. A column left unwritten would keep its ? and fail.
  EXPECT_EQ(letters('x', 'n', excmp, exlst), xn);
  EXPECT_EQ(letters('n', 'x', endcmp, endlst), xn);
  EXPECT_EQ(letters('y', 'n', shcomp, shlst), sh);
}

TEST_F(CpChecksTest, SavedClosureWithAStrangeLetterStops) {
  const std::vector<std::int32_t> cvcncp{2, 2};
  struct row {
    std::string xn, sh, status;
  };
  // In the last row the blank is itself the refused character. It ends the status and is trimmed
  // away with the padding, so the expected text stops at the word character.
  for (const auto& c : std::vector<row>{{"xnnu", "nnnn", "E-Unexpected CPXNAP character u"},
                                        {"xnnn", "nnyq", "E-Unexpected CPSHAP character q"},
                                        {"xxnn", "n nn", "E-Unexpected CPSHAP character"}}) {
    errmes.assign(70, ' ');
    std::vector<std::int32_t> a(2), b(2), s(2), l1(8), l2(8), l3(8);
    std::int32_t t1 = 0, t2 = 0, t3 = 0;
    const complementarity::closure_lists_out o{a, b, s, l1, l2, l3, t1, t2, t3, 8};
    const run_result r = run_captured([&] {
      complementarity::qgcpep(std::span<const char>(c.xn.data(), 4), std::span<const char>(c.sh.data(), 4), cvcncp, o,
                              errmes);
    });
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_EQ(status(), c.status);
  }
}

}  // namespace
