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
void sgesv_(const int* n, const int* nrhs, float* a, const int* lda, int* ipiv, float* b,
            const int* ldb, int* info);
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

// Solution of the dense system in single (sgesv) or double (dgesv) precision.
inline std::vector<float> lapack_single(const triples& t, const std::vector<float>& b, bool transpose = false) {
  std::vector<float> m = dense<float>(t, transpose);
  std::vector<float> x = b;
  std::vector<int> piv(static_cast<std::size_t>(t.n));
  const int n = t.n;
  const int one = 1;
  int info = 0;
  one_blas_thread single_thread;
  sgesv_(&n, &one, m.data(), &n, piv.data(), x.data(), &n, &info);
  EXPECT_EQ(info, 0);
  return x;
}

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
  std::vector<std::size_t> order(t.a.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), gen);
  triples s;
  s.n = n;
  for (std::size_t k : order) s.add(t.irn[k], t.icn[k], t.a[k]);
  return s;
}

class Ma28Test : public test_support::reset_around_each {};

}  // namespace ma28_test
