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
void s01510(submatrix_frame& f) { poverty::income_at_region(f, stratum_sets); }

void s01511(submatrix_frame& f) { poverty::stratum_earnings(f, 129); }

// The ownership earnings: labour at pmagr2 and pmnagr2, capital at pmagr and
// pmnagr.
void s01512(submatrix_frame& f) { ownership(f, agr, unskilled); }

void s01513(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, unskilled); }

void s01514(submatrix_frame& f) { ownership(f, nagr, unskilled); }

void s01515(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, unskilled); }

void s01516(submatrix_frame& f) { ownership(f, agr, skilled); }

void s01517(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, skilled); }

void s01518(submatrix_frame& f) { ownership(f, nagr, skilled); }

void s01519(submatrix_frame& f) { price_at_region(f, stratum_sets, 32, skilled); }

void s01520(submatrix_frame& f) { price_at_region(f, stratum_sets, 25, 123); }

void s01521(submatrix_frame& f) { ownership(f, agr, capital); }

void s01522(submatrix_frame& f) { price_at_region(f, stratum_sets, 25, 123); }

void s01523(submatrix_frame& f) { ownership(f, nagr, capital); }

// POVREALLAND(i,k): land at pm and ato, element P(126) of set 9.
void s01524(submatrix_frame& f) { price_at_region(f, income_sets, 9, 126); }

void s01525(submatrix_frame& f) { technology_at_region(f, 9, 126); }

void s01527(submatrix_frame& f) { real_income(f, 130); }

// POVREALAGUNSK(i,k), POVREALAGSK(i,k), POVREALNAGUNSK(i,k): labour at
// pmagr2 or pmnagr2 and ato2.
void s01529(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

void s01530(submatrix_frame& f) { real_income(f, 131); }

void s01531(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

void s01533(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

void s01534(submatrix_frame& f) { real_income(f, 132); }

void s01535(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

void s01537(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

void s01538(submatrix_frame& f) { real_income(f, 133); }

void s01539(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

const std::array<equation_blocks::block_row, 41> m00052_table{{
    equation("E_wpovTransfer"),
    compiled({"E_wpovTransfer", 263, 1221, "y", 31, 231, 18}, s01510),
    compiled({"E_wpovTransfer", 263, 1221, "wpov", 272, 231, 234}, s01511),
    equation("E_wpovOwnUnsklAgr"),
    compiled({"E_wpovOwnUnsklAgr", 264, 1222, "wpovsec", 281, 232, 243}, s01512),
    compiled({"E_wpovOwnUnsklAgr", 264, 1222, "pmagr2", 290, 232, 252}, s01513),
    equation("E_wpovOwnUnsklNagr"),
    compiled({"E_wpovOwnUnsklNagr", 265, 1223, "wpovsec", 281, 233, 243}, s01514),
    compiled({"E_wpovOwnUnsklNagr", 265, 1223, "pmnagr2", 291, 233, 253}, s01515),
    equation("E_wpovOwnSklAgr"),
    compiled({"E_wpovOwnSklAgr", 266, 1224, "wpovsec", 281, 234, 243}, s01516),
    compiled({"E_wpovOwnSklAgr", 266, 1224, "pmagr2", 290, 234, 252}, s01517),
    equation("E_wpovOwnSklNagr"),
    compiled({"E_wpovOwnSklNagr", 267, 1225, "wpovsec", 281, 235, 243}, s01518),
    compiled({"E_wpovOwnSklNagr", 267, 1225, "pmnagr2", 291, 235, 253}, s01519),
    equation("E_wpovOwnCapAgr"),
    compiled({"E_wpovOwnCapAgr", 268, 1226, "pmagr", 21, 236, 11}, s01520),
    compiled({"E_wpovOwnCapAgr", 268, 1226, "wpovsec", 281, 236, 243}, s01521),
    equation("E_wpovOwnCapNagr"),
    compiled({"E_wpovOwnCapNagr", 269, 1227, "pmnagr", 22, 237, 12}, s01522),
    compiled({"E_wpovOwnCapNagr", 269, 1227, "wpovsec", 281, 237, 243}, s01523),
    equation("POVREALLAND"),
    compiled({"POVREALLAND", 270, 1236, "pm", 5, 238, 4}, s01524),
    compiled({"POVREALLAND", 270, 1236, "ato", 101, 238, 73}, s01525), library(),
    compiled({"POVREALLAND", 270, 1236, "povinc", 292, 238, 254}, s01527),
    equation("POVREALAGUNSK"), library(),
    compiled({"POVREALAGUNSK", 271, 1239, "pmagr2", 290, 239, 252}, s01529),
    compiled({"POVREALAGUNSK", 271, 1239, "povinc", 292, 239, 254}, s01530),
    compiled({"POVREALAGUNSK", 271, 1239, "ato2", 293, 239, 255}, s01531),
    equation("POVREALAGSK"), library(),
    compiled({"POVREALAGSK", 272, 1242, "pmagr2", 290, 240, 252}, s01533),
    compiled({"POVREALAGSK", 272, 1242, "povinc", 292, 240, 254}, s01534),
    compiled({"POVREALAGSK", 272, 1242, "ato2", 293, 240, 255}, s01535),
    equation("POVREALNAGUNSK"), library(),
    compiled({"POVREALNAGUNSK", 273, 1245, "pmnagr2", 291, 241, 253}, s01537),
    compiled({"POVREALNAGUNSK", 273, 1245, "povinc", 292, 241, 254}, s01538),
    compiled({"POVREALNAGUNSK", 273, 1245, "ato2", 293, 241, 255}, s01539),
}};

}  // namespace

equation_blocks::block m00052_rows() { return m00052_table; }

}  // namespace trov_equations
