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
void s01452(submatrix_frame& f) {
  poverty::share_terms(f, 204, std::array<poverty::share_term, 2>{{{2, 113}, {1, 114}}});
}

void s01453(submatrix_frame& f) { poverty::sector_share(f, 112); }

// E_ahpovsec_cap(i,c,j,k): -1 at AHSEC(c, P(123), M(91,k)).
void s01454(submatrix_frame& f) {
  const layout<3> ahsec({27, 25, 1});
  each_component(f, poverty::sector_sets,
                 [&](std::int32_t, std::int32_t, std::int32_t c, std::int32_t, std::int32_t k) {
                   f.add_constant(ahsec(c, poverty::first(123), f.ss(91, k)), -1.0F);
                 });
}

void s01455(submatrix_frame& f) { poverty::sector_share(f, 122); }

// E_numrevshr(i,c,f,j,k).
void s01456(submatrix_frame& f) { diagonal(f, -1.0F); }

void s01457(submatrix_frame& f) { diagonal(f, -1.0F); }

void s01458(submatrix_frame& f) { diagonal(f, 1.0F); }

// E_denomrevshr(i,f,j,k).
void s01459(submatrix_frame& f) { earnings_constant(f, 1.0F); }

void s01460(submatrix_frame& f) { earnings_constant(f, 1.0F); }

// E_numqshr(i,c,f,j,k).
void s01462(submatrix_frame& f) { diagonal(f, -1.0F); }

void s01463(submatrix_frame& f) { diagonal(f, 1.0F); }

// E_denomqshr(i,f,j,k).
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

void s01466(submatrix_frame& f) {
  const layout<4> lpov(poverty::earnings_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float) {
    f.add_constant(lpov(i, f.ss(90, c), j, k), -1.0F);
  });
}

void s01467(submatrix_frame& f) {
  const layout<4> ahpov(poverty::earnings_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float v) {
    f.add(ahpov(i, f.ss(90, c), j, k), v);
  });
}

void s01468(submatrix_frame& f) { lpovsec_share(f, false); }

void s01469(submatrix_frame& f) { diagonal(f, 1.0F); }

void s01470(submatrix_frame& f) {
  const layout<4> wpovcomp(factor_sets);
  lpovsec_rows(f, [&](std::int32_t, std::int32_t i, std::int32_t c, std::int32_t j, std::int32_t k, float v) {
    f.add(wpovcomp(i, c, j, k), -v);
  });
}

void s01471(submatrix_frame& f) { lpovsec_share(f, false); }

// E_wpovcomp(i,c,j,k).
void s01472(submatrix_frame& f) { earnings_constant(f, -1.0F); }

// E_wpov(i,c,j,k).
void s01476(submatrix_frame& f) { earnings_constant(f, 1.0F); }

void s01477(submatrix_frame& f) { earnings_constant(f, 1.0F); }

const std::array<equation_blocks::block_row, 41> m00050_table{{
    equation("E_ahpovsec_sk"),
    compiled({"E_ahpovsec_sk", 240, 1162, "AHSEC", 150, 208, 118, true}, s01452),
    compiled({"E_ahpovsec_sk", 240, 1162, "ahpovsec", 284, 208, 246}, s01453),
    equation("E_ahpovsec_cap"),
    compiled({"E_ahpovsec_cap", 241, 1172, "AHSEC", 150, 209, 118}, s01454),
    compiled({"E_ahpovsec_cap", 241, 1172, "ahpovsec", 284, 209, 246}, s01455),
    equation("E_numrevshr"),
    compiled({"E_numrevshr", 242, 1178, "wpovsec", 281, 210, 243}, s01456),
    compiled({"E_numrevshr", 242, 1178, "lpovsec", 282, 210, 244}, s01457),
    compiled({"E_numrevshr", 242, 1178, "numrevshr", 285, 210, 247}, s01458),
    equation("E_denomrevshr"),
    compiled({"E_denomrevshr", 243, 1179, "wpov", 272, 211, 234}, s01459),
    compiled({"E_denomrevshr", 243, 1179, "lpov", 273, 211, 235}, s01460), library(),
    equation("E_numqshr"),
    compiled({"E_numqshr", 244, 1185, "lpovsec", 282, 212, 244}, s01462),
    compiled({"E_numqshr", 244, 1185, "numqshr", 287, 212, 249}, s01463),
    equation("E_denomqshr"),
    compiled({"E_denomqshr", 245, 1186, "lpov", 273, 213, 235}, s01464), library(),
    equation("E_lpovsec"),
    compiled({"E_lpovsec", 246, 1188, "lpov", 273, 214, 235}, s01466),
    compiled({"E_lpovsec", 246, 1188, "ahpov", 274, 214, 236}, s01467),
    compiled({"E_lpovsec", 246, 1188, "wpovsec", 281, 214, 243}, s01468),
    compiled({"E_lpovsec", 246, 1188, "lpovsec", 282, 214, 244}, s01469),
    compiled({"E_lpovsec", 246, 1188, "wpovcomp", 283, 214, 245}, s01470),
    compiled({"E_lpovsec", 246, 1188, "ahpovsec", 284, 214, 246}, s01471),
    equation("E_wpovcomp"),
    compiled({"E_wpovcomp", 247, 1189, "ahpov", 274, 215, 236}, s01472), library(), library(), library(),
    equation("E_wpov"),
    compiled({"E_wpov", 248, 1190, "wpov", 272, 216, 234}, s01476),
    compiled({"E_wpov", 248, 1190, "lpov", 273, 216, 235}, s01477), library(), library(),
    equation("E_ypov"), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00050_rows() { return m00050_table; }

}  // namespace trov_equations
