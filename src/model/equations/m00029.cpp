// Block m00029: investment prices, export taxes and import demand, PRICGDS
// to IMPORTDEMAND (equations 66 to 73, condensed 46 to 51). PRICGDS and
// SAVEPRICE divide by the global investment GLOBINV; SAVEPRICE merges its
// own-region constant with the quotient of the same region.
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
using routine_frames::loop_index;

constexpr std::array<loop_index, 1> idx_r{{{"r", 1}}};
constexpr std::array<loop_index, 2> idx_rs{{{"r", 1}, {"s", 1}}};

// PRICGDS: its one row holds -NETINV(r) / GLOBINV at column r of pcgds.
const submatrix_info info_s00619{.equation = "PRICGDS", .eqno = 66, .statement = 505, .variable = "pcgds",
                                 .vcno = 25, .ceq = 46, .cvc = 15, .indices = idx_r};
void s00619(submatrix_frame& f) {
  const auto netinv = cs<1>(58);
  const float globinv = cs<0>(59)();
  const std::int32_t n1 = f.size(1);
  f.row(1, [&] {
    for (std::int32_t r = 1; r <= n1; ++r) f.add(r, static_cast<float>(f.divide(-netinv(r), globinv, 1, {r})));
  });
}

// SAVEPRICE(r): -1 at column r, then -(NETINV(s) - SAVE(s)) / GLOBINV at
// column s for every region s, added to the -1 where s = r.
const submatrix_info info_s00622{.equation = "SAVEPRICE", .eqno = 67, .statement = 507, .variable = "pcgds",
                                 .vcno = 25, .ceq = 47, .cvc = 15, .merging = true, .indices = idx_rs};
void s00622(submatrix_frame& f) {
  const auto save = cs<1>(8), netinv = cs<1>(58);
  const auto globinv = cs<0>(59);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float g = globinv();
    f.row(r, [&] {
      f.add_constant(r, -1.0F);
      for (std::int32_t s = 1; s <= n1; ++s) {
        f.add(s, static_cast<float>(f.divide(-(netinv(s) - save(s)), g, 1, {r, s})));
      }
    });
  }
}

// TEXPRATIO(r): a row per region.
const submatrix_info info_s00624{.equation = "TEXPRATIO", .eqno = 69, .statement = 511, .variable = "pm",
                                 .vcno = 5, .ceq = 48, .cvc = 4};
void s00624(submatrix_frame& f) { pm_per_region(f, 345, 1.0F); }

const submatrix_info info_s00627{.equation = "TEXPRATIO", .eqno = 69, .statement = 511, .variable = "del_taxrexp",
                                 .vcno = 51, .ceq = 48, .cvc = 37};
void s00627(submatrix_frame& f) { income_per_region(f); }

// Row r holds the export taxes of region r on every route (i, r, s).
const submatrix_info info_s00629{.equation = "TEXPRATIO", .eqno = 69, .statement = 511, .variable = "txs",
                                 .vcno = 114, .ceq = 48, .cvc = 86};
void s00629(submatrix_frame& f) {
  const auto vxmd = cs<3>(28), xtaxd = cs<3>(52);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) {
          f.add(i + n2 * (r - 1) + n2 * n1 * (s - 1), -((-vxmd(i, r, s)) - xtaxd(i, r, s)));
        }
      }
    });
  }
}

// DPRICEIMP(i,s), i over set 2, s over set 1: entries(i, s) fills the row.
template <typename Entries>
void dpriceimp_rows(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (s - 1), [&] { entries(i, s); });
  }
}
// An entry per source r: MSHRS(i,r,s) x c(i,r,s), with the sign given, at
// column(i, r, s).
template <typename Column>
void dpriceimp_sources(submatrix_frame& f, std::int32_t coef, float sign, Column&& column) {
  const auto mshrs = cs<3>(88), c = cs<3>(coef);
  const std::int32_t n1 = f.size(1);
  dpriceimp_rows(f, [&](std::int32_t i, std::int32_t s) {
    for (std::int32_t r = 1; r <= n1; ++r) f.add(column(i, r, s), sign * (mshrs(i, r, s) * c(i, r, s)));
  });
}

