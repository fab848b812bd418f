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
void s01486(submatrix_frame& f) {
  const auto sut = cs<2>(207);
  index_terms(f, 9, std::array{105, 108, 111}, [&](std::int32_t t, std::int32_t r) { return sut(t, r); });
}

void s01487(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

void s01488(submatrix_frame& f) {
  const auto sst = cs<2>(208);
  index_terms(f, 9, std::array{121, 118}, [&](std::int32_t t, std::int32_t r) { return sst(t, r); });
}

void s01489(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

void s01490(submatrix_frame& f) { fixed_constant(f, 9, 87, -1.0F); }

void s01491(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_pmagr2_unsklab(r), E_pmagr2_sklab(r), E_pmagr2_cap(r).
void s01492(submatrix_frame& f) { sector_terms(f, 203, poverty::agr, std::array{99, 100, 101}); }

void s01493(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

void s01494(submatrix_frame& f) { sector_terms(f, 204, poverty::agr, std::array{114, 113}); }

void s01495(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

void s01496(submatrix_frame& f) { fixed_constant(f, 25, 123, -1.0F); }

void s01497(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_pmnagr2_unsklab(r), E_pmnagr2_sklab(r), E_pmnagr2_cap(r).
void s01498(submatrix_frame& f) { sector_terms(f, 203, poverty::nagr, std::array{99, 100, 101}); }

void s01499(submatrix_frame& f) { fixed_constant(f, 32, unskilled, 1.0F); }

void s01500(submatrix_frame& f) { sector_terms(f, 204, poverty::nagr, std::array{114, 113}); }

void s01501(submatrix_frame& f) { fixed_constant(f, 32, skilled, 1.0F); }

void s01502(submatrix_frame& f) { fixed_constant(f, 25, 123, -1.0F); }

void s01503(submatrix_frame& f) { fixed_constant(f, 32, capital, 1.0F); }

// E_wpovLand(i,j,k), E_wpovWgUnskl(i,j,k), E_wpovWgSkl(i,j,k): +1 at the
// earnings of wpov, -1 at the factor's price at M(91, k).
void s01504(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 9, 126); }

void s01505(submatrix_frame& f) { poverty::stratum_earnings(f, 125); }

void s01506(submatrix_frame& f) { poverty::stratum_earnings(f, 127); }

void s01507(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 32, unskilled); }

void s01508(submatrix_frame& f) { poverty::stratum_earnings(f, 128); }

void s01509(submatrix_frame& f) { poverty::price_at_region(f, poverty::stratum_sets, 32, skilled); }

const std::array<equation_blocks::block_row, 40> m00051_table{{
    equation("E_ypovreal"), library(), library(), library(),
    equation("E_pm2_unsklab"),
    compiled({"E_pm2_unsklab", 251, 1198, "pm", 5, 219, 4, true}, s01486),
    compiled({"E_pm2_unsklab", 251, 1198, "pm2", 289, 219, 251}, s01487),
    equation("E_pm2_sklab"),
    compiled({"E_pm2_sklab", 252, 1199, "pm", 5, 220, 4, true}, s01488),
    compiled({"E_pm2_sklab", 252, 1199, "pm2", 289, 220, 251}, s01489),
    equation("E_pm2_cap"),
    compiled({"E_pm2_cap", 253, 1200, "pm", 5, 221, 4}, s01490),
    compiled({"E_pm2_cap", 253, 1200, "pm2", 289, 221, 251}, s01491),
    equation("E_pmagr2_unsklab"),
    compiled({"E_pmagr2_unsklab", 254, 1202, "pmagr", 21, 222, 11, true}, s01492),
    compiled({"E_pmagr2_unsklab", 254, 1202, "pmagr2", 290, 222, 252}, s01493),
    equation("E_pmagr2_sklab"),
    compiled({"E_pmagr2_sklab", 255, 1203, "pmagr", 21, 223, 11, true}, s01494),
    compiled({"E_pmagr2_sklab", 255, 1203, "pmagr2", 290, 223, 252}, s01495),
    equation("E_pmagr2_cap"),
    compiled({"E_pmagr2_cap", 256, 1204, "pmagr", 21, 224, 11}, s01496),
    compiled({"E_pmagr2_cap", 256, 1204, "pmagr2", 290, 224, 252}, s01497),
    equation("E_pmnagr2_unsklab"),
    compiled({"E_pmnagr2_unsklab", 257, 1206, "pmnagr", 22, 225, 12, true}, s01498),
    compiled({"E_pmnagr2_unsklab", 257, 1206, "pmnagr2", 291, 225, 253}, s01499),
    equation("E_pmnagr2_sklab"),
    compiled({"E_pmnagr2_sklab", 258, 1207, "pmnagr", 22, 226, 12, true}, s01500),
    compiled({"E_pmnagr2_sklab", 258, 1207, "pmnagr2", 291, 226, 253}, s01501),
    equation("E_pmnagr2_cap"),
    compiled({"E_pmnagr2_cap", 259, 1208, "pmnagr", 22, 227, 12}, s01502),
    compiled({"E_pmnagr2_cap", 259, 1208, "pmnagr2", 291, 227, 253}, s01503),
    equation("E_wpovLand"),
    compiled({"E_wpovLand", 260, 1212, "pm", 5, 228, 4}, s01504),
    compiled({"E_wpovLand", 260, 1212, "wpov", 272, 228, 234}, s01505),
    equation("E_wpovWgUnskl"),
    compiled({"E_wpovWgUnskl", 261, 1215, "wpov", 272, 229, 234}, s01506),
    compiled({"E_wpovWgUnskl", 261, 1215, "pm2", 289, 229, 251}, s01507),
    equation("E_wpovWgSkl"),
    compiled({"E_wpovWgSkl", 262, 1218, "wpov", 272, 230, 234}, s01508),
    compiled({"E_wpovWgSkl", 262, 1218, "pm2", 289, 230, 251}, s01509),
}};

}  // namespace

equation_blocks::block m00051_rows() { return m00051_table; }

}  // namespace trov_equations
