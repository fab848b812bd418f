// Replays the own pivot ordering of a block that trov wrote with
// TROV_ORDERING_DUMP (see src/lu/ma50flo.cpp) by the plain rendering of
// tests/lu/ordering_rendering.h, and compares the two pivot by pivot: the
// step at which a saved pivot failed, every pivot chosen, the set-aside
// columns and the storage figure (info(4)). Then, for the study of the fill,
// the same block ordered by the rendering with other settings.
//   ordering_replay FILE [fresh] [depth=N] [reuse_u=X] [quiet]
// fresh: order without the saved sequence; depth, reuse_u: other search
// depth or reuse threshold (these runs are reported, not compared). Exit
// status 0 when the rendering agrees with the dump (or a setting was
// changed), 1 when it does not, 2 when the file cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <algorithm>
#include <string>
#include <vector>

#include "lu/ordering_rendering.h"

namespace {

struct reader {
  std::FILE* f;
  bool ok = true;
  int i() {
    int v = 0;
    ok = ok && std::fread(&v, 4, 1, f) == 1;
    return v;
  }
  float r() {
    float v = 0;
    ok = ok && std::fread(&v, 4, 1, f) == 1;
    return v;
  }
  std::vector<int> ints(int k) {
    std::vector<int> v(static_cast<std::size_t>(k > 0 ? k : 0));
    if (k > 0) ok = ok && std::fread(v.data(), 4, v.size(), f) == v.size();
    return v;
  }
  std::vector<float> reals(int k) {
    std::vector<float> v(static_cast<std::size_t>(k > 0 ? k : 0));
    if (k > 0) ok = ok && std::fread(v.data(), 4, v.size(), f) == v.size();
    return v;
  }
};

const char* reason_text(int r) {
  switch (r) {
    case 1: return "its row or column already pivoted or set aside";
    case 2: return "its entry gone";
    case 3: return "below the stability threshold";
    case 4: return "its column numerically zero";
    default: return "-";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ordering_replay FILE [fresh] [depth=N] [reuse_u=X] [quiet]\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  reader rd{f};
  char magic[4] = {};
  if (std::fread(magic, 1, 4, f) != 4 || std::memcmp(magic, "ORD1", 4) != 0) {
    std::fprintf(stderr, "%s: not an ordering dump\n", argv[1]);
    return 2;
  }
  ordering_rendering::block b;
  b.m = rd.i();
  b.n = rd.i();
  const int ne = rd.i(), iblock = rd.i(), attempt = rd.i();
  ordering_rendering::options o;
  o.depth = rd.i();
  o.max_col_dense = rd.i();
  o.u = rd.r();
  const float reuse_u = rd.r();
  o.eps_col = rd.r();
  o.zero = rd.r();
  o.reuse_u = reuse_u < 0.0f ? o.u : reuse_u;
  b.starts = rd.ints(b.n);
  b.rows = rd.ints(ne);
  b.values = rd.reals(ne);
  const int nsel = rd.i();
  const std::vector<int> sip = rd.ints(nsel), sjp = rd.ints(nsel);
  const int answered = rd.i(), np = rd.i(), nzero = rd.i(), info4 = rd.i(), attempt_out = rd.i();
  const std::vector<int> ip = rd.ints(b.m), iq = rd.ints(b.n);
  const int nsel_out = rd.i();
  const std::vector<int> oip = rd.ints(nsel_out), ojp = rd.ints(nsel_out);
  std::fclose(f);
  if (!rd.ok) {
    std::fprintf(stderr, "%s: truncated\n", argv[1]);
    return 2;
  }
  bool changed = false, fresh = false, quiet = false;
  std::vector<int> tip = sip, tjp = sjp;
  for (int k = 2; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "fresh") fresh = changed = true;
    else if (a == "quiet") quiet = true;
    else if (a.rfind("sequence=", 0) == 0) {
      // The sequence another dump's ordering left, tried in place of the saved one.
      std::FILE* g = std::fopen(a.c_str() + 9, "rb");
      if (g == nullptr) return 2;
      reader q{g};
      char mg[4];
      q.ok = std::fread(mg, 1, 4, g) == 4;
      const int m2 = q.i(), n2 = q.i(), ne2 = q.i();
      for (int t = 0; t < 8; ++t) q.i();
      q.ints(n2), q.ints(ne2), q.reals(ne2);
      const int k2 = q.i();
      q.ints(k2), q.ints(k2);
      for (int t = 0; t < 5; ++t) q.i();
      q.ints(m2), q.ints(n2);
      const int k3 = q.i();
      tip = q.ints(k3);
      tjp = q.ints(k3);
      std::fclose(g);
      if (!q.ok || m2 != b.m) return 2;
      changed = true;
    } else if (a.rfind("permute=", 0) == 0) {
      // The columns renumbered at random (the seed given): how much the fill
      // owes to the order in which the columns reach the ordering.
      std::mt19937 gen(static_cast<unsigned>(std::atoi(a.c_str() + 8)));
      std::vector<int> perm(static_cast<std::size_t>(b.n));
      for (int j = 0; j < b.n; ++j) perm[static_cast<std::size_t>(j)] = j;
      std::shuffle(perm.begin(), perm.end(), gen);
      ordering_rendering::block p;
      p.m = b.m;
      p.n = b.n;
      for (int j = 0; j < b.n; ++j) {
        const int c = perm[static_cast<std::size_t>(j)];
        const int s = b.starts[static_cast<std::size_t>(c)], e = c + 1 < b.n ? b.starts[static_cast<std::size_t>(c + 1)] : ne + 1;
        p.starts.push_back(static_cast<int>(p.rows.size()) + 1);
        for (int q = s; q < e; ++q) {
          p.rows.push_back(b.rows[static_cast<std::size_t>(q - 1)]);
          p.values.push_back(b.values[static_cast<std::size_t>(q - 1)]);
        }
      }
      b = p;
      fresh = changed = true;
    } else if (a.rfind("depth=", 0) == 0) o.depth = std::atoi(a.c_str() + 6), changed = true;
    else if (a.rfind("reuse_u=", 0) == 0) o.reuse_u = static_cast<float>(std::atof(a.c_str() + 8)), changed = true;
    else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  const bool reuse = attempt != 0 && !fresh;
  ordering_rendering::ordering ord(b, o);
  const ordering_rendering::result res = ord.run(reuse, tip, tjp);
  const std::string how = reuse ? "saved sequence of " + std::to_string(tjp.size()) + " pivots tried" : "ordered afresh";
  std::printf("%s: block %d, %d rows, %d entries; %s, depth %d, reuse threshold %g%s\n", argv[1], iblock, b.m, ne,
              how.c_str(), o.depth, static_cast<double>(o.reuse_u), changed ? " (settings changed: not compared)" : "");
  if (reuse) {
    if (res.reuse_failed_at > 0)
      std::printf("  saved pivot %d of %d failed: %s\n", res.reuse_failed_at, nsel, reason_text(res.reuse_reason));
    else
      std::printf("  every saved pivot taken\n");
  }
  std::printf("  rendering: %d pivots, %d columns and %d rows set aside, sparse storage %lld, info(4) %lld, %lld costs computed\n",
              res.np, res.ncol_dense, res.nrow_dense, static_cast<long long>(res.nefact),
              static_cast<long long>(res.info4), static_cast<long long>(res.examined));
  if (changed) return 0;
  std::printf("  trov:      %d pivots, info(4) %d, %d zero columns%s%s\n", np, info4, nzero,
              answered ? ", answered from the recorded ordering" : "",
              attempt != 0 ? (attempt_out != 0 ? ", reuse kept" : ", reuse failed") : "");
  int bad = 0;
  const int steps = std::min<int>(res.np, nsel_out);
  int first = 0;
  for (int k = 0; k < steps; ++k)
    if (res.ipiv[static_cast<std::size_t>(k)] != oip[static_cast<std::size_t>(k)] ||
        res.jpiv[static_cast<std::size_t>(k)] != ojp[static_cast<std::size_t>(k)]) {
      first = k + 1;
      break;
    }
  if (first > 0) {
    ++bad;
    std::printf("  DIFFER at pivot %d: rendering row %d column %d, trov row %d column %d\n", first,
                res.ipiv[static_cast<std::size_t>(first - 1)], res.jpiv[static_cast<std::size_t>(first - 1)],
                oip[static_cast<std::size_t>(first - 1)], ojp[static_cast<std::size_t>(first - 1)]);
  }
  if (res.np != np || res.np != nsel_out) ++bad, std::printf("  DIFFER in the number of pivots\n");
  if (res.info4 != info4) ++bad, std::printf("  DIFFER in info(4)\n");
  if (res.ip != ip || res.iq != iq) ++bad, std::printf("  DIFFER in the row or column order\n");
  if ((attempt != 0) && ((attempt_out != 0) != (res.reuse_failed_at == 0)))
    ++bad, std::printf("  DIFFER in whether reuse failed\n");
  if (!quiet || bad > 0) std::printf("  verdict: %s\n", bad == 0 ? "the same ordering, pivot by pivot" : "the orderings differ");
  return bad == 0 ? 0 : 1;
}
