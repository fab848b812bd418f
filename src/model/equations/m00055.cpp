// Block m00055: the household equations c_HCREG to BYEINGS (equations 296 to
// 301, condensed 264 to 269). Index names as in poverty_rows.h. c_HCREG,
// RHCEarn, RHCTax and RHCCOL have rows (i, k) over (set 33, set 34), BYSTRAT
// rows (i, j, k) over (set 33, set 30, set 34), BYEINGS rows (i, e, k) over
// (set 33, set 49, set 34); every entry is scaled by h = REGHCOUNT(i, k) / 100.
#include <array>

#include "model/equations/component_rows.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/equations/poverty_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;
using poverty::each_factor;
using poverty::equation_id;
using poverty::income_sets;
using poverty::pfact;
using poverty::stratum_sets;
using poverty::submatrix;
using poverty::toreplace;
using poverty::truecost;
using poverty::truecost_column;
using poverty::y;
using poverty::y_column;

constexpr equation_id c_hcreg{"c_HCREG", 296, 1293, 264};
constexpr equation_id rhcearn{"RHCEarn", 297, 1297, 265};
constexpr equation_id rhctax{"RHCTax", 298, 1298, 266};
constexpr equation_id rhccol{"RHCCOL", 299, 1299, 267};
constexpr equation_id bystrat{"BYSTRAT", 300, 1301, 268};
constexpr equation_id byeings{"BYEINGS", 301, 1303, 269};

// The rows (i, e, k) of BYEINGS.
constexpr std::array<std::int32_t, 3> earnings_rows{33, 49, 34};

// The coefficients of the household rows, viewed once per routine.
struct household_terms {
  arrays::array_view<float, 2> reghcount = cs<2>(202);  // (set 33, set 34)
  arrays::array_view<float, 4> c210 = cs<4>(210);       // (set 33, set 49, set 30, set 34)
  arrays::array_view<float, 3> povshr = cs<3>(211);     // (set 33, set 30, set 34)

  float h(std::int32_t i, std::int32_t k) const { return reghcount(i, k) / 100.0F; }
  // The sum over e of c00210(i,e,j,k), in double precision.
  double earnings(std::int32_t i, std::int32_t j, std::int32_t k) const {
    return submatrix_frame::sum(49, [&](std::int32_t e) { return c210(i, e, j, k); });
  }
  // The sum over j of (POVSHR(i,j,k) h) times the sum over e of c00210, the
  // products and the sum in double precision.
  double shares(std::int32_t i, std::int32_t k, float h) const {
    return submatrix_frame::sum(30, [&](std::int32_t j) {
      return static_cast<double>(povshr(i, j, k) * h) * earnings(i, j, k);
    });
  }
  // The sum over j of (POVSHR(i,j,k) s) c00210(i,e,j,k), s = h or -h, each
  // term in single precision.
  double stratum(std::int32_t i, std::int32_t e, std::int32_t k, float s) const {
    return submatrix_frame::sum(30, [&](std::int32_t j) { return povshr(i, j, k) * s * c210(i, e, j, k); });
  }
};

// Every row (i, k): v(t, i, k, h) at column(i, k).
template <typename Column, typename Value>
void household_rows(submatrix_frame& f, Column&& column, Value&& v) {
  const household_terms t;
  each_component(f, income_sets, [&](std::int32_t, std::int32_t i, std::int32_t k) {
    f.add(column(i, k), v(t, i, k, t.h(i, k)));
  });
}

// s C(i, k) at column(i, k), s = h, or -h when negated.
template <typename Column>
void household_scaled(submatrix_frame& f, std::int32_t coef, bool negated, Column&& column) {
  const auto c = cs<2>(coef);
  household_rows(f, column, [&](const household_terms&, std::int32_t i, std::int32_t k, float h) {
    return (negated ? -h : h) * c(i, k);
  });
}

// h C(i, k) at y or toreplace, C = NATLPOVELAST or NATLTAXELAST.
void household_at_region(submatrix_frame& f, std::int32_t coef) { household_scaled(f, coef, false, y_column); }
// (-h) NATLPOVELAST(i, k) at truecost(i, k).
void household_truecost(submatrix_frame& f) { household_scaled(f, 214, true, truecost_column); }

