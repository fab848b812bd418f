// Block m00026: the factor-use equation, the factor prices and the ratios of
// factor-use and intermediate-use taxes, tfeqn to TIURATIO (equations 37 to
// 47, condensed 24 to 29). The TFURATIO routines, but those of pmes and
// del_taxrfu, merge terms that reach one column of a row.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// An index over `set`, placed in a larger set by `subset` (0: the index
// itself).
struct placed_set {
  std::int32_t set = 0, subset = 0;
};

std::int32_t place(const submatrix_frame& f, placed_set s, std::int32_t i) { return s.subset != 0 ? f.ss(s.subset, i) : i; }

// The factor-price equations (i, j, r), i over `factors` placed in set 6 and
// j over `sectors` placed in set 7: the constant v at pfe or tf (p(i), q(j),
// r), one entry per row.
void factor_price(submatrix_frame& f, placed_set factors, placed_set sectors, float v) {
  const std::int32_t n1 = f.size(1), nj = f.size(sectors.set), ni = f.size(factors.set);
  const std::int32_t n6 = f.size(6), n7 = f.size(7);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= nj; ++j) {
      for (std::int32_t i = 1; i <= ni; ++i) {
        const std::int32_t col = place(f, factors, i) + n6 * ((place(f, sectors, j) - 1) + n7 * (r - 1));
        f.row(i + ni * ((j - 1) + nj * (r - 1)), [&] { f.add_constant(col, v); });
      }
    }
  }
}

constexpr placed_set agr_factors{25, 78}, sp_factors{24, 75};
constexpr placed_set agr_sectors{12, 22}, nagr_sectors{13, 25}, all_sectors{7, 0};

const submatrix_info info_s00514{.equation = "AGRPFACTPRICE", .eqno = 38, .statement = 436, .variable = "pfe",
                                 .vcno = 15, .ceq = 25, .cvc = 9};
void s00514(submatrix_frame& f) { factor_price(f, agr_factors, agr_sectors, 1.0F); }
const submatrix_info info_s00516{.equation = "AGRPFACTPRICE", .eqno = 38, .statement = 436, .variable = "tf",
                                 .vcno = 92, .ceq = 25, .cvc = 64};
void s00516(submatrix_frame& f) { factor_price(f, agr_factors, agr_sectors, -1.0F); }
const submatrix_info info_s00517{.equation = "NAGRPFACTPRICE", .eqno = 39, .statement = 437, .variable = "pfe",
                                 .vcno = 15, .ceq = 26, .cvc = 9};
void s00517(submatrix_frame& f) { factor_price(f, agr_factors, nagr_sectors, 1.0F); }
const submatrix_info info_s00519{.equation = "NAGRPFACTPRICE", .eqno = 39, .statement = 437, .variable = "tf",
                                 .vcno = 92, .ceq = 26, .cvc = 64};
void s00519(submatrix_frame& f) { factor_price(f, agr_factors, nagr_sectors, -1.0F); }
const submatrix_info info_s00520{.equation = "SPFACTPRICE", .eqno = 40, .statement = 438, .variable = "pfe",
                                 .vcno = 15, .ceq = 27, .cvc = 9};
void s00520(submatrix_frame& f) { factor_price(f, sp_factors, all_sectors, 1.0F); }
const submatrix_info info_s00522{.equation = "SPFACTPRICE", .eqno = 40, .statement = 438, .variable = "tf",
                                 .vcno = 92, .ceq = 27, .cvc = 64};
void s00522(submatrix_frame& f) { factor_price(f, sp_factors, all_sectors, -1.0F); }

// TFURATIO(r): a row per region, the terms one after another.
template <typename Terms>
void ratio_rows(submatrix_frame& f, Terms&& terms) {
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { terms(r); });
}

// The sectors in three groups: those of set 12 and of set 13 (each placed in
// set 7) and every sector of set 7. For each group in turn, c_g(j, r) at the
// column of the group's element j placed by `into` (set 9 or set 7), plus
// `offset` (r - 1) when the variable has a block of columns per region.
void by_sector_groups(submatrix_frame& f, const std::array<placed_set, 3>& into, const std::array<std::int32_t, 3>& coefs,
                      std::int32_t offset) {
  const std::array<std::int32_t, 3> sets{12, 13, 7};
  const std::array c{cs<2>(coefs[0]), cs<2>(coefs[1]), cs<2>(coefs[2])};
  ratio_rows(f, [&](std::int32_t r) {
    for (std::size_t g = 0; g < 3; ++g) {
      const std::int32_t n = f.size(sets[g]);
      for (std::int32_t j = 1; j <= n; ++j) f.add(place(f, into[g], j) + offset * (r - 1), c[g](j, r));
    }
  });
}

constexpr std::array<placed_set, 3> sectors_in_9{{{12, 24}, {13, 26}, {7, 17}}};
constexpr std::array<placed_set, 3> sectors_in_7{{{12, 22}, {13, 25}, {7, 0}}};

