// Block m00024: the purchase prices of the non-livestock and livestock
// sectors and the intermediate demand of the non-land sectors,
// PURCHPRICENL, PURCHPRICELSTK and INTDEMANDNONL (equations 30 to 32,
// condensed 17 to 19).
#include <array>

#include "model/equations/demand_submatrices.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;

// PURCHPRICENL(j,r): sectors of set 19 (in set 12 through subset 49, in set 7
// through subset 51), goods k over set 2, the weight SPI(k, m49(j), r).
constexpr price_equation nl{.sectors = 19, .goods = 2, .good_in_2 = 0, .good_in_9 = 13, .sector_in_7 = 51,
                            .weight = 72, .weight_at_good = true, .weight_sector = 49};
// PURCHPRICELSTK(j,r): sectors of set 18 (subsets 43 and 45), goods of set
// 21 placed in set 2 by subset 59 and in set 9 by subset 62, the weight
// SPIL(q(k), j, r).
constexpr price_equation lstk{.sectors = 18, .goods = 21, .good_in_2 = 59, .good_in_9 = 62, .sector_in_7 = 45,
                              .weight = 73, .weight_at_good = true, .weight_sector = 0};

// The constant 1 at ppurch(m(j), r), one entry per row (j, r).
void price_of_purchase(submatrix_frame& f, const price_equation& d, std::int32_t sector_in_12) {
  // The subset into set 12 comes as an argument because the descriptor has no field for it: nl
  // happens to hold 49 as its weight_sector, but lstk has 0 there and needs 43.
  const std::int32_t n1 = f.size(1), nj = f.size(d.sectors), n12 = f.size(12);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= nj; ++j) {
      // Rows count the equation's own sectors, columns those of set 12. With nj = 3, n12 = 10, r =
      // 2, j = 1 and a subset placing j at 4, the 1 stands in row 4, column 14.
      f.row(j + nj * (r - 1), [&] { f.add_constant(f.ss(sector_in_12, j) + n12 * (r - 1), 1.0F); });
    }
  }
}

// C(j, r) at afsec(B), one entry per row (j, r).
void price_of_sector(submatrix_frame& f, const price_equation& d, std::int32_t coef) {
  // The coefficient is read at the equation's own sector number j, while the column needs the
  // sector's place in set 7; only the column goes through the subset.
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = f.size(1), nj = f.size(d.sectors);
  for (std::int32_t r = 1; r <= n1; ++r) {
    // The column holds no region, so the rows of one sector share a column in all regions and
    // differ only in their coefficient.
    for (std::int32_t j = 1; j <= nj; ++j) f.row(j + nj * (r - 1), [&] { f.add(f.ss(d.sector_in_7, j), c(j, r)); });
  }
}

// Holds what the rows of PURCHPRICENL have in common, so that a table row states only its variable
// and that variable's two numbers. Fields not named here keep their defaults, among them `added`,
// which has to stay 0 for a routine that takes a slot.
constexpr submatrix_info nl_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "PURCHPRICENL", .eqno = 30, .statement = 419, .variable = variable, .vcno = vcno, .ceq = 17,
          .cvc = cvc};
}
// The flag picks the variable of the domestic term: false for pm here, true for tfd in s00457. The
// imported pair s00451 and s00458 does the same with pim and tfm.
void s00450(submatrix_frame& f) { price_domestic(f, nl, false); }
void s00451(submatrix_frame& f) { price_imported(f, nl, false); }
void s00452(submatrix_frame& f) { price_of_purchase(f, nl, 49); }
// False serves afcom and true serves afall, in s00456.
void s00453(submatrix_frame& f) { price_shift(f, nl, false); }
void s00454(submatrix_frame& f) { price_of_sector(f, nl, 238); }
// There is no routine 455: a library row holds that slot between afsec and afall.
void s00456(submatrix_frame& f) { price_shift(f, nl, true); }
void s00457(submatrix_frame& f) { price_domestic(f, nl, true); }
void s00458(submatrix_frame& f) { price_imported(f, nl, true); }

constexpr submatrix_info lstk_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "PURCHPRICELSTK", .eqno = 31, .statement = 420, .variable = variable, .vcno = vcno, .ceq = 18,
          .cvc = cvc};
}
void s00459(submatrix_frame& f) { price_domestic(f, lstk, false); }
void s00460(submatrix_frame& f) { price_imported(f, lstk, false); }
// Subset 43 places the sectors of set 18 in set 12; the 45 of the descriptor leads to set 7 and
// would give wrong columns here.
void s00461(submatrix_frame& f) { price_of_purchase(f, lstk, 43); }
void s00463(submatrix_frame& f) { price_shift(f, lstk, false); }
// Coefficient 240 is indexed by the sectors of set 18, as 238 in s00454 is by those of set 19;
// exchanging them would read values of other sectors.
void s00464(submatrix_frame& f) { price_of_sector(f, lstk, 240); }
void s00466(submatrix_frame& f) { price_shift(f, lstk, true); }
void s00467(submatrix_frame& f) { price_domestic(f, lstk, true); }
void s00468(submatrix_frame& f) { price_imported(f, lstk, true); }

