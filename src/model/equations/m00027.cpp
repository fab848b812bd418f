// Block m00027: domestic-import composition, output and zero profits, INDDOM
// to ZEROPROFITS (equations 50 to 54, condensed 30 to 34). No routine of the
// block divides.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::added;
using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// INDDOM(k,j,i), k over set 2, j over set 7, i over set 1: one entry per row
// from G = c00056(k) and F = c00081(k,j,i); column(k, j, i) gives the
// column of the row's component in the variable.
template <typename Column, typename Value>
void inddom_rows(submatrix_frame& f, Column&& column, Value&& value) {
  const auto g = cs<1>(56);
  const auto fm = cs<3>(81);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n7 = f.size(7);
  for (std::int32_t i = 1; i <= n1; ++i) {
    for (std::int32_t j = 1; j <= n7; ++j) {
      for (std::int32_t k = 1; k <= n2; ++k) {
        f.row(k + n2 * (j - 1) + n2 * n7 * (i - 1), [&] { f.add(column(k, j, i), value(g(k), fm(k, j, i))); });
      }
    }
  }
}
// Column (k, j, i) of a variable over set n, set 7 and set 1.
auto by_sector_region(submatrix_frame& f, std::int32_t n) {
  const std::int32_t nk = f.size(n), n7 = f.size(7);
  return [=](std::int32_t k, std::int32_t j, std::int32_t i) { return k + nk * (j - 1) + nk * n7 * (i - 1); };
}
// G - ((1 - F) x G), as it stands (not F x G).
float domestic_share(float g, float fm) { return g - ((1.0F - fm) * g); }
float import_share(float g, float fm) { return -(g * fm); }

void s00549(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  inddom_rows(f, [&](std::int32_t k, std::int32_t, std::int32_t i) { return f.ss(13, k) + n9 * (i - 1); },
              domestic_share);
}

void s00550(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  inddom_rows(f, [&](std::int32_t k, std::int32_t, std::int32_t i) { return k + n2 * (i - 1); }, import_share);
}

// tfd and tfm have the shape of INDDOM: the entry of a row lies in the
// column with the row's number.
void s00553(submatrix_frame& f) { inddom_rows(f, by_sector_region(f, 2), domestic_share); }

void s00554(submatrix_frame& f) { inddom_rows(f, by_sector_region(f, 2), import_share); }

// OUTPUTSUB(j,i).
void s00555(submatrix_frame& f) { constant_per_region(f, 7, 17, -1.0F); }

void s00556(submatrix_frame& f) { constant_per_region(f, 7, 17, 1.0F); }

// OUTPUTPRICES(j,i).
void s00557(submatrix_frame& f) { constant_per_region(f, 7, 17, -1.0F); }

void s00558(submatrix_frame& f) { constant_per_region(f, 7, 17, 1.0F); }

void s00559(submatrix_frame& f) { constant_per_region(f, 7, 17, -1.0F); }

// TOUTRATIO(i): a row per region i with an entry for every sector j (m17(j)
// in set 9).
void s00560(submatrix_frame& f) { mapped_per_region(f, 7, 17, 50, -1.0F); }

void s00561(submatrix_frame& f) { mapped_per_region(f, 7, 17, 50, -1.0F); }

void s00563(submatrix_frame& f) { income_per_region(f); }

// The power of the output tax is revenue on the traded goods alone (m13(k)
// in set 9): the capital goods' sales are their costs (VOM = VOA by the
// model's formula), so no tax on them is paid or counted.
void s00564(submatrix_frame& f) { mapped_per_region(f, 2, 13, 31, 1.0F); }

// ZEROPROFITS(j,i), j over set 7, i over set 1: a row per (j, i) with an
// entry for every k of set 2 (C = c00082(m8(k),j,i), F = c00081(k,j,i)) or
// of set 6 (D = c00082(m7(k),j,i)).
template <typename Column, typename Value>
void zeroprofits_goods(submatrix_frame& f, Column&& column, Value&& value) {
  const auto stc = cs<3>(82);
  const auto fm = cs<3>(81);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n7 = f.size(7);
  for (std::int32_t i = 1; i <= n1; ++i) {
    for (std::int32_t j = 1; j <= n7; ++j) {
      f.row(j + n7 * (i - 1), [&] {
        for (std::int32_t k = 1; k <= n2; ++k) f.add(column(k, j, i), value(stc(f.ss(8, k), j, i), fm(k, j, i)));
      });
    }
  }
}
template <typename Column>
void zeroprofits_endowments(submatrix_frame& f, Column&& column, float sign) {
  const auto stc = cs<3>(82);
  const std::int32_t n1 = f.size(1), n6 = f.size(6), n7 = f.size(7);
  for (std::int32_t i = 1; i <= n1; ++i) {
    for (std::int32_t j = 1; j <= n7; ++j) {
      f.row(j + n7 * (i - 1), [&] {
        for (std::int32_t k = 1; k <= n6; ++k) f.add(column(k, j, i), sign * stc(f.ss(7, k), j, i));
      });
    }
  }
}
float domestic_cost(float c, float fm) { return -((1.0F - fm) * c); }
float import_cost(float c, float fm) { return -(c * fm); }
float cost(float c, float) { return c; }

