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

// The recorded positions by column, each column's in the recorded order;
// false when a column number is out of range.
bool by_columns() {
  const auto n = static_cast<std::size_t>(g.n);
  const auto ne = g.ne;
  g.col_start.assign(n + 1, 0);
  for (const std::int32_t c : g.in_jcn) {
    if (c < 1 || static_cast<std::size_t>(c) > n) return false;
    ++g.col_start[static_cast<std::size_t>(c)];
  }
  for (std::size_t c = 1; c <= n; ++c) g.col_start[c] += g.col_start[c - 1];
  g.by_column.resize(static_cast<std::size_t>(ne));
  std::vector<std::int32_t> next(g.col_start.begin(), g.col_start.end() - 1);
  for (std::int32_t k = 0; k < ne; ++k)
    g.by_column[static_cast<std::size_t>(next[static_cast<std::size_t>(g.in_jcn[static_cast<std::size_t>(k)] - 1)]++)] = k;
  return true;
}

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
  // IRN as far as the factors reach: the structure, then each block's
  // factors (L and U, the full part and its rows), as the factorisation
  // laid them out.
  {
    const std::int64_t iptrl = 2 * n, nblock = 6 * n, mblock = 6 * n + 1, kblock = 6 * n + 2;
    auto K = [keep](std::int64_t i) { return static_cast<std::int64_t>(keep[i - 1]); };
    const std::int64_t newne = K(kblock) - 1;
    std::int64_t kk = 0, j2 = 0;
    for (std::int64_t jb = 1; jb <= nb; ++jb) {
      const std::int64_t nc = K(nblock + 3 * jb), npb = K(mblock + 3 * jb);
      j2 += nc;
      if (npb < 0) continue;
      if (newne + kk + 2 > lirn) break;
      const std::int64_t mf = irn[newne + kk + 1], nf = nc - npb;
      kk += K(iptrl + j2) + std::max(nf * mf, nf + mf);
    }
    lirn = static_cast<std::int32_t>(std::clamp<std::int64_t>(newne + kk, 1, lirn));
  }
  g.irn.assign(irn, irn + lirn);
  std::copy(info, info + 12, g.info.begin());
  g.rinfo = rinfo;
  g.keep_in_place = true;
  if (!by_columns()) {
    forget();
    return;
  }
  g.valid = true;
}

void adopt_step_order() {
  if (g.identity || g.step_ne != g.ne) return;
  const auto ne = static_cast<std::size_t>(g.ne);
  std::vector<std::int32_t> r(ne), c(ne), p(ne);
  for (std::size_t i = 0; i < ne; ++i) {
    const auto j = static_cast<std::size_t>(g.map[i]);
    r[i] = g.in_irn[j];
    c[i] = g.in_jcn[j];
    p[i] = g.jcn[j];
  }
  g.in_irn = std::move(r);
  g.in_jcn = std::move(c);
  g.jcn = std::move(p);
  g.npat = g.step_npat;
  if (!by_columns()) forget();
}

void keep_moved() { g.keep_in_place = false; }

void forget() {
  const record kept = std::move(g);
  g = record{};  // its memory goes
  g.used = kept.used;
  g.refused = kept.refused;
  g.misses = kept.misses;
  g.resting = kept.resting;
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
    g.step_npat = npat;
    return true;
  }
  const std::int32_t ec = ne - npat;
  const std::int32_t* place_of = g.jcn.data();  // 0: a recorded position without a place in the factors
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
    while (q < i1 && j < ce && place_of[order[j]] > 0 && ri[order[j]] == irn[q])
      g.map[static_cast<std::size_t>(q++)] = order[j++];
    if (q < i1) {
      // The others are matched row by row, to the recorded entries alone (a
      // recorded position of the pattern only has no place in the factors).
      for (std::int32_t t = j; t < ce; ++t) {
        if (place_of[order[t]] > 0) mark[ri[order[t]]] = t + 1;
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
        if (place_of[order[t]] > 0 && mark[r] != 0) {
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
  g.step_npat = npat;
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
