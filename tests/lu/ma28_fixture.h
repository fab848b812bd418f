// Shared set-up of the MA28 tests: a sparse system as triples, the arrays of
// one analyse-factorise, a dense reference solve through LAPACK, and random
// systems.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
int openblas_get_num_threads(void);
void openblas_set_num_threads(int num_threads);
}

namespace ma28_test {

struct triples {
  std::int32_t n = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, icn;
  void add(std::int32_t i, std::int32_t j, float v) {
    irn.push_back(i);
    icn.push_back(j);
    a.push_back(v);
  }
  std::int32_t nz() const { return static_cast<std::int32_t>(a.size()); }
};

// The arrays of one analyse-factorise and the solve after it. Value and index
// arrays carry a guard zone past LICN / LIRN that must stay untouched.
struct factors {
  static constexpr std::int32_t guard = 64;
  static constexpr std::int32_t canary = 0x5a5a5a5a;
  std::int32_t n = 0, nz = 0, licn = 0, lirn = 0, iflag = 0;
  std::vector<float> a;
  std::vector<std::int32_t> icn, irn, ikeep, iw;
  std::vector<float> w;
  std::string errmes = std::string(70, ' ');

  factors(const triples& t, std::int32_t licn_, std::int32_t lirn_) : n(t.n), nz(t.nz()), licn(licn_), lirn(lirn_) {
    a.assign(static_cast<std::size_t>(licn + guard), 7.0f);
    icn.assign(static_cast<std::size_t>(licn + guard), canary);
    irn.assign(static_cast<std::size_t>(lirn + guard), canary);
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::copy(t.icn.begin(), t.icn.end(), icn.begin());
    std::copy(t.irn.begin(), t.irn.end(), irn.begin());
    const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
    ikeep.assign(5 * nn, 0);
    iw.assign(8 * nn, 0);
    w.assign(nn, 0.0f);
  }

  void analyse(float u) {
    ma28ax(n, nz, a, licn, irn, lirn, icn, u, ikeep, iw, w, iflag, errmes);
  }

  bool guards_intact() const {
    for (std::int32_t k = licn; k < licn + guard; ++k) {
      if (icn[static_cast<std::size_t>(k)] != canary || a[static_cast<std::size_t>(k)] != 7.0f) return false;
    }
    for (std::int32_t k = lirn; k < lirn + guard; ++k) {
      if (irn[static_cast<std::size_t>(k)] != canary) return false;
    }
    return true;
  }

  std::int32_t lenr(std::int32_t i) const { return ikeep[static_cast<std::size_t>(i - 1)]; }
  std::int32_t ip(std::int32_t i) const { return ikeep[static_cast<std::size_t>(n + i - 1)]; }
  std::int32_t iq(std::int32_t i) const { return ikeep[static_cast<std::size_t>(2 * n + i - 1)]; }
  std::int32_t lenrl(std::int32_t i) const { return ikeep[static_cast<std::size_t>(3 * n + i - 1)]; }
  std::int32_t lenoff(std::int32_t i) const { return ikeep[static_cast<std::size_t>(4 * n + i - 1)]; }

  std::vector<float> solve(const std::vector<float>& b, std::int32_t mtype = 1) const {
    std::vector<float> x = b;
    std::vector<float> work(static_cast<std::size_t>(n));
    EXPECT_TRUE(ma28c(n, std::span<const float>(a).first(static_cast<std::size_t>(licn)), licn,
                      std::span<const std::int32_t>(icn).first(static_cast<std::size_t>(licn)), ikeep, x,
                      work, mtype));
    return x;
  }

