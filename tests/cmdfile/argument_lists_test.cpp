/*
 * Exercises the reading of set arguments such as (COM,"eu") and of variable names followed by
 * component numbers, first on plain strings and then on statements of the Command file. clas
 * reports a bad list through flags and a marked copy of the line, whereas cmgas and cmgvcl, which
 * read from a statement store, stop the run with status 1. The fixture's members receive the
 * results and keep them between calls, which a list given in several pieces depends on.
 */
#include "cmdfile/argument_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/choice_model_fixture.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::contains;
using test_support::run_captured;

class ArgumentListsTest : public test_support::reset_around_each {
 protected:
  test_support::choice_model m;
  std::string errmes = std::string(70, ' ');
  // Seven entries match the default mmarg of 7, and the odd starting values make an entry that was
  // not filled stand out.
  std::vector<std::int32_t> arg = std::vector<std::int32_t>(7, -9);
  std::vector<std::string> arge = std::vector<std::string>(7, "junk");
  std::int32_t narg = -1;
  bool syntok = false, argok = false, fndend = false;
  std::int32_t endpos = 0;

  // Action w reads a whole list in one call, s starts one and c goes on with it from what the
  // previous call left in the members. Nothing is cleared here between calls.
  test_support::run_result parse(std::string_view action, std::string_view line, bool argeok, bool cfchk = false,
                                 std::int32_t mmarg = 7) {
    return run_captured([&] {
      clas(action, line, 5, 5, m.stnam, argeok, mmarg, narg, arg, arge, syntok, argok, fndend, endpos, cfchk,
           errmes);
    });
  }
};

TEST_F(ArgumentListsTest, WholeListsGiveTheirSetsAndElements) {
  struct row {
    std::string line;
    bool argeok;
    std::vector<std::int32_t> args;
    std::vector<std::string> elements;
    std::int32_t endpos;
  };
  // A set gives its number in arg and an empty arge; an element gives 0 and its name without the
  // quotes. endpos counts from 1 and points at the closing parenthesis, so the two blanks in the
  // second row move it from 9 to 11.
  const std::vector<row> rows = {
      {"(COM,REG)", false, {1, 2}, {"", ""}, 9},
      {"(com , reg)", false, {1, 2}, {"", ""}, 11},
      {"(COM,\"eu\")", true, {1, 0}, {"", "eu"}, 10},
      {"(\"c2\",C23)", true, {0, 5}, {"c2", ""}, 10},
  };
  for (const auto& r : rows) {
    const auto res = parse("w", r.line, r.argeok);
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(syntok && argok && fndend) << r.line << res.out;
    ASSERT_EQ(narg, static_cast<std::int32_t>(r.args.size())) << r.line;
    for (std::size_t k = 0; k < r.args.size(); ++k) {
      EXPECT_EQ(arg[k], r.args[k]) << r.line;
      EXPECT_EQ(arge[k], r.elements[k]) << r.line;
    }
    EXPECT_EQ(endpos, r.endpos) << r.line;
  }
}

TEST_F(ArgumentListsTest, ErrorsAreMarkedAndExplained) {
  struct row {
    std::string line;
    bool argeok;
    bool syntok;
    bool argok;
    std::string marker;
    std::string explanation;
  };
  // Wrong syntax clears syntok, while a well-formed but unacceptable argument clears argok. The
  // question mark stands under the start of the offending piece: column 6 for SEC in (COM,SEC).
  // When the text runs out, as in the five characters of (COM, it stands one past the end, again
  // in column 6.
  const std::vector<row> rows = {
      {"(\"usa\",COM)", false, true, false, " ?", "Element names not allowed here"},
      {"(COM,\"abcdefghijklm\")", true, true, false, "     ?", "Element names are restricted to 12 characters."},
      {"(COM REG)", false, false, true, "     ?", "Expected ',' or ')'."},
      {"(COM,SEC)", false, true, false, "     ?", "Unknown set name 'SEC'."},
      {"COM", false, false, true, "?", "Expecting '('."},
      {"(COM,", false, false, true, "     ?", "Expecting set followed by ')' to end arguments"},
      {"(COM,\"eu)", true, false, false, "     ?", "Element name must begin and end with \" and contain no spaces."},
      {"(COM,1x)", false, false, true, "     ?", "Expecting a set name"},
  };
  for (const auto& r : rows) {
    const auto res = parse("w", r.line, r.argeok);
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(syntok, r.syntok) << r.line;
    EXPECT_EQ(argok, r.argok) << r.line;
    const auto lines = test_support::lines_of(res.out);
    // Every terminal record begins with the carriage-control blank.
    const int at = test_support::find_line(lines, " " + r.line);
    ASSERT_GE(at, 0) << res.out;
    ASSERT_LT(at + 2, static_cast<int>(lines.size())) << res.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], " " + r.marker) << r.line;
    EXPECT_EQ(lines[static_cast<std::size_t>(at + 2)], " " + r.explanation) << r.line;
  }
  // An argument error lets the parse go on to the closing parenthesis.
  parse("w", "(\"usa\",COM)", false);
  EXPECT_TRUE(fndend);
  EXPECT_EQ(narg, 2);
}

