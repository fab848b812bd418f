// Block m00054: the poverty factor prices pfdsag to pftrans and the strata
// and count equations C_STRATA to CNTCOL (equations 284 to 295, condensed
// 252 to 263). Index names as in poverty_rows.h.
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
using poverty::factor_price;
using poverty::pfact;
using poverty::price_at_region;
using poverty::region_sets;
using poverty::skilled;
using poverty::stratum_sets;
using poverty::submatrix;
using poverty::toreplace;
using poverty::truecost_column;
using poverty::truecost;
using poverty::unskilled;
using poverty::variable_id;
using poverty::y;
using poverty::y_column;

// ---- The factor prices: rows k of set 34, +1 at pfact(P(s), k) and -1 at
// the other price (P(s), M(91, k)) or at y(M(91, k)).

constexpr equation_id pfdsag{"pfdsag", 284, 1268, 252};
constexpr equation_id pfdunag{"pfdunag", 285, 1269, 253};
constexpr equation_id pfdsnag{"pfdsnag", 286, 1270, 254};
constexpr equation_id pfdswg{"pfdswg", 287, 1271, 255};
constexpr equation_id pfdswg2{"pfdswg2", 288, 1272, 256};
constexpr equation_id pfdagcap{"pfdagcap", 289, 1273, 257};
constexpr equation_id pfdagcap2{"pfdagcap2", 290, 1274, 258};
constexpr equation_id pftrans{"pftrans", 291, 1275, 259};

constexpr variable_id pm2{"pm2", 289, 251};
constexpr variable_id pmagr2{"pmagr2", 290, 252};
constexpr variable_id pmnagr2{"pmnagr2", 291, 253};
constexpr variable_id pmagr{"pmagr", 21, 11};
constexpr variable_id pmnagr{"pmnagr", 22, 12};

// The capital element of set 25 in pmagr and pmnagr.
constexpr std::int32_t capital25 = 123;

void s01571(submatrix_frame& f) { price_at_region(f, region_sets, 32, skilled); }
void s01572(submatrix_frame& f) { factor_price(f, 132); }
void s01573(submatrix_frame& f) { price_at_region(f, region_sets, 32, unskilled); }
void s01574(submatrix_frame& f) { factor_price(f, 133); }
void s01575(submatrix_frame& f) { price_at_region(f, region_sets, 32, skilled); }
void s01576(submatrix_frame& f) { factor_price(f, 134); }
void s01577(submatrix_frame& f) { price_at_region(f, region_sets, 32, unskilled); }
void s01578(submatrix_frame& f) { factor_price(f, 135); }
void s01579(submatrix_frame& f) { price_at_region(f, region_sets, 32, skilled); }
void s01580(submatrix_frame& f) { factor_price(f, 136); }
void s01581(submatrix_frame& f) { price_at_region(f, region_sets, 25, capital25); }
void s01582(submatrix_frame& f) { factor_price(f, 137); }
void s01583(submatrix_frame& f) { price_at_region(f, region_sets, 25, capital25); }
void s01584(submatrix_frame& f) { factor_price(f, 138); }
void s01585(submatrix_frame& f) { poverty::income_at_region(f, region_sets); }
void s01586(submatrix_frame& f) { factor_price(f, 139); }

// ---- The strata and the counts: rows (i, j, k) over (set 33, set 30,
// set 34), every entry scaled by g = STRATHCOUNT(i, k, j) / 100.

constexpr equation_id c_strata{"C_STRATA", 292, 1281, 260};
constexpr equation_id cntearn{"CNTEarn", 293, 1285, 261};
constexpr equation_id cnttax{"CNTTax", 294, 1286, 262};
constexpr equation_id cntcol{"CNTCOL", 295, 1287, 263};

// The coefficients of the rows, viewed once per routine.
struct strata_terms {
  arrays::array_view<float, 3> strathcount = cs<3>(201);  // (set 33, set 34, set 30)
  arrays::array_view<float, 4> c210 = cs<4>(210);         // (set 33, set 49, set 30, set 34)
  arrays::array_view<float, 3> c212 = cs<3>(212);         // TOTPOVELAST (set 33, set 30, set 34)

  float g(std::int32_t i, std::int32_t j, std::int32_t k) const { return strathcount(i, k, j) / 100.0F; }
  // The sum over e of c00210(i,e,j,k) g, in double precision.
  double earnings(std::int32_t i, std::int32_t j, std::int32_t k, float g) const {
    return submatrix_frame::sum(49, [&](std::int32_t e) { return c210(i, e, j, k) * g; });
  }
};

