// Block m00022: government and private demand, GOVU to TPCRATIO (equations
// 3 to 19, condensed 1 to 11). GOVU and GHHLDDOM divide by GOVEXP; the two
// GHHLDDOM routines merge their own-good term with the sum over all goods.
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

constexpr std::array<routine_frames::loop_index, 2> idx_govu{{{"r", 1}, {"i", 2}}};
constexpr std::array<routine_frames::loop_index, 3> idx_ghhlddom{{{"s", 1}, {"i", 2}, {"XX01", 2}}};

// GOVU(r): the government's demand, -VGA(i,r)/GOVEXP(r) times the share of
// domestic (1 - GMSHR) or imported (GMSHR) goods.
const submatrix_info info_s00372{.equation = "GOVU", .eqno = 3, .statement = 331, .variable = "pm", .vcno = 5,
                                 .ceq = 1, .cvc = 4, .indices = idx_govu};
void s00372(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) {
        const double q = f.divide(-vga(i, r), govexp(r), 1, {r, i});
        f.add(f.ss(13, i) + n9 * (r - 1), static_cast<float>(q * static_cast<double>(1.0F - gmshr(i, r))));
      }
    });
  }
}

const submatrix_info info_s00373{.equation = "GOVU", .eqno = 3, .statement = 331, .variable = "pim", .vcno = 8,
                                 .ceq = 1, .cvc = 5, .indices = idx_govu};
void s00373(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) {
        const double q = f.divide(-vga(i, r), govexp(r), 3, {r, i});
        f.add(i + n2 * (r - 1), static_cast<float>(q * static_cast<double>(gmshr(i, r))));
      }
    });
  }
}

// GHHLDDOM(i,s): the own-good term, then -VGA(j,s)/GOVEXP(s) times the share
// for every good j (XX01), merged where j = i.
const submatrix_info info_s00378{.equation = "GHHLDDOM", .eqno = 8, .statement = 340, .variable = "pm", .vcno = 5,
                                 .ceq = 2, .cvc = 4, .merging = true, .indices = idx_ghhlddom};
void s00378(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), c56 = cs<1>(56);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      f.row(i + n2 * (s - 1), [&] {
        f.add(f.ss(13, i) + n9 * (s - 1), c56(i) - (c56(i) - 1.0F) * (1.0F - gmshr(i, s)));
        for (std::int32_t j = 1; j <= n2; ++j) {
          const double q = f.divide(-vga(j, s), govexp(s), 1, {s, i, j});
          f.add(f.ss(13, j) + n9 * (s - 1), static_cast<float>(q * static_cast<double>(1.0F - gmshr(j, s))));
        }
      });
    }
  }
}

const submatrix_info info_s00379{.equation = "GHHLDDOM", .eqno = 8, .statement = 340, .variable = "pim", .vcno = 8,
                                 .ceq = 2, .cvc = 5, .merging = true, .indices = idx_ghhlddom};
void s00379(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), c56 = cs<1>(56);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      f.row(i + n2 * (s - 1), [&] {
        f.add(i + n2 * (s - 1), -((c56(i) - 1.0F) * gmshr(i, s)));
        for (std::int32_t j = 1; j <= n2; ++j) {
          const double q = f.divide(-vga(j, s), govexp(s), 3, {s, i, j});
          f.add(j + n2 * (s - 1), static_cast<float>(q * static_cast<double>(gmshr(j, s))));
        }
      });
    }
  }
}

// TGCRATIO(r).
const submatrix_info info_s00383{.equation = "TGCRATIO", .eqno = 9, .statement = 341, .variable = "pm", .vcno = 5,
                                 .ceq = 3, .cvc = 4};
void s00383(submatrix_frame& f) { pm_per_region(f, 219, 1.0F); }

const submatrix_info info_s00388{.equation = "TGCRATIO", .eqno = 9, .statement = 341, .variable = "del_taxrgc",
                                 .vcno = 46, .ceq = 3, .cvc = 32};
void s00388(submatrix_frame& f) { income_per_region(f); }

// UTILELASPRIV(r), yp: the sum of XWCONSHR(i,r) over the goods, formed as 0
// less each term in double precision and negated once rounded (so a zero sum
// gives -0.0).
const submatrix_info info_s00396{.equation = "UTILELASPRIV", .eqno = 12, .statement = 348, .variable = "yp",
                                 .vcno = 40, .ceq = 6, .cvc = 26};
void s00396(submatrix_frame& f) {
  const auto xwconshr = cs<2>(64);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    double d = 0.0;
    for (std::int32_t i = 1; i <= n2; ++i) d -= static_cast<double>(xwconshr(i, r));
    f.row(r, [&] { f.add(r, -static_cast<float>(d)); });
  }
}

