// The omitted-entries hook of the left-hand-side preparation (debug option
// 39): the positions listed in the omit file next to the Command file are
// dropped from the column-ordered left-hand side, in one walk over the
// columns with a pointer into the list, and the column starts rebuilt. The
// step calls the hook only for the one left-hand-side count the option was
// made for (the step paths show that any other count reads no file); here
// it runs on a small left-hand side of its own. The column sort of the
// gathered left-hand side, plain and after the transpose, sets the column
// starts of the step's record it is handed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "lu/qgmnz.h"
#include "simstep/step_state.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/mvinc1.h"
#include "tables/sim_work_arrays.h"

namespace lhs_preparation_test {

constexpr int totrow = 4;
struct triple {
  int row, col;
  float value;
};
// Column order; positions 1 to 7.
const std::vector<triple> lhs{{1, 1, 1.5f}, {3, 1, -2.0f}, {2, 2, 4.0f}, {1, 3, 0.25f},
                              {3, 3, 3.0f}, {4, 4, 5.0f},  {2, 4, -1.0f}};

class OmitEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, st_);
    mvinc1::sim().totrow = totrow;
    std::int32_t ncol = totrow;
    mvinc5::allmnc(ncol, st_);
    qgmnz::allmnz2("p", 20, 20, 20, st_);
    auto& g = qgmnz::vars();
    auto& colptr = *mvinc5::vars().colptr;
    for (std::size_t k = 0; k < lhs.size(); ++k) {
      g.eqcoef[k] = lhs[k].value;
      g.eqrow[k] = lhs[k].row;
      g.eqcol[k] = lhs[k].col;
    }
    const std::vector<std::int32_t> starts{1, 3, 4, 6, 8};
    for (std::size_t j = 0; j < starts.size(); ++j) colptr[j] = starts[j];
    qgdebg::set(qgdebg::omit_lhs_entries_by_hand, 1);
  }
  void TearDown() override { reset_run_state(); }

  void command_file() {
    krrun::krrcon(7) = 'y';
    krbas1::vars().cmdfil = dir_.file("sim.cmf");
  }
  void omit_file(const std::string& text) { std::ofstream(dir_.file("sim.omt")) << text; }

  test_support::run_result omit(std::int32_t& lhsnz) {
    step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    step_driver::qgsim_args a{.step = run_step};
    step_driver::step s{a, st_};
    s.lhsnz = static_cast<std::int32_t>(lhs.size());
    auto r = test_support::run_captured([&] { step_driver::omit_entries(s); });
    lhsnz = s.lhsnz;
    return r;
  }

  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

