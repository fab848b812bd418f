// Block m00023: the composite and household prices, the purchases and the
// intermediate demand of the agricultural sectors, PCOMPRICE to
// INTDEMANDNAGR (equations 20 to 28, condensed 12 to 16). Every compiled
// routine gives one entry per row.
#include <array>

#include "model/equations/demand_submatrices.h"
#include "model/equations/equation_blocks_trov.h"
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

// entry(j, r) for the rows (j, r) of an equation over (set, set 1), r
// outermost, each row handed over after its one entry.
template <typename Entry>
void each_good_region(submatrix_frame& f, std::int32_t set, Entry&& entry) {
  const std::int32_t n1 = f.size(1), n = f.size(set);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= n; ++j) f.row(j + n * (r - 1), [&] { entry(j, r); });
  }
}

// PCOMPRICE(j,r): -(1 - PMSHR(j,r)) at pm(m13(j), r) and at atpd(j, r).
void s00417(submatrix_frame& f) {
  const auto pmshr = cs<2>(70);
  const std::int32_t n9 = f.size(9);
  each_good_region(f, 2, [&](std::int32_t j, std::int32_t r) { f.add(f.ss(13, j) + n9 * (r - 1), -(1.0F - pmshr(j, r))); });
}

void s00420(submatrix_frame& f) {
  const auto pmshr = cs<2>(70);
  const std::int32_t n2 = f.size(2);
  each_good_region(f, 2, [&](std::int32_t j, std::int32_t r) { f.add(j + n2 * (r - 1), -(1.0F - pmshr(j, r))); });
}

// PHHLDDOM(j,r): c00056(j) at pm(m13(j), r).
void s00422(submatrix_frame& f) {
  const auto c56 = cs<1>(56);
  const std::int32_t n9 = f.size(9);
  each_good_region(f, 2, [&](std::int32_t j, std::int32_t r) { f.add(f.ss(13, j) + n9 * (r - 1), c56(j)); });
}

// PURCHDEMAND(j,r) over set 12, with the weight c00071(m22(j), r).
void s00431(submatrix_frame& f) {
  const auto c71 = cs<2>(71);
  const std::int32_t n9 = f.size(9);
  each_good_region(f, 12, [&](std::int32_t j, std::int32_t r) {
    f.add(f.ss(24, j) + n9 * (r - 1), -c71(f.ss(22, j), r));
  });
}

void s00432(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  each_good_region(f, 12, [&](std::int32_t j, std::int32_t r) { f.add_constant(f.ss(24, j) + n9 * (r - 1), -1.0F); });
}

void s00433(submatrix_frame& f) {
  const auto c71 = cs<2>(71);
  const std::int32_t n12 = f.size(12);
  each_good_region(f, 12, [&](std::int32_t j, std::int32_t r) { f.add(j + n12 * (r - 1), c71(f.ss(22, j), r)); });
}

// -(c00071(m22(j), r) - 1) at the column col(j, r) of the shift variable.
template <typename Column>
void purchase_shift(submatrix_frame& f, Column&& col) {
  const auto c71 = cs<2>(71);
  each_good_region(f, 12, [&](std::int32_t j, std::int32_t r) { f.add(col(j, r), -(c71(f.ss(22, j), r) - 1.0F)); });
}

void s00435(submatrix_frame& f) {
  const std::int32_t n12 = f.size(12);
  purchase_shift(f, [&](std::int32_t j, std::int32_t r) { return j + n12 * (r - 1); });
}

void s00436(submatrix_frame& f) {
  purchase_shift(f, [&](std::int32_t j, std::int32_t) { return f.ss(22, j); });
}

void s00437(submatrix_frame& f) {
  purchase_shift(f, [](std::int32_t, std::int32_t r) { return r; });
}

void s00438(submatrix_frame& f) {
  const std::int32_t n7 = f.size(7);
  purchase_shift(f, [&](std::int32_t j, std::int32_t r) { return f.ss(22, j) + n7 * (r - 1); });
}

// INTDEMANDNAGR(k,j,r): goods of set 2, the agricultural sectors of set 13
// (in set 7 through subset 25, in set 9 through subset 26), the weight c00071.
constexpr demand_equation nagr{.goods = 2, .sectors = 13, .good_in_2 = 0, .good_in_9 = 13, .sector_in_7 = 25,
                               .share = 71};

