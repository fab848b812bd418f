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
  void step(const pattern& s, const pattern& l, const std::string& what) {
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
    pw::write_lhs_pattern(unit, at, s.nz(), n, false, rows, cols, 0, colptr, marks, st);
    ASSERT_FALSE(termination::is_error(st)) << st;
    ASSERT_EQ(marks.lhsnzpivot, s.nz());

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
    std::map<std::pair<std::int32_t, std::int32_t>, float> here;
    bool fits = true;
    for (std::int32_t j = 1; j <= n; ++j)
      for (const auto& e : l.cols[static_cast<std::size_t>(j - 1)]) {
        here[{e.first, j}] = e.second;
        fits = fits && stored.count({e.first, j}) == 1;
      }

    pivot_reuse::qgsim3_args a;
    a.rupiv = true;
    a.kstepa = 2;
    a.pwkun = unit;
    a.lhsnz = k;
    a.marks = &marks;
    a.modifypivotinfocmffile = "no   ";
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
          EXPECT_EQ(g.eqcoef[pz], it == here.end() ? 0.0f : it->second) << "row " << rows[pz] << " col " << j;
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

}  // namespace
