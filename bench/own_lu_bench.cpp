// Own LU path benchmark: the own analysis (matching, blocks, own pivot
// ordering) followed by the MA48 factorisation, side by side with KLU's
// analysis and factorisation on the same matrices: left-hand sides shaped
// like a linearised trade model's (many small diagonal blocks coupled above
// them, a few dense rows and columns, rows of a few to a few dozen entries)
// from 10 thousand to a million columns, and two general sparse matrices.
// The classic path (MA48's own analysis and factorisation) runs on the same
// matrices. Prints the times of analysis, factorisation, their sum and the
// refactorisation with the pivots of the earlier factorisation (MA48B with
// JOB = 2 against klu_refactor), a second own analysis that reuses the
// pivots, the solve of a step's right-hand sides (three: two subtotals and
// the cumulative solution; or the cumulative solution alone) with the program's iterative refinement and
// residual check (qgs1c) against klu_solve of the same right-hand sides as
// KLU is used (one solve each: its double-precision factors need no
// refinement), the fill (the stored factors: L+U of the diagonal blocks
// and the blocks off the diagonal) and the ratios to KLU.
// Run: own_lu_bench [scale [name part [solvers [rounds=N] [rhs=1|3] [FILE:VARS...]]]];
// the trade-like matrix of a million columns is asked for by the name part
// "million", the solvers as a list of "own", "classic" and "klu"; each FILE
// an Equations file of a run (bench/tiny_scaled.sh makes those of the tiny
// model scaled up), whose left-hand side is its matrix without the columns
// of the exogenous variables VARS (comma-separated), asked for by the name
// part "tiny". KLU gets compressed columns with their rows in ascending
// order, as it expects. Every time is the best of N rounds (3 by default)
// that follow a warm-up round, the solvers' order rotated from round to
// round. Messages of the analysis go to the terminal; the table lines start
// with "|".
#include <klu.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "base/krrun.h"
#include "base/process_args.h"
#include "base/stop.h"
#include "closure/step_data.h"
#include "har_array/char_headers.h"
#include "har_array/header_queries.h"
#include "har_array/partial_access.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/ma50flo.h"
#include "lu/rhs_solve.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

#include "har_header_read.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace {

