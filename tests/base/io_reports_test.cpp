/*
 * Calls the report and check routines of the I/O layer and compares the text they print, the
 * status text they hand back and whether they end the run. Each call goes through run_captured,
 * which turns a stop into data (stopped, status, out), so a test can go on after a fatal report.
 * The routines write into a caller's string of fixed length, 70 blanks in the fixture, and its
 * length must survive the call. Run state such as the call stack, the warning counts and the kept
 * I/O message is shared by the whole process, so the fixture resets it around each test.
 */
#include "base/io_reports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/stop_capture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// The reset after the test matters as much as the one before it: a stop or a kept message would
// otherwise reach tests of other fixtures in the same process.
class IoReportsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

// Builds the expected heading from the library name constant, so the krtios test need not repeat
// that name.
std::string heading() { return " %% " + std::string(io_reports::io_library_name) + " error message is:"; }

// The full text for 5014 has 73 characters, so a 70-character caller loses the final "ted".
// Neither allocation report stops the run; the caller has to act on the status text.
TEST_F(IoReportsTest, AllocationReportsSetTheirStatusTexts) {
  const auto already = run_captured([&] { kraerr(5014, st_); });
  EXPECT_FALSE(already.stopped);
  EXPECT_EQ(already.out,
            " \n  %% Trying to allocate something already allocated.\n  (IOSTAT value is 5014.)\n");
  // The combined text is cut to the caller's 70 characters.
  EXPECT_EQ(st_, std::string("E-Insufficient memory, or, trying to allocate something already allocated")
                     .substr(0, 70));

  std::string st(70, ' ');
  const auto memory = run_captured([&] { kraerr(1, st); });
  EXPECT_NE(memory.out.find("  %% Unable to allocate sufficient memory."), std::string::npos);
  // The 22nd character is a blank, which proves that the shorter text ends there and is not the
  // combined one used for 5014.
  EXPECT_EQ(st.substr(0, 22), "E-Insufficient memory ");
  EXPECT_EQ(st.size(), 70u);
  // Both reports came back normally, so whatever they pushed on the call stack must be off again.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

// The status value decides the outcome: 2 sets the status text and returns, while 1 ends the run
// with status 4.
TEST_F(IoReportsTest, DeallocationOfSomethingNotAllocatedStops) {
  const auto soft = run_captured([&] { krderr(2, st_); });
  EXPECT_FALSE(soft.stopped);
  EXPECT_EQ(st_.substr(0, 21), "E-Deallocation error ");
  const auto hard = run_captured([&] { krderr(1, st_); });
  ASSERT_TRUE(hard.stopped);
  EXPECT_EQ(hard.status, 4);
  EXPECT_NE(hard.out.find(" (E-Trying to deallocate something not allocated)"), std::string::npos);
}

// A text longer than the caller's string is cut and the string does not grow: 10 characters leave
// "E-Read err" of "E-Read error".
TEST_F(IoReportsTest, StatusTextsAreCutToTheCallersLength) {
  std::string shorter(10, ' ');
  run_captured([&] { krrerr(61, 5016, shorter); });
  EXPECT_EQ(shorter, "E-Read err");
}

// A status without a built-in text prints nothing, not even the heading. Status 42 is tried before
// iomsgstring is filled, because the kept message makes the same status print.
TEST_F(IoReportsTest, IoLibraryTextByStatusValue) {
  const auto eof = run_captured([] { krtios(-1); });
  EXPECT_EQ(eof.out, " \n" + heading() + "\n end-of-file condition occurred\n \n");
  const auto unknown = run_captured([] { krtios(42); });
  EXPECT_EQ(unknown.out, "");
  // A message kept from a failed open takes the place of the built-in text.
  krbas1::vars().iomsgstring = std::string_view("Cannot open file 'x.har': No such file or directory");
  const auto kept = run_captured([] { krtios(42); });
  EXPECT_NE(kept.out.find(" Cannot open file 'x.har': No such file or directory\n"), std::string::npos);
}

TEST_F(IoReportsTest, FileReports) {
  const auto eof = run_captured([&] { kreofe(61, st_); });
  EXPECT_NE(eof.out.find("   **STOP since end of file reached during\n     a read statement from unit number 61.\n"),
            std::string::npos)
      << eof.out;
  EXPECT_EQ(st_.substr(0, 27), "E--END OF FILE DURING READ ");

  const auto wr = run_captured([&] { krwerr(62, 28, st_); });
  const auto lines = lines_of(wr.out);
  const int head = find_line(lines, "   ** ERROR during write to unit number 62.");
  // The next two lines are indexed from head, so a missing heading must end the test here.
  ASSERT_GE(head, 0) << wr.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)], "      (IOSTAT value is 28.) ");
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 2)], "  Is the disk full?");
  EXPECT_EQ(st_.substr(0, 14), "E-WRITE ERROR ");
  EXPECT_EQ(krrun::krrcon(25), 'y');
}

