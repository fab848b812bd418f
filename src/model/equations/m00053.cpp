// Block m00053: the last real poverty incomes, the poverty change by stratum
// and the links of the poverty factor prices, POVREALNAGSK to pfduag
// (equations 274 to 283, condensed 242 to 251).
#include <array>

#include "model/equations/component_rows.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/equations/poverty_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using poverty::factor_price;
using poverty::income_sets;
using poverty::price_at_region;
using poverty::real_income;
using poverty::skilled;
using poverty::technology_at_region;
using poverty::unskilled;

// POVREALNAGSK(i,k), POVREALWUNSK(i,k), POVREALWSK(i,k): labour at pmnagr2
// or pm2 and ato2.
void s01541(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

void s01542(submatrix_frame& f) { real_income(f, 134); }

void s01543(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

void s01545(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

void s01546(submatrix_frame& f) { real_income(f, 135); }

void s01547(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

void s01549(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

void s01550(submatrix_frame& f) { real_income(f, 136); }

void s01551(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

// POVREALAGCAP(i,k), POVREALNAGCAP(i,k): capital at pmagr or pmnagr
// (element P(123) of set 25) and at ato (element P(87) of set 9).
void s01552(submatrix_frame& f) { price_at_region(f, income_sets, 25, 123); }

void s01553(submatrix_frame& f) { technology_at_region(f, 9, 87); }

void s01555(submatrix_frame& f) { real_income(f, 137); }

void s01556(submatrix_frame& f) { price_at_region(f, income_sets, 25, 123); }

void s01557(submatrix_frame& f) { technology_at_region(f, 9, 87); }

void s01559(submatrix_frame& f) { real_income(f, 138); }

// POVREALTRANSF(i,k): transfers at y.
void s01560(submatrix_frame& f) { poverty::income_at_region(f, income_sets); }

void s01562(submatrix_frame& f) { real_income(f, 139); }

// POVCHNG_STRATA(i,j,k): c00210(i,f,j,k) (STRATHCOUNT(i,k,j) / 100) at
// povinc(i, f, k) for every f, the quotient rounded once per row and the
// product rounded.
void s01564(submatrix_frame& f) {
  const auto count = model_arrays::cs<3>(201);
  const auto c210 = model_arrays::cs<4>(210);
  const std::int32_t n49 = f.size(49);
  const layout<3> povinc({33, 49, 34});
  each_component(f, poverty::stratum_sets, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
    if (n49 == 0) return;
    const float q = count(i, k, j) / 100.0F;
    for (std::int32_t e = 1; e <= n49; ++e) f.add(povinc(i, e, k), c210(i, e, j, k) * q);
  });
}

// pfdland(k), pfduag(k): +1 at pfact(P(s), k), -1 at the price of land
// (pm, P(126)) or of unskilled agricultural labour (pmagr2, P(98)).
void s01567(submatrix_frame& f) { price_at_region(f, poverty::region_sets, 9, 126); }

void s01568(submatrix_frame& f) { factor_price(f, 130); }

void s01569(submatrix_frame& f) { price_at_region(f, poverty::region_sets, 32, unskilled); }

void s01570(submatrix_frame& f) { factor_price(f, 131); }

const std::array<equation_blocks::block_row, 41> m00053_table{{
    equation("POVREALNAGSK"), library(),
    compiled({"POVREALNAGSK", 274, 1248, "pmnagr2", 291, 242, 253}, s01541),
    compiled({"POVREALNAGSK", 274, 1248, "povinc", 292, 242, 254}, s01542),
    compiled({"POVREALNAGSK", 274, 1248, "ato2", 293, 242, 255}, s01543),
    equation("POVREALWUNSK"), library(),
    compiled({"POVREALWUNSK", 275, 1250, "pm2", 289, 243, 251}, s01545),
    compiled({"POVREALWUNSK", 275, 1250, "povinc", 292, 243, 254}, s01546),
    compiled({"POVREALWUNSK", 275, 1250, "ato2", 293, 243, 255}, s01547),
    equation("POVREALWSK"), library(),
    compiled({"POVREALWSK", 276, 1252, "pm2", 289, 244, 251}, s01549),
    compiled({"POVREALWSK", 276, 1252, "povinc", 292, 244, 254}, s01550),
    compiled({"POVREALWSK", 276, 1252, "ato2", 293, 244, 255}, s01551),
    equation("POVREALAGCAP"),
    compiled({"POVREALAGCAP", 277, 1255, "pmagr", 21, 245, 11}, s01552),
    compiled({"POVREALAGCAP", 277, 1255, "ato", 101, 245, 73}, s01553), library(),
    compiled({"POVREALAGCAP", 277, 1255, "povinc", 292, 245, 254}, s01555),
    equation("POVREALNAGCAP"),
    compiled({"POVREALNAGCAP", 278, 1258, "pmnagr", 22, 246, 12}, s01556),
    compiled({"POVREALNAGCAP", 278, 1258, "ato", 101, 246, 73}, s01557), library(),
    compiled({"POVREALNAGCAP", 278, 1258, "povinc", 292, 246, 254}, s01559),
    equation("POVREALTRANSF"),
    compiled({"POVREALTRANSF", 279, 1260, "y", 31, 247, 18}, s01560), library(),
    compiled({"POVREALTRANSF", 279, 1260, "povinc", 292, 247, 254}, s01562),
    equation("POVCHNG_STRATA"), library(),
    compiled({"POVCHNG_STRATA", 280, 1261, "povinc", 292, 248, 254}, s01564),
    equation("POVCHNG_REG"), library(), library(),
    equation("pfdland"),
    compiled({"pfdland", 282, 1266, "pm", 5, 250, 4}, s01567),
    compiled({"pfdland", 282, 1266, "pfact", 294, 250, 256}, s01568),
    equation("pfduag"),
    compiled({"pfduag", 283, 1267, "pmagr2", 290, 251, 252}, s01569),
    compiled({"pfduag", 283, 1267, "pfact", 294, 251, 256}, s01570),
}};

}  // namespace

equation_blocks::block m00053_rows() { return m00053_table; }

}  // namespace trov_equations
