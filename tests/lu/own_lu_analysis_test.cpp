// The own LU path's analysis: dense-column screening, the maximum transversal
// (against a plain augmenting-path matching written here), the structurally
// singular report, reuse of the matching, blocks and pivots between calls,
// and random unsymmetric systems analysed here, factorised and solved by the
// kernels, against a dense LAPACK solve within the rounding-error bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/ma50flo.h"
#include "lu/mc21_methods.h"
#include "lu_test_support.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using lu_test::triples;

class OwnLu : public test_support::reset_around_each {};

// The own analysis, the kernels' factorisation and solve on one system.
struct own_run {
  triples t;
  std::int32_t la = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn, keep;
  float cntl[5];
  std::int32_t icntl[9];
  std::int32_t info[12] = {}, info_b[12] = {}, info_c[12] = {};
  float rinfo = 0.0f;
  std::optional<std::vector<std::int32_t>> lindepj;
  std::string out;
  std::int32_t npat = 0;  // the last npat entries of t are positions of the pattern only

  explicit own_run(const triples& tt) : t(tt) {
    ma48i(cntl, icntl);
    la = std::max(8 * t.ne(), 2 * t.ne() + 100);
    keep.assign(static_cast<std::size_t>(t.m) + 9 * static_cast<std::size_t>(t.n) + 10, 0);
  }
  void analyse() {
    a.assign(la, 0.0f);
    irn.assign(la, 0);
    jcn.assign(la, 0);
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::copy(t.irn.begin(), t.irn.end(), irn.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), jcn.begin());
    lindepj.reset();
    auto r = test_support::run_captured([&] {
      ma48mod::ma48a_clean(t.m, t.n, t.ne(), 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl,
                           info, rinfo, lindepj, false, npat);
    });
    ASSERT_FALSE(r.stopped);
    out = r.out;
  }
  void factorise() {
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::vector<float> w(t.m);
    std::vector<std::int32_t> iwb(2 * static_cast<std::size_t>(t.m) + 2 * t.n);
    ma48b(t.m, t.n, t.ne(), 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(),
          info_b, rinfo);
  }
  std::vector<float> solve(const std::vector<float>& b) {
    std::vector<float> rhs(b), x(t.n), w(4 * static_cast<std::size_t>(t.n));
    std::vector<std::int32_t> iwc(t.n);
    float err[3] = {0, 0, 0};
    ma48c(t.m, t.n, false, 1, la, a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), err,
          w.data(), iwc.data(), info_c);
    return x;
  }
  std::int32_t nblocks() const { return keep[static_cast<std::size_t>(t.m + 5 * t.n + 4)]; }
  std::int32_t block_word(std::int32_t b, std::int32_t w) const {
    return keep[static_cast<std::size_t>(t.m + 5 * t.n + 2 + 3 * (b - 1) + w - 1)];
  }
};

bool has_line(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

// The structural rank by plain augmenting paths (Kuhn's algorithm), with
// nothing in common with the code under test.
std::int32_t kuhn_rank(std::int32_t n, const std::vector<std::vector<std::int32_t>>& cols_of_row) {
  std::vector<std::int32_t> match_col(static_cast<std::size_t>(n) + 1, 0);
  std::int32_t rank = 0;
  for (std::int32_t r = 1; r <= n; ++r) {
    std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
    std::function<bool(std::int32_t)> augment = [&](std::int32_t row) {
      for (std::int32_t c : cols_of_row[static_cast<std::size_t>(row)]) {
        if (seen[static_cast<std::size_t>(c)]) continue;
        seen[static_cast<std::size_t>(c)] = 1;
        if (match_col[static_cast<std::size_t>(c)] == 0 || augment(match_col[static_cast<std::size_t>(c)])) {
          match_col[static_cast<std::size_t>(c)] = row;
          return true;
        }
      }
      return false;
    };
    if (augment(r)) ++rank;
  }
  return rank;
}

// Runs the transversal on rows given as column lists; returns (rank, iperm).
std::pair<std::int32_t, std::vector<std::int32_t>> transversal(std::int32_t n,
                                                                const std::vector<std::vector<std::int32_t>>& rows,
                                                                std::string* out = nullptr) {
  std::vector<std::int32_t> icn, ip;
  for (std::int32_t i = 1; i <= n; ++i) {
    ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
    for (std::int32_t c : rows[static_cast<std::size_t>(i)]) icn.push_back(c);
  }
  std::vector<std::int32_t> lenr(static_cast<std::size_t>(n), 0), iperm(static_cast<std::size_t>(n), 0);
  std::int32_t numnz = -1;
  const auto licn = static_cast<std::int32_t>(icn.size());
  icn.push_back(0);  // room for a pattern without entries
  auto r = test_support::run_captured([&] {
    mc21_methods::mc21a_interface(n, icn.data(), licn, ip.data(), lenr.data(), iperm.data(), numnz);
  });
  if (out) *out = r.out;
  return {numnz, iperm};
}

TEST_F(OwnLu, ScreeningSetsAsideAColumnOf250EntriesButNotOneOf249) {
  struct row {
    std::int32_t entries;
    float thresh;
    bool aside;
  };
  const row rows[] = {{250, 0.05f, true}, {249, 0.05f, false}, {249, -1.0f, true}, {250, 0.3f, false}};
  for (const auto& c : rows) {
    const std::int32_t m = 1000, n = 2;
    // Column 1 holds rows 1..entries, column 2 a single entry in row 1.
    std::vector<std::int32_t> rn, cs = {1, c.entries + 1};
    std::vector<float> v;
    for (std::int32_t i = 1; i <= c.entries; ++i) {
      rn.push_back(i);
      v.push_back(1.0f);
    }
    rn.push_back(1);
    v.push_back(2.0f);
    m_ma50flo::rows_t rws(m);
    m_ma50flo::cols_t cls(n);
    ma50flo_methods::convert_hsl(rws, cls, m, n, c.entries + 1, rn.data(), cs.data(), v.data());
    auto& u = ma50flo_types::used();
    u.used_row.assign(m, 0);
    u.used_col.assign(n, 0);
    std::vector<std::int32_t> ip(m, 0), iq(n, 0);
    std::int32_t ncol = 0, nrow = 0;
    const std::int32_t offer = 1;
    m_ma50flo::screen_dense_columns(&offer, 1, c.thresh, m, cls, rws, ncol, nrow, ip.data(), iq.data());
    EXPECT_EQ(ncol, c.aside ? 1 : 0) << c.entries << " " << c.thresh;
    if (c.aside) {
      EXPECT_EQ(iq[n - 1], 1);
      // Rows 2.. lose their only sparse entry and go to the end; row 1 keeps column 2.
      EXPECT_EQ(nrow, c.entries - 1);
      EXPECT_EQ(ip[1], m);
      EXPECT_EQ(rws[0].nscreened_rows, 1.0f);
    }
  }
}

TEST_F(OwnLu, TransversalReportsTheKarpSipserShareAndTheStructuralRank) {
  struct row {
    std::int32_t n;
    std::vector<std::vector<std::int32_t>> rows;  // element 0 unused
    std::int32_t rank;
    const char* line;
  };
  const row cases[] = {
      {2, {{}, {1}, {1}}, 1, " Karp-Sipser Initialization matched 1 rows corresponding to 50.00%"},
      {1, {{}, {1}}, 1, " Karp-Sipser Initialization matched 1 rows corresponding to 100.00%"},
      {3, {{}, {1}, {2}, {3}}, 3, " Karp-Sipser Initialization matched 3 rows corresponding to 100.00%"},
  };
  for (const auto& c : cases) {
    std::string out;
    auto [rank, iperm] = transversal(c.n, c.rows, &out);
    EXPECT_EQ(rank, c.rank);
    EXPECT_TRUE(has_line(out, c.line)) << out;
  }
  // N = 2, rows 1 and 2 each only in column 1: column 1 takes row 1, column 2 none.
  auto [rank, iperm] = transversal(2, {{}, {1}, {1}});
  EXPECT_EQ(iperm[0], 1);
  EXPECT_EQ(iperm[1], 0);
}

TEST_F(OwnLu, StructuralRankEqualsThatOfAnIndependentMatching) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 200; ++trial) {
    const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 60);
    const double dens = (rng() % 100 + 1) / 1000.0 * (trial % 3 == 0 ? 10 : 1);
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(n) + 1);
    std::uniform_real_distribution<double> u01(0, 1);
    std::int32_t total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= n; ++j)
        if (u01(rng) < dens) {
          rows[static_cast<std::size_t>(i)].push_back(j);
          ++total;
        }
    if (total == 0) rows[1].push_back(1);
    auto [rank, iperm] = transversal(n, rows);
    EXPECT_EQ(rank, kuhn_rank(n, rows)) << "trial " << trial;
    // The matching is one: every matched column's row has an entry there, rows distinct.
    std::vector<char> used(static_cast<std::size_t>(n) + 1, 0);
    std::int32_t count = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t i = iperm[static_cast<std::size_t>(j - 1)];
      if (i == 0) continue;
      ++count;
      EXPECT_FALSE(used[static_cast<std::size_t>(i)]);
      used[static_cast<std::size_t>(i)] = 1;
      const auto& r = rows[static_cast<std::size_t>(i)];
      EXPECT_NE(std::find(r.begin(), r.end(), j), r.end());
    }
    EXPECT_EQ(count, rank);
  }
}

