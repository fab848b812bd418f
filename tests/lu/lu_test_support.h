// Test helpers for the sparse LU kernels: random sparse systems in
// coordinate form, a dense double-precision LAPACK solve of the same system,
// and one call sequence analyse - factorise - solve.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "closure/step_data.h"
#include "fileio/fio.h"
#include "lu/ma48.h"
#include "support/file_fixtures.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

// The same declaration as the other LU test helpers give it.
extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                       const int* ldb, int* info);

namespace lu_test {

// What F writes on the two units the kernels and their listings write to
// (LP and MP), each opened on a new file in the current folder (a test's own).
struct unit_text {
  std::vector<std::string> lp, mp;
};
inline unit_text on_units(std::int32_t lp_unit, std::int32_t mp_unit, const std::function<void()>& f) {
  fio::open_spec s;
  s.status = fio::file_status::replace;
  s.name = "lp.txt";
  EXPECT_EQ(fio::open(lp_unit, s), 0);
  s.name = "mp.txt";
  EXPECT_EQ(fio::open(mp_unit, s), 0);
  f();
  fio::close(lp_unit);
  fio::close(mp_unit);
  return {test_support::file_lines("lp.txt"), test_support::file_lines("mp.txt")};
}

struct triples {
  std::int32_t m = 0, n = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn;
  std::int32_t ne() const { return static_cast<std::int32_t>(a.size()); }
  void add(std::int32_t i, std::int32_t j, float v) {
    irn.push_back(i);
    jcn.push_back(j);
    a.push_back(v);
  }
};

// A square matrix of order N: NBLK diagonal blocks of about equal size, each
// with about DENS * size^2 random entries and a dominant diagonal, entries
// above the blocks with probability DENS/2, then symmetric-free random row
// and column permutations; NDUP duplicates (the value split in two) and NOOR
// out-of-range entries are mixed in.
inline triples random_system(std::int32_t n, double dens, std::int32_t nblk, std::int32_t ndup, std::int32_t noor,
                             std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  std::vector<std::int32_t> start;
  for (std::int32_t b = 0; b <= nblk; ++b) start.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(n) * b / nblk));
  std::vector<std::int32_t> rp(n), cp(n);
  for (std::int32_t i = 0; i < n; ++i) rp[i] = cp[i] = i + 1;
  std::shuffle(rp.begin(), rp.end(), rng);
  std::shuffle(cp.begin(), cp.end(), rng);
  triples t;
  t.m = t.n = n;
  for (std::int32_t b = 0; b < nblk; ++b) {
    std::int32_t lo = start[b], hi = start[b + 1];
    for (std::int32_t j = lo; j < hi; ++j) {
      float colsum = 0.0f;
      for (std::int32_t i = 0; i < hi; ++i) {
        if (i == j) continue;
        bool inblock = i >= lo;
        double p = inblock ? dens : dens / 2;
        if (u01(rng) < p) {
          float v = val(rng);
          colsum += std::fabs(v);
          t.add(rp[i], cp[j], v);
        }
      }
      float d = 1.0f + colsum * (0.5f + 0.5f * std::fabs(val(rng)));
      t.add(rp[j], cp[j], val(rng) < 0 ? -d : d);
    }
  }
  std::uniform_int_distribution<std::size_t> pick(0, t.a.size() - 1);
  for (std::int32_t q = 0; q < ndup; ++q) {
    std::size_t k = pick(rng);
    float half = t.a[k] * 0.5f;
    t.a[k] = half;
    t.add(t.irn[k], t.jcn[k], half);
  }
  for (std::int32_t q = 0; q < noor; ++q) t.add(q % 2 == 0 ? 0 : 1, q % 2 == 0 ? 1 : n + 1, 5.0f);
  // Shuffle the entry order.
  std::vector<std::size_t> ord(t.a.size());
  for (std::size_t k = 0; k < ord.size(); ++k) ord[k] = k;
  std::shuffle(ord.begin(), ord.end(), rng);
  triples s;
  s.m = t.m;
  s.n = t.n;
  for (std::size_t k : ord) s.add(t.irn[k], t.jcn[k], t.a[k]);
  return s;
}