constexpr submatrix_info tfu_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc, bool merging) {
  return {.equation = "TFURATIO", .eqno = 43, .statement = 452, .variable = variable, .vcno = vcno, .ceq = 28,
          .cvc = cvc, .merging = merging};
}

const submatrix_info info_s00523 = tfu_info("ps", 13, 7, true);
void s00523(submatrix_frame& f) { by_sector_groups(f, sectors_in_9, {275, 276, 277}, f.size(9)); }
const submatrix_info info_s00524 = tfu_info("qo", 14, 8, true);
void s00524(submatrix_frame& f) { by_sector_groups(f, sectors_in_9, {278, 279, 280}, f.size(9)); }

// pfe and afeall over (set 6, set 7, set 1): for each sector group, a term
// of the factors of one kind at (m(k), b) from ETAX and c00080 (factors of
// set 25 for the sectors of sets 12 and 13, of set 24 for those of set 7),
// and a term c_g(a, j, r) for every factor a of set 6 at (a, b).
// Column (a, b) of row r.
std::int32_t factor_column(const submatrix_frame& f, std::int32_t a, std::int32_t b, std::int32_t r) {
  return a + f.size(6) * ((b - 1) + f.size(7) * (r - 1));
}

template <typename Product>
void factor_term(submatrix_frame& f, placed_set sectors, placed_set factors, std::int32_t r, Product&& product) {
  const std::int32_t nj = f.size(sectors.set), nk = f.size(factors.set);
  for (std::int32_t j = 1; j <= nj; ++j) {
    const std::int32_t b = place(f, sectors, j);
    for (std::int32_t k = 1; k <= nk; ++k) {
      const std::int32_t a = f.ss(factors.subset, k);
      f.add(factor_column(f, a, b, r), product(a, b));
    }
  }
}

void all_factors_term(submatrix_frame& f, placed_set sectors, std::int32_t coef, std::int32_t r) {
  const auto c = cs<3>(coef);
  const std::int32_t nj = f.size(sectors.set), n6 = f.size(6);
  for (std::int32_t j = 1; j <= nj; ++j) {
    const std::int32_t b = place(f, sectors, j);
    for (std::int32_t a = 1; a <= n6; ++a) f.add(factor_column(f, a, b, r), c(a, j, r));
  }
}

constexpr std::array<placed_set, 3> factors_of_groups{{agr_factors, agr_factors, sp_factors}};

const submatrix_info info_s00525 = tfu_info("pfe", 15, 9, true);
void s00525(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const auto c80 = cs<2>(80);
  const std::array<std::int32_t, 3> coefs{281, 282, 283};
  ratio_rows(f, [&](std::int32_t r) {
    for (std::size_t g = 0; g < 3; ++g) {
      factor_term(f, sectors_in_7[g], factors_of_groups[g], r,
                  [&](std::int32_t a, std::int32_t b) { return etax(a, b, r) * c80(b, r); });
      all_factors_term(f, sectors_in_7[g], coefs[g], r);
    }
  });
}

const submatrix_info info_s00528 = tfu_info("pmes", 23, 13, false);
void s00528(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const std::int32_t n7 = f.size(7), n24 = f.size(24);
  ratio_rows(f, [&](std::int32_t r) {
    for (std::int32_t b = 1; b <= n7; ++b) {
      for (std::int32_t k = 1; k <= n24; ++k) f.add(k + n24 * ((b - 1) + n7 * (r - 1)), -etax(f.ss(75, k), b, r));
    }
  });
}

const submatrix_info info_s00530 = tfu_info("del_taxrfu", 49, 35, false);
void s00530(submatrix_frame& f) { income_per_region(f); }

const submatrix_info info_s00531 = tfu_info("aosec", 78, 52, true);
void s00531(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, 0); }
const submatrix_info info_s00533 = tfu_info("aoall", 80, 54, true);
void s00533(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, f.size(7)); }
const submatrix_info info_s00534 = tfu_info("avasec", 81, 55, true);
void s00534(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, 0); }

// tf: -VFA at the factors of set 25 (VFA through subset 79, the column
// through subset 78), then at those of set 24 (subsets 76 and 75).
const submatrix_info info_s00536 = tfu_info("tf", 92, 64, true);
void s00536(submatrix_frame& f) {
  const auto vfa = cs<3>(30);
  const std::int32_t n7 = f.size(7);
  const std::array<std::array<std::int32_t, 3>, 2> kinds{{{25, 79, 78}, {24, 76, 75}}};  // set, VFA's, column's
  ratio_rows(f, [&](std::int32_t r) {
    for (const auto& [set, in_8, in_6] : kinds) {
      const std::int32_t nk = f.size(set);
      for (std::int32_t b = 1; b <= n7; ++b) {
        for (std::int32_t k = 1; k <= nk; ++k) f.add(factor_column(f, f.ss(in_6, k), b, r), -vfa(f.ss(in_8, k), b, r));
      }
    }
  });
}

