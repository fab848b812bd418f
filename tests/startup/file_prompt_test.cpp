/*
 * Runs the openers that take a name from the caller or ask for one, with typed answers queued by
 * use_lines. A name is completed with its suffix, opened, and returned in fname, whose length is
 * the room the whole name must fit. The tests follow what happens when this goes wrong: a new
 * question, a return with ok false, or a stop, depending on where the name came from, the recovery
 * mode and whether the file is essential. After a stop, the run state is reset before the next
 * case.
 */
#include "startup/file_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "startup/answers_fixture.h"
#include "startup/file_open.h"
#include "support/stop_capture.h"

namespace {

using answers_test::AnswersFixture;
namespace fs = std::filesystem;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Typed names are relative to the temporary directory, which is the current
// directory during each test.
class FilePromptTest : public AnswersFixture {
 protected:
  FilePromptTest() : AnswersFixture(true) {}
  void SetUp() override {
    AnswersFixture::SetUp();
    // Several tests open missing files on purpose; a zero wait keeps their retries from taking
    // real time.
    file_open::vars().retry_wait_ms = 0;
  }
  // krunit "new" stores the number it picks in its argument, so the 0 is just a starting value.
  std::int32_t new_unit() {
    std::int32_t unit = 0;
    krunit("new", unit, st_);
    return unit;
  }
  // Counts whole lines that are equal. find_line gives one position, which cannot show that a
  // prompt appeared twice or did not come back.
  static int count_lines(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

TEST_F(FilePromptTest, SuffixIsAppendedUnlessPresent) {
  struct suffix_case {
    const char* given;
    const char* opened;
  };
  // The suffix is compared without regard to case, so MODEL.SL4 stays as typed. "model.sl" ends in
  // just part of ".sl4" and therefore gets the full suffix, giving model.sl.sl4.
  for (const auto& c : {suffix_case{"model", "model.sl4"}, suffix_case{"MODEL.SL4", "MODEL.SL4"},
                        suffix_case{"model.sl", "model.sl.sl4"}}) {
    SCOPED_TRACE(c.given);
    std::string fname(64, ' ');
    bool ok = false;
    const auto r = run_captured([&] { opflps(new_unit(), "new", "formatted", c.given, ".sl4", fname, ok, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(ok) << r.out;
    EXPECT_EQ(fixed_text::trim_right(fname), c.opened);
    EXPECT_TRUE(fs::exists(dir_ / c.opened));
  }
  // Depth 0 shows that the opener and what it called took their entries off the call stack again.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(FilePromptTest, FailedOpenOfAGivenName) {
  // Recovery mode: returns without asking.
  std::string fname(64, ' ');
  // Starts as true, so the check below proves that the failed open cleared it.
  bool ok = true;
  auto r = run_captured([&] { opflps(new_unit(), "old", "formatted", "missing", ".sl4", fname, ok, st_); });
  ASSERT_FALSE(r.stopped);
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.out.find("Do you wish to enter a different file name?"), std::string::npos) << r.out;
  // Non-recovery mode: the run stops as unexpected input.
  krsrec(false, st_);
  r = run_captured([&] { opflps(new_unit(), "old", "formatted", "missing", ".sl4", fname, ok, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_GE(find_line(lines_of(r.out), " (E-Unexpected input in non-recovery mode)"), 0) << r.out;
  // An essential file stops the run in any mode.
  reset_run_state();
  // Set again after the reset, so that the missing file below costs no waiting.
  file_open::vars().retry_wait_ms = 0;
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  // The first true says that a name is given, and the last one marks the file as essential. That
  // is enough to stop the run although the reset has undone the switch to non-recovery mode.
  r = run_captured([&] {
    opsfl(new_unit(), true, "missing.txt", "old", "formatted", false, " ", false, " ", 0, acrecl, fname, lusnam,
          true, ok, st_);
  });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_GE(find_line(lines_of(r.out), " (E-Unable to open an essential file)"), 0) << r.out;
}

TEST_F(FilePromptTest, TypedNameIsCutToMakeRoomForTheSuffix) {
  // fname has room for 12 characters and ".sl4" takes 4, so the first 8 of the 14 typed ones are
  // kept: "abcdefgh.sl4". A given name that does not fit stops the run instead.
  use_lines({"abcdefghijklmn"}, false);
  std::string fname(12, ' ');
  bool ok = false;
  const auto r = run_captured([&] { opapps(new_unit(), "new", "formatted", ".sl4", fname, ok, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(ok);
  EXPECT_EQ(fname, "abcdefgh.sl4");
  EXPECT_TRUE(fs::exists(dir_ / "abcdefgh.sl4"));
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  Input the full name (excluding suffix) of this file."), 0) << r.out;
  EXPECT_GE(find_line(lines, "   (The suffix '.sl4' will be appended automatically to your input.)"), 0);
}

TEST_F(FilePromptTest, EmptyAnswerWithoutDefaultAsksForAnotherName) {
  // The empty line is refused, "y" accepts the offer to try again, and the third line is the name
  // used. The prompt therefore appears twice.
  use_lines({"", "y", "good.txt"}, false);
  std::string fname(64, ' ');
  bool ok = false;
  const auto r = run_captured([&] { opfile(new_unit(), "new", "formatted", fname, ok, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(ok);
  EXPECT_EQ(fixed_text::trim_right(fname), "good.txt");
  const auto lines = lines_of(r.out);
  EXPECT_EQ(count_lines(lines, "  Input the full name (INCLUDING suffix) of this file."), 2);
  const int refused = find_line(lines, "  Filenames should not begin with a blank character.");
  EXPECT_GE(refused, 0) << r.out;
  // The search starts at the refusal, so the question must come after it.
  EXPECT_GT(find_line(lines, "  Do you wish to enter a different file name?    [Y/n]", refused), refused);
}

TEST_F(FilePromptTest, DefaultNameIsOfferedOnlyUntilItFails) {
  // The default does not exist; the user then types another name.
  fs::path other = dir_ / "other.txt";
  { std::ofstream(other) << "data\n"; }
  // The empty line takes the default, which becomes deffile.txt and is not found; "y" asks for
  // another name, and "other" becomes other.txt.
  use_lines({"", "y", "other"}, false);
  std::string fname(64, ' ');
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  bool ok = false;
  const auto r = run_captured([&] {
    opsfl(new_unit(), false, " ", "old", "formatted", true, ".txt", true, "deffile", 0, acrecl, fname, lusnam,
          false, ok, st_);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(ok);
  EXPECT_EQ(fixed_text::trim_right(fname), "other.txt");
  // lusnam is the length of the full name: 5 for "other" and 4 for ".txt".
  EXPECT_EQ(lusnam, 9);
  const auto lines = lines_of(r.out);
  // Two prompts are answered but the offer is printed once, so the failed default is not offered
  // again.
  EXPECT_EQ(count_lines(lines, "    Enter a CARRIAGE-RETURN to use the name 'deffile'."), 1) << r.out;
  EXPECT_NE(r.out.find("deffile.txt"), std::string::npos) << r.out;  // the failed open names it
}

TEST_F(FilePromptTest, LeadingBlankIsKeptWhenADefaultIsOffered) {
  // Where no default is offered, an empty answer is refused as beginning with a blank. Here the
  // blank is taken as part of the name, and lusnam counts it: 1 + 4 + 4 = 9.
  use_lines({" name"}, false);
  std::string fname(64, ' ');
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  bool ok = false;
  const auto r = run_captured([&] {
    opsfl(new_unit(), false, " ", "new", "formatted", true, ".txt", true, "deffile", 0, acrecl, fname, lusnam,
          false, ok, st_);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(ok);
  EXPECT_EQ(fixed_text::trim_right(fname), " name.txt");
  EXPECT_EQ(lusnam, 9);
  EXPECT_TRUE(fs::exists(dir_ / " name.txt"));
}

TEST_F(FilePromptTest, GivenNamesThatDoNotFitStopTheRun) {
  struct fit_case {
    bool appsuf;
    const char* name;
    const char* status_line;
  };
  // fname holds 12 characters. In the first row 10 plus the 4 of ".sl4" make 14; in the second the
  // 13 of the name alone are too many, and its suffix plays no part because appsuf is false.
  for (const auto& c : {fit_case{true, "abcdefghij", " (E-NAME plus SUFFIX too long)"},
                        fit_case{false, "abcdefghijklm", " (E-NAME too long)"}}) {
    SCOPED_TRACE(c.status_line);
    // The stop in the previous row cut the run short, so the state and the message text start
    // afresh.
    reset_run_state();
    st_.assign(70, ' ');
    std::string fname(12, ' ');
    std::int32_t acrecl = 0;
    std::int32_t lusnam = 0;
    bool ok = false;
    const auto r = run_captured([&] {
      opsfl(new_unit(), true, c.name, "new", "formatted", c.appsuf, ".sl4", false, " ", 0, acrecl, fname, lusnam,
            false, ok, st_);
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    EXPECT_GE(find_line(lines_of(r.out), c.status_line), 0) << r.out;
  }
}

}  // namespace
