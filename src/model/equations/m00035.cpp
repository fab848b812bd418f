// Block m00035: the Walras equations, primary factor and regional supply and
// demand prices, the terms of trade and the value of GDP, WALRAS_S to VGDP_r
// (equations 111 to 120 but the backsolved 114, condensed 85 to 93). Every
// compiled routine has a row per region r.
#include <array>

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

// entries(r) for every row r.
template <typename Entries>
void each_region(submatrix_frame& f, Entries&& entries) {
  for (std::int32_t r = 1; r <= f.size(1); ++r) f.row(r, [&] { entries(r); });
}

// PRIMFACTPR(r): -VOM(e, r) at pm(e, r), e the place in set 9 of every
// endowment of set 6.
const submatrix_info info_s00867{.equation = "PRIMFACTPR", .eqno = 115, .statement = 724, .variable = "pm",
                                 .vcno = 5, .ceq = 88, .cvc = 4};
void s00867(submatrix_frame& f) {
  const auto vom = cs<2>(33);
  const std::int32_t n6 = f.size(6), n9 = f.size(9);
  each_region(f, [&](std::int32_t r) {
    for (std::int32_t j = 1; j <= n6; ++j) {
      const std::int32_t e = f.ss(16, j);
      f.add(e + n9 * (r - 1), -vom(e, r));
    }
  });
}

// REGSUPRICE(r): C00347 of the goods, then -VST of the margin goods, merged.
const submatrix_info info_s00871{.equation = "REGSUPRICE", .eqno = 117, .statement = 730, .variable = "pm",
                                 .vcno = 5, .ceq = 90, .cvc = 4, .merging = true};
void s00871(submatrix_frame& f) {
  const region_terms t(f);
  const auto c347 = cs<2>(347);
  each_region(f, [&](std::int32_t r) {
    t.goods_at_pm(r, c347);
    t.margins_at_pm(r);
  });
}

// REGDEMPRICE(r): the sales (VIWS FOBSHR)(j,s,r) to every destination.
const submatrix_info info_s00875{.equation = "REGDEMPRICE", .eqno = 118, .statement = 732, .variable = "pm",
                                 .vcno = 5, .ceq = 91, .cvc = 4};
void s00875(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) { t.sales_at_pm(r, true); });
}

const submatrix_info info_s00876{.equation = "REGDEMPRICE", .eqno = 118, .statement = 732, .variable = "tx",
                                 .vcno = 113, .ceq = 91, .cvc = 85};
void s00876(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) {
    t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) { f.add(j + t.n2 * (s - 1), v); });
  });
}

const submatrix_info info_s00877{.equation = "REGDEMPRICE", .eqno = 118, .statement = 732, .variable = "txs",
                                 .vcno = 114, .ceq = 91, .cvc = 86};
void s00877(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) {
    t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) {
      f.add(j + t.n2 * (s - 1) + t.n2 * t.n1 * (r - 1), v);
    });
  });
}

const submatrix_info info_s00878{.equation = "REGDEMPRICE", .eqno = 118, .statement = 732, .variable = "atm",
                                 .vcno = 120, .ceq = 91, .cvc = 90};
void s00878(submatrix_frame& f) { margins_at_atm(f, 388); }

// VGDP_r(r): -VST of the margin goods, C00349 of the goods, then the sales to
// every destination, merged.
const submatrix_info info_s00887{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "pm", .vcno = 5,
                                 .ceq = 93, .cvc = 4, .merging = true};
void s00887(submatrix_frame& f) {
  const region_terms t(f);
  const auto c349 = cs<2>(349);
  each_region(f, [&](std::int32_t r) {
    t.margins_at_pm(r);
    t.goods_at_pm(r, c349);
    t.sales_at_pm(r, false);
  });
}

const submatrix_info info_s00888{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "pim", .vcno = 8,
                                 .ceq = 93, .cvc = 5};
void s00888(submatrix_frame& f) { imports_at_pim(f, 217); }

const submatrix_info info_s00890{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "qxs",
                                 .vcno = 27, .ceq = 93, .cvc = 16, .merging = true};
void s00890(submatrix_frame& f) { trade_at_qxs(f); }

const submatrix_info info_s00897{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "tx", .vcno = 113,
                                 .ceq = 93, .cvc = 85, .merging = true};
void s00897(submatrix_frame& f) { sales_at_tx(f, 350); }

const submatrix_info info_s00898{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "txs",
                                 .vcno = 114, .ceq = 93, .cvc = 86, .merging = true};
void s00898(submatrix_frame& f) { sales_at_txs(f); }

const submatrix_info info_s00899{.equation = "VGDP_r", .eqno = 120, .statement = 738, .variable = "atm",
                                 .vcno = 120, .ceq = 93, .cvc = 90};
void s00899(submatrix_frame& f) { margins_at_atm(f, 393); }

const std::array<equation_blocks::block_row, 56> m00035_table{{
    equation("WALRAS_S"), library(), library(), library(),
    equation("WALRAS_D"), library(), library(), library(),
    equation("WALRAS"), library(), library(), library(),
    equation("PRIMFACTPR"), compiled(info_s00867, s00867), library(),
    equation("PRIMFACTPRWLD"), library(), library(),
    equation("REGSUPRICE"), compiled(info_s00871, s00871), library(), library(), library(),
    equation("REGDEMPRICE"), compiled(info_s00875, s00875), compiled(info_s00876, s00876),
    compiled(info_s00877, s00877), compiled(info_s00878, s00878), library(), library(), library(), library(),
    library(),
    equation("TOTeq"), library(), library(), library(),
    equation("VGDP_r"), compiled(info_s00887, s00887), compiled(info_s00888, s00888), library(),
    compiled(info_s00890, s00890), library(), library(), library(), library(), library(), library(),
    compiled(info_s00897, s00897), compiled(info_s00898, s00898), compiled(info_s00899, s00899), library(),
    library(), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00035_rows() { return m00035_table; }

}  // namespace trov_equations
