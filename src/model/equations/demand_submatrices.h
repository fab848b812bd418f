// Submatrices that several equations of the blocks m00023 to m00025 share in
// form, over their own sets and maps:
// - the intermediate demands INTDEMANDNAGR, INTDEMANDNONL, INTDEMANDNONF and
//   INTDEMANDFS, one row per component (k, j, r) with one entry;
// - the purchase prices PURCHPRICENL, PURCHPRICELSTK and FSPRICE, one row per
//   component (j, r) with an entry for every good k.
// A routine of those equations is one call of the function of its variable
// with the description of its equation. Every value is computed in single
// precision in the order written; a negated entry is tested for zero before
// its sign changes (the frame's test does not depend on the sign).
#pragma once

#include <cstdint>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"

namespace trov_equations {

// ---- Intermediate demands: rows (k, j, r), k innermost.

struct demand_equation {
  std::int32_t goods = 0, sectors = 0;  // the sets of k and j
  std::int32_t good_in_2 = 0;           // subset placing k in set 2 (0: k runs over set 2)
  std::int32_t good_in_9 = 0;           // subset placing k in set 9
  std::int32_t sector_in_7 = 0;         // subset placing j in set 7
  std::int32_t share = 0;               // the coefficient E over (set 7, set 1)
};

// One component: its indices, the good's position K in set 2 and the
// sector's position B in set 7.
struct demand_point {
  std::int32_t k, j, r, good, sector;
};

// entry(p) for every component p, r outermost, then j, then k; each row is
// handed over after its one entry.
template <typename Entry>
void each_demand(equation_blocks::submatrix_frame& f, const demand_equation& d, Entry&& entry) {
  const std::int32_t n1 = f.size(1), nj = f.size(d.sectors), nk = f.size(d.goods);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= nj; ++j) {
      const std::int32_t b = f.ss(d.sector_in_7, j);
      for (std::int32_t k = 1; k <= nk; ++k) {
        const demand_point p{k, j, r, d.good_in_2 != 0 ? f.ss(d.good_in_2, k) : k, b};
        f.row(k + nk * ((j - 1) + nj * (r - 1)), [&] { entry(p); });
      }
    }
  }
}

// Column (a, b, r) of a variable over (set 2, set 7, set 1).
inline std::int32_t good_sector_region(const equation_blocks::submatrix_frame& f, std::int32_t a, std::int32_t b,
                                       std::int32_t r) {
  return a + f.size(2) * ((b - 1) + f.size(7) * (r - 1));
}

// (1 - FMSHR(K,B,r)) E(B,r) at pm(m(k), r), or at tfd(K, B, r).
inline void demand_domestic(equation_blocks::submatrix_frame& f, const demand_equation& d, bool at_tfd) {
  const auto fmshr = model_arrays::cs<3>(81);
  const auto e = model_arrays::cs<2>(d.share);
  const std::int32_t n9 = f.size(9);
  each_demand(f, d, [&](const demand_point& p) {
    const std::int32_t col = at_tfd ? good_sector_region(f, p.good, p.sector, p.r) : f.ss(d.good_in_9, p.k) + n9 * (p.r - 1);
    f.add(col, (1.0F - fmshr(p.good, p.sector, p.r)) * e(p.sector, p.r));
  });
}

// FMSHR(K,B,r) E(B,r) at pim(K, r), or at tfm(K, B, r).
inline void demand_imported(equation_blocks::submatrix_frame& f, const demand_equation& d, bool at_tfm) {
  const auto fmshr = model_arrays::cs<3>(81);
  const auto e = model_arrays::cs<2>(d.share);
  const std::int32_t n2 = f.size(2);
  each_demand(f, d, [&](const demand_point& p) {
    const std::int32_t col = at_tfm ? good_sector_region(f, p.good, p.sector, p.r) : p.good + n2 * (p.r - 1);
    f.add(col, fmshr(p.good, p.sector, p.r) * e(p.sector, p.r));
  });
}

// The constant 1 at qf(K, B, r).
inline void demand_qf(equation_blocks::submatrix_frame& f, const demand_equation& d) {
  each_demand(f, d, [&](const demand_point& p) { f.add_constant(good_sector_region(f, p.good, p.sector, p.r), 1.0F); });
}

// The sector's own variable over (set `set`, set 1) at (m(j), r), m the
// subset placing j in that set (0: j itself): -E(B,r), or the constant -1.
inline void demand_own(equation_blocks::submatrix_frame& f, const demand_equation& d, std::int32_t set,
                       std::int32_t subset, bool unit) {
  const auto e = model_arrays::cs<2>(d.share);
  const std::int32_t n = f.size(set);
  each_demand(f, d, [&](const demand_point& p) {
    const std::int32_t col = (subset != 0 ? f.ss(subset, p.j) : p.j) + n * (p.r - 1);
    if (unit) {
      f.add_constant(col, -1.0F);
    } else {
      f.add(col, -e(p.sector, p.r));
    }
  });
}