// krrerr is given the same status for both units, so only the state of the unit can turn the read
// report into a write report.
TEST_F(IoReportsTest, ReadReportOfAUnitWhoseWritingFailedIsAWriteReport) {
  // Unit 63 writes to /dev/full, where every write fails for want of space;
  // unit 64 is not open at all.
  fio::open_spec full;
  full.name = "/dev/full";
  full.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(63, full), 0);
  // The write itself still returns 0; the lack of space shows only at the flush, which must
  // therefore come before krrerr is called.
  ASSERT_EQ(fio::write_line(63, "lost"), 0);
  ASSERT_EQ(fio::flush(63), ENOSPC);
  struct row {
    std::int32_t unit;
    bool write_report;
  };
  for (const row& r : {row{63, true}, row{64, false}}) {
    SCOPED_TRACE(r.unit);
    st_ = std::string(70, ' ');
    const auto rd = run_captured([&] { krrerr(r.unit, ENOSPC, st_); });
    const std::string unit = std::to_string(r.unit);
    // Comparing "was it found" with the expected flag checks presence for unit 63 and absence for
    // unit 64 in one statement.
    EXPECT_EQ(rd.out.find("   ** ERROR during write to unit number " + unit + ".") != std::string::npos,
              r.write_report)
        << rd.out;
    EXPECT_EQ(rd.out.find("  (No space is left on the device: the disk is full.)") != std::string::npos,
              r.write_report)
        << rd.out;
    EXPECT_EQ(rd.out.find("   **STOP since error during read from unit number " + unit + ".") != std::string::npos,
              !r.write_report)
        << rd.out;
    // Both expected texts are 13 characters long; the read text reaches that with its trailing
    // blank.
    EXPECT_EQ(st_.substr(0, 13), r.write_report ? "E-WRITE ERROR" : "E-Read error ");
  }
  // The full-disk line is for that status only.
  st_ = std::string(70, ' ');
  const auto other = run_captured([&] { krwerr(62, EIO, st_); });
  EXPECT_EQ(other.out.find("the disk is full"), std::string::npos) << other.out;
}

// peretm drops trailing blanks from the message but keeps one blank if nothing else is left,
// giving "( )". peret prints the routine name as passed, trailing blank included, and no blank
// line before it.
TEST_F(IoReportsTest, ErrorReturnLines) {
  const auto r = run_captured([] { peretm("CLFILE", "E-Error closing unit      "); });
  EXPECT_EQ(r.out, " \n   (ERROR RETURN FROM ROUTINE: CLFILE)\n   (E-Error closing unit)\n");
  const auto one = run_captured([] { peret("KRREW "); });
  EXPECT_EQ(one.out, "   (ERROR RETURN FROM ROUTINE: KRREW )\n");
  // The message has 76 characters, 2 plus 74. It is replaced by an error line, not cut, and the
  // run goes on.
  const auto too_long = run_captured([] { peretm("CLFILE", "E-" + std::string(74, 'x')); });
  EXPECT_EQ(too_long.out,
            " \n   (ERROR RETURN FROM ROUTINE: CLFILE)\n  **ERROR during internal write in PERETM.\n");
  const auto blank = run_captured([] { peretm("CLFILE", "   "); });
  EXPECT_EQ(blank.out, " \n   (ERROR RETURN FROM ROUTINE: CLFILE)\n   ( )\n");
}

// The first number is the least value allowed and the second the current one: 100 against 100
// passes silently, 99 stops. The parameter name is printed without its trailing blanks.
TEST_F(IoReportsTest, ParameterCheck) {
  const auto fine = run_captured([&] { incpar(100, 100, "MMNZ", st_); });
  EXPECT_FALSE(fine.stopped);
  EXPECT_EQ(fine.out, "");
  const auto small = run_captured([&] { incpar(100, 99, "MMNZ  ", st_); });
  ASSERT_TRUE(small.stopped);
  EXPECT_EQ(small.status, 4);
  EXPECT_NE(small.out.find("  (Parameter problem with 'MMNZ'.)\n  (Current value is 99 but should be at least 100.)"),
            std::string::npos)
      << small.out;
  EXPECT_NE(small.out.find(" (E-Parameter value problem)"), std::string::npos);
  EXPECT_EQ(st_, std::string(70, ' '));  // the caller's text is left alone
}

