// Rows and columns of the condensed system: component counts from the
// argument sets, offsets that skip blocks outside the condensed system, the
// totals against the capacities of the simulation arrays.
#include "simstep/condensed_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace condensed_layout_test {

using i32v = std::vector<std::int32_t>;

class CondensedLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(CondensedLayoutTest, ComponentCountsAndOffsets) {
  // Sets 1..3 of sizes 3, 5, 2. Variables: X(1) "c"; Y(2) "b"; Z(3) "c";
  // S() "c" scalar; W(1,2) "c" but not in the program; U(2,3) "c".
  const i32v ssz{3, 5, 2};
  const i32v vcnind{1, 1, 1, 0, 2, 2};
  const i32v vcstn{1, 2, 3, 1, 2, 2, 3};
  const std::string vcpgch = "yyyyny", vcstat = "cbcccc";
  // Equations: E1(1,3) "c", E2() "b", E3(2) "c".
  const i32v eqnind{2, 0, 1}, eqstn{1, 3, 2};
  const std::string eqpgch = "yyy", eqstat = "cbc";
  condensed_layout::layout_tables t{6, vcnind, vcstn, vcpgch, vcstat, 3, eqnind, eqstn, eqpgch, eqstat, ssz, 100, 100};
  i32v ncp(6), neq(3), colbf(6), rowbf(3);
  std::int32_t totcol = -1, totrow = -1;
  condensed_layout::qgpreq(t, ncp, neq, colbf, totcol, rowbf, totrow, st_);
  EXPECT_EQ(ncp, (i32v{3, 5, 2, 1, 0, 10}));
  // Y is skipped (status b); W is condensed but has no components.
  EXPECT_EQ(colbf, (i32v{0, 3, 3, 5, 6, 6}));
  EXPECT_EQ(totcol, 16);
  EXPECT_EQ(neq, (i32v{6, 1, 5}));
  EXPECT_EQ(rowbf, (i32v{0, 6, 6}));
  EXPECT_EQ(totrow, 11);
}

TEST_F(CondensedLayoutTest, StatusesCBCGiveOffsetsZeroThreeThree) {
  const i32v ncp{3, 5, 2}, neq{4};
  const std::string vcstat = "cbc", eqstat = "c";
  i32v colbf(3), rowbf(1);
  std::int32_t totcol = 0, totrow = 0;
  condensed_layout::qgrcbf(3, ncp, vcstat, 1, neq, eqstat, colbf, rowbf, totcol, totrow, st_);
  EXPECT_EQ(colbf, (i32v{0, 3, 3}));
  EXPECT_EQ(totcol, 5);
  EXPECT_EQ(totrow, 4);
}

TEST_F(CondensedLayoutTest, InternalErrors) {
  struct bad_case {
    std::string vcstat, eqstat, vcpgch, message;
  };
  const std::vector<bad_case> cases{
      {"bb", "c", "yy", "E-No vectors in condensed system"},
      {"cc", "b", "yy", "E-No equations in condensed system"},
      {"cc", "c", "yx", "E-Unexpected OBINCH"},
  };
  const i32v ssz{2}, vcnind{1, 1}, vcstn{1, 1}, eqnind{1}, eqstn{1};
  for (const auto& c : cases) {
    reset_run_state();
    st_.assign(70, ' ');
    condensed_layout::layout_tables t{2, vcnind, vcstn, c.vcpgch, c.vcstat, 1, eqnind, eqstn, "y", c.eqstat, ssz,
                                      10, 10};
    i32v ncp(2), neq(1), colbf(2), rowbf(1);
    std::int32_t totcol = 0, totrow = 0;
    const auto r = test_support::run_captured(
        [&] { condensed_layout::qgpreq(t, ncp, neq, colbf, totcol, rowbf, totrow, st_); });
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_EQ(r.status, 4) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST_F(CondensedLayoutTest, CapacityChecks) {
  // One variable of 4 components, one equation block of 3 rows.
  const i32v ssz{4, 3}, vcnind{1}, vcstn{1}, eqnind{1}, eqstn{2};
  struct cap_case {
    std::int32_t mmnrow, mmncol;
    bool fails;
    std::string parameter;
  };
  const std::vector<cap_case> cases{
      {3, 4, false, ""}, {2, 4, true, "MMNROW"}, {3, 3, true, "MMNCOL"}, {9, 9, false, ""}};
  for (const auto& c : cases) {
    reset_run_state();
    st_.assign(70, ' ');
    condensed_layout::layout_tables t{1, vcnind, vcstn, "y", "c", 1, eqnind, eqstn, "y", "c", ssz, c.mmncol, c.mmnrow};
    i32v ncp(1), neq(1), colbf(1), rowbf(1);
    std::int32_t totcol = 0, totrow = 0;
    const auto r = test_support::run_captured(
        [&] { condensed_layout::qgpreq(t, ncp, neq, colbf, totcol, rowbf, totrow, st_); });
    EXPECT_EQ(r.stopped, c.fails) << c.mmnrow << " " << c.mmncol;
    if (!c.fails) continue;
    EXPECT_NE(r.out.find("Parameter problem with '" + c.parameter + "'"), std::string::npos) << r.out;
  }
}

}  // namespace condensed_layout_test
