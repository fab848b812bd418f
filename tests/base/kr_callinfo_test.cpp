/*
 * Exercises the stack of active routines and the tracing, timing and profile output built on it.
 * Program arguments are set first, init_callinfo then reads the trace level from them, and guards
 * or explicit push and pop calls enter and leave routines. print_time_summary finally prints the
 * table and, when tracing is on, leaves test.callgraph in the current directory. Stack, arguments
 * and open units are process-wide, so the fixture clears them around each test and works in a
 * temporary directory.
 */
#include "base/kr_callinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/process_args.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Push and pop must be given the very same characters, not merely equal ones, so each name is one
// constant shared by both sides.
constexpr std::string_view qgsim_tag = "QGSIM";
constexpr std::string_view outer_tag = "OUTER";
constexpr std::string_view inner_tag = "INNER";
constexpr std::string_view deep_tag = "DEEP";
constexpr std::string_view recur_tag = "RECUR";

class CallinfoTest : public ::testing::Test {
 protected:
  // Empty arguments mean no trace word; a test that wants tracing sets its own words before it
  // calls init_callinfo.
  void SetUp() override {
    reset_run_state();
    process_args::set(std::vector<std::string>{});
  }
  void TearDown() override {
    // Units are closed while the temporary directory still exists, since work_ is destroyed only
    // after TearDown has run.
    fio::close_all();
    process_args::set(std::vector<std::string>{});
    reset_run_state();
  }

  // A fresh temporary directory, the current directory during the test.
  test_support::temp_work_dir work_;
};

TEST_F(CallinfoTest, GuardPushesAndPopsOnEveryExit) {
  // The first argument is the time limit for the timing list and the third the greatest stack
  // depth that is shown while tracing.
  kr_callinfo::init_callinfo(0.05f, false, 55);
  {
    kr_callinfo::guard outer(outer_tag);
    EXPECT_EQ(kr_callinfo::stack_depth(), 1);
    {
      kr_callinfo::guard inner(inner_tag);
      EXPECT_EQ(kr_callinfo::stack_depth(), 2);
    }
    EXPECT_EQ(kr_callinfo::stack_depth(), 1);
  }
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

// The guards are destroyed while run_stop unwinds, yet they must not pop: the entries stay to tell
// where the run stopped. Hence a depth of 2 here, where a normal exit would give 0.
TEST_F(CallinfoTest, StopExceptionLeavesTheStackAsItWas) {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  const auto r = run_captured([] {
    kr_callinfo::guard outer(outer_tag);
    kr_callinfo::guard inner(inner_tag);
    throw termination::run_stop{1};
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(kr_callinfo::stack_depth(), 2);
}

// Pop compares the identity of the text, not its characters, so a copy of the top name counts as a
// mismatch and ends the run with status 1.
TEST_F(CallinfoTest, PopWithEqualTextOfAnotherObjectIsAMismatch) {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(outer_tag);
  kr_callinfo::callinfo_push(qgsim_tag);
  const std::string copy(qgsim_tag);  // same characters, another text
  const auto r = run_captured([&] { kr_callinfo::callinfo_pop(copy); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  const int head = find_line(lines, " ERROR:Something went wrong with the callinfo counting:");
  // At least 1, not 0, because the line before the heading is read as well.
  ASSERT_GE(head, 1) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head - 1)], " " + std::string(60, '*'));
  // The top entry's name is shown in its 32 characters.
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)], " Last Push From: QGSIM" + std::string(27, ' '));
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 2)], "  Pop From : QGSIM");
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 3)], " ABORT NOW");
  // The search starts at head, so only a stack listing after the mismatch report counts. Its
  // entries begin two lines down, oldest first.
  const int stack = find_line(lines, " CALLSTACK INFORMATION:", head);
  ASSERT_GT(stack, head);
  EXPECT_EQ(lines[static_cast<std::size_t>(stack + 2)], " \tOUTER");
  EXPECT_EQ(lines[static_cast<std::size_t>(stack + 3)], " \tQGSIM");
  EXPECT_NE(r.out.find(" Please contact "), std::string::npos);
}

// callinfo_drop reports a name that is not on top by returning false, where callinfo_pop would end
// the run.
TEST_F(CallinfoTest, DropTakesOffOnlyTheTopEntryAndNeverStops) {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(outer_tag);
  kr_callinfo::callinfo_push(inner_tag);
  const std::string copy(inner_tag);  // same characters, another text
  struct row {
    std::string_view name;
    bool dropped;
    int depth;
  };
  // The rows share one stack and depend on their order. OUTER is refused while INNER lies above
  // it, the second INNER is refused because it has already gone, and the last OUTER meets an empty
  // stack.
  const row rows[] = {{outer_tag, false, 2}, {copy, false, 2}, {inner_tag, true, 1},
                      {inner_tag, false, 1}, {outer_tag, true, 0}, {outer_tag, false, 0}};
  for (const row& r : rows) {
    // Starts as the opposite of the expected result, so a call that never assigns it fails the
    // check.
    bool dropped = !r.dropped;
    const auto res = run_captured([&] { dropped = kr_callinfo::callinfo_drop(r.name); });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(dropped, r.dropped);
    EXPECT_EQ(kr_callinfo::stack_depth(), r.depth);
  }
}

