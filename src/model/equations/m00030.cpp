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

const submatrix_info info_s00659{.equation = "TIMPRATIO", .eqno = 74, .statement = 523, .variable = "pm",
                                 .vcno = 5, .ceq = 52, .cvc = 4};
void s00659(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  timpratio_imports(f, -1.0F,
                    [&](std::int32_t k, std::int32_t j, std::int32_t) { return (j - 1) * n9 + f.ss(13, k); });
}

const submatrix_info info_s00662{.equation = "TIMPRATIO", .eqno = 74, .statement = 523, .variable = "del_taxrimp",
                                 .vcno = 52, .ceq = 52, .cvc = 38};
void s00662(submatrix_frame& f) { income_per_region(f); }

const submatrix_info info_s00663{.equation = "TIMPRATIO", .eqno = 74, .statement = 523, .variable = "tx",
                                 .vcno = 113, .ceq = 52, .cvc = 85};
void s00663(submatrix_frame& f) {
  const std::int32_t n2 = f.size(2);
  timpratio_imports(f, 1.0F, [&](std::int32_t k, std::int32_t j, std::int32_t) { return (j - 1) * n2 + k; });
}

const submatrix_info info_s00664{.equation = "TIMPRATIO", .eqno = 74, .statement = 523, .variable = "txs",
                                 .vcno = 114, .ceq = 52, .cvc = 86};
void s00664(submatrix_frame& f) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  timpratio_imports(f, 1.0F, [&](std::int32_t k, std::int32_t j, std::int32_t i) {
    return (i - 1) * n1 * n2 + (j - 1) * n2 + k;
  });
}

const submatrix_info info_s00667{.equation = "TIMPRATIO", .eqno = 74, .statement = 523, .variable = "atm",
                                 .vcno = 120, .ceq = 52, .cvc = 90};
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
const submatrix_info info_s00673{.equation = "TRANS_DEMAND", .eqno = 76, .statement = 551, .variable = "atm",
                                 .vcno = 120, .ceq = 53, .cvc = 90};
void s00673(submatrix_frame& f) {
  const auto c366 = cs<1>(366);
  const std::int32_t n3 = f.size(3);
  for (std::int32_t k = 1; k <= n3; ++k) f.row(k, [&] { f.add(f.ss(1, k), c366(k)); });
}

// PTRANSPORT(i), i over set 3: -VTSUPPSHR(i,j) at pm(m14(i), j) for every
// region j.
const submatrix_info info_s00678{.equation = "PTRANSPORT", .eqno = 77, .statement = 555, .variable = "pm",
                                 .vcno = 5, .ceq = 54, .cvc = 4};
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
const submatrix_info info_s00680{.equation = "TRANSVCES", .eqno = 80, .statement = 563, .variable = "pm",
                                 .vcno = 5, .ceq = 55, .cvc = 4};
void s00680(submatrix_frame& f) { constant_per_region(f, 3, 14, 1.0F); }

// INCOMETAX(k,j).
const submatrix_info info_s00684{.equation = "INCOMETAX", .eqno = 82, .statement = 582, .variable = "to",
                                 .vcno = 42, .ceq = 56, .cvc = 28};
void s00684(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

const submatrix_info info_s00685{.equation = "INCOMETAX", .eqno = 82, .statement = 582, .variable = "ato",
                                 .vcno = 101, .ceq = 56, .cvc = 73};
void s00685(submatrix_frame& f) { constant_per_region(f, 6, 16, 1.0F); }

// FACTORINCPRICES(k,j).
const submatrix_info info_s00687{.equation = "FACTORINCPRICES", .eqno = 83, .statement = 583, .variable = "pm",
                                 .vcno = 5, .ceq = 57, .cvc = 4};
void s00687(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

const submatrix_info info_s00688{.equation = "FACTORINCPRICES", .eqno = 83, .statement = 583, .variable = "ps",
                                 .vcno = 13, .ceq = 57, .cvc = 7};
void s00688(submatrix_frame& f) { constant_per_region(f, 6, 16, 1.0F); }

const submatrix_info info_s00689{.equation = "FACTORINCPRICES", .eqno = 83, .statement = 583, .variable = "ato",
                                 .vcno = 101, .ceq = 57, .cvc = 73};
void s00689(submatrix_frame& f) { constant_per_region(f, 6, 16, -1.0F); }

// TINCRATIO(i): a row per region i with an entry for every endowment k
// (m16(k) in set 9), the coefficient read at that position too.
const submatrix_info info_s00690{.equation = "TINCRATIO", .eqno = 84, .statement = 586, .variable = "pm",
                                 .vcno = 5, .ceq = 58, .cvc = 4};
void s00690(submatrix_frame& f) { mapped_per_region(f, 6, 16, 50, -1.0F); }

const submatrix_info info_s00691{.equation = "TINCRATIO", .eqno = 84, .statement = 586, .variable = "qo",
                                 .vcno = 14, .ceq = 58, .cvc = 8};
void s00691(submatrix_frame& f) { mapped_per_region(f, 6, 16, 50, -1.0F); }

const submatrix_info info_s00693{.equation = "TINCRATIO", .eqno = 84, .statement = 586, .variable = "del_taxrinc",
                                 .vcno = 53, .ceq = 58, .cvc = 39};
void s00693(submatrix_frame& f) { income_per_region(f); }

const submatrix_info info_s00694{.equation = "TINCRATIO", .eqno = 84, .statement = 586, .variable = "ato",
                                 .vcno = 101, .ceq = 58, .cvc = 73};
void s00694(submatrix_frame& f) { mapped_per_region(f, 6, 16, 31, 1.0F); }

const std::array<equation_blocks::block_row, 43> m00030_table{{
    equation("TIMPRATIO"),
    compiled(info_s00659, s00659),
    library(),
    library(),
    compiled(info_s00662, s00662),
    compiled(info_s00663, s00663),
    compiled(info_s00664, s00664),
    library(),
    library(),
    compiled(info_s00667, s00667),
    library(),
    library(),
    library(),
    library(),
    equation("TRANS_DEMAND"),
    library(),
    compiled(info_s00673, s00673),
    library(),
    library(),
    library(),
    library(),
    equation("PTRANSPORT"),
    compiled(info_s00678, s00678),
    library(),
    equation("TRANSVCES"),
    compiled(info_s00680, s00680),
    library(),
    library(),
    library(),
    equation("INCOMETAX"),
    compiled(info_s00684, s00684),
    compiled(info_s00685, s00685),
    library(),
    equation("FACTORINCPRICES"),
    compiled(info_s00687, s00687),
    compiled(info_s00688, s00688),
    compiled(info_s00689, s00689),
    equation("TINCRATIO"),
    compiled(info_s00690, s00690),
    compiled(info_s00691, s00691),
    library(),
    compiled(info_s00693, s00693),
    compiled(info_s00694, s00694),
}};

}  // namespace

equation_blocks::block m00030_rows() { return m00030_table; }

}  // namespace trov_equations
