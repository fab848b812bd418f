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

void s00514(submatrix_frame& f) { factor_price(f, agr_factors, agr_sectors, 1.0F); }
void s00516(submatrix_frame& f) { factor_price(f, agr_factors, agr_sectors, -1.0F); }
void s00517(submatrix_frame& f) { factor_price(f, agr_factors, nagr_sectors, 1.0F); }
void s00519(submatrix_frame& f) { factor_price(f, agr_factors, nagr_sectors, -1.0F); }
void s00520(submatrix_frame& f) { factor_price(f, sp_factors, all_sectors, 1.0F); }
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

void s00523(submatrix_frame& f) { by_sector_groups(f, sectors_in_9, {275, 276, 277}, f.size(9)); }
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

void s00528(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const std::int32_t n7 = f.size(7), n24 = f.size(24);
  ratio_rows(f, [&](std::int32_t r) {
    for (std::int32_t b = 1; b <= n7; ++b) {
      for (std::int32_t k = 1; k <= n24; ++k) f.add(k + n24 * ((b - 1) + n7 * (r - 1)), -etax(f.ss(75, k), b, r));
    }
  });
}

void s00530(submatrix_frame& f) { income_per_region(f); }

void s00531(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, 0); }
void s00533(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, f.size(7)); }
void s00534(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {286, 287, 288}, 0); }

// tf: -VFA at the factors of set 25 (VFA through subset 79, the column
// through subset 78), then at those of set 24 (subsets 76 and 75).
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

void s00538(submatrix_frame& f) { by_sector_groups(f, sectors_in_7, {293, 294, 295}, 0); }

// afeall: the coefficient term of each group first, then ETAX (c00080 - 1)
// subtracted.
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

void s00541(submatrix_frame& f) { pm_per_region(f, 255, 1.0F); }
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

void s00547(submatrix_frame& f) {
  const auto vdfa = cs<3>(19), iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  intermediate_use(f, [&](std::int32_t k, std::int32_t j, std::int32_t r) {
    const float u = 1.0F - fmshr(k, j, r);
    return iftax(k, j, r) * c56(k) * u + vdfa(k, j, r);
  });
}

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
    equation("AGRPFACTPRICE"),
    compiled({"AGRPFACTPRICE", 38, 436, "pfe", 15, 25, 9}, s00514), library(),
    compiled({"AGRPFACTPRICE", 38, 436, "tf", 92, 25, 64}, s00516),
    equation("NAGRPFACTPRICE"),
    compiled({"NAGRPFACTPRICE", 39, 437, "pfe", 15, 26, 9}, s00517), library(),
    compiled({"NAGRPFACTPRICE", 39, 437, "tf", 92, 26, 64}, s00519),
    equation("SPFACTPRICE"),
    compiled({"SPFACTPRICE", 40, 438, "pfe", 15, 27, 9}, s00520), library(),
    compiled({"SPFACTPRICE", 40, 438, "tf", 92, 27, 64}, s00522),
    equation("TFURATIO"),
    compiled(tfu_info("ps", 13, 7, true), s00523),
    compiled(tfu_info("qo", 14, 8, true), s00524),
    compiled(tfu_info("pfe", 15, 9, true), s00525), library(), library(),
    compiled(tfu_info("pmes", 23, 13, false), s00528), library(),
    compiled(tfu_info("del_taxrfu", 49, 35, false), s00530),
    compiled(tfu_info("aosec", 78, 52, true), s00531), library(),
    compiled(tfu_info("aoall", 80, 54, true), s00533),
    compiled(tfu_info("avasec", 81, 55, true), s00534), library(),
    compiled(tfu_info("tf", 92, 64, true), s00536),
    compiled(tfu_info("afecom", 95, 67, true), s00537),
    compiled(tfu_info("afesec", 96, 68, true), s00538), library(),
    compiled(tfu_info("afeall", 98, 70, true), s00540),
    equation("TIURATIO"),
    compiled(tiu_info("pm", 5, 4), s00541), library(), library(), library(),
    compiled(tiu_info("del_taxriu", 48, 34), s00545), library(),
    compiled(tiu_info("tfd", 99, 71), s00547),
    compiled(tiu_info("tfm", 100, 72), s00548),
}};

}  // namespace

equation_blocks::block m00026_rows() { return m00026_table; }

}  // namespace trov_equations