struct coo {
  std::string name;
  int n = 0;
  std::vector<float> a;
  std::vector<int> irn, jcn;  // 1-based
  void add(int i, int j, float v) {
    irn.push_back(i);
    jcn.push_back(j);
    a.push_back(v);
  }
};

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The refactorisations are short: the best of a few (the values copied in
// again before each, outside the time).
constexpr int refactor_reps = 5;
template <typename F>
double best_of(int reps, F&& once) {
  double best = 1e300;
  for (int r = 0; r < reps; ++r) best = std::min(best, once());
  return best;
}

// A trade model's left-hand side: diagonal blocks of 1..maxb equations (a
// region's prices and quantities), each row with 2..maxrow entries inside its
// block and a few in later blocks (trade links), a few dense rows (totals) and
// dense columns (a numeraire, world prices); then random permutations.
coo trade_like(int ncols, int maxb, int maxrow, int ndense, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> bs(1, maxb), per(2, maxrow);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  coo m;
  const int nsp = ncols - 2 * ndense;
  m.n = ncols;
  m.name = "trade-like n=" + std::to_string(ncols);
  std::vector<int> start{0};
  while (start.back() < nsp) start.push_back(std::min(nsp, start.back() + bs(rng)));
  const int nb = static_cast<int>(start.size()) - 1;
  for (int b = 0; b < nb; ++b) {
    const int lo = start[b], hi = start[b + 1];
    const int sz = hi - lo;
    for (int i = lo; i < hi; ++i) {
      const int r = ndense + i + 1;
      const int k = per(rng);
      float rowsum = 0.0f;
      std::vector<int> cols;
      // Inside the block: up to its size.
      for (int q = 0; q < std::min(k, sz - 1); ++q) {
        int j = lo + static_cast<int>(rng() % static_cast<unsigned>(sz));
        if (j == i || std::find(cols.begin(), cols.end(), j) != cols.end()) continue;
        cols.push_back(j);
      }
      // Links to later blocks make the rest of the row.
      for (int q = static_cast<int>(cols.size()); q < k && hi < nsp; ++q) {
        int j = hi + static_cast<int>(rng() % static_cast<unsigned>(std::min(nsp - hi, 50 * maxb)));
        if (std::find(cols.begin(), cols.end(), j) != cols.end()) continue;
        cols.push_back(j);
      }
      for (int j : cols) {
        float x = v(rng);
        rowsum += std::fabs(x);
        m.add(r, ndense + j + 1, x);
      }
      m.add(r, ndense + i + 1, 1.0f + rowsum);
    }
  }
  for (int d = 1; d <= ndense; ++d) {
    for (int j = ndense + 1; j <= ndense + nsp; ++j) m.add(d, j, v(rng) * 0.01f);
    m.add(d, d, 10.0f);
    const int c = ncols - ndense + d;
    for (int i = 1; i <= ncols; ++i) m.add(i, c, i == c ? 10.0f : v(rng) * 0.01f);
  }
  std::vector<int> rp(ncols), cp(ncols);
  for (int i = 0; i < ncols; ++i) rp[i] = cp[i] = i + 1;
  std::shuffle(rp.begin(), rp.end(), rng);
  std::shuffle(cp.begin(), cp.end(), rng);
  for (auto& i : m.irn) i = rp[i - 1];
  for (auto& j : m.jcn) j = cp[j - 1];
  return m;
}

coo random_unsym(int n, int per_col, unsigned seed) {
  coo m;
  m.name = "random n=" + std::to_string(n) + " " + std::to_string(per_col) + "/col";
  m.n = n;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> row(1, n);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  for (int j = 1; j <= n; ++j) {
    std::vector<int> seen{j};
    m.add(j, j, static_cast<float>(per_col) + 1.0f);
    for (int q = 0; q < per_col; ++q) {
      int i = row(rng);
      if (std::find(seen.begin(), seen.end(), i) != seen.end()) continue;
      seen.push_back(i);
      m.add(i, j, v(rng));
    }
  }
  return m;
}

coo convdiff2d(int k) {
  coo m;
  m.name = "convdiff2d " + std::to_string(k) + "x" + std::to_string(k);
  m.n = k * k;
  auto id = [k](int x, int y) { return y * k + x + 1; };
  for (int y = 0; y < k; ++y)
    for (int x = 0; x < k; ++x) {
      int r = id(x, y);
      m.add(r, r, 4.0f);
      if (x > 0) m.add(r, id(x - 1, y), -1.2f);
      if (x < k - 1) m.add(r, id(x + 1, y), -0.8f);
      if (y > 0) m.add(r, id(x, y - 1), -1.1f);
      if (y < k - 1) m.add(r, id(x, y + 1), -0.9f);
    }
  return m;
}

double residual(const coo& m, const std::vector<double>& x, const std::vector<double>& b) {
  std::vector<double> r(b);
  for (size_t k = 0; k < m.a.size(); ++k) r[m.irn[k] - 1] -= m.a[k] * x[m.jcn[k] - 1];
  double num = 0, den = 0;
  for (int i = 0; i < m.n; ++i) {
    num = std::max(num, std::fabs(r[i]));
    den = std::max(den, std::fabs(b[i]));
  }
  return num / den;
}

struct result {
  double analyse = 0, factor = 0, refactor = 0, reanalyse = 0, solve = 0, fill = 0, relres = 0;
  // The LU of a later step with the same pattern: the own path's reusing
  // analysis and its factorisation; the classic path's factorisation with
  // the known pivots (JOB = 2); KLU's refactorisation.
  double later = 0;
  int status = 0;
};

// The right-hand sides of a step: the cumulative solution's b and two
// subtotals by default ("rhs=1": the cumulative solution alone).
int nrhs = 3;
std::vector<double> rhs_column(const std::vector<double>& b, int k) {
  std::vector<double> c(b);
  for (size_t i = 0; i < c.size(); ++i) c[i] = k == 0 ? b[i] : b[i] * (k == 1 ? 0.5 : -0.25) + (i % 3 == 0 ? 0.1 : 0.0);
  return c;
}

// The step's solve of all right-hand sides with MA48 factors (qgs1c: each
// column solved, refined with double-precision residuals until they stop
// improving, then checked equation by equation). Returns its time; relres
// gets the cumulative solution's relative residual.
double solve_all(const coo& m, const std::vector<double>& b, int la, std::vector<float>& a, std::vector<int>& irn,
                 std::vector<int>& keep, float* cntl, int* icntl, double& relres) {
  const int n = m.n;
  std::string st(70, ' ');
  int nn = n;
  mvinc5::all_sim1(nn, st);
  int ns = 4 * n + 10;
  mvinc5::allsrw(ns, st);
  auto& mt = mvinc1::sim();
  if (!mt.endcmp) mvinc1::allcvc(1, st);  // one condensed variable, allocated once
  mt.numcvc = 1;
  (*mt.endcmp)[0] = n;
  (*mt.cvctp)[0] = 'c';
  auto& mv = mvinc5::vars();
  // The step's columns over tables of the benchmark's own: column 1 the
  // cumulative solution, then the subtotals; each holds its right-hand side
  // negated.
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  sim.totrow = sim.totcol = n;
  m5.mmnrow = n;
  m5.nsubto = nrhs - 1;
  m5.cumcol_shape = {n, nrhs};
  m5.cumcol = std::vector<float>(static_cast<size_t>(nrhs) * n);
  m5.rhs = std::vector<float>(static_cast<size_t>(n), 0.0f);
  std::vector<float>& cumcol = *m5.cumcol;
  for (int k = 0; k < nrhs; ++k) {
    const auto c = rhs_column(b, k);
    for (int i = 0; i < n; ++i) cumcol[static_cast<size_t>(k) * n + i] = -static_cast<float>(c[i]);
  }
  step_data::step_columns step{m5, sim};
  int info[12] = {};
  float error[3] = {};
  std::vector<int> iww(n);
  std::vector<double> rd(n);
  lu_solve::qgs1c_args q{.step = step};
  q.f.use48 = true;
  q.f.mmnz48 = la;
  q.f.a = a.data();
  q.f.irn = irn.data();
  q.f.keep = keep.data();
  q.f.cntl = cntl;
  q.f.icntl = icntl;
  q.f.error = error;
  q.f.info = info;
  q.f.iww = iww.data();
  q.lhs.use48 = true;
  q.lhs.keep = keep;
  q.lhs.coefor = std::span<float>(a.data(), static_cast<size_t>(la));
  q.lhs.rowor = std::span<const int>(irn.data(), static_cast<size_t>(la));
  q.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, rd, *mv.itrfar};
  const double t0 = now();
  lu_solve::qgs1c(q, st);
  const double t = now() - t0;
  relres = residual(m, std::vector<double>(cumcol.begin(), cumcol.begin() + n), b);
  return t;
}

