// Dense LU of the full part of a block with row interchanges and column
// rejection (ma50e vector, ma50f matrix-vector, ma50g blocked BLAS forms) and
// the solve with such factors (ma50h). Column-major, leading dimension LDA.
// ma50h with ICNTL(5) below 0 calls no BLAS routine: its loops are the
// program's own, for a solve made on a thread beside the run's own (the
// library's routines take work buffers from one pool, and a second caller at
// the same moment may need one more, which a cap on the address space may
// not allow).
#include <cblas.h>

#include <algorithm>
#include <cmath>

#include "lu/lu_common.h"
#include "lu/ma50.h"

using lu::i32;
using lu::i64;
using lu::v1;

namespace {

// A matrix seen through 1-based subscripts over a pointer it does not own. The offset is formed in
// 64 bits, so a column number times LDA may pass the 32-bit range. With LDA = 10, A(2,3) is a[1 +
// 2*10], that is a[21].
struct dense {
  float* a;
  i64 lda;
  float& operator()(i64 i, i64 j) const { return a[(i - 1) + (j - 1) * lda]; }
  float* ptr(i64 i, i64 j) const { return a + (i - 1) + (j - 1) * lda; }
};

// Common rejection of the candidate at step J, pivot position K (1-based).
void reject(dense& A, i32 m, i32 n, i32 j, i32 k, v1<i32>& ipiv) {
  // K passes M once each row has its pivot; no rows are then left to clear, but the column must
  // still be moved out.
  if (k <= m)
    for (i32 i = k; i <= m; ++i) A(i, k) = 0.0f;
  // The columns still in use are K..K+N-J, so the rejected one goes to the last of these places
  // and the column found there becomes the next candidate. With N = 5 and K = 2, rejections at J =
  // 2 and J = 3 go to positions 5 and 4.
  if (j < n) cblas_sswap(m, A.ptr(1, k), 1, A.ptr(1, k + n - j), 1);
  // The minus sign marks a rejected column and the value tells where it came from; ma50h finds the
  // rank by the sign. At J = N the position is K itself, so this also replaces a positive entry
  // left there by the pivot search.
  ipiv[k + n - j] = -k;
}

}  // namespace

// Left-looking: a column takes no update until it is the candidate, then takes those of all K-1
// pivots. K moves on only at an acceptance, so RANK counts the accepted pivots. For the rows (1 2)
// and (4 6), the pivot 4 gives IPIV(1) = 2 and the multiplier 0.25, and then A(2,2) = 2 - 0.25*6 =
// 0.5.
void ma50e(i32 m, i32 n, float* a_, i32 lda, float pivtol, i32* ipiv_, i32& rank) {
  dense A{a_, lda};
  v1<i32> ipiv(ipiv_);
  i32 k = 1;
  for (i32 j = 1; j <= n; ++j) {
    bool accepted = false;
    if (k <= m) {
      // The order matters: A(I,K) is a final entry of U only after the updates by pivots 1..I-1.
      for (i32 i = 1; i <= k - 1 && i < m; ++i) cblas_saxpy(m - i, -A(i, k), A.ptr(i + 1, i), 1, A.ptr(i + 1, k), 1);
      i32 p = k - 1 + static_cast<i32>(cblas_isamax(m - k + 1, A.ptr(k, k), 1)) + 1;
      ipiv[k] = p;
      // The test is strict, so with PIVTOL = 0 a zero column is still rejected and the reciprocal
      // below is not taken of zero.
      if (std::fabs(A(p, k)) > pivtol) {
        // Multipliers move with their rows. Columns beyond K+N-J are rejected ones, with zeros in
        // both rows, and need no exchange.
        if (p != k) cblas_sswap(k + n - j, A.ptr(k, 1), lda, A.ptr(p, 1), lda);
        if (k < m) cblas_sscal(m - k, 1.0f / A(k, k), A.ptr(k + 1, k), 1);
        ++k;
        accepted = true;
      }
    }
    if (!accepted) reject(A, m, n, j, k, ipiv);
  }
  rank = k - 1;
}

