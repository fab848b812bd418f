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
const submatrix_info info_s01412{.equation = "IMPPRICE1_NMRG", .eqno = 220, .statement = 1015, .variable = "pm",
                                 .vcno = 5, .ceq = 192, .cvc = 4};
void s01412(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::pm); }

const submatrix_info info_s01413{.equation = "IMPPRICE1_NMRG", .eqno = 220, .statement = 1015, .variable = "tx",
                                 .vcno = 113, .ceq = 192, .cvc = 85};
void s01413(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::tx); }

const submatrix_info info_s01414{.equation = "IMPPRICE1_NMRG", .eqno = 220, .statement = 1015, .variable = "txs",
                                 .vcno = 114, .ceq = 192, .cvc = 86};
void s01414(submatrix_frame& f) { goods_by_source(f, nonmargin_goods, source_at::txs); }

const submatrix_info info_s01415{.equation = "IMPPRICE1_NMRG", .eqno = 220, .statement = 1015, .variable = "pm_ir",
                                 .vcno = 255, .ceq = 192, .cvc = 221};
void s01415(submatrix_frame& f) { goods_constant(f, nonmargin_goods, false, 1.0F); }

// c1_rEQ(d): -(SX_IR(b,d) - SM_IR(b,d)) at px_i(b) for every good b.
const submatrix_info info_s01420{.equation = "c1_rEQ", .eqno = 226, .statement = 1033, .variable = "px_i",
                                 .vcno = 256, .ceq = 195, .cvc = 222};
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
const submatrix_info info_s01433{.equation = "E_aEPSINUP", .eqno = 231, .statement = 1077, .variable = "p_aQPUP",
                                 .vcno = 266, .ceq = 199, .cvc = 229, .indices = idx_preference};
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
const submatrix_info info_s01435{.equation = "aPRIVATEUUP", .eqno = 232, .statement = 1091, .variable = "p_aQPUP",
                                 .vcno = 266, .ceq = 200, .cvc = 229, .indices = idx_preference};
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
const submatrix_info info_s01438{.equation = "PRODCOMPP", .eqno = 234, .statement = 1098, .variable = "dppp",
                                 .vcno = 270, .ceq = 202, .cvc = 232};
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
const submatrix_info info_s01442{.equation = "PRIVDMNDS2UP", .eqno = 236, .statement = 1100, .variable = "p_aPP",
                                 .vcno = 265, .ceq = 204, .cvc = 228};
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
const submatrix_info info_s01450{.equation = "E_ahpovsec_unsk", .eqno = 239, .statement = 1145, .variable = "AHSEC",
                                 .vcno = 150, .ceq = 207, .cvc = 118, .merging = true};
void s01450(submatrix_frame& f) {
  poverty::share_terms(f, 203, std::array<poverty::share_term, 3>{{{1, 99}, {2, 100}, {3, 101}}});
}

const submatrix_info info_s01451{.equation = "E_ahpovsec_unsk", .eqno = 239, .statement = 1145,
                                 .variable = "ahpovsec", .vcno = 284, .ceq = 207, .cvc = 246};
void s01451(submatrix_frame& f) { poverty::sector_share(f, 98); }

const std::array<equation_blocks::block_row, 56> m00049_table{{
    equation("IMPPRICE1_NMRG"), compiled(info_s01412, s01412), compiled(info_s01413, s01413),
    compiled(info_s01414, s01414), compiled(info_s01415, s01415),
    equation("WRLDPRICEi"), library(), library(),
    equation("WRLDPRICE"), library(), library(),
    equation("c1_rEQ"), compiled(info_s01420, s01420), library(), library(),
    equation("c2_rEQ"), library(), library(), library(),
    equation("c3_rEQ"), library(), library(), library(),
    equation("TOT2eq"), library(), library(), library(), library(),
    equation("E_aEPSINUP"), compiled(info_s01433, s01433), library(),
    equation("aPRIVATEUUP"), compiled(info_s01435, s01435),
    equation("PRICELINK1"), library(), library(),
    equation("PRODCOMPP"), compiled(info_s01438, s01438), library(),
    equation("CONSPRICESB"), library(), library(),
    equation("PRIVDMNDS2UP"), compiled(info_s01442, s01442), library(), library(),
    equation("E_numshr"), library(), library(), library(),
    equation("E_denomshr"), library(), library(),
    equation("E_ahpovsec_unsk"), compiled(info_s01450, s01450), compiled(info_s01451, s01451),
}};

}  // namespace

equation_blocks::block m00049_rows() { return m00049_table; }

}  // namespace trov_equations
