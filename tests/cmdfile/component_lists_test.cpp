/*
 * Drives clcmp2 through complete and piecewise component lists, and pone and prange one storing
 * step at a time. A list_feed keeps the arguments that a caller carries from call to call, while
 * the parser's own memory of a held number or an open range sits in run state outside it. Action w
 * reads a whole list; s starts one, c continues it and e ends it, in that order. The tables check
 * the stored numbers, the count, the order flag and the ending, then the error reports and the
 * runs that stop.
 */
#include "cmdfile/component_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::lines_of;
using test_support::run_captured;
using test_support::run_result;

// Value the caller's array holds before any list is stored in it.
constexpr std::int32_t untouched = -7;

// Rows that run normally choose exactly one ending: a count above 0, endni for a word that is not
// an integer, or endsco for a semicolon. Choosing none, or endni together with another, stops the
// run, so the defaults pick the semicolon alone.
struct list_rules {
  std::int32_t ntot = 0;
  bool endni = false;
  bool endsco = true;
  bool dupok = false;
};

// The first skip slots belong to the caller, so dcomp - skip numbers fit: with 5 and 2, a fourth
// number would need 6 slots. vcsize counts only when knvcsz is true.
struct list_room {
  std::int32_t dcomp = 40;
  std::int32_t skip = 0;
  bool knvcsz = false;
  std::int32_t vcsize = 0;
};

// Feeds the pieces of one list to clcmp2 and keeps what the caller keeps
// between calls.
class list_feed {
 public:
  // The array gets exactly dcomp elements, so the stated and the real capacity agree here. A test
  // that needs them to differ has to call the parser directly. A negative dcomp would become a
  // huge size in the cast, so keep it at 0 or more.
  explicit list_feed(list_rules rules, list_room room = {})
      : rules_(rules), room_(room), comp(static_cast<std::size_t>(room.dcomp), untouched) {}

  run_result feed(std::string_view action, std::string_view line) {
    ok = !ok;  // so that a call that does not set ok is seen
    return run_captured([&] {
      clcmp2(action, line, room_.knvcsz, "xvar", room_.vcsize, room_.dcomp, "MMCOMP", comp,
             room_.skip, rules_.ntot, nsofar, ok, isinc, fndend, endpos, rules_.endni,
             rules_.endsco, rules_.dupok, errmes);
    });
  }

  // The numbers of the list as stored (nsofar of them, as far as there is room).
  std::vector<std::int32_t> numbers(std::int32_t count) const {
    std::vector<std::int32_t> v;
    // The second condition keeps the read inside the array when count is larger than the room
    // after skip.
    for (std::int32_t i = 0; i < count && room_.skip + i < room_.dcomp; ++i) {
      v.push_back(comp[static_cast<std::size_t>(room_.skip + i)]);
    }
    return v;
  }
  std::vector<std::int32_t> numbers() const { return numbers(nsofar); }

  list_rules rules_;
  list_room room_;
  std::vector<std::int32_t> comp;
  // The outputs start at values that a new list has to replace. After action s with the text "2",
  // for example, nsofar must be 0 and fndend false.
  std::int32_t nsofar = -1;
  bool ok = false;
  bool isinc = false;
  bool fndend = true;
  std::int32_t endpos = -1;
  std::string errmes = std::string(70, ' ');
};

using ints = std::vector<std::int32_t>;

class ComponentListsTest : public test_support::reset_around_each {};

// ---- Whole lists in one text ------------------------------------------------

struct whole_case {
  std::string line;
  list_rules rules;
  ints numbers;
  // True while each number is larger than the one before it; an empty list counts as increasing.
  // "3-5 1-2" turns it false at the 1.
  bool isinc;
  bool fndend;
  // One-based. A list ended by a word gives the position of that word: in "1-3 abc" the a is
  // character 5. A list ended by endsco gives the position after the semicolon: in "4 ;" the
  // semicolon is character 3 and endpos is 4.
  std::int32_t endpos;  // checked only when fndend
};

