/*
 * Exercises the readers of character answers, krincs and krinc2, and the line record that krstil
 * keeps, against Stored-input files, a data file on its own unit and a replaced standard input. A
 * test chooses a source, reads from it inside run_captured, and then compares the answers, the
 * terminal text and the status of a stop. The source, the recovery mode and the remembered
 * positions belong to the run and not to a call, so reads continue where the last one ended, and
 * reset_run_state separates scenarios that must not influence each other.
 */
#include "startup/answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "startup/answers_fixture.h"
#include "support/stop_capture.h"

namespace {

using answers_test::AnswersFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class AnswersTest : public AnswersFixture {
 protected:
  // Reads n answers of `width` characters with krincs, trailing blanks removed.
  std::vector<std::string> read_answers(int n, std::size_t width = 40) {
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) {
      // The '#' filling exposes missing padding: a reader that set only the first characters would
      // leave '#' behind, which trim_right does not remove.
      std::string a(width, '#');
      krincs(a, st_);
      got.emplace_back(fixed_text::trim_right(a));
    }
    return got;
  }
};

TEST_F(AnswersTest, CommentsBlankLinesAndTabs) {
  use_sti("comments.sti");
  std::vector<std::string> got;
  // Six answers use up seven lines, because the leading comment line is echoed but yields no
  // answer.
  const auto r = run_captured([&] { got = read_answers(6); });
  ASSERT_FALSE(r.stopped) << r.out;
  // "abc  ! ..." is abc and two blanks; three blanks before a comment are a
  // blank answer; "!!" stands for "!"; an empty line is a blank answer; the
  // tab reads as a blank; lines starting with a single "!" are skipped.
  EXPECT_EQ(got, (std::vector<std::string>{"abc", "", "a!b", "!", "", "tab here"}));
  // Every line is echoed before its comment is removed, comment lines too.
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{
                                 " ! a line that starts with a single ! is skipped",
                                 " abc  ! the comment goes",
                                 "    ! three blanks, then a comment",
                                 " a!!b",
                                 " !!",
                                 " ",
                                 " tab here",
                             }));
  // The next answer skips the line holding only "!".
  std::string last(10, ' ');
  // The source stays open between the two captures, so this read goes on with the eighth line.
  const auto r2 = run_captured([&] { krincs(last, st_); });
  EXPECT_EQ(last, "last      ");
  EXPECT_EQ(lines_of(r2.out), (std::vector<std::string>{" !", " last"}));
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(AnswersTest, EchoShowsBackslashesAsTyped) {
  use_lines({R"(a\\b\\\c\\%d\e)"});
  std::string a(20, ' ');
  const auto r = run_captured([&] { krincs(a, st_); });
  EXPECT_EQ(fixed_text::trim_right(a), R"(a\\b\\\c\\%d\e)");
  // A blank in front and a newline behind are all that the echo adds: the backslashes are neither
  // doubled nor taken as escapes, and %d is not treated as a format.
  EXPECT_EQ(r.out, " " + std::string(R"(a\\b\\\c\\%d\e)") + "\n");
}

TEST_F(AnswersTest, AnswerIsCutOrPaddedToTheCallersLength) {
  use_lines({"abcdefgh  ! note"});
  std::string small(3, ' ');
  std::string big(12, '#');
  bool done = false;
  // Unit 0 means the current source of answers, here the Stored-input file, whereas a unit from
  // open_file reads that file directly. Of abcdefgh, left without the comment, three characters
  // fit.
  run_captured([&] { krinc2(0, small, done, st_); });
  EXPECT_TRUE(done);
  EXPECT_EQ(small, "abc");
  use_lines({"xy"});
  run_captured([&] { krinc2(0, big, done, st_); });
  EXPECT_EQ(big, "xy          ");
}

// One fixture with its outcome; the lines have to appear in the order given, since each search
// starts at the previous hit.
struct control_case {
  const char* fixture;
  int answers_before;       // answers delivered before the run stops
  std::vector<std::string> lines;  // lines expected in the terminal text
};