// x of A x = b (or A^T x = b) in double precision by LAPACK; duplicates summed,
// out-of-range entries ignored.
inline std::vector<double> dense_solve(const triples& t, const std::vector<float>& b, bool trans = false) {
  int n = t.n;
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  for (std::int32_t k = 0; k < t.ne(); ++k) {
    int i = t.irn[k], j = t.jcn[k];
    if (i < 1 || i > t.m || j < 1 || j > t.n) continue;
    if (trans) std::swap(i, j);
    a[(i - 1) + static_cast<std::size_t>(j - 1) * n] += static_cast<double>(t.a[k]);
  }
  std::vector<double> x(b.begin(), b.end());
  std::vector<int> ipiv(n);
  int nrhs = 1, info = 0;
  dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), x.data(), &n, &info);
  return x;
}

// The whole sequence on arrays of length LA: ma48i, ma48a, ma48b (JOB 1),
// ma48c (JOB given). Keeps everything needed for refactorisation and solves.
struct solver {
  triples t;
  std::int32_t la = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn, keep, iw;
  float cntl[5];
  std::int32_t icntl[9];
  std::int32_t info_a[12] = {}, info_b[12] = {}, info_c[12] = {};
  float rinfo = 0.0f;

  explicit solver(const triples& tt, std::int32_t la_factor = 6) : t(tt) {
    ma48i(cntl, icntl);
    la = std::max(la_factor * t.ne(), 2 * t.ne() + 100);
    keep.assign(static_cast<std::size_t>(t.m) + 9 * static_cast<std::size_t>(t.n) + 10, 0);
    iw.assign(6 * static_cast<std::size_t>(t.m) + 3 * static_cast<std::size_t>(t.n) + 10, 0);
  }
  void load() {
    a.assign(la, 0.0f);
    irn.assign(la, 0);
    jcn.assign(la, 0);
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::copy(t.irn.begin(), t.irn.end(), irn.begin());
    std::copy(t.jcn.begin(), t.jcn.end(), jcn.begin());
  }
  void analyse(std::int32_t job = 1) {
    load();
    ma48a(t.m, t.n, t.ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info_a,
          rinfo);
  }
  void factorise(std::int32_t job = 1) {
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::vector<float> w(t.m);
    std::vector<std::int32_t> iwb(2 * static_cast<std::size_t>(t.m) + 2 * t.n);
    ma48b(t.m, t.n, t.ne(), job, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(),
          iwb.data(), info_b, rinfo);
    if (info_b[0] == -3 && info_b[3] > la) {
      // Too little room for the factors: grow the arrays (contents kept) and repeat.
      la = info_b[3];
      a.resize(la);
      irn.resize(la);
      jcn.resize(la);
      factorise(job);
    }
  }
  std::vector<float> solve(const std::vector<float>& b, std::int32_t job, float* error, bool trans = false) {
    std::vector<float> rhs(b), x(std::max(t.m, t.n));
    std::vector<float> w(4 * static_cast<std::size_t>(std::max(t.m, t.n)));
    std::vector<std::int32_t> iwc(std::max(t.m, t.n));
    ma48c(t.m, t.n, trans, job, la, a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), error,
          w.data(), iwc.data(), info_c);
    return x;
  }
};

// A step record over tables of its own for one solve of the step's
// right-hand sides (qgs1c): n rows, columns.size() - 1 subtotals, cumcol
// (n, columns.size()) holding the columns given (column 1 the cumulative
// solution), and its own work column rhs. The run's tables are not touched.
struct solve_tables {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  step_data::step_columns step{m5, sim};
  solve_tables(std::int32_t n, const std::vector<std::vector<float>>& columns) {
    const auto nc = static_cast<std::int32_t>(columns.size());
    sim.totrow = sim.totcol = n;
    m5.mmnrow = n;
    m5.nsubto = nc - 1;
    m5.cumcol_shape = {n, nc};
    m5.cumcol = std::vector<float>();
    for (const auto& c : columns) m5.cumcol->insert(m5.cumcol->end(), c.begin(), c.begin() + n);
    m5.rhs = std::vector<float>(static_cast<std::size_t>(n), 0.0f);
  }
  // All of cumcol, column after column.
  const std::vector<float>& cumcol() const { return *m5.cumcol; }
};

inline double rel_err(const std::vector<float>& x, const std::vector<double>& ref) {
  double num = 0.0, den = 0.0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    num = std::max(num, std::fabs(static_cast<double>(x[i]) - ref[i]));
    den = std::max(den, std::fabs(ref[i]));
  }
  return den > 0 ? num / den : num;
}

}  // namespace lu_test
