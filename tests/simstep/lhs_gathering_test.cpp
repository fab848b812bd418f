// Gathering of submatrix rows: the main store with its overflow onto the
// equations work file, a per-thread store grown to twice the count it
// needs, the thread limit, and the echo lines of a submatrix's counts.
#include "simstep/lhs_gathering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "runfiles/run_counts.h"
#include "support/stop_capture.h"

namespace lhs_gathering_test {

constexpr int e2k_unit = 93;

class LhsGatheringTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    if (opened_) fio::close(e2k_unit);
    reset_run_state();
  }
  void open_e2k() {
    fio::open_spec spec;
    spec.status = fio::file_status::scratch;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(e2k_unit, spec), 0);
    opened_ = true;
    run_counts::vars().e2kun = e2k_unit;
    run_counts::vars().use2un = true;
  }
  // Hands one row (values, columns within the block) over as a submatrix routine does.
  void row(std::int32_t r, std::vector<float> ent, std::vector<std::int32_t> icn, std::int32_t thread = 0) {
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    lhs_gathering::qganz2w_thread(thread, {{nz, r, ent.data(), icn.data(), 10, 100}, pass_, smnz, rhsnz, strhnz},
                                  st_);
    EXPECT_EQ(nz, 0);
  }
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's step columns
  const lu_intake::intake_pass pass_{step_};
  std::string st_ = std::string(70, ' ');
  bool opened_ = false;
};

TEST_F(LhsGatheringTest, MainStoreKeepsItsCapacityAndOverflowsInCallOrder) {
  open_e2k();
  qgmnz::allmnz2("p", 4, 4, 5, st_);  // capacity min(4, 4, 5) = 4
  auto& g = qgmnz::vars();
  g.eqnz = 0;
  row(1, {1.5f, 0.0f, -2.0f}, {1, 2, 3});  // the exact zero is skipped
  row(2, {}, {});                           // an empty row changes nothing
  row(3, {4.0f, 5.0f, 6.0f}, {2, 4, 1});
  EXPECT_EQ(g.eqnz, 5);
  EXPECT_EQ(smnz, 5);
  const std::vector<float> v(g.eqcoef.begin(), g.eqcoef.begin() + 4);
  const std::vector<std::int32_t> r(g.eqrow.begin(), g.eqrow.begin() + 4), c(g.eqcol.begin(), g.eqcol.begin() + 4);
  EXPECT_EQ(v, (std::vector<float>{1.5f, -2.0f, 4.0f, 5.0f}));
  EXPECT_EQ(r, (std::vector<std::int32_t>{11, 11, 13, 13}));
  EXPECT_EQ(c, (std::vector<std::int32_t>{101, 103, 102, 104}));
  // The fifth entry is past the capacity: it is on the work file, alone.
  fio::rewind(e2k_unit);
  float val = 0;
  std::int32_t rr = 0, cc = 0;
  int ios = 0;
  lu_intake::read_entry(e2k_unit, val, rr, cc, ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(val, 6.0f);
  EXPECT_EQ(rr, 13);
  EXPECT_EQ(cc, 101);
  lu_intake::read_entry(e2k_unit, val, rr, cc, ios);
  EXPECT_NE(ios, 0);
}

TEST_F(LhsGatheringTest, ThreadStoreGrowsToTwiceTheCountItNeeds) {
  qgmnz::all1eqnzth("p", 1, 12, st_);
  auto& t = qgmnz::vars().threads[0];
  for (int k = 0; k < 10; ++k) {
    t.eqcoef[k] = static_cast<float>(k + 1);
    t.eqrow[k] = 1;
    t.eqcol[k] = k + 1;
  }
  t.eqnz = 10;
  row(2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 1);
  EXPECT_EQ(t.mmnz, 30);
  EXPECT_EQ(t.eqnz, 15);
  EXPECT_EQ(t.eqcoef[9], 10.0f);  // the records it held are kept
  EXPECT_EQ(t.eqcoef[14], 5.0f);
  EXPECT_EQ(t.eqrow[14], 12);
  EXPECT_EQ(t.eqcol[14], 105);
  EXPECT_EQ(qgmnz::vars().eqnz, 0);  // the main store is not touched
  // A row that fits leaves the capacity alone.
  row(3, {7}, {1}, 1);
  EXPECT_EQ(t.mmnz, 30);
  EXPECT_EQ(t.eqnz, 16);
}

TEST_F(LhsGatheringTest, ThreadAboveFourIsAnInternalError) {
  const auto r = test_support::run_captured([&] { row(1, {1}, {1}, 5); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-Expect ThreadNum at most four for the present"), std::string::npos);
}

TEST_F(LhsGatheringTest, MainThreadIsUsedUnlessGatheringRunsOnThreads) {
  qgmnz::allmnz2("p", 4, 4, 4, st_);
  std::int32_t nz = 1;
  const std::vector<float> ent{2.5f};
  const std::vector<std::int32_t> icn{3};
  lhs_gathering::qganz2w({{nz, 2, ent.data(), icn.data(), 0, 0}, pass_, smnz, rhsnz, strhnz}, st_);
  EXPECT_EQ(qgmnz::vars().eqnz, 1);
  EXPECT_EQ(qgmnz::vars().eqcol[0], 3);
  EXPECT_EQ(qgmnz::vars().eqrow[0], 2);
}

TEST_F(LhsGatheringTest, EchoLines) {
  struct echo_case {
    std::int32_t lhs, rhs;
    std::string line;
  };
  const std::vector<echo_case> cases{
      {0, 0, "    (Number of nonzeros is 0.)"},
      {0, 3, "    (Number of nonzeros is 3, all corresponding to shocks.)"},
      {7, 0, "    (Number of nonzeros is 7, all on the LHS.)"},
      {7, 3, "    (There are 7 nonzeros on the LHS and 3 corresponding to shocks.)"},
  };
  for (const auto& c : cases) {
    const auto r = test_support::run_captured([&] { lhs_gathering::qgenz2(c.lhs, c.rhs, st_); });
    // The terminal line starts with the output layer's carriage-control blank.
    EXPECT_EQ(test_support::lines_of(r.out), std::vector<std::string>{" " + c.line}) << c.lhs << " " << c.rhs;
  }
  const auto r = test_support::run_captured([&] { lhs_gathering::qbecnz(12, st_); });
  EXPECT_EQ(test_support::lines_of(r.out), std::vector<std::string>{"     (Number of nonzeros is 12.)"});
}

}  // namespace lhs_gathering_test
