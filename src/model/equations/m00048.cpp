// Block m00048: the technology and capital-stock terms of the welfare
// decomposition, CONT_EV_tech_atrr to CONT_EV_kbr (equations 212 to 216),
// and the export and import prices EXPPRICE_MARG, EXPPRICE_NMRG and
// IMPPRICE1_MARG (217 to 219); condensed 184 to 191. A weight of the
// decomposition is (EVSCALFACT 0.01) times a value flow, formed left to
// right in single precision.
#include <array>

#include "model/equations/component_rows.h"
#include "model/equations/equation_blocks_trov.h"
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

// CONT_EV_tech_atrr(q): C00375(a,q) at atm(m1(a)) for every margin good a.
const submatrix_info info_s01382{.equation = "CONT_EV_tech_atrr", .eqno = 212, .statement = 978, .variable = "atm",
                                 .vcno = 120, .ceq = 184, .cvc = 90};
void s01382(submatrix_frame& f) {
  const auto c375 = cs<2>(375);
  const std::int32_t n3 = f.size(3);
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t q) {
    for (std::int32_t a = 1; a <= n3; ++a) f.add(f.ss(1, a), c375(a, q));
  });
}

// CONT_EV_tech_afmfdsd(a,b,p,q): one entry per row,
// -((EVSCALFACT(q) 0.01) VTMFSD(a,b,p,q)), at column(a, b, p, q).
template <typename Column>
void margin_flow_rows(submatrix_frame& f, Column&& column) {
  const auto vtmfsd = cs<4>(90);
  const auto ev = cs<1>(168);
  each_component(f, std::array{3, 2, 1, 1},
                 [&](std::int32_t, std::int32_t a, std::int32_t b, std::int32_t p, std::int32_t q) {
                   f.add(column(a, b, p, q), -((ev(q) * 0.01F) * vtmfsd(a, b, p, q)));
                 });
}

const submatrix_info info_s01387{.equation = "CONT_EV_tech_afmfdsd", .eqno = 213, .statement = 980,
                                 .variable = "atm", .vcno = 120, .ceq = 185, .cvc = 90};
void s01387(submatrix_frame& f) {
  margin_flow_rows(f, [&](std::int32_t a, std::int32_t, std::int32_t, std::int32_t) { return f.ss(1, a); });
}

const submatrix_info info_s01388{.equation = "CONT_EV_tech_afmfdsd", .eqno = 213, .statement = 980,
                                 .variable = "atf", .vcno = 121, .ceq = 185, .cvc = 91};
void s01388(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t b, std::int32_t, std::int32_t) { return b; });
}

const submatrix_info info_s01389{.equation = "CONT_EV_tech_afmfdsd", .eqno = 213, .statement = 980,
                                 .variable = "ats", .vcno = 122, .ceq = 185, .cvc = 92};
void s01389(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t, std::int32_t p, std::int32_t) { return p; });
}

const submatrix_info info_s01390{.equation = "CONT_EV_tech_afmfdsd", .eqno = 213, .statement = 980,
                                 .variable = "atd", .vcno = 123, .ceq = 185, .cvc = 93};
void s01390(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t, std::int32_t, std::int32_t q) { return q; });
}

// CONT_EV_tech_amsr(q): -((EVSCALFACT(q) 0.01) VIMS(b,p,q)) at ams(b,p,q),
// p outer, b inner.
const submatrix_info info_s01392{.equation = "CONT_EV_tech_amsr", .eqno = 214, .statement = 982, .variable = "ams",
                                 .vcno = 72, .ceq = 186, .cvc = 46};
void s01392(submatrix_frame& f) {
  const auto vims = cs<3>(25);
  const auto ev = cs<1>(168);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  const layout<3> ams({2, 1, 1});
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t q) {
    for (std::int32_t p = 1; p <= n1; ++p) {
      for (std::int32_t b = 1; b <= n2; ++b) f.add(ams(b, p, q), -((ev(q) * 0.01F) * vims(b, p, q)));
    }
  });
}

// CONT_EV_tech_amsirs(b,p,q): the same flow weighted by the scale of the
// middle index p, at the row's own component of ams.
const submatrix_info info_s01394{.equation = "CONT_EV_tech_amsirs", .eqno = 215, .statement = 984,
                                 .variable = "ams", .vcno = 72, .ceq = 187, .cvc = 46};
void s01394(submatrix_frame& f) {
  const auto vims = cs<3>(25);
  const auto ev = cs<1>(168);
  each_component(f, std::array{2, 1, 1}, [&](std::int32_t row, std::int32_t b, std::int32_t p, std::int32_t q) {
    f.add(row, -((ev(p) * 0.01F) * vims(b, p, q)));
  });
}

// CONT_EV_kbr(q): (EVSCALFACT(q) 0.01) VDEP(q) at kb(q), negated at pop(q).
void depreciation_rows(submatrix_frame& f, bool negate) {
  const auto vdep = cs<1>(24);
  const auto ev = cs<1>(168);
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t q) {
    const float v = (ev(q) * 0.01F) * vdep(q);
    f.add(q, negate ? -v : v);
  });
}

const submatrix_info info_s01396{.equation = "CONT_EV_kbr", .eqno = 216, .statement = 986, .variable = "kb",
                                 .vcno = 24, .ceq = 188, .cvc = 14};