// Each case: the omit file and the positions that stay. The list is walked
// once, in order: a position passed over before its turn is never omitted,
// and the entries after the last listed position all stay.
TEST_F(OmitEntriesTest, ListedPositionsAreDroppedAndTheColumnsRebuilt) {
  struct omit_case {
    std::string name, file;
    std::vector<int> kept, omitted;
  };
  const std::vector<omit_case> cases{
      {"two positions", "2\n2 5\n", {1, 3, 4, 6, 7}, {2, 5}},
      {"not increasing", "3\n2 1 5\n", {1, 3, 4, 5, 6, 7}, {2}},
      {"last position listed twice", "2\n6 6\n", {1, 2, 3, 4, 5, 7}, {6}},
      {"none", "0\n", {1, 2, 3, 4, 5, 6, 7}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    command_file();
    omit_file(c.file);
    std::int32_t lhsnz = 0;
    const auto r = omit(lhsnz);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NE(r.out.find(" About to open Omit data\n"), std::string::npos) << r.out;
    for (int p : c.omitted) EXPECT_NE(r.out.find(" Omitting entry number " + std::to_string(p) + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Omitting entry number ") == std::string::npos, c.omitted.empty()) << r.out;
    ASSERT_EQ(lhsnz, static_cast<std::int32_t>(c.kept.size()));
    const int listed = c.file[0] - '0';
    EXPECT_NE(r.out.find("After omitting " + std::to_string(listed) + ", LHSNZ=" + std::to_string(lhsnz)), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("OmitPosArray values are:"), std::string::npos);
    // The kept entries in their order, and column starts that count them.
    const auto& g = qgmnz::vars();
    const auto& colptr = *mvinc5::vars().colptr;
    std::vector<int> per_col(totrow + 1, 0);
    for (std::size_t m = 0; m < c.kept.size(); ++m) {
      const triple& e = lhs[static_cast<std::size_t>(c.kept[m] - 1)];
      EXPECT_EQ(g.eqcoef[m], e.value) << m;
      EXPECT_EQ(g.eqrow[m], e.row) << m;
      EXPECT_EQ(g.eqcol[m], e.col) << m;
      ++per_col[static_cast<std::size_t>(e.col)];
    }
    int start = 1;
    for (int j = 1; j <= totrow; ++j) {
      EXPECT_EQ(colptr[static_cast<std::size_t>(j - 1)], start) << "column " << j;
      start += per_col[static_cast<std::size_t>(j)];
    }
    EXPECT_EQ(colptr[totrow], lhsnz + 1);
    EXPECT_TRUE(qgdebg::is_on(qgdebg::lhs_entries_omitted));
  }
}

// Without a Command file there is no root name for the omit file: an
// internal error; a missing omit file is the user's.
TEST_F(OmitEntriesTest, NoRootNameOrNoOmitFileStops) {
  {
    krrun::krrcon(7) = 'n';
    std::int32_t lhsnz = 0;
    const auto r = omit(lhsnz);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("E-CMRTOK is false"), std::string::npos) << r.out;
  }
  TearDown();
  SetUp();
  command_file();
  file_open::vars().retry_wait_ms = 0;  // the open of an absent file is tried again without waiting
  std::int32_t lhsnz = 0;
  const auto r = omit(lhsnz);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("E-OmitUnit not opened"), std::string::npos) << r.out;
  EXPECT_FALSE(qgdebg::is_on(qgdebg::lhs_entries_omitted));
}

// Five entries out of order; sorted by column they lie in columns 1 and 2
// (two each) and 3 (one): starts 1, 3, 5, 6. Transposed, the rows become
// the columns: (1,1) (2,1), (3,2), (1,3) (2,3): starts 1, 3, 4, 6. The
// starts go to the record handed in (over tables of the test's own), the
// run's are left as they were; the column numbers are rebuilt from them.
TEST(ColumnSortTest, TheColumnStartsGoToTheRecordHandedIn) {
  struct sort_case {
    std::string name;
    bool transpose;
    std::vector<std::int32_t> starts;
  };
  const std::vector<sort_case> cases{{"plain", false, {1, 3, 5, 6}}, {"transposed", true, {1, 3, 4, 6}}};
  const std::vector<triple> entries{{2, 3, 5.0f}, {3, 1, 2.0f}, {1, 2, 3.0f}, {1, 1, 1.0f}, {3, 2, 4.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    std::string st(70, ' ');
    std::int32_t ncol = 3;
    mvinc5::allmnc(ncol, st);
    const std::vector<std::int32_t> run_starts{7, 7, 7, 7};
    *mvinc5::vars().colptr = run_starts;
    qgmnz::allmnz2("p", 20, 20, 20, st);
    auto& g = qgmnz::vars();
    std::map<std::pair<int, int>, float> expected;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      g.eqrow[k] = entries[k].row;
      g.eqcol[k] = entries[k].col;
      g.eqcoef[k] = entries[k].value;
      expected[c.transpose ? std::pair{entries[k].col, entries[k].row} : std::pair{entries[k].row, entries[k].col}] =
          entries[k].value;
    }
    mvinc5::mvinc5_state own;
    mvinc1::sim_tables_state own_sim;
    own.colptr = std::vector<std::int32_t>(4, 0);
    step_data::step_columns step(own, own_sim);
    const auto r = test_support::run_captured([&] {
      if (c.transpose) {
        EXPECT_TRUE(step_driver::transpose_and_scale(step, 3, 5, true, false, 1, 1, st));
      } else {
        step_driver::sort_by_column(step, 3, 5);
      }
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(*own.colptr, c.starts);
    EXPECT_EQ(*mvinc5::vars().colptr, run_starts);
    std::map<std::pair<int, int>, float> held;
    for (int j = 1; j <= 3; ++j) {
      for (int k = c.starts[static_cast<std::size_t>(j - 1)]; k < c.starts[static_cast<std::size_t>(j)]; ++k) {
        const auto e = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(g.eqcol[e], j) << k;
        held[{g.eqrow[e], j}] = g.eqcoef[e];
      }
    }
    EXPECT_EQ(held, expected);
  }
  reset_run_state();
}

}  // namespace lhs_preparation_test
