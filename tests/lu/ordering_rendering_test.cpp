// The own pivot ordering of one block against a plain rendering of its rule
// written apart (ordering_rendering.h): on random blocks with dense columns,
// ordered afresh, then with the values changed so that the saved sequence
// fails part way (the search resumes from there) or holds throughout, at
// several search depths and column filters, the two agree pivot by pivot,
// in the set-aside lines and in the storage figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "lu/ma50flo.h"
#include "lu/ordering_rendering.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

class OrderingRendering : public test_support::reset_around_each {};

struct trov_result {
  std::vector<std::int32_t> ip, iq, ipiv, jpiv;
  std::int32_t np = 0, info4 = 0;
  bool reuse_kept = false;
};

// The block through the adapter, as the analysis hands it (block 1, u 0.1).
trov_result order(const ordering_rendering::block& b, bool reuse) {
  trov_result r;
  r.ip.assign(static_cast<std::size_t>(b.m), 0);
  r.iq = b.starts;
  const float cntl[5] = {0.0f, 0.1f, 0.0f, 0.0f, 0.0f};
  const std::int32_t icntl[9] = {};
  std::int32_t info[7] = {};
  float rinfo = 0.0f;
  std::optional<std::vector<std::int32_t>> lindepj;
  auto& g = m_ma50flo::vars();
  if (g.pivs.empty()) g.pivs.resize(1);
  g.attempt_reuse = reuse;
  auto cap = test_support::run_captured([&] {
    m_ma50flo::ma48interface(b.m, b.n, static_cast<std::int32_t>(b.rows.size()), 0, b.values.data(), b.rows.data(),
                             r.iq.data(), cntl, icntl, r.ip.data(), r.np, info, rinfo, 1, lindepj);
  });
  EXPECT_FALSE(cap.stopped);
  r.info4 = info[3];
  r.reuse_kept = g.attempt_reuse;
  const auto& ps = g.pivs[0];
  r.ipiv.assign(ps.ipiv.begin(), ps.ipiv.begin() + ps.nselect);
  r.jpiv.assign(ps.jpiv.begin(), ps.jpiv.begin() + ps.nselect);
  return r;
}

// n columns: a strong diagonal, a few random entries a column, and some
// columns of about a half of the rows (dense once met in a pivot row).
ordering_rendering::block random_block(int n, int per_col, int dense_cols, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> row(1, n);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  ordering_rendering::block b;
  b.m = b.n = n;
  for (int j = 1; j <= n; ++j) {
    std::vector<int> rows = {j};
    const int k = j % (n / std::max(dense_cols, 1)) == 0 ? n / 2 : 1 + static_cast<int>(gen() % static_cast<unsigned>(per_col));
    for (int t = 0; t < k; ++t) rows.push_back(row(gen));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::shuffle(rows.begin(), rows.end(), gen);  // the adapter sorts each column itself
    b.starts.push_back(static_cast<int>(b.rows.size()) + 1);
    for (int r : rows) {
      b.rows.push_back(r);
      b.values.push_back(r == j ? 2.0f + val(gen) : val(gen));
    }
  }
  return b;
}

void expect_same(const trov_result& t, const ordering_rendering::result& r, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(t.np, r.np);
  EXPECT_EQ(t.ipiv, r.ipiv);
  EXPECT_EQ(t.jpiv, r.jpiv);
  EXPECT_EQ(t.ip, r.ip);
  EXPECT_EQ(t.iq, r.iq);
  EXPECT_EQ(t.info4, r.info4);
}

TEST_F(OrderingRendering, AgreesPivotByPivotFreshAndReusing) {
  struct setting {
    int depth;
    float eps_col;
    unsigned seed;
  };
  for (const setting s : {setting{32, 0.05f, 1}, setting{32, 0.05f, 2}, setting{512, 0.05f, 3}, setting{3, 0.0f, 4},
                          setting{32, 0.3f, 5}}) {
    SCOPED_TRACE(testing::Message() << "depth " << s.depth << ", filter " << s.eps_col << ", seed " << s.seed);
    reset_run_state();
    auto& g = m_ma50flo::vars();
    g.lu_max_search = s.depth;
    g.lu_eps_col = s.eps_col;
    ordering_rendering::options o;
    o.depth = s.depth;
    o.eps_col = s.eps_col;
    const ordering_rendering::block a = random_block(700, 4, 6, s.seed);
    const trov_result fresh = order(a, false);
    const auto want = ordering_rendering::ordering(a, o).run(false, {}, {});
    EXPECT_GT(want.ncol_dense, 0);  // the set-aside columns are part of what is compared
    expect_same(fresh, want, "afresh");

    // Columns scaled by powers of two: every ratio the ordering tests is
    // as before, so the saved sequence holds throughout.
    ordering_rendering::block close = a;
    for (int j = 1; j <= close.n; ++j) {
      const int e = j < close.n ? close.starts[static_cast<std::size_t>(j)] : static_cast<int>(close.rows.size()) + 1;
      for (int q = close.starts[static_cast<std::size_t>(j - 1)]; q < e; ++q)
        close.values[static_cast<std::size_t>(q - 1)] *= static_cast<float>(1 << (j % 3));
    }
    const trov_result kept = order(close, true);
    const auto want_kept = ordering_rendering::ordering(close, o).run(true, fresh.ipiv, fresh.jpiv);
    EXPECT_EQ(want_kept.reuse_failed_at, 0);
    EXPECT_TRUE(kept.reuse_kept);
    expect_same(kept, want_kept, "saved sequence held");

    // The pivots of steps a third, a half and two thirds of the way
    // shrunk: the saved sequence fails at one of them and the search takes
    // over.
    ordering_rendering::block far = close;
    const int step = fresh.np / 3;
    for (const int k : {step, fresh.np / 2, 2 * fresh.np / 3}) {
      const int pr = kept.ipiv[static_cast<std::size_t>(k - 1)], pc = kept.jpiv[static_cast<std::size_t>(k - 1)];
      const int e = pc < far.n ? far.starts[static_cast<std::size_t>(pc)] : static_cast<int>(far.rows.size()) + 1;
      for (int q = far.starts[static_cast<std::size_t>(pc - 1)]; q < e; ++q)
        if (far.rows[static_cast<std::size_t>(q - 1)] == pr) far.values[static_cast<std::size_t>(q - 1)] *= 1.0e-4f;
    }
    const trov_result part = order(far, true);
    const auto want_part = ordering_rendering::ordering(far, o).run(true, kept.ipiv, kept.jpiv);
    EXPECT_GT(want_part.reuse_failed_at, 0);
    EXPECT_LE(want_part.reuse_failed_at, 2 * fresh.np / 3);
    EXPECT_FALSE(part.reuse_kept);
    expect_same(part, want_part, "saved sequence failed part way");
  }
}

}  // namespace