TEST_F(ComponentListsTest, WholeListsInOneText) {
  const list_rules semi{};
  // With this rule "abc" after "1-3" is the end of the list and not an error. A semicolon is such
  // a word too, so "2;" ends at character 2, on the semicolon itself.
  const list_rules word_end{0, true, false, false};
  const list_rules dup_ok{0, false, true, true};
  // Blanks around the range sign are optional and tabs separate words like blanks, so "1 -3 5" is
  // the range 1 to 3 followed by 5, not a negative number. One comma may trail the list, and
  // 2147483647 is the largest number accepted.
  const std::vector<whole_case> cases = {
      {"1 - 3, 5", semi, {1, 2, 3, 5}, true, false, 0},
      {"1-3,5", semi, {1, 2, 3, 5}, true, false, 0},
      {"1 -3 5", semi, {1, 2, 3, 5}, true, false, 0},
      {"1\t-\t3\t9", semi, {1, 2, 3, 9}, true, false, 0},
      {"7 2", semi, {7, 2}, false, false, 0},
      {"3-5 1-2", semi, {3, 4, 5, 1, 2}, false, false, 0},
      {"0, 2147483647", semi, {0, 2147483647}, true, false, 0},
      {"1-3,", semi, {1, 2, 3}, true, false, 0},
      {"6-6 8", semi, {6, 8}, true, false, 0},
      {"   ", semi, {}, true, false, 0},
      {"5 3 5", dup_ok, {5, 3, 5}, false, false, 0},
      {"2-4 3-5", dup_ok, {2, 3, 4, 3, 4, 5}, false, false, 0},
      {"1-3 abc", word_end, {1, 2, 3}, true, true, 5},
      {"4 9 x-1", word_end, {4, 9}, true, true, 5},
      {"2;", word_end, {2}, true, true, 2},
      {"4 ;", semi, {4}, true, true, 4},
      {"2 - 4 ; 9 x", semi, {2, 3, 4}, true, true, 8},
      {";", semi, {}, true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.line + "'");
    list_feed f(c.rules);
    const run_result r = f.feed("w", c.line);
    ASSERT_FALSE(r.stopped);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.numbers(), c.numbers);
    EXPECT_EQ(f.nsofar, static_cast<std::int32_t>(c.numbers.size()));
    EXPECT_EQ(f.isinc, c.isinc);
    EXPECT_EQ(f.fndend, c.fndend);
    if (c.fndend) {
      EXPECT_EQ(f.endpos, c.endpos);
    }
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ComponentListsTest, NumbersBeforeTheListAreNotTouched) {
  list_feed f(list_rules{}, list_room{10, 3});
  f.comp[0] = 11;
  f.comp[1] = 12;
  f.comp[2] = 13;
  // With skip 3 the numbers 8, 9 and 2 land in comp[3] to comp[5], which leaves comp[6] as the
  // first slot that must keep its old value.
  f.feed("w", "8-9, 2");
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.numbers(), (ints{8, 9, 2}));
  EXPECT_EQ(f.comp[0], 11);
  EXPECT_EQ(f.comp[1], 12);
  EXPECT_EQ(f.comp[2], 13);
  EXPECT_EQ(f.comp[6], untouched);
}

// ---- Lists fed in pieces ------------------------------------------------------

struct piece {
  std::string action;
  std::string line;
  // The count can lag behind the text, because a number at the end of a piece may turn out to
  // start a range. "1 - 3, 5" gives 3 here: the 5 is held back until the next word or the end of
  // the list settles it.
  std::int32_t nsofar;  // after this call
  bool fndend;
};

struct pieces_case {
  std::string name;
  list_rules rules;
  std::vector<piece> pieces;
  ints numbers;
  bool isinc;
};

