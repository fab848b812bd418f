/*
 * Tests the variable-length record markers that wr_lse writes and get_rl reads, then converts a
 * file framed with them through krtclf and back. The fixture resets the run state, takes a unit
 * from the pool and gives the tests one temporary path; the helpers open that path on the shared
 * unit, write, close, and compare the bytes on disk. The tests run from exact marker bytes through
 * reading back to refusals and I/O failures, and end with the conversion. Calls expected to stop
 * the run go through run_captured, so that the test can go on to check the output and exit status.
 */
#include "har_array/record_layouts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/krtclf.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

// The unit of the file under test, taken from the pool by the fixture.
std::int32_t unit = 0;

// With fresh set, replace discards what the path held, so byte comparisons see just the new
// output. The fatal assertion returns from this helper alone; the calling test carries on after a
// failed open.
void open_stream(const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
}

// The cast matters where char is signed: byte 0xFD would otherwise become -3 instead of 253 and
// miss the expected tables.
std::vector<int> bytes_of(const std::string& s) {
  std::vector<int> out;
  for (const char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

class RecordMarkerTest : public ::testing::Test {
 protected:
  // Also called directly inside test loops, to clear the state a captured stop leaves behind and
  // to get a unit again. The pool is started with "begin" before "new" asks for the unit; u just
  // fills the argument of the first call.
  void SetUp() override {
    reset_run_state();
    st_ = std::string(70, ' ');
    std::int32_t u = 0;
    krunit("begin", u, st_);
    krunit("new", unit, st_);
    path_ = dir_.file("markers.bin");
  }
  void TearDown() override { reset_run_state(); }

  // The bytes wr_lse writes for one marker, and its count of further bytes.
  std::vector<int> marker(std::string_view action, std::int32_t value, std::int32_t& nextra) {
    open_stream(path_, true);
    wr_lse(unit, action, value, nextra, st_);
    fio::close(unit);
    return bytes_of(file_bytes(path_));
  }

  // A variable-marker file of records of the given lengths, written with
  // wr_lse; record k holds the bytes k, k+1, ... modulo 256.
  std::string variable_file(const std::vector<std::int32_t>& lengths) {
    // The file opens with one byte ahead of the first marker. Each record is then a start marker,
    // the data and an end marker.
    open_stream(path_, true);
    const std::byte start{253};
    EXPECT_EQ(fio::write_stream(unit, std::span<const std::byte>(&start, 1)), 0);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      std::int32_t nextra = 0;
      std::int32_t end_extra = 0;
      wr_lse(unit, "s", lengths[k], nextra, st_);
      std::vector<std::byte> data(static_cast<std::size_t>(lengths[k]));
      // Starting the pattern at k makes records differ even at their first byte, so swapped or
      // shifted data shows up. In record 2, byte 254 is (2 + 254) & 0xFF = 0.
      for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>((k + i) & 0xFF);
      EXPECT_EQ(fio::write_stream(unit, data), 0);
      // The end marker counts the data plus the whole start marker, which is nextra + 1 bytes. For
      // 63 data bytes nextra is 0 and the value is 64; for 20000 it is 2 and the value is 20003.
      wr_lse(unit, "e", lengths[k] + nextra + 1, end_extra, st_);
    }
    fio::close(unit);
    return file_bytes(path_);
  }

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

// The expected bytes are value * 4 plus the number of further bytes, low byte first for "s" and in
// reverse order for "e". So 16384 gives 65536 + 2 = 0x010002, stored as 2, 0, 1 at the start and
// 1, 0, 2 at the end.
TEST_F(RecordMarkerTest, MarkerBytes) {
  struct row {
    std::string_view action;
    std::int32_t value;
    std::vector<int> expected;
  };
  const row rows[] = {
      {"s", 4, {16}},
      {"s", 63, {252}},
      {"e", 64, {1, 1}},  // the end marker of a 63-byte record: stored reversed
      {"s", 64, {1, 1}},
      {"s", 16383, {0xFD, 0xFF}},
      {"s", 16384, {2, 0, 1}},
      {"e", 16384, {1, 0, 2}},
      {"s", 4194304, {3, 0, 0, 1}},
      {"s", (1 << 30) - 1, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const row& r : rows) {
    // Starts at a value no row expects, so a call that left nextra alone would fail.
    std::int32_t nextra = -1;
    EXPECT_EQ(marker(r.action, r.value, nextra), r.expected) << r.action << " " << r.value;
    EXPECT_EQ(nextra, static_cast<std::int32_t>(r.expected.size()) - 1);
  }
}

TEST_F(RecordMarkerTest, StartMarkersReadBack) {
  struct row {
    std::int32_t value, further;
  };
  // The pairs straddle the points where a marker grows. Two bits of the marker hold the count of
  // further bytes, leaving 6, 14, 22 or 30 bits for the length, hence the steps at 64, 16384 and
  // 4194304.
  const row rows[] = {{0, 0},       {4, 0},       {63, 0},       {64, 1},         {16383, 1},
                      {16384, 2},   {4194303, 2}, {4194304, 3},  {(1 << 30) - 1, 3}};
  open_stream(path_, true);
  // Markers are written back to back with no data between them, so the read loop also proves that
  // get_rl consumes exactly one marker per call.
  for (const row& r : rows) {
    std::int32_t nextra = 0;
    wr_lse(unit, "s", r.value, nextra, st_);
    EXPECT_EQ(nextra, r.further);
  }
  fio::close(unit);
  open_stream(path_, false);
  for (const row& r : rows) {
    std::int32_t rlen = 0, rl_size = 0;
    // Preset to the opposite of the expected result, so get_rl has to clear it.
    bool eof = true;
    get_rl(unit, true, rlen, rl_size, eof, st_);
    EXPECT_FALSE(eof);
    EXPECT_EQ(rlen, r.value);
    EXPECT_EQ(rl_size, r.further);
  }
  // Running out of file exactly between markers is a normal end: eof is set, both lengths become
  // -1 and the status stays blank.
  std::int32_t rlen = 0, rl_size = 0;
  bool eof = false;
  get_rl(unit, true, rlen, rl_size, eof, st_);
  EXPECT_TRUE(eof);
  EXPECT_EQ(rlen, -1);
  EXPECT_EQ(rl_size, -1);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(RecordMarkerTest, RefusedActionsAndValuesWriteNothing) {
  struct row {
    std::string_view action;
    std::int32_t value;
    const char* message;
  };
  // Actions are case-sensitive, and the first refused length is 1 << 30, one above the largest
  // value accepted in MarkerBytes.
  const row rows[] = {{"x", 4, "E-Unexpected ACTION"},
                      {"S", 4, "E-Unexpected ACTION"},
                      {"s", 1 << 30, "E-Record length out of range"},
                      {"e", -1, "E-Record length out of range"}};
  for (const row& r : rows) {
    SetUp();
    open_stream(path_, true);
    std::int32_t nextra = 0;
    const auto out = run_captured([&] { wr_lse(unit, r.action, r.value, nextra, st_); });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 4);  // internal error
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("WR_LSE"), std::string::npos) << out.out;
    // A refused call still sets nextra, to -1 rather than a usable count.
    EXPECT_EQ(nextra, -1);
    fio::close(unit);
    // An empty file shows that the refusal comes before any byte is written.
    EXPECT_EQ(file_bytes(path_), "");
  }
}

TEST_F(RecordMarkerTest, FailedReadsAndWritesStopTheRun) {
  const std::string caller_status = "W-caller's own status";
  struct row {
    const char* what;
    std::string bytes;   // file contents
    bool write;          // wr_lse on a unit opened for reading only, else get_rl
    bool read_only_unit;
    const char* report;  // part of the class report
  };
  // In the first row the low two bits of byte 2 announce two further bytes, but just one follows.
  // The other rows need no contents, because the unit's own action makes the transfer fail.
  const row rows[] = {
      {"marker announcing two further bytes where the file has one", std::string("\x02\x01", 2), false, true,
       "end of file reached during"},
      {"read from a unit opened for writing only", "", false, false, "error during read from unit number"},
      {"write on a unit opened for reading only", "", true, true, "ERROR during write to unit number"},
  };
  for (const row& r : rows) {
    SetUp();
    st_ = caller_status + std::string(70 - caller_status.size(), ' ');
    // The file has to exist even when r.bytes is empty, since it is opened with status old.
    put_file(path_, r.bytes);
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    spec.action = r.read_only_unit ? fio::file_action::read : fio::file_action::write;
    ASSERT_EQ(fio::open(unit, spec), 0);
    std::int32_t rlen = 0, rl_size = 0, nextra = 0;
    bool eof = true;
    const auto out = run_captured([&] {
      if (r.write) {
        wr_lse(unit, "s", 4, nextra, st_);
      } else {
        get_rl(unit, true, rlen, rl_size, eof, st_);
      }
    });
    EXPECT_TRUE(out.stopped) << r.what;
    EXPECT_NE(out.out.find(r.report), std::string::npos) << r.what << ":\n" << out.out;
    EXPECT_NE(out.out.find("unit number " + std::to_string(unit)), std::string::npos) << r.what;
    EXPECT_NE(out.out.find(r.write ? "WR_LSE" : "get_rl"), std::string::npos) << r.what << ":\n" << out.out;
    // The failure is reported in the output, while the status text the caller passed in keeps its
    // own message.
    EXPECT_EQ(st_.substr(0, caller_status.size()), caller_status) << r.what;
    if (!r.write) {
      // A marker cut short is an error, not an end of file, so eof must have been cleared from its
      // preset true.
      EXPECT_FALSE(eof) << r.what;
    }
  }
}

TEST_F(RecordMarkerTest, FilesWrittenWithTheseMarkersConvertBothWaysWithoutChange) {
  // The lengths cover start markers of one, two and three bytes. 63 has a one-byte start marker
  // but a two-byte end marker, and 0 is a record without data.
  const std::vector<std::int32_t> lengths = {4, 84, 20000, 63, 0};
  const std::string original = variable_file(lengths);
  const std::string var = dir_.file("markers.bin");
  const std::string fix = dir_.file("fixed.bin");
  const std::string back = dir_.file("back.bin");

  bool doneok = false, result = false;
  // variable_file has closed the unit by now, so krtclf works on finished files by name.
  krtclf("lah", var, "fuj", fix, false, doneok, result, st_);
  ASSERT_TRUE(doneok && result);
  // The same records, framed by 4-byte lengths.
  fio::open_spec spec;
  spec.name = fix;
  spec.status = fio::file_status::old;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::vector<std::byte> rec;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    ASSERT_EQ(fio::read_record(unit, rec), 0);
    ASSERT_EQ(rec.size(), static_cast<std::size_t>(lengths[k]));
    for (std::size_t i = 0; i < rec.size(); ++i) ASSERT_EQ(rec[i], static_cast<std::byte>((k + i) & 0xFF));
  }
  // A sixth read must hit the end, which rules out extra records made from the leading byte or the
  // markers.
  EXPECT_EQ(fio::read_record(unit, rec), fio::iostat_end);
  fio::close(unit);

  krtclf("fuj", fix, "lah", back, false, doneok, result, st_);
  ASSERT_TRUE(doneok && result);
  // Comparing whole files also covers the leading byte and both markers of every record, which the
  // record reads above cannot see.
  EXPECT_EQ(file_bytes(back), original);
}

}  // namespace