// The greedy start of the matching as its description reads: recursive
// visits, the start order an ordered set keyed by (initial degree, vertex),
// remaining degrees in single precision.
std::vector<std::int32_t> greedy_by_description(const std::vector<std::vector<std::int32_t>>& adj) {
  const std::size_t nv = adj.size() - 1;
  std::vector<float> cost(nv + 1);
  std::vector<char> flag(nv + 1, 0);
  std::vector<std::int32_t> mate(nv + 1, 0);
  std::set<std::pair<std::size_t, std::int32_t>> start;
  for (std::size_t v = 1; v <= nv; ++v) {
    cost[v] = static_cast<float>(adj[v].size());
    start.insert({adj[v].size(), static_cast<std::int32_t>(v)});
  }
  std::function<void(std::int32_t)> visit = [&](std::int32_t u) {
    if (flag[static_cast<std::size_t>(u)]) return;
    flag[static_cast<std::size_t>(u)] = 1;
    start.erase({adj[static_cast<std::size_t>(u)].size(), u});
    const auto& nu = adj[static_cast<std::size_t>(u)];
    if (nu.empty()) return;
    std::int32_t minv = 0;
    float best = 2147483647.0f;
    for (std::int32_t w : nu)
      if (!flag[static_cast<std::size_t>(w)] && cost[static_cast<std::size_t>(w)] < best) {
        best = cost[static_cast<std::size_t>(w)];
        minv = w;
      }
    auto lower = [&](std::int32_t x) {
      for (std::int32_t w : adj[static_cast<std::size_t>(x)]) {
        if (flag[static_cast<std::size_t>(w)] || !(cost[static_cast<std::size_t>(w)] > 0.0f)) continue;
        cost[static_cast<std::size_t>(w)] -= 1.0f;
        if (cost[static_cast<std::size_t>(w)] == 1.0f) visit(w);
      }
    };
    if (minv != 0) {
      flag[static_cast<std::size_t>(minv)] = 1;
      start.erase({adj[static_cast<std::size_t>(minv)].size(), minv});
      mate[static_cast<std::size_t>(u)] = minv;
      mate[static_cast<std::size_t>(minv)] = u;
      lower(minv);
    }
    lower(u);
  };
  while (!start.empty()) visit(start.begin()->second);
  return std::vector<std::int32_t>(mate.begin() + 1, mate.end());
}

TEST_F(OwnLu, TheGreedyMatchingIsTheOneItsDescriptionGives) {
  struct row {
    std::int32_t n;
    double dens;
    bool chains;  // bidiagonal runs besides the random entries
    std::uint32_t seed;
  };
  const row rows[] = {{1, 1.0, false, 1},  {7, 0.3, false, 2},  {40, 0.05, true, 3}, {150, 0.02, false, 4},
                      {150, 0.02, true, 5}, {300, 0.01, true, 6}, {200, 0.2, false, 7}, {90, 0.0, true, 8}};
  for (const auto& c : rows) {
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    // Rows are vertices 1..n, columns n+1..2n; a row's neighbours in entry
    // order, a column's in the order of the entries that name it.
    std::vector<std::vector<std::int32_t>> rows_of(static_cast<std::size_t>(c.n) + 1);
    for (std::int32_t i = 1; i <= c.n; ++i) {
      if (c.chains && u01(rng) < 0.7) rows_of[static_cast<std::size_t>(i)].push_back(i);
      if (c.chains && i < c.n && u01(rng) < 0.7) rows_of[static_cast<std::size_t>(i)].push_back(i + 1);
      for (std::int32_t j = 1; j <= c.n; ++j)
        if (u01(rng) < c.dens && std::find(rows_of[static_cast<std::size_t>(i)].begin(),
                                           rows_of[static_cast<std::size_t>(i)].end(),
                                           j) == rows_of[static_cast<std::size_t>(i)].end())
          rows_of[static_cast<std::size_t>(i)].push_back(j);
      std::shuffle(rows_of[static_cast<std::size_t>(i)].begin(), rows_of[static_cast<std::size_t>(i)].end(), rng);
    }
    std::vector<std::vector<std::int32_t>> adj(2 * static_cast<std::size_t>(c.n) + 1);
    graphgenbp::graph g;
    g.n = 2 * c.n;
    g.nrows = c.n;
    for (std::int32_t i = 1; i <= c.n; ++i)
      for (std::int32_t j : rows_of[static_cast<std::size_t>(i)]) {
        adj[static_cast<std::size_t>(i)].push_back(c.n + j);
        adj[static_cast<std::size_t>(c.n + j)].push_back(i);
      }
    g.vtx_pointer.push_back(1);
    for (std::size_t v = 1; v < adj.size(); ++v) {
      for (std::int32_t w : adj[v]) g.endv.push_back(w);
      g.vtx_pointer.push_back(static_cast<std::uint32_t>(g.endv.size() + 1));
    }
    g.m = static_cast<std::int64_t>(g.endv.size());
    std::vector<std::int32_t> mate;
    test_support::run_captured([&] { graphgenbp::karpsipserinits(g, mate); });
    EXPECT_EQ(mate, greedy_by_description(adj)) << "n=" << c.n << " seed " << c.seed;
  }
}

