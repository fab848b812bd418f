/*
 * Exercises the duplicate test krcda and the name checks krchname and krchname2, on good input and
 * on misuse that ends the run. krcda works by action: "first" is complete in one call, while
 * "allfirst" makes a hash table in the shared krdup1 state, "allcontinue" goes on from it, and
 * dallhst has to free it before the next "allfirst". In the name checks a bad name is an ordinary
 * answer in isok and message, whereas an unknown kind stops the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "textnum/krdup1.h"
#include "textnum/text_scan.h"

namespace {

using test_support::run_captured;

class TextScanNamesTest : public test_support::reset_around_each {
 protected:
  // Positions count from 1, and 0 with 0 means no duplicate. The value -1 is no possible answer,
  // so it shows an output that krcda did not write.
  struct dup {
    bool isdup = false;
    std::int32_t pos1 = -1;
    std::int32_t pos2 = -1;
  };

  // For calls expected to succeed, since the status must stay blank. isdup starts as true and the
  // positions as -1, so an answer of no duplicate has to be written by krcda. The table is not
  // freed here, which is what lets successive "allcontinue" calls work.
  static dup check(std::string_view action, const std::vector<std::string>& names, bool ignorecase,
                   std::int32_t len = 12) {
    dup d;
    d.isdup = !d.isdup;
    std::string st(70, ' ');
    krcda(action, static_cast<std::int32_t>(names.size()), names, len, ignorecase, d.isdup, d.pos1,
          d.pos2, st);
    EXPECT_EQ(st, std::string(70, ' ')) << action;
    return d;
  }

  static void expect_dup(const dup& d, bool isdup, std::int32_t pos1, std::int32_t pos2) {
    EXPECT_EQ(d.isdup, isdup);
    EXPECT_EQ(d.pos1, pos1);
    EXPECT_EQ(d.pos2, pos2);
  }

  struct name_result {
    bool isok = false;
    std::string message;
  };

  // isok starts as true and the message as 80 # characters, so a refusal must be written, and
  // callers can tell an untouched message from a blanked one.
  static name_result name_check(std::string_view kind, std::string_view name, bool strict) {
    name_result r;
    r.isok = !r.isok;
    r.message = std::string(80, '#');
    std::string st(70, ' ');
    krchname(kind, name, strict, r.isok, r.message, st);
    EXPECT_EQ(st, std::string(70, ' ')) << kind;
    return r;
  }
};

// ---- Duplicate test -------------------------------------------------------------

TEST_F(TextScanNamesTest, FirstDuplicateWithAndWithoutCase) {
  struct row {
    std::vector<std::string> names;
    bool ignorecase;
    std::int32_t len;
    bool isdup;
    std::int32_t pos1;
    std::int32_t pos2;
  };
  // With agr, mnf, svc, mnf, agr the pairs are 2 and 4, and 1 and 5; the scan reaches position 4
  // before 5, so the answer is 2, 4 although agr stands first in the list.
  const std::vector<row> rows = {
      {{"a", "b", "A"}, true, 12, true, 1, 3},
      {{"a", "b", "A"}, false, 12, false, 0, 0},
      {{"agr", "mnf", "svc", "mnf", "agr"}, false, 12, true, 2, 4},  // smallest later position
      {{"sector_long1", "sector_long2"}, false, 8, true, 1, 2},      // only 8 characters checked
      {{"sector_long1", "sector_long2"}, false, 12, false, 0, 0},
      {{"x  ", "x"}, false, 12, true, 1, 2},  // trailing blanks do not count
      {{" x", "x"}, false, 12, false, 0, 0},  // leading blanks do
      {{"only"}, false, 12, false, 0, 0},
      {{}, false, 12, false, 0, 0},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const dup d = check("first", r.names, r.ignorecase, r.len);
    SCOPED_TRACE(r.names.empty() ? std::string("(none)") : r.names.front());
    expect_dup(d, r.isdup, r.pos1, r.pos2);
    // "first" leaves no table behind.
    EXPECT_FALSE(krdup1::vars().hashtable.has_value());
    EXPECT_EQ(krdup1::vars().lenhashtable, 0);
  }
}

TEST_F(TextScanNamesTest, AllDuplicatesInTurn) {
  // Three copies of x: the later ones, at 3 and 4, are reported one per call and both against
  // position 1. Four names give a table of 4 * 3 = 12 slots.
  const std::vector<std::string> names = {"x", "y", "x", "x"};
  expect_dup(check("allfirst", names, false), true, 1, 3);
  // The table of the run stays for the later calls: three slots per name.
  EXPECT_EQ(krdup1::vars().lenhashtable, 12);
  expect_dup(check("allcontinue", names, false), true, 1, 4);  // the third copy against the first
  expect_dup(check("allcontinue", names, false), false, 0, 0);
  // The scan has reached the end: no name is reported as a copy of itself.
  expect_dup(check("allcontinue", names, false), false, 0, 0);
  std::string st(70, ' ');
  // Needed before the next "allfirst", which would otherwise stop in ALLHST on the table still
  // present.
  krdup1::dallhst(st);

  const std::vector<std::string> mixed = {"Agr", "mnf", "AGR", "MNF", "svc", "agr"};
  // Pairs come in order of the later position: AGR at 3, MNF at 4, then agr at 6, which is
  // reported against position 1 and not against the nearer copy at 3.
  expect_dup(check("allfirst", mixed, true), true, 1, 3);
  expect_dup(check("allcontinue", mixed, true), true, 2, 4);
  expect_dup(check("allcontinue", mixed, true), true, 1, 6);
  expect_dup(check("allcontinue", mixed, true), false, 0, 0);
  krdup1::dallhst(st);
}

TEST_F(TextScanNamesTest, AcceptsFixedWidthNameArrays) {
  const std::vector<fixed_text::text<12>> names = {"agr", "mnf", "AGR"};
  bool isdup = false;
  std::int32_t p1 = 0, p2 = 0;
  std::string st(70, ' ');
  krcda("first", 3, names, 12, true, isdup, p1, p2, st);
  EXPECT_TRUE(isdup);
  EXPECT_EQ(p1, 1);
  EXPECT_EQ(p2, 3);
}

TEST_F(TextScanNamesTest, ProbeCountIsReportedUnderDebugSwitch185) {
  const std::vector<std::string> names = {"a", "b", "c", "d"};
  const auto quiet = run_captured([&] { check("first", names, false); });
  EXPECT_EQ(quiet.out.find("KRCDA"), std::string::npos);

  qgdebg::set(qgdebg::duplicate_scan_probes, 1);
  const auto loud = run_captured([&] { check("first", names, false); });
  // Single letters have distinct home slots in a table of 12: no extra probes.
  EXPECT_NE(loud.out.find("  [KRCDA. SKIPS=0]"), std::string::npos) << loud.out;
}

TEST_F(TextScanNamesTest, DuplicateTestMisuseStops) {
  struct row {
    std::string label;
    std::function<void(std::string&)> call;
    std::string tag;
    std::string message;
  };
  static const std::vector<std::string> names = {"a", "b"};
  // The closures run later, in the loop below. They copy action and n, the view refers to a string
  // literal and names is static, so nothing they use has gone by then.
  const auto call = [](std::string_view action, std::int32_t n) {
    return [action, n](std::string& st) {
      bool isdup = false;
      std::int32_t p1 = 0, p2 = 0;
      krcda(action, n, names, 12, false, isdup, p1, p2, st);
    };
  };
  // Actions are matched exactly, so "First" with a capital is unknown. "allcontinue" is accepted
  // only after a call of the "all" series; a preceding "first" does not open one.
  const std::vector<row> rows = {
      {"unknown action", call("First", 2), "KRCDA", "E-Unexpected Action: First"},
      {"continue without a start", call("allcontinue", 2), "KRCDA", "E-PreviousAction problem"},
      {"continue after first",
       [&](std::string& st) {
         call("first", 2)(st);
         call("allcontinue", 2)(st);
       },
       "KRCDA", "E-PreviousAction problem"},
      {"table left from an earlier run",
       [&](std::string& st) {
         call("allfirst", 2)(st);
         call("allfirst", 2)(st);
       },
       "ALLHST", ""},
      {"more names than the list", call("first", 3), "KRCDA", "E-NUMSTRINGS too large"},
      {"table freed before continuing",
       [&](std::string& st) {
         // Three equal names leave the third still to be probed after the pair 1, 2. With the
         // table freed, the continued scan asks for a slot of a table that is gone and stops in
         // KRHashPr.
         const std::vector<std::string> xs = {"x", "x", "x"};
         bool isdup = false;
         std::int32_t p1 = 0, p2 = 0;
         krcda("allfirst", 3, xs, 12, false, isdup, p1, p2, st);
         krdup1::dallhst(st);
         krcda("allcontinue", 3, xs, 12, false, isdup, p1, p2, st);
       },
       "KRHashPr", "E-Inx out of range"},
  };
  for (const auto& r : rows) {
    // Some cases leave a table behind; without the reset the next "allfirst" would stop for that
    // reason and not for its own.
    reset_run_state();
    std::string st(70, ' ');
    const auto res = run_captured([&] { r.call(st); });
    EXPECT_TRUE(res.stopped) << r.label;
    EXPECT_NE(res.status, 0) << r.label;
    EXPECT_NE(res.out.find("(ERROR RETURN FROM ROUTINE:" + r.tag + ")"), std::string::npos)
        << r.label << "\n"
        << res.out;
    if (!r.message.empty()) {
      EXPECT_NE(res.out.find("(" + r.message + ")"), std::string::npos) << r.label << res.out;
      EXPECT_EQ(fixed_text::trim_right(st), r.message) << r.label;
    }
  }
}

TEST_F(TextScanNamesTest, DuplicateTestReturnsCleanlyWhenTheStopReturns) {
  // Under the closure-step context the fatal stop returns; the test must not
  // go on with a table it did not make.
  const std::vector<std::string> names = {"a", "a"};
  std::string st(70, ' ');
  // Puts a table of two slots in the way, so the "allfirst" below fails when it wants to make its
  // own.
  krdup1::allhst("p", 2, st);
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  // The names do hold a duplicate and isdup starts as true, so the answer false, 0, 0 shows that
  // krcda clears its results and gives up without reporting a pair.
  bool isdup = true;
  std::int32_t p1 = -1, p2 = -1;
  const auto r = run_captured([&] { krcda("allfirst", 2, names, 12, false, isdup, p1, p2, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(isdup);
  EXPECT_EQ(p1, 0);
  EXPECT_EQ(p2, 0);
  // Two names would need 2 * 3 = 6 slots, so a size of 2 with both slots at -1 shows that the
  // table from allhst was neither replaced nor filled.
  EXPECT_EQ(*krdup1::vars().hashtable, std::vector<std::int32_t>(2, -1));  // untouched
}

// ---- Name checks ------------------------------------------------------------------

TEST_F(TextScanNamesTest, NamesAreCheckedByKind) {
  struct row {
    std::string kind;
    std::string name;
    // Governs the check of the characters after the first for the letter-and-digit kinds. Length
    // and first letter are checked either way, as "1abc" and the 16-character variable show.
    bool strict;
    bool isok;
    std::string message;  // blank-padded to the caller's 80 characters when not ok
  };
  const std::string printable =
      " names must contain only printable characters and must not contain quote \" or "
      "exclamation mark ! or square brackets [ or ].";
  // The spelling of the kind matters. A lower-case kind is shown with a capital first letter and
  // "COEFFICIENT" as given; "Set element" has a limit of 12 while "set element" takes 40
  // characters. Names sit on both sides of a limit, for example 12 and 13 characters for
  // coefficient.
  const std::vector<row> rows = {
      {"coefficient", "ABCDEFGHIJKLM", true, false,
       "Coefficient names are restricted to 12 characters."},
      {"coefficient", "ABCDEFGHIJKL", true, true, ""},
      {"COEFFICIENT", "ABCDEFGHIJKLM", true, false,
       "COEFFICIENT names are restricted to 12 characters."},
      {"variable", "x-y", true, false,
       "Variable names can contain only letters, digits, \"_\" or \"@\"."},
      {"variable", "x-y", false, true, ""},  // characters not checked
      {"variable", "p_X@2", true, true, ""},
      {"variable", "1abc", false, false, "Variable names must begin with a letter."},
      {"variable", " abc", true, false, "Variable names must begin with a letter."},
      {"variable", "abcdefghijklmnop", false, false,
       "Variable names are restricted to 15 characters."},
      {"linear variable", "abcdefghijklmno", true, true, ""},
      {"levels variable", "abcdefghijklm", true, false,
       "Levels variable names are restricted to 12 characters."},
      {"equation", "E_abcdefghijklmnopqr", true, true, ""},
      {"complementarity", "abcdefghijk", true, false,
       "Complementarity names are restricted to 10 characters."},
      {"set", "REG", true, true, ""},
      {"logical file", "basedata", true, true, ""},
      {"Set element", "a[1]", true, false, "Set element" + printable},
      {"Set element", "a\"b", false, false, "Set element" + printable},
      {"Set element", "a!", false, false, "Set element" + printable},
      {"Set element", "a\tb", false, false, "Set element" + printable},
      {"Set element", "a-b (x)", false, true, ""},
      {"Set element", "abcdefghijklm", false, false,
       "Set element names are restricted to 12 characters."},
      {"set element", std::string(40, 'e'), false, true, ""},
      {"set element", "a]", false, false, "Set element" + printable},
      {"set", "x", true, true, ""},  // a single letter
      {"set", "", true, false, "Set names must begin with a letter."},
  };
  for (const auto& r : rows) {
    const name_result res = name_check(r.kind, r.name, r.strict);
    EXPECT_EQ(res.isok, r.isok) << r.kind << ": " << r.name;
    if (r.isok) {
      EXPECT_EQ(res.message, std::string(80, '#')) << r.kind << ": " << r.name;  // untouched
    } else {
      EXPECT_EQ(res.message, fixed_text::pad(r.message, 80)) << r.kind << ": " << r.name;
    }
  }
}

TEST_F(TextScanNamesTest, NameCheckWithTheCallersLimit) {
  struct row {
    std::string kind;
    std::string name;
    std::int32_t limit;
    bool isok;
  };
  // The caller's number replaces the built-in limit in both directions: 17 characters pass for a
  // coefficient under 20, though krchname refuses more than 12, and 6 fail under 5.
  const std::vector<row> rows = {
      {"coefficient", "abcdefghijklmnopq", 20, true},
      {"coefficient", "abcdef", 5, false},
      {"coefficient", "abcdefghijklmnopq", 0, true},  // no positive limit: none applies
      {"Set element", "abcdefghijklm", 20, true},
      {"set element", std::string(30, 'x'), 5, true},  // never a limit
  };
  for (const auto& r : rows) {
    bool isok = !r.isok;
    std::string message(60, ' ');
    std::string st(70, ' ');
    krchname2(r.kind, r.name, true, r.limit, isok, message, st);
    EXPECT_EQ(isok, r.isok) << r.kind << " " << r.limit;
  }
  // A short message text receives what fits.
  bool isok = true;
  std::string message(11, ' ');
  std::string st(70, ' ');
  krchname2("set", "9", true, 12, isok, message, st);
  EXPECT_FALSE(isok);
  EXPECT_EQ(message, "Set names m");
}

TEST_F(TextScanNamesTest, UnknownKindsStop) {
  struct row {
    std::string kind;
    bool with_limit;
    std::string tag;
    std::string message;
  };
  // The length of the kind is tested before its value: 21 characters give the MaxLenTypeString
  // message, not the one about an unexpected kind. "SET ELEMENT" is refused although "COEFFICIENT"
  // in capitals is a known kind.
  const std::vector<row> rows = {
      {"parameter", false, "KRCHNAME", "E-Unexpected TypeString: parameter"},
      {"SET ELEMENT", false, "KRCHNAME", "E-Unexpected TypeString: SET ELEMENT"},
      {"a kind name of 21 chr", false, "KRCHNAME", "E-MaxLenTypeString is too small"},
      {"parameter", true, "KRCHNAME2", "E-Unexpected TypeString: parameter"},
      {"a kind name of 21 chr", true, "KRCHNAME2", "E-MaxLenTypeString is too small"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::string st(70, ' ');
    std::string message(60, ' ');
    bool isok = true;
    const auto res = run_captured([&] {
      if (r.with_limit) {
        krchname2(r.kind, "abc", true, 12, isok, message, st);
      } else {
        krchname(r.kind, "abc", true, isok, message, st);
      }
    });
    EXPECT_TRUE(res.stopped) << r.kind;
    EXPECT_EQ(res.status, 4) << r.kind;
    EXPECT_NE(res.out.find("(ERROR RETURN FROM ROUTINE:" + r.tag + ")"), std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find("(" + r.message + ")"), std::string::npos) << res.out;
  }
}

}  // namespace
