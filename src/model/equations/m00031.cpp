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
const submatrix_info info_s00695{.equation = "ENDW_PRICE", .eqno = 85, .statement = 589, .variable = "pm",
                                 .vcno = 5, .ceq = 59, .cvc = 4};
void s00695(submatrix_frame& f) { constant_per_region(f, 24, 77, 1.0F); }

const submatrix_info info_s00696{.equation = "ENDW_PRICE", .eqno = 85, .statement = 589, .variable = "qo",
                                 .vcno = 14, .ceq = 59, .cvc = 8};
void s00696(submatrix_frame& f) { constant_per_region(f, 24, 77, 1.0F); }

// ENDWS_CPRICE(j,a): -QSHR(p75(j),k,a) at pmes(j,k,a) for every sector k.
const submatrix_info info_s00699{.equation = "ENDWS_CPRICE", .eqno = 86, .statement = 598, .variable = "pmes",
                                 .vcno = 23, .ceq = 60, .cvc = 13};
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

const submatrix_info info_s00701{.equation = "ENDW_SUPPLY", .eqno = 87, .statement = 599, .variable = "qo",
                                 .vcno = 14, .ceq = 61, .cvc = 8};
void s00701(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add_constant(f.ss(77, j) + n9 * (a - 1), -1.0F);
  });
}

const submatrix_info info_s00702{.equation = "ENDW_SUPPLY", .eqno = 87, .statement = 599, .variable = "pmes",
                                 .vcno = 23, .ceq = 61, .cvc = 13};
void s00702(submatrix_frame& f) {
  const auto c108 = cs<2>(108);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t row) { f.add(row, c108(f.ss(75, j), a)); });
}

const submatrix_info info_s00704{.equation = "ENDW_SUPPLY", .eqno = 87, .statement = 599, .variable = "endwslack",
                                 .vcno = 34, .ceq = 61, .cvc = 21};
void s00704(submatrix_frame& f) {
  const std::int32_t n6 = f.size(6);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add_constant(f.ss(75, j) + n6 * (a - 1), 1.0F);
  });
}

const submatrix_info info_s00705{.equation = "ENDW_SUPPLY", .eqno = 87, .statement = 599, .variable = "pmcomp",
                                 .vcno = 133, .ceq = 61, .cvc = 101};
void s00705(submatrix_frame& f) {
  const auto c108 = cs<2>(108);
  const std::int32_t n24 = f.size(24);
  endowment_supply(f, [&](std::int32_t j, std::int32_t a, std::int32_t) {
    f.add(j + n24 * (a - 1), -c108(f.ss(75, j), a));
  });
}

// FACTORINCOME(a): -VOM(p16(e), a) at the column of every endowment e and
// region a.
const submatrix_info info_s00706{.equation = "FACTORINCOME", .eqno = 88, .statement = 603, .variable = "pm",
                                 .vcno = 5, .ceq = 62, .cvc = 4};
void s00706(submatrix_frame& f) { mapped_per_region(f, 6, 16, 33, -1.0F); }

const submatrix_info info_s00707{.equation = "FACTORINCOME", .eqno = 88, .statement = 603, .variable = "qo",
                                 .vcno = 14, .ceq = 62, .cvc = 8};
void s00707(submatrix_frame& f) { mapped_per_region(f, 6, 16, 33, -1.0F); }

// REGIONALINCOME(a).
const submatrix_info info_s00728{.equation = "REGIONALINCOME", .eqno = 91, .statement = 611, .variable = "y",
                                 .vcno = 31, .ceq = 65, .cvc = 18};
void s00728(submatrix_frame& f) {
  const auto income = cs<1>(38), indtax = cs<1>(112);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t a = 1; a <= n1; ++a) f.row(a, [&] { f.add(a, income(a) - indtax(a)); });
}

const submatrix_info info_s00730{.equation = "REGIONALINCOME", .eqno = 91, .statement = 611,
                                 .variable = "del_indtaxr", .vcno = 135, .ceq = 65, .cvc = 103};
void s00730(submatrix_frame& f) {
  const auto income = cs<1>(38);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t a = 1; a <= n1; ++a) f.row(a, [&] { f.add(a, -(income(a) * 100.0F)); });
}

const std::array<equation_blocks::block_row, 49> m00031_table{{
    equation("ENDW_PRICE"),
    compiled(info_s00695, s00695),
    compiled(info_s00696, s00696),
    library(),
    library(),
    equation("ENDWS_CPRICE"),
    compiled(info_s00699, s00699),
    library(),
    equation("ENDW_SUPPLY"),
    compiled(info_s00701, s00701),
    compiled(info_s00702, s00702),
    library(),
    compiled(info_s00704, s00704),
    compiled(info_s00705, s00705),
    equation("FACTORINCOME"),
    compiled(info_s00706, s00706),
    compiled(info_s00707, s00707),
    library(),
    library(),
    library(),
    equation("DINDTAXRATIO"),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    equation("DTAXRATIO"),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    library(),
    equation("REGIONALINCOME"),
    compiled(info_s00728, s00728),
    library(),
    compiled(info_s00730, s00730),
    library(),
    equation("DPARAV"),
    library(),
    library(),
    library(),
    library(),
}};

}  // namespace

equation_blocks::block m00031_rows() { return m00031_table; }

}  // namespace trov_equations
