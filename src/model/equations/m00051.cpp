// Block m00051: the poverty module's factor-price indices pm2, pmagr2 and
// pmnagr2 of unskilled labour, skilled labour and capital, and the land and
// wage earnings of the strata, E_ypovreal to E_wpovWgSkl (equations 250 to
// 262, condensed 218 to 230). An index equation has a row per region r: +1
// at the index's fixed element, minus the weights (or -1 for capital) at the
// fixed elements of the summed price.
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
using model_arrays::cs;
using poverty::capital;
using poverty::first;
using poverty::skilled;
using poverty::unskilled;

// Rows r (merging): -w(t, r) at (P(s_t), r) of a price over (set n, set 1)
// for the terms t = 1, 2, .. in order, each subtracted from the row's entry
// where its column is taken already.
template <std::size_t T, typename Weight>
void index_terms(submatrix_frame& f, std::int32_t n, const std::array<std::int32_t, T>& subsets, Weight&& w) {
  const layout<2> col({n, 1});
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t r) {
    for (std::size_t t = 0; t < T; ++t) f.add(col(first(subsets[t]), r), -w(static_cast<std::int32_t>(t) + 1, r));
  });
}

// Rows r: the constant v at (P(s), r) of a variable over (set n, set 1).
void fixed_constant(submatrix_frame& f, std::int32_t n, std::int32_t s, float v) {
  const layout<2> col({n, 1});
  each_component(f, std::array{1}, [&](std::int32_t, std::int32_t r) { f.add_constant(col(first(s), r), v); });
}

// The weights of the agricultural or the non-agricultural sector: sUS or
// sSS at (P(sector), t, r).
void sector_terms(submatrix_frame& f, std::int32_t weight, std::int32_t sector, const auto& subsets) {
  const auto w = cs<3>(weight);
  index_terms(f, 25, subsets, [&](std::int32_t t, std::int32_t r) { return w(first(sector), t, r); });
}

// E_pm2_unsklab(r), E_pm2_sklab(r), E_pm2_cap(r).
const submatrix_info info_s01486{.equation = "E_pm2_unsklab", .eqno = 251, .statement = 1198, .variable = "pm",
                                 .vcno = 5, .ceq = 219, .cvc = 4, .merging = true};
void s01486(submatrix_frame& f) {
  const auto sut = cs<2>(207);
  index_terms(f, 9, std::array{105, 108, 111}, [&](std::int32_t t, std::int32_t r) { return sut(t, r); });
}

const submatrix_info info_s01487{.equation = "E_pm2_unsklab", .eqno = 251, .statement = 1198, .variable = "pm2",
                                 .vcno = 289, .ceq = 219, .cvc = 251};