// For every e: minus the sum over j of (POVSHR (-h)) c00210(i,e,j,k) at
// pfact(e, k).
void household_factors(submatrix_frame& f) {
  const household_terms t;
  each_component(f, income_sets, [&](std::int32_t, std::int32_t i, std::int32_t k) {
    const float h = t.h(i, k);
    each_factor(f, k, [&](std::int32_t e) { return -static_cast<float>(t.stratum(i, e, k, -h)); });
  });
}

// c_HCREG(i, k), y: minus (the share sum less h NATLPOVELAST), the single
// product widened and subtracted in double precision, rounded once.
void s01600(submatrix_frame& f) {
  const auto c214 = cs<2>(214);
  household_rows(f, y_column, [&](const household_terms& t, std::int32_t i, std::int32_t k, float h) {
    return -static_cast<float>(t.shares(i, k, h) - static_cast<double>(h * c214(i, k)));
  });
}
void s01601(submatrix_frame& f) { household_at_region(f, 215); }
void s01602(submatrix_frame& f) { household_truecost(f); }
void s01603(submatrix_frame& f) { household_factors(f); }

// RHCEarn(i, k), y: minus the share sum, rounded once.
void s01605(submatrix_frame& f) {
  household_rows(f, y_column, [](const household_terms& t, std::int32_t i, std::int32_t k, float h) {
    return -static_cast<float>(t.shares(i, k, h));
  });
}
void s01606(submatrix_frame& f) { household_factors(f); }

void s01608(submatrix_frame& f) { household_at_region(f, 215); }

void s01610(submatrix_frame& f) { household_at_region(f, 214); }
void s01611(submatrix_frame& f) { household_truecost(f); }

// BYSTRAT(i, j, k), y: the sum over e of c00210 times ((-h) POVSHR), the
// product in double precision, rounded once.
void s01613(submatrix_frame& f) {
  const household_terms t;
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    const float h = t.h(i, k);
    f.add(y_column(i, k), static_cast<float>(t.earnings(i, j, k) * static_cast<double>((-h) * t.povshr(i, j, k))));
  });
}
// For every e: c00210(i,e,j,k) (h POVSHR(i,j,k)) at pfact(e, k).
void s01614(submatrix_frame& f) {
  const household_terms t;
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    const float s = t.h(i, k) * t.povshr(i, j, k);
    each_factor(f, k, [&](std::int32_t e) { return t.c210(i, e, j, k) * s; });
  });
}

// BYEINGS(i, e, k): minus the sum over j of (POVSHR s) c00210(i,e,j,k), s =
// h at y(M(91, k)), s = -h at pfact(e, k).
void s01616(submatrix_frame& f) {
  const household_terms t;
  each_component(f, earnings_rows, [&](std::int32_t, std::int32_t i, std::int32_t e, std::int32_t k) {
    f.add(y_column(i, k), -static_cast<float>(t.stratum(i, e, k, t.h(i, k))));
  });
}
void s01617(submatrix_frame& f) {
  const household_terms t;
  const layout<2> factors({49, 34});
  each_component(f, earnings_rows, [&](std::int32_t, std::int32_t i, std::int32_t e, std::int32_t k) {
    f.add(factors(e, k), -static_cast<float>(t.stratum(i, e, k, -t.h(i, k))));
  });
}

const std::array<equation_blocks::block_row, 25> m00055_table{{
    equation("c_HCREG"),
    compiled(submatrix(c_hcreg, y), s01600),
    compiled(submatrix(c_hcreg, toreplace), s01601),
    compiled(submatrix(c_hcreg, truecost), s01602),
    compiled(submatrix(c_hcreg, pfact), s01603), library(),
    equation("RHCEarn"),
    compiled(submatrix(rhcearn, y), s01605),
    compiled(submatrix(rhcearn, pfact), s01606), library(),
    equation("RHCTax"),
    compiled(submatrix(rhctax, toreplace), s01608), library(),
    equation("RHCCOL"),
    compiled(submatrix(rhccol, y), s01610),
    compiled(submatrix(rhccol, truecost), s01611), library(),
    equation("BYSTRAT"),
    compiled(submatrix(bystrat, y), s01613),
    compiled(submatrix(bystrat, pfact), s01614), library(),
    equation("BYEINGS"),
    compiled(submatrix(byeings, y), s01616),
    compiled(submatrix(byeings, pfact), s01617), library(),
}};

}  // namespace

equation_blocks::block m00055_rows() { return m00055_table; }

}  // namespace trov_equations