  // Refactorisation with new values of the same pattern.
  std::int32_t refactorise(const triples& t) {
    std::copy(t.a.begin(), t.a.end(), a.begin());
    std::vector<std::int32_t> iw5(static_cast<std::size_t>(5 * n));
    std::int32_t flag = 0;
    ma28bx(n, t.nz(), std::span<float>(a).first(static_cast<std::size_t>(licn)), licn, t.irn, t.icn,
           std::span<std::int32_t>(icn).first(static_cast<std::size_t>(licn)), ikeep, iw5, w, flag, errmes);
    return flag;
  }
};

// Dense column-major copy of the system (duplicates summed).
template <typename T>
std::vector<T> dense(const triples& t, bool transpose = false) {
  std::vector<T> m(static_cast<std::size_t>(t.n) * static_cast<std::size_t>(t.n), T(0));
  for (std::size_t k = 0; k < t.a.size(); ++k) {
    std::size_t i = static_cast<std::size_t>(t.irn[k] - 1);
    std::size_t j = static_cast<std::size_t>(t.icn[k] - 1);
    if (transpose) std::swap(i, j);
    m[i + j * static_cast<std::size_t>(t.n)] += static_cast<T>(t.a[k]);
  }
  return m;
}

// Runs the reference solves on one BLAS thread (small systems; threads only
// cost time on a shared machine) and puts the thread count back after.
class one_blas_thread {
 public:
  one_blas_thread() : saved_(openblas_get_num_threads()) { openblas_set_num_threads(1); }
  ~one_blas_thread() { openblas_set_num_threads(saved_); }
  one_blas_thread(const one_blas_thread&) = delete;
  one_blas_thread& operator=(const one_blas_thread&) = delete;

 private:
  int saved_;
};

// Solution of the dense system in double precision.
inline std::vector<double> lapack_double(const triples& t, const std::vector<float>& b, bool transpose = false) {
  std::vector<double> m = dense<double>(t, transpose);
  std::vector<double> x(b.begin(), b.end());
  std::vector<int> piv(static_cast<std::size_t>(t.n));
  const int n = t.n;
  const int one = 1;
  int info = 0;
  one_blas_thread single_thread;
  dgesv_(&n, &one, m.data(), &n, piv.data(), x.data(), &n, &info);
  EXPECT_EQ(info, 0);
  return x;
}

// The inverse of the system (or of its transpose) from a double-precision
// dense solve, column-major.
inline std::vector<double> dense_inverse(const triples& t, bool transpose = false) {
  const std::size_t nn = static_cast<std::size_t>(t.n);
  std::vector<double> m = dense<double>(t, transpose);
  std::vector<double> inv(nn * nn, 0.0);
  for (std::size_t i = 0; i < nn; ++i) inv[i + i * nn] = 1.0;
  std::vector<int> piv(nn);
  const int n = t.n;
  int info = 0;
  one_blas_thread single_thread;
  dgesv_(&n, &n, m.data(), &n, piv.data(), inv.data(), &n, &info);
  EXPECT_EQ(info, 0);
  return inv;
}

// A bound on the largest error of x_hat, a solution of A x = b (or A^T x = b)
// by the factors f, in single precision.
// Gaussian elimination is backward stable in the form: x_hat solves
// (A + dA) x_hat = b with |dA| <= gamma_{3n} |L| |U| (entrywise, u the unit
// roundoff 2^-24, gamma_k = k u / (1 - k u)), where L U is the matrix
// permuted into the pivot order (rows IP, columns IQ of f); summing duplicate entries in single
// precision adds u |A| <= u |L| |U|. Hence |x_hat - x| <= gamma_{3n+1}
// |A^-1| |L| |U| |x_hat|. L and U are computed here apart, in double
// precision, by elimination without pivoting in the analysis's order; the
// bound thus owes nothing to the solver's arithmetic nor to the kernels of a
// library. (For A^T the factors are U^T L^T, and |U^T| |L^T| = (|L| |U|)^T.)
inline double solve_error_bound(const triples& t, const factors& f, const std::vector<float>& x_hat,
                                bool transpose) {
  const std::size_t nn = static_cast<std::size_t>(t.n);
  std::vector<std::int32_t> ip(nn), iq(nn);
  for (std::int32_t i = 1; i <= t.n; ++i) {
    ip[static_cast<std::size_t>(i - 1)] = f.ip(i);
    iq[static_cast<std::size_t>(i - 1)] = f.iq(i);
  }
  const auto at = [nn](std::size_t i, std::size_t j) { return i + j * nn; };
  // The permuted matrix: row k is row |ip(k)|, column l is column iq(l).
  const std::vector<double> a = dense<double>(t);
  std::vector<double> lu(nn * nn);
  for (std::size_t k = 0; k < nn; ++k) {
    for (std::size_t l = 0; l < nn; ++l) {
      lu[at(k, l)] = a[at(static_cast<std::size_t>(std::abs(ip[k]) - 1), static_cast<std::size_t>(std::abs(iq[l]) - 1))];
    }
  }
  for (std::size_t k = 0; k < nn; ++k) {
    const double pivot = lu[at(k, k)];
    EXPECT_NE(pivot, 0.0) << "zero pivot at step " << k + 1 << " in the analysis's order";
    if (pivot == 0.0) return 0.0;
    for (std::size_t i = k + 1; i < nn; ++i) {
      const double m = lu[at(i, k)] / pivot;
      lu[at(i, k)] = m;
      if (m == 0.0) continue;
      for (std::size_t j = k + 1; j < nn; ++j) lu[at(i, j)] -= m * lu[at(k, j)];
    }
  }
  // |L| |U| in the original numbering.
  std::vector<double> lu_abs(nn * nn, 0.0);
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = 0; j < nn; ++j) {
      double sum = 0.0;
      for (std::size_t k = 0; k <= std::min(i, j); ++k) {
        const double l = k == i ? 1.0 : std::fabs(lu[at(i, k)]);
        sum += l * std::fabs(lu[at(k, j)]);
      }
      lu_abs[at(static_cast<std::size_t>(std::abs(ip[i]) - 1), static_cast<std::size_t>(std::abs(iq[j]) - 1))] = sum;
    }
  }
  // w = M |x_hat| with M = |L||U| or its transpose, then |C^-1| w.
  std::vector<double> w(nn, 0.0);
  for (std::size_t i = 0; i < nn; ++i) {
    for (std::size_t j = 0; j < nn; ++j) {
      const double m = transpose ? lu_abs[at(j, i)] : lu_abs[at(i, j)];
      w[i] += m * std::fabs(static_cast<double>(x_hat[j]));
    }
  }
  const std::vector<double> inv = dense_inverse(t, transpose);
  double worst = 0.0;
  for (std::size_t i = 0; i < nn; ++i) {
    double z = 0.0;
    for (std::size_t j = 0; j < nn; ++j) z += std::fabs(inv[at(i, j)]) * w[j];
    worst = std::max(worst, z);
  }
  const double u = 0x1p-24;
  const double k = 3.0 * static_cast<double>(t.n) + 1.0;
  return k * u / (1.0 - k * u) * worst;
}

