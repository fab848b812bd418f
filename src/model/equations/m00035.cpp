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
void s00871(submatrix_frame& f) {
  const region_terms t(f);
  const auto c347 = cs<2>(347);
  each_region(f, [&](std::int32_t r) {
    t.goods_at_pm(r, c347);
    t.margins_at_pm(r);
  });
}

// REGDEMPRICE(r): the sales (VIWS FOBSHR)(j,s,r) to every destination.
void s00875(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) { t.sales_at_pm(r, true); });
}

void s00876(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) {
    t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) { f.add(j + t.n2 * (s - 1), v); });
  });
}

void s00877(submatrix_frame& f) {
  const region_terms t(f);
  each_region(f, [&](std::int32_t r) {
    t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) {
      f.add(j + t.n2 * (s - 1) + t.n2 * t.n1 * (r - 1), v);
    });
  });
}

void s00878(submatrix_frame& f) { margins_at_atm(f, 388); }

// VGDP_r(r): -VST of the margin goods, C00349 of the goods, then the sales to
// every destination, merged.
void s00887(submatrix_frame& f) {
  const region_terms t(f);
  const auto c349 = cs<2>(349);
  each_region(f, [&](std::int32_t r) {
    t.margins_at_pm(r);
    t.goods_at_pm(r, c349);
    t.sales_at_pm(r, false);
  });
}

void s00888(submatrix_frame& f) { imports_at_pim(f, 217); }

void s00890(submatrix_frame& f) { trade_at_qxs(f); }

void s00897(submatrix_frame& f) { sales_at_tx(f, 350); }

void s00898(submatrix_frame& f) { sales_at_txs(f); }

void s00899(submatrix_frame& f) { margins_at_atm(f, 393); }

const std::array<equation_blocks::block_row, 56> m00035_table{{
    equation("WALRAS_S"), library(), library(), library(),
    equation("WALRAS_D"), library(), library(), library(),
    equation("WALRAS"), library(), library(), library(),
    equation("PRIMFACTPR"),
    compiled({"PRIMFACTPR", 115, 724, "pm", 5, 88, 4}, s00867), library(),
    equation("PRIMFACTPRWLD"), library(), library(),
    equation("REGSUPRICE"),
    compiled({"REGSUPRICE", 117, 730, "pm", 5, 90, 4, true}, s00871), library(), library(), library(),
    equation("REGDEMPRICE"),
    compiled({"REGDEMPRICE", 118, 732, "pm", 5, 91, 4}, s00875),
    compiled({"REGDEMPRICE", 118, 732, "tx", 113, 91, 85}, s00876),
    compiled({"REGDEMPRICE", 118, 732, "txs", 114, 91, 86}, s00877),
    compiled({"REGDEMPRICE", 118, 732, "atm", 120, 91, 90}, s00878), library(), library(), library(), library(),
    library(),
    equation("TOTeq"), library(), library(), library(),
    equation("VGDP_r"),
    compiled({"VGDP_r", 120, 738, "pm", 5, 93, 4, true}, s00887),
    compiled({"VGDP_r", 120, 738, "pim", 8, 93, 5}, s00888), library(),
    compiled({"VGDP_r", 120, 738, "qxs", 27, 93, 16, true}, s00890), library(), library(), library(), library(),
    library(), library(),
    compiled({"VGDP_r", 120, 738, "tx", 113, 93, 85, true}, s00897),
    compiled({"VGDP_r", 120, 738, "txs", 114, 93, 86, true}, s00898),
    compiled({"VGDP_r", 120, 738, "atm", 120, 93, 90}, s00899), library(), library(), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00035_rows() { return m00035_table; }

}  // namespace trov_equations