// The completion of a matching by breadth-first search with grafting, as
// its description reads: byte flags, every loop over all vertices, the
// frontiers as plain lists. Counts the kinds of levels and phases it took.
struct search_kinds {
  int top_down = 0, bottom_up = 0, grafts = 0, rebuilds = 0;
};
std::vector<std::int32_t> graft_search_by_description(const std::vector<std::vector<std::int32_t>>& adj,
                                                      std::int32_t nrows, std::vector<std::int32_t> mate,
                                                      search_kinds& kinds) {
  const std::int32_t nv = static_cast<std::int32_t>(adj.size()) - 1;
  const float alpha = 5.0f;
  std::vector<std::int32_t> parent(nv + 1, 0), leaf(nv + 1, 0), root(nv + 1, 0);
  std::vector<char> flag(nv + 1, 0);
  mate.insert(mate.begin(), 0);  // 1-based from here
  std::vector<std::int32_t> unmatched, frontier;
  for (std::int32_t r = 1; r <= nrows; ++r)
    if (mate[r] == 0 && !adj[r].empty()) {
      unmatched.push_back(r);
      frontier.push_back(r);
      root[r] = r;
    }
  float qrsize = static_cast<float>(nrows);
  auto in_open_tree = [&](std::int32_t u) { return root[u] != 0 && leaf[root[u]] == 0; };
  for (;;) {
    while (!frontier.empty()) {
      std::vector<std::int32_t> next;
      if (static_cast<float>(frontier.size()) > qrsize / alpha) {
        ++kinds.bottom_up;
        for (std::int32_t v = nrows + 1; v <= nv; ++v) {
          if (flag[v]) continue;
          const auto& nb = adj[v];
          for (auto it = nb.rbegin(); it != nb.rend(); ++it) {
            const std::int32_t u = *it;
            if (!in_open_tree(u)) continue;
            root[v] = root[u];
            parent[v] = u;
            flag[v] = 1;
            if (mate[v] == 0) {
              leaf[root[u]] = v;
            } else {
              root[mate[v]] = root[u];
              next.push_back(mate[v]);
            }
            break;
          }
        }
      } else {
        ++kinds.top_down;
        for (std::int32_t u : frontier) {
          if (leaf[root[u]] != 0) continue;
          for (std::int32_t v : adj[u]) {
            if (flag[v]) continue;
            flag[v] = 1;
            root[v] = root[u];
            parent[v] = u;
            if (mate[v] == 0) {
              leaf[root[u]] = v;
              break;
            }
            root[mate[v]] = root[u];
            next.push_back(mate[v]);
          }
        }
      }
      qrsize -= static_cast<float>(next.size());
      frontier = next;
    }
    std::vector<std::int32_t> still;
    for (std::int32_t r : unmatched) {
      if (leaf[r] == 0) {
        still.push_back(r);
        continue;
      }
      for (std::int32_t v = leaf[r];;) {
        const std::int32_t p = parent[v], x = mate[p];
        mate[v] = p;
        mate[p] = v;
        if (x == 0) break;
        v = x;
      }
    }
    const std::size_t augmented = unmatched.size() - still.size();
    int activevtx = 0, renewablevtx = 0;
    for (std::int32_t u = 1; u <= nrows; u += 100)
      if (in_open_tree(u)) ++activevtx;
    for (std::int32_t v = nrows + 1; v <= nv; v += 100)
      if (root[v] != 0 && leaf[root[v]] != 0) ++renewablevtx;
    frontier.clear();
    if (static_cast<float>(renewablevtx) / alpha > static_cast<float>(activevtx)) {
      ++kinds.rebuilds;
      std::vector<std::int32_t> open_rows;
      for (std::int32_t u = 1; u <= nrows; ++u)
        if (in_open_tree(u)) open_rows.push_back(u);
      for (std::int32_t v = nrows + 1; v <= nv; ++v)
        if (root[v] != 0) flag[v] = 0, root[v] = 0;
      for (std::int32_t u : open_rows) root[u] = 0;
      for (std::int32_t r : still) {
        root[r] = r;
        frontier.push_back(r);
      }
      qrsize = static_cast<float>(nrows);
    } else {
      ++kinds.grafts;
      int reattached = 0;
      for (std::int32_t v = nrows + 1; v <= nv; ++v) {
        if (!(root[v] != 0 && leaf[root[v]] != 0)) continue;
        flag[v] = 0;
        root[v] = 0;
        const auto& nb = adj[v];
        for (auto it = nb.rbegin(); it != nb.rend(); ++it) {
          const std::int32_t u = *it;
          if (!in_open_tree(u)) continue;
          root[v] = root[mate[v]] = root[u];
          parent[v] = u;
          flag[v] = 1;
          frontier.push_back(mate[v]);
          ++reattached;
          break;
        }
      }
      qrsize = static_cast<float>(nrows - reattached);
    }
    unmatched = still;
    if (augmented == 0) break;
  }
  return std::vector<std::int32_t>(mate.begin() + 1, mate.end());
}

TEST_F(OwnLu, TheCompletedMatchingIsTheOneTheSearchsDescriptionGives) {
  // Random patterns of rows with a few entries, some with long rows and
  // columns (the dense rows and columns of a trade model); the search starts
  // from no matching, from the greedy one, or from the greedy one with every
  // k-th pair undone, so that there are many roots or few, and the phases
  // graft and rebuild, and the levels run top-down and bottom-up.
  struct row {
    std::int32_t n, per_row, dense;
    int start;  // 0 empty, 1 greedy, k > 1 greedy with every k-th row's pair undone
    std::uint32_t seed;
  };
  const row rows[] = {{1, 1, 0, 0, 1},      {5, 2, 0, 0, 2},      {60, 2, 1, 0, 3},     {300, 3, 0, 0, 4},
                      {300, 3, 2, 1, 5},    {1000, 2, 0, 3, 6},   {2000, 4, 3, 2, 7},   {3000, 2, 1, 0, 8},
                      {3000, 3, 4, 5, 9},   {5000, 2, 0, 1, 10},  {8000, 3, 2, 7, 11},  {8000, 2, 0, 0, 12},
                      {20000, 3, 3, 1, 13}, {20000, 2, 1, 4, 14}, {400, 1, 0, 0, 15},   {1500, 6, 0, 9, 16}};
  search_kinds total;
  for (const auto& c : rows) {
    std::mt19937 rng(c.seed);
    std::vector<std::vector<std::int32_t>> rows_of(static_cast<std::size_t>(c.n) + 1);
    for (std::int32_t i = 1; i <= c.n; ++i) {
      auto& r = rows_of[static_cast<std::size_t>(i)];
      const std::int32_t k = i <= c.dense ? c.n / 2 : 1 + static_cast<std::int32_t>(rng() % c.per_row);
      for (std::int32_t q = 0; q < k; ++q) {
        // Mostly near the diagonal, now and then anywhere, and a few dense
        // columns at the end.
        std::int32_t j;
        const auto pick = rng() % 10;
        if (pick < 6)
          j = std::clamp(i + static_cast<std::int32_t>(rng() % 5) - 2, 1, c.n);
        else if (pick < 9 || c.dense == 0)
          j = 1 + static_cast<std::int32_t>(rng() % c.n);
        else
          j = c.n - static_cast<std::int32_t>(rng() % c.dense);
        if (std::find(r.begin(), r.end(), j) == r.end()) r.push_back(j);
      }
      if (rng() % 50 == 0) r.clear();  // an empty row now and then
    }
    std::vector<std::vector<std::int32_t>> adj(2 * static_cast<std::size_t>(c.n) + 1);
    for (std::int32_t i = 1; i <= c.n; ++i)
      for (std::int32_t j : rows_of[static_cast<std::size_t>(i)]) {
        adj[static_cast<std::size_t>(i)].push_back(c.n + j);
        adj[static_cast<std::size_t>(c.n + j)].push_back(i);
      }
    graphgenbp::graph g;
    g.n = 2 * c.n;
    g.nrows = c.n;
    g.vtx_pointer.push_back(1);
    for (std::size_t v = 1; v < adj.size(); ++v) {
      for (std::int32_t w : adj[v]) g.endv.push_back(w);
      g.vtx_pointer.push_back(static_cast<std::uint32_t>(g.endv.size() + 1));
    }
    g.m = static_cast<std::int64_t>(g.endv.size());
    std::vector<std::int32_t> initial(2 * static_cast<std::size_t>(c.n), 0);
    if (c.start > 0) {
      test_support::run_captured([&] { graphgenbp::karpsipserinits(g, initial); });
      if (c.start > 1)
        for (std::int32_t i = c.start; i <= c.n; i += c.start) {
          const std::int32_t v = initial[static_cast<std::size_t>(i - 1)];
          if (v == 0) continue;
          initial[static_cast<std::size_t>(i - 1)] = 0;
          initial[static_cast<std::size_t>(v - 1)] = 0;
        }
    }
    search_kinds kinds;
    const auto expected = graft_search_by_description(adj, c.n, initial, kinds);
    std::vector<std::int32_t> mate;
    std::int32_t matched = -1;
    graphgenbp::ms_bfs_graft(g, initial, mate, matched);
    EXPECT_EQ(mate, expected) << "n=" << c.n << " seed " << c.seed;
    if (c.n <= 3000) {
      EXPECT_EQ(matched, kuhn_rank(c.n, rows_of)) << "n=" << c.n << " seed " << c.seed;
    }
    total.top_down += kinds.top_down;
    total.bottom_up += kinds.bottom_up;
    total.grafts += kinds.grafts;
    total.rebuilds += kinds.rebuilds;
  }
  // The table reaches every kind of level and phase.
  EXPECT_GT(total.top_down, 0);
  EXPECT_GT(total.bottom_up, 0);
  EXPECT_GT(total.grafts, 0);
  EXPECT_GT(total.rebuilds, 0);
}