const submatrix_info info_s00630{.equation = "DPRICEIMP", .eqno = 71, .statement = 517, .variable = "pm",
                                 .vcno = 5, .ceq = 49, .cvc = 4};
void s00630(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  dpriceimp_sources(f, 101, -1.0F,
                    [&](std::int32_t i, std::int32_t r, std::int32_t) { return f.ss(13, i) + n9 * (r - 1); });
}

const submatrix_info info_s00633{.equation = "DPRICEIMP", .eqno = 71, .statement = 517, .variable = "tx",
                                 .vcno = 113, .ceq = 49, .cvc = 85};
void s00633(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  dpriceimp_sources(f, 101, 1.0F, [&](std::int32_t i, std::int32_t r, std::int32_t) { return i + n2 * (r - 1); });
}

// Column (i, r, s) of a variable over set 2, set 1 and set 1.
auto route(submatrix_frame& f) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  return [=](std::int32_t i, std::int32_t r, std::int32_t s) { return i + n2 * (r - 1) + n2 * n1 * (s - 1); };
}

const submatrix_info info_s00634{.equation = "DPRICEIMP", .eqno = 71, .statement = 517, .variable = "txs",
                                 .vcno = 114, .ceq = 49, .cvc = 86};
void s00634(submatrix_frame& f) { dpriceimp_sources(f, 101, 1.0F, route(f)); }

const submatrix_info info_s00637{.equation = "DPRICEIMP", .eqno = 71, .statement = 517, .variable = "atm",
                                 .vcno = 120, .ceq = 49, .cvc = 90};
void s00637(submatrix_frame& f) {
  const auto c379 = cs<3>(379);
  const std::int32_t n3 = f.size(3);
  dpriceimp_rows(f, [&](std::int32_t i, std::int32_t s) {
    for (std::int32_t k = 1; k <= n3; ++k) f.add(f.ss(1, k), c379(k, i, s));
  });
}

const submatrix_info info_s00639{.equation = "DPRICEIMP", .eqno = 71, .statement = 517, .variable = "ats",
                                 .vcno = 122, .ceq = 49, .cvc = 92};
void s00639(submatrix_frame& f) {
  dpriceimp_sources(f, 370, 1.0F, [](std::int32_t, std::int32_t r, std::int32_t) { return r; });
}

// PRICETGT(i,s).
const submatrix_info info_s00642{.equation = "PRICETGT", .eqno = 72, .statement = 519, .variable = "pm",
                                 .vcno = 5, .ceq = 50, .cvc = 4};
void s00642(submatrix_frame& f) { constant_per_region(f, 2, 13, -1.0F); }

// IMPORTDEMAND(i,r,s), i over set 2, r and s over set 1: entries(i, r, s)
// fills the row.
template <typename Entries>
void importdemand_rows(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t r = 1; r <= n1; ++r) {
      for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (r - 1) + n2 * n1 * (s - 1), [&] { entries(i, r, s); });
    }
  }
}
// One entry per row: c00089(i) x c(i,r,s), with the sign given, at
// column(i, r, s).
template <typename Column>
void importdemand_term(submatrix_frame& f, std::int32_t coef, float sign, Column&& column) {
  const auto c89 = cs<1>(89);
  const auto c = cs<3>(coef);
  importdemand_rows(f, [&](std::int32_t i, std::int32_t r, std::int32_t s) {
    f.add(column(i, r, s), sign * (c89(i) * c(i, r, s)));
  });
}
// An entry per transport mode k of set 3: VTFSD_MSH(k,i,r,s) times
// c00089(i) x TRNSHR(i,r,s), formed once per row, at column(k).
template <typename Column>
void importdemand_margins(submatrix_frame& f, float sign, Column&& column) {
  const auto c89 = cs<1>(89);
  const auto vtfsd = cs<4>(99);
  const auto trnshr = cs<3>(102);
  const std::int32_t n3 = f.size(3);
  importdemand_rows(f, [&](std::int32_t i, std::int32_t r, std::int32_t s) {
    const float p = c89(i) * trnshr(i, r, s);
    for (std::int32_t k = 1; k <= n3; ++k) f.add(column(k), sign * (vtfsd(k, i, r, s) * p));
  });
}

