/*
 * Checks how model counts become table sizes and how those sizes reach the tables. compute adds
 * room for expressions and, unless a debug switch turns them off, fixed margins, then reports the
 * maxima. allocate_model_tables applies such sizes across several modules, so the tests read the
 * dimensions back from the state of each one. The cases cover a full model, an empty one, models
 * lacking equations or simulation, and a count too large to hold.
 */
#include "tables/table_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "support/stop_capture.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/qgbas1.h"

namespace {

class TableSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(TableSizesTest, MaximaFollowTheCountsAndMarginsWithAndWithoutOption165) {
  table_sizes::model_counts c;
  c.numig = 100; c.numfm = 40; c.tcsrig = 300; c.numst = 10; c.numss = 12; c.numcs = 30; c.ncsstn = 55;
  c.numwr = 4; c.numtr = 2; c.numrd = 9; c.numds = 3; c.numfl = 5;
  c.nexig = 6; c.nexst = 2; c.nexss = 3; c.nexwr = 1; c.nexds = 2; c.nextr = 1; c.nexfl = 1;
  struct row {
    bool debug165;
    table_sizes::table_maxima expected;
  };
  // statements numig+nexig+3050M+14(nexds+nexwr); csrig tcsrig+2(nexst+50M+7(..))+nexwr+nexds;
  // sets numst+nexst+50M+7(..); subsets numss+nexss+3000M+7(..); files numfl+nexfl+3.
  c.numvc = 8; c.numeq = 6; c.neqstn = 11; c.mxmvstr = 0; c.does_equations = true;
  // With nexds + nexwr = 3 the last statement term is 14 * 3 = 42 and the 7(..) terms are 21.
  // Statements thus come to 3198 with margins and 148 without, and sets to 83 and 33. Entries
  // without a margin are equal in both rows, such as writes at 4 + 1 = 5. The string count of 0 is
  // raised to 1.
  const row rows[] = {
      {false, {100 + 6 + 3050 + 42, 40, 300 + 2 * (2 + 50 + 21) + 1 + 2, 10 + 2 + 50 + 21, 12 + 3 + 3000 + 21, 30,
               55, 5, 3, 9, 5, 9, 8, 6, 11, 1}},
      {true, {100 + 6 + 42, 40, 300 + 2 * (2 + 21) + 1 + 2, 10 + 2 + 21, 12 + 3 + 21, 30, 55, 5, 3, 9, 5, 9, 8, 6, 11,
              1}},
  };
  for (const row& r : rows) {
    table_sizes::table_maxima m;
    ASSERT_TRUE(table_sizes::compute(c, r.debug165, m, st_));
    EXPECT_EQ(m.statements, r.expected.statements) << r.debug165;
    EXPECT_EQ(m.formulas, r.expected.formulas);
    EXPECT_EQ(m.csrig, r.expected.csrig) << r.debug165;
    EXPECT_EQ(m.sets, r.expected.sets) << r.debug165;
    EXPECT_EQ(m.subsets, r.expected.subsets) << r.debug165;
    EXPECT_EQ(m.coefficients, r.expected.coefficients);
    EXPECT_EQ(m.csstn, r.expected.csstn);
    EXPECT_EQ(m.writes, r.expected.writes);
    EXPECT_EQ(m.transfers, r.expected.transfers);
    EXPECT_EQ(m.reads, r.expected.reads);
    EXPECT_EQ(m.displays, r.expected.displays);
    EXPECT_EQ(m.files, r.expected.files);
    EXPECT_EQ(m.variables, r.expected.variables);
    EXPECT_EQ(m.equations, r.expected.equations);
    EXPECT_EQ(m.eqstn, r.expected.eqstn);
    EXPECT_EQ(m.strings, r.expected.strings);
  }
  // The switch itself selects the margins.
  qgdebg::set(qgdebg::table_size_details, 1);
  table_sizes::table_maxima m;
  // This overload takes no flag and reads the switch just set; 33 sets instead of 83 shows that
  // the margins are off.
  ASSERT_TRUE(table_sizes::compute(c, m, st_));
  EXPECT_EQ(m.sets, 10 + 2 + 21);
}

TEST_F(TableSizesTest, EmptyModelGetsOneEntryPerTable) {
  table_sizes::table_maxima m;
  ASSERT_TRUE(table_sizes::compute({}, true, m, st_));
  EXPECT_EQ(m.statements, 1);
  EXPECT_EQ(m.reads, 1);
  // Files need no raising to 1, since the 3 extra entries are added even to a count of zero.
  EXPECT_EQ(m.files, 3);
  qgdebg::set(qgdebg::table_size_details, 1);  // no margins: the tables as the empty model needs them
  table_sizes::allocate_string_tables(0, st_);
  ASSERT_TRUE(table_sizes::allocate_model_tables({}, st_));
  const auto& s = qbqgcom1::vars();
  EXPECT_EQ(s.mmnig, 1);
  EXPECT_EQ(s.mmnst, 1);
  EXPECT_EQ(s.mmnrd, 1);
  EXPECT_EQ(s.mmnfl, 3);
  EXPECT_EQ(s.afn->size(), 27u);
  EXPECT_EQ(s.mmnvc, 1);  // no equations: one entry each
  EXPECT_EQ(s.mmneq, 1);
  // The per-set expression counts must cover every set, so their dimension has to match the set
  // table.
  EXPECT_EQ(qgbas1::vars().dimntermssetexp, s.mmnst);
  EXPECT_EQ(s.dimmvchconst, 5000);
  EXPECT_EQ(s.dimmvstrwork, 20000);
  // Index 2 is the last of the three file entries, so the starting value reaches the end of the
  // table.
  EXPECT_EQ(s.fltempcopy->at(2), 'n');
  EXPECT_FALSE(s.igdone->at(0));
}

TEST_F(TableSizesTest, VariableTablesFollowTheEquationsAndSimulationParts) {
  table_sizes::model_counts c;
  c.numvc = 4; c.nvcstn = 6; c.numeq = 3; c.neqstn = 5; c.numcvc = 2; c.numbvc = 2; c.xcvcsn = 3; c.xbvcsn = 4;
  c.numcp = 2; c.numin = 2; c.tcsmvc = 7;
  struct row {
    bool eq, sim;
    std::int32_t vc, vcstn, neq, cvc, cvcsn;
  };
  // The expected vc, vcstn, neq and cvc follow the equations switch and fall to 1 without it. The
  // last column follows the simulation switch instead: it stays 3 in the second row and drops to 1
  // in the third, where cvc is still 2.
  const row rows[] = {
      {true, true, 4, 6, 3, 2, 3},
      {false, true, 1, 1, 1, 1, 3},  // no equations: one entry each, the simulation's lists all the same
      {true, false, 4, 6, 3, 2, 1},
  };
  for (const row& r : rows) {
    // Every row allocates the whole set of tables, so each starts from a fresh state and not on
    // top of the previous row's arrays.
    reset_run_state();
    c.does_equations = r.eq;
    c.does_simulation = r.sim;
    ASSERT_TRUE(table_sizes::allocate_model_tables(c, st_));
    const auto& s = qbqgcom1::vars();
    const auto& m1 = mvinc1::sim();
    EXPECT_EQ(s.mmnvc, r.vc) << r.eq << r.sim;
    EXPECT_EQ(qbqgcom1::arg_lists().dvcstn, r.vcstn) << r.eq << r.sim;
    EXPECT_EQ(s.mmneq, r.neq) << r.eq << r.sim;
    EXPECT_EQ(m1.mmncvc, r.cvc) << r.eq << r.sim;
    EXPECT_EQ(m1.dcvcsn, r.cvcsn) << r.eq << r.sim;
    // These three sizes do not depend on either switch, so the same values are expected for every
    // row.
    EXPECT_EQ(mvcomp::vars().mmncp, 2);
    EXPECT_EQ(mvinc5::vars().mmnin, 2);
    EXPECT_EQ(table::vars().dcsmvc, 7);
  }
}

TEST_F(TableSizesTest, CountsBeyondFourBytesAreRefused) {
  table_sizes::model_counts c;
  // Each count fits in four bytes by itself, but 2147483000 + 2000 + 3050 = 2147488050 is above
  // the limit of 2147483647. The sum has to be checked before it is narrowed, or it would wrap to
  // a negative size.
  c.numig = 2147483000;
  c.nexig = 2000;
  table_sizes::table_maxima m;
  const auto r = test_support::run_captured([&] { table_sizes::compute(c, false, m, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Number of statements too large"), std::string::npos) << r.out;
}

}  // namespace