TEST_F(OwnLu, TheTransversalOfAStoredPatternIsTheDescribedGreedyAndSearchMatching) {
  // The whole transversal from a pattern stored as rows: the matching must
  // be the described greedy one completed by the described search, whether
  // the rows lie from the first place on, each where the one before ends
  // (their lists read in place), or start after unused places, so that the
  // lists are laid out anew. Rows hold a few entries near the diagonal, some
  // far off, a few long rows, empty rows now and then.
  struct row {
    std::int32_t n, per_row, dense, gap;  // gap: unused places before the first row
    std::uint32_t seed;
  };
  const row rows[] = {{1, 1, 0, 0, 21},    {1, 1, 0, 3, 22},    {7, 2, 0, 0, 23},    {7, 2, 0, 2, 24},
                      {200, 3, 2, 0, 25},  {200, 3, 2, 5, 26},  {3000, 2, 1, 0, 27}, {3000, 2, 1, 1, 28},
                      {9000, 3, 3, 0, 29}, {9000, 4, 0, 0, 30}, {9000, 3, 3, 4, 31}, {500, 1, 0, 0, 32}};
  for (const auto& c : rows) {
    std::mt19937 rng(c.seed);
    std::vector<std::vector<std::int32_t>> rows_of(static_cast<std::size_t>(c.n) + 1);
    for (std::int32_t i = 1; i <= c.n; ++i) {
      auto& r = rows_of[static_cast<std::size_t>(i)];
      if (c.n > 1 && rng() % 40 == 0) continue;  // an empty row
      const std::int32_t k = i <= c.dense ? c.n / 3 + 1 : 1 + static_cast<std::int32_t>(rng() % c.per_row);
      for (std::int32_t q = 0; q < k; ++q) {
        const std::int32_t j = rng() % 4 != 0 ? std::clamp(i + static_cast<std::int32_t>(rng() % 5) - 2, 1, c.n)
                                              : 1 + static_cast<std::int32_t>(rng() % c.n);
        if (std::find(r.begin(), r.end(), j) == r.end()) r.push_back(j);
      }
    }
    std::vector<std::vector<std::int32_t>> adj(2 * static_cast<std::size_t>(c.n) + 1);
    for (std::int32_t i = 1; i <= c.n; ++i)
      for (std::int32_t j : rows_of[static_cast<std::size_t>(i)]) {
        adj[static_cast<std::size_t>(i)].push_back(c.n + j);
        adj[static_cast<std::size_t>(c.n + j)].push_back(i);
      }
    search_kinds kinds;
    const auto mate = graft_search_by_description(adj, c.n, greedy_by_description(adj), kinds);
    std::vector<std::int32_t> want(static_cast<std::size_t>(c.n), 0);
    std::int32_t want_rank = 0;
    for (std::int32_t i = 1; i <= c.n; ++i) {
      const std::int32_t v = mate[static_cast<std::size_t>(i - 1)];
      if (v == 0) continue;
      want[static_cast<std::size_t>(v - c.n - 1)] = i;
      ++want_rank;
    }
    // The pattern as rows; unused places hold column numbers that must not be read.
    std::vector<std::int32_t> icn(static_cast<std::size_t>(c.gap), 1), ip;
    for (std::int32_t i = 1; i <= c.n; ++i) {
      ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
      for (std::int32_t j : rows_of[static_cast<std::size_t>(i)]) icn.push_back(j);
    }
    const auto licn = static_cast<std::int32_t>(icn.size());
    icn.push_back(0);
    std::vector<std::int32_t> lenr(static_cast<std::size_t>(c.n), 0), iperm(static_cast<std::size_t>(c.n), 0);
    std::int32_t numnz = -1;
    test_support::run_captured([&] {
      mc21_methods::mc21a_interface(c.n, icn.data(), licn, ip.data(), lenr.data(), iperm.data(), numnz);
    });
    EXPECT_EQ(iperm, want) << "n=" << c.n << " gap " << c.gap << " seed " << c.seed;
    EXPECT_EQ(numnz, want_rank) << "n=" << c.n << " gap " << c.gap << " seed " << c.seed;
  }
}

TEST_F(OwnLu, LongChainsAreMatchedWithoutDeepRecursion) {
  // A bidiagonal pattern of 400000 rows: the greedy visits run along the whole
  // chain, which a recursive visit would follow one stack frame per vertex.
  const std::int32_t n = 400000;
  std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    rows[static_cast<std::size_t>(i)].push_back(i);
    if (i < n) rows[static_cast<std::size_t>(i)].push_back(i + 1);
  }
  auto [rank, iperm] = transversal(n, rows);
  EXPECT_EQ(rank, n);
}

TEST_F(OwnLu, AStructurallySingularMatrixListsItsUnmatchedRowAndColumn) {
  triples t;
  t.m = t.n = 2;
  t.add(1, 1, 1.0f);
  t.add(2, 1, 2.0f);
  own_run r(t);
  r.analyse();
  EXPECT_EQ(r.info[0], -4);
  EXPECT_EQ(r.info[9], 1);
  EXPECT_EQ(r.keep[0], 2);
  EXPECT_EQ(r.keep[2], 2);
  EXPECT_TRUE(has_line(r.out, "50.00%"));
}

TEST_F(OwnLu, DuplicatesShareAPlaceAndEntriesOutOfRangeMapBeyondTheStructure) {
  // A 3x3 upper triangular matrix (one triangular block) with (2,3) given
  // twice, and an entry with row 0.
  triples t;
  t.m = t.n = 3;
  t.add(1, 1, 1.0f);
  t.add(2, 2, 2.0f);
  t.add(3, 3, 3.0f);
  t.add(2, 3, 0.5f);
  t.add(2, 3, 0.25f);
  own_run dup(t);
  dup.analyse();
  EXPECT_EQ(dup.info[10], 1);
  EXPECT_EQ(dup.info[0], 1);
  EXPECT_LT(dup.jcn[0], 0);
  EXPECT_EQ(dup.jcn[3], dup.jcn[4]);
  EXPECT_EQ(dup.info[4], 3);  // every diagonal value counts
  // Diagonal only: one triangular block of size -3, nothing for the block analysis.
  EXPECT_EQ(dup.nblocks(), 1);
  EXPECT_EQ(dup.block_word(1, 2), -3);
  dup.factorise();
  ASSERT_EQ(dup.info_b[0], 0);
  const std::vector<float> b = {1.0f, 1.0f, 3.0f};
  const auto x = dup.solve(b);
  EXPECT_FLOAT_EQ(x[2], 1.0f);
  EXPECT_FLOAT_EQ(x[1], (1.0f - 0.75f) / 2.0f);
  triples o = t;
  o.a.pop_back();
  o.irn.pop_back();
  o.jcn.pop_back();
  o.add(0, 2, 9.0f);
  own_run oor(o);
  oor.analyse();
  EXPECT_EQ(oor.info[11], 1);
  EXPECT_EQ(oor.info[0], 1);
  EXPECT_GT(oor.jcn[0], 0);
  EXPECT_EQ(oor.jcn[4], 5);  // position NE, past the four entries kept
}

std::vector<float> own_rhs(std::int32_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  std::vector<float> b(n);
  for (auto& x : b) x = v(rng);
  return b;
}