TEST_F(CallinfoTest, DropOfAnEntryWithoutAStartTimeDoesNotStop) {
  // Pushed above the traced level, so the profile's time stacks hold no
  // start time for it when it leaves at a traced level.
  process_args::set(std::vector<std::string>{"--trace=1"});
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(outer_tag, 2);
  bool dropped = false;
  const auto res = run_captured([&] { dropped = kr_callinfo::callinfo_drop(outer_tag); });
  EXPECT_FALSE(res.stopped);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

// An empty stack takes the same path as a wrong name and does not run below the bottom.
TEST_F(CallinfoTest, PopOnAnEmptyStackIsAMismatch) {
  const auto r = run_captured([] { kr_callinfo::callinfo_pop(qgsim_tag); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR:Something went wrong with the callinfo counting:"), std::string::npos);
}

// The stack holds 1000 entries. The 1001st push is refused before anything is stored, so the depth
// is still 1000 after the stop.
TEST_F(CallinfoTest, PushBeyondTheStackEndsTheRunWithoutOverrun) {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  for (int i = 0; i < 1000; ++i) kr_callinfo::callinfo_push(recur_tag);
  EXPECT_EQ(kr_callinfo::stack_depth(), 1000);
  const auto r = run_captured([] { kr_callinfo::callinfo_push(deep_tag); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR:The callinfo stack is full (1000 entries):"), std::string::npos);
  EXPECT_NE(r.out.find("  Push From : DEEP"), std::string::npos);
  EXPECT_EQ(kr_callinfo::stack_depth(), 1000);
}

// Unlike pop, print_callstack compares names by their characters and ignores trailing blanks, so
// "OUTER  " is taken for the top entry and not listed twice. The added name is only printed:
// KRTEST is absent from the second listing.
TEST_F(CallinfoTest, PrintCallstackAddsACallerThatIsNotOnTop) {
  kr_callinfo::callinfo_push(outer_tag);
  const auto with_other = run_captured([] { kr_callinfo::print_callstack("KRTEST"); });
  EXPECT_EQ(with_other.out, " CALLSTACK INFORMATION:\n  \n \tOUTER\n \tKRTEST\n");
  const auto with_top = run_captured([] { kr_callinfo::print_callstack("OUTER  "); });
  EXPECT_EQ(with_top.out, " CALLSTACK INFORMATION:\n  \n \tOUTER\n");
  kr_callinfo::callinfo_pop(outer_tag);
}

// The guards use the default level 1, which is not timed unless a trace word asks for it.
TEST_F(CallinfoTest, WithoutTraceNothingIsTimedOrWritten) {
  kr_callinfo::init_callinfo(0.05f, true, 55);
  const auto r = run_captured([] {
    kr_callinfo::guard outer(outer_tag);
    kr_callinfo::guard inner(inner_tag);
  });
  const auto summary = run_captured([] { kr_callinfo::print_time_summary(); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(summary.out, "");
  EXPECT_FALSE(fs::exists("test.callgraph"));
}

TEST_F(CallinfoTest, TraceLevelAndDepthSelectWhatIsTraced) {
  // Other words are passed over, and with two trace words the level 2 takes effect, as INNER at
  // level 2 is traced.
  process_args::set(std::vector<std::string>{"-cmf", "x.cmf", "--trace=1", "--trace=2"});
  // A negative time limit lists every timed routine, however short its time.
  kr_callinfo::init_callinfo(-1.0f, false, 2);
  // Guards leave in reverse order, so INNER's closing line comes before OUTER's. The hidden one is
  // gone before DEEP enters, which puts DEEP at depth 3, beyond the limit of 2.
  const auto r = run_captured([] {
    kr_callinfo::guard outer(outer_tag);          // level 1, depth 1
    kr_callinfo::guard inner(inner_tag, 2);       // level 2, depth 2
    { kr_callinfo::guard hidden(qgsim_tag, 3); }  // level 3: not traced
    kr_callinfo::guard deep(deep_tag);            // depth 3: timed, not shown
  });
  const auto lines = lines_of(r.out);
  // Two entry lines and two exit lines; each depth adds three arrows.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], " 1 >>>OUTER");
  EXPECT_EQ(lines[1], " 2 >>>>>>INNER");
  EXPECT_EQ(lines[2].rfind(" 2 <<<<<<INNER Time: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind(" 1 <<<OUTER Time: ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("/"), std::string::npos);

  const auto summary = run_captured([] { kr_callinfo::print_time_summary(); });
  EXPECT_NE(summary.out.find("TIMING INFORMATION"), std::string::npos);
  // DEEP was timed although it was not shown; QGSIM was not timed at all.
  EXPECT_NE(summary.out.find(" DEEP "), std::string::npos) << summary.out;
  EXPECT_EQ(summary.out.find("QGSIM"), std::string::npos);
}

TEST_F(CallinfoTest, ProfileFileListsRoutinesAndCallerCalleePairs) {
  process_args::set(std::vector<std::string>{"--trace=4"});
  kr_callinfo::init_callinfo(-1.0f, false, 55);
  const auto r = run_captured([] {
    kr_callinfo::guard outer(outer_tag);
    for (int i = 0; i < 3; ++i) {
      kr_callinfo::guard inner(inner_tag);
      kr_callinfo::guard again(inner_tag);  // recursion: its own caller
    }
    // Called while OUTER is still on the stack; a routine that has not yet returned must be listed
    // too.
    kr_callinfo::print_time_summary();
  });
  const auto profile = lines_of(file_bytes("test.callgraph"));
  // The size is checked before the fixed positions are read, here and again before the pair lines.
  ASSERT_GE(profile.size(), 5u) << r.out;
  EXPECT_EQ(profile[0], "events:Walltime");
  EXPECT_EQ(profile[1].rfind("summary:", 0), 0u);
  EXPECT_EQ(profile[2], "fn=(1) OUTER");
  EXPECT_EQ(profile[3].rfind("1 ", 0), 0u);
  EXPECT_EQ(profile[4], "fn=(2) INNER");
  // Only the pair (INNER called by OUTER) appears; the recursive pair does not.
  ASSERT_EQ(profile.size(), 10u);
  // A routine's name is written once with its number; later lines refer to it by the number alone.
  EXPECT_EQ(profile[6], "fn=(1)");
  EXPECT_EQ(profile[7], "cfn=(2)");
  EXPECT_EQ(profile[8], "calls=3 1");
  // The 3 comes from the loop: OUTER enters INNER once per round, and the nested entries are not
  // added to it.
  EXPECT_EQ(profile[9].rfind("1 ", 0), 0u);
  // The timing table has one line per routine, 96 characters wide.
  const auto lines = lines_of(r.out);
  const int header =
      find_line(lines, "         SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
  ASSERT_GE(header, 0) << r.out;
  // The first routine stands two lines below the header.
  const std::string& row = lines[static_cast<std::size_t>(header + 2)];
  EXPECT_EQ(row.size(), 97u) << row;
}

struct bad_trace_case {
  const char* word;
};

class CallinfoBadTraceTest : public CallinfoTest, public ::testing::WithParamInterface<bad_trace_case> {};

// A malformed level is not replaced by a default: the run ends during init_callinfo, and the
// message goes to the error stream, not to the normal output.
TEST_P(CallinfoBadTraceTest, MalformedTraceWordStopsWithFailure) {
  process_args::set(std::vector<std::string>{GetParam().word});
  const auto r = run_captured([] { kr_callinfo::init_callinfo(0.05f, false, 55); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("STOP cmd has to be --trace=info_level", 0), 0u) << r.err;
}

// The words lack the equals sign, have nothing after it, or give a level that is not a whole
// number: text, a fraction, a lone sign.
INSTANTIATE_TEST_SUITE_P(Words, CallinfoBadTraceTest,
                         ::testing::Values(bad_trace_case{"--trace"}, bad_trace_case{"--traceX"},
                                           bad_trace_case{"--trace="}, bad_trace_case{"--trace=two"},
                                           bad_trace_case{"--trace=1.5"}, bad_trace_case{"--trace=-"}));

TEST_F(CallinfoTest, TraceLevelReadsEightCharactersIgnoringBlanks) {
  // The eight characters after the equals sign are a blank, the 3 and six blanks, so the level is
  // 3 and the 99 lies outside. Were it read too, the level would be 399 and INNER at level 4 would
  // show up.
  process_args::set(std::vector<std::string>{"--trace= 3      99"});
  kr_callinfo::init_callinfo(0.05f, false, 55);
  const auto r = run_captured([] {
    kr_callinfo::guard three(outer_tag, 3);
    kr_callinfo::guard four(inner_tag, 4);
  });
  EXPECT_NE(r.out.find(">>>OUTER"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("INNER"), std::string::npos);
}

// After destroy_callinfo the record's containers are gone: the next entry
// into a routine at a level that is timed finds no list and ends the run; a
// new start works.
TEST_F(CallinfoTest, DestroyFreesTheContainers) {
  // No trace word is set, so the guards below name level 0, which is timed even then.
  kr_callinfo::init_callinfo(0.05f, false, 55);
  { kr_callinfo::guard outer(outer_tag, 0); }
  kr_callinfo::destroy_callinfo();
  const auto r = run_captured([] { kr_callinfo::callinfo_push(inner_tag, 0); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  // The stop has left its mark on the run state, so it is reset before the containers are built
  // anew.
  reset_run_state();
  kr_callinfo::init_callinfo(0.05f, false, 55);
  {
    kr_callinfo::guard inner(inner_tag, 0);
    EXPECT_EQ(kr_callinfo::stack_depth(), 1);
  }
}

}  // namespace