constexpr submatrix_info nagr_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "INTDEMANDNAGR", .eqno = 28, .statement = 408, .variable = variable, .vcno = vcno, .ceq = 16,
          .cvc = cvc};
}
void s00439(submatrix_frame& f) { demand_domestic(f, nagr, false); }
void s00440(submatrix_frame& f) { demand_imported(f, nagr, false); }
void s00441(submatrix_frame& f) { demand_own(f, nagr, 9, 26, false); }
void s00442(submatrix_frame& f) { demand_own(f, nagr, 9, 26, true); }
void s00443(submatrix_frame& f) { demand_qf(f, nagr); }
void s00444(submatrix_frame& f) { demand_shift(f, nagr, shift_column::com); }
void s00445(submatrix_frame& f) { demand_shift(f, nagr, shift_column::sec); }
void s00446(submatrix_frame& f) { demand_shift(f, nagr, shift_column::reg); }
void s00447(submatrix_frame& f) { demand_shift(f, nagr, shift_column::all); }
// The output technology of the sector, as in VADEMAND and PURCHDEMAND: ao
// augments every input of the sector, its intermediate inputs too.
void s01856(submatrix_frame& f) { demand_output_shift(f, nagr, shift_column::sec); }
void s01857(submatrix_frame& f) { demand_output_shift(f, nagr, shift_column::reg); }
void s01858(submatrix_frame& f) { demand_output_shift(f, nagr, shift_column::all); }
void s00448(submatrix_frame& f) { demand_domestic(f, nagr, true); }
void s00449(submatrix_frame& f) { demand_imported(f, nagr, true); }

const std::array<equation_blocks::block_row, 41> m00023_table{{
    equation("PCOMPRICE"),
    compiled({"PCOMPRICE", 20, 375, "pm", 5, 12, 4}, s00417), library(), library(),
    compiled({"PCOMPRICE", 20, 375, "atpd", 62, 12, 43}, s00420), library(),
    equation("PHHLDDOM"),
    compiled({"PHHLDDOM", 21, 376, "pm", 5, 13, 4}, s00422), library(), library(), library(), library(),
    equation("PURCHWORLD"), library(), library(), library(), library(),
    equation("PURCHDEMAND"),
    compiled({"PURCHDEMAND", 27, 407, "ps", 13, 15, 7}, s00431),
    compiled({"PURCHDEMAND", 27, 407, "qo", 14, 15, 8}, s00432),
    compiled({"PURCHDEMAND", 27, 407, "ppurch", 73, 15, 47}, s00433), library(),
    compiled({"PURCHDEMAND", 27, 407, "apurch", 77, 15, 51}, s00435),
    compiled({"PURCHDEMAND", 27, 407, "aosec", 78, 15, 52}, s00436),
    compiled({"PURCHDEMAND", 27, 407, "aoreg", 79, 15, 53}, s00437),
    compiled({"PURCHDEMAND", 27, 407, "aoall", 80, 15, 54}, s00438),
    equation("INTDEMANDNAGR"),
    compiled(nagr_info("pm", 5, 4), s00439),
    compiled(nagr_info("pim", 8, 5), s00440),
    compiled(nagr_info("ps", 13, 7), s00441),
    compiled(nagr_info("qo", 14, 8), s00442),
    compiled(nagr_info("qf", 68, 45), s00443),
    compiled(added(nagr_info("aosec", 78, 52), 1856), s01856),
    compiled(added(nagr_info("aoreg", 79, 53), 1857), s01857),
    compiled(added(nagr_info("aoall", 80, 54), 1858), s01858),
    compiled(nagr_info("afcom", 88, 60), s00444),
    compiled(nagr_info("afsec", 89, 61), s00445),
    compiled(nagr_info("afreg", 90, 62), s00446),
    compiled(nagr_info("afall", 91, 63), s00447),
    compiled(nagr_info("tfd", 99, 71), s00448),
    compiled(nagr_info("tfm", 100, 72), s00449),
}};

}  // namespace

equation_blocks::block m00023_rows() { return m00023_table; }

}  // namespace trov_equations