// The largest violation of |x_hat - x| <= gamma_{3n+1} |A^-1| |L| |U| |x_hat|
// (entrywise), where P A Q = L U is the factorisation in the analysis's order,
// computed here in double precision without pivoting; the factorisation
// follows that order exactly when every block's sparse ordering placed all
// its pivots (checked by the caller). Backward stability of Gaussian
// elimination gives (A + dA) x_hat = b with |dA| <= gamma_{3n} |L||U|, and the
// single-precision sum of duplicates adds at most u |A| <= u |L||U|. The dense
// reference itself errs by far less than 1e-9 of the largest component.
double bound_violation(const own_run& r, const std::vector<float>& x_hat, const std::vector<double>& x) {
  const std::int32_t n = r.t.n;
  const std::size_t nn = static_cast<std::size_t>(n);
  auto at = [nn](std::size_t i, std::size_t j) { return i + j * nn; };
  std::vector<double> a(nn * nn, 0.0);
  for (std::int32_t k = 0; k < r.t.ne(); ++k) {
    const std::int32_t i = r.t.irn[k], j = r.t.jcn[k];
    if (i < 1 || i > n || j < 1 || j > n) continue;
    a[at(i - 1, j - 1)] += r.t.a[k];
  }
  std::vector<std::int32_t> rowpos(nn), colat(nn);
  for (std::int32_t i = 1; i <= n; ++i) rowpos[i - 1] = r.keep[i - 1];
  for (std::int32_t l = 1; l <= n; ++l) colat[l - 1] = r.keep[n + l - 1];
  std::vector<double> lu(nn * nn);
  for (std::size_t i = 0; i < nn; ++i)
    for (std::size_t l = 0; l < nn; ++l) lu[at(static_cast<std::size_t>(rowpos[i] - 1), l)] = a[at(i, colat[l] - 1)];
  for (std::size_t k = 0; k < nn; ++k) {
    const double piv = lu[at(k, k)];
    EXPECT_NE(piv, 0.0);
    if (piv == 0.0) return 1e300;
    for (std::size_t i = k + 1; i < nn; ++i) {
      const double m = lu[at(i, k)] / piv;
      lu[at(i, k)] = m;
      if (m != 0.0)
        for (std::size_t j = k + 1; j < nn; ++j) lu[at(i, j)] -= m * lu[at(k, j)];
    }
  }
  // y = (|L||U|) (Q^T |x_hat|) in the permuted numbering, then back to rows.
  std::vector<double> xq(nn), u_x(nn, 0.0), lu_x(nn, 0.0);
  for (std::size_t l = 0; l < nn; ++l) xq[l] = std::fabs(static_cast<double>(x_hat[colat[l] - 1]));
  for (std::size_t k = 0; k < nn; ++k)
    for (std::size_t j = k; j < nn; ++j) u_x[k] += std::fabs(lu[at(k, j)]) * xq[j];
  for (std::size_t i = 0; i < nn; ++i)
    for (std::size_t k = 0; k <= i; ++k) lu_x[i] += (k == i ? 1.0 : std::fabs(lu[at(i, k)])) * u_x[k];
  std::vector<double> v(nn);
  for (std::size_t i = 0; i < nn; ++i) v[i] = lu_x[static_cast<std::size_t>(rowpos[i] - 1)];
  // |A^-1| v through the inverse by LAPACK.
  lu::blas_one_thread one;  // small dense solves: no waiting on idle threads
  std::vector<double> inv(nn * nn, 0.0), acopy(a);
  for (std::size_t i = 0; i < nn; ++i) inv[at(i, i)] = 1.0;
  int ni = n, info = 0;
  std::vector<int> ipiv(nn);
  dgesv_(&ni, &ni, acopy.data(), &ni, ipiv.data(), inv.data(), &ni, &info);
  EXPECT_EQ(info, 0);
  const double u = std::ldexp(1.0, -24);
  const double k3 = 3.0 * n + 1;
  const double gamma = k3 * u / (1.0 - k3 * u);
  double xmax = 0.0;
  for (double xi : x) xmax = std::max(xmax, std::fabs(xi));
  double worst = 0.0;
  for (std::size_t i = 0; i < nn; ++i) {
    double bnd = 0.0;
    for (std::size_t j = 0; j < nn; ++j) bnd += std::fabs(inv[at(i, j)]) * v[j];
    const double err = std::fabs(static_cast<double>(x_hat[i]) - x[i]);
    worst = std::max(worst, err - (gamma * bnd + 1e-9 * xmax));
  }
  return worst;
}

TEST_F(OwnLu, RandomSystemsAgreeWithADenseSolveWithinTheRoundingBound) {
  struct row {
    std::int32_t n;
    double dens;
    std::int32_t nblk, ndup, noor;
  };
  const row rows[] = {{1, 1.0, 1, 0, 0},   {2, 0.5, 1, 0, 0},   {5, 0.6, 1, 1, 0},    {12, 0.3, 3, 0, 0},
                      {30, 0.1, 1, 2, 1},  {40, 0.05, 8, 0, 0}, {60, 0.5, 2, 3, 2},   {100, 0.03, 20, 0, 0},
                      {150, 0.02, 1, 0, 0}, {200, 0.3, 1, 0, 0}, {240, 0.01, 60, 5, 3}, {200, 0.9, 1, 0, 0}};
  std::uint32_t seed = 900;
  lu::blas_one_thread one;
  for (const auto& c : rows) {
    auto t = lu_test::random_system(c.n, c.dens, c.nblk, c.ndup, c.noor, ++seed);
    own_run r(t);
    r.analyse();
    ASSERT_GE(r.info[0], 0) << "n=" << c.n;
    EXPECT_EQ(r.info[10], c.ndup);
    EXPECT_EQ(r.info[11], c.noor);
    EXPECT_EQ(r.info[9], c.n);
    for (std::int32_t b = 1; b <= r.nblocks(); ++b) {
      const std::int32_t order = r.block_word(b, 1), flag = r.block_word(b, 2);
      ASSERT_TRUE(flag == -order || flag == order) << "block " << b << " of n=" << c.n;
    }
    r.factorise();
    ASSERT_EQ(r.info_b[0], 0) << "n=" << c.n;
    auto b = own_rhs(c.n, seed);
    auto x = r.solve(b);
    ASSERT_EQ(r.info_c[0], 0);
    auto ref = lu_test::dense_solve(t, b);
    EXPECT_LE(bound_violation(r, x, ref), 0.0) << "n=" << c.n;
  }
}

TEST_F(OwnLu, ASecondCallWithTheSamePatternReusesAndGivesTheFreshSolution) {
  auto t = lu_test::random_system(120, 0.04, 6, 0, 0, 77);
  auto b = own_rhs(120, 78);
  own_run first(t);
  first.analyse();
  EXPECT_FALSE(has_line(first.out, "Reusing"));
  const auto keep1 = first.keep;
  first.factorise();
  const auto x1 = first.solve(b);
  own_run second(t);
  second.analyse();
  EXPECT_TRUE(has_line(second.out, " Reusing permutations for zero free diagonal")) << second.out;
  EXPECT_TRUE(has_line(second.out, " Reusing strong connect permutations"));
  EXPECT_TRUE(has_line(second.out, " ReUse of pivots successful"));
  EXPECT_EQ(second.keep, keep1);
  EXPECT_EQ(second.jcn, first.jcn);
  second.factorise();
  EXPECT_EQ(second.solve(b), x1);
}

