/*
 * Checks the readers that interpret an answer: whole numbers, numbers within bounds, one letter
 * out of a list, yes or no, and lists of integers. Wrong answers are tried in batch, where they
 * must stop the run, and in recovery mode, where a message is printed and the next line of the
 * file serves as the new answer. A replay test also ties storing answers to reading them back,
 * which works only if the stored lines are the raw ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "startup/answers.h"
#include "startup/answers_fixture.h"
#include "support/stop_capture.h"

namespace {

using answers_test::AnswersFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class AnswersTypedTest : public AnswersFixture {
 protected:
  // The answers of the replay fixture, read with the typed readers.
  std::vector<std::string> replay_dialogue() {
    // The order of the calls has to follow the lines of replay.sti, as each reader takes the next
    // one; the two ansck calls expect y and then n.
    std::vector<std::string> got;
    std::string text(40, ' ');
    krincs(text, st_);
    got.emplace_back(fixed_text::trim_right(text));
    std::int32_t n = 0;
    krinnt(n, st_);
    got.push_back(std::to_string(n));
    krbet(1, 10, n, st_);
    got.push_back(std::to_string(n));
    std::string c(1, ' ');
    ansck(c, "yn", st_);
    got.push_back(c);
    ansck(c, "yn", st_);
    got.push_back(c);
    for (int i = 0; i < 2; ++i) {
      krincs(text, st_);
      got.emplace_back(fixed_text::trim_right(text));
    }
    return got;
  }
};

TEST_F(AnswersTypedTest, StoredInputsReplayGiveTheSameAnswers) {
  // First run: answers from the fixture, copied to a store-inputs file.
  use_sti("replay.sti");
  const auto stored = dir_ / "stored.sti";
  const std::int32_t sif = open_file(stored, fio::file_status::replace, fio::file_action::write);
  // Storing is switched on before the first read, or the copy would lack its first line.
  krssif(true, sif, st_);
  std::vector<std::string> first;
  const auto r1 = run_captured([&] { first = replay_dialogue(); });
  ASSERT_FALSE(r1.stopped) << r1.out;
  EXPECT_EQ(first, (std::vector<std::string>{"model", "3", "7", "y", "n", "path\\\\new\\\\\\end",
                                             "Another answer ! not a comment"}));
  // Closing brings the copy to disk before it is compared. It must hold raw lines: if the
  // processed last answer were stored, its ! would start a comment in the second run and leave
  // only Another answer.
  fio::close_all();
  // The copy holds every line as read, comments included.
  EXPECT_EQ(file_lines(stored), file_lines(fixture("replay.sti")));

  // Second run: the stored file as the Stored-input file.
  reset_run_state();
  use_sti_path(stored);
  std::vector<std::string> second;
  const auto r2 = run_captured([&] { second = replay_dialogue(); });
  ASSERT_FALSE(r2.stopped) << r2.out;
  EXPECT_EQ(second, first);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

struct batch_case {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(std::string&)> read;
  const char* status_line;  // third line of the common error format
};

TEST_F(AnswersTypedTest, WrongAnswerInBatchStopsTheRun) {
  const std::vector<batch_case> cases = {
      {"letter not allowed", {"x"},
       [](std::string& st) { std::string c(1, ' '); ansck(c, "yn", st); },
       " (E-Unexpected choice in batch)"},
      {"integer below the minimum", {"3"},
       [](std::string& st) { std::int32_t v = 0; krinim(v, 10, st); },
       " (E-Unexpected input in non-recovery mode)"},
      {"not an integer", {"abc"},
       [](std::string& st) { std::int32_t v = 0; krinnt(v, st); },
       " (E-Unexpected input in non-recovery mode)"},
      {"integer out of range", {"501"},
       [](std::string& st) { std::int32_t v = 0; krbet(0, 500, v, st); },
       " (E-INVALID INPUT IN NON-RECOVERY MODE)"},
      {"different file name", {"y"},
       [](std::string& st) { bool again = false; krdfnm(again, st); },
       " (E-Unexpected input in non-recovery mode)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    // The stopped reader may have left a message in st_, so it is blanked before it is passed to
    // the next one.
    st_.assign(70, ' ');
    use_lines(c.lines, true);
    const auto r = run_captured([&] { c.read(st_); });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_GE(find_line(lines_of(r.out), c.status_line), 0) << r.out;
  }
}

TEST_F(AnswersTypedTest, RecoveryModeAsksAgain) {
  // A letter: accepted in either case and returned in the case of the list.
  use_sti("choice_retry.sti", 'u', false);
  std::string c(1, ' ');
  auto r = run_captured([&] { ansck(c, "yn", st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(c, "y");
  auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Your choice 'x' is not one of those expected."), 0) << r.out;
  EXPECT_GE(find_line(lines, "  Your choice must be one of the following:"), 0);
  EXPECT_GE(find_line(lines, "   y  n"), 0);
  EXPECT_GE(find_line(lines, " Please enter your choice again."), 0);

  // A bounded integer.
  reset_run_state();
  use_sti("between.sti", 'u', false);
  std::int32_t v = 0;
  r = run_captured([&] { krbet(0, 500, v, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(v, 7);
  lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Your input 501 is larger than expected."), 0) << r.out;
  EXPECT_GE(find_line(lines, "   It must not be more than 500."), 0);
  EXPECT_GE(find_line(lines, "   (It must be between 0 and 500.)"), 0);

  // A minimum, after an answer that is not a number at all.
  reset_run_state();
  use_sti("numbers_retry.sti", 'u', false);
  // An answer that is not a number and one below 10 are refused with messages of their own before
  // 12 is accepted; v still held 7, so 12 is a new value.
  r = run_captured([&] { krinim(v, 10, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(v, 12);
  lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Please input the number again."), 0) << r.out;
  EXPECT_GE(find_line(lines, "  Your response must be greater than or equal to 10."), 0);
  EXPECT_GE(find_line(lines, "  Please enter your response again."), 0);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(AnswersTypedTest, LongListsOfLettersAreNotShown) {
  use_lines({"?", "k"}, false);
  std::string c(1, ' ');
  const std::string letters = "abcdefghijklmnopqrstu";  // 21 letters
  // The ? is refused first, which is when the list would be printed; with the two letters y and n
  // it is, with 21 it is not.
  const auto r = run_captured([&] { ansck(c, letters, st_); });
  EXPECT_EQ(c, "k");
  EXPECT_EQ(find_line(lines_of(r.out), "  Your choice must be one of the following:"), -1) << r.out;
  // A choice that is not one character long is an internal error.
  std::string two(2, ' ');
  const auto bad = run_captured([&] { ansck(two, "yn", st_); });
  ASSERT_TRUE(bad.stopped);
  EXPECT_EQ(bad.status, 4);
}

TEST_F(AnswersTypedTest, DifferentFileNameQuestion) {
  struct q {
    const char* answer;
    bool again;
  };
  // The blank answer takes the default, the capital Y of [Y/n], and both cases of a letter count.
  for (const q& c : {q{"n", false}, q{"", true}, q{"Y", true}, q{"N", false}}) {
    SCOPED_TRACE(c.answer);
    reset_run_state();
    use_lines({c.answer}, false);
    // Starting from the opposite value shows that krdfnm sets again and does not merely leave it.
    bool again = !c.again;
    const auto r = run_captured([&] { krdfnm(again, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(again, c.again);
    const auto lines = lines_of(r.out);
    EXPECT_GE(find_line(lines, "  Do you wish to enter a different file name?    [Y/n]"), 0);
    // Compares two truth values: the notice has to be there after a no and absent after a yes.
    EXPECT_EQ(find_line(lines, "   (Not attempting again to open the file.)") >= 0, !c.again);
  }
}

TEST_F(AnswersTypedTest, IntegerListsThroughTheTerminalReaders) {
  use_lines({"2*4, -1", "9"}, true);
  std::array<std::int32_t, 8> a{};
  // Four numbers go to positions 2, 4, 6 and 8, counted from 1, which are elements 1, 3, 5 and 7
  // of a. The first line yields three (2*4 is 4 twice, then -1), so a second line is read for the
  // 9.
  const auto r = run_captured([&] { krinia(8, a, 2, 4, 2, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(a, (std::array<std::int32_t, 8>{0, 4, 0, 4, 0, -1, 0, 9}));
  // A bad position is an internal error through krini2.
  const auto bad = run_captured([&] { krinia(8, a, 0, 1, 1, st_); });
  ASSERT_TRUE(bad.stopped);
  EXPECT_EQ(bad.status, 4);
  EXPECT_GE(find_line(lines_of(bad.out), " (E-ST/NUMBER/JUMP problem)"), 0) << bad.out;
}

}  // namespace
