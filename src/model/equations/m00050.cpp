// Block m00050: the poverty module's sectoral shares and earnings
// aggregates, E_ahpovsec_sk to E_ypov (equations 240 to 249, condensed 208
// to 217). Rows over (i, c, f, j, k) are the equation's components, so the
// variables over the same sets take the row's own column; wpov, lpov and
// ahpov over set 31 take the factor f through subset 90.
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
using poverty::factor_sets;
using poverty::sector_factor_sets;

// The constant v at the row's own column.
void diagonal(submatrix_frame& f, float v) {
  each_component(f, sector_factor_sets, [&](std::int32_t row, auto...) { f.add_constant(row, v); });
}

// Rows (i, f, j, k): the constant v at (i, M(90, f), j, k) of wpov, lpov or
// ahpov.
void earnings_constant(submatrix_frame& f, float v) {
  const layout<4> earn(poverty::earnings_sets);
  each_component(f, factor_sets, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k) {
    f.add_constant(earn(i, f.ss(90, c), j, k), v);
  });
}

// E_ahpovsec_sk(i,c,j,k): the skilled share, sSS over the two skilled
// elements of AHSEC (the second weight first).
const submatrix_info info_s01452{.equation = "E_ahpovsec_sk", .eqno = 240, .statement = 1162, .variable = "AHSEC",
                                 .vcno = 150, .ceq = 208, .cvc = 118, .merging = true};
void s01452(submatrix_frame& f) {
  poverty::share_terms(f, 204, std::array<poverty::share_term, 2>{{{2, 113}, {1, 114}}});
}

const submatrix_info info_s01453{.equation = "E_ahpovsec_sk", .eqno = 240, .statement = 1162, .variable = "ahpovsec",
                                 .vcno = 284, .ceq = 208, .cvc = 246};
void s01453(submatrix_frame& f) { poverty::sector_share(f, 112); }

// E_ahpovsec_cap(i,c,j,k): -1 at AHSEC(c, P(123), M(91,k)).
const submatrix_info info_s01454{.equation = "E_ahpovsec_cap", .eqno = 241, .statement = 1172, .variable = "AHSEC",
                                 .vcno = 150, .ceq = 209, .cvc = 118};
void s01454(submatrix_frame& f) {
  const layout<3> ahsec({27, 25, 1});
  each_component(f, poverty::sector_sets,
                 [&](std::int32_t, std::int32_t, std::int32_t c, std::int32_t, std::int32_t k) {
                   f.add_constant(ahsec(c, poverty::first(123), f.ss(91, k)), -1.0F);
                 });
}

const submatrix_info info_s01455{.equation = "E_ahpovsec_cap", .eqno = 241, .statement = 1172,
                                 .variable = "ahpovsec", .vcno = 284, .ceq = 209, .cvc = 246};
void s01455(submatrix_frame& f) { poverty::sector_share(f, 122); }

// E_numrevshr(i,c,f,j,k).
const submatrix_info info_s01456{.equation = "E_numrevshr", .eqno = 242, .statement = 1178, .variable = "wpovsec",
                                 .vcno = 281, .ceq = 210, .cvc = 243};
void s01456(submatrix_frame& f) { diagonal(f, -1.0F); }

const submatrix_info info_s01457{.equation = "E_numrevshr", .eqno = 242, .statement = 1178, .variable = "lpovsec",
                                 .vcno = 282, .ceq = 210, .cvc = 244};
void s01457(submatrix_frame& f) { diagonal(f, -1.0F); }

const submatrix_info info_s01458{.equation = "E_numrevshr", .eqno = 242, .statement = 1178, .variable = "numrevshr",
                                 .vcno = 285, .ceq = 210, .cvc = 247};
void s01458(submatrix_frame& f) { diagonal(f, 1.0F); }

// E_denomrevshr(i,f,j,k).
const submatrix_info info_s01459{.equation = "E_denomrevshr", .eqno = 243, .statement = 1179, .variable = "wpov",
                                 .vcno = 272, .ceq = 211, .cvc = 234};
void s01459(submatrix_frame& f) { earnings_constant(f, 1.0F); }

const submatrix_info info_s01460{.equation = "E_denomrevshr", .eqno = 243, .statement = 1179, .variable = "lpov",
                                 .vcno = 273, .ceq = 211, .cvc = 235};
void s01460(submatrix_frame& f) { earnings_constant(f, 1.0F); }

// E_numqshr(i,c,f,j,k).
const submatrix_info info_s01462{.equation = "E_numqshr", .eqno = 244, .statement = 1185, .variable = "lpovsec",
                                 .vcno = 282, .ceq = 212, .cvc = 244};
void s01462(submatrix_frame& f) { diagonal(f, -1.0F); }

const submatrix_info info_s01463{.equation = "E_numqshr", .eqno = 244, .statement = 1185, .variable = "numqshr",
                                 .vcno = 287, .ceq = 212, .cvc = 249};
void s01463(submatrix_frame& f) { diagonal(f, 1.0F); }

