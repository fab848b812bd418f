// KLU on the left-hand side that a run of the program factorised in its
// first step, taken from the LU file the run saved ("save LU file"): MA48's
// copy of the matrix beside its factors (by columns of the permuted matrix,
// with its row and column permutations in the keep array), brought back to
// the equations' rows and the unknowns' columns, scaled as the program
// scaled it. So KLU times exactly the matrix the program factorises, not a
// left-hand side rebuilt from the Equations file, which holds whole
// variables where the closure may fix part of one. Beside the program's own
// figures for the same matrix (its LOG: "KRLU analysis", "MA48B", "LU
// decomposition", "MA48C/MA28I"), bench/trov_phases.sh runs it.
//   trov_lhs_klu LUFILE [rounds=3] [rhs=1]   (rounds=0: one round, not warmed up)
// Prints the order, the entries, KLU's analysis, factorisation,
// refactorisation with the same pattern (best of the rounds), the solve of
// rhs right-hand sides, one unrefined klu_solve each, as KLU is used (the
// right-hand sides make the solution all ones), the fill (entries of L, U
// and the off-diagonal blocks) and the relative residual.
#include <klu.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "base/process_args.h"
#include "har_array/header_queries.h"
#include "har_array/partial_access.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

#include "har_header_read.h"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }


}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: trov_lhs_klu LUFILE [rounds=N] [rhs=N]\n");
    return 2;
  }
  int rounds = 3, nrhs = 1;
  for (int k = 2; k < argc; ++k) {
    const std::string a = argv[k];
    if (a.rfind("rounds=", 0) == 0) rounds = std::max(0, std::stoi(a.substr(7)));
    if (a.rfind("rhs=", 0) == 0) nrhs = std::max(1, std::stoi(a.substr(4)));
  }
  process_args::set(std::vector<std::string>{});
  std::string st(70, ' ');
  std::int32_t unit = 0;
  krunit("new", unit, st);
  bool ok = false;
  opflpn(unit, argv[1], "old", "header", ok, st);
  if (!ok) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const auto a = bench_har::read_header<float>(unit, "MA48");
  const auto irn = bench_har::read_header<std::int32_t>(unit, "IR48");
  const auto keep = bench_har::read_header<std::int32_t>(unit, "IK48");
  // The keep array holds 6 n + 2 + 3 (blocks) integers, the block count at
  // 6 n + 5 (from 1): n is the largest order that fits.
  std::int64_t n = 0;
  for (std::int64_t t = static_cast<std::int64_t>(keep.size()) / 6; t >= 1; --t) {
    if (6 * t + 5 <= static_cast<std::int64_t>(keep.size()) &&
        6 * t + 2 + 3LL * keep[static_cast<std::size_t>(6 * t + 4)] == static_cast<std::int64_t>(keep.size())) {
      n = t;
      break;
    }
  }
  if (n < 1) {
    std::fprintf(stderr, "%s: no MA48 keep array of a square matrix\n", argv[1]);
    return 1;
  }
  auto kp = [&](std::int64_t k) { return static_cast<std::int64_t>(keep[static_cast<std::size_t>(k - 1)]); };
  const std::int64_t iptrd = 4 * n, iptro = 5 * n + 1;
  // Equation q is permuted row keep(q); permuted column j is unknown keep(n + j).
  std::vector<int> eq_of_row(static_cast<std::size_t>(n));
  for (std::int64_t q = 1; q <= n; ++q) eq_of_row[static_cast<std::size_t>(kp(q) - 1)] = static_cast<int>(q - 1);
  std::vector<std::vector<std::pair<int, double>>> cols(static_cast<std::size_t>(n));
  std::int64_t nz = 0;
  for (std::int64_t j = 1; j <= n; ++j) {
    auto& c = cols[static_cast<std::size_t>(kp(n + j) - 1)];
    auto take = [&](std::int64_t lo, std::int64_t hi) {
      for (std::int64_t jj = lo; jj < hi; ++jj) {
        c.emplace_back(eq_of_row[static_cast<std::size_t>(irn[static_cast<std::size_t>(jj - 1)] - 1)],
                       static_cast<double>(a[static_cast<std::size_t>(jj - 1)]));
      }
    };
    take(kp(iptrd + j), kp(iptrd + j + 1));
    take(kp(iptro + j), kp(iptro + j + 1));
  }
  std::vector<int> ap(static_cast<std::size_t>(n) + 1, 0), ai;
  std::vector<double> ax;
  for (std::int64_t j = 0; j < n; ++j) {
    auto& c = cols[static_cast<std::size_t>(j)];
    std::sort(c.begin(), c.end());  // KLU wants ascending rows
    for (const auto& [r, v] : c) {
      ai.push_back(r);
      ax.push_back(v);
    }
    nz += static_cast<std::int64_t>(c.size());
    ap[static_cast<std::size_t>(j) + 1] = static_cast<int>(nz);
    c = {};
  }
  const int ni = static_cast<int>(n);
  // Right-hand sides whose solution is all ones: the row sums.
  std::vector<double> b(static_cast<std::size_t>(n), 0.0);
  for (int j = 0; j < ni; ++j)
    for (int p = ap[j]; p < ap[j + 1]; ++p) b[static_cast<std::size_t>(ai[p])] += ax[p];
  double analyse = 1e30, factor = 1e30, refactor = 1e30, solve = 1e30, fill = 0.0, relres = 0.0;
  int status = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up, unless it is the only one
    klu_common common;
    klu_defaults(&common);
    const double t0 = now();
    klu_symbolic* sym = klu_analyze(ni, ap.data(), ai.data(), &common);
    const double t1 = now();
    klu_numeric* num = sym ? klu_factor(ap.data(), ai.data(), ax.data(), sym, &common) : nullptr;
    const double t2 = now();
    if (!num) {
      status = common.status;
      if (sym) klu_free_symbolic(&sym, &common);
      break;
    }
    klu_refactor(ap.data(), ai.data(), ax.data(), sym, num, &common);
    const double t3 = now();
    std::vector<std::vector<double>> rhs(static_cast<std::size_t>(nrhs), b);
    const double t4 = now();
    for (auto& c : rhs) klu_solve(sym, num, ni, 1, c.data(), &common);
    const double t5 = now();
    if (round > 0 || rounds == 0) {
      analyse = std::min(analyse, t1 - t0);
      factor = std::min(factor, t2 - t1);
      refactor = std::min(refactor, t3 - t2);
      solve = std::min(solve, t5 - t4);
    }
    fill = static_cast<double>(num->lnz) + static_cast<double>(num->unz) + static_cast<double>(num->nzoff);
    double rmax = 0.0, bmax = 0.0;
    std::vector<double> r(b);
    for (int j = 0; j < ni; ++j)
      for (int p = ap[j]; p < ap[j + 1]; ++p) r[static_cast<std::size_t>(ai[p])] -= ax[p] * rhs[0][static_cast<std::size_t>(j)];
    for (int i = 0; i < ni; ++i) {
      rmax = std::max(rmax, std::fabs(r[static_cast<std::size_t>(i)]));
      bmax = std::max(bmax, std::fabs(b[static_cast<std::size_t>(i)]));
    }
    relres = bmax > 0.0 ? rmax / bmax : rmax;
    klu_free_numeric(&num, &common);
    klu_free_symbolic(&sym, &common);
  }
  if (status != 0) {
    std::printf("%s n=%d nz=%lld KLU failed, status %d\n", argv[1], ni, static_cast<long long>(nz), status);
    return 1;
  }
  std::printf("%s n=%d nz=%lld KLU analyse %.3f factor %.3f a+f %.3f refactor %.3f solve(%d) %.4f fill %.0f res %.1e\n",
              argv[1], ni, static_cast<long long>(nz), analyse, factor, analyse + factor, refactor, nrhs, solve, fill,
              relres);
  return 0;
}