void s01487(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

const submatrix_info info_s01488{.equation = "E_pm2_sklab", .eqno = 252, .statement = 1199, .variable = "pm",
                                 .vcno = 5, .ceq = 220, .cvc = 4, .merging = true};
void s01488(submatrix_frame& f) {
  const auto sst = cs<2>(208);
  index_terms(f, 9, std::array{121, 118}, [&](std::int32_t t, std::int32_t r) { return sst(t, r); });
}

const submatrix_info info_s01489{.equation = "E_pm2_sklab", .eqno = 252, .statement = 1199, .variable = "pm2",
                                 .vcno = 289, .ceq = 220, .cvc = 251};
void s01489(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

const submatrix_info info_s01490{.equation = "E_pm2_cap", .eqno = 253, .statement = 1200, .variable = "pm",
                                 .vcno = 5, .ceq = 221, .cvc = 4};
void s01490(submatrix_frame& f) { fixed_constant(f, 9, 87, -1.0F); }

const submatrix_info info_s01491{.equation = "E_pm2_cap", .eqno = 253, .statement = 1200, .variable = "pm2",
                                 .vcno = 289, .ceq = 221, .cvc = 251};
void s01491(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_pmagr2_unsklab(r), E_pmagr2_sklab(r), E_pmagr2_cap(r).
const submatrix_info info_s01492{.equation = "E_pmagr2_unsklab", .eqno = 254, .statement = 1202,
                                 .variable = "pmagr", .vcno = 21, .ceq = 222, .cvc = 11, .merging = true};
void s01492(submatrix_frame& f) { sector_terms(f, 203, poverty::agr, std::array{99, 100, 101}); }

const submatrix_info info_s01493{.equation = "E_pmagr2_unsklab", .eqno = 254, .statement = 1202,
                                 .variable = "pmagr2", .vcno = 290, .ceq = 222, .cvc = 252};
void s01493(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

const submatrix_info info_s01494{.equation = "E_pmagr2_sklab", .eqno = 255, .statement = 1203, .variable = "pmagr",
                                 .vcno = 21, .ceq = 223, .cvc = 11, .merging = true};
void s01494(submatrix_frame& f) { sector_terms(f, 204, poverty::agr, std::array{114, 113}); }

const submatrix_info info_s01495{.equation = "E_pmagr2_sklab", .eqno = 255, .statement = 1203, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 223, .cvc = 252};
void s01495(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

const submatrix_info info_s01496{.equation = "E_pmagr2_cap", .eqno = 256, .statement = 1204, .variable = "pmagr",
                                 .vcno = 21, .ceq = 224, .cvc = 11};
void s01496(submatrix_frame& f) { fixed_constant(f, 25, 123, -1.0F); }

const submatrix_info info_s01497{.equation = "E_pmagr2_cap", .eqno = 256, .statement = 1204, .variable = "pmagr2",
                                 .vcno = 290, .ceq = 224, .cvc = 252};
void s01497(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_pmnagr2_unsklab(r), E_pmnagr2_sklab(r), E_pmnagr2_cap(r).
const submatrix_info info_s01498{.equation = "E_pmnagr2_unsklab", .eqno = 257, .statement = 1206,
                                 .variable = "pmnagr", .vcno = 22, .ceq = 225, .cvc = 12, .merging = true};
void s01498(submatrix_frame& f) { sector_terms(f, 203, poverty::nagr, std::array{99, 100, 101}); }

const submatrix_info info_s01499{.equation = "E_pmnagr2_unsklab", .eqno = 257, .statement = 1206,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 225, .cvc = 253};
void s01499(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

const submatrix_info info_s01500{.equation = "E_pmnagr2_sklab", .eqno = 258, .statement = 1207,
                                 .variable = "pmnagr", .vcno = 22, .ceq = 226, .cvc = 12, .merging = true};
void s01500(submatrix_frame& f) { sector_terms(f, 204, poverty::nagr, std::array{114, 113}); }

const submatrix_info info_s01501{.equation = "E_pmnagr2_sklab", .eqno = 258, .statement = 1207,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 226, .cvc = 253};
void s01501(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

const submatrix_info info_s01502{.equation = "E_pmnagr2_cap", .eqno = 259, .statement = 1208, .variable = "pmnagr",
                                 .vcno = 22, .ceq = 227, .cvc = 12};
void s01502(submatrix_frame& f) { fixed_constant(f, 25, 123, -1.0F); }

const submatrix_info info_s01503{.equation = "E_pmnagr2_cap", .eqno = 259, .statement = 1208,
                                 .variable = "pmnagr2", .vcno = 291, .ceq = 227, .cvc = 253};
void s01503(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_wpovLand(i,j,k), E_wpovWgUnskl(i,j,k), E_wpovWgSkl(i,j,k): +1 at the
// earnings of wpov, -1 at the factor's price at M(91, k).
const submatrix_info info_s01504{.equation = "E_wpovLand", .eqno = 260, .statement = 1212, .variable = "pm",
                                 .vcno = 5, .ceq = 228, .cvc = 4};
void s01504(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 9, 126); }

const submatrix_info info_s01505{.equation = "E_wpovLand", .eqno = 260, .statement = 1212, .variable = "wpov",
                                 .vcno = 272, .ceq = 228, .cvc = 234};
void s01505(submatrix_frame& f) { poverty::stratum_earnings(f, 125); }

const submatrix_info info_s01506{.equation = "E_wpovWgUnskl", .eqno = 261, .statement = 1215, .variable = "wpov",
                                 .vcno = 272, .ceq = 229, .cvc = 234};
void s01506(submatrix_frame& f) { poverty::stratum_earnings(f, 127); }

const submatrix_info info_s01507{.equation = "E_wpovWgUnskl", .eqno = 261, .statement = 1215, .variable = "pm2",
                                 .vcno = 289, .ceq = 229, .cvc = 251};
void s01507(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 32, unskilled); }

const submatrix_info info_s01508{.equation = "E_wpovWgSkl", .eqno = 262, .statement = 1218, .variable = "wpov",
                                 .vcno = 272, .ceq = 230, .cvc = 234};
void s01508(submatrix_frame& f) { poverty::stratum_earnings(f, 128); }

const submatrix_info info_s01509{.equation = "E_wpovWgSkl", .eqno = 262, .statement = 1218, .variable = "pm2",
                                 .vcno = 289, .ceq = 230, .cvc = 251};
void s01509(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 32, skilled); }

const std::array<equation_blocks::block_row, 40> m00051_table{{
    equation("E_ypovreal"), library(), library(), library(),
    equation("E_pm2_unsklab"), compiled(info_s01486, s01486), compiled(info_s01487, s01487),
    equation("E_pm2_sklab"), compiled(info_s01488, s01488), compiled(info_s01489, s01489),
    equation("E_pm2_cap"), compiled(info_s01490, s01490), compiled(info_s01491, s01491),
    equation("E_pmagr2_unsklab"), compiled(info_s01492, s01492), compiled(info_s01493, s01493),
    equation("E_pmagr2_sklab"), compiled(info_s01494, s01494), compiled(info_s01495, s01495),
    equation("E_pmagr2_cap"), compiled(info_s01496, s01496), compiled(info_s01497, s01497),
    equation("E_pmnagr2_unsklab"), compiled(info_s01498, s01498), compiled(info_s01499, s01499),
    equation("E_pmnagr2_sklab"), compiled(info_s01500, s01500), compiled(info_s01501, s01501),
    equation("E_pmnagr2_cap"), compiled(info_s01502, s01502), compiled(info_s01503, s01503),
    equation("E_wpovLand"), compiled(info_s01504, s01504), compiled(info_s01505, s01505),
    equation("E_wpovWgUnskl"), compiled(info_s01506, s01506), compiled(info_s01507, s01507),
    equation("E_wpovWgSkl"), compiled(info_s01508, s01508), compiled(info_s01509, s01509),
}};

}  // namespace

equation_blocks::block m00051_rows() { return m00051_table; }

}  // namespace trov_equations
