// Block m00030: import tax ratio, transport and income taxes, TIMPRATIO to
// TINCRATIO (equations 74 to 84, condensed 52 to 58). No routine of the block
// divides.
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

// TIMPRATIO(i): row i holds an entry for every source j and good k,
// sign x MTAX(k,j,i) x FOBSHR(k,j,i), at column(k, j, i).
template <typename Column>
void timpratio_imports(submatrix_frame& f, float sign, Column&& column) {
  const auto mtax = cs<3>(54), fobshr = cs<3>(101);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t i = 1; i <= n1; ++i) {
    f.row(i, [&] {
      for (std::int32_t j = 1; j <= n1; ++j) {
        for (std::int32_t k = 1; k <= n2; ++k) f.add(column(k, j, i), sign * (mtax(k, j, i) * fobshr(k, j, i)));
      }
    });
  }
}

void s00659(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  timpratio_imports(f, -1.0F,
                    [&](std::int32_t k, std::int32_t j, std::int32_t) { return (j - 1) * n9 + f.ss(13, k); });
}

void s00662(submatrix_frame& f) { income_per_region(f); }

void s00663(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  timpratio_imports(f, 1.0F, [&](std::int32_t k, std::int32_t j, std::int32_t) { return (j - 1) * n2 + k; });
}

void s00664(submatrix_frame& f) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  timpratio_imports(f, 1.0F, [&](std::int32_t k, std::int32_t j, std::int32_t i) {
    return (i - 1) * n1 * n2 + (j - 1) * n2 + k;
  });
}

void s00667(submatrix_frame& f) {
  const auto c383 = cs<2>(383);
  const std::int32_t n1 = f.size(1), n3 = f.size(3);
  for (std::int32_t i = 1; i <= n1; ++i) {
    f.row(i, [&] {
      for (std::int32_t k = 1; k <= n3; ++k) f.add(f.ss(1, k), c383(k, i));
    });
  }
}

// TRANS_DEMAND(k), k over set 3.
void s00673(submatrix_frame& f) {
  const auto c366 = cs<1>(366);
  const std::int32_t n3 = f.size(3);
  for (std::int32_t k = 1; k <= n3; ++k) f.row(k, [&] { f.add(f.ss(1, k), c366(k)); });
}

// PTRANSPORT(i), i over set 3: -VTSUPPSHR(i,j) at pm(m14(i), j) for every
// region j.
void s00678(submatrix_frame& f) {
  const auto vtsuppshr = cs<2>(97);
  const std::int32_t n1 = f.size(1), n3 = f.size(3), n9 = f.size(9);
  for (std::int32_t i = 1; i <= n3; ++i) {
    f.row(i, [&] {
      for (std::int32_t j = 1; j <= n1; ++j) f.add((j - 1) * n9 + f.ss(14, i), -vtsuppshr(i, j));
    });
  }
}

// TRANSVCES(k,j), k over set 3, j over set 1.
void s00680(submatrix_frame& f) { constant_per_region(f, 3, 14, 1.0F); }

// INCOMETAX(k,j).
void s00684(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

void s00685(submatrix_frame& f) { constant_per_region(f, 6, 16, 1.0F); }

// FACTORINCPRICES(k,j).
void s00687(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

void s00688(submatrix_frame& f) { constant_per_region(f, 6, 16, 1.0F); }

void s00689(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

// TINCRATIO(i): a row per region i with an entry for every endowment k
// (m16(k) in set 9), the coefficient read at that position too.
void s00690(submatrix_frame& f) { mapped_per_region(f, 6, 16, 50, -1.0F); }

void s00691(submatrix_frame& f) { mapped_per_region(f, 6, 16, 50, -1.0F); }

void s00693(submatrix_frame& f) { income_per_region(f); }

void s00694(submatrix_frame& f) { mapped_per_region(f, 6, 16, 31, 1.0F); }

const std::array<equation_blocks::block_row, 43> m00030_table{{
    equation("TIMPRATIO"),
    compiled({"TIMPRATIO", 74, 523, "pm", 5, 52, 4}, s00659), library(), library(),
    compiled({"TIMPRATIO", 74, 523, "del_taxrimp", 52, 52, 38}, s00662),
    compiled({"TIMPRATIO", 74, 523, "tx", 113, 52, 85}, s00663),
    compiled({"TIMPRATIO", 74, 523, "txs", 114, 52, 86}, s00664), library(), library(),
    compiled({"TIMPRATIO", 74, 523, "atm", 120, 52, 90}, s00667), library(), library(), library(), library(),
    equation("TRANS_DEMAND"), library(),
    compiled({"TRANS_DEMAND", 76, 551, "atm", 120, 53, 90}, s00673), library(), library(), library(), library(),
    equation("PTRANSPORT"),
    compiled({"PTRANSPORT", 77, 555, "pm", 5, 54, 4}, s00678), library(),
    equation("TRANSVCES"),
    compiled({"TRANSVCES", 80, 563, "pm", 5, 55, 4}, s00680), library(), library(), library(),
    equation("INCOMETAX"),
    compiled({"INCOMETAX", 82, 582, "to", 42, 56, 28}, s00684),
    compiled({"INCOMETAX", 82, 582, "ato", 101, 56, 73}, s00685), library(),
    equation("FACTORINCPRICES"),
    compiled({"FACTORINCPRICES", 83, 583, "pm", 5, 57, 4}, s00687),
    compiled({"FACTORINCPRICES", 83, 583, "ps", 13, 57, 7}, s00688),
    compiled({"FACTORINCPRICES", 83, 583, "ato", 101, 57, 73}, s00689),
    equation("TINCRATIO"),
    compiled({"TINCRATIO", 84, 586, "pm", 5, 58, 4}, s00690),
    compiled({"TINCRATIO", 84, 586, "qo", 14, 58, 8}, s00691), library(),
    compiled({"TINCRATIO", 84, 586, "del_taxrinc", 53, 58, 39}, s00693),
    compiled({"TINCRATIO", 84, 586, "ato", 101, 58, 73}, s00694),
}};

}  // namespace

equation_blocks::block m00030_rows() { return m00030_table; }

}  // namespace trov_equations
