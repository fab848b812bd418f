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
void s00624(submatrix_frame& f) { pm_per_region(f, 345, 1.0F); }

void s00627(submatrix_frame& f) { income_per_region(f); }

// Row r holds the export taxes of region r on every route (i, r, s).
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

void s00630(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  dpriceimp_sources(f, 101, -1.0F,
                    [&](std::int32_t i, std::int32_t r, std::int32_t) { return f.ss(13, i) + n9 * (r - 1); });
}

void s00633(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  dpriceimp_sources(f, 101, 1.0F, [&](std::int32_t i, std::int32_t r, std::int32_t) { return i + n2 * (r - 1); });
}

// Column (i, r, s) of a variable over set 2, set 1 and set 1.
auto route(submatrix_frame& f) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  return [=](std::int32_t i, std::int32_t r, std::int32_t s) { return i + n2 * (r - 1) + n2 * n1 * (s - 1); };
}

void s00634(submatrix_frame& f) { dpriceimp_sources(f, 101, 1.0F, route(f)); }

void s00637(submatrix_frame& f) {
  const auto c379 = cs<3>(379);
  const std::int32_t n3 = f.size(3);
  dpriceimp_rows(f, [&](std::int32_t i, std::int32_t s) {
    for (std::int32_t k = 1; k <= n3; ++k) f.add(f.ss(1, k), c379(k, i, s));
  });
}

void s00639(submatrix_frame& f) {
  dpriceimp_sources(f, 370, 1.0F, [](std::int32_t, std::int32_t r, std::int32_t) { return r; });
}

// PRICETGT(i,s).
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

void s00645(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  importdemand_term(f, 101, 1.0F,
                    [&](std::int32_t i, std::int32_t r, std::int32_t) { return f.ss(13, i) + n9 * (r - 1); });
}

void s00649(submatrix_frame& f) {
  const auto c89 = cs<1>(89);
  const auto column = route(f);
  importdemand_rows(f, [&](std::int32_t i, std::int32_t r, std::int32_t s) {
    f.add(column(i, r, s), -(c89(i) - 1.0F));
  });
}

void s00650(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  importdemand_term(f, 101, -1.0F, [&](std::int32_t i, std::int32_t r, std::int32_t) { return i + n2 * (r - 1); });
}

void s00651(submatrix_frame& f) { importdemand_term(f, 101, -1.0F, route(f)); }

void s00654(submatrix_frame& f) {
  importdemand_margins(f, -1.0F, [&](std::int32_t k) { return f.ss(1, k); });
}

void s00655(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t i, std::int32_t, std::int32_t) { return i; });
}

void s00656(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t, std::int32_t r, std::int32_t) { return r; });
}

void s00657(submatrix_frame& f) {
  importdemand_term(f, 370, -1.0F, [](std::int32_t, std::int32_t, std::int32_t s) { return s; });
}

void s00658(submatrix_frame& f) {
  importdemand_margins(f, 1.0F, [](std::int32_t k) { return k; });
}

const std::array<equation_blocks::block_row, 46> m00029_table{{
    equation("PRICGDS"),
    compiled({"PRICGDS", 66, 505, "pcgds", 25, 46, 15, false, idx_r}, s00619), library(),
    equation("SAVEPRICE"), library(),
    compiled({"SAVEPRICE", 67, 507, "pcgds", 25, 47, 15, true, idx_rs}, s00622), library(),
    equation("TEXPRATIO"),
    compiled({"TEXPRATIO", 69, 511, "pm", 5, 48, 4}, s00624), library(), library(),
    compiled({"TEXPRATIO", 69, 511, "del_taxrexp", 51, 48, 37}, s00627), library(),
    compiled({"TEXPRATIO", 69, 511, "txs", 114, 48, 86}, s00629),
    equation("DPRICEIMP"),
    compiled({"DPRICEIMP", 71, 517, "pm", 5, 49, 4}, s00630), library(), library(),
    compiled({"DPRICEIMP", 71, 517, "tx", 113, 49, 85}, s00633),
    compiled({"DPRICEIMP", 71, 517, "txs", 114, 49, 86}, s00634), library(), library(),
    compiled({"DPRICEIMP", 71, 517, "atm", 120, 49, 90}, s00637), library(),
    compiled({"DPRICEIMP", 71, 517, "ats", 122, 49, 92}, s00639), library(), library(),
    equation("PRICETGT"),
    compiled({"PRICETGT", 72, 519, "pm", 5, 50, 4}, s00642), library(), library(),
    equation("IMPORTDEMAND"),
    compiled({"IMPORTDEMAND", 73, 522, "pm", 5, 51, 4}, s00645), library(), library(), library(),
    compiled({"IMPORTDEMAND", 73, 522, "ams", 72, 51, 46}, s00649),
    compiled({"IMPORTDEMAND", 73, 522, "tx", 113, 51, 85}, s00650),
    compiled({"IMPORTDEMAND", 73, 522, "txs", 114, 51, 86}, s00651), library(), library(),
    compiled({"IMPORTDEMAND", 73, 522, "atm", 120, 51, 90}, s00654),
    compiled({"IMPORTDEMAND", 73, 522, "atf", 121, 51, 91}, s00655),
    compiled({"IMPORTDEMAND", 73, 522, "ats", 122, 51, 92}, s00656),
    compiled({"IMPORTDEMAND", 73, 522, "atd", 123, 51, 93}, s00657),
    compiled({"IMPORTDEMAND", 73, 522, "pt", 127, 51, 95}, s00658),
}};

}  // namespace

equation_blocks::block m00029_rows() { return m00029_table; }

}  // namespace trov_equations
