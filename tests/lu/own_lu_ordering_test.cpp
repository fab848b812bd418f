// The own pivot ordering of one block through its adapter: the pivots of
// small blocks, a search depth of 0, a numerically zero column, the reuse of
// a saved sequence and its failure report, and the search for the linearly
// dependent columns of a singular block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lu/ma50flo.h"
#include "lu/ma50flo_types.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

class OwnOrdering : public test_support::reset_around_each {};

// A dense-by-columns block: cols[j] lists (row, value) of column j+1.
struct flo_block {
  std::int32_t n = 0;
  std::vector<std::int32_t> irn, starts;
  std::vector<float> a;
  explicit flo_block(const std::vector<std::vector<std::pair<std::int32_t, float>>>& cols) {
    n = static_cast<std::int32_t>(cols.size());
    for (const auto& c : cols) {
      starts.push_back(static_cast<std::int32_t>(a.size()) + 1);
      for (auto [r, v] : c) {
        irn.push_back(r);
        a.push_back(v);
      }
    }
  }
};

struct flo_result {
  std::vector<std::int32_t> ip, iq;
  std::int32_t np = 0;
  std::int32_t info[7] = {};
  std::optional<std::vector<std::int32_t>> lindepj;
  std::string out;
};

flo_result flo_order(const flo_block& b, std::int32_t iblock = 1,
             std::optional<std::vector<std::int32_t>> held = std::nullopt) {
  flo_result r;
  r.lindepj = std::move(held);
  r.ip.assign(b.n, 0);
  r.iq = b.starts;
  const float cntl[5] = {0.0f, 0.1f, 0.0f, 0.0f, 0.0f};
  const std::int32_t icntl[9] = {};
  float rinfo = 0.0f;
  auto& g = m_ma50flo::vars();
  if (static_cast<std::int32_t>(g.pivs.size()) < iblock) g.pivs.resize(iblock);
  auto cap = test_support::run_captured([&] {
    m_ma50flo::ma48interface(b.n, b.n, static_cast<std::int32_t>(b.a.size()), 0, b.a.data(), b.irn.data(),
                             r.iq.data(), cntl, icntl, r.ip.data(), r.np, r.info, rinfo, iblock, r.lindepj);
  });
  EXPECT_FALSE(cap.stopped);
  r.out = cap.out;
  return r;
}

TEST_F(OwnOrdering, SmallBlocksGetEveryPivotByLeastCost) {
  // 1x1.
  auto one = flo_order(flo_block({{{1, 3.0f}}}));
  EXPECT_EQ(one.np, 1);
  EXPECT_EQ(one.ip, std::vector<std::int32_t>({1}));
  EXPECT_EQ(one.iq, std::vector<std::int32_t>({1}));
  EXPECT_EQ(one.info[4], 1);
  // Column 2 is a singleton (cost 0 - 1), so it goes first with its row 3;
  // then column 1 (rows 1, 2 left, row 1 larger), then column 3.
  auto three = flo_order(flo_block({{{1, 4.0f}, {2, 1.0f}}, {{3, 2.0f}}, {{1, 1.0f}, {2, 5.0f}, {3, 1.0f}}}));
  EXPECT_EQ(three.np, 3);
  EXPECT_EQ(three.iq, std::vector<std::int32_t>({2, 1, 3}));
  EXPECT_EQ(three.ip, std::vector<std::int32_t>({2, 3, 1}));
  EXPECT_EQ(three.info[0], 0);
  EXPECT_EQ(three.info[6], 0);
}

TEST_F(OwnOrdering, ASearchDepthOfZeroLeavesEverythingToTheDensePhase) {
  m_ma50flo::vars().lu_max_search = 0;
  auto r = flo_order(flo_block({{{1, 4.0f}, {2, 1.0f}}, {{2, 2.0f}}}));
  EXPECT_EQ(r.np, 0);
  EXPECT_EQ(r.iq, std::vector<std::int32_t>({1, 2}));
  EXPECT_EQ(r.ip, std::vector<std::int32_t>({1, 2}));
  EXPECT_EQ(r.info[6], 2);
}

