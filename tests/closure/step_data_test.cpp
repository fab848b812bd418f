// The step's record: it refers to its tables, so that a view taken after an
// array is allocated again sees the new array; the shares of a pass taken
// on the record's shocks are written back into its own shock table, and a
// record over a test's tables leaves the run's alone.
#include "closure/step_data.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "base/run_state.h"
#include "closure/shock_partition.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace {

class StepDataTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepDataTest, TheRecordFollowsAnArrayAllocatedAgain) {
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  std::int32_t n = 3;
  mvinc5::allmnr(n, st_);
  mvinc1::sim().totrow = 3;
  step.cumcol()(3, 1) = 4.5f;
  EXPECT_EQ((*mvinc5::vars().cumcol)[2], 4.5f);
  // The group freed and allocated again, larger: the same record sees it.
  mvinc5::vars().cumcol.reset();
  n = 7;
  mvinc5::allmnr(n, st_);
  mvinc1::sim().totrow = 7;
  EXPECT_EQ(step.cumcol().extent(0), 7);
  EXPECT_EQ(step.cumcol().data(), mvinc5::vars().cumcol->data());
  EXPECT_EQ(step.totrow(), 7);
  EXPECT_EQ(step.cumcol_all().size(), mvinc5::vars().cumcol->size());
}

// A change variable's total of 10 falls in two equal parts; a percentage
// change of 21 on its first of two passes is 2100 / 200 = 10.5 per cent (the
// two passes compound to 1.21).
TEST_F(StepDataTest, ThePassSharesOfTheRecordsShocksStayInItsTables) {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  m5.shock = std::vector<float>{10.0f, 21.0f};
  m5.tshock = 2;
  m5.mmshk = 2;
  m5.nmstsl = 1;
  m5.mstsl = {2, 0, 0};
  sim.numcvc = 2;
  sim.shcomp = std::vector<std::int32_t>{1, 1};
  sim.cvctp = std::vector<char>{'c', 'p'};
  sim.cvcnam = std::vector<fixed_text::text<15>>{"a", "b"};
  step_data::step_columns step(m5, sim);
  closure_shocks::pass_setting setting;
  closure_shocks::qgpshk({1, 1, 2, 1, 1, 1}, step, setting, st_);
  EXPECT_EQ(st_, std::string(70, ' '));
  EXPECT_EQ(*m5.shock, (std::vector<float>{5.0f, 10.5f}));
  EXPECT_FALSE(mvinc5::vars().shock.has_value());  // the run's tables are not reached
}

// A routine receives the run's record: it cannot make one over tables it
// does not name, nor copy the one it was given.
static_assert(!std::is_default_constructible_v<step_data::step_columns>);
static_assert(!std::is_copy_constructible_v<step_data::step_columns>);
static_assert(!std::is_copy_assignable_v<step_data::step_columns>);

// The column starts and the shocked components the right-hand sides read
// come from the record's own tables, not the run's.
TEST_F(StepDataTest, ColumnStartsAndShockedComponentsComeFromTheRecordsTables) {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  m5.colptr = std::vector<std::int32_t>{1, 3, 3, 6};
  m5.shlst = std::vector<std::int32_t>{4, 7, 0};
  m5.tshlst = 2;
  m5.mmcomp = 5;
  sim.shcomp = std::vector<std::int32_t>{0, 2};
  mvinc5::vars().colptr = std::vector<std::int32_t>{9, 9};
  mvinc5::vars().tshlst = 9;
  const step_data::step_columns step(m5, sim);
  EXPECT_EQ(std::vector<std::int32_t>(step.colptr().begin(), step.colptr().end()), *m5.colptr);
  EXPECT_EQ(step.colptr().data(), m5.colptr->data());
  EXPECT_EQ(std::vector<std::int32_t>(step.shlst().begin(), step.shlst().end()), *m5.shlst);
  EXPECT_EQ(step.tshlst(), 2);
  EXPECT_EQ(step.mmcomp(), 5);
  EXPECT_EQ(std::vector<std::int32_t>(step.shcomp().begin(), step.shcomp().end()), *sim.shcomp);
}

// The columns one solve replaces: calculation 1's are cumcol's (leading
// dimension mmnrow), calculations 2's and 3's their slices of mstsol
// (leading dimension mbncol, larger: the backsolved variables), each totrow
// long. Every element holds its own position, so a column names its start.
TEST_F(StepDataTest, TheColumnsOfASolveLieInCumcolOrInTheirSliceOfMstsol) {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  sim.totrow = 2;
  m5.mmnrow = 3;
  m5.mbncol = 5;
  m5.nsubto = 1;
  m5.cumcol_shape = {3, 2};
  m5.mstsol_shape = {5, 2, 3};
  m5.cumcol = std::vector<float>(6);
  m5.mstsol = std::vector<float>(30);
  for (std::size_t k = 0; k < m5.cumcol->size(); ++k) (*m5.cumcol)[k] = static_cast<float>(k);
  for (std::size_t k = 0; k < m5.mstsol->size(); ++k) (*m5.mstsol)[k] = static_cast<float>(k);
  step_data::step_columns step(m5, sim);
  struct column_case {
    std::int32_t m, c;
    std::vector<float> held;
  };
  for (const auto& t : std::vector<column_case>{{1, 1, {0, 1}}, {1, 2, {3, 4}}, {2, 1, {10, 11}}, {2, 2, {15, 16}},
                                                {3, 2, {25, 26}}}) {
    const auto col = step.solve_column(t.m, t.c);
    EXPECT_EQ(std::vector<float>(col.begin(), col.end()), t.held) << t.m << " " << t.c;
  }
}

}  // namespace
