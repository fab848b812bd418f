// Maximum transversal by bipartite matching.
#include "lu/mc21_methods.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "lu/lu_common.h"

using std::int32_t;
using std::int64_t;

namespace graphgenbp {

namespace {
std::size_t z(int64_t k) { return static_cast<std::size_t>(k - 1); }
}  // namespace

namespace {

// The greedy matching with the remaining degrees held as T: a flagged vertex
// holds -1 (its degree is never read again, and a degree never falls below
// 0), so one word per vertex says both. With T an integer the arithmetic is
// that of single precision as long as every degree is below 2^24, where the
// latter counts exactly.
template <typename T>
void karp_sipser_visits(const graph& g, std::vector<int32_t>& mate) {
  const int32_t nv = g.n;
  mate.assign(static_cast<std::size_t>(nv), 0);
  // Every vertex starts with its degree as its cost, and the next vertex to
  // start from is the first one not yet taken in the order of those starting
  // costs, vertices of equal cost by number. Costs fall later, but they never
  // change that order, so it is sorted once (by counting, in time linear in
  // the vertices and edges) and walked by a cursor that only moves forward.
  std::vector<T> vs(static_cast<std::size_t>(nv));
  std::vector<int32_t> order(static_cast<std::size_t>(nv));
  {
    int64_t maxdeg = 0;
    for (int32_t v = 1; v <= nv; ++v) {
      const int64_t d = static_cast<int64_t>(g.vtx_pointer[z(v + 1)]) - g.vtx_pointer[z(v)];
      vs[z(v)] = static_cast<T>(d);
      maxdeg = std::max(maxdeg, d);
    }
    std::vector<int32_t> first(static_cast<std::size_t>(maxdeg) + 2, 0);
    for (int32_t v = 1; v <= nv; ++v)
      ++first[static_cast<std::size_t>(g.vtx_pointer[z(v + 1)] - g.vtx_pointer[z(v)]) + 1];
    for (std::size_t d = 1; d < first.size(); ++d) first[d] += first[d - 1];
    for (int32_t v = 1; v <= nv; ++v)
      order[static_cast<std::size_t>(first[static_cast<std::size_t>(g.vtx_pointer[z(v + 1)] - g.vtx_pointer[z(v)])]++)] = v;
  }
  std::size_t cursor = 0;
  const auto* ptr = g.vtx_pointer.data();  // ptr[v - 1] the first neighbour's position of v
  const int32_t* endv = g.endv.data() - 1;  // endv[q], q 1-based
  T* st = vs.data() - 1;                    // st[v], v 1-based
  // A visit in progress: the vertex, the scan (0 the partner's neighbours,
  // 1 its own) and the next neighbour position. The order of visits is that
  // of the depth-first recursion: a neighbour whose remaining degree drops to
  // one is visited at once, before the scan goes on.
  struct frame {
    int32_t u, partner, phase;
    int64_t pos;
  };
  std::vector<frame> stack;
  auto enter = [&](int32_t u) {
    if (st[u] < T(0)) return;
    st[u] = T(-1);
    const int64_t lo = ptr[u - 1], hi = ptr[u];
    if (lo == hi) return;
    int32_t minv = 0;
    T best = static_cast<T>(2147483647.0f);
    if constexpr (std::is_integral_v<T>) best = 2147483647;
    for (int64_t q = lo; q < hi; ++q) {
      const int32_t w = endv[q];
      const T c = st[w];
      if (c >= T(0) && c < best) {
        best = c;
        minv = w;
      }
    }
    if (minv != 0) {
      st[minv] = T(-1);
      mate[z(u)] = minv;
      mate[z(minv)] = u;
      stack.push_back({u, minv, 0, ptr[minv - 1]});
    } else {
      stack.push_back({u, 0, 1, lo});
    }
  };
  for (;;) {
    while (cursor < order.size() && st[order[cursor]] < T(0)) ++cursor;
    if (cursor == order.size()) break;
    enter(order[cursor]);
    while (!stack.empty()) {
      frame& f = stack.back();
      const int32_t owner = f.phase == 0 ? f.partner : f.u;
      if (f.pos >= static_cast<int64_t>(ptr[owner])) {
        if (f.phase == 0) {
          f.phase = 1;
          f.pos = ptr[f.u - 1];
        } else {
          stack.pop_back();
        }
        continue;
      }
      const int32_t w = endv[f.pos++];
      if (st[w] > T(0)) {
        st[w] -= T(1);
        if (st[w] == T(1)) enter(w);  // may push: the reference f is not used after this
      }
    }
  }
}

}  // namespace

void karpsipserinits(const graph& g, std::vector<int32_t>& mate) {
  int64_t maxdeg = 0;
  for (int32_t v = 1; v <= g.n; ++v)
    maxdeg = std::max<int64_t>(maxdeg, static_cast<int64_t>(g.vtx_pointer[z(v + 1)]) - g.vtx_pointer[z(v)]);
  if (maxdeg < (int64_t{1} << 24)) {
    karp_sipser_visits<int32_t>(g, mate);
  } else {
    karp_sipser_visits<float>(g, mate);
  }
  int32_t matched = 0;
  for (int32_t v = 1; v <= g.nrows; ++v)
    if (mate[z(v)] != 0) ++matched;
  const float pct = 100.0f * static_cast<float>(matched) / static_cast<float>(g.nrows);
  std::string p = ffmt::format_real_single(pct, "F6.2").value_or("******");
  p.erase(0, p.find_first_not_of(' '));
  lu::out_t(" Karp-Sipser Initialization matched " + std::to_string(matched) + " rows corresponding to " + p + "%");
  kr_output::write_out();
}

namespace {

// Software prefetch of a line the search is about to read (no effect on the
// result).
template <typename T>
inline void prefetch(const T* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

}  // namespace

void ms_bfs_graft(const graph& g, std::vector<int32_t> initial, std::vector<int32_t>& mate, int32_t& matched_rows) {
  const int32_t nv = g.n, nr = g.nrows;
  constexpr float alpha = 5.0f;
  constexpr int32_t step = 100;
  mate = std::move(initial);
  // Every array below is read with vertex numbers (1-based) as they stand.
  const std::uint32_t* vp = g.vtx_pointer.data() - 1;  // vp[v] .. vp[v+1] - 1: the neighbours of v
  const int32_t* endv = g.endv.data() - 1;             // endv[q], q 1-based
  int32_t* mt = mate.data() - 1;
  std::vector<int32_t> qf, qfnext, unmatchedu, nextunmatchedu;
  for (int32_t r = 1; r <= nr; ++r)
    if (mt[r] == 0 && vp[r + 1] > vp[r]) unmatchedu.push_back(r);
  auto count_matched = [&] {
    matched_rows = 0;
    for (int32_t r = 1; r <= nr; ++r)
      if (mt[r] != 0) ++matched_rows;
  };
  if (unmatchedu.empty()) {
    // No root: the first phase would search nothing and augment nothing.
    count_matched();
    return;
  }
  // root of every vertex; leaf indexed by a root (a row); parent and the
  // flag only ever of column vertices, the flags one bit each so that the
  // scans of long rows and the bottom-up sweeps stay in cache.
  std::vector<int32_t> root_(static_cast<std::size_t>(nv) + 1, 0), leaf_(static_cast<std::size_t>(nr) + 1, 0),
      parent_(static_cast<std::size_t>(nr) + 1, 0);
  std::vector<std::uint64_t> flagw(static_cast<std::size_t>(nr) / 64 + 1, 0);
  int32_t* root = root_.data();
  int32_t* leaf = leaf_.data();
  int32_t* parent = parent_.data() - nr;  // parent[v], v a column vertex
  std::uint64_t* fw = flagw.data();
  // Column vertex v is bit (v - nr - 1) of the flags.
  auto flagged = [fw, nr](int32_t v) {
    const auto c = static_cast<std::uint32_t>(v - nr - 1);
    return (fw[c >> 6] >> (c & 63)) & 1u;
  };
  auto set_flag = [fw, nr](int32_t v) {
    const auto c = static_cast<std::uint32_t>(v - nr - 1);
    fw[c >> 6] |= std::uint64_t{1} << (c & 63);
  };
  auto clear_flag = [fw, nr](int32_t v) {
    const auto c = static_cast<std::uint32_t>(v - nr - 1);
    fw[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
  };
  for (int32_t r : unmatchedu) {
    qf.push_back(r);
    root[r] = r;
  }
  int64_t qrsize = nr;
  auto active = [root, leaf](int32_t u) { return root[u] != 0 && leaf[root[u]] == 0; };
  auto renewable = [root, leaf](int32_t v) { return root[v] != 0 && leaf[root[v]] != 0; };
  // The first row in an active tree among the neighbours of column v, from
  // its last neighbour to its first; 0 when there is none.
  auto last_active_neighbour = [&](int32_t v) {
    for (int64_t q = static_cast<int64_t>(vp[v + 1]) - 1; q >= static_cast<int64_t>(vp[v]); --q) {
      const int32_t u = endv[q];
      if (active(u)) return u;
    }
    return int32_t{0};
  };
  while (true) {
    while (!qf.empty()) {
      qfnext.clear();
      if (static_cast<float>(qf.size()) > static_cast<float>(qrsize) / alpha) {
        // Bottom-up: every column not yet in a tree, ascending, whole words
        // of flagged columns skipped at once.
        const std::size_t nwords = flagw.size();
        for (std::size_t w = 0; w < nwords; ++w) {
          std::uint64_t free = ~fw[w];
          while (free != 0) {
            const int bit = __builtin_ctzll(free);
            free &= free - 1;
            const int64_t c = static_cast<int64_t>(w) * 64 + bit;  // 0-based column
            if (c >= nr) break;
            const int32_t v = static_cast<int32_t>(nr + c + 1);
            const int32_t u = last_active_neighbour(v);
            if (u == 0) continue;
            const int32_t ru = root[u];
            root[v] = ru;
            parent[v] = u;
            set_flag(v);
            const int32_t x = mt[v];
            if (x == 0) {
              leaf[ru] = v;
            } else {
              root[x] = ru;
              qfnext.push_back(x);
            }
          }
        }
      } else {
        // Top-down: the frontier's rows in order. Their lists lie anywhere
        // in the graph, so the pointers, roots and first neighbours of the
        // rows a few places ahead are fetched while this one is scanned.
        constexpr std::size_t ahead = 16, ahead_lists = 8;
        const std::size_t nq = qf.size();
        const int32_t* qp = qf.data();
        for (std::size_t i = 0; i < nq; ++i) {
          if (i + ahead < nq) {
            prefetch(vp + qp[i + ahead]);
            prefetch(root + qp[i + ahead]);
          }
          if (i + ahead_lists < nq) {
            const int32_t ua = qp[i + ahead_lists];
            prefetch(endv + vp[ua]);
            prefetch(leaf + root[ua]);
          }
          const int32_t u = qp[i];
          const int32_t ru = root[u];
          if (leaf[ru] != 0) continue;
          for (int64_t q = vp[u], e = vp[u + 1]; q < e; ++q) {
            const int32_t v = endv[q];
            if (flagged(v)) continue;
            set_flag(v);
            root[v] = ru;
            parent[v] = u;
            const int32_t x = mt[v];
            if (x == 0) {
              leaf[ru] = v;
              break;
            }
            root[x] = ru;
            qfnext.push_back(x);
          }
        }
      }
      qrsize -= static_cast<int64_t>(qfnext.size());
      qf.swap(qfnext);
    }
    nextunmatchedu.clear();
    for (int32_t r : unmatchedu) {
      if (leaf[r] == 0) {
        nextunmatchedu.push_back(r);
        continue;
      }
      int32_t v = leaf[r];
      while (true) {
        const int32_t p = parent[v];
        const int32_t x = mt[p];
        mt[v] = p;
        mt[p] = v;
        if (x == 0) break;
        v = x;
      }
    }
    const auto matched = unmatchedu.size() - nextunmatchedu.size();
    int32_t activevtx = 0, renewablevtx = 0;
    for (int32_t u = 1; u <= nr; u += step)
      if (active(u)) ++activevtx;
    for (int32_t v = nr + 1; v <= nv; v += step)
      if (renewable(v)) ++renewablevtx;
    qf.clear();
    if (static_cast<float>(renewablevtx) / alpha > static_cast<float>(activevtx)) {
      // Rebuild. Clearing a row's root changes no other vertex's activity
      // (that reads the roots of rows and the leaves of roots, and no leaf
      // changes here), so the rows and columns are cleared in one sweep.
      for (int32_t u = 1; u <= nr; ++u) {
        if (active(u)) root[u] = 0;
        const int32_t v = nr + u;
        if (root[v] != 0) {
          clear_flag(v);
          root[v] = 0;
        }
      }
      for (int32_t r : nextunmatchedu) {
        root[r] = r;
        qf.push_back(r);
      }
      qrsize = nr;
    } else {
      int64_t reattached = 0;
      for (int32_t v = nr + 1; v <= nv; ++v) {
        if (!renewable(v)) continue;
        clear_flag(v);
        root[v] = 0;
        const int32_t u = last_active_neighbour(v);
        if (u == 0) continue;
        const int32_t ru = root[u];
        root[v] = ru;
        root[mt[v]] = ru;
        parent[v] = u;
        set_flag(v);
        qf.push_back(mt[v]);
        ++reattached;
      }
      qrsize = nr - reattached;
    }
    unmatchedu.swap(nextunmatchedu);
    if (matched == 0) break;
  }
  count_matched();
}

}  // namespace graphgenbp

namespace mc21_methods {

void mc21a_interface(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* /*lenr*/,
                     int32_t* iperm, int32_t& numnz) {
  graphgenbp::graph g;
  g.n = 2 * n;
  g.nrows = n;
  g.m = 2 * static_cast<int64_t>(licn);
  // Row i holds entries ip(i) .. ip(i+1) - 1 (row N up to licn). A row
  // vertex's neighbours are its entries in storage order, so they are laid
  // out row after row; a column vertex's neighbours are the rows of its
  // entries in storage order, placed by counting.
  auto row_end = [&](int32_t i) { return i < n ? ip[i] - 1 : licn; };
  g.vtx_pointer.resize(static_cast<std::size_t>(g.n) + 1);
  g.vtx_pointer[0] = 1;
  std::vector<std::uint32_t> colpos(static_cast<std::size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t lo = ip[i - 1], hi = row_end(i);
    g.vtx_pointer[static_cast<std::size_t>(i)] =
        g.vtx_pointer[static_cast<std::size_t>(i - 1)] + static_cast<std::uint32_t>(std::max(hi - lo + 1, 0));
    for (int32_t k = lo; k <= hi; ++k) ++colpos[static_cast<std::size_t>(icn[k - 1])];
  }
  for (int32_t c = 1; c <= n; ++c) {
    const std::size_t v = static_cast<std::size_t>(n + c);
    g.vtx_pointer[v] = g.vtx_pointer[v - 1] + colpos[static_cast<std::size_t>(c)];
    colpos[static_cast<std::size_t>(c)] = g.vtx_pointer[v - 1];  // the next free place of column c
  }
  g.endv.resize(static_cast<std::size_t>(g.m));
  int32_t* endv = g.endv.data();
  for (int32_t i = 1; i <= n; ++i) {
    std::uint32_t q = g.vtx_pointer[static_cast<std::size_t>(i - 1)];
    for (int32_t k = ip[i - 1], hi = row_end(i); k <= hi; ++k) {
      const int32_t c = icn[k - 1];
      endv[q++ - 1] = n + c;
      endv[colpos[static_cast<std::size_t>(c)]++ - 1] = i;
    }
  }
  std::vector<int32_t> initial, mate;
  graphgenbp::karpsipserinits(g, initial);
  graphgenbp::ms_bfs_graft(g, std::move(initial), mate, numnz);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t c = mate[static_cast<std::size_t>(i - 1)];
    if (c > n) iperm[c - n - 1] = i;
  }
}

}  // namespace mc21_methods