TEST_F(ComponentListsTest, ListsFedInPieces) {
  const list_rules semi{};
  const list_rules two{2, false, false, false};
  const list_rules three{3, false, false, false};
  // In the first row 2 is held (count 0), the sign opens a range (still 0), and 4 stores 2, 3 and
  // 4 at once (count 3). With a fixed count, the single number that completes it is stored without
  // waiting: with ntot 2, "1" gives 0 and then "2" gives 2 with fndend true.
  const std::vector<pieces_case> cases = {
      {"range over three words", semi, {{"s", "2", 0, false}, {"c", "-", 0, false}, {"c", "4", 3, false}},
       {2, 3, 4}, true},
      {"held number stored at the end", semi, {{"s", "1 - 3, 5", 3, false}, {"e", "", 4, false}},
       {1, 2, 3, 5}, true},
      {"held number breaks the order", semi, {{"s", "7 2", 1, false}, {"e", " ", 2, false}}, {7, 2},
       false},
      {"end of range in the last piece", semi, {{"s", "1 -", 0, false}, {"e", "3", 3, false}},
       {1, 2, 3}, true},
      {"comma after a range in the next piece", semi,
       {{"s", "1-3", 3, false}, {"c", ", 7", 3, false}, {"e", "8", 5, false}}, {1, 2, 3, 7, 8}, true},
      {"semicolon ends a continued list", semi, {{"s", "4", 0, false}, {"c", "6 ; 7", 2, true}},
       {4, 6}, true},
      {"fixed count completed in a second call", two, {{"s", "1", 0, false}, {"c", "2", 2, true}},
       {1, 2}, true},
      {"fixed count waits for more", three,
       {{"s", "1 2", 1, false}, {"c", "", 1, false}, {"c", "3", 3, true}}, {1, 2, 3}, true},
      {"fixed count met by a range", three, {{"s", "5", 0, false}, {"c", "- 7", 3, false}},
       {5, 6, 7}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One feeder serves all pieces of a case, since nsofar, isinc and the array must survive from
    // one call to the next.
    list_feed f(c.rules);
    for (const auto& p : c.pieces) {
      SCOPED_TRACE(p.action + " '" + p.line + "'");
      const run_result r = f.feed(p.action, p.line);
      ASSERT_FALSE(r.stopped);
      EXPECT_TRUE(f.ok);
      EXPECT_EQ(f.nsofar, p.nsofar);
      EXPECT_EQ(f.fndend, p.fndend);
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(f.numbers(), c.numbers);
    EXPECT_EQ(f.isinc, c.isinc);
  }
}

TEST_F(ComponentListsTest, StartingAListForgetsTheHeldNumber) {
  list_feed f(list_rules{});
  f.feed("s", "9");
  f.feed("s", "1");  // a new list: 9 is dropped
  f.feed("e", "");
  EXPECT_EQ(f.numbers(), (ints{1}));
  // Without the reset, the open range "3 -" would take the 5 as its end and give 3, 4, 5. With the
  // memory cleared, the 5 is a single number, held and then stored by action e.
  f.feed("s", "3 -");
  reset_run_state();  // the parser memory is run state
  f.feed("c", "5");
  f.feed("e", "");
  EXPECT_EQ(f.numbers(), (ints{5}));
}

// ---- Wrong words: the three-line report ----------------------------------------

struct wrong_case {
  std::string action;
  std::string line;
  list_rules rules;
  // Blanks up to the wrong word and then the question mark. Tabs of the text are copied so that
  // the mark stays aligned: "\t1,\t ," gives a tab, two blanks, a tab, a blank and the mark. When
  // the text ends too early, as in "1 -", the mark stands one place after it.
  std::string marker;
  std::string explanation;
  // A duplicate is stored before it is reported, together with the rest of its range. The start of
  // a range that was not completed is not stored, so "1 2 - -" leaves just 1.
  ints stored;
};

// The three lines as the terminal shows them (every record starts with a blank).
void expect_report(const std::string& out, const std::string& line, const std::string& marker,
                   const std::string& explanation) {
  const auto lines = lines_of(out);
  // The echo loses its trailing blanks and gains the record blank. For a text of blanks only,
  // find_last_not_of returns npos, npos + 1 wraps to 0, and the piece searched for is a single
  // blank.
  const int at = test_support::find_line(lines, " " + std::string(line.substr(0, line.find_last_not_of(' ') + 1)));
  ASSERT_GE(at, 0) << out;
  // Both following records must exist before they are indexed below.
  ASSERT_LT(at + 2, static_cast<int>(lines.size())) << out;
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], " " + marker);
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 2)], " " + explanation);
}