struct dcdev_case {
  const char* code;
  const char* text;
};

// Inherits the state resets from IoReportsTest and adds one code and its expected text per run.
class DcdevTest : public IoReportsTest, public ::testing::WithParamInterface<dcdev_case> {};

TEST_P(DcdevTest, SpellsOutTheCheckCode) {
  // Filling with '?' exposes any position that dcdev fails to overwrite; the result must be
  // blank-padded to all 40.
  std::string st(40, '?');
  dcdev(GetParam().code, st);
  EXPECT_EQ(st, fixed_text::pad(GetParam().text, 40));
}

// What follows the letter is carried over with its blank, hence "TYPE:2" for "E2" but "TYPE: 3"
// for "E 3". A second number adds the position and a second dash.
INSTANTIATE_TEST_SUITE_P(Codes, DcdevTest,
                         ::testing::Values(dcdev_case{"E 1 150", "E--TYPE: 1  POSITION: 150"},
                                           dcdev_case{"E2", "E- TYPE:2"}, dcdev_case{"E 3", "E- TYPE: 3"},
                                           dcdev_case{"E", "E"}));

// With an empty code the text is neither cleared nor padded.
TEST_F(IoReportsTest, DcdevOfAnEmptyCodeLeavesTheText) {
  std::string st = "unchanged";
  dcdev("", st);
  EXPECT_EQ(st, "unchanged");
}

// tstlei accepts a first value up to and including the second; tsteqi accepts equality only.
TEST_F(IoReportsTest, IntegerChecks) {
  EXPECT_FALSE(run_captured([&] { tstlei(3, 3, "E 2 310", st_); }).stopped);
  EXPECT_FALSE(run_captured([&] { tsteqi(3, 3, "E 2 310", st_); }).stopped);
  const auto greater = run_captured([&] { tstlei(4, 3, "E 2 310", st_); });
  ASSERT_TRUE(greater.stopped);
  EXPECT_EQ(greater.status, 4);
  EXPECT_NE(greater.out.find(" (E--TYPE: 2  POSITION: 310)"), std::string::npos) << greater.out;

  // A captured stop does not undo shared run state, so the next failing check starts from a fresh
  // one.
  reset_run_state();
  const auto unequal = run_captured([&] { tsteqi(1, 2, "E 2 311", st_); });
  EXPECT_EQ(unequal.status, 4);
  EXPECT_NE(unequal.out.find("  Their values are 1 and 2."), std::string::npos);

  reset_run_state();
  // The values are equal, so the stop comes from the code "X" alone: tsteqi checks its third
  // argument even when the comparison would pass.
  const auto badcode = run_captured([&] { tsteqi(1, 1, "X", st_); });
  EXPECT_EQ(badcode.status, 1);  // a user error
  EXPECT_NE(badcode.out.find(" (E-invalid third argument in TSTEQI)"), std::string::npos);
}

// Unlike tsteqi, tstlei does not stop on a bad code, even though 4 exceeds 3 here. It counts a
// warning and changes only the first character of the status text, from W to E.
TEST_F(IoReportsTest, BadCodeOfTstleiWarnsAndMarksTheStatus) {
  std::string st = "W-earlier warning";
  const auto r = run_captured([&] { tstlei(4, 3, "X 1", st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(st, "E-earlier warning");
  EXPECT_NE(r.out.find("  ERRVAL is 'X 1'."), std::string::npos) << r.out;
  EXPECT_EQ(termination::warning_count_of("general"), 1);
}

TEST_F(IoReportsTest, TextCheckIsCaseSensitiveAndPadsTheShorterText) {
  const auto differ = run_captured([&] { tsteqc("abc", "ABC", "E 1 150", st_); });
  ASSERT_TRUE(differ.stopped);
  EXPECT_EQ(differ.status, 4);
  EXPECT_NE(differ.out.find("  Their values are 'abc' and 'ABC'."), std::string::npos) << differ.out;

  reset_run_state();
  std::string st(70, ' ');
  // Padded to three characters, "ab" equals "ab ", so the check passes; the differing lengths
  // still cost one warning.
  const auto lengths = run_captured([&] { tsteqc("ab", "ab ", "E 1 150", st); });
  EXPECT_FALSE(lengths.stopped);
  EXPECT_NE(lengths.out.find("  Unequal lengths 2 and 3."), std::string::npos);
  EXPECT_EQ(st.substr(0, 20), "W-Warning in TSTEQC ");
  EXPECT_EQ(termination::warning_count_of("general"), 1);
}

}  // namespace