TEST_F(OwnOrdering, AZeroColumnGoesLastAndItsDependenceIsFound) {
  // Column 2 is empty: it is met first (cost -100), set aside to the end, and
  // alone forms the dependent set.
  auto r = flo_order(flo_block({{{1, 1.0f}, {2, 1.0f}}, {}, {{2, 3.0f}}}));
  EXPECT_EQ(r.info[0], 1);
  EXPECT_EQ(r.info[4], 2);
  EXPECT_EQ(r.iq[2], 2);
  ASSERT_TRUE(r.lindepj.has_value());
  EXPECT_EQ(*r.lindepj, std::vector<std::int32_t>({2}));
  EXPECT_NE(r.out.find("Found numerical singularity in model. Starting the analysis:"), std::string::npos);
  EXPECT_NE(r.out.find("Fully analysed singularity."), std::string::npos);
}

TEST_F(OwnOrdering, ThreeDependentColumnsAreNarrowedDownToTheSet) {
  // Column 4 = column 1 + column 2 exactly; column 3 is independent.
  auto r = flo_order(flo_block({{{1, 1.0f}, {2, 2.0f}},
                        {{2, 1.0f}, {3, 1.0f}},
                        {{4, 5.0f}, {1, 1.0f}},
                        {{1, 1.0f}, {2, 3.0f}, {3, 1.0f}}}));
  EXPECT_EQ(r.info[0], 1);
  EXPECT_EQ(r.info[4], 3);
  ASSERT_TRUE(r.lindepj.has_value());
  std::vector<std::int32_t> got = *r.lindepj;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, std::vector<std::int32_t>({1, 2, 4})) << r.out;
  // A second singular block while the list is held: counted, not analysed.
  auto again = flo_order(flo_block({{{1, 1.0f}}, {}}), 1, r.lindepj);
  EXPECT_EQ(again.info[0], 1);
  EXPECT_EQ(again.info[4], 1);
  EXPECT_EQ(*again.lindepj, *r.lindepj);
  EXPECT_EQ(again.out.find("Starting the analysis"), std::string::npos);
}