result run_own(const coo& m, const std::vector<double>& b) {
  result res;
  const int n = m.n, ne = static_cast<int>(m.a.size());
  float cntl[5];
  int icntl[9];
  ma48i(cntl, icntl);
  long long la = 4LL * ne + 1000;
  std::vector<int> keep(static_cast<size_t>(n) * 9 + 10);
  std::vector<float> a, w(n);
  std::vector<int> irn, jcn, iwb(4 * static_cast<size_t>(n));
  int info[12], infob[12];
  float rinfo;
  std::optional<std::vector<int>> lindepj;
  auto load = [&]() {
    a.resize(la);
    irn.resize(la);
    jcn.resize(la);
    std::copy(m.a.begin(), m.a.end(), a.begin());
    std::copy(m.irn.begin(), m.irn.end(), irn.begin());
    std::copy(m.jcn.begin(), m.jcn.end(), jcn.begin());
  };
  auto analyse = [&]() {
    lindepj.reset();
    ma48mod::ma48a_clean(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl,
                         icntl, info, rinfo, lindepj);
  };
  auto factor = [&]() {
    std::copy(m.a.begin(), m.a.end(), a.begin());
    ma48b(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
          iwb.data(), infob, rinfo);
  };
  // Find the room the factors need first (untimed), then time a fresh run.
  m_ma50flo::vars().attempt_reuse = false;
  load();
  analyse();
  if (info[0] < 0) {
    res.status = info[0];
    return res;
  }
  la = std::max<long long>(la, static_cast<long long>(info[3] * 1.3) + 1000);
  load();
  m_ma50flo::vars() = m_ma50flo::m_ma50flo_state{};
  ma48mod::vars() = ma48mod::ma48mod_state{};
  double t0 = now();
  analyse();
  double t1 = now();
  factor();
  double t2 = now();
  if (infob[0] == -3) {  // rare: more fill than the analysis foresaw
    la = static_cast<long long>(infob[3] * 1.2) + 1000;
    load();
    analyse();
    t1 = now();
    factor();
    t2 = now();
    t0 = t1 - (t1 - t0);
  }
  res.analyse = t1 - t0;
  res.factor = t2 - t1;
  res.status = infob[0];
  res.fill = static_cast<double>(qgma48b1_vars().totnzludiag) + qgma48a2_vars().totnztriangblocks +
             qgma48a2_vars().totnzoffdiagonal;
  // Refactorisation with the pivots and structure of this analysis (JOB = 2),
  // as a later pass with new values and the same pattern does; the solve below
  // uses these factors.
  res.refactor = best_of(refactor_reps, [&] {
    std::copy(m.a.begin(), m.a.end(), a.begin());
    const double t4 = now();
    ma48b(n, n, ne, 2, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
          iwb.data(), infob, rinfo);
    const double t5 = now();
    if (infob[0] < 0) res.status = infob[0];
    return t5 - t4;
  });
  res.solve = solve_all(m, b, static_cast<int>(la), a, irn, keep, cntl, icntl, res.relres);
  // The next step's analysis of the same pattern, reusing everything, and
  // its factorisation: the LU of a later step.
  load();
  const double t3 = now();
  analyse();
  const double t4 = now();
  factor();
  res.reanalyse = t4 - t3;
  res.later = now() - t3;
  if (info[0] < 0 || infob[0] < 0) res.status = info[0] < 0 ? info[0] : infob[0];
  return res;
}

