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
const submatrix_info info_s01541{.equation = "POVREALNAGSK", .eqno = 274, .statement = 1248, .variable = "pmnagr2",
                                 .vcno = 291, .ceq = 242, .cvc = 253};
void s01541(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

const submatrix_info info_s01542{.equation = "POVREALNAGSK", .eqno = 274, .statement = 1248, .variable = "povinc",
                                 .vcno = 292, .ceq = 242, .cvc = 254};
void s01542(submatrix_frame& f) { real_income(f, 134); }

const submatrix_info info_s01543{.equation = "POVREALNAGSK", .eqno = 274, .statement = 1248, .variable = "ato2",
                                 .vcno = 293, .ceq = 242, .cvc = 255};
void s01543(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

const submatrix_info info_s01545{.equation = "POVREALWUNSK", .eqno = 275, .statement = 1250, .variable = "pm2",
                                 .vcno = 289, .ceq = 243, .cvc = 251};
void s01545(submatrix_frame& f) { price_at_region(f, income_sets, 32, unskilled); }

const submatrix_info info_s01546{.equation = "POVREALWUNSK", .eqno = 275, .statement = 1250, .variable = "povinc",
                                 .vcno = 292, .ceq = 243, .cvc = 254};
void s01546(submatrix_frame& f) { real_income(f, 135); }

const submatrix_info info_s01547{.equation = "POVREALWUNSK", .eqno = 275, .statement = 1250, .variable = "ato2",
                                 .vcno = 293, .ceq = 243, .cvc = 255};
void s01547(submatrix_frame& f) { technology_at_region(f, 32, unskilled); }

const submatrix_info info_s01549{.equation = "POVREALWSK", .eqno = 276, .statement = 1252, .variable = "pm2",
                                 .vcno = 289, .ceq = 244, .cvc = 251};
void s01549(submatrix_frame& f) { price_at_region(f, income_sets, 32, skilled); }

const submatrix_info info_s01550{.equation = "POVREALWSK", .eqno = 276, .statement = 1252, .variable = "povinc",
                                 .vcno = 292, .ceq = 244, .cvc = 254};
void s01550(submatrix_frame& f) { real_income(f, 136); }

const submatrix_info info_s01551{.equation = "POVREALWSK", .eqno = 276, .statement = 1252, .variable = "ato2",
                                 .vcno = 293, .ceq = 244, .cvc = 255};
void s01551(submatrix_frame& f) { technology_at_region(f, 32, skilled); }

// POVREALAGCAP(i,k), POVREALNAGCAP(i,k): capital at pmagr or pmnagr
// (element P(123) of set 25) and at ato (element P(87) of set 9).
const submatrix_info info_s01552{.equation = "POVREALAGCAP", .eqno = 277, .statement = 1255, .variable = "pmagr",
                                 .vcno = 21, .ceq = 245, .cvc = 11};
void s01552(submatrix_frame& f) { price_at_region(f, income_sets, 25, 123); }

const submatrix_info info_s01553{.equation = "POVREALAGCAP", .eqno = 277, .statement = 1255, .variable = "ato",
                                 .vcno = 101, .ceq = 245, .cvc = 73};
void s01553(submatrix_frame& f) { technology_at_region(f, 9, 87); }

const submatrix_info info_s01555{.equation = "POVREALAGCAP", .eqno = 277, .statement = 1255, .variable = "povinc",
                                 .vcno = 292, .ceq = 245, .cvc = 254};
void s01555(submatrix_frame& f) { real_income(f, 137); }

const submatrix_info info_s01556{.equation = "POVREALNAGCAP", .eqno = 278, .statement = 1258, .variable = "pmnagr",
                                 .vcno = 22, .ceq = 246, .cvc = 12};
void s01556(submatrix_frame& f) { price_at_region(f, income_sets, 25, 123); }

const submatrix_info info_s01557{.equation = "POVREALNAGCAP", .eqno = 278, .statement = 1258, .variable = "ato",
                                 .vcno = 101, .ceq = 246, .cvc = 73};
void s01557(submatrix_frame& f) { technology_at_region(f, 9, 87); }

const submatrix_info info_s01559{.equation = "POVREALNAGCAP", .eqno = 278, .statement = 1258, .variable = "povinc",
                                 .vcno = 292, .ceq = 246, .cvc = 254};
void s01559(submatrix_frame& f) { real_income(f, 138); }

// POVREALTRANSF(i,k): transfers at y.
const submatrix_info info_s01560{.equation = "POVREALTRANSF", .eqno = 279, .statement = 1260, .variable = "y",
                                 .vcno = 31, .ceq = 247, .cvc = 18};
void s01560(submatrix_frame& f) { poverty::income_at_region(f, income_sets); }

const submatrix_info info_s01562{.equation = "POVREALTRANSF", .eqno = 279, .statement = 1260, .variable = "povinc",
                                 .vcno = 292, .ceq = 247, .cvc = 254};
void s01562(submatrix_frame& f) { real_income(f, 139); }

// POVCHNG_STRATA(i,j,k): c00210(i,f,j,k) (STRATHCOUNT(i,k,j) / 100) at
// povinc(i, f, k) for every f, the quotient rounded once per row and the
// product rounded.
const submatrix_info info_s01564{.equation = "POVCHNG_STRATA", .eqno = 280, .statement = 1261, .variable = "povinc",
                                 .vcno = 292, .ceq = 248, .cvc = 254};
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
const submatrix_info info_s01567{.equation = "pfdland", .eqno = 282, .statement = 1266, .variable = "pm", .vcno = 5,
                                 .ceq = 250, .cvc = 4};
void s01567(submatrix_frame& f) { price_at_region(f, poverty::region_sets, 9, 126); }

const submatrix_info info_s01568{.equation = "pfdland", .eqno = 282, .statement = 1266, .variable = "pfact",
                                 .vcno = 294, .ceq = 250, .cvc = 256};
void s01568(submatrix_frame& f) { factor_price(f, 130); }

const submatrix_info info_s01569{.equation = "pfduag", .eqno = 283, .statement = 1267, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 251, .cvc = 252};
void s01569(submatrix_frame& f) { price_at_region(f, poverty::region_sets, 32, unskilled); }

const submatrix_info info_s01570{.equation = "pfduag", .eqno = 283, .statement = 1267, .variable = "pfact",
                                 .vcno = 294, .ceq = 251, .cvc = 256};
void s01570(submatrix_frame& f) { factor_price(f, 131); }

const std::array<equation_blocks::block_row, 41> m00053_table{{
    equation("POVREALNAGSK"), library(), compiled(info_s01541, s01541), compiled(info_s01542, s01542),
    compiled(info_s01543, s01543),
    equation("POVREALWUNSK"), library(), compiled(info_s01545, s01545), compiled(info_s01546, s01546),
    compiled(info_s01547, s01547),
    equation("POVREALWSK"), library(), compiled(info_s01549, s01549), compiled(info_s01550, s01550),
    compiled(info_s01551, s01551),
    equation("POVREALAGCAP"), compiled(info_s01552, s01552), compiled(info_s01553, s01553), library(),
    compiled(info_s01555, s01555),
    equation("POVREALNAGCAP"), compiled(info_s01556, s01556), compiled(info_s01557, s01557), library(),
    compiled(info_s01559, s01559),
    equation("POVREALTRANSF"), compiled(info_s01560, s01560), library(), compiled(info_s01562, s01562),
    equation("POVCHNG_STRATA"), library(), compiled(info_s01564, s01564),
    equation("POVCHNG_REG"), library(), library(),
    equation("pfdland"), compiled(info_s01567, s01567), compiled(info_s01568, s01568),
    equation("pfduag"), compiled(info_s01569, s01569), compiled(info_s01570, s01570),
}};

}  // namespace

equation_blocks::block m00053_rows() { return m00053_table; }

}  // namespace trov_equations
