// Whether a later step reuses the stored pivots: the decision and the
// left-hand side it leaves behind, checked against a set-based oracle over a
// sequence of calls within one run (the per-column tables are kept from one
// call to the next, so a stale table from an earlier call, of the same or of
// another order, must never change a decision).
#include "simstep/pivot_reuse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "lu/qgmnz.h"
#include "simstep/pivot_work_file.h"
#include "support/file_fixtures.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"

namespace {

namespace pw = pivot_work_file;
constexpr std::int32_t unit = 9127;

// A pattern in column order: for each column (1-based) its rows, and a value
// per entry.
struct pattern {
  std::int32_t n = 0;
  std::vector<std::vector<std::pair<std::int32_t, float>>> cols;  // cols[j-1]
  std::int32_t nz() const {
    std::int32_t k = 0;
    for (const auto& c : cols) k += static_cast<std::int32_t>(c.size());
    return k;
  }
};

pattern random_pattern(std::mt19937& rng, std::int32_t n, double density) {
  pattern p;
  p.n = n;
  p.cols.resize(static_cast<std::size_t>(n));
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<int> v(1, 99);
  for (std::int32_t j = 1; j <= n; ++j) {
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 1; r <= n; ++r)
      if (r == j || u(rng) < density) rows.push_back(r);
    std::shuffle(rows.begin(), rows.end(), rng);  // rows within a column in any order
    for (const auto r : rows) p.cols[static_cast<std::size_t>(j - 1)].push_back({r, static_cast<float>(v(rng))});
  }
  return p;
}

// A pattern with some entries of p dropped and (with extra) some added.
pattern varied(std::mt19937& rng, const pattern& p, double drop, bool extra) {
  pattern q = p;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (auto& c : q.cols) {
    std::vector<std::pair<std::int32_t, float>> kept;
    for (const auto& e : c)
      if (u(rng) >= drop) kept.push_back({e.first, e.second + 100.0f});
    c = kept;
  }
  if (extra) {
    std::uniform_int_distribution<int> pick(1, p.n);
    for (int tries = 0; tries < 20; ++tries) {
      const std::int32_t j = pick(rng), r = pick(rng);
      bool there = false;
      for (const auto& e : p.cols[static_cast<std::size_t>(j - 1)]) there = there || e.first == r;
      if (there) continue;
      q.cols[static_cast<std::size_t>(j - 1)].push_back({r, 7.5f});
      break;
    }
  }
  return q;
}

class PivotReuseTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    fio::close(unit);
    reset_run_state();
  }

  // One later step: the stored pattern s on a fresh pivot file, this step's
  // left-hand side l in the store, the check, and its outcome against the
  // oracle. The run's tables are not reset between calls.
  // colperm (when not empty): the stored analysis has the diagonal blocks
  // of order one, rows in place and colperm[m-1] the column at permuted
  // column m; the checks are then made ("pivots modify MA48 = yes"), so the
  // walk takes the columns in that permuted order.
  void step(const pattern& s, const pattern& l, const std::string& what,
            const std::vector<std::int32_t>& colperm = {}) {
    SCOPED_TRACE(what);
    const std::int32_t n = s.n;
    fio::close(unit);
    fio::open_spec spec;
    spec.name = dir_.file("piv.pwk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);

    // The model's blocks: one condensed variable over all columns and one
    // equation block over all rows.
    auto& sim = mvinc1::sim();
    sim.totrow = sim.totcol = n;
    sim.numcvc = 1;
    sim.endcmp = std::vector<std::int32_t>{n};
    auto& q = qbqgcom1::vars();
    q.numeq = 1;
    q.eqstat = std::vector<char>{'c'};
    q.rowbf = std::vector<std::int32_t>{0};
    q.neq = std::vector<std::int32_t>{n};

    const std::int32_t cap = 4 * (s.nz() + l.nz()) + 2 * n + 16;
    auto& g = qgmnz::vars();
    g.eqcoef.assign(static_cast<std::size_t>(cap), 0.0f);
    g.eqrow.assign(static_cast<std::size_t>(cap), 0);
    g.eqcol.assign(static_cast<std::size_t>(cap), 0);
    g.mmnz = g.mmnz1 = g.mmnz2 = g.mmnz48 = g.minmmnz = cap;
    auto& mv = mvinc5::vars();
    mv.colptr = std::vector<std::int32_t>(static_cast<std::size_t>(n + 1), 0);
    mv.iww = std::vector<std::int32_t>(static_cast<std::size_t>(9 * n + 9), 0);
    mv.ikeep1 = std::vector<std::int32_t>(static_cast<std::size_t>(10 * n + 7), 0);

    // The stored pattern, as a later step of the first calculation leaves it.
    std::string st(termination::status_width, ' ');
    pw::write_skeleton(unit, st);
    std::vector<std::int32_t> rows, cols, colptr;
    for (std::int32_t j = 1; j <= n; ++j) {
      colptr.push_back(static_cast<std::int32_t>(rows.size()) + 1);
      for (const auto& e : s.cols[static_cast<std::size_t>(j - 1)]) {
        rows.push_back(e.first);
        cols.push_back(j);
      }
    }
    colptr.push_back(static_cast<std::int32_t>(rows.size()) + 1);
    pw::pivot_marks marks;
    pw::step_place at;
    at.kstepa = 2;
    pw::write_lhs_pattern(unit, at, {s.nz(), n, false, rows, cols, 0, colptr}, marks, st);
    ASSERT_FALSE(termination::is_error(st)) << st;
    ASSERT_EQ(marks.lhsnzpivot, s.nz());
    if (!colperm.empty()) {
      std::vector<std::int32_t> keep(static_cast<std::size_t>(9 * n + 2), 0);
      for (std::int32_t r = 1; r <= n; ++r) keep[static_cast<std::size_t>(r - 1)] = r;
      for (std::int32_t m = 1; m <= n; ++m) keep[static_cast<std::size_t>(n + m - 1)] = colperm[static_cast<std::size_t>(m - 1)];
      for (std::int32_t b = 1; b <= n; ++b) {
        keep[static_cast<std::size_t>(6 * n + 3 * b - 1)] = 1;       // block size
        keep[static_cast<std::size_t>(6 * n + 1 + 3 * b - 1)] = -1;  // triangular
      }
      keep[static_cast<std::size_t>(6 * n + 4)] = n;  // the number of blocks
      pw::write_ma48_block(unit, at,
                           {s.nz(), s.nz(), n, false, false, rows, cols, keep, std::vector<float>(rows.size()), {}, {}},
                           marks, st);
      ASSERT_FALSE(termination::is_error(st)) << st;
    }

    // This step's left-hand side in the store, column order.
    std::int32_t k = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      (*mv.colptr)[static_cast<std::size_t>(j - 1)] = k + 1;
      for (const auto& e : l.cols[static_cast<std::size_t>(j - 1)]) {
        g.eqrow[static_cast<std::size_t>(k)] = e.first;
        g.eqcol[static_cast<std::size_t>(k)] = j;
        g.eqcoef[static_cast<std::size_t>(k)] = e.second;
        ++k;
      }
    }
    (*mv.colptr)[static_cast<std::size_t>(n)] = k + 1;
    const std::vector<std::int32_t> lrows(g.eqrow.begin(), g.eqrow.begin() + k);
    const std::vector<float> lvals(g.eqcoef.begin(), g.eqcoef.begin() + k);
    const std::vector<std::int32_t> lptr(*mv.colptr);

    // The oracle: reuse exactly when every entry of this step lies in the
    // stored pattern.
    std::set<std::pair<std::int32_t, std::int32_t>> stored;
    for (std::int32_t j = 1; j <= n; ++j)
      for (const auto& e : s.cols[static_cast<std::size_t>(j - 1)]) stored.insert({e.first, j});
    // A row met twice in a stored column takes its values at its last
    // position there (the earlier one keeps zero); a row met twice in this
    // step's column gives the later value.
    std::map<std::pair<std::int32_t, std::int32_t>, float> here;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> lastat;
    for (std::int32_t j = 1; j <= n; ++j)
      for (std::int32_t p = colptr[static_cast<std::size_t>(j - 1)]; p < colptr[static_cast<std::size_t>(j)]; ++p)
        lastat[{rows[static_cast<std::size_t>(p - 1)], j}] = p;
    bool fits = true;
    for (std::int32_t j = 1; j <= n; ++j)
      for (const auto& e : l.cols[static_cast<std::size_t>(j - 1)]) {
        here[{e.first, j}] = e.second;
        fits = fits && stored.count({e.first, j}) == 1;
      }

    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    pivot_reuse::qgsim3_args a{.step = step};
    a.rupiv = true;
    a.kstepa = 2;
    a.pwkun = unit;
    a.lhsnz = k;
    a.marks = &marks;
    a.modifypivotinfocmffile = colperm.empty() ? "no   " : "yes  ";
    std::string err(termination::status_width, ' ');
    pivot_reuse::qgsim3(a, err);
    ASSERT_FALSE(termination::is_error(err)) << err;
    ASSERT_EQ(!a.nd48a, fits);
    ++(fits ? reused_ : fresh_);
    if (fits) {
      // The store holds exactly the stored pattern, with this step's values
      // where it has an entry and zero elsewhere.
      ASSERT_EQ(a.lhsnz, s.nz());
      for (std::int32_t j = 1; j <= n; ++j) {
        ASSERT_EQ((*mv.colptr)[static_cast<std::size_t>(j - 1)], colptr[static_cast<std::size_t>(j - 1)]);
        for (std::int32_t p = colptr[static_cast<std::size_t>(j - 1)]; p < colptr[static_cast<std::size_t>(j)]; ++p) {
          const auto pz = static_cast<std::size_t>(p - 1);
          ASSERT_EQ(g.eqrow[pz], rows[pz]);
          const auto it = here.find({rows[pz], j});
          const bool last = lastat.at({rows[pz], j}) == p;
          EXPECT_EQ(g.eqcoef[pz], it == here.end() || !last ? 0.0f : it->second) << "row " << rows[pz] << " col " << j;
        }
      }
    } else {
      // This step's own left-hand side, as it came.
      ASSERT_EQ(a.lhsnz, k);
      for (std::int32_t p = 0; p < k; ++p) {
        ASSERT_EQ(g.eqrow[static_cast<std::size_t>(p)], lrows[static_cast<std::size_t>(p)]);
        ASSERT_EQ(g.eqcoef[static_cast<std::size_t>(p)], lvals[static_cast<std::size_t>(p)]);
      }
      for (std::int32_t j = 1; j <= n + 1; ++j)
        ASSERT_EQ((*mv.colptr)[static_cast<std::size_t>(j - 1)], lptr[static_cast<std::size_t>(j - 1)]);
    }
  }

  test_support::temp_dir dir_;
  int reused_ = 0, fresh_ = 0;
};