// Each step finishes column K of L and row K of U by matrix-vector products. A candidate therefore
// arrives with its first K-1 entries final, and only rows K..M are updated before the pivot
// search.
void ma50f(i32 m, i32 n, float* a_, i32 lda, float pivtol, i32* ipiv_, i32& rank) {
  dense A{a_, lda};
  v1<i32> ipiv(ipiv_);
  i32 k = 1;
  for (i32 j = 1; j <= n; ++j) {
    bool accepted = false;
    if (k <= m) {
      if (k > 1)
        cblas_sgemv(CblasColMajor, CblasNoTrans, m - k + 1, k - 1, -1.0f, A.ptr(k, 1), lda, A.ptr(1, k), 1, 1.0f,
                    A.ptr(k, k), 1);
      i32 p = k - 1 + static_cast<i32>(cblas_isamax(m - k + 1, A.ptr(k, k), 1)) + 1;
      ipiv[k] = p;
      if (std::fabs(A(p, k)) > pivtol) {
        if (p != k) cblas_sswap(k + n - j, A.ptr(k, 1), lda, A.ptr(p, 1), lda);
        if (k < m) cblas_sscal(m - k, 1.0f / A(k, k), A.ptr(k + 1, k), 1);
        // This must follow the interchange, because it uses the multipliers and values of the row
        // that has just become row K.
        if (k < n && k > 1)
          cblas_sgemv(CblasColMajor, CblasTrans, k - 1, n - k, -1.0f, A.ptr(1, k + 1), lda, A.ptr(k, 1), lda, 1.0f,
                      A.ptr(k, k + 1), lda);
        ++k;
        accepted = true;
      }
    }
    if (!accepted) reject(A, m, n, j, k, ipiv);
  }
  rank = k - 1;
}

// Works like ma50f inside columns J1..J2, while the columns to the right miss the current block's
// updates until it closes. Hence the interchanges and the row of U in the loop stop at J2.
void ma50g(i32 m, i32 n, float* a_, i32 lda, i32 nb, float pivtol, i32* ipiv_, i32& rank) {
  dense A{a_, lda};
  v1<i32> ipiv(ipiv_);
  if (nb < 1) nb = 1;
  i32 k = 1;
  i32 j1 = 1, j2 = std::min(n, nb);
  for (i32 j = 1; j <= n; ++j) {
    bool accepted = false;
    if (k <= m) {
      if (k > j1)
        cblas_sgemv(CblasColMajor, CblasNoTrans, m - k + 1, k - j1, -1.0f, A.ptr(k, j1), lda, A.ptr(j1, k), 1, 1.0f,
                    A.ptr(k, k), 1);
      i32 p = k - 1 + static_cast<i32>(cblas_isamax(m - k + 1, A.ptr(k, k), 1)) + 1;
      ipiv[k] = p;
      if (std::fabs(A(p, k)) > pivtol) {
        if (p != k) cblas_sswap(j2 - j1 + 1, A.ptr(k, j1), lda, A.ptr(p, j1), lda);
        if (k < m) cblas_sscal(m - k, 1.0f / A(k, k), A.ptr(k + 1, k), 1);
        if (k < j2 && k > j1)
          cblas_sgemv(CblasColMajor, CblasTrans, k - j1, j2 - k, -1.0f, A.ptr(j1, k + 1), lda, A.ptr(k, j1), lda,
                      1.0f, A.ptr(k, k + 1), lda);
        ++k;
        accepted = true;
      }
    }
    if (!accepted) {
      i32 from = k + n - j;  // position of the column brought forward
      reject(A, m, n, j, k, ipiv);
      // A column from outside has the updates of earlier blocks only. It needs this block's
      // interchanges, then a solve with its unit L for entries J1..K-1 of U; the product at the
      // next step updates the rows from K.
      if (j < n && from > j2) {
        for (i32 i = j1; i <= std::min(k - 1, m); ++i)
          if (ipiv[i] != i) std::swap(A(i, k), A(ipiv[i], k));
        if (k - j1 > 0)
          cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, k - j1, A.ptr(j1, j1), lda, A.ptr(j1, k), 1);
      } else {
        // No column outside can fill the gap, so the block narrows by one to keep the rejected
        // column out of the closing updates.
        --j2;
      }
    }
    if (k > j2) {
      // End of the block: interchanges and updates for the columns outside it.
      i32 nbk = j2 - j1 + 1;
      i32 rest = n - j;  // columns J2+1 .. J2+N-J are still in use
      if (nbk > 0) {
        for (i32 i = j1; i <= j2; ++i) {
          i32 p = ipiv[i];
          if (p == i) continue;
          if (j1 > 1) cblas_sswap(j1 - 1, A.ptr(i, 1), lda, A.ptr(p, 1), lda);
          if (rest > 0) cblas_sswap(rest, A.ptr(i, j2 + 1), lda, A.ptr(p, j2 + 1), lda);
        }
        if (rest > 0) {
          // The solve comes first, since the product below needs rows J1..J2 of U finished.
          cblas_strsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, nbk, rest, 1.0f, A.ptr(j1, j1),
                      lda, A.ptr(j1, j2 + 1), lda);
          if (j2 < m)
            cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m - j2, rest, nbk, -1.0f, A.ptr(j2 + 1, j1), lda,
                        A.ptr(j1, j2 + 1), lda, 1.0f, A.ptr(j2 + 1, j2 + 1), lda);
        }
      }
      j1 = j2 + 1;
      // REST leaves out the rejected columns. With N = 10, NB = 4 and one rejection at J = 2, the
      // first block closes at J = 5 with REST = 5, and the next is columns 5..8.
      j2 = std::min(j2 + nb, j2 + rest);
    }
  }
  rank = k - 1;
}

