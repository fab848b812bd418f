// Extrapolating the updated data: each component of a coefficient from the
// calculations' values, its figures and code counted, its record kept over
// subintervals.
#include "multistep/data_extrapolation.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include <filesystem>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "har_array/numeric_headers.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"

namespace {

class DataExtrapolationTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = "euler";
  }
};

// Euler 1, 2, 3: component 1 identical (code 3, 6 figures), component 2
// 0, 5, 7 (code 7, 1 figure, value 9/2 x 7 - 4 x 5 = 11.5), component 3
// 1, 2, 1.5 (code 16, no figures, the third value kept).
TEST_F(DataExtrapolationTest, ThreeCalculations) {
  const std::vector<std::int32_t> steps{1, 2, 3};
  std::vector<double> work = {4.0, 0.0, 1.0,   // calculation 1
                              4.0, 5.0, 2.0,   // calculation 2
                              4.0, 7.0, 1.5};  // calculation 3
  std::vector<fixed_text::text<4>> records(3);
  accuracy_reports::statistics stats;
  stats.reset(6);
  std::vector<std::int32_t> dnpfig(21, 0);
  std::string st(70, ' ');
  data_extrapolation::extrapolate_values(work, 3, 3, steps, "euler", 6, 0, true, true, records, stats, dnpfig, st);
  EXPECT_DOUBLE_EQ(work[0], 4.0);
  EXPECT_NEAR(work[1], 11.5, 1e-12);
  EXPECT_EQ(work[2], 1.5);
  EXPECT_EQ(stats.sum[2], 1);
  EXPECT_EQ(stats.sum[6], 1);
  EXPECT_EQ(stats.sum[15], 1);
  EXPECT_EQ(stats.minf[15], 0);
  EXPECT_EQ(dnpfig[6], 1);
  EXPECT_EQ(dnpfig[1], 1);
  EXPECT_EQ(dnpfig[0], 1);
  EXPECT_EQ(std::string(records[0].view()), "6633");
  EXPECT_EQ(std::string(records[1].view()), "6177");
  EXPECT_EQ(std::string(records[2].view()), std::string("60") + char('0' + 16) + char('0' + 16));

  // A second subinterval (a redo, say) keeps the smaller figures and the
  // combined code: 7 then 3 combine to 7.
  work = {0.0, 2.0, 1.0,   // calculation 1
          5.0, 2.0, 2.0,   // calculation 2
          7.0, 2.0, 1.5};  // calculation 3
  data_extrapolation::extrapolate_values(work, 3, 3, steps, "euler", 6, 0, true, false, records, stats, dnpfig, st);
  EXPECT_EQ(std::string(records[0].view()), "6137");
}

// Two calculations: extrapolated, nothing counted, no record.
TEST_F(DataExtrapolationTest, TwoCalculations) {
  const std::vector<std::int32_t> steps{2, 4};
  std::vector<double> work = {10.0, -1.0, 11.0, -2.0};
  std::vector<fixed_text::text<4>> records(2);
  accuracy_reports::statistics stats;
  stats.reset(6);
  std::vector<std::int32_t> dnpfig(21, 0);
  std::string st(70, ' ');
  data_extrapolation::extrapolate_values(work, 2, 2, steps, "euler", 6, 0, true, true, records, stats, dnpfig, st);
  EXPECT_DOUBLE_EQ(work[0], 12.0);
  EXPECT_DOUBLE_EQ(work[1], -3.0);
  for (auto c : stats.sum) EXPECT_EQ(c, 0);
  for (auto c : dnpfig) EXPECT_EQ(c, 0);
  EXPECT_EQ(std::string(records[0].view()), std::string(4, ' '));
}