// afecom: C00290(a, r) at every factor a, C00291(k, r) at m78(k), C00292(k, r)
// at m75(k).
const submatrix_info info_s00537 = tfu_info("afecom", 95, 67, true);
void s00537(submatrix_frame& f) {
  const std::array<std::int32_t, 3> sets{6, 25, 24};
  const std::array<std::int32_t, 3> subsets{0, 78, 75};
  const std::array c{cs<2>(290), cs<2>(291), cs<2>(292)};
  ratio_rows(f, [&](std::int32_t r) {
    for (std::size_t g = 0; g < 3; ++g) {
      const std::int32_t n = f.size(sets[g]);
      for (std::int32_t k = 1; k <= n; ++k) f.add(place(f, {sets[g], subsets[g]}, k), c[g](k, r));
    }
  });
}

const submatrix_info info_s00538 = tfu_info("afesec", 96, 68, true);
void s00538(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {293, 294, 295}, 0); }

// afeall: the coefficient term of each group first, then ETAX (c00080 - 1)
// subtracted.
const submatrix_info info_s00540 = tfu_info("afeall", 98, 70, true);
void s00540(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const auto c80 = cs<2>(80);
  const std::array<std::int32_t, 3> coefs{297, 298, 299};
  ratio_rows(f, [&](std::int32_t r) {
    for (std::size_t g = 0; g < 3; ++g) {
      all_factors_term(f, sectors_in_7[g], coefs[g], r);
      factor_term(f, sectors_in_7[g], factors_of_groups[g], r, [&](std::int32_t a, std::int32_t b) {
        const float u = c80(b, r) - 1.0F;
        return -(etax(a, b, r) * u);
      });
    }
  });
}

// TIURATIO(r).
constexpr submatrix_info tiu_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "TIURATIO", .eqno = 47, .statement = 460, .variable = variable, .vcno = vcno, .ceq = 29,
          .cvc = cvc};
}

const submatrix_info info_s00541 = tiu_info("pm", 5, 4);
void s00541(submatrix_frame& f) { pm_per_region(f, 255, 1.0F); }
const submatrix_info info_s00545 = tiu_info("del_taxriu", 48, 34);
void s00545(submatrix_frame& f) { income_per_region(f); }

// tfd and tfm: -t(k, j, r) at (k, j, r) for every j of set 7 and good k.
template <typename Value>
void intermediate_use(submatrix_frame& f, Value&& t) {
  const std::int32_t n2 = f.size(2), n7 = f.size(7);
  ratio_rows(f, [&](std::int32_t r) {
    for (std::int32_t j = 1; j <= n7; ++j) {
      for (std::int32_t k = 1; k <= n2; ++k) f.add(k + n2 * ((j - 1) + n7 * (r - 1)), -t(k, j, r));
    }
  });
}

const submatrix_info info_s00547 = tiu_info("tfd", 99, 71);
void s00547(submatrix_frame& f) {
  const auto vdfa = cs<3>(19), iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  intermediate_use(f, [&](std::int32_t k, std::int32_t j, std::int32_t r) {
    const float u = 1.0F - fmshr(k, j, r);
    return iftax(k, j, r) * c56(k) * u + vdfa(k, j, r);
  });
}

const submatrix_info info_s00548 = tiu_info("tfm", 100, 72);
void s00548(submatrix_frame& f) {
  const auto vifa = cs<3>(20), iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  intermediate_use(f, [&](std::int32_t k, std::int32_t j, std::int32_t r) {
    const float u = fmshr(k, j, r) * c56(k);
    return vifa(k, j, r) - (c56(k) - u) * iftax(k, j, r);
  });
}

const std::array<equation_blocks::block_row, 44> m00026_table{{
    equation("tfeqn"), library(), library(), library(),
    equation("AGRPFACTPRICE"), compiled(info_s00514, s00514), library(), compiled(info_s00516, s00516),
    equation("NAGRPFACTPRICE"), compiled(info_s00517, s00517), library(), compiled(info_s00519, s00519),
    equation("SPFACTPRICE"), compiled(info_s00520, s00520), library(), compiled(info_s00522, s00522),
    equation("TFURATIO"), compiled(info_s00523, s00523), compiled(info_s00524, s00524),
    compiled(info_s00525, s00525), library(), library(), compiled(info_s00528, s00528), library(),
    compiled(info_s00530, s00530), compiled(info_s00531, s00531), library(), compiled(info_s00533, s00533),
    compiled(info_s00534, s00534), library(), compiled(info_s00536, s00536), compiled(info_s00537, s00537),
    compiled(info_s00538, s00538), library(), compiled(info_s00540, s00540),
    equation("TIURATIO"), compiled(info_s00541, s00541), library(), library(), library(),
    compiled(info_s00545, s00545), library(), compiled(info_s00547, s00547), compiled(info_s00548, s00548),
}};

}  // namespace

equation_blocks::block m00026_rows() { return m00026_table; }

}  // namespace trov_equations