TEST_F(ArgumentListsTest, TooManyArgumentsAndTheColonForm) {
  auto res = parse("w", "(COM,REG,COM)", false, false, 2);
  EXPECT_FALSE(argok);
  EXPECT_TRUE(contains(res.out, "Too many arguments. At most 2 are allowed.")) << res.out;

  res = parse("w", "(\"usa\":REG,COM)", true, true);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(syntok && argok && fndend) << res.out;
  ASSERT_EQ(narg, 2);
  // In the colon form the set after the element is stored as a negative number: REG is set 2, so
  // arg is -2 and usa goes to arge. A plain set such as COM keeps its positive number.
  EXPECT_EQ(arg[0], -2);
  EXPECT_EQ(arge[0], "usa");
  EXPECT_EQ(arg[1], 1);

  // With cfchk on, an element with no colon and set after it is wrong syntax, even though argeok
  // allows elements.
  res = parse("w", "(\"usa\",REG)", true, true);
  EXPECT_FALSE(syntok);
  EXPECT_TRUE(contains(res.out, "Expected ':' and setname.")) << res.out;
}

TEST_F(ArgumentListsTest, AListGoesOnOverSeveralPieces) {
  // Begun with s, a list that breaks off after a comma is unfinished but not wrong; with w the
  // same text is a syntax error.
  parse("s", "(COM,", true);
  EXPECT_TRUE(syntok);
  EXPECT_FALSE(fndend);
  parse("c", "\"eu\"", true);
  EXPECT_FALSE(fndend);
  parse("c", ") rest", true);
  EXPECT_TRUE(fndend);
  // Counted within the last piece, not over the three together.
  EXPECT_EQ(endpos, 1);
  ASSERT_EQ(narg, 2);
  EXPECT_EQ(arg[0], 1);
  EXPECT_EQ(arge[1], "eu");
}

// Statements of the Command file: the argument list may be spread over words.
class StatementArgumentsTest : public ArgumentListsTest {};

