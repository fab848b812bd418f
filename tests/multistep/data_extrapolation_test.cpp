// Extrapolating the updated data: each component of a coefficient from the
// calculations' values, its figures and code counted, its record kept over
// subintervals.
#include "multistep/data_extrapolation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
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

}  // namespace
