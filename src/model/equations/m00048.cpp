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

void s01387(submatrix_frame& f) {
  margin_flow_rows(f, [&](std::int32_t a, std::int32_t, std::int32_t, std::int32_t) { return f.ss(1, a); });
}

void s01388(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t b, std::int32_t, std::int32_t) { return b; });
}

void s01389(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t, std::int32_t p, std::int32_t) { return p; });
}

void s01390(submatrix_frame& f) {
  margin_flow_rows(f, [](std::int32_t, std::int32_t, std::int32_t, std::int32_t q) { return q; });
}

// CONT_EV_tech_amsr(q): -((EVSCALFACT(q) 0.01) VIMS(b,p,q)) at ams(b,p,q),
// p outer, b inner.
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

void s01396(submatrix_frame& f) { depreciation_rows(f, false); }

void s01397(submatrix_frame& f) { depreciation_rows(f, true); }

// EXPPRICE_MARG(j,i) over the margin goods.
void s01399(submatrix_frame& f) { goods_at_pm(f, margin_goods, 361); }

void s01400(submatrix_frame& f) { goods_at_good(f, margin_goods, 362, false, false); }

void s01401(submatrix_frame& f) { goods_per_destination(f, margin_goods, 175, false); }

void s01402(submatrix_frame& f) { goods_constant(f, margin_goods, false, 1.0F); }

// EXPPRICE_NMRG(j,i) over the other goods.
void s01403(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 363); }

void s01404(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 364, false, false); }

void s01405(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 175, false); }

void s01406(submatrix_frame& f) { goods_constant(f, nonmargin_goods, false, 1.0F); }

// IMPPRICE1_MARG(j,i) over the margin goods: SM_IRS summed over the source
// regions.
void s01407(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::pm); }

void s01408(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::tx); }

void s01409(submatrix_frame& f) { goods_by_source(f, margin_goods, source_at::txs); }

void s01411(submatrix_frame& f) { goods_constant(f, margin_goods, false, 1.0F); }

const std::array<equation_blocks::block_row, 38> m00048_table{{
    equation("CONT_EV_tech_atrr"),
    compiled({"CONT_EV_tech_atrr", 212, 978, "atm", 120, 184, 90}, s01382), library(), library(), library(), library(),
    equation("CONT_EV_tech_afmfdsd"),
    compiled({"CONT_EV_tech_afmfdsd", 213, 980, "atm", 120, 185, 90}, s01387),
    compiled({"CONT_EV_tech_afmfdsd", 213, 980, "atf", 121, 185, 91}, s01388),
    compiled({"CONT_EV_tech_afmfdsd", 213, 980, "ats", 122, 185, 92}, s01389),
    compiled({"CONT_EV_tech_afmfdsd", 213, 980, "atd", 123, 185, 93}, s01390), library(),
    equation("CONT_EV_tech_amsr"),
    compiled({"CONT_EV_tech_amsr", 214, 982, "ams", 72, 186, 46}, s01392), library(),
    equation("CONT_EV_tech_amsirs"),
    compiled({"CONT_EV_tech_amsirs", 215, 984, "ams", 72, 187, 46}, s01394), library(),
    equation("CONT_EV_kbr"),
    compiled({"CONT_EV_kbr", 216, 986, "kb", 24, 188, 14}, s01396),
    compiled({"CONT_EV_kbr", 216, 986, "pop", 32, 188, 19}, s01397), library(),
    equation("EXPPRICE_MARG"),
    compiled({"EXPPRICE_MARG", 217, 1007, "pm", 5, 189, 4}, s01399),
    compiled({"EXPPRICE_MARG", 217, 1007, "tx", 113, 189, 85}, s01400),
    compiled({"EXPPRICE_MARG", 217, 1007, "txs", 114, 189, 86}, s01401),
    compiled({"EXPPRICE_MARG", 217, 1007, "px_ir", 254, 189, 220}, s01402),
    equation("EXPPRICE_NMRG"),
    compiled({"EXPPRICE_NMRG", 218, 1008, "pm", 5, 190, 4}, s01403),
    compiled({"EXPPRICE_NMRG", 218, 1008, "tx", 113, 190, 85}, s01404),
    compiled({"EXPPRICE_NMRG", 218, 1008, "txs", 114, 190, 86}, s01405),
    compiled({"EXPPRICE_NMRG", 218, 1008, "px_ir", 254, 190, 220}, s01406),
    equation("IMPPRICE1_MARG"),
    compiled({"IMPPRICE1_MARG", 219, 1014, "pm", 5, 191, 4}, s01407),
    compiled({"IMPPRICE1_MARG", 219, 1014, "tx", 113, 191, 85}, s01408),
    compiled({"IMPPRICE1_MARG", 219, 1014, "txs", 114, 191, 86}, s01409), library(),
    compiled({"IMPPRICE1_MARG", 219, 1014, "pm_ir", 255, 191, 221}, s01411),
}};

}  // namespace

equation_blocks::block m00048_rows() { return m00048_table; }

}  // namespace trov_equations
