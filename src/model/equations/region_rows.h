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

}  // namespace trov_equations
