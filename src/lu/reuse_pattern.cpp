// The remembered pattern of the own path's reuse of pivots.
#include "lu/reuse_pattern.h"

#include <algorithm>

#include "base/run_state.h"

namespace reuse_pattern {

namespace {

state g;
const bool registered = run_state::add_reset([] { g = state{}; });

auto at(std::int64_t k) { return static_cast<std::size_t>(k); }

}  // namespace

state& vars() { return g; }

void note_zero(std::int32_t row, std::int32_t col) {
  g.zero_rows.push_back(row);
  g.zero_cols.push_back(col);
}

void forget_zeros() {
  g.zero_rows.clear();
  g.zero_cols.clear();
}

std::int32_t widen(std::int32_t n, std::int32_t ne, std::int64_t room, float* a, std::int32_t* irn, std::int32_t* jcn,
                   bool reuse, std::span<const std::int32_t> matching, bool transposed) {
  g.appended = 0;
  if (n < 1 || ne < 0) {
    g = state{};
    return ne;
  }
  // The step's pattern by columns (rows in input order, repeats kept):
  // column j at [cstart[j], cstart[j+1]).
  std::vector<std::int32_t> cstart(at(n) + 2, 0);
  for (std::int32_t k = 0; k < ne; ++k) {
    const std::int32_t i = irn[k], j = jcn[k];
    if (i >= 1 && i <= n && j >= 1 && j <= n) ++cstart[at(j) + 1];
  }
  for (std::int32_t j = 1; j <= n + 1; ++j) cstart[at(j)] += cstart[at(j - 1)];
  std::vector<std::int32_t> crows(at(cstart[at(n) + 1]));
  {
    std::vector<std::int32_t> next(cstart.begin(), cstart.end() - 1);
    for (std::int32_t k = 0; k < ne; ++k) {
      const std::int32_t i = irn[k], j = jcn[k];
      if (i >= 1 && i <= n && j >= 1 && j <= n) crows[at(next[at(j)]++)] = i;
    }
  }
  const bool remembered = reuse && g.valid && g.n == n;
  const bool matched = reuse && static_cast<std::int32_t>(matching.size()) == n;
  // The noted zeros by columns.
  const auto& zr = transposed ? g.zero_cols : g.zero_rows;
  const auto& zc = transposed ? g.zero_rows : g.zero_cols;
  std::vector<std::int32_t> zstart(at(n) + 2, 0);
  for (std::size_t e = 0; e < zr.size(); ++e) {
    const std::int32_t i = zr[e], j = zc[e];
    if (i >= 1 && i <= n && j >= 1 && j <= n) ++zstart[at(j) + 1];
  }
  for (std::int32_t j = 1; j <= n + 1; ++j) zstart[at(j)] += zstart[at(j - 1)];
  std::vector<std::int32_t> zrows(at(zstart[at(n) + 1]));
  {
    std::vector<std::int32_t> next(zstart.begin(), zstart.end() - 1);
    for (std::size_t e = 0; e < zr.size(); ++e) {
      const std::int32_t i = zr[e], j = zc[e];
      if (i >= 1 && i <= n && j >= 1 && j <= n) zrows[at(next[at(j)]++)] = i;
    }
  }
  std::vector<std::int32_t> ustart(at(n) + 1, 0), urows, extra_rows, extra_cols;
  urows.reserve(crows.size() + (remembered ? g.rows.size() - std::min(g.rows.size(), crows.size()) : 0));
  std::vector<std::int32_t> mark(at(n) + 1, 0);
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t q = cstart[at(j)]; q < cstart[at(j) + 1]; ++q) {
      const std::int32_t i = crows[at(q)];
      if (mark[at(i)] == j) continue;
      mark[at(i)] = j;
      urows.push_back(i);
    }
    const auto keep = [&](std::int32_t i) {
      if (mark[at(i)] == j) return;
      mark[at(i)] = j;
      urows.push_back(i);
      if (matched && matching[at(i) - 1] == j) return;
      extra_rows.push_back(i);
      extra_cols.push_back(j);
    };
    for (std::int32_t q = zstart[at(j)]; q < zstart[at(j) + 1]; ++q) keep(zrows[at(q)]);
    if (remembered)
      for (std::int32_t q = g.start[at(j) - 1]; q < g.start[at(j)]; ++q) keep(g.rows[at(q)]);
    ustart[at(j)] = static_cast<std::int32_t>(urows.size());
  }
  g.valid = true;
  g.n = n;
  g.start = std::move(ustart);
  g.rows = std::move(urows);
  // A step that does not try to reuse is analysed on its own entries, as a
  // run from an Equations file (which holds no dropped zeros) analyses it:
  // the two solve the same system with the same blocks and pivots. Its
  // pattern and noted zeros are only remembered for the steps that follow.
  const auto extra = static_cast<std::int64_t>(extra_rows.size());
  if (!reuse || extra == 0 || ne + extra > room) return ne;
  for (std::int64_t e = 0; e < extra; ++e) {
    a[at(ne + e)] = 0.0f;
    irn[at(ne + e)] = extra_rows[at(e)];
    jcn[at(ne + e)] = extra_cols[at(e)];
  }
  g.appended = extra;
  return static_cast<std::int32_t>(ne + extra);
}

}  // namespace reuse_pattern
