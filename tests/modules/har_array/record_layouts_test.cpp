/*
 * Checks the record markers of variable-marker files at byte level. wr_lse writes a start or end
 * marker to a stream file and get_rl reads a start marker back, giving the record length and the
 * number of further marker bytes. The fixture rewrites one file, markers.bin, through one fixed
 * unit, which must be closed before its bytes are read or it is opened again. The last test passes
 * such a file through krtclf in both directions, tying these routines to the converter's idea of
 * the format.
 */
#include "modules/har_array/record_layouts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/fileio/fio.h"
#include "modules/har/krtclf.h"
#include "subs/base/run_state.h"
#include "subs/startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::file_bytes;
using test_support::put_file;
using test_support::run_captured;

constexpr std::int32_t unit = 9141;

// Stream access gives the bare bytes; the default record access would add length fields of its
// own. The function returns nothing because ASSERT_EQ requires that, and a failure leaves only
// this helper, not the test calling it.
void open_stream(const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
}

std::vector<int> bytes_of(const std::string& s) {
  std::vector<int> out;
  for (const char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

class RecordMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::int32_t u = 0;
    // The marker routines work on the fixed unit, but krtclf in the last test takes its units from
    // the pool, which must have been started.
    krunit("begin", u, st_);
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
    open_stream(path_, true);
    const std::byte start{253};
    EXPECT_EQ(fio::write_stream(unit, std::span<const std::byte>(&start, 1)), 0);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      std::int32_t nextra = 0;
      std::int32_t end_extra = 0;
      wr_lse(unit, "s", lengths[k], nextra, st_);
      std::vector<std::byte> data(static_cast<std::size_t>(lengths[k]));
      for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>((k + i) & 0xFF);
      EXPECT_EQ(fio::write_stream(unit, data), 0);
      // The end marker covers the data and the whole start marker: nextra further bytes plus the
      // first one. For 20000 bytes the start marker has 3 bytes, so nextra is 2 and the value
      // written is 20003.
      wr_lse(unit, "e", lengths[k] + nextra + 1, end_extra, st_);
    }
    fio::close(unit);
    return file_bytes(path_);
  }

  test_support::temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(RecordMarkerTest, MarkerBytes) {
  struct row {
    std::string_view action;
    std::int32_t value;
    std::vector<int> expected;
  };
  // A marker is value * 4 plus the number of further bytes, lowest byte first. For 16384 that is
  // 65536 + 2, giving 2, 0, 1; an end marker has the same bytes in reverse order. Two bits hold
  // the count, leaving 30 for the value, so (1 << 30) - 1 is the largest that fits.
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
    std::int32_t nextra = -1;
    EXPECT_EQ(marker(r.action, r.value, nextra), r.expected) << r.action << " " << r.value;
    EXPECT_EQ(nextra, static_cast<std::int32_t>(r.expected.size()) - 1);
  }
}

TEST_F(RecordMarkerTest, StartMarkersReadBack) {
  open_stream(path_, true);
  // Zero and the values on both sides of each size limit, written one after another. A marker read
  // with the wrong size would throw off the ones behind it.
  const std::vector<std::int32_t> values = {0, 4, 63, 64, 16383, 16384, 4194303, 4194304, (1 << 30) - 1};
  for (const std::int32_t v : values) {
    std::int32_t nextra = 0;
    wr_lse(unit, "s", v, nextra, st_);
  }
  fio::close(unit);
  open_stream(path_, false);
  for (const std::int32_t v : values) {
    std::int32_t rlen = 0, rl_size = 0;
    // Starts as true so that get_rl has to clear it; the read at the end of the file starts from
    // false for the same reason.
    bool eof = true;
    get_rl(unit, true, rlen, rl_size, eof, st_);
    EXPECT_FALSE(eof);
    EXPECT_EQ(rlen, v);
    EXPECT_EQ(rl_size, krtclf_layout::marker_size(v) - 1);
  }
  std::int32_t rlen = 0, rl_size = 0;
  bool eof = false;
  get_rl(unit, true, rlen, rl_size, eof, st_);
  EXPECT_TRUE(eof);
  EXPECT_EQ(rlen, -1);
  EXPECT_EQ(rl_size, -1);
}

TEST_F(RecordMarkerTest, RefusedMarkersAndCutMarkers) {
  std::int32_t nextra = 0;
  open_stream(path_, true);
  auto out = run_captured([&] { wr_lse(unit, "x", 4, nextra, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("E-Unexpected ACTION"), std::string::npos) << out.out;

  // The stop skips any close in this test, so the state is reset before the same unit is opened
  // again.
  reset_run_state();
  open_stream(path_, true);
  out = run_captured([&] { wr_lse(unit, "s", 1 << 30, nextra, st_); });
  EXPECT_TRUE(out.stopped);
  fio::close(unit);
  EXPECT_EQ(file_bytes(path_), "");  // nothing of a marker that cannot be held

  // A marker announcing two further bytes where the file has one.
  reset_run_state();
  // The low two bits of 0x02 announce two further bytes. An end of file in front of a marker is an
  // ordinary answer through eof, but one inside a marker stops the run.
  put_file(path_, std::string("\x02\x01", 2));
  open_stream(path_, false);
  std::int32_t rlen = 0, rl_size = 0;
  bool eof = false;
  out = run_captured([&] { get_rl(unit, true, rlen, rl_size, eof, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("end of file reached during"), std::string::npos) << out.out;
}

TEST_F(RecordMarkerTest, FilesWrittenWithTheseMarkersConvertBothWaysWithoutChange) {
  // The lengths cover start markers of one, two and three bytes, a record whose end marker is
  // longer than its start marker (63) and an empty record.
  const std::vector<std::int32_t> lengths = {4, 84, 20000, 63, 0};
  const std::string original = variable_file(lengths);
  // This is the file variable_file has just written through path_, not a second copy.
  const std::string var = dir_.file("markers.bin");
  const std::string fix = dir_.file("fixed.bin");
  const std::string back = dir_.file("back.bin");

  std::int32_t doneok = 0, result = 0;
  krtclf("lah", var, "fuj", fix, 1, doneok, result, st_);
  ASSERT_EQ(result, 1);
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
  // A further read must meet the end of the file, so the conversion added no record.
  EXPECT_EQ(fio::read_record(unit, rec), fio::iostat_end);
  fio::close(unit);

  krtclf("fuj", fix, "lah", back, 1, doneok, result, st_);
  ASSERT_EQ(result, 1);
  // Equal bytes mean that krtclf writes the same start byte and markers as wr_lse, not just the
  // same data.
  EXPECT_EQ(file_bytes(back), original);
}

}  // namespace
