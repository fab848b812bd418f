// Submatrices of the poverty module's equations (blocks m00049 to m00055)
// that several equations share in form. Index names: i over set 33 (the
// strata), c over set 27 (the sectors), f over set 32 (the factors), j over
// set 30, k over set 34, which subset 91 places in set 1, e over set 49 (the
// earnings of pfact). P(s) is the first element of subset s, a fixed element
// of the equation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/equation_blocks.h"
#include "model/equations/component_rows.h"
#include "model/model_arrays.h"

namespace trov_equations::poverty {

using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;

// An equation and a variable of the blocks m00054 and m00055, with their
// condensed numbers (the count cell's row and column).
struct equation_id {
  std::string_view name;
  std::int32_t eqno = 0, statement = 0, ceq = 0;
};
struct variable_id {
  std::string_view name;
  std::int32_t vcno = 0, cvc = 0;
};
constexpr submatrix_info submatrix(const equation_id& e, const variable_id& v) {
  return {.equation = e.name, .eqno = e.eqno, .statement = e.statement, .variable = v.name, .vcno = v.vcno,
          .ceq = e.ceq, .cvc = v.cvc};
}
inline constexpr variable_id y{"y", 31, 18};
inline constexpr variable_id toreplace{"toreplace", 132, 100};
inline constexpr variable_id truecost{"truecost", 269, 231};  // (set 33, set 34)
inline constexpr variable_id pfact{"pfact", 294, 256};        // (set 49, set 34)

// The equations' index sets, first index fastest.
inline constexpr std::array<std::int32_t, 5> sector_factor_sets{33, 27, 32, 30, 34};  // (i, c, f, j, k)
inline constexpr std::array<std::int32_t, 4> sector_sets{33, 27, 30, 34};             // (i, c, j, k)
inline constexpr std::array<std::int32_t, 4> factor_sets{33, 32, 30, 34};             // (i, f, j, k)
inline constexpr std::array<std::int32_t, 3> stratum_sets{33, 30, 34};                // (i, j, k)
inline constexpr std::array<std::int32_t, 2> income_sets{33, 34};                     // (i, k)
inline constexpr std::array<std::int32_t, 1> region_sets{34};                         // (k)

// The subsets fixing the agricultural and non-agricultural sectors (set 27)
// and the unskilled, skilled and capital factors (set 32).
inline constexpr std::int32_t agr = 88, nagr = 89, unskilled = 98, skilled = 112, capital = 122;

// The index sets of the earnings wpov, lpov and ahpov.
inline constexpr std::array<std::int32_t, 4> earnings_sets{33, 31, 30, 34};

// P(s), read in the rows only: a routine without rows reads no map.
inline std::int32_t first(std::int32_t subset) { return submatrix_frame::ss(subset, 1); }

// The column M(91, k) of y or toreplace (over set 1).
inline std::int32_t at_y(std::int32_t k) { return submatrix_frame::ss(91, k); }

// The constant v at column(k) in every row of an equation over `sets`, k
// the row's last index.
template <std::size_t N, typename Column>
void at_region(submatrix_frame& f, const std::array<std::int32_t, N>& sets, Column&& column, float v) {
  each_component(f, sets, [&](std::int32_t, auto... x) {
    f.add_constant(column(std::array<std::int32_t, N>{x...}[N - 1]), v);
  });
}

// The column (P(s), M(91, k)) of a variable over (set n, set 1).
inline auto fixed_at_region(std::int32_t n, std::int32_t s) {
  return [s, size = submatrix_frame::size(n)](std::int32_t k) {
    return first(s) + size * (submatrix_frame::ss(91, k) - 1);
  };
}

// -1 at (P(s), M(91, k)) of a price over (set n, set 1).
template <std::size_t N>
void price_at_region(submatrix_frame& f, const std::array<std::int32_t, N>& sets, std::int32_t n, std::int32_t s) {
  at_region(f, sets, fixed_at_region(n, s), -1.0F);
}

// -1 at y(M(91, k)).
template <std::size_t N>
void income_at_region(submatrix_frame& f, const std::array<std::int32_t, N>& sets) {
  at_region(f, sets, at_y, -1.0F);
}

// Rows (i, k): the technology term -c209 at (P(s), M(91, k)) of ato or ato2
// over (set n, set 1), the integer negated in 4 bytes (the most negative
// stays as it is) and then made single precision.
inline void technology_at_region(submatrix_frame& f, std::int32_t n, std::int32_t s) {
  const auto c209 = model_arrays::cs_int<0>(209);
  const auto column = fixed_at_region(n, s);
  each_component(f, income_sets, [&](std::int32_t, std::int32_t, std::int32_t k) {
    const auto negated = static_cast<std::int32_t>(0U - static_cast<std::uint32_t>(c209()));
    f.add(column(k), static_cast<float>(negated));
  });
}

// Rows (i, j, k): +1 at wpov(i, P(s), j, k).
inline void stratum_earnings(submatrix_frame& f, std::int32_t s) {
  const layout<4> wpov(earnings_sets);
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    f.add_constant(wpov(i, first(s), j, k), 1.0F);
  });
}

