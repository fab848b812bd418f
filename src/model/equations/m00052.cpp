// Block m00052: the transfer and ownership earnings of the poverty strata
// and the first real poverty incomes, E_wpovTransfer to POVREALNAGUNSK
// (equations 263 to 273, condensed 231 to 241). Every row (i, j, k) or
// (i, k) ties one component of the earnings or of povinc (+1) to y or a
// factor price at M(91, k) (-1) and, in the real incomes, to technology
// (-c209).
#include <array>

#include "model/equations/component_rows.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/equations/poverty_rows.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using poverty::income_sets;
using poverty::price_at_region;
using poverty::real_income;
using poverty::stratum_sets;
using poverty::technology_at_region;

using poverty::agr;
using poverty::capital;
using poverty::nagr;
using poverty::skilled;
using poverty::unskilled;

// Rows (i, j, k): +1 at wpovsec(i, P(s), P(e), j, k), s the sector and e
// the factor.
void ownership(submatrix_frame& f, std::int32_t s, std::int32_t e) {
  const layout<5> wpovsec(poverty::sector_factor_sets);
  each_component(f, stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    f.add_constant(wpovsec(i, poverty::first(s), poverty::first(e), j, k), 1.0F);
  });
}

// E_wpovTransfer(i,j,k).
const submatrix_info info_s01510{.equation = "E_wpovTransfer", .eqno = 263, .statement = 1221, .variable = "y",
                                 .vcno = 31, .ceq = 231, .cvc = 18};
void s01510(submatrix_frame& f) { poverty::income_at_region(f, stratum_sets); }

const submatrix_info info_s01511{.equation = "E_wpovTransfer", .eqno = 263, .statement = 1221, .variable = "wpov",
                                 .vcno = 272, .ceq = 231, .cvc = 234};
void s01511(submatrix_frame& f) { poverty::stratum_earnings(f, 129); }

// The ownership earnings: labour at pmagr2 and pmnagr2, capital at pmagr and
// pmnagr.
const submatrix_info info_s01512{.equation = "E_wpovOwnUnsklAgr", .eqno = 264, .statement = 1222,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 232, .cvc = 243};
void s01512(submatrix_frame& f) { ownership(f, agr, unskilled); }

const submatrix_info info_s01513{.equation = "E_wpovOwnUnsklAgr", .eqno = 264, .statement = 1222,
                                 .variable = "pmagr2", .vcno = 290, .ceq = 232, .cvc = 252};
void s01513(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, unskilled); }

const submatrix_info info_s01514{.equation = "E_wpovOwnUnsklNagr", .eqno = 265, .statement = 1223,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 233, .cvc = 243};
void s01514(submatrix_frame& f) { ownership(f, nagr, unskilled); }

const submatrix_info info_s01515{.equation = "E_wpovOwnUnsklNagr", .eqno = 265, .statement = 1223,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 233, .cvc = 253};
void s01515(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, unskilled); }

const submatrix_info info_s01516{.equation = "E_wpovOwnSklAgr", .eqno = 266, .statement = 1224,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 234, .cvc = 243};
void s01516(submatrix_frame& f) { ownership(f, agr, skilled); }

const submatrix_info info_s01517{.equation = "E_wpovOwnSklAgr", .eqno = 266, .statement = 1224, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 234, .cvc = 252};
void s01517(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, skilled); }

const submatrix_info info_s01518{.equation = "E_wpovOwnSklNagr", .eqno = 267, .statement = 1225,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 235, .cvc = 243};
void s01518(submatrix_frame& f) { ownership(f, nagr, skilled); }

const submatrix_info info_s01519{.equation = "E_wpovOwnSklNagr", .eqno = 267, .statement = 1225,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 235, .cvc = 253};
void s01519(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, skilled); }

const submatrix_info info_s01520{.equation = "E_wpovOwnCapAgr", .eqno = 268, .statement = 1226, .variable = "pmagr",
                                 .vcno = 21, .ceq = 236, .cvc = 11};
void s01520(submatrix_frame& f) { price_at_region(f, stratum_sets, 25, 123); }

const submatrix_info info_s01521{.equation = "E_wpovOwnCapAgr", .eqno = 268, .statement = 1226,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 236, .cvc = 243};
void s01521(submatrix_frame& f) { ownership(f, agr, capital); }

const submatrix_info info_s01522{.equation = "E_wpovOwnCapNagr", .eqno = 269, .statement = 1227,
                                 .variable = "pmnagr", .vcno = 22, .ceq = 237, .cvc = 12};
void s01522(submatrix_frame& f) { price_at_region(f, stratum_sets, 25, 123); }

const submatrix_info info_s01523{.equation = "E_wpovOwnCapNagr", .eqno = 269, .statement = 1227,
                                 .variable = "wpovsec", .vcno = 281, .ceq = 237, .cvc = 243};