TEST_F(OwnLu, ANewPatternBelowTheSavedBlocksRecomputesThemWithoutPivotMessages) {
  // Upper bidiagonal: every block 1x1, one triangular block. Adding an entry
  // below the diagonal joins two blocks, which the saved order no longer fits.
  triples t;
  t.m = t.n = 6;
  for (std::int32_t i = 1; i <= 6; ++i) {
    t.add(i, i, 2.0f + i);
    if (i < 6) t.add(i, i + 1, 1.0f);
  }
  own_run first(t);
  first.analyse();
  ASSERT_EQ(first.info[0], 0);
  EXPECT_EQ(first.nblocks(), 1);
  EXPECT_EQ(first.block_word(1, 2), -6);
  triples t2 = t;
  t2.add(4, 2, 1.0f);
  own_run second(t2);
  second.analyse();
  ASSERT_EQ(second.info[0], 0);
  EXPECT_TRUE(has_line(second.out, " Failed reusing strong connect permutation: recomputing pivot structure"));
  EXPECT_FALSE(has_line(second.out, "ReUse of pivots"));
  EXPECT_FALSE(has_line(second.out, "Only part of previous pivots"));
  second.factorise();
  auto b = own_rhs(6, 5);
  auto x = second.solve(b);
  auto ref = lu_test::dense_solve(t2, b);
  EXPECT_LE(bound_violation(second, x, ref), 0.0);
}

// The result of the analysis of a pattern from a fresh run state.
own_run analysed_fresh(const triples& t) {
  reset_run_state();
  own_run r(t);
  r.analyse();
  return r;
}

TEST_F(OwnLu, AReusedMatchingWithoutADiagonalBehindItIsReplacedByAFreshAnalysis) {
  // A diagonal matrix saves the identity matching; the next pattern, (1,1)
  // and (2,1), is structurally singular, but under the reused matching both
  // lines form one triangular block whose second diagonal has no entry: the
  // two parts of the sorted structure meet, and the analysis is redone.
  triples diag, sing;
  diag.m = diag.n = sing.m = sing.n = 2;
  diag.add(1, 1, 1.0f);
  diag.add(2, 2, 2.0f);
  sing.add(1, 1, 1.0f);
  sing.add(2, 1, 2.0f);
  own_run first(diag);
  first.analyse();
  ASSERT_EQ(first.info[0], 0);
  own_run second(sing);
  second.analyse();
  EXPECT_TRUE(has_line(second.out, " Reusing permutations for zero free diagonal"));
  EXPECT_EQ(second.info[0], -4);
  EXPECT_EQ(second.info[9], 1);
  EXPECT_EQ(second.keep[0], 2);
  EXPECT_EQ(second.keep[2], 2);
  // And the next call does not take the matching of the singular one.
  own_run third(diag);
  third.analyse();
  EXPECT_FALSE(has_line(third.out, "Reusing permutations")) << third.out;
  EXPECT_EQ(third.info[0], 0);
}

TEST_F(OwnLu, AReusedMatchingOffTheDiagonalStillSolves) {
  // The identity matching of a diagonal matrix reused for an anti-diagonal
  // one: the blocks become the pairs (1,5), (2,4) and the single (3,3).
  triples diag, anti;
  diag.m = diag.n = anti.m = anti.n = 5;
  for (std::int32_t i = 1; i <= 5; ++i) {
    diag.add(i, i, 1.0f + i);
    anti.add(i, 6 - i, 2.0f + i);
  }
  own_run first(diag);
  first.analyse();
  ASSERT_EQ(first.info[0], 0);
  own_run second(anti);
  second.analyse();
  ASSERT_EQ(second.info[0], 0);
  EXPECT_EQ(second.info[4], 5);
  second.factorise();
  EXPECT_EQ(second.info_b[0], 0);
  auto b = own_rhs(5, 1);
  auto x = second.solve(b);
  EXPECT_LE(bound_violation(second, x, lu_test::dense_solve(anti, b)), 0.0);
}

TEST_F(OwnLu, AMatchingSavedForAnotherOrderOrWithUnmatchedRowsIsNotReused) {
  auto ok5 = lu_test::random_system(5, 0.5, 1, 0, 0, 41);
  auto ok6 = lu_test::random_system(6, 0.5, 1, 0, 0, 42);
  triples sing;
  sing.m = sing.n = 5;
  for (std::int32_t i = 1; i <= 5; ++i) sing.add(i, 1, 1.0f);
  {
    own_run a(ok5);
    a.analyse();
    own_run b(ok6);
    b.analyse();
    EXPECT_FALSE(has_line(b.out, "Reusing permutations")) << b.out;
    EXPECT_EQ(b.info[9], 6);
    own_run want = analysed_fresh(ok6);
    EXPECT_EQ(b.keep, want.keep);
  }
  reset_run_state();
  {
    own_run a(ok5);
    a.analyse();
    own_run s(sing);
    s.analyse();
    EXPECT_EQ(s.info[0], -4);
    own_run c(ok5);
    c.analyse();
    EXPECT_FALSE(has_line(c.out, "Reusing permutations")) << c.out;
    EXPECT_EQ(c.info[0], 0);
    c.factorise();
    auto b = own_rhs(5, 9);
    auto x = c.solve(b);
    EXPECT_LE(bound_violation(c, x, lu_test::dense_solve(ok5, b)), 0.0);
  }
}

// An upper triangular matrix of order n under random row and column
// permutations: the diagonal first (dominant), then entries above it with
// probability dens, then ndup duplicates of entries above (the value split in
// two). Every strongly connected block is 1x1, so all blocks are triangular.
triples permuted_triangular(std::int32_t n, double dens, std::int32_t ndup, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  std::vector<std::int32_t> rp(n), cp(n);
  for (std::int32_t i = 0; i < n; ++i) rp[i] = cp[i] = i + 1;
  std::shuffle(rp.begin(), rp.end(), rng);
  std::shuffle(cp.begin(), cp.end(), rng);
  triples t;
  t.m = t.n = n;
  for (std::int32_t i = 0; i < n; ++i) t.add(rp[i], cp[i], 2.0f + val(rng));
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = i + 1; j < n; ++j)
      if (u01(rng) < dens) t.add(rp[i], cp[j], val(rng));
  for (std::int32_t d = 0; d < ndup && t.ne() > n; ++d) {
    const auto k = static_cast<std::size_t>(n + static_cast<std::int32_t>(rng() % static_cast<unsigned>(t.ne() - n)));
    t.a[k] *= 0.5f;
    t.add(t.irn[k], t.jcn[k], t.a[k]);
  }
  return t;
}

// The same pattern with other values (the structure of the factors is that
// of the pattern alone).
triples revalued(triples t, float f, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> val(0.5f, 1.5f);
  for (auto& v : t.a) v *= f * val(rng);
  return t;
}

// One matrix, then two later ones with the saved matching, blocks and
// pivots; the record-free path clears every record before each later call,
// so that it runs the full analysis. Both must agree in every output, in the
// factors' solves to the last bit, and in the messages. `replays` counts the
// later calls whose whole analysis came from a record; `orderings` says which
// block orderings of the later calls were answered from theirs: all, none,
// exactly those whose saved pivots all pass (the full path reports every
// other one), or any number of those. A reuse threshold of 0 or more is set
// before the first call.
enum class answered { all, none, passing, any };
struct record_case {
  const char* what;
  triples first, second, third;
  std::int64_t replays;
  answered orderings = answered::none;
  float reuse_u = -1.0f;
};