// Largest difference from the reference relative to the reference's largest
// entry.
template <typename T, typename R>
double rel_error(const std::vector<T>& x, const std::vector<R>& ref) {
  double diff = 0.0;
  double size = 0.0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    diff = std::max(diff, std::fabs(static_cast<double>(x[i]) - static_cast<double>(ref[i])));
    size = std::max(size, std::fabs(static_cast<double>(ref[i])));
  }
  return size > 0.0 ? diff / size : diff;
}

// The entries of t in an order drawn from gen (the input order arbitrary).
inline triples shuffled(const triples& t, std::mt19937& gen) {
  std::vector<std::size_t> order(t.a.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), gen);
  triples s;
  s.n = t.n;
  for (std::size_t k : order) s.add(t.irn[k], t.icn[k], t.a[k]);
  return s;
}

// A random unsymmetric system of order n with about density * n * n entries
// beside a diagonal of size between 1 and 2, some given twice (split in two
// parts that sum to the value). Without the diagonal (diag false) the matrix
// may still be nonsingular but is structurally harder.
inline triples random_system(std::mt19937& gen, std::int32_t n, double density, double dup_share,
                             bool diag = true) {
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<std::int32_t> idx(1, n);
  triples t;
  t.n = n;
  auto put = [&](std::int32_t i, std::int32_t j, float v) {
    if (unit(gen) < dup_share) {
      t.add(i, j, v * 0.25f);
      t.add(i, j, v * 0.75f);
    } else {
      t.add(i, j, v);
    }
  };
  if (diag) {
    for (std::int32_t i = 1; i <= n; ++i) put(i, i, (val(gen) < 0 ? -1.0f : 1.0f) * (1.0f + std::fabs(val(gen))));
  }
  const std::int64_t extra = static_cast<std::int64_t>(density * n * n);
  std::vector<char> used(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
  if (diag) {
    for (std::int32_t i = 1; i <= n; ++i) used[static_cast<std::size_t>((i - 1) * (n + 1))] = 1;
  }
  for (std::int64_t e = 0; e < extra; ++e) {
    const std::int32_t i = idx(gen);
    const std::int32_t j = idx(gen);
    char& u = used[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n)];
    if (u) continue;
    u = 1;
    put(i, j, val(gen));
  }
  // Shuffle the entries so the input order is arbitrary.
  return shuffled(t, gen);
}

class Ma28Test : public test_support::reset_around_each {};

}  // namespace ma28_test