TEST_F(ComponentListsTest, WrongWordsAreReportedWithAMarker) {
  const list_rules semi{};
  const list_rules word_end{0, true, false, false};
  const std::string integer = " Expecting an integer.";
  // Expected where the wrong word follows a finished range, since a comma is welcome there too. At
  // the start, after a comma or inside an open range only an integer will do.
  const std::string comma_or_integer = " Expecting ',' or an integer.";
  const std::string backwards =
      " Input of the form M - N is only accepted if M is less than or equal to N.";
  // A wrong range is marked at its end, where it is complete: in "1-4 3-6" the repeated number is
  // 3 but the mark stands under the 6, character 7. 2147483648 is refused as an integer because it
  // is one above the 4-byte limit, and a sign is refused because a list cannot start with one.
  const std::vector<wrong_case> cases = {
      {"w", "4 - 2", semi, "    ?", backwards, {}},
      {"w", "1,,2", semi, "  ?", integer, {1}},
      {"w", ", 1", semi, "?", integer, {}},
      {"w", "1-3 x", semi, "    ?", comma_or_integer, {1, 2, 3}},
      {"w", "1-3 -", semi, "    ?", comma_or_integer, {1, 2, 3}},
      {"w", "1-3,,", semi, "    ?", integer, {1, 2, 3}},
      {"w", "5 3 5", semi, "    ?", " Number 5 is duplicated.", {5, 3, 5}},
      {"w", "1-4 3-6", semi, "      ?", " Number 3 is duplicated.", {1, 2, 3, 4, 3, 4, 5, 6}},
      {"w", "6 2-7", semi, "    ?", " Number 6 is duplicated.", {6, 2, 3, 4, 5, 6, 7}},
      {"w", "1 - ;", semi, "    ?", integer, {}},
      {"w", "1 - - 2", semi, "    ?", integer, {}},
      {"w", "1 - , 2", semi, "    ?", integer, {}},
      {"w", "1 -", semi, "   ?", integer, {}},
      {"e", "", semi, "?", integer, {}},  // after "s 8 -" below
      {"w", "-3", semi, "?", integer, {}},
      {"w", "+3", semi, "?", integer, {}},
      {"w", "2147483648", semi, "?", integer, {}},
      {"w", "\t1,\t ,", semi, "\t  \t ?", integer, {1}},
      {"w", "1 - abc", word_end, "    ?", integer, {}},
      {"w", "1 -x", word_end, "   ?", integer, {}},
      {"w", "1 2 - -", word_end, "      ?", integer, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.line + "' " + c.action);
    list_feed f(c.rules);
    // The range is left open so that ending the list finds its second number missing. The result
    // of this call is not looked at.
    if (c.action == "e") f.feed("s", "8 -");
    const run_result r = f.feed(c.action, c.line);
    ASSERT_FALSE(r.stopped);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.numbers(), c.stored);
    if (c.action == "e") {
      // The text of this piece is empty, so the report is checked by place instead of by its
      // echoed line: marker second, explanation third.
      const auto lines = lines_of(r.out);
      ASSERT_EQ(lines.size(), 3u) << r.out;
      EXPECT_EQ(lines[1], " " + c.marker);
      EXPECT_EQ(lines[2], " " + c.explanation);
    } else {
      expect_report(r.out, c.line, c.marker, c.explanation);
    }
  }
}

TEST_F(ComponentListsTest, DuplicatesAreStoredWithoutErrorWhenAllowed) {
  list_feed f(list_rules{0, false, true, true});
  f.feed("w", "5 3 5 4-6");
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.numbers(), (ints{5, 3, 5, 4, 5, 6}));
  // A backwards range is still an error.
  list_feed g(list_rules{0, false, true, true});
  // dupok lifts the check for repeated numbers only; the order of M and N in a range still counts.
  const run_result r = g.feed("w", "9 - 8");
  EXPECT_FALSE(g.ok);
  expect_report(r.out, "9 - 8", "    ?",
                " Input of the form M - N is only accepted if M is less than or equal to N.");
}

TEST_F(ComponentListsTest, ReportStopsReadingTheText) {
  list_feed f(list_rules{});
  // The second comma is the wrong word. The 1 was settled by the first comma and is stored; 2, 3
  // and the semicolon are not read, which is why fndend stays false and there is one report of
  // three lines.
  const run_result r = f.feed("w", "1,,2 3 ; 4");
  EXPECT_FALSE(f.ok);
  EXPECT_FALSE(f.fndend);
  EXPECT_EQ(f.numbers(), (ints{1}));
  EXPECT_EQ(lines_of(r.out).size(), 3u) << r.out;
}

// ---- A fixed count ------------------------------------------------------------

struct count_case {
  std::string line;
  std::int32_t ntot;
  ints stored;
  std::int32_t nsofar;
  // In these rows a single number that reaches the count sets it, and so does going past the
  // count. A range that lands exactly on the count does not: with ntot 2, "1 2" gives true and
  // "1-2" gives false, though both are accepted.
  bool fndend;
  std::string message;  // empty: none and ok stays true
};