// Every row (i, j, k): v(t, i, j, k, g) at column(i, k).
template <typename Column, typename Value>
void strata_rows(submatrix_frame& f, Column&& column, Value&& v) {
  const strata_terms t;
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    f.add(column(i, k), v(t, i, j, k, t.g(i, j, k)));
  });
}

// g C(i,j,k) at y or toreplace, C = TOTPOVELAST or TAXPOVELAST.
void strata_scaled(submatrix_frame& f, std::int32_t coef) {
  const auto c = cs<3>(coef);
  strata_rows(f, y_column, [&](const strata_terms&, std::int32_t i, std::int32_t j, std::int32_t k, float g) {
    return g * c(i, j, k);
  });
}

// (-g) TOTPOVELAST(i,j,k) at truecost(i, k).
void strata_truecost(submatrix_frame& f) {
  strata_rows(f, truecost_column, [](const strata_terms& t, std::int32_t i, std::int32_t j, std::int32_t k, float g) {
    return (-g) * t.c212(i, j, k);
  });
}

// c00210(i,e,j,k) g at pfact(e, k) for every e.
void strata_factors(submatrix_frame& f) {
  const strata_terms t;
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    const float g = t.g(i, j, k);
    each_factor(f, k, [&](std::int32_t e) { return t.c210(i, e, j, k) * g; });
  });
}

// C_STRATA, y: minus (the sum over e of c00210 g, less g TOTPOVELAST), the
// single product widened and subtracted from the double sum, rounded once.
void s01587(submatrix_frame& f) {
  strata_rows(f, y_column, [](const strata_terms& t, std::int32_t i, std::int32_t j, std::int32_t k, float g) {
    return -static_cast<float>(t.earnings(i, j, k, g) - static_cast<double>(g * t.c212(i, j, k)));
  });
}
void s01588(submatrix_frame& f) { strata_scaled(f, 213); }
void s01589(submatrix_frame& f) { strata_truecost(f); }
void s01590(submatrix_frame& f) { strata_factors(f); }

// CNTEarn, y: minus the sum over e of c00210 g, rounded once.
void s01592(submatrix_frame& f) {
  strata_rows(f, y_column, [](const strata_terms& t, std::int32_t i, std::int32_t j, std::int32_t k, float g) {
    return -static_cast<float>(t.earnings(i, j, k, g));
  });
}
void s01593(submatrix_frame& f) { strata_factors(f); }

void s01595(submatrix_frame& f) { strata_scaled(f, 213); }

void s01597(submatrix_frame& f) { strata_scaled(f, 212); }
void s01598(submatrix_frame& f) { strata_truecost(f); }

const std::array<equation_blocks::block_row, 41> m00054_table{{
    equation("pfdsag"),
    compiled(submatrix(pfdsag, pmagr2), s01571),
    compiled(submatrix(pfdsag, pfact), s01572),
    equation("pfdunag"),
    compiled(submatrix(pfdunag, pmnagr2), s01573),
    compiled(submatrix(pfdunag, pfact), s01574),
    equation("pfdsnag"),
    compiled(submatrix(pfdsnag, pmnagr2), s01575),
    compiled(submatrix(pfdsnag, pfact), s01576),
    equation("pfdswg"),
    compiled(submatrix(pfdswg, pm2), s01577),
    compiled(submatrix(pfdswg, pfact), s01578),
    equation("pfdswg2"),
    compiled(submatrix(pfdswg2, pm2), s01579),
    compiled(submatrix(pfdswg2, pfact), s01580),
    equation("pfdagcap"),
    compiled(submatrix(pfdagcap, pmagr), s01581),
    compiled(submatrix(pfdagcap, pfact), s01582),
    equation("pfdagcap2"),
    compiled(submatrix(pfdagcap2, pmnagr), s01583),
    compiled(submatrix(pfdagcap2, pfact), s01584),
    equation("pftrans"),
    compiled(submatrix(pftrans, y), s01585),
    compiled(submatrix(pftrans, pfact), s01586),
    equation("C_STRATA"),
    compiled(submatrix(c_strata, y), s01587),
    compiled(submatrix(c_strata, toreplace), s01588),
    compiled(submatrix(c_strata, truecost), s01589),
    compiled(submatrix(c_strata, pfact), s01590), library(),
    equation("CNTEarn"),
    compiled(submatrix(cntearn, y), s01592),
    compiled(submatrix(cntearn, pfact), s01593), library(),
    equation("CNTTax"),
    compiled(submatrix(cnttax, toreplace), s01595), library(),
    equation("CNTCOL"),
    compiled(submatrix(cntcol, y), s01597),
    compiled(submatrix(cntcol, truecost), s01598), library(),
}};

}  // namespace

equation_blocks::block m00054_rows() { return m00054_table; }

}  // namespace trov_equations