void expect_record_agrees_with_full_analysis(const std::vector<record_case>& cases) {
  lu::blas_one_thread one;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](bool clear) {
      reset_run_state();
      if (c.reuse_u >= 0.0f) m_ma50flo::vars().lu_reuse_u = c.reuse_u;
      std::vector<own_run> runs;
      for (const triples* t : {&c.first, &c.second, &c.third}) {
        if (clear) {
          ma48mod::vars().record.valid = false;
          for (auto& r : m_ma50flo::vars().block_records) r.valid = false;
        }
        runs.emplace_back(*t);
        runs.back().analyse();
      }
      return std::tuple{std::move(runs), ma48mod::vars().recorded_analyses, m_ma50flo::vars().recorded_orderings};
    };
    auto [rec, nrec, nord] = run(false);
    auto [full, nfull, nordfull] = run(true);
    EXPECT_EQ(nrec, c.replays);
    // Blocks of the later calls given to the ordering, and those of them
    // whose saved pivots failed.
    std::int64_t ordered = 0, failed = 0;
    for (std::size_t k = 1; k < 3; ++k) {
      for (std::int32_t b = 1; b <= full[k].nblocks(); ++b) ordered += full[k].block_word(b, 2) > 0 ? 1 : 0;
      const std::string line = " Failed Reusing pivots in subblock ";
      for (auto p = full[k].out.find(line); p != std::string::npos; p = full[k].out.find(line, p + 1)) ++failed;
    }
    switch (c.orderings) {
      case answered::all:
        EXPECT_EQ(nord, ordered);
        break;
      case answered::none:
        EXPECT_EQ(nord, 0);
        break;
      case answered::passing:
        EXPECT_EQ(nord, ordered - failed);
        break;
      case answered::any:
        EXPECT_LE(nord, ordered - failed);
        break;
    }
    EXPECT_EQ(nfull, 0);
    EXPECT_EQ(nordfull, 0);
    for (std::size_t k = 1; k < 3; ++k) {
      own_run& x = rec[k];
      own_run& y = full[k];
      const std::size_t ne = static_cast<std::size_t>(x.t.ne());
      EXPECT_EQ(x.out, y.out) << "call " << k + 1;
      EXPECT_EQ(std::vector<std::int32_t>(x.info, x.info + 12), std::vector<std::int32_t>(y.info, y.info + 12));
      EXPECT_EQ(x.rinfo, y.rinfo);
      EXPECT_EQ(x.keep, y.keep);
      EXPECT_EQ(std::vector<std::int32_t>(x.irn.begin(), x.irn.begin() + ne),
                std::vector<std::int32_t>(y.irn.begin(), y.irn.begin() + ne));
      EXPECT_EQ(x.jcn, y.jcn);
      EXPECT_EQ(x.lindepj, y.lindepj);
      if (x.info[0] < 0) continue;
      x.factorise();
      y.factorise();
      EXPECT_EQ(std::vector<std::int32_t>(x.info_b, x.info_b + 12),
                std::vector<std::int32_t>(y.info_b, y.info_b + 12));
      EXPECT_EQ(x.keep, y.keep);
      if (x.info_b[0] != 0 || x.info[4] < x.t.n) continue;
      for (std::uint32_t s = 1; s <= 3; ++s) {
        const auto b = own_rhs(x.t.n, 100 * s + static_cast<std::uint32_t>(k));
        const auto xs = x.solve(b);
        EXPECT_EQ(xs, y.solve(b));
        EXPECT_LE(bound_violation(x, xs, lu_test::dense_solve(x.t, b)), 0.0);
      }
    }
  }
}

TEST_F(OwnLu, ALaterAnalysisOfTheSamePatternTakenFromTheRecordEqualsTheFullAnalysis) {
  // Patterns whose blocks are all triangular: `replays` of the two later
  // calls may be answered from the record of the pattern's structure.
  std::vector<record_case> cases;
  {
    auto t = permuted_triangular(200, 0.03, 0, 11);
    cases.push_back({"same pattern", t, revalued(t, 2.0f, 1), revalued(t, -0.5f, 2), 2});
  }
  {
    auto t = permuted_triangular(120, 0.05, 6, 12);
    cases.push_back({"with duplicates", t, revalued(t, 1.0f, 3), revalued(t, 3.0f, 4), 2});
  }
  {
    // A diagonal value of 0 in a later step lowers the rank figure only.
    auto t = permuted_triangular(60, 0.1, 0, 13);
    auto z = revalued(t, 1.0f, 5);
    z.a[7] = 0.0f;
    cases.push_back({"zero diagonal later", t, z, revalued(t, 1.0f, 6), 2});
  }
  {
    // Two entries of different columns trade places in the input: the same
    // matrix, but another map from the input to the structure.
    auto t = permuted_triangular(80, 0.08, 0, 14);
    auto s = t;
    const std::size_t p = 80, q = static_cast<std::size_t>(t.ne() - 1);
    ASSERT_NE(s.jcn[p], s.jcn[q]);
    std::swap(s.irn[p], s.irn[q]);
    std::swap(s.jcn[p], s.jcn[q]);
    std::swap(s.a[p], s.a[q]);
    cases.push_back({"entries reordered", t, s, revalued(s, 2.0f, 7), 1});
  }
  {
    // An entry moved below the diagonal (the row of diagonal 30, the column
    // of diagonal 10): the blocks no longer fit.
    auto t = permuted_triangular(50, 0.1, 0, 15);
    auto s = t;
    s.irn[60] = t.irn[30];
    s.jcn[60] = t.jcn[10];
    cases.push_back({"entry below the diagonal", t, s, revalued(s, 1.0f, 8), 1, answered::any});
  }
  {
    // An entry out of range: the same count, no longer the same pattern.
    auto t = permuted_triangular(40, 0.1, 0, 16);
    auto s = t;
    s.irn[45] = 0;
    cases.push_back({"entry out of range", t, s, revalued(s, 1.0f, 9), 0});
  }
  {
    // Blocks that are not triangular are never recorded.
    auto t = lu_test::random_system(60, 0.15, 3, 0, 0, 17);
    cases.push_back({"blocks not triangular", t, revalued(t, 2.0f, 10), revalued(t, 0.5f, 11), 0, answered::any});
  }
  expect_record_agrees_with_full_analysis(cases);
}

TEST_F(OwnLu, ABlockOrderingAnsweredFromItsRecordEqualsTheFullOrdering) {
  // Blocks that are not triangular: their saved pivots tested on the
  // recorded structure must give what the ordering gives, where they all
  // pass and where one fails or an update would drop fill-in. Scaling by a
  // power of two changes no ratio the ordering forms, so every saved pivot
  // passes again.
  auto scaled = [](triples t, float f) {
    for (auto& v : t.a) v *= f;
    return t;
  };
  std::vector<record_case> cases;
  {
    auto t = lu_test::random_system(90, 0.08, 3, 0, 0, 21);
    cases.push_back({"scaled", t, scaled(t, 2.0f), scaled(t, -0.5f), 0, answered::all});
  }
  {
    auto t = lu_test::random_system(40, 0.1, 1, 0, 0, 26);
    cases.push_back({"one block, scaled", t, scaled(t, 4.0f), scaled(t, 0.25f), 0, answered::any});
  }
  // Other values under thresholds from lax to strict: the saved pivots that
  // pass are exactly those the ordering accepts, whose test reads the values
  // of the partly eliminated block.
  for (const float reuse_u : {0.01f, 0.2f, 0.5f, 0.8f, 0.95f}) {
    auto t = lu_test::random_system(90, 0.08, 3, 0, 0, 21);
    cases.push_back({"revalued", t, revalued(t, 2.0f, 31), revalued(t, -0.5f, 32), 0, answered::passing, reuse_u});
  }
  // The same on a block without a dominant diagonal, where the tested
  // ratios of later pivots hang on every update before them.
  for (const float reuse_u : {0.02f, 0.05f, 0.1f, 0.13f, 0.16f, 0.2f, 0.4f}) {
    std::mt19937 rng(27);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    triples t;
    t.m = t.n = 60;
    for (std::int32_t j = 1; j <= 60; ++j)
      for (std::int32_t i = 1; i <= 60; ++i)
        if (i == j || u01(rng) < 0.08) t.add(i, j, val(rng));
    auto later = [&t](std::uint32_t seed) {
      std::mt19937 r(seed);
      std::uniform_real_distribution<float> f(0.8f, 1.25f);
      triples s = t;
      for (auto& v : s.a) v *= f(r);
      return s;
    };
    cases.push_back({"no dominant diagonal", t, later(41), later(42), 0, answered::passing, reuse_u});
  }
  {
    // Updates here cancel to exact zeros, whose fill-in the ordering drops:
    // never recorded.
    auto t = lu_test::random_system(150, 0.03, 1, 3, 0, 22);
    cases.push_back({"one block, duplicates", t, scaled(t, 2.0f), scaled(t, 2.0f), 0, answered::none});
  }
  {
    // One row almost zero: the saved pivot in it fails the stability test,
    // and the block is ordered again.
    auto t = lu_test::random_system(70, 0.1, 1, 0, 0, 23);
    auto s = revalued(t, 1.0f, 35);
    for (std::size_t k = 0; k < s.a.size(); ++k)
      if (s.irn[k] == 5) s.a[k] *= 1e-6f;
    cases.push_back({"a pivot fails", t, s, scaled(s, 2.0f), 0, answered::any});
  }
  {
    // Explicit zeros in a later matrix: updates by them would drop fill-in.
    auto t = lu_test::random_system(80, 0.12, 2, 0, 0, 24);
    auto s = scaled(t, 2.0f);
    for (std::size_t k = 0; k < s.a.size(); k += 5)
      if (s.irn[k] != s.jcn[k]) s.a[k] = 0.0f;
    cases.push_back({"zeros later", t, s, scaled(t, 2.0f), 0, answered::any});
  }
  {
    // The same count of entries but one moved inside its block.
    auto t = lu_test::random_system(60, 0.15, 1, 0, 0, 25);
    auto s = t;
    std::size_t k = 0;
    while (s.irn[k] == s.jcn[k]) ++k;
    std::int32_t r = s.irn[k] % 60 + 1;
    auto taken = [&](std::int32_t i) {
      for (std::size_t q = 0; q < s.a.size(); ++q)
        if (s.irn[q] == i && s.jcn[q] == s.jcn[k]) return true;
      return false;
    };
    while (taken(r)) r = r % 60 + 1;
    s.irn[k] = r;
    cases.push_back({"entry moved", t, s, scaled(s, 2.0f), 0, answered::any});
  }
  expect_record_agrees_with_full_analysis(cases);
}

}  // namespace