// An entry that an earlier call met in the same column but that the stored
// pattern of this call lacks is new: a table kept from the earlier call must
// not vouch for it.
TEST_F(PivotReuseTest, AnEntryKnownOnlyToAnEarlierCallIsNew) {
  // The first call meets row 1 last in column 3; the second's stored
  // pattern has no row 1 at all, its left-hand side has (1, 3) and no more
  // entries than the stored pattern (so the walk decides, not the count).
  pattern first;
  first.n = 3;
  first.cols = {{{1, 1.0f}}, {{2, 2.0f}}, {{3, 3.0f}, {1, 4.0f}}};
  pattern stored;
  stored.n = 3;
  stored.cols = {{{2, 1.0f}}, {{2, 2.0f}}, {{3, 3.0f}, {2, 4.0f}}};
  pattern lhs;
  lhs.n = 3;
  lhs.cols = {{{2, 5.0f}}, {}, {{1, 6.0f}, {3, 7.0f}}};
  step(first, first, "same pattern: reuse");
  step(stored, lhs, "entry (1,3) new: fresh analysis");
  step(stored, stored, "stored pattern again: reuse");
  step(first, lhs, "order 3 once more, (2,1) new: fresh analysis");
  EXPECT_EQ(reused_, 2);
  EXPECT_EQ(fresh_, 2);
}

