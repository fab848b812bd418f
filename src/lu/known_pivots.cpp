// The structure of the last analysed and factorised step, kept for a later
// step of the same pattern (see the header).
#include "lu/known_pivots.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "base/run_state.h"

namespace known_pivots {

namespace {
record g;
const bool registered = run_state::add_reset([] { g = record{}; });
}  // namespace

record& vars() { return g; }

void note_input(std::int32_t n, std::int32_t ne, std::int32_t npat, const std::int32_t* irn, const std::int32_t* jcn) {
  g.valid = false;
  g.n = n;
  g.ne = ne;
  g.npat = npat;
  g.in_irn.assign(irn, irn + ne);
  g.in_jcn.assign(jcn, jcn + ne);
}

void note_factors(std::int32_t ne, const std::int32_t* jcn, const std::int32_t* keep, const std::int32_t* irn,
                  std::int32_t lirn, const std::int32_t* info, float rinfo) {
  if (ne != g.ne || static_cast<std::int32_t>(g.in_irn.size()) != ne) {
    forget();
    return;
  }
  const std::int64_t n = g.n;
  const std::int64_t nb = keep[6 * n + 4];  // KEEP(M + 5N + 5), M = N
  g.jcn.assign(jcn, jcn + ne);
  g.keep.assign(keep, keep + 6 * n + 2 + 3 * nb);
  g.irn.assign(irn, irn + lirn);
  std::copy(info, info + 12, g.info.begin());
  g.rinfo = rinfo;
  g.keep_in_place = true;
  // The recorded positions by column, each column's in the recorded order.
  g.col_start.assign(static_cast<std::size_t>(n) + 1, 0);
  for (const std::int32_t c : g.in_jcn) {
    if (c < 1 || c > n) {
      forget();
      return;
    }
    ++g.col_start[static_cast<std::size_t>(c)];
  }
  for (std::size_t c = 1; c <= static_cast<std::size_t>(n); ++c) g.col_start[c] += g.col_start[c - 1];
  g.by_column.resize(static_cast<std::size_t>(ne));
  {
    std::vector<std::int32_t> next(g.col_start.begin(), g.col_start.end() - 1);
    for (std::int32_t k = 0; k < ne; ++k)
      g.by_column[static_cast<std::size_t>(next[static_cast<std::size_t>(g.in_jcn[static_cast<std::size_t>(k)] - 1)]++)] = k;
  }
  g.valid = true;
}

void keep_moved() { g.keep_in_place = false; }

void forget() {
  const std::int64_t used = g.used, refused = g.refused;
  g = record{};  // its memory goes
  g.used = used;
  g.refused = refused;
}

bool map_onto_record(std::int32_t n, std::int32_t ne, std::int32_t npat, const std::int32_t* irn,
                     const std::int32_t* jcn, std::int64_t la) {
  if (!g.valid || g.n != n || ne < 1 || npat < 0 || npat > ne) return false;
  if (la < static_cast<std::int64_t>(g.irn.size()) || la < 2 * static_cast<std::int64_t>(g.ne)) return false;
  // The same pattern in the same order: every entry in its own place.
  const auto bytes = static_cast<std::size_t>(ne) * sizeof(std::int32_t);
  g.identity = ne == g.ne && npat == g.npat && std::memcmp(jcn, g.in_jcn.data(), bytes) == 0 &&
               std::memcmp(irn, g.in_irn.data(), bytes) == 0;
  if (g.identity) {
    g.step_ne = ne;
    return true;
  }
  const std::int32_t ec = ne - npat, er = g.ne - g.npat;
  const std::int32_t* ri = g.in_irn.data();
  const std::int32_t* order = g.by_column.data();
  g.map.resize(static_cast<std::size_t>(ne));
  if (g.mark.size() != static_cast<std::size_t>(n) + 1) g.mark.assign(static_cast<std::size_t>(n) + 1, 0);
  std::int32_t* mark = g.mark.data();
  // The recorded positions that this step lacks as entries, by (column,
  // row): its positions of the pattern only must be among them.
  std::unordered_map<std::int64_t, std::int32_t> spare;
  auto key = [n](std::int32_t r, std::int32_t c) { return static_cast<std::int64_t>(c) * (n + 1) + r; };
  std::int32_t i = 0, prev = 0;
  for (std::int32_t c = 1; c <= n; ++c) {
    const std::int32_t cs = g.col_start[static_cast<std::size_t>(c - 1)], ce = g.col_start[static_cast<std::size_t>(c)];
    std::int32_t i1 = i;
    while (i1 < ec && jcn[i1] == c) ++i1;
    if (i1 < ec && jcn[i1] < prev) return false;  // not in column order
    prev = c;
    // Most columns have the recorded entries in the recorded order.
    std::int32_t j = cs, q = i;
    while (q < i1 && j < ce && order[j] < er && ri[order[j]] == irn[q]) g.map[static_cast<std::size_t>(q++)] = order[j++];
    if (q < i1) {
      // The others are matched row by row, to the recorded entries alone (a
      // recorded position of the pattern only has no place in the factors).
      for (std::int32_t t = j; t < ce; ++t) {
        if (order[t] < er) mark[ri[order[t]]] = t + 1;
        else spare.emplace(key(ri[order[t]], c), order[t]);
      }
      bool ok = true;
      for (; q < i1; ++q) {
        const std::int32_t t = mark[irn[q]] - 1;
        if (t < 0) {
          ok = false;
          break;
        }
        g.map[static_cast<std::size_t>(q)] = order[t];
        mark[irn[q]] = 0;
      }
      for (std::int32_t t = j; t < ce; ++t) {
        const std::int32_t r = ri[order[t]];
        if (order[t] < er && mark[r] != 0) {
          spare.emplace(key(r, c), order[t]);
          mark[r] = 0;
        }
      }
      if (!ok) return false;  // an entry that the record does not have
    } else {
      for (; j < ce; ++j) spare.emplace(key(ri[order[j]], c), order[j]);
    }
    i = i1;
  }
  if (i != ec) return false;  // entries out of range or out of column order
  for (std::int32_t k = ec; k < ne; ++k) {
    const auto it = spare.find(key(irn[k], jcn[k]));
    if (it == spare.end()) return false;
    g.map[static_cast<std::size_t>(k)] = it->second;
    spare.erase(it);
  }
  g.step_ne = ne;
  return true;
}

void place(float* a, std::int32_t* irn, std::int32_t* jcn, std::int32_t* keep) {
  if (!g.identity) {
    const std::int32_t ec = g.step_ne;
    g.values.assign(static_cast<std::size_t>(g.ne), 0.0f);
    for (std::int32_t i = 0; i < ec; ++i)
      g.values[static_cast<std::size_t>(g.map[static_cast<std::size_t>(i)])] = a[i];
    std::copy(g.values.begin(), g.values.end(), a);
  }
  g.jcn_placed = jcn != nullptr;
  if (jcn) std::copy(g.jcn.begin(), g.jcn.end(), jcn);
  if (keep) std::copy(g.keep.begin(), g.keep.end(), keep);
  std::copy(g.irn.begin(), g.irn.end(), irn);
}

void restore(float* a, std::int32_t* irn, std::int32_t* jcn) {
  if (g.identity) {
    // The values stand where the factorisation put them, at A(JCN(k)).
    const auto ne = static_cast<std::size_t>(g.ne);
    std::vector<float> v(ne, 0.0f);
    for (std::size_t k = 0; k < ne; ++k)
      if (g.jcn[k] > 0) v[k] = a[g.jcn[k] - 1];
    std::copy(v.begin(), v.end(), a);
    std::copy(g.in_irn.begin(), g.in_irn.end(), irn);
    if (g.jcn_placed) std::copy(g.in_jcn.begin(), g.in_jcn.end(), jcn);
    return;
  }
  for (std::int32_t i = 0; i < g.step_ne; ++i) {
    const auto j = static_cast<std::size_t>(g.map[static_cast<std::size_t>(i)]);
    a[i] = g.values[j];
    irn[i] = g.in_irn[j];
    if (g.jcn_placed) jcn[i] = g.in_jcn[j];
  }
}

}  // namespace known_pivots
