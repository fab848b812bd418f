#include "har/har_record_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using namespace read_write_error_handler;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class RecordChecksTest : public ::testing::Test {
 protected:
  void SetUp() override { open_file(); }
  void open_file() {
    reset_run_state();
    test_support::put_file(dir.file("data.har"), "");
    fio::open_spec spec;
    spec.name = dir.file("data.har");
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(57, spec), 0);
    set_error_info(57, "AB  ");
  }
  void TearDown() override { reset_run_state(); }

  // The report's first line; a failed write says so.
  std::string first_line(std::string_view doing = "reading") const {
    // Terminal lines begin with one blank.
    return "  %%Error-Encountered error while " + std::string(doing) + " file \"" + dir.file("data.har") +
           "\" at header \"AB\"";
  }
  test_support::temp_dir dir;
};

TEST_F(RecordChecksTest, RecordsFileAndHeaderInQuotes) {
  EXPECT_EQ(vars().filename.to_string(), "\"" + dir.file("data.har") + "\"");
  EXPECT_EQ(vars().headname.to_string(), "\"AB\"");
  set_error_info(57, "To be identified");
  EXPECT_EQ(vars().headname.to_string(), "\"To be identified\"");
  // A unit with no file gives an empty name.
  set_error_info(99, "XY");
  EXPECT_EQ(vars().filename.to_string(), "\"\"");
}

TEST_F(RecordChecksTest, GoodRecordsPassSilently) {
  auto result = run_captured([] {
    EXPECT_TRUE(check_read("r", 1, 0, 8, 8, "    "));
    EXPECT_TRUE(check_read("r", 2, 0, 4, 4, ""));
    EXPECT_TRUE(check_write("w", 3, 0));
    EXPECT_TRUE(check_write("w", 4, -1));
  });
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.out, "");
}

TEST_F(RecordChecksTest, FirstFailingTestIsReported) {
  struct row {
    int status;
    int before, after;
    std::string lead_in;
    std::string status_text;
  };
  const row rows[] = {
      {5, 8, 8, "    ", "E-Error in read"},
      {-1, 8, 8, "    ", "E-End of file during read"},
      {0, 8, 9, "    ", "E-Record length mismatch"},
      {0, 8, 8, "  x ", "E-Nonblank at start of record"},
      {5, 8, 9, "xxxx", "E-Error in read"},
  };
  for (const row& r : rows) {
    open_file();
    auto result = run_captured([&] { check_read("parse_header_v3 ", 67, r.status, r.before, r.after, r.lead_in); });
    EXPECT_TRUE(result.stopped) << r.status_text;
    const auto lines = lines_of(result.out);
    const int first = find_line(lines, first_line());
    ASSERT_GE(first, 0) << result.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(first) + 1], "          This happened in routine parse_header_v3 at line 67");
    EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:parse_header_v3"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(r.status_text), std::string::npos) << result.out;
  }
  // A write that fails for want of space (status 28): the write-error report
  // of the unit, naming its file and the full disk, with its status text.
  auto write = run_captured([] { check_write("write_header_v3", 12, 28); });
  EXPECT_TRUE(write.stopped);
  EXPECT_EQ(write.status, 1) << write.out;
  const auto lines = lines_of(write.out);
  EXPECT_GE(find_line(lines, first_line("writing")), 0) << write.out;
  EXPECT_LT(find_line(lines, first_line()), 0) << write.out;
  EXPECT_NE(write.out.find("** ERROR during write to unit number 57."), std::string::npos) << write.out;
  EXPECT_NE(write.out.find("(IOSTAT value is 28.)"), std::string::npos) << write.out;
  EXPECT_NE(write.out.find("(No space is left on the device: the disk is full.)"), std::string::npos) << write.out;
  EXPECT_GE(find_line(lines, "   File is: " + dir.file("data.har")), 0) << write.out;
  EXPECT_NE(write.out.find("(ERROR RETURN FROM ROUTINE:write_header_v3"), std::string::npos) << write.out;
  EXPECT_NE(write.out.find("(E-WRITE ERROR)"), std::string::npos) << write.out;
  EXPECT_EQ(write.out.find("internal program error"), std::string::npos) << write.out;
}

// A record that cannot be read or that contradicts itself is a damaged input
// file, and a failed write is a write error of the file (a full disk, say):
// the run ends as an error of the run (exit status 1), without the internal
// error's notice.
TEST_F(RecordChecksTest, DamagedRecordsAndFailedWritesAreErrorsOfTheRun) {
  struct row {
    std::string_view status_text;
    std::string_view doing;
  };
  const row rows[] = {
      {err_read, "reading"},     {err_end_of_file, "reading"}, {err_length_mismatch, "reading"},
      {err_nonblank, "reading"}, {err_bad_size, "reading"},    {err_write, "writing"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.status_text));
    open_file();
    auto result = run_captured([&] { report_failure("read_header_v3", 12, r.status_text); });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_GE(find_line(lines_of(result.out), first_line(r.doing)), 0) << result.out;
    EXPECT_EQ(result.out.find("internal program error"), std::string::npos) << result.out;
  }
}

// A header that no valid file holds, though its records were read well: a
// line names the file and header and what is wrong with them, then the run
// ends as an error of the run with the check's status text; no record report.
TEST_F(RecordChecksTest, DamagedHeaderNamesItsFileAndHeader) {
  struct row {
    std::string_view cause;  // empty: the default
    std::string_view said;
  };
  const row rows[] = {
      {"", "it is not as a Header Array file holds a header."},
      {damaged_records_left, "its data go on in records after the header's last value."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.said));
    open_file();
    auto result = run_captured([&] {
      if (r.cause.empty()) {
        report_damaged("read_Header_2R", "Storage Type Unknown");
      } else {
        report_damaged("read_Header_2R", "Nrec /= 0 at end of write", r.cause);
      }
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.status, 1) << result.out;
    const auto lines = lines_of(result.out);
    EXPECT_GE(find_line(lines, "  %% The file \"" + dir.file("data.har") + "\" is damaged at header \"AB\": " +
                                   std::string(r.said)),
              0)
        << result.out;
    EXPECT_LT(find_line(lines, first_line()), 0) << result.out;
    EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:read_Header_2R)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(r.cause.empty() ? "(E-Storage Type Unknown)" : "(E-Nrec /= 0 at end of write)"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("internal program error"), std::string::npos) << result.out;
  }
}

TEST_F(RecordChecksTest, UnderAnErrorContextEveryFailedTestIsReported) {
  // An active context lets the stop return: the remaining tests still run.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  bool ok = true;
  auto result = run_captured([&] { ok = check_read("r", 7, -1, 8, 9, "x   "); });
  analysis.close();
  EXPECT_FALSE(result.stopped) << result.out;
  EXPECT_FALSE(ok);
  const auto lines = lines_of(result.out);
  int reports = 0;
  for (const auto& l : lines) reports += l == first_line() ? 1 : 0;
  EXPECT_EQ(reports, 3) << result.out;
}

}  // namespace
