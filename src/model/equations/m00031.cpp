// Block m00031: endowments, factor income and regional income, ENDW_PRICE
// to DPARAV (equations 85 to 92, condensed 59 to 66). Set 24 holds the
// endowments whose supply is spread over the sectors (set 7). DINDTAXRATIO,
// DTAXRATIO and DPARAV are built by the library alone. No routine divides.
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

// ENDW_PRICE(j,a), j over set 24, a over set 1: the constant 1 at the
// column of endowment j (p77(j) in set 9) and region a.
void s00695(submatrix_frame& f) { constant_per_region(f, 24, 77, 1.0F); }

void s00696(submatrix_frame& f) { constant_per_region(f, 24, 77, 1.0F); }

// ENDWS_CPRICE(j,a): -QSHR(p75(j),k,a) at pmes(j,k,a) for every sector k.
void s00699(submatrix_frame& f) {
  const auto qshr = cs<3>(110);
  const std::int32_t n1 = f.size(1), n7 = f.size(7), n24 = f.size(24);
  for (std::int32_t a = 1; a <= n1; ++a) {
    for (std::int32_t j = 1; j <= n24; ++j) {
      f.row(j + n24 * (a - 1), [&] {
        for (std::int32_t k = 1; k <= n7; ++k) f.add(j + n24 * (k - 1) + n24 * n7 * (a - 1), -qshr(f.ss(75, j), k, a));
      });
    }
  }
}

// ENDW_SUPPLY(j,k,a), j over set 24, k over set 7, a over set 1: one entry
// per row, entry(j, k, a, row) adds it.
template <typename Entry>
void endowment_supply(submatrix_frame& f, Entry&& entry) {
  const std::int32_t n1 = f.size(1), n7 = f.size(7), n24 = f.size(24);
  for (std::int32_t a = 1; a <= n1; ++a) {
    for (std::int32_t k = 1; k <= n7; ++k) {
      for (std::int32_t j = 1; j <= n24; ++j) {
        const std::int32_t row = j + n24 * (k - 1) + n24 * n7 * (a - 1);
        f.row(row, [&] { entry(j, a, row); });
      }
    }
  }
}

void s00701(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add_constant(f.ss(77, j) + n9 * (a - 1), -1.0F);
  });
}

void s00702(submatrix_frame& f) {
  const auto c108 = cs<2>(108);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t row) { f.add(row, c108(f.ss(75, j), a)); });
}

void s00704(submatrix_frame& f) {
  const std::int32_t n6 = f.size(6);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add_constant(f.ss(75, j) + n6 * (a - 1), 1.0F);
  });
}

void s00705(submatrix_frame& f) {
  const auto c108 = cs<2>(108);
  const std::int32_t n24 = f.size(24);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add(j + n24 * (a - 1), -c108(f.ss(75, j), a));
  });
}

// FACTORINCOME(a): -VOM(p16(e), a) at the column of every endowment e and
// region a.
void s00706(submatrix_frame& f) { mapped_per_region(f, 6, 16, 33, -1.0F); }

void s00707(submatrix_frame& f) { mapped_per_region(f, 6, 16, 33, -1.0F); }

// REGIONALINCOME(a).
void s00728(submatrix_frame& f) {
  const auto income = cs<1>(38), indtax = cs<1>(112);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t a = 1; a <= n1; ++a) f.row(a, [&] { f.add(a, income(a) - indtax(a)); });
}

void s00730(submatrix_frame& f) {
  const auto income = cs<1>(38);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t a = 1; a <= n1; ++a) f.row(a, [&] { f.add(a, -(income(a) * 100.0F)); });
}

const std::array<equation_blocks::block_row, 49> m00031_table{{
    equation("ENDW_PRICE"),
    compiled({"ENDW_PRICE", 85, 589, "pm", 5, 59, 4}, s00695),
    compiled({"ENDW_PRICE", 85, 589, "qo", 14, 59, 8}, s00696), library(), library(),
    equation("ENDWS_CPRICE"),
    compiled({"ENDWS_CPRICE", 86, 598, "pmes", 23, 60, 13}, s00699), library(),
    equation("ENDW_SUPPLY"),
    compiled({"ENDW_SUPPLY", 87, 599, "qo", 14, 61, 8}, s00701),
    compiled({"ENDW_SUPPLY", 87, 599, "pmes", 23, 61, 13}, s00702), library(),
    compiled({"ENDW_SUPPLY", 87, 599, "endwslack", 34, 61, 21}, s00704),
    compiled({"ENDW_SUPPLY", 87, 599, "pmcomp", 133, 61, 101}, s00705),
    equation("FACTORINCOME"),
    compiled({"FACTORINCOME", 88, 603, "pm", 5, 62, 4}, s00706),
    compiled({"FACTORINCOME", 88, 603, "qo", 14, 62, 8}, s00707), library(), library(), library(),
    equation("DINDTAXRATIO"), library(), library(), library(), library(), library(), library(), library(), library(),
    equation("DTAXRATIO"), library(), library(), library(), library(), library(), library(), library(), library(),
    library(),
    equation("REGIONALINCOME"),
    compiled({"REGIONALINCOME", 91, 611, "y", 31, 65, 18}, s00728), library(),
    compiled({"REGIONALINCOME", 91, 611, "del_indtaxr", 135, 65, 103}, s00730), library(),
    equation("DPARAV"), library(), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00031_rows() { return m00031_table; }

}  // namespace trov_equations