// The classic path: MA48's own analysis (MA48A) and factorisation (MA48B),
// then the refactorisation with known pivots (JOB = 2).
result run_classic(const coo& m, const std::vector<double>& b) {
  result res;
  const int n = m.n, ne = static_cast<int>(m.a.size());
  float cntl[5];
  int icntl[9];
  ma48i(cntl, icntl);
  long long la = 3LL * ne + 1000;
  std::vector<int> keep(static_cast<size_t>(n) * 10 + 10), iw(9 * static_cast<size_t>(n) + 10);
  std::vector<float> a, w(n);
  std::vector<int> irn, jcn, iwb(4 * static_cast<size_t>(n));
  int info[12], infob[12];
  float rinfo;
  auto load = [&]() {
    a.resize(la);
    irn.resize(la);
    jcn.resize(la);
    std::copy(m.a.begin(), m.a.end(), a.begin());
    std::copy(m.irn.begin(), m.irn.end(), irn.begin());
    std::copy(m.jcn.begin(), m.jcn.end(), jcn.begin());
  };
  // Find the room first (untimed), as for the own path.
  for (;;) {
    load();
    ma48a(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(),
          info, rinfo);
    if (info[0] == -3) {
      la = std::max<long long>(info[2], la * 2);
      continue;
    }
    if (info[0] < 0) {
      res.status = info[0];
      return res;
    }
    if (info[3] > la) {
      la = static_cast<long long>(info[3] * 1.3) + 1000;
      continue;
    }
    break;
  }
  double t0 = 0, t1 = 0, t2 = 0;
  for (;;) {
    load();
    t0 = now();
    ma48a(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(),
          info, rinfo);
    t1 = now();
    std::copy(m.a.begin(), m.a.end(), a.begin());
    ma48b(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
          iwb.data(), infob, rinfo);
    t2 = now();
    if (infob[0] != -3) break;
    la = static_cast<long long>(infob[3] * 1.2) + 1000;
  }
  res.analyse = t1 - t0;
  res.factor = t2 - t1;
  res.status = infob[0];
  res.fill = static_cast<double>(qgma48b1_vars().totnzludiag) + qgma48a2_vars().totnztriangblocks +
             qgma48a2_vars().totnzoffdiagonal;
  // Refactorisation with known pivots (JOB = 2); the solve uses its factors.
  res.refactor = best_of(refactor_reps, [&] {
    std::copy(m.a.begin(), m.a.end(), a.begin());
    const double t3 = now();
    ma48b(n, n, ne, 2, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
          iwb.data(), infob, rinfo);
    return now() - t3;
  });
  res.later = res.refactor;
  res.solve = solve_all(m, b, static_cast<int>(la), a, irn, keep, cntl, icntl, res.relres);
  return res;
}