TEST_F(ComponentListsTest, FixedCountIsEnforcedAtTheEnd) {
  // The count is judged when the list ends, so "1-5" with ntot 2 is stored in full and then
  // reported as 5. Too few numbers give the same message, even for an empty text.
  const std::vector<count_case> cases = {
      {"1 2", 2, {1, 2}, 2, true, ""},
      {"1-2", 2, {1, 2}, 2, false, ""},
      {"1 2 3", 2, {1, 2}, 3, true, " Expected 2 integers but found 3."},
      {"1 2 3 -", 2, {1, 2}, 3, true, " Expected 2 integers but found 3."},
      {"1-5", 2, {1, 2, 3, 4, 5}, 5, true, " Expected 2 integers but found 5."},
      {"1", 3, {1}, 1, false, " Expected 3 integers but found 1."},
      {"", 1, {}, 0, false, " Expected 1 integers but found 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.line + "'");
    list_feed f(list_rules{c.ntot, false, false, false});
    const run_result r = f.feed("w", c.line);
    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(f.nsofar, c.nsofar);
    // Only the first stored.size() numbers are compared. For "1 2 3" with ntot 2, nsofar is 3 but
    // the third slot is left out of the check.
    EXPECT_EQ(f.numbers(std::min<std::int32_t>(f.nsofar, static_cast<std::int32_t>(c.stored.size()))),
              c.stored);
    EXPECT_EQ(f.fndend, c.fndend);
    EXPECT_EQ(f.ok, c.message.empty());
    if (c.message.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      // A wrong count belongs to no single word, so the report is a blank record and the message,
      // without echo or marker.
      EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{" ", " " + c.message}));
    }
  }
}

TEST_F(ComponentListsTest, FixedCountWithAnOpenRangeIsAWrongWord) {
  list_feed f(list_rules{3, false, false, false});
  // The open range is reported in place of the count. The 2 is its start and is not stored, and
  // the mark stands at character 6, one after the text.
  const run_result r = f.feed("w", "1 2 -");
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.numbers(), (ints{1}));
  expect_report(r.out, "1 2 -", "     ?", " Expecting an integer.");
}

// ---- Runs that stop --------------------------------------------------------------

struct stop_case {
  std::string name;
  std::string action;
  std::string line;
  list_rules rules;
  list_room room;
  std::string errmes;             // the status the run stops with
  std::vector<std::string> lines;  // expected among the terminal lines
};