void s00565(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  zeroprofits_goods(f, [&](std::int32_t k, std::int32_t, std::int32_t i) { return f.ss(13, k) + n9 * (i - 1); },
                    domestic_cost);
}

void s00566(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  zeroprofits_goods(f, [&](std::int32_t k, std::int32_t, std::int32_t i) { return k + n2 * (i - 1); },
                    import_cost);
}

void s00567(submatrix_frame& f) { constant_per_region(f, 7, 17, 1.0F); }

std::int32_t by_input(std::int32_t k, std::int32_t, std::int32_t) { return k; }

void s00568(submatrix_frame& f) { zeroprofits_endowments(f, by_sector_region(f, 6), -1.0F); }

// The farm sectors' purchased-input technology: a farm sector's purchased
// inputs are all its intermediate inputs, whose share of its costs is
// C00241(j,i); every row has an entry for each farm sector f, C00241(j,i)
// where f is the row's sector (m22(f) = j), else 0.
void s01863(submatrix_frame& f) {
  const auto c241 = cs<2>(241);
  const std::int32_t n1 = f.size(1), n7 = f.size(7), n12 = f.size(12);
  for (std::int32_t i = 1; i <= n1; ++i) {
    for (std::int32_t j = 1; j <= n7; ++j) {
      f.row(j + n7 * (i - 1), [&] {
        for (std::int32_t k = 1; k <= n12; ++k) f.add(k + n12 * (i - 1), f.ss(22, k) == j ? c241(j, i) : 0.0F);
      });
    }
  }
}

void s00574(submatrix_frame& f) { zeroprofits_goods(f, by_input, cost); }

void s00577(submatrix_frame& f) { zeroprofits_goods(f, by_sector_region(f, 2), cost); }

void s00578(submatrix_frame& f) { zeroprofits_endowments(f, by_input, 1.0F); }

void s00581(submatrix_frame& f) { zeroprofits_endowments(f, by_sector_region(f, 6), 1.0F); }

void s00582(submatrix_frame& f) { zeroprofits_goods(f, by_sector_region(f, 2), domestic_cost); }

void s00583(submatrix_frame& f) { zeroprofits_goods(f, by_sector_region(f, 2), import_cost); }

const std::array<equation_blocks::block_row, 42> m00027_table{{
    equation("INDDOM"),
    compiled({"INDDOM", 50, 465, "pm", 5, 30, 4}, s00549),
    compiled({"INDDOM", 50, 465, "pim", 8, 30, 5}, s00550), library(), library(),
    compiled({"INDDOM", 50, 465, "tfd", 99, 30, 71}, s00553),
    compiled({"INDDOM", 50, 465, "tfm", 100, 30, 72}, s00554),
    equation("OUTPUTSUB"),
    compiled({"OUTPUTSUB", 51, 467, "to", 42, 31, 28}, s00555),
    compiled({"OUTPUTSUB", 51, 467, "ato", 101, 31, 73}, s00556),
    equation("OUTPUTPRICES"),
    compiled({"OUTPUTPRICES", 52, 468, "pm", 5, 32, 4}, s00557),
    compiled({"OUTPUTPRICES", 52, 468, "ps", 13, 32, 7}, s00558),
    compiled({"OUTPUTPRICES", 52, 468, "ato", 101, 32, 73}, s00559),
    equation("TOUTRATIO"),
    compiled({"TOUTRATIO", 53, 469, "pm", 5, 33, 4}, s00560),
    compiled({"TOUTRATIO", 53, 469, "qo", 14, 33, 8}, s00561), library(),
    compiled({"TOUTRATIO", 53, 469, "del_taxrout", 50, 33, 36}, s00563),
    compiled({"TOUTRATIO", 53, 469, "ato", 101, 33, 73}, s00564),
    equation("ZEROPROFITS"),
    compiled({"ZEROPROFITS", 54, 473, "pm", 5, 34, 4}, s00565),
    compiled({"ZEROPROFITS", 54, 473, "pim", 8, 34, 5}, s00566),
    compiled({"ZEROPROFITS", 54, 473, "ps", 13, 34, 7}, s00567),
    compiled({"ZEROPROFITS", 54, 473, "pfe", 15, 34, 9}, s00568),
    compiled(added({"ZEROPROFITS", 54, 473, "apurch", 77, 34, 51}, 1863), s01863),
    library(), library(), library(), library(), library(),
    compiled({"ZEROPROFITS", 54, 473, "afcom", 88, 34, 60}, s00574), library(), library(),
    compiled({"ZEROPROFITS", 54, 473, "afall", 91, 34, 63}, s00577),
    compiled({"ZEROPROFITS", 54, 473, "afecom", 95, 34, 67}, s00578), library(), library(),
    compiled({"ZEROPROFITS", 54, 473, "afeall", 98, 34, 70}, s00581),
    compiled({"ZEROPROFITS", 54, 473, "tfd", 99, 34, 71}, s00582),
    compiled({"ZEROPROFITS", 54, 473, "tfm", 100, 34, 72}, s00583), library(),
}};

}  // namespace

equation_blocks::block m00027_rows() { return m00027_table; }

}  // namespace trov_equations
