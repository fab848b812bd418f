// Long vectors on direct-access work files. (The sequential work-file arrays
// are tested with the counted blocks they share, in seq_layout_test.cpp.)
#include "har_array/work_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// The tests share one unit and one starting record, so a vector's head record is record 3 and its
// data records follow from record 4 on.
constexpr std::int32_t unit = 9131;
constexpr std::int64_t dirst = 3;
// 20 bytes of counters and 180 values of 8 bytes.
constexpr std::int64_t recl = 20 + 180 * 8;

// The counters as they lie in a data record, packed: KREC in bytes 0-7, NUMHERE in 8-11, STPOS in
// 12-19. The compiler may pad this struct, so it must be filled field by field, never by one copy
// of the whole.
struct data_record {
  std::int64_t krec = 0;
  std::int32_t numhere = 0;
  std::int64_t stpos = 0;
};

class LongVectorTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { reset_run_state(); }

  // A fresh run with an empty work file open on the unit.
  void fresh() {
    // Tests with several cases call this once per case, so the reset has to come before the unit
    // is opened again. st_ is not blanked here and carries over between cases.
    reset_run_state();
    fio::open_spec spec;
    spec.name = dir_.file("work.dwk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::direct;
    spec.form = fio::file_form::unformatted;
    spec.recl = recl;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }

  std::vector<std::byte> raw(std::int64_t record) {
    std::vector<std::byte> b(recl);
    EXPECT_EQ(fio::read_direct(unit, record, b), 0);
    return b;
  }
  data_record counters(std::int64_t record) {
    const std::vector<std::byte> b = raw(record);
    data_record d;
    std::memcpy(&d.krec, b.data(), 8);
    std::memcpy(&d.numhere, b.data() + 8, 4);
    std::memcpy(&d.stpos, b.data() + 12, 8);
    return d;
  }
  // Reads, changes and rewrites the whole record, leaving its other bytes as written. Eight bytes
  // are replaced, so offsets 0 (KREC) and 12 (STPOS) fit, while offset 8 would also spill into
  // STPOS.
  void patch(std::int64_t record, std::size_t offset, std::int64_t value) {
    std::vector<std::byte> b = raw(record);
    std::memcpy(b.data() + offset, &value, 8);
    ASSERT_EQ(fio::write_direct(unit, record, b), 0);
  }

  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(LongVectorTest, BlocksRoundTripInBothPrecisions) {
  for (const bool single : {true, false}) {
    // Empty, one value, exactly one full record, one value over, and three records (180 + 180 +
    // 40).
    for (const std::int64_t n : {0, 1, 180, 181, 400}) {
      SCOPED_TRACE(::testing::Message() << "single " << single << " n " << n);
      std::vector<float> s(static_cast<std::size_t>(n));
      std::vector<double> d(static_cast<std::size_t>(n));
      for (std::int64_t i = 0; i < n; ++i) {
        s[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i) + 1.0f;
        // Most of these quotients have no exact binary form, so passing through single precision
        // on the way would change them and fail the comparison.
        d[static_cast<std::size_t>(i)] = 1.0 / static_cast<double>(i + 3);
      }
      wrvda(unit, dirst, n, single, n, s, !single, n, d, st_);

      // The first record: krec = data records + 1, the length.
      const std::int64_t k = n == 0 ? 1 : (n + 179) / 180;
      std::int64_t head[2] = {0, 0};
      std::memcpy(head, raw(dirst).data(), 16);
      EXPECT_EQ(head[0], k + 1);
      EXPECT_EQ(head[1], n);
      for (std::int64_t r = 1; r <= k; ++r) {
        const data_record c = counters(dirst + r);
        // KREC counts down to 1 at the last record. For n = 400 the head has 4 and the data
        // records 3, 2, 1, with STPOS 1, 181, 361.
        EXPECT_EQ(c.krec, k + 1 - r);
        EXPECT_EQ(c.numhere, std::min<std::int64_t>(180, n - (r - 1) * 180));
        EXPECT_EQ(c.stpos, (r - 1) * 180 + 1);
      }

      // Prefilled with a value that is never written, so an element the read skips shows up.
      std::vector<float> s2(static_cast<std::size_t>(n), -7.0f);
      std::vector<double> d2(static_cast<std::size_t>(n), -7.0);
      rdvda(unit, dirst, n, single, n, s2, !single, n, d2, st_);
      if (single) {
        EXPECT_EQ(s2, s);
      } else {
        EXPECT_EQ(d2, d);
      }
    }
  }
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(LongVectorTest, ChoiceAndSizeRefusedBeforeWriting) {
  struct row {
    bool single, dbl;
    std::int64_t length, singlesize, doublesize;
    std::string expected;
  };
  // Exactly one precision must be chosen, and its size must equal the length. The last two rows
  // have equal sizes and are still refused: 9 exceeds the 4 values held, and -2 is negative.
  const row rows[] = {
      {true, true, 4, 4, 4, "E-Error specifying logicals"},
      {false, false, 4, 4, 4, "E-Error specifying logicals"},
      {true, false, 4, 5, 4, "E-Size error, single case"},
      {false, true, 4, 4, 3, "E-Size error, double case"},
      {true, false, 9, 9, 9, "E-Size error, single case"},  // more than the vector holds
      {true, false, -2, -2, 0, "E-Size error, single case"},
  };
  const std::vector<float> s(4, 1.0f);
  const std::vector<double> d(4, 1.0);
  for (const row& r : rows) {
    fresh();
    const auto out = run_captured([&] { wrvda(unit, dirst, r.length, r.single, r.singlesize, s, r.dbl, r.doublesize, d, st_); });
    EXPECT_TRUE(out.stopped) << r.expected;
    EXPECT_EQ(out.status, 4) << r.expected;
    EXPECT_NE(out.out.find(r.expected), std::string::npos) << out.out;
    // Whole-text equality also shows that a shorter message leaves no tail of the longer one from
    // the row before.
    EXPECT_EQ(fixed_text::trim_right(st_), r.expected);
    // Not even the head record may have been written.
    EXPECT_EQ(fio::file_size(unit), 0);
  }
}

TEST_F(LongVectorTest, LengthOnFileMustBeTheWantedOne) {
  const std::vector<float> s(101, 2.0f);
  // Both 101 and 100 fit in one data record, so only the length in the head tells them apart.
  wrvda(unit, dirst, 101, true, 101, s, false, 0, {}, st_);
  std::vector<float> into(100, 0.0f);
  const auto out = run_captured([&] { rdvda(unit, dirst, 100, true, 100, into, false, 0, {}, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("TotalNumHere=101, TotalSizeVectorToRead=100"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("E-Expect TotalNumHere=TotalSizeVectorToRead"), std::string::npos) << out.out;
}

TEST_F(LongVectorTest, DamagedBlocksNeverStoreOutsideTheVector) {
  struct patch_at {
    std::int64_t record;  // relative to dirst
    std::size_t offset;
    std::int64_t value;
  };
  struct row {
    const char* what;
    std::vector<patch_at> patches;
    std::string expected;
  };
  // Undamaged, 200 values give KREC 3 in the head, then 2 (180 values from 1) and 1 (20 values
  // from 181). The last row lowers no counter wrongly: 4, 3, 2 decreases by 1 each time but does
  // not end at 1.
  const row rows[] = {
      {"start before the vector", {{2, 12, -1000}}, "E-Expect StPos to follow the values before"},
      {"start repeated", {{2, 12, 1}}, "E-Expect StPos to follow the values before"},
      {"counter not decreasing", {{2, 0, 5}}, "E-Expect KREC to decrease by 1"},
      {"last counter not 1", {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}}, "E-Expect KREC=1 at the end"},
  };
  for (const row& r : rows) {
    fresh();
    std::vector<float> s(200);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i);
    wrvda(unit, dirst, 200, true, 200, s, false, 0, {}, st_);
    for (const patch_at& p : r.patches) patch(dirst + p.record, p.offset, p.value);
    // The vector read into is the middle of a larger buffer: guards on both sides.
    std::vector<float> buffer(1400, -1.0f);
    // A start of -1000 taken unchecked would store from buffer[1200 - 1001] = buffer[199], inside
    // the front guard. The values on file are 0 to 199, so none can pass for the guard's -1.
    const std::span<float> into(buffer.data() + 1200, 200);
    const auto out = run_captured([&] { rdvda(unit, dirst, 200, true, 200, into, false, 0, {}, st_); });
    EXPECT_TRUE(out.stopped) << r.what;
    EXPECT_NE(out.out.find(r.expected), std::string::npos) << r.what << "\n" << out.out;
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 1200, -1.0f), 1200) << r.what;
  }
}

}  // namespace
