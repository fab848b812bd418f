// Block m00049: IMPPRICE1_NMRG, the world prices and terms of trade, the
// updates of the strata's preference parameters and E_ahpovsec_unsk
// (equations 220 to 239, condensed 192 to 207). E_aEPSINUP and aPRIVATEUUP
// work in double precision with tested logarithms and divisions.
#include <array>
#include <cmath>

#include "model/equations/component_rows.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/equations/poverty_rows.h"
#include "model/equations/trade_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// IMPPRICE1_NMRG(j,i) over the non-margin goods.
void s01412(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::pm); }

void s01413(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::tx); }

void s01414(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::txs); }

void s01415(submatrix_frame& f) { goods_constant(f, nonmargin_goods, false, 1.0F); }

// c1_rEQ(d): -(SX_IR(b,d) - SM_IR(b,d)) at px_i(b) for every good b.
void s01420(submatrix_frame& f) {
  const auto sx = cs<2>(170), sm = cs<2>(174);
  const std::int32_t n2 = f.size(2);
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t d) {
    for (std::int32_t b = 1; b <= n2; ++b) f.add(b, -(sx(b, d) - sm(b, d)));
  });
}

// The preference updates, rows (v, r) with an entry for every good i at
// p_aQPUP(v, i, r); r' = M(91, r) places r in set 1. Q is aQPUP, C the
// coefficient 187 at (i, r').
// A failed operation records r, v, i and, in the sum, SS01.
constexpr std::array<routine_frames::loop_index, 4> idx_preference{{{"r", 34}, {"v", 33}, {"i", 35}, {"SS01", 35}}};

// E_aEPSINUP(v,r): with S the sum over SS01 of ln(Q - C) (c186 - c185) and
// e = exp(c189(v,r)), the entry (((c186 - c185)(i,r') / (S - (e+1)^2/e)^2)
// / (Q - C)(v,i,r)) Q(v,i,r), in double precision, rounded once. S and the
// quotients are formed again for every i, checks included.
void s01433(submatrix_frame& f) {
  const auto a = cs<2>(185), b = cs<2>(186), c = cs<2>(187), h = cs<2>(189);
  const auto q = cs<3>(190);
  const std::int32_t n35 = f.size(35);
  const layout<3> col({33, 35, 34});
  each_component(f, std::array{33, 34}, [&](std::int32_t, std::int32_t v, std::int32_t r) {
    const std::int32_t rr = f.ss(91, r);
    for (std::int32_t i = 1; i <= n35; ++i) {
      double s = 0.0;
      for (std::int32_t k = 1; k <= n35; ++k) {
        const double lg = f.loge(q(v, k, r) - c(k, rr), 1, {r, v, i, k});
        s = s + lg * static_cast<double>(b(k, rr) - a(k, rr));
      }
      const double e = std::exp(static_cast<double>(h(v, r)));
      const double p = e + 1.0;
      const double q1 = f.divide(p * p, e, 1, {r, v, i});
      const double t = s - q1;
      const double q2 = f.divide(1.0, t * t, 2, {r, v, i});
      const double y = static_cast<double>(b(i, rr) - a(i, rr)) * q2;
      const float gamma = q(v, i, r) - c(i, rr);
      const double q3 = f.divide(y, static_cast<double>(gamma), 3, {r, v, i});
      f.add(col(v, i, r), static_cast<float>(q3 * static_cast<double>(q(v, i, r))));
    }
  });
}

// aPRIVATEUUP(v,r): (aPHIUP(v,i,r) / (Q - C)) Q(v,i,r), the quotient in
// double precision times Q widened, rounded once.
void s01435(submatrix_frame& f) {
  const auto c = cs<2>(187);
  const auto q = cs<3>(190), phi = cs<3>(191);
  const std::int32_t n35 = f.size(35);
  const layout<3> col({33, 35, 34});
  each_component(f, std::array{33, 34}, [&](std::int32_t, std::int32_t v, std::int32_t r) {
    const std::int32_t rr = f.ss(91, r);
    for (std::int32_t i = 1; i <= n35; ++i) {
      const double d = f.divide(phi(v, i, r), q(v, i, r) - c(i, rr), 1, {r, v, i});
      f.add(col(v, i, r), static_cast<float>(d * static_cast<double>(q(v, i, r))));
    }
  });
}