TEST_F(ComponentListsTest, MisuseAndLackOfRoomStopTheRun) {
  const list_rules semi{};
  // The size rows add skip to the numbers: a count of 4 after skip 2 needs 6 slots and stops at
  // action s, before four numbers are seen. When knvcsz is true the variable's size decides the
  // message: 9 numbers fit a variable of 100, so the array is to blame, whereas 6 numbers exceed a
  // variable of 4.
  const std::vector<stop_case> cases = {
      {"no ending rule", "w", "1", list_rules{0, false, false, false}, {}, "E-NTOT,ENDNI,ENDSCO problem", {}},
      {"count and ending word", "w", "1", list_rules{2, true, false, false}, {}, "E-NTOT,ENDNI,ENDSCO problem", {}},
      {"two ending words", "w", "1", list_rules{0, true, true, false}, {}, "E-NTOT,ENDNI,ENDSCO problem", {}},
      {"unknown action", "x", "1", semi, {}, "E-Unexpected ACTION", {}},
      {"empty action", "", "1", semi, {}, "E-Unexpected ACTION", {}},
      {"skip beyond the array", "s", "1", semi, list_room{4, 5}, "E--TYPE: 1  POSITION: 120", {}},
      {"negative skip", "s", "1", semi, list_room{4, -1}, "E--TYPE: 1  POSITION: 110", {}},
      {"count does not fit", "s", "1", list_rules{4, false, false, false}, list_room{5, 2},
       "E-Parameter value problem",
       {"  (Parameter problem with 'MMCOMP'.)", "  (Current value is 5 but should be at least 6.)"}},
      {"range beyond the array", "w", "1-10", semi, list_room{5, 0}, "E-Parameter value problem",
       {"  (Parameter problem with 'MMCOMP'.)", "  (Current value is 5 but should be at least 10.)"}},
      {"numbers beyond the array after a skip", "w", "1 2 3 4", semi, list_room{5, 2},
       "E-Parameter value problem",
       {"  (Current value is 5 but should be at least 6.)"}},
      {"variable large enough, array too small", "w", "1-9", semi, list_room{5, 0, true, 100},
       "E-Parameter value problem", {"  (Current value is 5 but should be at least 9.)"}},
      {"more components than the variable has", "w", "1 2 3 4 5 6", semi, list_room{5, 0, true, 4},
       "E-Too many components specified",
       {"  You have specified at least 6 components of",
        "  variable 'xvar' but this only has 4 components."}},
      {"marker beyond 200 characters", "w", std::string(205, ' ') + ",", semi, {},
       "E--TYPE: 1  POSITION: 130", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list_feed f(c.rules, c.room);
    const run_result r = f.feed(c.action, c.line);
    ASSERT_TRUE(r.stopped) << r.out;
    EXPECT_NE(r.status, 0);
    const auto lines = lines_of(r.out);
    EXPECT_GE(test_support::find_line(lines, " (" + c.errmes + ")"), 0) << r.out;
    // The size-parameter check stops under its own status; the others leave
    // theirs in the caller's status text too.
    const bool size_check = c.errmes == "E-Parameter value problem";
    // A blank errmes is required for the size check, so a change that filled it there would fail
    // too.
    EXPECT_EQ(fixed_text::trim_right(f.errmes), size_check ? "" : c.errmes);
    for (const auto& l : c.lines) EXPECT_GE(test_support::find_line(lines, l), 0) << l << "\n" << r.out;
  }
}

TEST_F(ComponentListsTest, TooManyComponentsIsAUserError) {
  // Both lists need 4 slots and have 3. Only the first may use vcsize, where 4 exceeds 2 and the
  // status is 1; the second ignores the same vcsize and ends as a capacity problem with status 4.
  list_feed user(list_rules{}, list_room{3, 0, true, 2});
  list_feed internal(list_rules{}, list_room{3, 0, false, 2});
  const run_result u = user.feed("w", "1-4");
  const run_result i = internal.feed("w", "1-4");
  ASSERT_TRUE(u.stopped);
  ASSERT_TRUE(i.stopped);
  EXPECT_EQ(u.status, 1);
  EXPECT_EQ(i.status, 4);
}

// ---- Storing single numbers and ranges ----------------------------------------------

struct store_step {
  bool range;
  std::int32_t a;
  std::int32_t b;  // end of a range
  std::int32_t ernum;
  // The repeated number for a duplicate, or the capacity needed, skip included, when room runs
  // out. It has 64 bits because the range 0 to 2147483647 needs 2147483648 slots.
  std::int64_t erval;  // checked when ernum is not 0
  std::int32_t nsofar;
  bool isinc;
};

struct store_case {
  std::string name;
  std::int32_t dcomp;
  std::int32_t skip;
  std::vector<store_step> steps;
  ints stored;
};

TEST_F(ComponentListsTest, PoneAndPrange) {
  using component_lists::er_backwards;
  using component_lists::er_duplicate;
  using component_lists::er_no_room;
  // The two routines differ when room runs out. With capacity 5, skip 1 and two numbers stored,
  // the range 3-5 needs 6 slots, and prange leaves the count at 2. With capacity 3, pone needs 4
  // for the third number, does not store it, and still raises the count to 3. A duplicate is
  // stored and counted by both.
  const std::vector<store_case> cases = {
      {"increasing numbers", 10, 0,
       {{false, 3, 0, 0, 0, 1, true}, {false, 5, 0, 0, 0, 2, true}, {true, 7, 9, 0, 0, 5, true}},
       {3, 5, 7, 8, 9}},
      {"order broken, then a duplicate", 10, 0,
       {{false, 3, 0, 0, 0, 1, true},
        {false, 5, 0, 0, 0, 2, true},
        {false, 4, 0, 0, 0, 3, false},
        {false, 3, 0, er_duplicate, 3, 4, false}},
       {3, 5, 4, 3}},
      {"equal neighbour is a duplicate", 10, 0,
       {{false, 2, 0, 0, 0, 1, true}, {false, 2, 0, er_duplicate, 2, 2, false}}, {2, 2}},
      {"backwards range stores nothing", 10, 0,
       {{false, 1, 0, 0, 0, 1, true}, {true, 5, 3, er_backwards, 0, 1, true}}, {1}},
      {"overlapping range reports the first earlier number", 10, 0,
       {{false, 9, 0, 0, 0, 1, true},
        {false, 2, 0, 0, 0, 2, false},
        {false, 4, 0, 0, 0, 3, false},
        {true, 1, 5, er_duplicate, 2, 8, false}},
       {9, 2, 4, 1, 2, 3, 4, 5}},
      {"range after a broken order is searched", 10, 0,
       {{false, 5, 0, 0, 0, 1, true}, {false, 3, 0, 0, 0, 2, false}, {true, 7, 8, 0, 0, 4, false}},
       {5, 3, 7, 8}},
      {"range that touches the last number", 10, 0,
       {{true, 1, 3, 0, 0, 3, true}, {true, 3, 4, er_duplicate, 3, 5, false}}, {1, 2, 3, 3, 4}},
      {"range without room stores nothing", 5, 1,
       {{true, 1, 2, 0, 0, 2, true}, {true, 3, 5, er_no_room, 6, 2, true}}, {1, 2}},
      {"single number without room", 3, 1,
       {{true, 1, 2, 0, 0, 2, true}, {false, 3, 0, er_no_room, 4, 3, true}}, {1, 2}},
      {"huge range", 10, 0, {{true, 0, 2147483647, er_no_room, 2147483648LL, 0, true}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> comp(static_cast<std::size_t>(c.dcomp), untouched);
    // The count and the order flag are the caller's to start, at 0 and true; every step builds on
    // what the step before left in them.
    std::int32_t nsofar = 0;
    bool isinc = true;
    for (const auto& s : c.steps) {
      // Starting at -1 shows a call that leaves ernum alone, which 0 would let pass as success.
      std::int32_t ernum = -1;
      std::int64_t erval = -1;
      if (s.range) {
        prange(c.dcomp, "MMCOMP", comp, c.skip, s.a, s.b, nsofar, isinc, ernum, erval);
      } else {
        pone(c.dcomp, "MMCOMP", comp, c.skip, s.a, nsofar, isinc, ernum, erval);
      }
      EXPECT_EQ(ernum, s.ernum) << s.a;
      if (s.ernum != 0) {
        EXPECT_EQ(erval, s.erval) << s.a;
      }
      EXPECT_EQ(nsofar, s.nsofar) << s.a;
      EXPECT_EQ(isinc, s.isinc) << s.a;
    }
    const ints stored(comp.begin() + c.skip,
                      comp.begin() + c.skip + static_cast<std::ptrdiff_t>(c.stored.size()));
    EXPECT_EQ(stored, c.stored);
    for (std::int32_t i = 0; i < c.skip; ++i) EXPECT_EQ(comp[static_cast<std::size_t>(i)], untouched);
  }
}

TEST_F(ComponentListsTest, StoringNeverWritesBeyondTheCallersArray) {
  // The stated capacity is larger than the array really is.
  std::vector<std::int32_t> comp(3, untouched);
  std::int32_t nsofar = 0;
  bool isinc = true;
  std::int32_t ernum = 0;
  std::int64_t erval = 0;
  // Five numbers fit the stated 10 but not the real 3, so prange has to look at the array's own
  // size and refuse before it writes or counts anything.
  prange(10, "MMCOMP", comp, 0, 1, 5, nsofar, isinc, ernum, erval);
  EXPECT_EQ(ernum, component_lists::er_no_room);
  EXPECT_EQ(nsofar, 0);
  // clcmp2 refuses such an array outright.
  bool ok = true;
  bool fndend = false;
  std::int32_t endpos = 0;
  std::string errmes(70, ' ');
  const run_result r = run_captured([&] {
    clcmp2("w", "1", false, "v", 0, 10, "MMCOMP", comp, 0, 0, nsofar, ok, isinc, fndend, endpos,
           false, true, false, errmes);
  });
  EXPECT_TRUE(r.stopped);
  // errmes is 70 characters wide, so only the 25 characters of the status itself are compared.
  EXPECT_EQ(errmes.substr(0, 25), "E--TYPE: 1  POSITION: 100");
}

}  // namespace