// Debug option 44 names a component whose extrapolation raised a
// floating-point flag, with its values; a clean component is not listed.
TEST_F(DataExtrapolationTest, ArithmeticProblemListedUnderDebugOption) {
  qgdebg::set(qgdebg::coefficient_accuracy_details, 1);
  const std::vector<std::int32_t> steps{1, 2, 3};
  // Component 2: extrapolations far beyond single precision overflow when
  // they are rounded.
  std::vector<double> work = {1.0, -3.0e38,   // calculation 1
                              1.0, 3.0e38,    // calculation 2
                              1.0, -3.0e38};  // calculation 3
  std::vector<fixed_text::text<4>> records(2);
  accuracy_reports::statistics stats;
  stats.reset(6);
  std::vector<std::int32_t> dnpfig(21, 0);
  std::string st(70, ' ');
  std::feclearexcept(FE_ALL_EXCEPT);
  const auto r = test_support::run_captured([&] {
    data_extrapolation::extrapolate_values(work, 2, 3, steps, "euler", 6, 0, false, true, records, stats, dnpfig, st,
                                           "VOUT");
  });
  std::feclearexcept(FE_ALL_EXCEPT);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out.find("comp 1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("** Arith prob with comp 2 of Coefficient \"VOUT\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NMSTSL=3. First 2 results are "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("figures agree, code "), std::string::npos) << r.out;
}

// The whole subinterval end of the data: one updated coefficient over a set
// of three elements, its values of the three Euler calculations (1, 2, 3
// steps) in the UC5 to UC7 files; the extrapolated values become its updated
// values, the figures are counted and no UC file is left behind.
class DataExtrapolationFiles : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {}}}, {{"V", 'r', {1}, 'n', 'y'}});
    allocate(1);
    // The extents the value writers read: the one argument of 3 elements.
    auto& q = qbqgcom1::vars();
    q.csdim = std::vector<std::int32_t>(static_cast<std::size_t>(7 * q.mmncs), 1);
    (*q.csdim)[0] = 3;
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = "euler";
    auto& m5 = mvinc5::vars();
    m5.nmstsl = 3;
    m5.mstsl = {1, 2, 3};
    krbas1::vars().cmdfil = dir_.file("sim.cmf");
  }
  std::string uc_name(std::int32_t k) {
    std::string name(512, ' ');
    std::string st(70, ' ');
    qgbas1::getucxfilename(k, 1, name, st);
    return std::string(fixed_text::trim(name));
  }
  test_support::temp_dir dir_;
};

TEST_F(DataExtrapolationFiles, UpdatedValuesFromTheCalculations) {
  const std::vector<std::vector<float>> calcs = {{4.0f, 0.0f, 1.0f}, {4.0f, 5.0f, 2.0f}, {4.0f, 7.0f, 1.5f}};
  std::string st(70, ' ');
  for (std::int32_t k = 1; k <= 3; ++k) {
    std::int32_t unit = 0;
    std::string desc = "TEST  ";
    kruni2("new", unit, desc, st);
    bool ok = false;
    opflpn(unit, uc_name(k), "new", "header", ok, st);
    ASSERT_TRUE(ok) << uc_name(k);
    putrv(unit, "0001", calcs[static_cast<std::size_t>(k - 1)], 3, 1, 3, 1, "values", st);
    clfile(unit, "keep", st);
    krunit("end", unit, st);
  }
  data_extrapolation::extdat_args a;
  std::vector<std::int32_t> dsum(18, -1), dnpfig(21, -1);
  bool rtsiok = true, contsi = false;
  const auto r = test_support::run_captured([&] { data_extrapolation::qgextdat(a, 18, dsum, 20, dnpfig, rtsiok, contsi, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(contsi);
  EXPECT_NE(r.out.find("NEXT SUMMARY IS FOR ALL UPDATED DATA"), std::string::npos) << r.out;
  // The single-precision updated values of the coefficient.
  const auto& ur = cs_store[0].ur;
  ASSERT_EQ(ur.size(), 3u);
  EXPECT_EQ(ur[0], 4.0f);
  EXPECT_EQ(ur[1], 11.5f);  // 9/2 x 7 - 4 x 5
  EXPECT_EQ(ur[2], 1.5f);   // oscillating: the third calculation's value
  EXPECT_EQ(dnpfig[6], 1);
  EXPECT_EQ(dnpfig[1], 1);
  EXPECT_EQ(dnpfig[0], 1);
  EXPECT_EQ(dsum[2], 1);
  EXPECT_EQ(dsum[6], 1);
  EXPECT_EQ(dsum[15], 1);
  for (std::int32_t k = 1; k <= 4; ++k) EXPECT_FALSE(std::filesystem::exists(uc_name(k))) << uc_name(k);
}

}  // namespace