result run_klu(const coo& m, const std::vector<double>& b) {
  result res;
  const int n = m.n;
  std::vector<int> ap(n + 1, 0), ai(m.a.size());
  std::vector<double> ax(m.a.size());
  for (int j : m.jcn) ++ap[j];
  for (int j = 0; j < n; ++j) ap[j + 1] += ap[j];
  std::vector<int> pos(ap.begin(), ap.end() - 1);
  for (size_t k = 0; k < m.a.size(); ++k) {
    int p = pos[m.jcn[k] - 1]++;
    ai[p] = m.irn[k] - 1;
    ax[p] = m.a[k];
  }
  // KLU expects the rows of each column in ascending order.
  std::vector<std::pair<int, double>> col;
  for (int j = 0; j < n; ++j) {
    col.clear();
    for (int p = ap[j]; p < ap[j + 1]; ++p) col.emplace_back(ai[p], ax[p]);
    std::sort(col.begin(), col.end());
    for (int p = ap[j], q = 0; p < ap[j + 1]; ++p, ++q) {
      ai[p] = col[static_cast<size_t>(q)].first;
      ax[p] = col[static_cast<size_t>(q)].second;
    }
  }
  klu_common common;
  klu_defaults(&common);
  double t0 = now();
  klu_symbolic* sym = klu_analyze(n, ap.data(), ai.data(), &common);
  double t1 = now();
  klu_numeric* num = klu_factor(ap.data(), ai.data(), ax.data(), sym, &common);
  double t2 = now();
  res.analyse = t1 - t0;
  res.factor = t2 - t1;
  if (!num) {
    res.status = common.status;
    return res;
  }
  res.fill = static_cast<double>(num->lnz) + static_cast<double>(num->unz) + static_cast<double>(num->nzoff);
  res.refactor = best_of(refactor_reps, [&] {
    const double t3 = now();
    if (!klu_refactor(ap.data(), ai.data(), ax.data(), sym, num, &common)) res.status = common.status;
    return now() - t3;
  });
  res.later = res.refactor;
  // The same right-hand sides, as many as the program's step solves, each
  // solved once as KLU is used: its factors are in double precision and
  // need no refinement. The right-hand sides are made before the clock.
  std::vector<std::vector<double>> cols;
  for (int k = 0; k < nrhs; ++k) cols.push_back(rhs_column(b, k));
  const double t0s = now();
  for (auto& c : cols) klu_solve(sym, num, n, 1, c.data(), &common);
  res.solve = now() - t0s;
  const std::vector<double> x = cols.empty() ? std::vector<double>(n, 0.0) : cols[0];
  res.relres = residual(m, x, b);
  klu_free_numeric(&num, &common);
  klu_free_symbolic(&sym, &common);
  return res;
}


