// Submatrices of a row per region r (equations over set 1 alone) that
// several blocks share.
#pragma once

#include <cstdint>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"

namespace trov_equations {

// sign c(i, r) at pm(m13(i), r) for every good i of set 2, c over (set 2,
// set 1); sign is 1 or -1.
inline void pm_per_region(equation_blocks::submatrix_frame& f, std::int32_t coef, float sign) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) f.add(f.ss(13, i) + n9 * (r - 1), sign * c(i, r));
    });
  }
}

// INCOME(r) 100 at column r: the tax-rate shifters of the ratio equations.
inline void income_per_region(equation_blocks::submatrix_frame& f) {
  const auto income = model_arrays::cs<1>(38);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { f.add(r, income(r) * 100.0F); });
}

// A row per region r with sign c(m(k), r) at the column (m(k), r) of a
// variable over set 9 and set 1 for every element k of set n, m(k) its
// position in set 9 by subset s; c over (set 9, set 1), sign 1 or -1.
inline void mapped_per_region(equation_blocks::submatrix_frame& f, std::int32_t n, std::int32_t s,
                              std::int32_t coef, float sign) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = f.size(1), nk = f.size(n), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t k = 1; k <= nk; ++k) {
        const std::int32_t m = f.ss(s, k);
        f.add(m + n9 * (r - 1), sign * c(m, r));
      }
    });
  }
}

// Rows (k, r), k over set n, r over set 1, each with the constant v at the
// column (m(k), r) of a variable over set 9 and set 1, m(k) the position in
// set 9 of element k by subset s.
inline void constant_per_region(equation_blocks::submatrix_frame& f, std::int32_t n, std::int32_t s, float v) {
  const std::int32_t n1 = f.size(1), nk = f.size(n), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t k = 1; k <= nk; ++k) {
      f.row(k + nk * (r - 1), [&] { f.add_constant(f.ss(s, k) + n9 * (r - 1), v); });
    }
  }
}

// num/U(r) at column r, U a utility elasticity over set 1: the quotient of
// the guarded division number divno, in double, rounded once.
inline void per_utilelas(equation_blocks::submatrix_frame& f, std::int32_t coef, float num, std::int32_t divno) {
  const auto u = model_arrays::cs<1>(coef);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] { f.add(r, static_cast<float>(f.divide(num, u(r), divno, {r}))); });
  }
}

// -ln(U(r)) DPAR(r) at column r: the guarded logarithm number logno of the
// utility U, in double, times the widened share, rounded once, then negated.
inline void log_utility(equation_blocks::submatrix_frame& f, std::int32_t dpar, std::int32_t util, std::int32_t logno) {
  const auto share = model_arrays::cs<1>(dpar), u = model_arrays::cs<1>(util);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] { f.add(r, -static_cast<float>(f.loge(u(r), logno, {r}) * static_cast<double>(share(r)))); });
  }
}

}  // namespace trov_equations
