// The Data Work file: the values of every coefficient with a place on it,
// read back block by block as the update of the next step reads them, in
// either precision; coefficients without a place are not written; the
// refusals.
#include "results/data_work_file.h"

#include <gtest/gtest.h>

#include "fileio/fio.h"
#include "har_array/work_files.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"
#include "values/reads_fixture.h"

namespace {

using test_support::run_captured;

constexpr std::int32_t dwkun = 9142;
// A record: 20 bytes of counters and 180 values of 8 bytes.
constexpr std::int64_t recl = 20 + 180 * 8;

class DataWorkFileTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    real_[1] = {1, 2, 3, 4, 5, 6};
    dbl_[1] = {1.25, 2.5, 3.75, 4.0, 5.5, 6.125};
    real_[3] = {7, 8, 9};
    dbl_[3] = {-7.5, 8.5, 1e-300};
    real_[5] = {10, 11, 12};
    dbl_[5] = {10, 11, 12};
    auto& t = qbqgcom1::vars();
    // V from record 1 (its 6 values take a counter record and one data
    // record), S from record 3; MAP, N and X have no place.
    t.dwkpos = std::vector<std::int64_t>{1, 0, 3, -1, 0};
    t.csow = std::vector<bool>(5, false);
    fio::open_spec spec;
    spec.name = dir_.file("data.dwk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::direct;
    spec.form = fio::file_form::unformatted;
    spec.recl = recl;
    ASSERT_EQ(fio::open(dwkun, spec), 0) << fio::last_message(dwkun);
  }
  void TearDown() override {
    fio::close(dwkun);
    reads_fixture::TearDown();
  }
  template <typename T>
  std::vector<T> read_back(std::int64_t pos, std::int64_t n) {
    std::vector<T> v(static_cast<std::size_t>(n), T(-1));
    float f = 0.0F;
    double d = 0.0;
    if constexpr (std::is_same_v<T, float>) {
      rdvda(dwkun, pos, n, true, n, v, false, 1, std::span<double>(&d, 1), st_);
    } else {
      rdvda(dwkun, pos, n, false, 1, std::span<float>(&f, 1), true, n, v, st_);
    }
    return v;
  }
};

// Each coefficient with a place comes back from its first record in the
// precision of the run; nothing else is on the file.
TEST_F(DataWorkFileTest, ValuesComeBackFromTheirPlaces) {
  for (const bool dbl : {false, true}) {
    SCOPED_TRACE(dbl);
    qgbas1::vars().usedoublec = dbl;
    const auto r = run_captured([&] { data_work_file::qgwdwk(dwkun, true, 200, true, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NE(r.out.find("(Writing the Data Work file.)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\\n"), std::string::npos) << r.out;  // the line break is no text
    ASSERT_EQ(fio::flush(dwkun), 0);
    EXPECT_EQ(fio::file_size(dwkun).value_or(0), 4 * recl);
    if (dbl) {
      EXPECT_EQ(read_back<double>(1, 6), dbl_[1]);
      EXPECT_EQ(read_back<double>(3, 3), dbl_[3]);
    } else {
      EXPECT_EQ(read_back<float>(1, 6), real_[1]);
      EXPECT_EQ(read_back<float>(3, 3), real_[3]);
    }
  }
  // Without the echo nothing is said.
  const auto quiet = run_captured([&] { data_work_file::qgwdwk(dwkun, true, 200, false, st_); });
  ASSERT_FALSE(quiet.stopped) << quiet.out;
  EXPECT_EQ(quiet.out.find("Data Work"), std::string::npos) << quiet.out;
}

TEST_F(DataWorkFileTest, Refusals) {
  auto r = run_captured([&] { data_work_file::qgwdwk(dwkun, false, 200, false, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(Storing coefficient values for update at next step.)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-Expect PCSHM to be true"), std::string::npos) << r.out;

  // A coefficient that is read, not calculated, has no business there.
  (*qbqgcom1::vars().csow)[2] = true;
  st_.assign(70, ' ');
  r = run_captured([&] { data_work_file::qgwdwk(dwkun, true, 200, false, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Expect CSOW false"), std::string::npos) << r.out;
}

}  // namespace