TEST_F(OwnOrdering, ASavedSequenceIsReusedWhileStableAndReportedWhenNot) {
  const flo_block b({{{1, 4.0f}, {2, 1.0f}}, {{3, 2.0f}}, {{1, 1.0f}, {2, 5.0f}, {3, 1.0f}}});
  auto first = flo_order(b);
  ASSERT_EQ(first.np, 3);
  auto& g = m_ma50flo::vars();
  g.attempt_reuse = true;
  auto same = flo_order(b);
  EXPECT_TRUE(g.attempt_reuse);
  EXPECT_EQ(same.iq, first.iq);
  EXPECT_EQ(same.ip, first.ip);
  EXPECT_EQ(same.out, "");
  // The second pivot (row 1 of column 1) now falls below the threshold 0.1.
  const flo_block weak({{{1, 0.04f}, {2, 1.0f}}, {{3, 2.0f}}, {{1, 1.0f}, {2, 5.0f}, {3, 1.0f}}});
  g.attempt_reuse = true;
  auto r = flo_order(weak);
  EXPECT_FALSE(g.attempt_reuse);
  EXPECT_NE(r.out.find(" Failed Reusing pivots in subblock 1 for pivot 2 out of 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    The pivot elements stability of 0.04000 is less than KRLUHarwellReuseU"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.np, 3);
}

TEST_F(OwnOrdering, ListsGrowByPowersOfTwoAndMergeFillInOnlyWhenItIsALargeShare) {
  using namespace ma50flo_types;
  struct cap_row {
    std::int64_t len;
    std::int32_t cap;
  };
  for (const auto& c : {cap_row{0, 1}, cap_row{1, 2}, cap_row{7, 8}, cap_row{8, 16}, cap_row{1000, 1024}})
    EXPECT_EQ(pow2(capacity_index(c.len)), c.cap) << c.len;
  // A column of `base` entries at even rows takes 21 fill-ins at odd rows: it
  // merges them into its sorted list when they are above a tenth of it.
  struct fill_row {
    std::int32_t base;
    bool merged;
  };
  for (const auto& c : {fill_row{100, true}, fill_row{300, false}}) {
    auto& u = used();
    u.used_row.assign(1000, 0);
    ivec_p col;
    col.base.ivec.assign(static_cast<std::size_t>(pow2(capacity_index(c.base))), 0);
    col.base.rvec.assign(col.base.ivec.size(), 0.0f);
    for (std::int32_t p = 1; p <= c.base; ++p) {
      col.base.row(p) = 2 * p;
      col.base.val(p) = static_cast<float>(p);
    }
    col.base.vec_len = col.nelement = c.base;
    ivec_p fill;
    fill.base.ivec.assign(64, 0);
    fill.base.rvec.assign(64, 0.0f);
    for (std::int32_t p = 1; p <= 21; ++p) {
      fill.base.row(p) = 2 * p + 1;
      fill.base.val(p) = -1.0f;
    }
    fill.nelement = 21;
    merge_col_val_fill(col, fill);
    EXPECT_EQ(col.nelement, c.base + 21);
    EXPECT_EQ(col.aug.has_arrays(), !c.merged);
    EXPECT_EQ(col.nelement_aug, c.merged ? 0 : 21);
    if (c.merged) {
      ASSERT_EQ(col.base.vec_len, c.base + 21);
      for (std::int32_t p = 2; p <= col.base.vec_len; ++p) ASSERT_LT(col.base.row(p - 1), col.base.row(p));
      EXPECT_EQ(col.base.row(2), 3);
      EXPECT_EQ(col.base.val(2), -1.0f);
    }
    EXPECT_EQ(ma50flo_methods::get_maxent(col), static_cast<float>(c.base));
    // The ordered search finds a row, but not once it is used.
    const std::int32_t p8 = ma50flo_methods::find_in_ordered_row(8, col.base, 1, col.base.vec_len);
    ASSERT_GT(p8, 0);
    EXPECT_EQ(col.base.row(p8), 8);
    u.set_row(8);
    EXPECT_EQ(ma50flo_methods::find_in_ordered_row(8, col.base, 1, col.base.vec_len), 0);
  }
  ivec_p empty;
  EXPECT_EQ(ma50flo_methods::get_maxent(empty), 0.0f);
}

// The intersection of a target list (the pivot column's rows) with a sorted
// base list marks each target row found at base position p as -(p+shift) and
// gives p for the pivot's position; rows already marked (negative) and rows
// not in the base stay as they were. It takes one of four ways by the lists'
// lengths; each is checked here against a lookup of the base's rows.
TEST(OwnOrderingIntersection, EveryWayMarksExactlyTheCommonRows) {
  struct sizes {
    std::int32_t target, base;  // ratios 3, 0.67, 0.05 and 0.005: each way in turn
  };
  std::mt19937 gen(11);
  for (const sizes sz : {sizes{300, 100}, sizes{100, 150}, sizes{20, 400}, sizes{5, 1000}}) {
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(::testing::Message() << "target " << sz.target << " base " << sz.base << " trial " << trial);
      // Rows drawn from a range twice the longer list's length; a common
      // row now and then placed on purpose so that short targets meet too.
      const std::int32_t range = 2 * std::max(sz.target, sz.base);
      auto draw = [&](std::int32_t count) {
        std::set<std::int32_t> rows;
        std::uniform_int_distribution<std::int32_t> pick(1, range);
        while (static_cast<std::int32_t>(rows.size()) < count) rows.insert(pick(gen));
        return std::vector<std::int32_t>(rows.begin(), rows.end());
      };
      const std::vector<std::int32_t> base = draw(sz.base);
      std::vector<std::int32_t> target = draw(sz.target);
      for (std::size_t k = 0; k < target.size(); k += 3) target[k] = base[(k * 7) % base.size()];
      std::sort(target.begin(), target.end());
      target.erase(std::unique(target.begin(), target.end()), target.end());
      // Some rows marked by an earlier list, as the second call finds them.
      std::bernoulli_distribution marked(0.3);
      for (auto& r : target)
        if (marked(gen)) r = -(1 + r % 50);
      const auto tar = static_cast<std::int32_t>(target.size());
      std::map<std::int32_t, std::int32_t> where;
      for (std::int32_t p = 1; p <= sz.base; ++p) where[base[static_cast<std::size_t>(p - 1)]] = p;
      const std::int32_t shift = trial % 2 == 0 ? 0 : 17;
      const std::int32_t pivpos = 1 + trial % tar;
      std::vector<std::int32_t> want = target;
      std::int32_t want_pip = -5;  // left as it was unless the pivot's row is found
      for (std::int32_t k = 1; k <= tar; ++k) {
        const std::int32_t r = target[static_cast<std::size_t>(k - 1)];
        const auto it = r > 0 ? where.find(r) : where.end();
        if (it == where.end()) continue;
        want[static_cast<std::size_t>(k - 1)] = -(it->second + shift);
        if (k == pivpos) want_pip = it->second;
      }
      std::int32_t pip = -5;
      ma50flo_methods::intersect_lists_2_m(target.data(), tar, base.data(), sz.base, pivpos, pip, shift);
      ASSERT_EQ(target, want);
      ASSERT_EQ(pip, want_pip);
    }
  }
}

}  // namespace
