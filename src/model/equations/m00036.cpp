// Block m00036: the GDP price and quantity and the values of regional
// exports, PGDP_r to VREGEX_ir_NMRG (equations 121 to 125 but the backsolved
// 123, condensed 94 to 97). VREGEX_ir_MARG and VREGEX_ir_NMRG are twins over
// the margin and the non-margin goods.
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

// PGDP_r(r): C00351 of the goods, -VST of the margin goods, then the sales
// to every destination, merged.
const submatrix_info info_s00905{.equation = "PGDP_r", .eqno = 121, .statement = 740, .variable = "pm", .vcno = 5,
                                 .ceq = 94, .cvc = 4, .merging = true};
void s00905(submatrix_frame& f) {
  const region_terms t(f);
  const auto c351 = cs<2>(351);
  for (std::int32_t r = 1; r <= t.n1; ++r) {
    f.row(r, [&] {
      t.goods_at_pm(r, c351);
      t.margins_at_pm(r);
      t.sales_at_pm(r, false);
    });
  }
}

const submatrix_info info_s00906{.equation = "PGDP_r", .eqno = 121, .statement = 740, .variable = "pim", .vcno = 8,
                                 .ceq = 94, .cvc = 5};
void s00906(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1), -(vga(j, r) * gmshr(j, r)));
    });
  }
}

const submatrix_info info_s00909{.equation = "PGDP_r", .eqno = 121, .statement = 740, .variable = "tx", .vcno = 113,
                                 .ceq = 94, .cvc = 85, .merging = true};
void s00909(submatrix_frame& f) { sales_at_tx(f, 350); }

const submatrix_info info_s00910{.equation = "PGDP_r", .eqno = 121, .statement = 740, .variable = "txs",
                                 .vcno = 114, .ceq = 94, .cvc = 86, .merging = true};
void s00910(submatrix_frame& f) { sales_at_txs(f); }

const submatrix_info info_s00911{.equation = "PGDP_r", .eqno = 121, .statement = 740, .variable = "atm",
                                 .vcno = 120, .ceq = 94, .cvc = 90};
void s00911(submatrix_frame& f) { margins_at_atm(f, 393); }

// QGDP_r(r).
const submatrix_info info_s00917{.equation = "QGDP_r", .eqno = 122, .statement = 742, .variable = "pm", .vcno = 5,
                                 .ceq = 95, .cvc = 4};
void s00917(submatrix_frame& f) {
  const auto gmshr = cs<2>(63), c218 = cs<2>(218);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t j = 1; j <= n2; ++j) f.add(f.ss(13, j) + n9 * (r - 1), (1.0F - gmshr(j, r)) * c218(j, r));
    });
  }
}

const submatrix_info info_s00918{.equation = "QGDP_r", .eqno = 122, .statement = 742, .variable = "pim", .vcno = 8,
                                 .ceq = 95, .cvc = 5};
void s00918(submatrix_frame& f) { imports_at_pim(f, 218); }

const submatrix_info info_s00919{.equation = "QGDP_r", .eqno = 122, .statement = 742, .variable = "qxs",
                                 .vcno = 27, .ceq = 95, .cvc = 16, .merging = true};
void s00919(submatrix_frame& f) { trade_at_qxs(f); }

// VREGEX_ir_MARG(m, r) over the margin goods, VREGEX_ir_NMRG(m, r) over the
// others: P(m,r) at pm, VXWD at qxs (negated) and txs, T(m,r) at tx, VXW at
// vxwfob.

const submatrix_info info_s00926{.equation = "VREGEX_ir_MARG", .eqno = 124, .statement = 761, .variable = "pm",
                                 .vcno = 5, .ceq = 96, .cvc = 4};
void s00926(submatrix_frame& f) { goods_at_pm(f, margin_goods, 352); }

const submatrix_info info_s00927{.equation = "VREGEX_ir_MARG", .eqno = 124, .statement = 761, .variable = "qxs",
                                 .vcno = 27, .ceq = 96, .cvc = 16};
void s00927(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, true); }

const submatrix_info info_s00929{.equation = "VREGEX_ir_MARG", .eqno = 124, .statement = 761, .variable = "tx",
                                 .vcno = 113, .ceq = 96, .cvc = 85};
void s00929(submatrix_frame& f) { goods_at_good(f, margin_goods, 353, false, false); }

const submatrix_info info_s00930{.equation = "VREGEX_ir_MARG", .eqno = 124, .statement = 761, .variable = "txs",
                                 .vcno = 114, .ceq = 96, .cvc = 86};
void s00930(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, false); }

const submatrix_info info_s00931{.equation = "VREGEX_ir_MARG", .eqno = 124, .statement = 761, .variable = "vxwfob",
                                 .vcno = 155, .ceq = 96, .cvc = 123};
void s00931(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

const submatrix_info info_s00932{.equation = "VREGEX_ir_NMRG", .eqno = 125, .statement = 762, .variable = "pm",
                                 .vcno = 5, .ceq = 97, .cvc = 4};
void s00932(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 354); }

const submatrix_info info_s00933{.equation = "VREGEX_ir_NMRG", .eqno = 125, .statement = 762, .variable = "qxs",
                                 .vcno = 27, .ceq = 97, .cvc = 16};
void s00933(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, true); }

const submatrix_info info_s00934{.equation = "VREGEX_ir_NMRG", .eqno = 125, .statement = 762, .variable = "tx",
                                 .vcno = 113, .ceq = 97, .cvc = 85};
void s00934(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 355, false, false); }

const submatrix_info info_s00935{.equation = "VREGEX_ir_NMRG", .eqno = 125, .statement = 762, .variable = "txs",
                                 .vcno = 114, .ceq = 97, .cvc = 86};
void s00935(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, false); }

const submatrix_info info_s00936{.equation = "VREGEX_ir_NMRG", .eqno = 125, .statement = 762, .variable = "vxwfob",
                                 .vcno = 155, .ceq = 97, .cvc = 123};
void s00936(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

const std::array<equation_blocks::block_row, 36> m00036_table{{
    equation("PGDP_r"), compiled(info_s00905, s00905), compiled(info_s00906, s00906), library(), library(),
    compiled(info_s00909, s00909), compiled(info_s00910, s00910), compiled(info_s00911, s00911), library(),
    library(), library(), library(), library(),
    equation("QGDP_r"), compiled(info_s00917, s00917), compiled(info_s00918, s00918),
    compiled(info_s00919, s00919), library(), library(), library(), library(), library(), library(),
    equation("VREGEX_ir_MARG"), compiled(info_s00926, s00926), compiled(info_s00927, s00927), library(),
    compiled(info_s00929, s00929), compiled(info_s00930, s00930), compiled(info_s00931, s00931),
    equation("VREGEX_ir_NMRG"), compiled(info_s00932, s00932), compiled(info_s00933, s00933),
    compiled(info_s00934, s00934), compiled(info_s00935, s00935), compiled(info_s00936, s00936),
}};

}  // namespace

equation_blocks::block m00036_rows() { return m00036_table; }

}  // namespace trov_equations