// Sequences of random steps of growing, shrinking and repeated orders.
TEST_F(PivotReuseTest, DecisionsOverSequencesOfStepsMatchTheSetOracle) {
  std::mt19937 rng(20261220);
  const std::vector<std::int32_t> orders = {5, 5, 12, 3, 12, 30, 7, 30, 1, 40};
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::int32_t n = orders[i];
    const pattern s = random_pattern(rng, n, 0.3);
    for (int variant = 0; variant < 4; ++variant) {
      const pattern l = varied(rng, s, variant == 0 ? 0.0 : 0.25, variant >= 2);
      step(s, l, "order " + std::to_string(n) + " variant " + std::to_string(variant));
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(reused_, 8);
  EXPECT_GT(fresh_, 8);
}

// This step's rows in another order within each column than the stored
// pattern's, columns short and long (beyond 16 entries), rows met twice in a
// column of either, and a single new entry in the very last column (after
// every other entry was found at an old position): the values land where
// the set oracle puts them, and the late new entry still gives a fresh
// analysis with this step's own left-hand side.
TEST_F(PivotReuseTest, RowOrderWithinColumnsAndRepeatedRowsDoNotChangeTheOutcome) {
  std::mt19937 rng(4711);
  for (const std::int32_t n : {9, 40, 70}) {
    const double density = n == 9 ? 0.3 : 0.45;  // the larger orders have columns of 17 and more
    pattern s = random_pattern(rng, n, density);
    // A repeated row in the first and the last column of the stored pattern.
    s.cols.front().push_back({s.cols.front().front().first, 3.0f});
    s.cols.back().insert(s.cols.back().begin(), {s.cols.back().back().first, 4.0f});
    std::size_t longest = 0;
    for (const auto& c : s.cols) longest = std::max(longest, c.size());
    if (n > 9) {
      ASSERT_GT(longest, 16u) << "order " << n;
    }
    pattern l = varied(rng, s, 0.0, false);
    for (auto& c : l.cols) std::shuffle(c.begin(), c.end(), rng);
    step(s, l, "order " + std::to_string(n) + ", rows shuffled");
    if (HasFatalFailure()) return;
    // Fewer entries, shuffled: the missing positions carry zero.
    pattern fewer = varied(rng, s, 0.3, false);
    for (auto& c : fewer.cols) std::shuffle(c.begin(), c.end(), rng);
    step(s, fewer, "order " + std::to_string(n) + ", fewer entries");
    if (HasFatalFailure()) return;
    // A row given twice by this step (its later value counts).
    pattern twice = fewer;
    auto mid = std::find_if(twice.cols.begin() + n / 2, twice.cols.end(), [](const auto& c) { return !c.empty(); });
    ASSERT_NE(mid, twice.cols.end());
    mid->push_back({mid->front().first, 55.0f});
    step(s, twice, "order " + std::to_string(n) + ", a row twice in this step");
    if (HasFatalFailure()) return;
    // One new entry in the last column, every other entry old.
    pattern late = fewer;
    std::int32_t newrow = 0;
    for (std::int32_t r = 1; r <= n && newrow == 0; ++r) {
      bool there = false;
      for (const auto& e : s.cols.back()) there = there || e.first == r;
      if (!there) newrow = r;
    }
    ASSERT_GT(newrow, 0);
    late.cols.back().push_back({newrow, 9.0f});
    step(s, late, "order " + std::to_string(n) + ", one new entry last");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(reused_, 9);
  EXPECT_EQ(fresh_, 3);
}

// With the checks on, the walk takes the columns in the stored permuted
// order. Every entry old: the values land as the set oracle has them. One
// new entry below the diagonal blocks: the walk stops at it, so of the
// stored positions that this step's restored entries do not cover, exactly
// those of the columns it walked before (and of the entries before the new
// one in its column) hold this step's values, all others zero.
TEST_F(PivotReuseTest, WithTheChecksTheWalkStopsWhereThePermutedOrderMeetsANewEntry) {
  std::mt19937 rng(99);
  const std::int32_t n = 30;
  const pattern s = random_pattern(rng, n, 0.25);
  std::vector<std::int32_t> colperm(static_cast<std::size_t>(n));
  for (std::int32_t m = 1; m <= n; ++m) colperm[static_cast<std::size_t>(m - 1)] = m;
  std::shuffle(colperm.begin(), colperm.end(), rng);
  pattern same = varied(rng, s, 0.0, false);
  for (auto& c : same.cols) std::shuffle(c.begin(), c.end(), rng);
  step(s, same, "every entry old", colperm);
  if (HasFatalFailure()) return;
  ASSERT_EQ(reused_, 1);

  // The new entry goes to the latest column that can take one below the
  // blocks (rows are in place, so in a row beyond the column's permuted
  // place) in a row the stored column lacks, after the column's entries.
  pattern l = varied(rng, s, 0.3, false);
  for (auto& c : l.cols) std::shuffle(c.begin(), c.end(), rng);
  std::int32_t jnew = 0, rnew = 0;
  for (std::int32_t j = n; j >= 1 && rnew == 0; --j) {
    const auto m = static_cast<std::int32_t>(std::find(colperm.begin(), colperm.end(), j) - colperm.begin()) + 1;
    for (std::int32_t r = n; r > m && rnew == 0; --r) {
      bool there = false;
      for (const auto& e : s.cols[static_cast<std::size_t>(j - 1)]) there = there || e.first == r;
      if (!there) jnew = j, rnew = r;
    }
  }
  ASSERT_GT(rnew, 0);
  ASSERT_GT(jnew, n / 2);
  l.cols[static_cast<std::size_t>(jnew - 1)].push_back({rnew, 6.0f});
  ASSERT_LT(l.nz(), s.nz());
  step(s, l, "a new entry below the blocks", colperm);
  if (HasFatalFailure()) return;
  ASSERT_EQ(fresh_, 1);

  // The walk's writes before the stop, by stored position.
  std::vector<float> walked(static_cast<std::size_t>(s.nz()), 0.0f);
  std::vector<std::int32_t> start(1, 1);
  for (const auto& c : s.cols) start.push_back(start.back() + static_cast<std::int32_t>(c.size()));
  bool stopped = false;
  for (std::int32_t m = 1; m <= n && !stopped; ++m) {
    const std::int32_t j = colperm[static_cast<std::size_t>(m - 1)];
    const auto& stored = s.cols[static_cast<std::size_t>(j - 1)];
    for (const auto& e : l.cols[static_cast<std::size_t>(j - 1)]) {
      std::int32_t at = 0;
      for (std::size_t k = 0; k < stored.size(); ++k)
        if (stored[k].first == e.first) at = start[static_cast<std::size_t>(j - 1)] + static_cast<std::int32_t>(k);
      if (at == 0) {
        stopped = true;
        break;
      }
      walked[static_cast<std::size_t>(at - 1)] = e.second;
    }
  }
  ASSERT_TRUE(stopped);
  const auto& g = qgmnz::vars();
  std::int32_t nonzero = 0;
  for (std::int32_t p = l.nz() + 1; p <= s.nz(); ++p) {
    ASSERT_EQ(g.eqcoef[static_cast<std::size_t>(p - 1)], walked[static_cast<std::size_t>(p - 1)]) << "position " << p;
    nonzero += walked[static_cast<std::size_t>(p - 1)] != 0.0f;
  }
  EXPECT_GT(nonzero, 0);  // some walked positions lie beyond the restored entries
  EXPECT_LT(nonzero, s.nz() - l.nz());  // and some unwalked ones too
}

}  // namespace
