// Sparse LU benchmark: the MA48 analysis + factorisation, the factorisation
// with known pivots (JOB = 2) and the solve, side by side with KLU and UMFPACK
// on the same matrices (convection-diffusion grids, random unsymmetric
// matrices with a nonzero diagonal, block triangular matrices with many small
// blocks and a few dense rows and columns). Prints times, the ratios to KLU
// and the fill (nonzeros of L+U). Run: lu_bench [scale [name part [rounds]]]
// (scale 1 default; only the matrices whose name contains the part; 3 rounds
// after a warm-up, the solvers' order rotated from round to round, each time
// the best of the rounds); KLU and UMFPACK get compressed columns with their
// rows in ascending order, as they expect;
// with OPENBLAS_NUM_THREADS=1 all three run on one thread, as the MA48
// kernels do (their results must not depend on the BLAS threads).
#include <klu.h>
#include <umfpack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lu/lu_common.h"
#include "lu/ma48.h"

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

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of REPS runs (at least one) of FN, in seconds.
double timed(const std::function<void()>& fn, int reps) {
  double best = 1e300;
  for (int r = 0; r < reps; ++r) {
    double t0 = now();
    fn();
    best = std::min(best, now() - t0);
  }
  return best;
}

coo convdiff2d(int k, double peclet) {
  coo m;
  m.name = "convdiff2d " + std::to_string(k) + "x" + std::to_string(k);
  m.n = k * k;
  double h = 1.0 / (k + 1);
  double c = peclet * h / 2;
  auto id = [k](int x, int y) { return y * k + x + 1; };
  for (int y = 0; y < k; ++y)
    for (int x = 0; x < k; ++x) {
      int r = id(x, y);
      m.add(r, r, 4.0f);
      if (x > 0) m.add(r, id(x - 1, y), static_cast<float>(-1.0 - c));
      if (x < k - 1) m.add(r, id(x + 1, y), static_cast<float>(-1.0 + c));
      if (y > 0) m.add(r, id(x, y - 1), static_cast<float>(-1.0 - 0.5 * c));
      if (y < k - 1) m.add(r, id(x, y + 1), static_cast<float>(-1.0 + 0.5 * c));
    }
  return m;
}