// The left-hand side of a run's first step from its Equations file: the
// matrix by columns (NONZ, RPOS, CPTR) without the columns of the variables
// named in exogenous (comma-separated), whose components the closure fixes.
coo equations_file_matrix(const std::string& path, const std::string& exogenous) {
  coo m;
  m.name = path.substr(path.find_last_of('/') + 1);
  std::string st(70, ' ');
  std::int32_t unit = 0;
  krunit("new", unit, st);
  bool ok = false;
  opflpn(unit, path, "old", "header", ok, st);
  if (!ok) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
  const auto nrow = bench_har::read_header<std::int32_t>(unit, "NROW");
  const auto vals = bench_har::read_header<float>(unit, "NONZ");
  const auto rows = bench_har::read_header<std::int32_t>(unit, "RPOS");
  const auto cptr = bench_har::read_header<std::int32_t>(unit, "CPTR");
  const auto ncp = bench_har::read_header<std::int32_t>(unit, "VNCP");
  // The variable names, 15 characters each.
  char tp = ' ';
  std::int32_t ndim = 0, nvar = 0, nsread = 0, chl = 0;
  std::array<std::int32_t, 15> dims{};
  hahmd7(unit, "VARS", true, false, false, ' ', tp, ndim, dims, nvar, st);
  constexpr std::int32_t width = 15;
  std::vector<char> text(static_cast<size_t>(std::max(nvar, 1)) * width, ' ');
  std::string lname(70, ' ');
  getcvn(unit, "VARS", text, width, std::max(nvar, 1), 1, nsread, chl, krrun::field_ref(lname), st);
  const std::int32_t ncol = static_cast<std::int32_t>(cptr.size());
  std::vector<bool> keep_col(static_cast<size_t>(ncol), true);
  for (std::int32_t v = 0, first = 0; v < nsread && v < static_cast<std::int32_t>(ncp.size()); ++v) {
    std::string name(text.begin() + v * width, text.begin() + (v + 1) * width);
    name.erase(name.find_last_not_of(' ') + 1);
    if (("," + exogenous + ",").find("," + name + ",") != std::string::npos)
      for (std::int32_t k = first; k < first + ncp[static_cast<size_t>(v)]; ++k) keep_col[static_cast<size_t>(k)] = false;
    first += ncp[static_cast<size_t>(v)];
  }
  m.n = nrow.empty() ? 0 : nrow[0];
  std::int32_t newj = 0;
  for (std::int32_t j = 0; j < ncol; ++j) {
    if (!keep_col[static_cast<size_t>(j)]) continue;
    ++newj;
    const std::int32_t end = j + 1 < ncol ? cptr[static_cast<size_t>(j) + 1] : static_cast<std::int32_t>(vals.size()) + 1;
    for (std::int32_t p = cptr[static_cast<size_t>(j)]; p < end; ++p)
      if (vals[static_cast<size_t>(p) - 1] != 0.0f) m.add(rows[static_cast<size_t>(p) - 1], newj, vals[static_cast<size_t>(p) - 1]);
  }
  if (newj != m.n) {
    std::fprintf(stderr, "%s: %d rows but %d endogenous columns\n", path.c_str(), m.n, newj);
    std::exit(1);
  }
  m.name += " n=" + std::to_string(m.n);
  return m;
}

