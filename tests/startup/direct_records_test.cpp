/*
 * Writes records with qbptrc, reads them back with qbgtrc, and checks the stops both make when the
 * file layer refuses. The fixture supplies one unit and one path per test, and open_direct
 * connects them with the record length and form the test needs. Closing and reopening the unit, or
 * reading the raw bytes, shows what really reached the file.
 */
#include "startup/direct_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::file_bytes;
using test_support::run_captured;

// Units come from the pool, so that the stops of failed reads and writes
// can describe the file on the unit.
class DirectRecordsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    unit = take_unit();
    path_ = dir.file("tokens.da");
  }
  // A fresh run state with the pool begun again.
  void restart() {
    // Sets unit and path_ afresh, so copies of them taken before the call are stale.
    TearDown();
    SetUp();
  }

  // Status unknown lets one helper create the file and later reopen it with its records in place.
  // A failed ASSERT returns from this helper only; the calling test runs on.
  void open_direct(std::int64_t recl, fio::file_form form, fio::file_action action = fio::file_action::readwrite) {
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::unknown;
    spec.access = fio::file_access::direct;
    spec.form = form;
    spec.action = action;
    spec.recl = recl;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }

  std::int32_t unit = 0;
  std::string path_;
  // A recognisable text, so that a routine writing to the status would show.
  std::string st_ = "caller status";
};

TEST_F(DirectRecordsTest, RecordsGoAndComeBackByNumber) {
  open_direct(4, fio::file_form::unformatted);
  // Written out of order: each lands at its own record.
  qbptrc(unit, 3, "C12*", st_);
  qbptrc(unit, 1, "OALL", st_);
  qbptrc(unit, 2, "S12 ", st_);
  fio::close(unit);
  // Records of 4 characters lie back to back: record 3 starts at offset (3 - 1) * 4 = 8, and the
  // blank of "S12 " is kept.
  EXPECT_EQ(file_bytes(path_), "OALLS12 C12*");

  open_direct(4, fio::file_form::unformatted);
  const char* expect[] = {"OALL", "S12 ", "C12*"};
  for (std::int32_t r = 3; r >= 1; --r) {
    fixed_text::text<4> tok;
    qbgtrc(unit, r, tok, st_);
    EXPECT_EQ(tok.view(), expect[r - 1]) << r;
  }
  EXPECT_EQ(st_, "caller status");  // unchanged when all is well
}

TEST_F(DirectRecordsTest, BufferLengthDecidesHowMuchMoves) {
  // 52-character records read as their 12-character short names, and a
  // short record padded by the file layer.
  open_direct(52, fio::file_form::formatted);
  const std::string rec1 = fixed_text::pad("food", 12) + fixed_text::pad("Food and drink", 40);
  qbptrc(unit, 1, rec1, st_);
  qbptrc(unit, 2, "mnfcs", st_);
  // The buffer's size is the request: 12 of the 52 characters are read, and a leftover '?' would
  // betray a character not filled.
  std::string shortname(12, '?');
  qbgtrc(unit, 1, shortname, st_);
  EXPECT_EQ(shortname, fixed_text::pad("food", 12));
  std::string whole(52, '?');
  qbgtrc(unit, 2, whole, st_);
  EXPECT_EQ(whole, fixed_text::pad("mnfcs", 52));
}

TEST_F(DirectRecordsTest, FailuresStopAsReadOrWriteErrors) {
  struct row {
    const char* name;
    bool read;
    std::int32_t recno;
    // Data for a write row; for a read row only its length counts, as the buffer size.
    std::string record;
    const char* tag;
    const char* report;  // the class report
  };
  const row rows[] = {
      {"record beyond the end", true, 5, std::string(4, ' '), "QBGTRC", "error during read"},
      {"record number 0", true, 0, std::string(4, ' '), "QBGTRC", "error during read"},
      {"buffer longer than the record", true, 1, std::string(8, ' '), "QBGTRC", "error during read"},
      {"record longer than the record length", false, 1, "ABCDE", "QBPTRC", "ERROR during write"},
      {"record number -1", false, -1, "ABCD", "QBPTRC", "ERROR during write"},
  };
  for (const row& r : rows) {
    // The previous row ended in a stopped run, so the next needs clean state.
    restart();
    open_direct(4, fio::file_form::unformatted);
    // Begins with E- like a pending error, yet the stop is still expected.
    std::string st = "E-reading the token file";
    qbptrc(unit, 1, "ABCD", st);
    std::string buf = r.record;
    const auto out = run_captured([&] {
      if (r.read) {
        qbgtrc(unit, r.recno, buf, st);
      } else {
        qbptrc(unit, r.recno, r.record, st);
      }
    });
    EXPECT_TRUE(out.stopped) << r.name;
    EXPECT_NE(out.out.find(std::string("(ERROR RETURN FROM ROUTINE:") + r.tag + ")"), std::string::npos) << r.name
                                                                                                    << out.out;
    EXPECT_NE(out.out.find(r.report), std::string::npos) << r.name << out.out;
    EXPECT_NE(out.out.find("unit number " + std::to_string(unit)), std::string::npos) << r.name << out.out;
  }
}

TEST_F(DirectRecordsTest, WriteOnAReadOnlyUnitStops) {
  open_direct(4, fio::file_form::unformatted);
  qbptrc(unit, 1, "ABCD", st_);
  fio::close(unit);
  open_direct(4, fio::file_form::unformatted, fio::file_action::read);
  const auto out = run_captured([&] { qbptrc(unit, 1, "WXYZ", st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:QBPTRC)"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("(IOSTAT value is " + std::to_string(fio::err_bad_action) + ".)"), std::string::npos)
      << out.out;
  // The refused write must leave the old record untouched.
  EXPECT_EQ(file_bytes(path_), "ABCD");
}

}  // namespace