// E_denomqshr(i,f,j,k).
const submatrix_info info_s01464{.equation = "E_denomqshr", .eqno = 245, .statement = 1186, .variable = "lpov",
                                 .vcno = 273, .ceq = 213, .cvc = 235};
void s01464(submatrix_frame& f) { earnings_constant(f, 1.0F); }

// E_lpovsec(i,s,c,j,k), C(c,k) = c00181(c, M(91,k)): entry(row, i, c, j, k,
// C) for every row.
template <typename Entry>
void lpovsec_rows(submatrix_frame& f, Entry&& entry) {
  const auto c181 = model_arrays::cs<2>(181);
  each_component(f, sector_factor_sets,
                 [&](std::int32_t row, std::int32_t i, std::int32_t, std::int32_t c, std::int32_t j, std::int32_t k) {
                   entry(row, i, c, j, k, c181(c, f.ss(91, k)));
                 });
}

// C, negated with `negate`, at the row's own column.
void lpovsec_share(submatrix_frame& f, bool negate) {
  lpovsec_rows(f, [&](std::int32_t row, std::int32_t, std::int32_t, std::int32_t, std::int32_t, float c) {
    f.add(row, negate ? -c : c);
  });
}

const submatrix_info info_s01466{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "lpov",
                                 .vcno = 273, .ceq = 214, .cvc = 235};
void s01466(submatrix_frame& f) {
  const layout<4> lpov(poverty::earnings_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float) {
    f.add_constant(lpov(i, f.ss(90, c), j, k), -1.0F);
  });
}

const submatrix_info info_s01467{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "ahpov",
                                 .vcno = 274, .ceq = 214, .cvc = 236};
void s01467(submatrix_frame& f) {
  const layout<4> ahpov(poverty::earnings_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float v) {
    f.add(ahpov(i, f.ss(90, c), j, k), v);
  });
}

const submatrix_info info_s01468{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "wpovsec",
                                 .vcno = 281, .ceq = 214, .cvc = 243};
void s01468(submatrix_frame& f) { lpovsec_share(f, false); }

const submatrix_info info_s01469{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "lpovsec",
                                 .vcno = 282, .ceq = 214, .cvc = 244};
void s01469(submatrix_frame& f) { diagonal(f, 1.0F); }

const submatrix_info info_s01470{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "wpovcomp",
                                 .vcno = 283, .ceq = 214, .cvc = 245};
void s01470(submatrix_frame& f) {
  const layout<4> wpovcomp(factor_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float v) {
    f.add(wpovcomp(i, c, j, k), -v);
  });
}

const submatrix_info info_s01471{.equation = "E_lpovsec", .eqno = 246, .statement = 1188, .variable = "ahpovsec",
                                 .vcno = 284, .ceq = 214, .cvc = 246};
void s01471(submatrix_frame& f) { lpovsec_share(f, false); }

// E_wpovcomp(i,c,j,k).
const submatrix_info info_s01472{.equation = "E_wpovcomp", .eqno = 247, .statement = 1189, .variable = "ahpov",
                                 .vcno = 274, .ceq = 215, .cvc = 236};
void s01472(submatrix_frame& f) { earnings_constant(f, -1.0F); }

// E_wpov(i,c,j,k).
const submatrix_info info_s01476{.equation = "E_wpov", .eqno = 248, .statement = 1190, .variable = "wpov",
                                 .vcno = 272, .ceq = 216, .cvc = 234};
void s01476(submatrix_frame& f) { earnings_constant(f, 1.0F); }

const submatrix_info info_s01477{.equation = "E_wpov", .eqno = 248, .statement = 1190, .variable = "lpov",
                                 .vcno = 273, .ceq = 216, .cvc = 235};
void s01477(submatrix_frame& f) { earnings_constant(f, 1.0F); }

const std::array<equation_blocks::block_row, 41> m00050_table{{
    equation("E_ahpovsec_sk"), compiled(info_s01452, s01452), compiled(info_s01453, s01453),
    equation("E_ahpovsec_cap"), compiled(info_s01454, s01454), compiled(info_s01455, s01455),
    equation("E_numrevshr"), compiled(info_s01456, s01456), compiled(info_s01457, s01457),
    compiled(info_s01458, s01458),
    equation("E_denomrevshr"), compiled(info_s01459, s01459), compiled(info_s01460, s01460), library(),
    equation("E_numqshr"), compiled(info_s01462, s01462), compiled(info_s01463, s01463),
    equation("E_denomqshr"), compiled(info_s01464, s01464), library(),
    equation("E_lpovsec"), compiled(info_s01466, s01466), compiled(info_s01467, s01467),
    compiled(info_s01468, s01468), compiled(info_s01469, s01469), compiled(info_s01470, s01470),
    compiled(info_s01471, s01471),
    equation("E_wpovcomp"), compiled(info_s01472, s01472), library(), library(), library(),
    equation("E_wpov"), compiled(info_s01476, s01476), compiled(info_s01477, s01477), library(), library(),
    equation("E_ypov"), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00050_rows() { return m00050_table; }

}  // namespace trov_equations