const submatrix_info info_s00645{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "pm",
                                 .vcno = 5, .ceq = 51, .cvc = 4};
void s00645(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  importdemand_term(f, 101, 1.0F,
                    [&](std::int32_t i, std::int32_t r, std::int32_t) { return f.ss(13, i) + n9 * (r - 1); });
}

const submatrix_info info_s00649{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "ams",
                                 .vcno = 72, .ceq = 51, .cvc = 46};
void s00649(submatrix_frame& f) {
  const auto c89 = cs<1>(89);
  const auto column = route(f);
  importdemand_rows(f, [&](std::int32_t i, std::int32_t r, std::int32_t s) {
    f.add(column(i, r, s), -(c89(i) - 1.0F));
  });
}

const submatrix_info info_s00650{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "tx",
                                 .vcno = 113, .ceq = 51, .cvc = 85};
void s00650(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  importdemand_term(f, 101, -1.0F, [&](std::int32_t i, std::int32_t r, std::int32_t) { return i + n2 * (r - 1); });
}

const submatrix_info info_s00651{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "txs",
                                 .vcno = 114, .ceq = 51, .cvc = 86};
void s00651(submatrix_frame& f) { importdemand_term(f, 101, -1.0F, route(f)); }

const submatrix_info info_s00654{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "atm",
                                 .vcno = 120, .ceq = 51, .cvc = 90};
void s00654(submatrix_frame& f) {
  importdemand_margins(f, -1.0F, [&](std::int32_t k) { return f.ss(1, k); });
}

const submatrix_info info_s00655{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "atf",
                                 .vcno = 121, .ceq = 51, .cvc = 91};
void s00655(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t i, std::int32_t, std::int32_t) { return i; });
}

const submatrix_info info_s00656{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "ats",
                                 .vcno = 122, .ceq = 51, .cvc = 92};
void s00656(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t, std::int32_t r, std::int32_t) { return r; });
}

const submatrix_info info_s00657{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "atd",
                                 .vcno = 123, .ceq = 51, .cvc = 93};
void s00657(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t, std::int32_t, std::int32_t s) { return s; });
}

const submatrix_info info_s00658{.equation = "IMPORTDEMAND", .eqno = 73, .statement = 522, .variable = "pt",
                                 .vcno = 127, .ceq = 51, .cvc = 95};
void s00658(submatrix_frame& f) {
  importdemand_margins(f, 1.0F, [](std::int32_t k) { return k; });
}

const std::array<equation_blocks::block_row, 46> m00029_table{{
    equation("PRICGDS"),
    compiled(info_s00619, s00619),
    library(),
    equation("SAVEPRICE"),
    library(),
    compiled(info_s00622, s00622),
    library(),
    equation("TEXPRATIO"),
    compiled(info_s00624, s00624),
    library(),
    library(),
    compiled(info_s00627, s00627),
    library(),
    compiled(info_s00629, s00629),
    equation("DPRICEIMP"),
    compiled(info_s00630, s00630),
    library(),
    library(),
    compiled(info_s00633, s00633),
    compiled(info_s00634, s00634),
    library(),
    library(),
    compiled(info_s00637, s00637),
    library(),
    compiled(info_s00639, s00639),
    library(),
    library(),
    equation("PRICETGT"),
    compiled(info_s00642, s00642),
    library(),
    library(),
    equation("IMPORTDEMAND"),
    compiled(info_s00645, s00645),
    library(),
    library(),
    library(),
    compiled(info_s00649, s00649),
    compiled(info_s00650, s00650),
    compiled(info_s00651, s00651),
    library(),
    library(),
    compiled(info_s00654, s00654),
    compiled(info_s00655, s00655),
    compiled(info_s00656, s00656),
    compiled(info_s00657, s00657),
    compiled(info_s00658, s00658),
}};

}  // namespace

equation_blocks::block m00029_rows() { return m00029_table; }

}  // namespace trov_equations
