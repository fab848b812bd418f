// The whole submatrix of a new entry added to the entries sent to a fresh
// analysis: an equation E(i) holding its variable V(i) once, by the
// equation's own quantifier, adds only the diagonal positions that
// occurrence can produce; holding it twice, the whole rectangle; each
// position the left-hand side already holds is left alone, and when the
// store runs out the entries that fitted stay and the left-hand side is
// still in column order. The column starts are the step record's (over
// tables of the test's own), not the run's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/run_state.h"
#include "lu/qgmnz.h"
#include "simstep/pivot_reuse_state.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace submatrix_fill_test {

constexpr std::int32_t t = 3;

class SubmatrixFillTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // The model: E(i in S) and V(i in S), S of size 3; V occurs nocc times in
  // E, by E's quantifier. The left-hand side holds (1,1) and (3,2).
  void set_up(std::int32_t nocc, std::int32_t room) {
    auto& q = qbqgcom1::vars();
    q.ssz = std::vector<std::int32_t>{t};
    q.numvc = 1;
    q.vcnam = std::vector<fixed_text::text<15>>{"v"};
    q.vcnind = std::vector<std::int32_t>{1};
    q.vcstnp = std::vector<std::int32_t>{1};
    q.numeq = 1;
    q.eqnam = std::vector<fixed_text::text<20>>{"e"};
    q.eqstat = std::vector<char>{'c'};
    q.neq = std::vector<std::int32_t>{t};
    q.eqnsubmat = std::vector<std::int32_t>{1};
    q.eqnind = std::vector<std::int32_t>{1};
    q.eqstnp = std::vector<std::int32_t>{1};
    q.eqstn = std::vector<std::int32_t>{1};
    auto& tb = table::vars();
    tb.vcstn = std::vector<std::int32_t>{1};
    tb.eqoccinfo = std::vector<std::int32_t>{1, nocc, 0};
    tb.vcoccinfo = std::vector<std::int32_t>{1};
    tb.vcoccsinfo = std::vector<std::int32_t>{1};
    auto& sim = mvinc1::sim();
    mvinc1::allcvc(1, st_);
    sim.numcvc = 1;
    sim.cvcnam = std::vector<fixed_text::text<15>>{"v"};
    *sim.endcmp = {t};
    std::int32_t ncol = t;
    mvinc5::allmnc(ncol, st_);
    qgmnz::allmnz2("p", room, room, room, st_);
    auto& g = qgmnz::vars();
    g.eqcoef[0] = 5.0f;
    g.eqrow[0] = 1;
    g.eqcol[0] = 1;
    g.eqcoef[1] = 7.0f;
    g.eqrow[1] = 3;
    g.eqcol[1] = 2;
    own_.colptr = std::vector<std::int32_t>{1, 2, 3, 3};
    *mvinc5::vars().colptr = {1, 1, 1, 1};  // the run's: never read
    c_.t = t;
    c_.numnewsubmat = 1;
    c_.newsubmateqno.assign(pivot_reuse::maxnewsubmat, 0);
    c_.newsubmatcvcno.assign(pivot_reuse::maxnewsubmat, 0);
    c_.newsubmateqno[0] = 1;
    c_.newsubmatcvcno[0] = 1;
    lhsnz_ = 2;
  }

  // The positions held, and the left-hand side in column order.
  std::set<std::pair<int, int>> positions() {
    const auto& g = qgmnz::vars();
    const auto& cp = *own_.colptr;
    std::set<std::pair<int, int>> p;
    EXPECT_EQ(cp[t], lhsnz_ + 1);
    for (int j = 1; j <= t; ++j) {
      for (int k = cp[static_cast<std::size_t>(j - 1)]; k < cp[static_cast<std::size_t>(j)]; ++k) {
        EXPECT_EQ(g.eqcol[static_cast<std::size_t>(k - 1)], j);
        p.insert({g.eqrow[static_cast<std::size_t>(k - 1)], j});
      }
    }
    return p;
  }

  mvinc5::mvinc5_state own_;
  mvinc1::sim_tables_state own_sim_;
  step_data::step_columns step_{own_, own_sim_};
  pivot_reuse::reuse_call c_{.step = step_};
  std::int32_t lhsnz_ = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(SubmatrixFillTest, OneOccurrenceByTheQuantifierAddsTheDiagonal) {
  set_up(1, 20);
  const auto r = test_support::run_captured([&] { pivot_reuse::qgsim3sm(c_, lhsnz_, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(lhsnz_, 4);
  EXPECT_EQ(positions(), (std::set<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {3, 2}}));
  EXPECT_TRUE(c_.storedsubmatentriesok);
  EXPECT_NE(r.out.find(" [SpecialCase1. New submatrix entry zero in row=2, col=2.]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NumberNewEntries2=2"), std::string::npos);
}

TEST_F(SubmatrixFillTest, TwoOccurrencesAddTheWholeRectangle) {
  set_up(2, 20);
  const auto r = test_support::run_captured([&] { pivot_reuse::qgsim3sm(c_, lhsnz_, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("[NOCC=2 so not SpecialCase.]"), std::string::npos) << r.out;
  EXPECT_EQ(lhsnz_, 9);
  EXPECT_EQ(positions().size(), 9u);
  EXPECT_NE(r.out.find("NumberNewEntries2=7"), std::string::npos);
}

TEST_F(SubmatrixFillTest, RoomRunningOutKeepsWhatFitted) {
  set_up(2, 5);
  const auto r = test_support::run_captured([&] { pivot_reuse::qgsim3sm(c_, lhsnz_, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(c_.storedsubmatentriesok);
  EXPECT_NE(r.out.find("DoFullSubmatrix. Setting StoredSubmatEntriesOk false. ThisEqCoefPos=6"), std::string::npos)
      << r.out;
  EXPECT_EQ(lhsnz_, 5);
  const auto p = positions();
  EXPECT_EQ(p.size(), 5u);
  EXPECT_TRUE(p.count({1, 1}) && p.count({3, 2}));
}

}  // namespace submatrix_fill_test