void s01523(submatrix_frame& f) { ownership(f, nagr, capital); }

// POVREALLAND(i,k): land at pm and ato, element P(126) of set 9.
const submatrix_info info_s01524{.equation = "POVREALLAND", .eqno = 270, .statement = 1236, .variable = "pm",
                                 .vcno = 5, .ceq = 238, .cvc = 4};
void s01524(submatrix_frame& f) { price_at_region(f, income_sets, 9, 126); }

const submatrix_info info_s01525{.equation = "POVREALLAND", .eqno = 270, .statement = 1236, .variable = "ato",
                                 .vcno = 101, .ceq = 238, .cvc = 73};
void s01525(submatrix_frame& f) { technology_at_region(f, 9, 126); }

const submatrix_info info_s01527{.equation = "POVREALLAND", .eqno = 270, .statement = 1236, .variable = "povinc",
                                 .vcno = 292, .ceq = 238, .cvc = 254};
void s01527(submatrix_frame& f) { real_income(f, 130); }

// POVREALAGUNSK(i,k), POVREALAGSK(i,k), POVREALNAGUNSK(i,k): labour at
// pmagr2 or pmnagr2 and ato2.
const submatrix_info info_s01529{.equation = "POVREALAGUNSK", .eqno = 271, .statement = 1239, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 239, .cvc = 252};
void s01529(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

const submatrix_info info_s01530{.equation = "POVREALAGUNSK", .eqno = 271, .statement = 1239, .variable = "povinc",
                                 .vcno = 292, .ceq = 239, .cvc = 254};
void s01530(submatrix_frame& f) { real_income(f, 131); }

const submatrix_info info_s01531{.equation = "POVREALAGUNSK", .eqno = 271, .statement = 1239, .variable = "ato2",
                                 .vcno = 293, .ceq = 239, .cvc = 255};
void s01531(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

const submatrix_info info_s01533{.equation = "POVREALAGSK", .eqno = 272, .statement = 1242, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 240, .cvc = 252};
void s01533(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

const submatrix_info info_s01534{.equation = "POVREALAGSK", .eqno = 272, .statement = 1242, .variable = "povinc",
                                 .vcno = 292, .ceq = 240, .cvc = 254};
void s01534(submatrix_frame& f) { real_income(f, 132); }

const submatrix_info info_s01535{.equation = "POVREALAGSK", .eqno = 272, .statement = 1242, .variable = "ato2",
                                 .vcno = 293, .ceq = 240, .cvc = 255};
void s01535(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

const submatrix_info info_s01537{.equation = "POVREALNAGUNSK", .eqno = 273, .statement = 1245,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 241, .cvc = 253};
void s01537(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

const submatrix_info info_s01538{.equation = "POVREALNAGUNSK", .eqno = 273, .statement = 1245, .variable = "povinc",
                                 .vcno = 292, .ceq = 241, .cvc = 254};
void s01538(submatrix_frame& f) { real_income(f, 133); }

const submatrix_info info_s01539{.equation = "POVREALNAGUNSK", .eqno = 273, .statement = 1245, .variable = "ato2",
                                 .vcno = 293, .ceq = 241, .cvc = 255};
void s01539(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

const std::array<equation_blocks::block_row, 41> m00052_table{{
    equation("E_wpovTransfer"), compiled(info_s01510, s01510), compiled(info_s01511, s01511),
    equation("E_wpovOwnUnsklAgr"), compiled(info_s01512, s01512), compiled(info_s01513, s01513),
    equation("E_wpovOwnUnsklNagr"), compiled(info_s01514, s01514), compiled(info_s01515, s01515),
    equation("E_wpovOwnSklAgr"), compiled(info_s01516, s01516), compiled(info_s01517, s01517),
    equation("E_wpovOwnSklNagr"), compiled(info_s01518, s01518), compiled(info_s01519, s01519),
    equation("E_wpovOwnCapAgr"), compiled(info_s01520, s01520), compiled(info_s01521, s01521),
    equation("E_wpovOwnCapNagr"), compiled(info_s01522, s01522), compiled(info_s01523, s01523),
    equation("POVREALLAND"), compiled(info_s01524, s01524), compiled(info_s01525, s01525), library(),
    compiled(info_s01527, s01527),
    equation("POVREALAGUNSK"), library(), compiled(info_s01529, s01529), compiled(info_s01530, s01530),
    compiled(info_s01531, s01531),
    equation("POVREALAGSK"), library(), compiled(info_s01533, s01533), compiled(info_s01534, s01534),
    compiled(info_s01535, s01535),
    equation("POVREALNAGUNSK"), library(), compiled(info_s01537, s01537), compiled(info_s01538, s01538),
    compiled(info_s01539, s01539),
}};

}  // namespace

equation_blocks::block m00052_rows() { return m00052_table; }

}  // namespace trov_equations