// Element-wise best of two results of the same solver (a status kept).
void keep_best(std::optional<result>& best, const result& r) {
  if (!best) {
    best = r;
    return;
  }
  for (auto [b, x] : {std::pair{&best->analyse, r.analyse}, {&best->factor, r.factor}, {&best->refactor, r.refactor},
                      {&best->reanalyse, r.reanalyse}, {&best->later, r.later}, {&best->solve, r.solve}})
    *b = std::min(*b, x);
  if (r.status != 0) best->status = r.status;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const std::string only = argc > 2 ? argv[2] : "";
  // Which solvers run: any of "own", "classic", "klu" (all by default).
  const std::string which = argc > 3 ? argv[3] : "own,classic,klu";
  auto runs = [&which](const char* s) { return which.find(s) != std::string::npos; };
  auto sz = [scale](int v) { return std::max(20, static_cast<int>(v * scale)); };
  lu::blas_one_thread one;
  process_args::set(std::vector<std::string>{});
  // Each matrix is made only when its name is asked for.
  std::vector<std::pair<std::string, std::function<coo()>>> mats = {
      {"trade-like", [&] { return trade_like(sz(10000), 8, 12, 2, 1); }},
      {"trade-like", [&] { return trade_like(sz(10000), 30, 40, 4, 2); }},
      {"trade-like", [&] { return trade_like(sz(100000), 12, 20, 3, 3); }},
      {"trade-like", [&] { return trade_like(sz(300000), 20, 30, 3, 4); }},
      {"million", [&] { return trade_like(sz(1000000), 10, 16, 2, 5); }},
      {"random", [&] { return random_unsym(sz(8000), 3, 6); }},
      {"convdiff2d", [&] { return convdiff2d(static_cast<int>(std::sqrt(sz(40000)))); }},
  };
  // Rounds after the warm-up; Equations files of runs (FILE:exogenous
  // variables), which are benchmarked under the name part "tiny".
  int rounds = 3;
  for (int k = 4; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg.rfind("rounds=", 0) == 0) {
      rounds = std::max(1, std::atoi(arg.c_str() + 7));
      continue;
    }
    if (arg.rfind("rhs=", 0) == 0) {
      nrhs = std::clamp(std::atoi(arg.c_str() + 4), 1, 3);
      continue;
    }
    const auto colon = arg.find(':');
    const std::string path = arg.substr(0, colon), exog = colon == std::string::npos ? "" : arg.substr(colon + 1);
    mats.emplace_back("tiny", [path, exog] { return equations_file_matrix(path, exog); });
  }
  // One line per solver and matrix, each time the best of the rounds (every
  // round runs the solvers once, in an order rotated from round to round,
  // after a round that warms up and is not counted): analysis, factorisation,
  // their sum, the refactorisation with the earlier pivots, the LU of a later
  // step, the solve of the step's right-hand sides with refinement; fill;
  // relative residual of the cumulative solution; then the ratios to KLU
  // (when KLU ran) of the first step (analysis, factorisation and solve), a
  // later step (its LU and solve), the refactorisation, the solve and the fill.
  std::printf("| %-28s %9s | %-7s | %8s %8s %8s %8s %8s %8s | %10s | %7s | %-40s\n", "matrix", "nnz", "solver",
              "analyse", "factor", "a+f", "refactor", "later", "solve", "fill", "res",
              "/KLU: first later refac solve fill");
  for (const auto& [kind, make] : mats) {
    if (!only.empty() && kind.find(only) == std::string::npos) continue;
    const coo m = make();
    std::vector<double> b(m.n);
    for (int i = 0; i < m.n; ++i) b[i] = 1.0 + (i % 7) * 0.1;
    std::vector<std::pair<const char*, std::function<result()>>> solvers;
    if (runs("klu")) solvers.emplace_back("KLU", [&] { return run_klu(m, b); });
    if (runs("own")) solvers.emplace_back("own", [&] { return run_own(m, b); });
    if (runs("classic")) solvers.emplace_back("classic", [&] { return run_classic(m, b); });
    std::vector<std::optional<result>> best(solvers.size());
    for (int round = 0; round <= rounds; ++round)
      for (size_t q = 0; q < solvers.size(); ++q) {
        const size_t s = (q + static_cast<size_t>(round)) % solvers.size();
        const result r = solvers[s].second();
        if (round > 0) keep_best(best[s], r);
      }
    const result* k = runs("klu") ? &*best[0] : nullptr;
    for (size_t s = 0; s < solvers.size(); ++s) {
      const result& r = *best[s];
      char ratios[80] = "";
      if (k) {
        std::snprintf(ratios, sizeof ratios, "%6.2f %6.2f %6.2f %6.2f %6.2f",
                      (r.analyse + r.factor + r.solve) / (k->analyse + k->factor + k->solve),
                      (r.later + r.solve) / (k->later + k->solve), r.refactor / k->refactor, r.solve / k->solve,
                      r.fill / k->fill);
      }
      std::printf("| %-28s %9zu | %-7s | %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f | %10.0f | %7.1e | %s%s\n",
                  m.name.c_str(), m.a.size(), solvers[s].first, r.analyse, r.factor, r.analyse + r.factor, r.refactor,
                  r.later, r.solve, r.fill, r.relres, ratios,
                  r.status != 0 ? ("  (status " + std::to_string(r.status) + ")").c_str() : "");
    }
    std::fflush(stdout);
  }
  return 0;
}