// PRODCOMPP(j,d): -VPA(b,d) at dppp(j,b,d) where the codes c00183(b) and
// c00182(j) agree, else 0 (an entry only when zeros are kept).
void s01438(submatrix_frame& f) {
  const auto vpa = cs<2>(36);
  const auto code_j = model_arrays::cs_int<1>(182), code_b = model_arrays::cs_int<1>(183);
  const std::int32_t n2 = f.size(2);
  const layout<3> dppp({35, 2, 1});
  each_component(f, std::array{35, 1}, [&](std::int32_t, std::int32_t j, std::int32_t d) {
    for (std::int32_t b = 1; b <= n2; ++b) f.add(dppp(j, b, d), code_b(b) == code_j(j) ? -vpa(b, d) : 0.0F);
  });
}

// PRIVDMNDS2UP(v,i,r): -aEPUP(v,i,k,r) at p_aPP(k, M(91,r)) for every k.
void s01442(submatrix_frame& f) {
  const auto aepup = cs<4>(198);
  const std::int32_t n35 = f.size(35);
  const layout<2> paa({35, 1});
  each_component(f, std::array{33, 35, 34}, [&](std::int32_t, std::int32_t v, std::int32_t i, std::int32_t r) {
    const std::int32_t rr = f.ss(91, r);
    for (std::int32_t k = 1; k <= n35; ++k) f.add(paa(k, rr), -aepup(v, i, k, r));
  });
}

// E_ahpovsec_unsk(i,c,j,k): the unskilled share, sUS over the three
// unskilled elements of AHSEC.
void s01450(submatrix_frame& f) {
  poverty::share_terms(f, 203, std::array<poverty::share_term, 3>{{{1, 99}, {2, 100}, {3, 101}}});
}

void s01451(submatrix_frame& f) { poverty::sector_share(f, 98); }

const std::array<equation_blocks::block_row, 56> m00049_table{{
    equation("IMPPRICE1_NMRG"),
    compiled({"IMPPRICE1_NMRG", 220, 1015, "pm", 5, 192, 4}, s01412),
    compiled({"IMPPRICE1_NMRG", 220, 1015, "tx", 113, 192, 85}, s01413),
    compiled({"IMPPRICE1_NMRG", 220, 1015, "txs", 114, 192, 86}, s01414),
    compiled({"IMPPRICE1_NMRG", 220, 1015, "pm_ir", 255, 192, 221}, s01415),
    equation("WRLDPRICEi"), library(), library(),
    equation("WRLDPRICE"), library(), library(),
    equation("c1_rEQ"),
    compiled({"c1_rEQ", 226, 1033, "px_i", 256, 195, 222}, s01420), library(), library(),
    equation("c2_rEQ"), library(), library(), library(),
    equation("c3_rEQ"), library(), library(), library(),
    equation("TOT2eq"), library(), library(), library(), library(),
    equation("E_aEPSINUP"),
    compiled({"E_aEPSINUP", 231, 1077, "p_aQPUP", 266, 199, 229, false, idx_preference}, s01433), library(),
    equation("aPRIVATEUUP"),
    compiled({"aPRIVATEUUP", 232, 1091, "p_aQPUP", 266, 200, 229, false, idx_preference}, s01435),
    equation("PRICELINK1"), library(), library(),
    equation("PRODCOMPP"),
    compiled({"PRODCOMPP", 234, 1098, "dppp", 270, 202, 232}, s01438), library(),
    equation("CONSPRICESB"), library(), library(),
    equation("PRIVDMNDS2UP"),
    compiled({"PRIVDMNDS2UP", 236, 1100, "p_aPP", 265, 204, 228}, s01442), library(), library(),
    equation("E_numshr"), library(), library(), library(),
    equation("E_denomshr"), library(), library(),
    equation("E_ahpovsec_unsk"),
    compiled({"E_ahpovsec_unsk", 239, 1145, "AHSEC", 150, 207, 118, true}, s01450),
    compiled({"E_ahpovsec_unsk", 239, 1145, "ahpovsec", 284, 207, 246}, s01451),
}};

}  // namespace

equation_blocks::block m00049_rows() { return m00049_table; }

}  // namespace trov_equations
