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
  const std::int32_t er = g.ne - g.npat;
  g.column_order = std::is_sorted(g.in_jcn.begin(), g.in_jcn.begin() + er);
  g.valid = true;
}

void forget() {
  const std::int64_t used = g.used, refused = g.refused;
  g = record{};  // its memory goes
  g.used = used;
  g.refused = refused;
}

bool map_onto_record(std::int32_t n, std::int32_t ne, std::int32_t npat, const std::int32_t* irn,
                     const std::int32_t* jcn, std::int64_t la) {
  if (!g.valid || !g.column_order || g.n != n || ne < 1 || npat < 0 || npat > ne) return false;
  if (la < static_cast<std::int64_t>(g.irn.size()) || la < 2 * static_cast<std::int64_t>(g.ne)) return false;
  const std::int32_t er = g.ne - g.npat, ec = ne - npat;
  const std::int32_t* ri = g.in_irn.data();
  const std::int32_t* rj = g.in_jcn.data();
  g.map.resize(static_cast<std::size_t>(ne));
  // The recorded positions that this step may have as positions of the
  // pattern only: the recorded entries it lacks and the recorded positions
  // of the pattern only, by (column, row).
  std::unordered_map<std::int64_t, std::int32_t> spare;
  auto key = [n](std::int32_t r, std::int32_t c) { return static_cast<std::int64_t>(c) * (n + 1) + r; };
  std::int32_t j = 0;
  for (std::int32_t i = 0; i < ec; ++i) {
    const std::int32_t r = irn[i], c = jcn[i];
    if (j < er && ri[j] == r && rj[j] == c) {
      g.map[static_cast<std::size_t>(i)] = j++;
      continue;
    }
    std::int32_t t = j;
    while (t < er && rj[t] < c) ++t;
    while (t < er && rj[t] == c && ri[t] != r) ++t;
    if (t >= er || rj[t] != c) return false;  // not an entry of the record
    for (; j < t; ++j) spare.emplace(key(ri[j], rj[j]), j);
    g.map[static_cast<std::size_t>(i)] = j++;
  }
  if (ne > ec) {
    for (; j < er; ++j) spare.emplace(key(ri[j], rj[j]), j);
    for (j = er; j < g.ne; ++j) spare.emplace(key(ri[j], rj[j]), j);
    for (std::int32_t i = ec; i < ne; ++i) {
      const auto it = spare.find(key(irn[i], jcn[i]));
      if (it == spare.end()) return false;
      g.map[static_cast<std::size_t>(i)] = it->second;
      spare.erase(it);
    }
  }
  g.step_ne = ne;
  return true;
}

void place(float* a, std::int32_t* irn, std::int32_t* jcn, std::int32_t* keep) {
  const std::int32_t ec = g.step_ne;
  g.values.assign(static_cast<std::size_t>(g.ne), 0.0f);
  for (std::int32_t i = 0; i < ec; ++i) g.values[static_cast<std::size_t>(g.map[static_cast<std::size_t>(i)])] = a[i];
  std::copy(g.values.begin(), g.values.end(), a);
  std::copy(g.jcn.begin(), g.jcn.end(), jcn);
  std::copy(g.keep.begin(), g.keep.end(), keep);
  std::copy(g.irn.begin(), g.irn.end(), irn);
}

void restore(float* a, std::int32_t* irn, std::int32_t* jcn) {
  for (std::int32_t i = 0; i < g.step_ne; ++i) {
    const auto j = static_cast<std::size_t>(g.map[static_cast<std::size_t>(i)]);
    a[i] = g.values[j];
    irn[i] = g.in_irn[j];
    jcn[i] = g.in_jcn[j];
  }
}

}  // namespace known_pivots
