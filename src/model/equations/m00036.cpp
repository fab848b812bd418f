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
void s00905(submatrix_frame& f) {
  // t is built once, ahead of the rows, because it supplies both the row bound t.n1 and the three
  // term writers called inside each row.
  const region_terms t(f);
  const auto c351 = cs<2>(351);
  for (std::int32_t r = 1; r <= t.n1; ++r) {
    f.row(r, [&] {
      // VGDP_r in m00035.cpp adds the margins before the goods, here the goods come first. Where
      // terms share a pm column their float sum can depend on the order in its last bits, so keep
      // the sequence.
      t.goods_at_pm(r, c351);
      t.margins_at_pm(r);
      t.sales_at_pm(r, false);
    });
  }
}

// The import part of government use, negated, at pim(j, r). Each good has its own column within a
// row, so nothing needs merging. With 10 goods, j = 3 and r = 2 give column 3 + 10 * 1 = 13; VGA
// 50 with GMSHR 0.2 puts -10 there.
void s00906(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1), -(vga(j, r) * gmshr(j, r)));
    });
  }
}

// The tx, txs and atm terms use the same helpers and array numbers as VGDP_r, so a change to one
// of those helpers reaches both equations.
void s00909(submatrix_frame& f) { sales_at_tx(f, 350); }

void s00910(submatrix_frame& f) { sales_at_txs(f); }

void s00911(submatrix_frame& f) { margins_at_atm(f, 393); }

// QGDP_r(r).
void s00917(submatrix_frame& f) {
  const auto gmshr = cs<2>(63), c218 = cs<2>(218);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      // pm runs over set 9, so subset 13 first turns good j into its place there. The weight is
      // what the import share leaves: GMSHR 0.25 and c218 40 give 0.75 * 40 = 30.
      for (std::int32_t j = 1; j <= n2; ++j) f.add(f.ss(13, j) + n9 * (r - 1), (1.0F - gmshr(j, r)) * c218(j, r));
    });
  }
}

void s00918(submatrix_frame& f) { imports_at_pim(f, 218); }

void s00919(submatrix_frame& f) { trade_at_qxs(f); }

// VREGEX_ir_MARG(m, r) over the margin goods, VREGEX_ir_NMRG(m, r) over the
// others: P(m,r) at pm, VXWD at qxs (negated) and txs, T(m,r) at tx, VXW at
// vxwfob.

void s00926(submatrix_frame& f) { goods_at_pm(f, margin_goods, 352); }

void s00927(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, true); }

void s00929(submatrix_frame& f) { goods_at_good(f, margin_goods, 353, false, false); }

void s00930(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, false); }

void s00931(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

// Both twins read arrays 27 and 136, but P and T have an array per goods set: 352 and 353 for the
// margin goods, 354 and 355 for the others. Goods set and array number must change together.
void s00932(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 354); }

void s00933(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, true); }

void s00934(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 355, false, false); }

void s00935(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, false); }

void s00936(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

// Rows stand in routine order: 905 to 936 take one row each, with library() filling numbers that
// have no routine here, such as 907 and 908. The four equation() headings take no number, hence 32
// + 4 = 36 rows.
const std::array<equation_blocks::block_row, 36> m00036_table{{
    equation("PGDP_r"),
    compiled({"PGDP_r", 121, 740, "pm", 5, 94, 4, true}, s00905),
    compiled({"PGDP_r", 121, 740, "pim", 8, 94, 5}, s00906), library(), library(),
    compiled({"PGDP_r", 121, 740, "tx", 113, 94, 85, true}, s00909),
    compiled({"PGDP_r", 121, 740, "txs", 114, 94, 86, true}, s00910),
    compiled({"PGDP_r", 121, 740, "atm", 120, 94, 90}, s00911), library(), library(), library(), library(), library(),
    equation("QGDP_r"),
    compiled({"QGDP_r", 122, 742, "pm", 5, 95, 4}, s00917),
    compiled({"QGDP_r", 122, 742, "pim", 8, 95, 5}, s00918),
    compiled({"QGDP_r", 122, 742, "qxs", 27, 95, 16, true}, s00919), library(), library(), library(), library(),
    library(), library(),
    equation("VREGEX_ir_MARG"),
    compiled({"VREGEX_ir_MARG", 124, 761, "pm", 5, 96, 4}, s00926),
    compiled({"VREGEX_ir_MARG", 124, 761, "qxs", 27, 96, 16}, s00927), library(),
    compiled({"VREGEX_ir_MARG", 124, 761, "tx", 113, 96, 85}, s00929),
    compiled({"VREGEX_ir_MARG", 124, 761, "txs", 114, 96, 86}, s00930),
    compiled({"VREGEX_ir_MARG", 124, 761, "vxwfob", 155, 96, 123}, s00931),
    equation("VREGEX_ir_NMRG"),
    compiled({"VREGEX_ir_NMRG", 125, 762, "pm", 5, 97, 4}, s00932),
    compiled({"VREGEX_ir_NMRG", 125, 762, "qxs", 27, 97, 16}, s00933),
    compiled({"VREGEX_ir_NMRG", 125, 762, "tx", 113, 97, 85}, s00934),
    compiled({"VREGEX_ir_NMRG", 125, 762, "txs", 114, 97, 86}, s00935),
    compiled({"VREGEX_ir_NMRG", 125, 762, "vxwfob", 155, 97, 123}, s00936),
}};

}  // namespace

equation_blocks::block m00036_rows() { return m00036_table; }

}  // namespace trov_equations
