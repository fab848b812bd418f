// Closing the data files between phases and at the end of a run: the state
// letters after a close, the trimming of an updated file at "XXCR", and what
// is kept and deleted after a fatal error.
#include "runfiles/data_closing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "runfiles/logical_files.h"
#include "startup/file_open.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/qbqgcom1.h"

namespace {

using test_support::run_captured;

// Sets up a file table with one original Header Array file and drives data_closing over real files
// in a temporary folder. The helpers name the file of a slot, create it with chosen headers, and
// open it through logical_files as a READ would, so that the closing code finds the unit, slot and
// state letter it works from. The tests then compare state letters, file bytes and which files
// still exist.
class DataClosingTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    file_open::vars().retry_wait_ms = 0;
    auto& t = qbqgcom1::vars();
    // Allocates one row more than the single file counted in numfl.
    qbqgcom1::allfl(2, st_);
    t.numfl = 1;
    (*t.fllnam)[0] = "basedata";
    (*t.fltyp)[0] = "old";
    (*t.flfm)[0] = 'h';
    (*t.flsm)[0] = true;
    (*t.fludst)[0] = 'y';
    auto& du = logical_files::vars();
    du.rdun = take_unit();
    du.wrun = take_unit();
  }
  void name(std::int32_t slot, const std::string& file) {
    auto& t = qbqgcom1::vars();
    (*t.afn)[static_cast<std::size_t>((slot - 1) * t.mmnfl)] = dir_.file(file);
  }
  char& afs(std::int32_t slot) {
    auto& t = qbqgcom1::vars();
    return (*t.afs)[static_cast<std::size_t>((slot - 1) * t.mmnfl)];
  }
  void har(const std::string& file, const std::vector<std::string>& headers) {
    har_test::open_har(1040, dir_.file(file), true);
    for (const auto& h : headers) putcv(1040, h, "xyz", 3, 1, 1, 1, 3, "", st_);
    har_test::close_har(1040);
  }
  void open_for_reading(std::int32_t slot) {
    auto& du = logical_files::vars();
    // The slot and the logical file number both have to be recorded in the shared variables, since
    // qgcdf gets neither as an argument. The number starts at 0, meaning no file is open on the
    // unit yet, and qgcofl sets it.
    du.rdfsno = slot;
    std::int32_t l = 0;
    logical_files::qgcofl(dir_.file("f" + std::to_string(slot) + ".har"), du.rdun, l, ' ', 'r', 'h', 1, slot, 0, st_);
    du.lfnord = l;
  }
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(DataClosingTest, ClosingBetweenPhasesSetsTheStateLetters) {
  // The letter depends on the slot: 5 ends as 'd', while 8 ends as 'k' just like the original file
  // in slot 1.
  for (const auto& [slot, state] : std::vector<std::pair<int, char>>{{5, 'd'}, {1, 'k'}, {8, 'k'}}) {
    har("f" + std::to_string(slot) + ".har", {"ABCD"});
    name(slot, "f" + std::to_string(slot) + ".har");
    open_for_reading(slot);
    EXPECT_EQ(afs(slot), 'r');
    data_closing::phase_state ps;
    data_closing::qgcdf('c', ps, st_);
    EXPECT_EQ(afs(slot), state) << slot;
    EXPECT_EQ(logical_files::vars().lfnord, 0);
  }
  data_closing::phase_state ps;
  const auto r = run_captured([&] { data_closing::qgcdf('x', ps, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-Unexpected PHASE)"), std::string::npos);
}

// A failed accuracy test on the last subinterval cuts the updated file at its
// "XXCR" header; a passed test, or an earlier subinterval, changes nothing.
TEST_F(DataClosingTest, FailedLastSubintervalTrimsTheUpdatedFile) {
  // Serves as the expected result: a file written with ABCD alone must equal, byte for byte,
  // f2.har once XXCR and the EFGH after it are cut off.
  har("short.har", {"ABCD"});
  har("f2.har", {"ABCD", "XXCR", "EFGH"});
  name(2, "f2.har");
  const auto full = test_support::file_bytes(dir_.file("f2.har"));
  data_closing::phase_state ps;
  ps.autacc = true;
  // ksint equal to nsint makes this the last subinterval.
  ps.ksint = 2;
  ps.nsint = 2;
  // The passing case runs first because the trim changes the file for good; after it, accok is the
  // one input that differs.
  ps.accok = true;
  data_closing::qgcdf('e', ps, st_);
  EXPECT_EQ(test_support::file_bytes(dir_.file("f2.har")), full);
  ps.accok = false;
  data_closing::qgcdf('e', ps, st_);
  EXPECT_EQ(test_support::file_bytes(dir_.file("f2.har")), test_support::file_bytes(dir_.file("short.har")));
}

TEST_F(DataClosingTest, AfterAFatalErrorUpdatedFilesAreKeptAndIntermediateOnesDeleted) {
  har("f2.har", {"ABCD"});
  har("f5.har", {"ABCD"});
  name(2, "f2.har");
  name(5, "f5.har");
  // Both slots get the same letter, so the different outcomes below come from the slot number: 2
  // is the updated file, 5 an intermediate one.
  afs(2) = 'd';
  afs(5) = 'd';
  data_closing::phase_state ps;
  // A normal end leaves them.
  data_closing::qgcdfe(ps, st_);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("f5.har")));
  std::string st = "E-Something failed";
  // Status texts are 70 characters wide, padded with blanks. The blank st_ above stands for a
  // normal end, and the leading "E-" here marks the fatal error.
  st.resize(70, ' ');
  const auto r = run_captured([&] { data_closing::qgcdfe(ps, st); });
  // The cleanup must return normally and leave the status as it was, so that the original error
  // can still be reported.
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(st.substr(0, 18), "E-Something failed");
  EXPECT_TRUE(std::filesystem::exists(dir_.file("f2.har")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("f5.har")));
  EXPECT_NE(r.out.find("%%Information. Retained (possibly incomplete) file"), std::string::npos) << r.out;
}

}  // namespace