void s01396(submatrix_frame& f) { depreciation_rows(f, false); }

const submatrix_info info_s01397{.equation = "CONT_EV_kbr", .eqno = 216, .statement = 986, .variable = "pop",
                                 .vcno = 32, .ceq = 188, .cvc = 19};
void s01397(submatrix_frame& f) { depreciation_rows(f, true); }

// EXPPRICE_MARG(j,i) over the margin goods.
const submatrix_info info_s01399{.equation = "EXPPRICE_MARG", .eqno = 217, .statement = 1007, .variable = "pm",
                                 .vcno = 5, .ceq = 189, .cvc = 4};
void s01399(submatrix_frame& f) { goods_at_pm(f, margin_goods, 361); }

const submatrix_info info_s01400{.equation = "EXPPRICE_MARG", .eqno = 217, .statement = 1007, .variable = "tx",
                                 .vcno = 113, .ceq = 189, .cvc = 85};
void s01400(submatrix_frame& f) { goods_at_good(f, margin_goods, 362, false, false); }

const submatrix_info info_s01401{.equation = "EXPPRICE_MARG", .eqno = 217, .statement = 1007, .variable = "txs",
                                 .vcno = 114, .ceq = 189, .cvc = 86};
void s01401(submatrix_frame& f) { goods_per_destination(f, margin_goods, 175, false); }

const submatrix_info info_s01402{.equation = "EXPPRICE_MARG", .eqno = 217, .statement = 1007, .variable = "px_ir",
                                 .vcno = 254, .ceq = 189, .cvc = 220};
void s01402(submatrix_frame& f) { goods_constant(f, margin_goods, false, 1.0F); }

// EXPPRICE_NMRG(j,i) over the other goods.
const submatrix_info info_s01403{.equation = "EXPPRICE_NMRG", .eqno = 218, .statement = 1008, .variable = "pm",
                                 .vcno = 5, .ceq = 190, .cvc = 4};
void s01403(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 363); }

const submatrix_info info_s01404{.equation = "EXPPRICE_NMRG", .eqno = 218, .statement = 1008, .variable = "tx",
                                 .vcno = 113, .ceq = 190, .cvc = 85};
void s01404(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 364, false, false); }

const submatrix_info info_s01405{.equation = "EXPPRICE_NMRG", .eqno = 218, .statement = 1008, .variable = "txs",
                                 .vcno = 114, .ceq = 190, .cvc = 86};
void s01405(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 175, false); }

const submatrix_info info_s01406{.equation = "EXPPRICE_NMRG", .eqno = 218, .statement = 1008, .variable = "px_ir",
                                 .vcno = 254, .ceq = 190, .cvc = 220};
void s01406(submatrix_frame& f) { goods_constant(f, nonmargin_goods, false, 1.0F); }

// IMPPRICE1_MARG(j,i) over the margin goods: SM_IRS summed over the source
// regions.
const submatrix_info info_s01407{.equation = "IMPPRICE1_MARG", .eqno = 219, .statement = 1014, .variable = "pm",
                                 .vcno = 5, .ceq = 191, .cvc = 4};
void s01407(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::pm); }

const submatrix_info info_s01408{.equation = "IMPPRICE1_MARG", .eqno = 219, .statement = 1014, .variable = "tx",
                                 .vcno = 113, .ceq = 191, .cvc = 85};
void s01408(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::tx); }

const submatrix_info info_s01409{.equation = "IMPPRICE1_MARG", .eqno = 219, .statement = 1014, .variable = "txs",
                                 .vcno = 114, .ceq = 191, .cvc = 86};
void s01409(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::txs); }

const submatrix_info info_s01411{.equation = "IMPPRICE1_MARG", .eqno = 219, .statement = 1014, .variable = "pm_ir",
                                 .vcno = 255, .ceq = 191, .cvc = 221};
void s01411(submatrix_frame& f) { goods_constant(f, margin_goods, false, 1.0F); }

const std::array<equation_blocks::block_row, 38> m00048_table{{
    equation("CONT_EV_tech_atrr"), compiled(info_s01382, s01382), library(), library(), library(), library(),
    equation("CONT_EV_tech_afmfdsd"), compiled(info_s01387, s01387), compiled(info_s01388, s01388),
    compiled(info_s01389, s01389), compiled(info_s01390, s01390), library(),
    equation("CONT_EV_tech_amsr"), compiled(info_s01392, s01392), library(),
    equation("CONT_EV_tech_amsirs"), compiled(info_s01394, s01394), library(),
    equation("CONT_EV_kbr"), compiled(info_s01396, s01396), compiled(info_s01397, s01397), library(),
    equation("EXPPRICE_MARG"), compiled(info_s01399, s01399), compiled(info_s01400, s01400),
    compiled(info_s01401, s01401), compiled(info_s01402, s01402),
    equation("EXPPRICE_NMRG"), compiled(info_s01403, s01403), compiled(info_s01404, s01404),
    compiled(info_s01405, s01405), compiled(info_s01406, s01406),
    equation("IMPPRICE1_MARG"), compiled(info_s01407, s01407), compiled(info_s01408, s01408),
    compiled(info_s01409, s01409), library(), compiled(info_s01411, s01411),
}};

}  // namespace

equation_blocks::block m00048_rows() { return m00048_table; }

}  // namespace trov_equations