namespace {

// An upper bidiagonal system of order 6 with the position (4, 2) of the
// pattern: as a zero of the pattern only at the first step, as an entry at
// the second.
triples bidiagonal_with(float v42) {
  triples t;
  t.m = t.n = 6;
  for (std::int32_t i = 1; i <= 6; ++i) {
    t.add(i, i, 2.0f + i);
    if (i < 6) t.add(i, i + 1, 1.0f);
  }
  t.add(4, 2, v42);
  return t;
}


TEST_F(OwnLu, APositionOfThePatternOnlyShapesTheBlocksSoThatItsEntryLaterKeepsThem) {
  // With (4, 2) in the pattern, rows and columns 2..4 form one block (a
  // cycle 2 -> 3 -> 4 -> 2); the zero itself reaches neither the block's
  // ordering nor the factorisation (JCN 0), and the system solves as the
  // bidiagonal one it is.
  own_run first(bidiagonal_with(0.0f));
  first.npat = 1;
  first.analyse();
  ASSERT_EQ(first.info[0], 0) << first.out;
  EXPECT_EQ(first.info[10], 0);
  EXPECT_EQ(first.info[11], 0);
  EXPECT_EQ(first.jcn[static_cast<std::size_t>(first.t.ne() - 1)], 0);
  EXPECT_EQ(first.info[7], 3);  // one block of order 3 ...
  EXPECT_EQ(first.info[8], 5);  // ... holding its 5 entries, not the zero
  first.factorise();
  ASSERT_EQ(first.info_b[0], 0);
  auto b = own_rhs(6, 11);
  auto x = first.solve(b);
  EXPECT_LE(bound_violation(first, x, lu_test::dense_solve(first.t, b)), 0.0);
  // The next step's entry at (4, 2) lies inside the saved block: the blocks
  // and the pivots are reused.
  own_run second(bidiagonal_with(0.5f));
  second.analyse();
  ASSERT_EQ(second.info[0], 0) << second.out;
  EXPECT_TRUE(has_line(second.out, " Reusing strong connect permutations")) << second.out;
  EXPECT_FALSE(has_line(second.out, "Failed reusing strong connect"));
  EXPECT_TRUE(has_line(second.out, " ReUse of pivots successful")) << second.out;
  second.factorise();
  ASSERT_EQ(second.info_b[0], 0);
  x = second.solve(b);
  EXPECT_LE(bound_violation(second, x, lu_test::dense_solve(second.t, b)), 0.0);
}

TEST_F(OwnLu, ThePatternOnlyPositionsLeaveTheMatchingToTheEntries) {
  // Entries (1,1) and (2,1): structurally singular. The position (2,2) of
  // the pattern would complete a matching, but the matching is made of the
  // entries alone, so the singularity is reported as before.
  triples t;
  t.m = t.n = 2;
  t.add(1, 1, 1.0f);
  t.add(2, 1, 2.0f);
  t.add(2, 2, 0.0f);
  own_run r(t);
  r.npat = 1;
  r.analyse();
  EXPECT_EQ(r.info[0], -4);
  EXPECT_EQ(r.info[9], 1);
  EXPECT_EQ(r.keep[0], 2);
  EXPECT_EQ(r.keep[2], 2);
}

TEST_F(OwnLu, RandomSystemsWithPositionsOfThePatternOnlySolveWithinTheRoundingBound) {
  // Random positions not in the system are added as zeros of the pattern;
  // the analysis with them, its factorisation and solve agree with a dense
  // solve of the system, and a second call on the system with some of those
  // positions now entries keeps the blocks.
  lu::blas_one_thread one;
  std::uint32_t seed = 4100;
  for (const std::int32_t n : {8, 30, 90, 160}) {
    reset_run_state();
    auto t = lu_test::random_system(n, 0.06, 4, 0, 0, ++seed);
    std::set<std::pair<std::int32_t, std::int32_t>> have;
    for (std::int32_t k = 0; k < t.ne(); ++k) have.insert({t.irn[k], t.jcn[k]});
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int32_t> pos(1, n);
    triples step1 = t, step2 = t;
    std::int32_t added = 0;
    for (std::int32_t e = 0; e < n / 2; ++e) {
      const std::int32_t i = pos(rng), j = pos(rng);
      if (!have.insert({i, j}).second) continue;
      step1.add(i, j, 0.0f);
      step2.add(i, j, added % 2 == 0 ? 0.25f : 0.0f);  // half of them nonzero later
      ++added;
    }
    own_run first(step1);
    first.npat = added;
    first.analyse();
    ASSERT_EQ(first.info[0], 0) << "n=" << n;
    for (std::int32_t k = t.ne(); k < step1.ne(); ++k) EXPECT_EQ(first.jcn[static_cast<std::size_t>(k)], 0);
    first.factorise();
    ASSERT_EQ(first.info_b[0], 0);
    auto b = own_rhs(n, seed);
    auto x = first.solve(b);
    EXPECT_LE(bound_violation(first, x, lu_test::dense_solve(t, b)), 0.0) << "n=" << n;
    // The second step: the nonzero ones are entries, the others stay
    // positions of the pattern only (they come last).
    triples second_t;
    second_t.m = second_t.n = n;
    for (std::int32_t k = 0; k < step2.ne(); ++k)
      if (k < t.ne() || step2.a[k] != 0.0f) second_t.add(step2.irn[k], step2.jcn[k], step2.a[k]);
    std::int32_t npat2 = 0;
    for (std::int32_t k = t.ne(); k < step2.ne(); ++k)
      if (step2.a[k] == 0.0f) {
        second_t.add(step2.irn[k], step2.jcn[k], 0.0f);
        ++npat2;
      }
    own_run second(second_t);
    second.npat = npat2;
    second.analyse();
    ASSERT_EQ(second.info[0], 0) << "n=" << n;
    EXPECT_FALSE(has_line(second.out, "Failed reusing strong connect")) << "n=" << n << second.out;
    second.factorise();
    ASSERT_EQ(second.info_b[0], 0);
    x = second.solve(b);
    EXPECT_LE(bound_violation(second, x, lu_test::dense_solve(second_t, b)), 0.0) << "n=" << n;
  }
}

}  // namespace