// B is overwritten by the solution and needs room for the larger of M and N. With the factors in
// the example at ma50e, b = (5, 16) becomes (16, 5), then (16, 1) after L, and U gives x = (1, 2).
void ma50h(bool trans, i32 m, i32 n, const float* a_, i32 lda, const i32* ipiv_, float* b_, i32 icntl5) {
  dense A{const_cast<float*>(a_), lda};
  v1<const i32> ipiv(ipiv_);
  v1<float> b(b_);
  i32 rank = 0;
  // Rejected positions are negative, so the last positive entry stands at the rank, which stays 0
  // when no pivot was accepted.
  for (i32 k = std::min(m, n); k >= 1; --k)
    if (ipiv[k] > 0) {
      rank = k;
      break;
    }
  if (!trans) {
    for (i32 k = 1; k <= rank; ++k) std::swap(b[k], b[ipiv[k]]);
    if (icntl5 > 0) {
      if (rank > 0) {
        cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, rank, A.a, lda, b_, 1);
        cblas_strsv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, rank, A.a, lda, b_, 1);
      }
    } else if (icntl5 < 0) {
      // The vector form below in loops of its own.
      for (i32 k = 1; k <= rank - 1; ++k) {
        const float bk = b[k];
        if (bk == 0.0f) continue;
        const float* col = A.ptr(k + 1, k);
        float* y = b.ptr(k + 1);
        for (i32 i = 0; i < rank - k; ++i) y[i] += -bk * col[i];
      }
      for (i32 k = rank; k >= 2; --k) {
        if (b[k] == 0.0f) continue;
        b[k] = b[k] / A(k, k);
        const float bk = b[k];
        const float* col = A.ptr(1, k);
        for (i32 i = 0; i < k - 1; ++i) b_[i] += -bk * col[i];
      }
      if (rank > 0) b[1] = b[1] / A(1, 1);
    } else {
      for (i32 k = 1; k <= rank - 1; ++k)
        if (b[k] != 0.0f) cblas_saxpy(rank - k, -b[k], A.ptr(k + 1, k), 1, b.ptr(k + 1), 1);
      for (i32 k = rank; k >= 2; --k) {
        if (b[k] != 0.0f) {
          b[k] = b[k] / A(k, k);
          cblas_saxpy(k - 1, -b[k], A.ptr(1, k), 1, b_, 1);
        }
      }
      if (rank > 0) b[1] = b[1] / A(1, 1);
    }
    for (i32 k = rank + 1; k <= n; ++k) b[k] = 0.0f;
    // Rejections filled the positions from N downwards, so counting up from RANK+1 undoes the
    // latest one first.
    for (i32 k = rank + 1; k <= n; ++k) std::swap(b[k], b[-ipiv[k]]);
  } else {
    // The transposed solve reverses the whole sequence: column swaps in the order they were made,
    // U, L, and at the end the row interchanges from the last to the first.
    for (i32 k = n; k >= rank + 1; --k) std::swap(b[k], b[-ipiv[k]]);
    if (icntl5 > 0) {
      if (rank > 0) {
        cblas_strsv(CblasColMajor, CblasUpper, CblasTrans, CblasNonUnit, rank, A.a, lda, b_, 1);
        cblas_strsv(CblasColMajor, CblasLower, CblasTrans, CblasUnit, rank, A.a, lda, b_, 1);
      }
    } else if (icntl5 < 0) {
      // The dot-product form below in loops of its own.
      const auto dot = [](i32 len, const float* u, const float* v) {
        float d = 0.0f;
        for (i32 i = 0; i < len; ++i) d += u[i] * v[i];
        return d;
      };
      if (rank > 0) {
        b[1] = b[1] / A(1, 1);
        for (i32 i = 2; i <= rank; ++i) b[i] = (b[i] - dot(i - 1, A.ptr(1, i), b_)) / A(i, i);
      }
      for (i32 i = rank - 1; i >= 1; --i) b[i] = b[i] - dot(rank - i, A.ptr(i + 1, i), b.ptr(i + 1));
    } else {
      if (rank > 0) {
        b[1] = b[1] / A(1, 1);
        for (i32 i = 2; i <= rank; ++i) b[i] = (b[i] - cblas_sdot(i - 1, A.ptr(1, i), 1, b_, 1)) / A(i, i);
      }
      for (i32 i = rank - 1; i >= 1; --i) b[i] = b[i] - cblas_sdot(rank - i, A.ptr(i + 1, i), 1, b.ptr(i + 1), 1);
    }
    for (i32 k = rank + 1; k <= m; ++k) b[k] = 0.0f;
    for (i32 k = rank; k >= 1; --k) std::swap(b[k], b[ipiv[k]]);
  }
}