TEST_F(StatementArgumentsTest, CmgasReadsTheListOverWords) {
  test_support::fill_cmf_store({"subtotal x(COM, \"eu\") y = a ;"});
  std::int32_t nextp = 0;
  // Reading starts at position 10 of statement 1, the x: subtotal fills 1 to 8 and a blank is 9.
  // The blank after the comma splits the list into two words, which still have to come back as one
  // list.
  const auto res = run_captured(
      [&] { cmgas(1, 10, nextp, 5, 5, m.stnam, true, 7, narg, arg, arge, test_support::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  ASSERT_EQ(narg, 2);
  EXPECT_EQ(arg[0], 1);
  EXPECT_EQ(arg[1], 0);
  EXPECT_EQ(arge[1], "eu");
  EXPECT_EQ(nextp, 22);  // just after 'eu")'
}

TEST_F(StatementArgumentsTest, CmgasStopsOnAWrongList) {
  test_support::fill_cmf_store({"subtotal x(COM,\"eu\") = a ;"});
  std::int32_t nextp = 0;
  // Elements are refused here. No flags come back to the caller: the marked message is followed by
  // a status of its own and a stop.
  const auto res = run_captured(
      [&] { cmgas(1, 10, nextp, 5, 5, m.stnam, false, 7, narg, arg, arge, test_support::store(), errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_TRUE(contains(res.out, "Element names not allowed here")) << res.out;
  EXPECT_TRUE(contains(res.out, "E-Error reading set arguments")) << res.out;
}

// The words, the argument list and the statement shown with a wrong argument
// marked all come from the store handed in, not from the run's.
TEST_F(StatementArgumentsTest, TheStoreHandedInIsTheOneRead) {
  // The run's store gets a different statement, so reading it by mistake would show as REG in the
  // output.
  test_support::fill_cmf_store({"subtotal y(REG, COM) = b ;"});
  const std::string text = "subtotal x(COM,\"eu\") = a ;";
  std::vector<std::int32_t> cmst{1}, cmen{static_cast<std::int32_t>(text.size())};
  // The store only views the characters of text, which must therefore outlive it. Its one
  // statement runs from 1 to 26.
  const krcm::cmf_store own{static_cast<std::int32_t>(text.size()), std::span<const char>(text.data(), text.size()), 1,
                            cmst, cmen, 1};
  std::string w;
  std::int32_t start = 0, next = 0;
  ASSERT_TRUE(argument_lists::statement_word(1, 9, w, start, next, own, errmes));
  EXPECT_EQ(w, "x(COM,\"eu\")");
  EXPECT_EQ(argument_lists::statement_absolute(1, start, own), 10);
  std::int32_t nextp = 0;
  const auto res = run_captured([&] { cmgas(1, 10, nextp, 5, 5, m.stnam, false, 7, narg, arg, arge, own, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(contains(res.out, "Element names not allowed here")) << res.out;
  EXPECT_TRUE(contains(res.out, "x(COM,\"eu\")")) << res.out;
  EXPECT_FALSE(contains(res.out, "REG")) << res.out;
}

TEST_F(StatementArgumentsTest, CmgvclReadsANameAndItsComponents) {
  struct row {
    std::string statement;
    char which;
    std::vector<std::int32_t> comps;
    std::string next_word;
  };
  // A name without numbers means all components, reported as a with a count of 0. Otherwise the
  // list runs to the first word that cannot belong to it: 1-2,5 6 gives 1, 2, 5 and 6 and ends at
  // the equals sign. The levels name xlev leads to the same variable number as x.
  const std::vector<row> rows = {
      {"subtotal x y = a ;", 'a', {}, "y"},
      {"subtotal x 2 - 3 y = a ;", 's', {2, 3}, "y"},
      {"subtotal X 1-2,5 6 = a ;", 's', {1, 2, 5, 6}, "="},
      {"subtotal xlev 4 ;", 's', {4}, ";"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    test_support::fill_cmf_store({r.statement});
    std::string vnam(20, ' ');
    char which = '?';
    std::int32_t vnum = 0, ncmp = -1, nextp = 0;
    bool isinc = false;
    std::vector<std::int32_t> comps(10, 0);
    const auto res = run_captured([&] {
      cmgvcl(1, 10, nextp, vnam, which, vnum, m.nvar(), m.vcnam, m.vectle, true, m.vclvn, 10, "MMCOMP", comps, ncmp,
             isinc, test_support::store(), errmes);
    });
    ASSERT_FALSE(res.stopped) << r.statement << res.out;
    EXPECT_EQ(which, r.which) << r.statement;
    EXPECT_EQ(vnum, 1) << r.statement;
    EXPECT_EQ(std::vector<std::int32_t>(comps.begin(), comps.begin() + ncmp), r.comps) << r.statement;
    // nextp counts from 1 and substr from 0.
    EXPECT_EQ(r.statement.substr(static_cast<std::size_t>(nextp - 1), r.next_word.size()), r.next_word)
        << r.statement;
  }
}

TEST_F(StatementArgumentsTest, CmgvclStopsOnUnknownNamesAndBadLists) {
  struct row {
    std::string statement;
    bool levok;
    std::string message;
    std::string status;
  };
  // With levok false a levels name is refused, and the message no longer mentions levels. A range
  // must rise and a number may come only once. In the last row 1 - 6 fills the 6 places of comps,
  // so 7 is one too many.
  const std::vector<row> rows = {
      {"subtotal q 1 ;", true, " 'q' is not one of the variables (linear or levels).", "E-Unknown variable"},
      {"subtotal xlev 1 ;", false, " 'xlev' is not one of the variables.", "E-Unknown variable"},
      {"subtotal x 3 - 1 ;", true, "Input of the form M - N is only accepted", "E- can not find components."},
      {"subtotal x 2 2 ;", true, " Number 2 is duplicated.", "E- can not find components."},
      {"subtotal x 1 - 6 7 ;", true, "You have specified at least 7 components of", "E-Too many components specified"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    test_support::fill_cmf_store({r.statement});
    std::string vnam(20, ' ');
    char which = '?';
    std::int32_t vnum = 0, ncmp = 0, nextp = 0;
    bool isinc = false;
    std::vector<std::int32_t> comps(6, 0);
    const auto res = run_captured([&] {
      cmgvcl(1, 10, nextp, vnam, which, vnum, m.nvar(), m.vcnam, m.vectle, r.levok, m.vclvn, 6, "MMCOMP", comps,
             ncmp, isinc, test_support::store(), errmes);
    });
    EXPECT_TRUE(res.stopped) << r.statement;
    EXPECT_EQ(res.status, 1) << r.statement;
    EXPECT_TRUE(contains(res.out, r.message)) << r.statement << res.out;
    EXPECT_TRUE(contains(res.out, r.status)) << r.statement << res.out;
  }
}

}  // namespace