TEST_F(AnswersTest, ControlCharactersStopTheRun) {
  const std::vector<control_case> cases = {
      {"bell.sti", 0,
       {"  %% Found a Control Character in the Stored-input file",
        "    at character position 3 in line 1", " ab c",
        "    Please remove this character and try again.",
        "    [The offending character has ICHAR value 7.]"}},
      {"ctrlz_inside.sti", 0,
       {"  %% Found a Control-Z character in the Stored-input file",
        "    at character position 2 in line 1 ", " a b",
        " [Having such a character before the end of the file will  confuse some compilers and editors.]"}},
      // A Control-Z at the end of line 2, then a blank line (an answer), then
      // a non-blank line: refused with the remembered position.
      {"ctrlz_then_text.sti", 3,
       {"  %% Found a Control-Z character in the Stored-input file",
        "    at character position 2 in line 2.", "    Please remove this character and try again."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    reset_run_state();
    use_sti(c.fixture);
    int delivered = 0;
    const auto r = run_captured([&] {
      // The loop has no exit of its own: only the stop raised inside read_answers leaves it. The
      // counter comes after the read, so the refused answer is not counted; bell.sti thus gives 0.
      for (;;) {
        read_answers(1);
        ++delivered;
      }
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(delivered, c.answers_before);
    const auto lines = lines_of(r.out);
    int at = 0;
    for (const auto& l : c.lines) {
      at = find_line(lines, l, at);
      EXPECT_GE(at, 0) << "missing: " << l << "\n" << r.out;
      // find_line gives -1 for a missing line; the search restarts at the top so that the
      // remaining lines are still checked from a valid position.
      if (at < 0) at = 0;
    }
    EXPECT_GE(find_line(lines, " (E-Control character in Stored-input file/terminal input)"), 0) << r.out;
  }
}

TEST_F(AnswersTest, ControlZAcceptedAtTheEndOfASource) {
  // Last character of the last line: accepted (as a blank).
  use_sti("ctrlz_last.sti");
  std::vector<std::string> got;
  auto r = run_captured([&] { got = read_answers(2); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(got, (std::vector<std::string>{"first", "last"}));
  // Followed only by blank lines: accepted too.
  reset_run_state();
  use_sti("ctrlz_then_blank.sti");
  r = run_captured([&] { got = read_answers(2); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(got, (std::vector<std::string>{"x", ""}));
  // The remembered position is kept in the Stored-input slot.
  std::string ch(1, ' ');
  std::int32_t line = 0, col = 0, count = 0;
  krstil("?", 'u', ch, line, col, count, st_);
  EXPECT_EQ(ch[0], '\032');
  EXPECT_EQ(line, 1);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(count, 2);
}

TEST_F(AnswersTest, ControlCharacterAtTheTerminal) {
  // The bell is the fifth character of the second line, after b, e, e and p.
  terminal("ok\nbeep\007\n");
  std::vector<std::string> got;
  const auto r = run_captured([&] { got = read_answers(2); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  %% Found a Control Character in the terminal data (or input file)"), 0) << r.out;
  EXPECT_GE(find_line(lines, "    at character position 5 in line 2"), 0) << r.out;
  EXPECT_GE(find_line(lines, "    [The offending character has ICHAR value 7.]"), 0);
}

TEST_F(AnswersTest, AnswerLengthLimits) {
  struct length_case {
    std::string line;
    bool stops;
    std::size_t answer_length;  // trimmed length of the answer when accepted
  };
  // The limit applies to what is left when the comment is gone: 500 letters with a comment pass,
  // 501 letters stop, and 500 letters with two blanks before the comment stop as well, since those
  // blanks make 502 characters.
  const std::string a500(500, 'a');
  const std::vector<length_case> cases = {
      {a500, false, 500},
      {a500 + "! comment beyond the limit", false, 500},
      {a500 + "b", true, 0},
      {a500 + "  ! blanks in front of the comment count", true, 0},
      {std::string(600, 'c'), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.size());
    reset_run_state();
    use_lines({c.line});
    // The receiving string is longer than the limit, so an answer of exactly 500 is not cut by the
    // caller and its trimmed length is meaningful.
    std::string answer(600, ' ');
    const auto r = run_captured([&] { krincs(answer, st_); });
    EXPECT_EQ(r.stopped, c.stops) << r.out;
    if (c.stops) {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(has(r.out, "  Maximum number of characters accepted is 500 but")) << r.out;
      EXPECT_TRUE(has(r.out, " (E-Terminal input too long)")) << r.out;
    } else {
      EXPECT_EQ(fixed_text::trim_right(answer).size(), c.answer_length);
    }
  }
  // Only the first 512 characters of a line are read.
  reset_run_state();
  use_lines({std::string(600, 'd')});
  const auto r = run_captured([&] { std::string a(600, ' '); krincs(a, st_); });
  EXPECT_TRUE(has(r.out, "   input line has at least 512 non-comment characters.")) << r.out;
  EXPECT_GE(find_line(lines_of(r.out), " " + std::string(512, 'd')), 0);
}

TEST_F(AnswersTest, LineTooLongToTakeInNamesItsSource) {
  const std::string huge(5000, 'x');
  // From the Stored-input file.
  use_lines({huge});
  auto r = run_captured([&] { std::string a(600, ' '); krincs(a, st_); });
  EXPECT_GE(find_line(lines_of(r.out), "  %% A line of the Stored-input file is longer than 4096 characters."), 0)
      << r.out;
  // From a data file read on its own unit: that file is named, not the
  // Stored-input file.
  reset_run_state();
  const std::filesystem::path data = dir_ / "values.txt";
  write_lines(data, {"1 2", huge});
  const std::int32_t unit = open_file(data, fio::file_status::old, fio::file_action::read);
  std::string a(600, ' ');
  bool done = false;
  krinc2(unit, a, done, st_);
  ASSERT_TRUE(done);
  // In recovery mode a failed read from a file unit returns with done false and a message, leaving
  // the decision to the caller.
  r = run_captured([&] { krinc2(unit, a, done, st_); });
  EXPECT_FALSE(done);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  %% A line of the file " + data.string() + " is longer than 4096 characters."), 0)
      << r.out;
  EXPECT_TRUE(!has(r.out, "Stored-input")) << r.out;
  EXPECT_GE(find_line(lines, "  Error reading from file."), 0) << r.out;
}

TEST_F(AnswersTest, EndOfTheSource) {
  // Stored-input file in state "u": the run stops at its end.
  use_lines({"only"});
  // One line is there for two reads, so the second meets the end. In state u nothing takes over
  // from the file; state a, used for an incomplete file, goes on at the terminal.
  auto r = run_captured([&] { read_answers(2); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  // End of the terminal input.
  reset_run_state();
  terminal("");
  r = run_captured([&] { read_answers(1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "   **STOP since end of file reached during"), 0) << r.out;
  EXPECT_GE(find_line(lines, "     a read statement from default input unit *."), 0) << r.out;
  EXPECT_GE(find_line(lines, " (E--END OF FILE DURING READ)"), 0) << r.out;
}

TEST_F(AnswersTest, IncompleteStoredInputContinuesAtTheTerminal) {
  const std::int32_t logunit = open_file(dir_ / "run.log", fio::file_status::replace, fio::file_action::write);
  // The log is set to mode l before reading starts, so that the change to b at the switch to the
  // terminal can be seen below.
  krslog(true, logunit, "l", st_);
  const std::int32_t sti = use_sti("incomplete.sti", 'a', true);
  terminal("third ! typed\n");
  std::vector<std::string> got;
  const auto r = run_captured([&] { got = read_answers(3); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "third"}));
  // Terminal from now on, answers stored on the same file, LOG mode "b".
  char state = '?';
  std::int32_t unit = 0;
  krsti(state, unit, st_);
  EXPECT_EQ(state, 'n');
  std::int32_t sifunit = 0;
  EXPECT_TRUE(krsif(sifunit, st_));
  EXPECT_EQ(sifunit, sti);
  char logmode = '?';
  krlog(logmode, unit, st_);
  EXPECT_EQ(logmode, 'b');
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "   Please respond to the previous prompt and to all that follow."), 0) << r.out;
  EXPECT_GE(find_line(lines, "   Your answers will be added to this Stored-input file."), 0) << r.out;
  EXPECT_TRUE(has(r.out, "Finished reading incomplete Stored-input file")) << r.out;
  EXPECT_GE(find_line(lines, " third ! typed"), 0) << r.out;
  // The files are closed before being read back, since the line added last could still sit in a
  // buffer. It is stored as typed, with its comment, whereas the answer delivered was just third.
  fio::close_all();
  EXPECT_EQ(file_lines(dir_ / "incomplete.sti"),
            (std::vector<std::string>{"first  ! the first answer", "second", "third ! typed"}));
}

TEST_F(AnswersTest, ReadErrors) {
  // Recovery mode asks again; a source that keeps failing ends the run.
  terminal("");
  // Without a buffer the stream is in the bad state, which is a read error and not an end of file,
  // and asking again cannot cure it, so the repeats must be limited.
  std::cin.rdbuf(nullptr);
  auto r = run_captured([&] { read_answers(1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Please input it again."), 0) << r.out;
  EXPECT_GE(find_line(lines, " (E-Repeated errors reading input)"), 0) << r.out;
  // Non-recovery mode: the first error stops the run as unexpected input.
  reset_run_state();
  krsrec(false, st_);
  std::cin.rdbuf(nullptr);
  r = run_captured([&] { read_answers(1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Error reading your input."), 0) << r.out;
  EXPECT_EQ(find_line(lines, "  Please input it again."), -1) << r.out;
  EXPECT_GE(find_line(lines, " (E-Unexpected input in non-recovery mode)"), 0) << r.out;
}

TEST_F(AnswersTest, FileUnitLinesAreNotEchoedOrChecked) {
  const std::int32_t unit = open_file(fixture("comments.sti"), fio::file_status::old, fio::file_action::read);
  std::vector<std::string> got;
  // This fixture was read as Stored input above. Comments and !! are treated alike, but nothing is
  // echoed and the tab stays a tab. Seven reads reach last, as the two comment lines yield no
  // answer.
  const auto r = run_captured([&] {
    for (int i = 0; i < 7; ++i) {
      std::string a(20, ' ');
      bool done = false;
      krinc2(unit, a, done, st_);
      EXPECT_TRUE(done);
      got.emplace_back(fixed_text::trim_right(a));
    }
  });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(got, (std::vector<std::string>{"abc", "", "a!b", "!", "", "tab\there", "last"}));
  // The end of the file: reported, done false in recovery mode, a stop otherwise.
  bool done = true;
  std::string a(5, ' ');
  auto end = run_captured([&] { krinc2(unit, a, done, st_); });
  EXPECT_FALSE(end.stopped);
  EXPECT_FALSE(done);
  EXPECT_GE(find_line(lines_of(end.out), "  Error reading from file."), 0);
  krsrec(false, st_);
  end = run_captured([&] { krinc2(unit, a, done, st_); });
  ASSERT_TRUE(end.stopped);
  EXPECT_EQ(end.status, 1);
  EXPECT_GE(find_line(lines_of(end.out), " (E-Unexpected input in non-recovery mode)"), 0);
}

TEST_F(AnswersTest, LineBookkeeping) {
  std::string ch(1, ' ');
  std::int32_t line = 0, col = 0, count = 0;
  // Action i adds one to the line count of the slot chosen by the state: n has its own, while u
  // and a share the Stored-input slot.
  for (int i = 1; i <= 3; ++i) krstil("i", 'n', ch, line, col, count, st_);
  EXPECT_EQ(count, 3);
  krstil("i", 'a', ch, line, col, count, st_);
  EXPECT_EQ(count, 1);  // the Stored-input slot counts apart
  line = 4;
  col = 9;
  krstil("s", 'u', "Z", line, col, count, st_);
  krstil("?", 'a', ch, line, col, count, st_);
  EXPECT_EQ(ch, "Z");
  EXPECT_EQ(line, 4);
  EXPECT_EQ(col, 9);
  krstil("L", 'n', ch, line, col, count, st_);
  EXPECT_EQ(count, 3);
  krstil("b", 'n', ch, line, col, count, st_);
  // Action b was given n, yet the u slot is empty too, so it clears both.
  krstil("?", 'u', ch, line, col, count, st_);
  EXPECT_EQ(ch, " ");
  EXPECT_EQ(line + col + count, 0);

  // An unknown action is a mistake in the calling program, hence status 4, where wrong input gives
  // 1.
  const auto r = run_captured([&] { krstil("x", 'n', ch, line, col, count, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_GE(find_line(lines_of(r.out), " (E-Unexpected ACTION=x)"), 0) << r.out;
}

}  // namespace
