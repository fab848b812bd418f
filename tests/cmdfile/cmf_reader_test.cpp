/*
 * Checks how the Command file reader turns free-form lines into stored statements, and how it
 * reports input it cannot accept. Most tests go through read_lines, which runs cmrdf once to count
 * statements and characters, sizes the store in krcm::vars() from those totals, then runs it again
 * to fill the store. The lines, the store and the totals are shared run state, so tables of cases
 * reset that state between reads. The last tests call the helpers cmsubw and cmmat directly and
 * compare cmrdf's keyword choice with plain cmmat calls.
 */
#include "cmdfile/cmf_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "cmdfile/statement_templates.h"
#include "support/cmf_check_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace {

using test_support::run_captured;
using test_support::set_cmf_lines;
using test_support::stored_statements;

// A small template table in the shape of the program's own.
const std::vector<std::string> templates = {
    "exogenous ... ;",
    "endogenous ... ;",
    "equations file * ;",
    "method = euler|johansen|GRAGG|midpoint ;",
    "file * ;",
    "steps = ... ;",
    "use environment|lu|equations|slc|bcv file * ;",
    "verbal description = ... ;",
    "take closure from environment|lu|solution file * ;",
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Needed because texts such as errmes are 70 characters wide and filled with blanks, so a
// comparison with a short literal would otherwise fail.
std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }

// Outcome of one read. When the counting pass stops, the storing fields keep their defaults, so
// storing_ok is still true and statements is empty; look at counting.stopped before relying on
// them.
struct two_passes {
  test_support::run_result counting;
  test_support::run_result storing;
  bool counting_ok = true;
  bool storing_ok = true;
  std::int32_t counted_statements = 0;
  std::int32_t counted_characters = 0;
  std::string errmes;
  std::vector<std::string> statements;
};

// Both passes of the reader as the main program drives them.
two_passes read_lines(const std::vector<std::string>& lines, const std::vector<std::string>& tmpl = templates) {
  two_passes r;
  // The lines are placed in shared state, not passed to cmrdf, so they must be set before the
  // first pass and are then read by both.
  set_cmf_lines(lines);
  std::string errmes(70, ' ');
  // The counting pass needs a store to exist because it leaves its character total in the first
  // element of cmst. One statement and one character are enough for that.
  krcm::kralcm("p", 1, 1, errmes);
  const auto n = static_cast<std::int32_t>(tmpl.size());
  r.counting = run_captured([&] { cmrdf(n, tmpl, true, r.counting_ok, errmes); });
  r.errmes = errmes;
  // After a stop the totals cannot be relied on, so no store is sized from them.
  if (r.counting.stopped) return r;
  auto& cm = krcm::vars();
  r.counted_statements = cm.ncm;
  // In this pass cmst[0] holds a character total, not a start position. It has to be copied out
  // before the next kralcm call replaces the store.
  r.counted_characters = (*cm.cmst)[0];
  // "d" is the form used when a store already exists, "p" when there is none; the keyword test
  // further down chooses between them in the same way.
  krcm::kralcm("d", cm.ncm, r.counted_characters, errmes);
  r.storing = run_captured([&] { cmrdf(n, tmpl, false, r.storing_ok, errmes); });
  // Copied again so that an error raised in the storing pass replaces the text kept from the
  // counting pass.
  r.errmes = errmes;
  r.statements = stored_statements();
  return r;
}

class CmfReaderTest : public test_support::reset_around_each {};

// ---- Stored form of correct statements ---------------------------------------