// -(E(B,r) - 1) at afcom(K), afsec(B), afreg(r) or afall(K, B, r).
enum class shift_column { com, sec, reg, all };
inline void demand_shift(equation_blocks::submatrix_frame& f, const demand_equation& d, shift_column c) {
  const auto e = model_arrays::cs<2>(d.share);
  each_demand(f, d, [&](const demand_point& p) {
    const std::int32_t col = c == shift_column::com   ? p.good
                             : c == shift_column::sec ? p.sector
                             : c == shift_column::reg ? p.r
                                                      : good_sector_region(f, p.good, p.sector, p.r);
    f.add(col, -(e(p.sector, p.r) - 1.0F));
  });
}

// -(E(B,r) - 1) at the output technology of the row's sector: aosec(B),
// aoreg(r) or aoall(B, r) (shift_column::com has no column of its own here).
inline void demand_output_shift(equation_blocks::submatrix_frame& f, const demand_equation& d, shift_column c) {
  const auto e = model_arrays::cs<2>(d.share);
  const std::int32_t n7 = f.size(7);
  each_demand(f, d, [&](const demand_point& p) {
    const std::int32_t col = c == shift_column::reg ? p.r : c == shift_column::all ? p.sector + n7 * (p.r - 1) : p.sector;
    f.add(col, -(e(p.sector, p.r) - 1.0F));
  });
}

// ---- Purchase prices: rows (j, r), an entry for every good k.

struct price_equation {
  std::int32_t sectors = 0, goods = 0;  // the sets of j and k
  std::int32_t good_in_2 = 0;           // subset placing k in set 2 (0: k runs over set 2)
  std::int32_t good_in_9 = 0;           // subset placing k in set 9
  std::int32_t sector_in_7 = 0;         // subset placing j in set 7
  std::int32_t weight = 0;              // the weight W(k', j', r)
  bool weight_at_good = true;           // k' is K (else k itself)
  std::int32_t weight_sector = 0;       // subset placing j for W's second argument (0: j itself)
};

// entry(p, w) for every good of every row, w = W at p; r outermost, then j,
// then k; then row_end(r, B) after the row's goods, before the row is handed
// over.
template <typename Entry, typename RowEnd>
void each_price(equation_blocks::submatrix_frame& f, const price_equation& d, Entry&& entry, RowEnd&& row_end) {
  const auto w = model_arrays::cs<3>(d.weight);
  const std::int32_t n1 = f.size(1), nj = f.size(d.sectors), nk = f.size(d.goods);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= nj; ++j) {
      const std::int32_t b = f.ss(d.sector_in_7, j);
      const std::int32_t wj = d.weight_sector != 0 ? f.ss(d.weight_sector, j) : j;
      f.row(j + nj * (r - 1), [&] {
        for (std::int32_t k = 1; k <= nk; ++k) {
          const demand_point p{k, j, r, d.good_in_2 != 0 ? f.ss(d.good_in_2, k) : k, b};
          entry(p, w(d.weight_at_good ? p.good : k, wj, r));
        }
        row_end(r, b);
      });
    }
  }
}
template <typename Entry>
void each_price(equation_blocks::submatrix_frame& f, const price_equation& d, Entry&& entry) {
  each_price(f, d, entry, [](std::int32_t, std::int32_t) {});
}

// -((1 - FMSHR(K,B,r)) W) at pm(m(k), r), or at tfd(K, B, r).
inline void price_domestic(equation_blocks::submatrix_frame& f, const price_equation& d, bool at_tfd) {
  const auto fmshr = model_arrays::cs<3>(81);
  const std::int32_t n9 = f.size(9);
  each_price(f, d, [&](const demand_point& p, float w) {
    const std::int32_t col = at_tfd ? good_sector_region(f, p.good, p.sector, p.r) : f.ss(d.good_in_9, p.k) + n9 * (p.r - 1);
    f.add(col, -((1.0F - fmshr(p.good, p.sector, p.r)) * w));
  });
}

// -(W FMSHR(K,B,r)) at pim(K, r), or at tfm(K, B, r).
inline void price_imported(equation_blocks::submatrix_frame& f, const price_equation& d, bool at_tfm) {
  const auto fmshr = model_arrays::cs<3>(81);
  const std::int32_t n2 = f.size(2);
  each_price(f, d, [&](const demand_point& p, float w) {
    const std::int32_t col = at_tfm ? good_sector_region(f, p.good, p.sector, p.r) : p.good + n2 * (p.r - 1);
    f.add(col, -(w * fmshr(p.good, p.sector, p.r)));
  });
}

// +W at afcom(K), or at afall(K, B, r).
inline void price_shift(equation_blocks::submatrix_frame& f, const price_equation& d, bool at_all) {
  each_price(f, d, [&](const demand_point& p, float w) {
    f.add(at_all ? good_sector_region(f, p.good, p.sector, p.r) : p.good, w);
  });
}

// +SUM(k: W) at afsec(B), or at afreg(r): the row's weights summed in double
// precision in the order of the goods, rounded once.
inline void price_shift_sum(equation_blocks::submatrix_frame& f, const price_equation& d, bool at_reg) {
  double sum = 0.0;
  each_price(
      f, d, [&](const demand_point&, float w) { sum += static_cast<double>(w); },
      [&](std::int32_t r, std::int32_t b) {
        f.add(at_reg ? r : b, static_cast<float>(sum));
        sum = 0.0;
      });
}

}  // namespace trov_equations