// PRIVDMNDS(i,r), pop: EY(i,r) - 1 at region r.
const submatrix_info info_s00399{.equation = "PRIVDMNDS", .eqno = 13, .statement = 361, .variable = "pop",
                                 .vcno = 32, .ceq = 7, .cvc = 19};
void s00399(submatrix_frame& f) {
  const auto ey = cs<2>(68);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (r - 1), [&] { f.add(r, ey(i, r) - 1.0F); });
  }
}

// TPDSHIFT(i,r) over set 17 and TPDSHIFTFD(i,r) over set 16, atpd: 1 at
// (m(i), r), the subset placing the set in set 2.
void shift_of_atpd(submatrix_frame& f, std::int32_t set, std::int32_t subset) {
  const std::int32_t n1 = f.size(1), n = f.size(set), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n; ++i) {
      f.row(i + n * (r - 1), [&] { f.add_constant(f.ss(subset, i) + n2 * (r - 1), 1.0F); });
    }
  }
}

const submatrix_info info_s00404{.equation = "TPDSHIFT", .eqno = 14, .statement = 365, .variable = "atpd",
                                 .vcno = 62, .ceq = 8, .cvc = 43};
void s00404(submatrix_frame& f) { shift_of_atpd(f, 17, 39); }

const submatrix_info info_s00405{.equation = "TPDSHIFTFD", .eqno = 15, .statement = 366, .variable = "atpd",
                                 .vcno = 62, .ceq = 9, .cvc = 43};
void s00405(submatrix_frame& f) { shift_of_atpd(f, 16, 35); }

// TPCRATIO(r): a row per region with an entry per good.
template <typename Entry>
void goods_per_region(submatrix_frame& f, Entry&& entry) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * (r - 1), entry(i, r));
    });
  }
}

const submatrix_info info_s00408{.equation = "TPCRATIO", .eqno = 19, .statement = 372, .variable = "pm", .vcno = 5,
                                 .ceq = 11, .cvc = 4};
void s00408(submatrix_frame& f) { pm_per_region(f, 42, -1.0F); }

const submatrix_info info_s00409{.equation = "TPCRATIO", .eqno = 19, .statement = 372, .variable = "pim", .vcno = 8,
                                 .ceq = 11, .cvc = 5};
void s00409(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -((1.0F - c56(i)) * iptax(i, r)); });
}

const submatrix_info info_s00412{.equation = "TPCRATIO", .eqno = 19, .statement = 372, .variable = "del_taxrpc",
                                 .vcno = 47, .ceq = 11, .cvc = 33};
void s00412(submatrix_frame& f) { income_per_region(f); }

const submatrix_info info_s00413{.equation = "TPCRATIO", .eqno = 19, .statement = 372, .variable = "pp", .vcno = 58,
                                 .ceq = 11, .cvc = 40};
void s00413(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -(iptax(i, r) * c56(i)); });
}

const submatrix_info info_s00416{.equation = "TPCRATIO", .eqno = 19, .statement = 372, .variable = "atpm",
                                 .vcno = 64, .ceq = 11, .cvc = 44};
void s00416(submatrix_frame& f) {
  const auto vipa = cs<2>(15), iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -(vipa(i, r) - iptax(i, r) * c56(i)); });
}

const std::array<equation_blocks::block_row, 56> m00022_table{{
    equation("GOVU"), compiled(info_s00372, s00372), compiled(info_s00373, s00373), library(), library(), library(),
    equation("GHHLDDOM"), library(), compiled(info_s00378, s00378), compiled(info_s00379, s00379), library(),
    library(),
    equation("TGCRATIO"), library(), compiled(info_s00383, s00383), library(), library(), library(), library(),
    compiled(info_s00388, s00388),
    equation("PHHLDINDEX"), library(), library(),
    equation("PRIVATEU"), library(), library(), library(), library(),
    equation("UTILELASPRIV"), library(), compiled(info_s00396, s00396), library(), library(),
    equation("PRIVDMNDS"), compiled(info_s00399, s00399), library(), library(), library(),
    equation("TPDSHIFT"), library(), compiled(info_s00404, s00404),
    equation("TPDSHIFTFD"), compiled(info_s00405, s00405),
    equation("TPMSHIFT"), library(), library(),
    equation("TPCRATIO"), compiled(info_s00408, s00408), compiled(info_s00409, s00409), library(), library(),
    compiled(info_s00412, s00412), compiled(info_s00413, s00413), library(), library(),
    compiled(info_s00416, s00416),
}};

}  // namespace

equation_blocks::block m00022_rows() { return m00022_table; }

}  // namespace trov_equations