// Rows (i, k): +1 at povinc(i, P(s), k).
inline void real_income(submatrix_frame& f, std::int32_t s) {
  const layout<3> povinc({33, 49, 34});
  each_component(f, income_sets, [&](std::int32_t, std::int32_t i, std::int32_t k) {
    f.add_constant(povinc(i, first(s), k), 1.0F);
  });
}

// Rows (i, c, j, k): +1 at ahpovsec(i, c, P(s), j, k).
inline void sector_share(submatrix_frame& f, std::int32_t s) {
  const layout<5> ahpovsec(sector_factor_sets);
  each_component(f, sector_sets, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k) {
    f.add_constant(ahpovsec(i, c, first(s), j, k), 1.0F);
  });
}

// A weighted term of a sectoral share: the weight's element t of its second
// index and the subset fixing the AHSEC element of set 25.
struct share_term {
  std::int32_t t = 0, subset = 0;
};

// Rows (i, c, j, k) (merging): -W(c, t, r) at AHSEC(c, P(s), r), r = M(91, k),
// for each term in order; a term on a column the row already holds is
// subtracted from that entry.
template <std::size_t T>
void share_terms(submatrix_frame& f, std::int32_t weight, const std::array<share_term, T>& terms) {
  const auto w = model_arrays::cs<3>(weight);
  const layout<3> ahsec({27, 25, 1});
  each_component(f, sector_sets, [&](std::int32_t, std::int32_t, std::int32_t c, std::int32_t, std::int32_t k) {
    const std::int32_t r = f.ss(91, k);
    for (const share_term& t : terms) f.add(ahsec(c, first(t.subset), r), -w(c, t.t, r));
  });
}

// Rows (k): +1 at pfact(P(s), k), the factor price that an equation ties to
// another price or to y.
inline void factor_price(submatrix_frame& f, std::int32_t s) {
  const layout<2> factors({49, 34});
  at_region(f, region_sets, [&](std::int32_t k) { return factors(first(s), k); }, 1.0F);
}

// The columns of a row (i, .., k) of the strata and household equations: y
// or toreplace at M(91, k), truecost at (i, k).
inline std::int32_t y_column(std::int32_t, std::int32_t k) { return at_y(k); }
inline std::int32_t truecost_column(std::int32_t i, std::int32_t k) { return layout<2>({33, 34})(i, k); }

// v(e) at pfact(e, k) for every e of set 49, in order.
template <typename Value>
void each_factor(submatrix_frame& f, std::int32_t k, Value&& v) {
  const layout<2> factors({49, 34});
  const std::int32_t n49 = f.size(49);
  for (std::int32_t e = 1; e <= n49; ++e) f.add(factors(e, k), v(e));
}

}  // namespace trov_equations::poverty