TEST_F(CmfReaderTest, StatementsAreStoredInNormalisedForm) {
  struct row {
    std::vector<std::string> lines;
    std::vector<std::string> stored;
  };
  // Keywords are completed to the spelling of the template, so "grag" becomes "GRAGG", while free
  // words keep theirs. Blanks, tabs and line ends between words shrink to one blank. A single "!"
  // drops the rest of its line and "!!" stands for one "!". "use en" works where "use e" would
  // not, because "e" fits both environment and equations.
  const std::vector<row> rows = {
      {{"method=euler;"}, {"method = euler ;"}},
      {{"method = euler ;"}, {"method = euler ;"}},
      {{"Method = grag ;"}, {"method = GRAGG ;"}},
      {{"EXO pop;"}, {"exogenous pop ;"}},
      {{"exo Pop X;"}, {"exogenous Pop X ;"}},  // words for "..." keep their case
      {{"use en file x ;"}, {"use environment file x ;"}},
      {{"file ;"}, {"file ;"}},    // ";" where "*" stands ends the statement
      {{"steps = ;"}, {"steps = ;"}},
      {{"exo a ; endo b ;"}, {"exogenous a ;", "endogenous b ;"}},
      {{"take", "  closure from", "", "lu file", "   c.cls  ;"}, {"take closure from lu file c.cls ;"}},
      {{"file \"a b;c=d\" ;"}, {"file \"a b;c=d\" ;"}},
      {{"file a\"b ;"}, {"file a\"b ;"}},  // a quote inside a word is an ordinary character
      {{"exo a!!b ;"}, {"exogenous a!b ;"}},
      {{"exo a ; ! endo b ;", "! exo c ;", "endo d ;"}, {"exogenous a ;", "endogenous d ;"}},
      {{"exo\ta\t;"}, {"exogenous a ;"}},
      {{}, {}},
  };
  for (const auto& r : rows) {
    // The store and its counts outlive a call of read_lines, and read_lines opens with the "p"
    // form meant for a missing store, so each row starts from a reset state.
    reset_run_state();
    const two_passes res = read_lines(r.lines);
    const std::string where = r.lines.empty() ? "(no lines)" : r.lines.front();
    ASSERT_FALSE(res.counting.stopped) << where;
    ASSERT_FALSE(res.storing.stopped) << where;
    EXPECT_TRUE(res.counting_ok) << where;
    EXPECT_TRUE(res.storing_ok) << where;
    EXPECT_EQ(res.statements, r.stored) << where;
    // The counting pass sizes the store exactly.
    EXPECT_EQ(res.counted_statements, static_cast<std::int32_t>(r.stored.size())) << where;
    // The expected total is the sum of the normalised lengths, not of the input lengths. For "exo
    // a ; endo b ;" it is 13 for "exogenous a ;" plus 14 for "endogenous b ;", which makes 27.
    std::size_t chars = 0;
    for (const auto& s : r.stored) chars += s.size();
    EXPECT_EQ(res.counted_characters, static_cast<std::int32_t>(chars)) << where;
  }
}