// INTDEMANDNONL(k,j,r): goods of set 2, the sectors of set 19 (in set 7
// through subset 51, in set 12 through subset 49), the weight c00074.
constexpr demand_equation nonl{.goods = 2, .sectors = 19, .good_in_2 = 0, .good_in_9 = 13, .sector_in_7 = 51,
                               .share = 74};

// The statement and equation numbers must stay those of INTDEMANDNONL; the compiler does not check
// that a routine and the row describing it belong together, since the routines all have the same
// signature.
constexpr submatrix_info nonl_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "INTDEMANDNONL", .eqno = 32, .statement = 423, .variable = variable, .vcno = vcno, .ceq = 19,
          .cvc = cvc};
}
void s00469(submatrix_frame& f) { demand_domestic(f, nonl, false); }
void s00470(submatrix_frame& f) { demand_imported(f, nonl, false); }
void s00471(submatrix_frame& f) { demand_qf(f, nonl); }
// Set 12 gives the stride of the columns and subset 49 the sector's place in it, so both change
// together. False gives the ppurch entries and true, in the next routine, those of qpurch.
void s00472(submatrix_frame& f) { demand_own(f, nonl, 12, 49, false); }
void s00473(submatrix_frame& f) { demand_own(f, nonl, 12, 49, true); }
// The four shift routines differ only in the column they address, and each has to be paired in the
// table with the variable of that shape: com with afcom, sec with afsec, reg with afreg and all
// with afall.
void s00474(submatrix_frame& f) { demand_shift(f, nonl, shift_column::com); }
void s00475(submatrix_frame& f) { demand_shift(f, nonl, shift_column::sec); }
void s00476(submatrix_frame& f) { demand_shift(f, nonl, shift_column::reg); }
void s00477(submatrix_frame& f) { demand_shift(f, nonl, shift_column::all); }
void s00478(submatrix_frame& f) { demand_domestic(f, nonl, true); }
void s00479(submatrix_frame& f) { demand_imported(f, nonl, true); }

// Three headings and 30 submatrices, filling slots 450 to 479. The three library rows keep slots
// 455, 462 and 465 occupied; without the first, a lookup of 456 would find the tfd routine s00457
// in place of s00456.
const std::array<equation_blocks::block_row, 33> m00024_table{{
    equation("PURCHPRICENL"),
    compiled(nl_info("pm", 5, 4), s00450),
    compiled(nl_info("pim", 8, 5), s00451),
    compiled(nl_info("ppurch", 73, 47), s00452),
    compiled(nl_info("afcom", 88, 60), s00453),
    compiled(nl_info("afsec", 89, 61), s00454), library(),
    compiled(nl_info("afall", 91, 63), s00456),
    compiled(nl_info("tfd", 99, 71), s00457),
    compiled(nl_info("tfm", 100, 72), s00458),
    equation("PURCHPRICELSTK"),
    compiled(lstk_info("pm", 5, 4), s00459),
    compiled(lstk_info("pim", 8, 5), s00460),
    compiled(lstk_info("ppurch", 73, 47), s00461), library(),
    compiled(lstk_info("afcom", 88, 60), s00463),
    compiled(lstk_info("afsec", 89, 61), s00464), library(),
    compiled(lstk_info("afall", 91, 63), s00466),
    compiled(lstk_info("tfd", 99, 71), s00467),
    compiled(lstk_info("tfm", 100, 72), s00468),
    equation("INTDEMANDNONL"),
    compiled(nonl_info("pm", 5, 4), s00469),
    compiled(nonl_info("pim", 8, 5), s00470),
    compiled(nonl_info("qf", 68, 45), s00471),
    compiled(nonl_info("ppurch", 73, 47), s00472),
    compiled(nonl_info("qpurch", 74, 48), s00473),
    compiled(nonl_info("afcom", 88, 60), s00474),
    compiled(nonl_info("afsec", 89, 61), s00475),
    compiled(nonl_info("afreg", 90, 62), s00476),
    compiled(nonl_info("afall", 91, 63), s00477),
    compiled(nonl_info("tfd", 99, 71), s00478),
    compiled(nonl_info("tfm", 100, 72), s00479),
}};

}  // namespace

equation_blocks::block m00024_rows() { return m00024_table; }

}  // namespace trov_equations