coo convdiff3d(int k) {
  coo m;
  m.name = "convdiff3d " + std::to_string(k) + "^3";
  m.n = k * k * k;
  auto id = [k](int x, int y, int z) { return (z * k + y) * k + x + 1; };
  for (int z = 0; z < k; ++z)
    for (int y = 0; y < k; ++y)
      for (int x = 0; x < k; ++x) {
        int r = id(x, y, z);
        m.add(r, r, 6.0f);
        if (x > 0) m.add(r, id(x - 1, y, z), -1.3f);
        if (x < k - 1) m.add(r, id(x + 1, y, z), -0.7f);
        if (y > 0) m.add(r, id(x, y - 1, z), -1.1f);
        if (y < k - 1) m.add(r, id(x, y + 1, z), -0.9f);
        if (z > 0) m.add(r, id(x, y, z - 1), -1.0f);
        if (z < k - 1) m.add(r, id(x, y, z + 1), -1.0f);
      }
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

// Many small diagonal blocks (sizes 1..maxb), sparse entries above them, a
// few dense rows at the top and dense columns at the right; then the rows and
// columns are permuted at random so the block form has to be found.
coo block_triangular(int nblocks, int maxb, int ndense, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> bs(1, maxb);
  std::uniform_real_distribution<float> v(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<int> start{0};
  for (int b = 0; b < nblocks; ++b) start.push_back(start.back() + bs(rng));
  int n = start.back() + 2 * ndense;
  coo m;
  m.n = n;
  m.name = "block-triangular n=" + std::to_string(n) + " (" + std::to_string(nblocks) + " blocks, " +
           std::to_string(ndense) + " dense rows+cols)";
  // Dense rows 1..ndense and dense columns n-ndense+1..n keep the form upper.
  auto addp = [&](int i, int j, float x) { m.add(i, j, x); };
  for (int r = 1; r <= ndense; ++r) {
    addp(r, r, 10.0f);
    for (int j = ndense + 1; j <= n - ndense; ++j) addp(r, j, v(rng) * 0.01f);
  }
  std::uniform_int_distribution<int> anyrow(1, ndense + start.back());
  for (int b = 0; b < nblocks; ++b) {
    int lo = ndense + start[b] + 1, hi = ndense + start[b + 1];
    for (int j = lo; j <= hi; ++j) {
      for (int i = lo; i <= hi; ++i)
        if (i == j) addp(i, j, 4.0f + v(rng));
        else if (u(rng) < 0.6) addp(i, j, v(rng));
      // one entry above the block
      if (lo > ndense + 1) {
        std::uniform_int_distribution<int> up(ndense + 1, lo - 1);
        addp(up(rng), j, v(rng));
      }
    }
  }
  for (int c = n - ndense + 1; c <= n; ++c) {
    for (int i = 1; i <= n; ++i) addp(i, c, i == c ? 10.0f : v(rng) * 0.01f);
  }
  std::vector<int> rp(n), cp(n);
  for (int i = 0; i < n; ++i) rp[i] = cp[i] = i + 1;
  std::shuffle(rp.begin(), rp.end(), rng);
  std::shuffle(cp.begin(), cp.end(), rng);
  for (auto& i : m.irn) i = rp[i - 1];
  for (auto& j : m.jcn) j = cp[j - 1];
  return m;
}

// Compressed columns (0-based, rows sorted) for SuiteSparse.
void to_csc(const coo& m, std::vector<int>& ap, std::vector<int>& ai, std::vector<double>& ax) {
  int n = m.n;
  ap.assign(n + 1, 0);
  for (int j : m.jcn) ++ap[j];
  for (int j = 0; j < n; ++j) ap[j + 1] += ap[j];
  std::vector<int> pos(ap.begin(), ap.end() - 1);
  ai.resize(m.a.size());
  ax.resize(m.a.size());
  std::vector<std::pair<int, double>> col;
  std::vector<int> order(m.a.size());
  for (size_t k = 0; k < m.a.size(); ++k) {
    int j = m.jcn[k] - 1;
    int p = pos[j]++;
    ai[p] = m.irn[k] - 1;
    ax[p] = m.a[k];
  }
  for (int j = 0; j < n; ++j) {
    col.clear();
    for (int p = ap[j]; p < ap[j + 1]; ++p) col.emplace_back(ai[p], ax[p]);
    std::sort(col.begin(), col.end());
    for (int p = ap[j], q = 0; p < ap[j + 1]; ++p, ++q) {
      ai[p] = col[q].first;
      ax[p] = col[q].second;
    }
  }
}

struct result {
  double analyse_factor = 0, refactor = 0, solve = 0;
  double fill = 0;
  double relres = 0;
  // Empty when every call succeeded; otherwise the call that failed and the
  // status it returned (the times after it are not measured).
  std::string failed;
};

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

result run_ma48(const coo& m, const std::vector<double>& b, int reps) {
  result res;
  int n = m.n, ne = static_cast<int>(m.a.size());
  float cntl[5];
  int icntl[9];
  ma48i(cntl, icntl);
  long long la = 3LL * ne + 1000;
  std::vector<int> keep(static_cast<size_t>(n) * 10 + 10), iw(9 * static_cast<size_t>(n) + 10);
  std::vector<float> a;
  std::vector<int> irn, jcn;
  int info[12];
  float rinfo;
  // Analysis, growing LA until it is enough; then factorisation likewise.
  std::vector<float> w(n);
  std::vector<int> iwb(4 * static_cast<size_t>(n));
  auto analyse_factor = [&]() {
    while (true) {
      a.resize(la);  // only the entries are set: the rest is work space
      irn.resize(la);
      jcn.resize(la);
      std::copy(m.a.begin(), m.a.end(), a.begin());
      std::copy(m.irn.begin(), m.irn.end(), irn.begin());
      std::copy(m.jcn.begin(), m.jcn.end(), jcn.begin());
      ma48a(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl,
            iw.data(), info, rinfo);
      if (info[0] == -3) {
        la = std::max<long long>(info[2], la * 2);
        continue;
      }
      if (info[0] < 0) {
        std::printf("ma48a failed %d\n", info[0]);
        std::exit(1);
      }
      if (info[3] > la) {
        la = static_cast<long long>(info[3] * 1.2) + 1000;
        continue;
      }
      std::copy(m.a.begin(), m.a.end(), a.begin());
      ma48b(n, n, ne, 1, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
            iwb.data(), info, rinfo);
      if (info[0] == -3) {
        la = static_cast<long long>(info[3] * 1.2) + 1000;
        continue;
      }
      break;
    }
  };
  analyse_factor();  // find LA first, then time with that LA
  res.analyse_factor = timed(analyse_factor, reps);
  res.fill = static_cast<double>(qgma48b1_vars().totnzludiag) + qgma48a2_vars().totnztriangblocks;
  res.refactor = timed(
      [&]() {
        std::copy(m.a.begin(), m.a.end(), a.begin());
        ma48b(n, n, ne, 2, static_cast<int>(la), a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl,
              w.data(), iwb.data(), info, rinfo);
      },
      reps);
  std::vector<float> rhs(n), x(n), wc(4 * static_cast<size_t>(n));
  std::vector<int> iwc(n);
  float err[3];
  res.solve = timed(
      [&]() {
        for (int i = 0; i < n; ++i) rhs[i] = static_cast<float>(b[i]);
        ma48c(n, n, false, 1, static_cast<int>(la), a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(),
              x.data(), err, wc.data(), iwc.data(), info);
      },
      reps * 3);
  std::vector<double> xd(x.begin(), x.end());
  res.relres = residual(m, xd, b);
  return res;
}

result run_klu(const coo& m, const std::vector<double>& b, int reps) {
  result res;
  std::vector<int> ap, ai;
  std::vector<double> ax;
  to_csc(m, ap, ai, ax);
  klu_common common;
  klu_defaults(&common);
  klu_symbolic* sym = nullptr;
  klu_numeric* num = nullptr;
  res.analyse_factor = timed(
      [&]() {
        if (num) klu_free_numeric(&num, &common);
        if (sym) klu_free_symbolic(&sym, &common);
        sym = klu_analyze(m.n, ap.data(), ai.data(), &common);
        num = klu_factor(ap.data(), ai.data(), ax.data(), sym, &common);
      },
      reps);
  res.fill = static_cast<double>(num->lnz) + static_cast<double>(num->unz);
  res.refactor = timed([&]() { klu_refactor(ap.data(), ai.data(), ax.data(), sym, num, &common); }, reps);
  std::vector<double> x;
  res.solve = timed(
      [&]() {
        x = b;
        klu_solve(sym, num, m.n, 1, x.data(), &common);
      },
      reps * 3);
  res.relres = residual(m, x, b);
  klu_free_numeric(&num, &common);
  klu_free_symbolic(&sym, &common);
  return res;
}

// The name of an UMFPACK status code (from the codes its header defines).
std::string umfpack_status_name(int status) {
  switch (status) {
    case UMFPACK_WARNING_singular_matrix: return "singular matrix";
    case UMFPACK_ERROR_out_of_memory: return "out of memory";
    case UMFPACK_ERROR_invalid_Numeric_object: return "invalid Numeric object";
    case UMFPACK_ERROR_invalid_Symbolic_object: return "invalid Symbolic object";
    case UMFPACK_ERROR_argument_missing: return "argument missing";
    case UMFPACK_ERROR_n_nonpositive: return "n nonpositive";
    case UMFPACK_ERROR_invalid_matrix: return "invalid matrix";
    case UMFPACK_ERROR_different_pattern: return "different pattern";
    case UMFPACK_ERROR_invalid_system: return "invalid system";
    case UMFPACK_ERROR_invalid_permutation: return "invalid permutation";
    case UMFPACK_ERROR_internal_error: return "internal error";
    case UMFPACK_ERROR_file_IO: return "file I/O";
    case UMFPACK_ERROR_ordering_failed: return "ordering failed";
    default: return "status";
  }
}

// A negative status is an error (no object made); a singular matrix gives
// status 1 and a solve whose result holds Inf or NaN. Both count as failed.
bool umfpack_failed(result& res, const char* call, int status) {
  if (status == UMFPACK_OK || (status > 0 && status != UMFPACK_WARNING_singular_matrix)) return false;
  if (res.failed.empty())
    res.failed = std::string(call) + " returned " + std::to_string(status) + " (" + umfpack_status_name(status) + ")";
  return true;
}

result run_umfpack(const coo& m, const std::vector<double>& b, int reps) {
  result res;
  std::vector<int> ap, ai;
  std::vector<double> ax;
  to_csc(m, ap, ai, ax);
  double control[UMFPACK_CONTROL], info[UMFPACK_INFO];
  umfpack_di_defaults(control);
  void* sym = nullptr;
  void* num = nullptr;
  int st_sym = UMFPACK_OK, st_num = UMFPACK_OK;
  res.analyse_factor = timed(
      [&]() {
        if (num) umfpack_di_free_numeric(&num);
        if (sym) umfpack_di_free_symbolic(&sym);
        st_sym = umfpack_di_symbolic(m.n, m.n, ap.data(), ai.data(), ax.data(), &sym, control, info);
        st_num = st_sym < 0 ? st_sym : umfpack_di_numeric(ap.data(), ai.data(), ax.data(), sym, &num, control, info);
      },
      reps);
  auto done = [&]() {
    if (num) umfpack_di_free_numeric(&num);
    if (sym) umfpack_di_free_symbolic(&sym);
    return res;
  };
  if (umfpack_failed(res, "umfpack_di_symbolic", st_sym) || umfpack_failed(res, "umfpack_di_numeric", st_num))
    return done();
  int lnz, unz, nr, nc, nzud;
  if (umfpack_failed(res, "umfpack_di_get_lunz", umfpack_di_get_lunz(&lnz, &unz, &nr, &nc, &nzud, num))) return done();
  res.fill = static_cast<double>(lnz) + unz;
  res.refactor = timed(
      [&]() {
        umfpack_di_free_numeric(&num);
        st_num = umfpack_di_numeric(ap.data(), ai.data(), ax.data(), sym, &num, control, info);
      },
      reps);
  if (umfpack_failed(res, "umfpack_di_numeric (refactor)", st_num)) return done();
  std::vector<double> x(m.n);
  int st_solve = UMFPACK_OK;
  res.solve = timed(
      [&]() {
        st_solve = umfpack_di_solve(UMFPACK_A, ap.data(), ai.data(), ax.data(), x.data(), b.data(), num, control, info);
      },
      reps * 3);
  if (umfpack_failed(res, "umfpack_di_solve", st_solve)) return done();
  res.relres = residual(m, x, b);
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  std::string only = argc > 2 ? argv[2] : "";  // run only matrices whose name contains this
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  auto sz = [scale](int v) { return std::max(2, static_cast<int>(v * scale)); };
  std::vector<coo> mats;
  mats.push_back(convdiff2d(sz(60), 50.0));
  mats.push_back(convdiff2d(sz(200), 50.0));
  mats.push_back(convdiff2d(sz(450), 50.0));
  mats.push_back(convdiff3d(sz(20)));
  mats.push_back(random_unsym(sz(2000), 4, 1));
  mats.push_back(random_unsym(sz(8000), 2, 2));
  mats.push_back(block_triangular(sz(2000), 8, 2, 3));
  mats.push_back(block_triangular(sz(60000), 12, 3, 4));
  mats.push_back(block_triangular(sz(150000), 6, 1, 5));
  std::printf("%-58s %9s | %-27s | %-27s | %-27s | %-17s | %s\n", "matrix (n, nnz)", "", "analyse+factor (s)",
              "known-pivot factor (s)", "solve (s)", "fill L+U", "ratios MA48/KLU: a+f  refac  solve  fill");
  std::printf("%-58s %9s | %8s %8s %8s  | %8s %8s %8s  | %8s %8s %8s  | %8s %8s |\n", "", "", "MA48", "KLU", "UMF",
              "MA48", "KLU", "UMF", "MA48", "KLU", "UMF", "MA48", "KLU");
  for (const auto& m : mats) {
    if (!only.empty() && m.name.find(only) == std::string::npos) continue;
    std::vector<double> b(m.n);
    for (int i = 0; i < m.n; ++i) b[i] = 1.0 + (i % 7) * 0.1;
    // UMFPACK needs minutes on the largest block triangular matrix with its
    // dense row and column; it is left out there.
    const bool umf_ran = m.a.size() < 2500000;
    // Every round runs the solvers once each, in an order rotated from round
    // to round, after a round that warms up and is not counted; each time is
    // the best of the rounds (the solve the best of three in each).
    result r48, rk, ru;
    std::vector<std::pair<result*, std::function<result()>>> solvers = {
        {&r48, [&] { return run_ma48(m, b, 1); }}, {&rk, [&] { return run_klu(m, b, 1); }}};
    if (umf_ran) solvers.emplace_back(&ru, [&] { return run_umfpack(m, b, 1); });
    for (int round = 0; round <= rounds; ++round)
      for (size_t q = 0; q < solvers.size(); ++q) {
        auto& [best, run] = solvers[(q + static_cast<size_t>(round)) % solvers.size()];
        const result r = run();
        if (round == 0) continue;
        if (round == 1 || !r.failed.empty()) {
          *best = r;
          continue;
        }
        best->analyse_factor = std::min(best->analyse_factor, r.analyse_factor);
        best->refactor = std::min(best->refactor, r.refactor);
        best->solve = std::min(best->solve, r.solve);
      }
    // UMFPACK's columns: the time, or "skipped" / "failed" (with the failing
    // call on the next line) where nothing was measured.
    auto umf = [&](double t, const char* fmt) {
      if (!umf_ran) return std::string("skipped");
      if (!ru.failed.empty()) return std::string("failed");
      char buf[32];
      std::snprintf(buf, sizeof buf, fmt, t);
      return std::string(buf);
    };
    std::printf("%-58s %9zu | %8.4f %8.4f %8s  | %8.4f %8.4f %8s  | %8.5f %8.5f %8s  | %8.0f %8.0f | %6.2f %6.2f %6.2f %6.2f  res %.1e\n",
                (m.name + " n=" + std::to_string(m.n)).c_str(), m.a.size(), r48.analyse_factor, rk.analyse_factor,
                umf(ru.analyse_factor, "%8.4f").c_str(), r48.refactor, rk.refactor, umf(ru.refactor, "%8.4f").c_str(),
                r48.solve, rk.solve, umf(ru.solve, "%8.5f").c_str(), r48.fill, rk.fill,
                r48.analyse_factor / rk.analyse_factor, r48.refactor / rk.refactor, r48.solve / rk.solve,
                r48.fill / rk.fill, r48.relres);
    if (umf_ran && !ru.failed.empty()) std::printf("    UMFPACK failed: %s\n", ru.failed.c_str());
    std::fflush(stdout);
  }
  return 0;
}