TEST_F(CmfReaderTest, StatementsFollowOneAnotherInTheStore) {
  const two_passes res = read_lines({"exo a ; endo b c ;", "file x ;"});
  ASSERT_EQ(res.statements.size(), 3u);
  const auto& cm = krcm::vars();
  // Positions in the store count from 1. The three statements here are 13, 16 and 8 characters
  // long, so they take 1-13, 14-29 and 30-37 with no gap between them.
  std::int32_t next = 1;
  for (std::int32_t k = 1; k <= cm.ncm; ++k) {
    // The values in cmst and cmen count from 1 but the vectors are indexed from 0, hence the k - 1
    // here and the en - 1 below.
    const auto st = (*cm.cmst)[static_cast<std::size_t>(k - 1)];
    const auto en = (*cm.cmen)[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(st, next);
    EXPECT_EQ((*cm.cmch)[static_cast<std::size_t>(en - 1)], ';');
    next = en + 1;
  }
  // After the last statement next is 38, so the store must hold exactly 37 characters with none
  // left over.
  EXPECT_EQ(next - 1, cm.mmcmch);
}

TEST_F(CmfReaderTest, StoringPassEchoesLinesAndCountingPassIsSilent) {
  // The second line is wrong on purpose: the counting pass must stay silent even when it meets an
  // error, and the message must come from the storing pass alone.
  const two_passes res = read_lines({"exo a ;  ! keep x", "shok y ;"});
  EXPECT_EQ(res.counting.out, "");
  EXPECT_EQ(res.counting.err, "");
  const std::string& out = res.storing.out;
  EXPECT_TRUE(contains(out, " --> Reading the Command file.\n"));
  EXPECT_TRUE(contains(out, "exo a ;  ! keep x\n"));  // comments are echoed
  EXPECT_TRUE(contains(out, " %% Unknown keyword 'shok'\n"));
  EXPECT_TRUE(contains(out, " (Finished reading the command file.)\n"));
  // Both texts are known to be present from the checks above, so comparing their first positions
  // shows that the heading comes before the echoed lines.
  EXPECT_LT(out.find("Reading the Command"), out.find("exo a ;"));
}

// ---- Verbal descriptions -----------------------------------------------------

TEST_F(CmfReaderTest, VerbalDescriptionLinesAreStoredWhole) {
  // The character with code 1 marks a line end inside a stored description, where ordinary
  // statements would have a blank.
  const std::string sep(1, '\x01');
  struct row {
    std::vector<std::string> lines;
    std::string stored;
  };
  // Text on the keyword line runs straight into the next line with no separator; from the second
  // line on, a separator follows each stored line. An empty line is kept as one blank. A line that
  // starts with "!" vanishes altogether, whereas one with blanks before the "!" is kept as one
  // blank. Inner and leading blanks are not squeezed, and the final ";" needs no blank before it.
  const std::vector<row> rows = {
      {{"verbal description = First line", "  second  line", "third ;"},
       "verbal description = First line" "  second  line" + sep + "third ;"},
      {{"verbal description =", "a", "", "! gone", "   ! kept as a blank", "b;"},
       "verbal description =a" + sep + " " + sep + " " + sep + "b;"},
      {{"verb desc = x ;", "exo a ;"}, "verbal description = x ;"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const two_passes res = read_lines(r.lines);
    ASSERT_FALSE(res.storing.stopped) << r.lines.front();
    EXPECT_TRUE(res.storing_ok) << r.lines.front();
    // front() on an empty vector is undefined, so the row must end here if nothing was stored.
    ASSERT_FALSE(res.statements.empty()) << r.lines.front();
    EXPECT_EQ(res.statements.front(), r.stored) << r.lines.front();
  }
}

TEST_F(CmfReaderTest, LongVerbalLinesAreBrokenWithSeparators) {
  // Without blanks: the characters at 49, 98 and 147 become separators.
  std::string solid;
  // The repeating alphabet makes a lost or shifted character visible, which a run of one letter
  // would hide.
  for (int i = 0; i < 200; ++i) solid.push_back(static_cast<char>('a' + i % 26));
  // With blanks: the first blank found from position 79 down to 50 is used.
  const std::string spaced = std::string(60, 'x') + " " + std::string(25, 'y') + " " + std::string(30, 'z');
  const std::vector<std::string> lines = {"verbal description =", solid, spaced, ";"};
  const two_passes res = read_lines(lines);
  ASSERT_EQ(res.statements.size(), 1u);
  std::string expected_solid = solid;
  // A separator overwrites the character at that position and is not inserted, so the text stays
  // 200 characters long. The positions count from 1, hence p - 1. The 53 characters after position
  // 147 are left unbroken.
  for (const std::size_t p : {49u, 98u, 147u}) expected_solid[p - 1] = '\x01';
  // The line has 117 characters with blanks at positions 61 and 87. The one at 87 lies beyond the
  // search range, so it stays a blank, and the 56 characters after the break need no further one.
  std::string expected_spaced = spaced;
  expected_spaced[60] = '\x01';  // position 61, the only blank within reach
  const std::string expected =
      "verbal description =" + expected_solid + "\x01" + expected_spaced + "\x01" + ";";
  EXPECT_EQ(res.statements.front(), expected);
}

// ---- Statement errors --------------------------------------------------------

TEST_F(CmfReaderTest, WrongStatementsAreReportedAndSkipped) {
  struct row {
    std::vector<std::string> lines;
    std::string message;                  // line of the storing pass
    std::vector<std::string> stored;      // statements with an end position
    std::int32_t ncm;
  };
  // The stage at which an error is found decides whether the statement takes a place. An unknown
  // or ambiguous keyword takes none, so "shok x ;" leaves ncm at 1 for the good statement after
  // it. Once the keyword is recognised the statement is counted, so "use e file x ;" gives ncm 2
  // with an empty first entry.
  const std::vector<row> rows = {
      {{"shok x ;", "exo pop ;"}, " %% Unknown keyword 'shok'", {"exogenous pop ;"}, 1},
      {{"e x ;", "exo pop ;"}, " %% Ambiguous keyword 'e'", {"exogenous pop ;"}, 1},
      {{"use e file x ;", "file y ;"}, " %% Unexpected input 'e'", {"", "file y ;"}, 2},
      {{"method = euler extra ;", "file y ;"}, " %% Unexpected input 'extra'", {"", "file y ;"}, 2},
      // A lone ";" is an unknown keyword, and the statement after it is skipped too.
      {{"; exo a ;", "endo b ;"}, " %% Unknown keyword ';'", {"endogenous b ;"}, 1},
      {{"exo a ;", "endo", "pop"}, " %% Last command not complete 'pop'", {"exogenous a ;", ""}, 2},
      {{"method = euler"}, " %% Last command not complete 'euler'", {""}, 1},
      // A quote the line never closes: the statement ends with its line, and
      // the next line is read on its own.
      {{"file \"a b ;", "exo pop ;"}, " %% No matching quote for quote in position 6.", {"", "exogenous pop ;"}, 2},
      {{"\"a", "exo pop ;"}, " %% No matching quote for quote in position 1.", {"exogenous pop ;"}, 1},
      {{"exo a", "  \"b", "endo c ;"}, " %% No matching quote for quote in position 3.", {"", "endogenous c ;"}, 2},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const two_passes res = read_lines(r.lines);
    ASSERT_FALSE(res.storing.stopped) << r.lines.front();
    // Errors already clear the flag in the counting pass, although that pass prints no message.
    EXPECT_FALSE(res.counting_ok) << r.lines.front();
    EXPECT_FALSE(res.storing_ok) << r.lines.front();
    EXPECT_TRUE(contains(res.storing.out, r.message + "\n")) << r.lines.front() << "\n" << res.storing.out;
    EXPECT_EQ(krcm::vars().ncm, r.ncm) << r.lines.front();
    // A statement in error keeps no end position and reads as empty.
    EXPECT_EQ(res.statements, r.stored) << r.lines.front();
  }
}

TEST_F(CmfReaderTest, EveryWrongStatementIsReportedInOneReading) {
  // Three faults of different kinds, one of them in the middle of a line behind a correct
  // statement: a wrong statement must not end the reading.
  const two_passes res = read_lines({"shok x ;", "exo a ; meth = foo ;", "e z ;"});
  EXPECT_FALSE(res.storing_ok);
  const std::string& out = res.storing.out;
  EXPECT_TRUE(contains(out, " %% Unknown keyword 'shok'"));
  EXPECT_TRUE(contains(out, " %% Unexpected input 'foo'"));
  EXPECT_TRUE(contains(out, " %% Ambiguous keyword 'e'"));
  EXPECT_EQ(res.statements.front(), "exogenous a ;");
}

// ---- Control characters and long lines ---------------------------------------

TEST_F(CmfReaderTest, ControlZIsAcceptedOnlyAtTheVeryEnd) {
  const std::string z(1, '\x1a');
  struct row {
    std::vector<std::string> lines;
    bool accepted;
    std::string where;  // "position P of line number L" of the message
  };
  // The character may be followed only by empty lines or blanks; a tab, a comment or a second
  // Control-Z after it is refused. The position reported is that of the first one: "exo a ;" has 7
  // characters, so the one behind it is at position 8.
  const std::vector<row> rows = {
      {{"exo a ;" + z}, true, ""},
      {{"exo a ;", z}, true, ""},
      {{"exo a ;" + z, "", "   "}, true, ""},
      {{"exo a ;" + z, "! comment"}, false, "at character position 8 of line number 1"},
      {{"exo a ;" + z, "\t"}, false, "at character position 8 of line number 1"},
      {{"exo" + z + " a ;"}, false, "at character position 4 of line number 1"},
      {{"exo a ;", z + z}, false, "at character position 1 of line number 2"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const two_passes res = read_lines(r.lines);
    if (r.accepted) {
      EXPECT_FALSE(res.counting.stopped) << r.lines.front();
      EXPECT_FALSE(res.storing.stopped) << r.lines.front();
      EXPECT_EQ(res.statements, std::vector<std::string>{"exogenous a ;"});
      continue;
    }
    // Refused already in the counting pass.
    ASSERT_TRUE(res.counting.stopped) << r.lines.front();
    // Status 1 marks an error in the user's input, in contrast to status 4, which these tests
    // expect for internal errors.
    EXPECT_EQ(res.counting.status, 1);
    EXPECT_TRUE(contains(res.counting.out, "Found a Control-Z character in the Command file"));
    EXPECT_TRUE(contains(res.counting.out, r.where)) << res.counting.out;
    EXPECT_TRUE(contains(res.counting.out, "will  confuse some compilers"));
    EXPECT_EQ(trim(res.errmes), "E-Control character in Command file");
  }
}

TEST_F(CmfReaderTest, OtherControlCharactersAreRefused) {
  struct row {
    std::string line;
    std::string where;
    std::string code;
  };
  // Comments are checked too: the character with code 127 at position 11 stands behind a "!". When
  // several control characters occur the first is reported, so code 31 at position 5 wins over the
  // Control-Z after it. The row with code 0 gives its length, 8, because a plain literal would end
  // at that character.
  const std::vector<row> rows = {
      {"exo a ;\x07", "position 8 of line number 1", "ICHAR value 7."},
      {std::string("exo\x00 a ;", 8), "position 4 of line number 1", "ICHAR value 0."},
      {"exo a ; ! \x7f", "position 11 of line number 1", "ICHAR value 127."},
      {"exo \x1f\x1a a ;", "position 5 of line number 1", "ICHAR value 31."},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const two_passes res = read_lines({r.line});
    ASSERT_TRUE(res.counting.stopped) << r.where;
    EXPECT_EQ(res.counting.status, 1);
    EXPECT_TRUE(contains(res.counting.out, "Found a Control Character in the Command file")) << r.where;
    EXPECT_TRUE(contains(res.counting.out, r.where)) << res.counting.out;
    EXPECT_TRUE(contains(res.counting.out, r.code)) << res.counting.out;
    EXPECT_EQ(trim(res.errmes), "E-Control character in Command file");
  }
  // Characters with codes 128 to 255 are ordinary.
  reset_run_state();
  // A reader that tested a signed char for being below 32 would take these bytes for control
  // characters, since they are negative where char is signed.
  const two_passes ok = read_lines({"exo \xe9t\xe9 ;"});
  EXPECT_FALSE(ok.storing.stopped);
  EXPECT_EQ(ok.statements, std::vector<std::string>{"exogenous \xe9t\xe9 ;"});
}

TEST_F(CmfReaderTest, StatementPartOfALineHoldsAtMost500Characters) {
  // "exo" and words up to the given statement length.
  const auto statement_of = [](std::size_t len) {
    // Each " w" adds two characters to the three of "exo", so the loop reaches odd lengths only.
    // For 500 it stops at 499 and the "x" below supplies the last character; for 501 it fits
    // exactly.
    std::string s = "exo";
    while (s.size() + 2 <= len) s += " w";
    if (s.size() < len) s += "x";
    return s;
  };
  const std::string ok500 = statement_of(500);
  ASSERT_EQ(ok500.size(), 500u);
  {
    // The statement part is exactly 500 characters, so the comment behind it must not be counted.
    // The ";" stands on a line of its own to complete the statement without lengthening the first
    // line.
    const two_passes res = read_lines({ok500 + "! comment beyond the limit", ";"});
    EXPECT_FALSE(res.storing.stopped);
    EXPECT_TRUE(res.storing_ok);
  }
  {
    reset_run_state();
    // "!!" counts as one character of the statement part.
    const two_passes res = read_lines({ok500.substr(0, 499) + "!!", ";"});
    EXPECT_FALSE(res.storing.stopped);
  }
  reset_run_state();
  const std::string bad = statement_of(501);
  ASSERT_EQ(bad.size(), 501u);
  const two_passes res = read_lines({bad, ";"});
  EXPECT_FALSE(res.counting.stopped);  // the counting pass has no limit
  ASSERT_TRUE(res.storing.stopped);
  EXPECT_EQ(res.storing.status, 1);
  EXPECT_EQ(trim(res.errmes), "E-Line too long");
  const std::string& out = res.storing.out;
  EXPECT_TRUE(contains(out, " %% This line of the Command file is too long."));
  EXPECT_TRUE(contains(out, "At most 500 characters are allowed in each line."));
  // The message quotes the end of the line, from position 461 on, which is the last 41 of the 501
  // characters.
  EXPECT_TRUE(contains(out, "  '" + bad.substr(460) + "'.")) << out;
}

// ---- cmsubw and cmmat --------------------------------------------------------

TEST_F(CmfReaderTest, CmsubwFindsTheNthWord) {
  struct row {
    std::string str;
    std::int32_t nword;
    bool found;
    std::int32_t st;
    std::int32_t en;
  };
  // Start and end positions count from 1 and include both ends: in "method = euler ;" the third
  // word takes 10-14. Only blanks separate words, so "x|y|z" is one word and the ";" behind it is
  // the fourth.
  const std::vector<row> rows = {
      {"method = euler ;", 1, true, 1, 6},   {"method = euler ;", 3, true, 10, 14},
      {"  ab   cd", 2, true, 8, 9},          {"  ab   cd", 3, false, 0, 0},
      {"x|y|z * ... ;   ", 4, true, 13, 13}, {"", 1, false, 0, 0},
  };
  for (const auto& r : rows) {
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails the row.
    bool found = !r.found;
    std::int32_t st = -1;
    std::int32_t en = -1;
    std::string errmes(70, ' ');
    cmsubw(r.str, r.nword, found, st, en, errmes);
    EXPECT_EQ(found, r.found) << r.str << " " << r.nword;
    if (r.found) {
      EXPECT_EQ(st, r.st) << r.str << " " << r.nword;
      EXPECT_EQ(en, r.en) << r.str << " " << r.nword;
    }
  }
  std::string errmes(70, ' ');
  bool found = false;
  std::int32_t st = 0;
  std::int32_t en = 0;
  // Words are numbered from 1, so asking for word 0 is a caller's mistake and stops the run; it is
  // not reported as "not found".
  const auto res = run_captured([&] { cmsubw("a b", 0, found, st, en, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);  // internal error
}

TEST_F(CmfReaderTest, CmmatMatchesPrefixesOfExactlyOneAlternative) {
  struct row {
    std::string word;
    std::string target;
    bool ismat;
    std::string match;
  };
  // A word fits an alternative when it is a prefix of it, in either case, and the result has the
  // template's spelling. "e" fails because two alternatives fit, "environments" because it is
  // longer than the alternative. The targets "*" and "..." take the word as it is, even ";" or a
  // quoted text.
  const std::vector<row> rows = {
      {"e", "environment|lu|equations|slc|bcv", false, ""},
      {"en", "environment|lu|equations|slc|bcv", true, "environment"},
      {"EQ", "environment|lu|equations|slc|bcv", true, "equations"},
      {"environment", "environment|lu|equations|slc|bcv", true, "environment"},
      {"environments", "environment|lu|equations|slc|bcv", false, ""},
      {"grag", "euler|johansen|GRAGG|midpoint", true, "GRAGG"},
      {"x", "euler|johansen|GRAGG|midpoint", false, ""},
      {"AnyThing", "*", true, "AnyThing"},
      {";", "*", true, ";"},
      {"\"a b\"", "...", true, "\"a b\""},
      {";", ";", true, ";"},
      {"=", ";", false, ""},
  };
  for (const auto& r : rows) {
    bool ismat = !r.ismat;
    // The "#" filling shows whether the rest of the buffer is blanked: any left over would survive
    // trim and spoil the comparison.
    std::string match(40, '#');
    std::int32_t endm = -1;
    std::string errmes(70, ' ');
    cmmat(r.word, r.target, ismat, match, endm, errmes);
    EXPECT_EQ(ismat, r.ismat) << r.word << " / " << r.target;
    EXPECT_EQ(trim(match), r.match) << r.word << " / " << r.target;
    // endm is the length of the completed word, not of the one typed, so "en" gives 11 for
    // "environment". Without a match it is 1, not 0.
    EXPECT_EQ(endm, r.ismat ? static_cast<std::int32_t>(r.match.size()) : 1) << r.word;
    EXPECT_EQ(match.size(), 40u);
  }
}

TEST_F(CmfReaderTest, CmmatRefusesAShortMatchBuffer) {
  bool ismat = false;
  // Five characters cannot hold the 11 of "environment". The call must stop and not hand back a
  // shortened keyword.
  std::string match(5, ' ');
  std::int32_t endm = 0;
  std::string errmes(70, ' ');
  const auto res = run_captured([&] { cmmat("env", "environment", ismat, match, endm, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_EQ(trim(errmes), "E-MATCH too short");
}

TEST_F(CmfReaderTest, KeywordsAreRecognisedAsByMatchingEveryTemplateInTurn) {
  // The program's own table. Every prefix of every alternative of a first
  // word, in lower case, each alternative in upper case, and words that fit
  // none: the keyword found (or the error) is the one a match of the word
  // against the first word of each template in table order gives.
  std::vector<std::string> table;
  for (std::string_view t : statement_templates::table()) table.emplace_back(t);
  // Gives the first word with its "|" alternatives still joined, or an empty text for a blank
  // template. If no blank follows the word, the count passed to substr is huge and substr cuts it
  // at the end of the text.
  const auto first_word = [](const std::string& t) {
    const std::size_t from = t.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : t.substr(from, t.find(' ', from) - from);
  };
  std::vector<std::string> words = {"zz", "verbalx", "steps2", "e", "t", "initiali", "=", "EXO"};
  for (const std::string& t : table) {
    const std::string first = first_word(t);
    std::size_t from = 0;
    // Walks through the alternatives between the bars; the last one has no bar behind it and ends
    // the loop.
    for (;;) {
      const std::size_t bar = first.find('|', from);
      const std::string alt = first.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
      for (std::size_t n = 1; n <= alt.size(); ++n) {
        std::string w = alt.substr(0, n);
        // tolower is undefined for negative values other than EOF, so the character is made
        // unsigned first. The same holds for toupper below.
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(w);
      }
      std::string up = alt;
      for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      words.push_back(up);
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
  }
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    // Collects one entry for each template whose first word fits. Exactly one entry means the
    // keyword is recognised, none means unknown, and more than one means ambiguous.
    std::vector<std::string> matches;
    for (const std::string& t : table) {
      bool ismat = false;
      std::string match(256, ' ');
      std::int32_t endm = 1;
      std::string errmes(70, ' ');
      cmmat(w, first_word(t), ismat, match, endm, errmes);
      if (ismat) matches.push_back(match.substr(0, static_cast<std::size_t>(endm)));
    }
    // The storing pass alone, into a store with room to spare.
    set_cmf_lines({w});
    std::string errmes(70, ' ');
    auto& cm = krcm::vars();
    // The state is not reset between words, so from the second word on a store normally exists and
    // has to be replaced, not created.
    krcm::kralcm(cm.cmst ? "d" : "p", 2, 1024, errmes);
    bool ok = true;
    const auto r = run_captured([&] { cmrdf(static_cast<std::int32_t>(table.size()), table, false, ok, errmes); });
    ASSERT_FALSE(r.stopped) << r.out;
    // A lone word without ";" is never a complete statement, so the flag must be false even when
    // the keyword is recognised.
    EXPECT_FALSE(ok);
    if (matches.size() != 1) {
      EXPECT_EQ(cm.ncm, 0);
      const std::string error = matches.empty() ? "Unknown keyword" : "Ambiguous keyword";
      EXPECT_TRUE(contains(r.out, " %% " + error + " '" + w + "'")) << r.out;
      continue;
    }
    ASSERT_EQ(cm.ncm, 1);
    // Read directly from the characters because an unfinished statement has no end position and
    // stored_statements would give it as empty.
    EXPECT_EQ(std::string(cm.cmch->begin(), cm.cmch->begin() + static_cast<std::ptrdiff_t>(matches[0].size())),
              matches[0]);
    // The message repeats the word as typed, while the store above holds the completed keyword.
    EXPECT_TRUE(contains(r.out, " %% Last command not complete '" + w + "'")) << r.out;
  }
}

TEST_F(CmfReaderTest, MalformedTemplateTablesAreInternalErrors) {
  struct row {
    std::vector<std::string> tmpl;
    std::string status;
  };
  // The blank second template has no first word to match against. In the second row "exo" and "a"
  // use up both words of "exogenous *", so "b" asks for a third word that the template lacks.
  const std::vector<row> rows = {
      {{"exogenous ... ;", "   "}, "E-first word of a prototype command not found"},
      {{"exogenous *"}, "E-Word not found in prototype command"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const two_passes res = read_lines({"exo a b ;"}, r.tmpl);
    ASSERT_TRUE(res.counting.stopped) << r.status;
    EXPECT_EQ(res.counting.status, 4);
    EXPECT_EQ(trim(res.errmes), r.status);
  }
}

}  // namespace
