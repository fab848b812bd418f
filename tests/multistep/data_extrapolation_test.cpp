// Extrapolating the updated data: each component of a coefficient from the
// calculations' values, its figures and code counted, its record kept over
// subintervals.
#include "multistep/data_extrapolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "har_array/numeric_headers.h"
#include "multistep/extrapolation.h"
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
  data_extrapolation::extrapolate_values(work, 3, {3, steps, "euler", 6, 0}, {true, true, records, stats, dnpfig}, st);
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
  data_extrapolation::extrapolate_values(work, 3, {3, steps, "euler", 6, 0}, {true, false, records, stats, dnpfig}, st);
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
  data_extrapolation::extrapolate_values(work, 2, {2, steps, "euler", 6, 0}, {true, true, records, stats, dnpfig}, st);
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
    data_extrapolation::extrapolate_values(work, 2, {3, steps, "euler", 6, 0}, {false, true, records, stats, dnpfig}, st,
                                           "VOUT");
  });
  std::feclearexcept(FE_ALL_EXCEPT);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out.find("comp 1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("** Arith prob with comp 2 of Coefficient \"VOUT\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NMSTSL=3. First 2 results are "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("figures agree, code "), std::string::npos) << r.out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A coefficient longer than a walk between two looks at the floating-point
// flags, three Gragg calculations: every value is what qgrex1 makes of the
// component alone and every count and record what qgtds makes of it, bit
// for bit and in order, also when some components overflow single
// precision at the edges of a walk (with debug option 44 each component
// from the first faulty one on is listed, the flags staying up), and when
// the figures are counted with another machine accuracy than the values'.
TEST_F(DataExtrapolationTest, LongCoefficientComponentByComponent) {
  struct row {
    std::string method;   // the method the figures are counted for
    std::int32_t machf;   // and their machine accuracy
    std::vector<std::int64_t> faulty;  // components (from 1) that overflow
    bool listing;         // debug option 44
  };
  const std::vector<row> rows = {
      {"gragg", 6, {}, false},
      {"gragg", 6, {1, 2048, 2049, 4500}, true},
      {"gragg", 6, {4100}, true},
      {"gragg", 5, {3000}, false},
      {"euler", 6, {}, false},
  };
  const std::int64_t n = 5000;
  const std::vector<std::int32_t> steps{2, 4, 6};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " machf " + std::to_string(r.machf) + " faults " + testing::PrintToString(r.faulty));
    reset_run_state();
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = "gragg";
    qgdebg::set(qgdebg::coefficient_accuracy_details, r.listing ? 1 : 0);
    std::vector<double> work(static_cast<std::size_t>(3 * n));
    for (std::int64_t i = 0; i < n; ++i) {
      const double a = 1.0 + 0.001 * static_cast<double>(i % 1000), k = 1.0 + 0.01 * static_cast<double>(i % 97);
      std::array<double, 3> v{};
      switch (i % 4) {
        case 0: v = {a + 0.5 / 4.0, a + 0.5 / 16.0, a + 0.5 / 36.0}; break;  // converging
        case 1: v = {k, 2.0 * k, 1.5 * k}; break;                             // oscillating
        case 2: v = {k, k, k}; break;                                         // identical
        default: v = {2.0e-5, 5.0e-5, 9.0e-5}; break;                         // near zero
      }
      if (std::find(r.faulty.begin(), r.faulty.end(), i + 1) != r.faulty.end()) v = {-3.0e38, 3.0e38, -3.0e38};
      for (std::int64_t q = 0; q < 3; ++q)
        work[static_cast<std::size_t>(q * n + i)] = static_cast<double>(static_cast<float>(v[static_cast<std::size_t>(q)]));
    }
    const std::vector<double> values = work;
    std::vector<fixed_text::text<4>> records(static_cast<std::size_t>(n));
    accuracy_reports::statistics stats;
    stats.reset(r.machf);
    std::vector<std::int32_t> dnpfig(21, 0);
    std::string st(70, ' ');
    std::feclearexcept(FE_ALL_EXCEPT);
    const auto out = test_support::run_captured([&] {
      data_extrapolation::extrapolate_values(work, n, {3, steps, r.method, r.machf, 0}, {true, true, records, stats, dnpfig}, st, "VOUT");
    });
    const bool raised = std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) != 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_FALSE(out.stopped) << out.out;
    // The flags stay up for the coefficient's report after the walk.
    EXPECT_EQ(raised, !r.faulty.empty());

    // Each component alone, in order, through the component routines.
    accuracy_reports::statistics want;
    want.reset(r.machf);
    std::vector<std::int32_t> want_dnpfig(21, 0);
    std::int32_t differ = 0;
    std::string st1(70, ' ');
    for (std::int64_t i = 0; i < n; ++i) {
      const double r1 = values[static_cast<std::size_t>(i)], r2 = values[static_cast<std::size_t>(n + i)],
                   r3 = values[static_cast<std::size_t>(2 * n + i)];
      double e = 0.0;
      extrapolation::qgrex1(3, steps, r1, r2, r3, e, st1);
      std::int32_t code = 0, nfig = 0, lnfig = 0;
      extrapolation::qgtds(3, 3, steps, static_cast<float>(r1), static_cast<float>(r2), static_cast<float>(r3),
                           r.method, r.machf, 0, code, nfig, ' ', lnfig, st1);
      ++want.sum[static_cast<std::size_t>(code - 1)];
      want.minf[static_cast<std::size_t>(code - 1)] = std::min(want.minf[static_cast<std::size_t>(code - 1)], nfig);
      if (nfig >= 0) ++want_dnpfig[static_cast<std::size_t>(nfig)];
      std::string rec(4, ' ');
      accuracy_reports::update_data_record(rec, true, r.machf, nfig, code);
      const double got = work[static_cast<std::size_t>(i)];
      if ((std::memcmp(&got, &e, sizeof e) != 0 || records[static_cast<std::size_t>(i)].view() != rec) &&
          ++differ <= 5)
        ADD_FAILURE() << "component " << i + 1 << ": " << got << " " << records[static_cast<std::size_t>(i)].view()
                      << " alone " << e << " " << rec;
      std::feclearexcept(FE_ALL_EXCEPT);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(stats.sum, want.sum);
    EXPECT_EQ(stats.minf, want.minf);
    EXPECT_EQ(dnpfig, want_dnpfig);
    // The listing: every component from the first faulty one on, once.
    const std::int64_t first = r.faulty.empty() ? n + 1 : *std::min_element(r.faulty.begin(), r.faulty.end());
    EXPECT_EQ(occurrences(out.out, "** Arith prob with comp "),
              static_cast<std::size_t>(r.listing ? n - first + 1 : 0)) << out.out.substr(0, 2000);
    if (r.listing) {
      EXPECT_EQ(occurrences(out.out, "** Arith prob with comp " + std::to_string(first) + " of"), 1u);
      EXPECT_EQ(occurrences(out.out, "** Arith prob with comp " + std::to_string(first - 1) + " of"), 0u);
    }
  }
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
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  data_extrapolation::extdat_args a{.step = step};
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
