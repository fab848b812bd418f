// Block m00025: the intermediate demand of the non-farm sectors, the demand
// for and price of the farm services, and their intermediate demand,
// INTDEMANDNONF, FSDEMAND, FSPRICE and INTDEMANDFS (equations 33 to 36,
// condensed 20 to 23).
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

// INTDEMANDNONF(k,j,r): goods of set 21 (in set 2 through subset 59, in set 9
// through subset 62), the sectors of set 18 (in set 7 through subset 45, in
// set 12 through subset 43), the weight c00074.
constexpr demand_equation nonf{.goods = 21, .sectors = 18, .good_in_2 = 59, .good_in_9 = 62, .sector_in_7 = 45,
                               .share = 74};

constexpr submatrix_info nonf_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "INTDEMANDNONF", .eqno = 33, .statement = 424, .variable = variable, .vcno = vcno, .ceq = 20,
          .cvc = cvc};
}
void s00480(submatrix_frame& f) { demand_domestic(f, nonf, false); }
void s00481(submatrix_frame& f) { demand_imported(f, nonf, false); }
void s00482(submatrix_frame& f) { demand_qf(f, nonf); }
void s00483(submatrix_frame& f) { demand_own(f, nonf, 12, 43, false); }
void s00484(submatrix_frame& f) { demand_own(f, nonf, 12, 43, true); }
void s00485(submatrix_frame& f) { demand_shift(f, nonf, shift_column::com); }
void s00486(submatrix_frame& f) { demand_shift(f, nonf, shift_column::sec); }
void s00487(submatrix_frame& f) { demand_shift(f, nonf, shift_column::reg); }
void s00488(submatrix_frame& f) { demand_shift(f, nonf, shift_column::all); }
void s00489(submatrix_frame& f) { demand_domestic(f, nonf, true); }
void s00490(submatrix_frame& f) { demand_imported(f, nonf, true); }

// FSDEMAND(j,r) over set 18, one entry per row from c00074(m45(j), r).
template <typename Entry>
void farm_services(submatrix_frame& f, Entry&& entry) {
  const auto c74 = model_arrays::cs<2>(74);
  const std::int32_t n1 = f.size(1), n18 = f.size(18);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= n18; ++j) f.row(j + n18 * (r - 1), [&] { entry(j, r, c74(f.ss(45, j), r)); });
  }
}

void s00491(submatrix_frame& f) {
  const std::int32_t n12 = f.size(12);
  farm_services(f, [&](std::int32_t j, std::int32_t r, float e) { f.add(f.ss(43, j) + n12 * (r - 1), -e); });
}

void s00492(submatrix_frame& f) {
  const std::int32_t n12 = f.size(12);
  farm_services(f, [&](std::int32_t j, std::int32_t r, float) { f.add_constant(f.ss(43, j) + n12 * (r - 1), -1.0F); });
}

void s00493(submatrix_frame& f) {
  const std::int32_t n18 = f.size(18);
  farm_services(f, [&](std::int32_t j, std::int32_t r, float e) { f.add(j + n18 * (r - 1), e); });
}

// FSPRICE(j,r): sectors of set 18 (in set 7 through subset 45), goods of set
// 20 placed in set 2 by subset 55 and in set 9 by subset 58, the weight
// SFS(k, m45(j), r).
constexpr price_equation fsprice{.sectors = 18, .goods = 20, .good_in_2 = 55, .good_in_9 = 58, .sector_in_7 = 45,
                                 .weight = 76, .weight_at_good = false, .weight_sector = 45};

constexpr submatrix_info fsprice_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "FSPRICE", .eqno = 35, .statement = 430, .variable = variable, .vcno = vcno, .ceq = 22,
          .cvc = cvc};
}
void s00495(submatrix_frame& f) { price_domestic(f, fsprice, false); }
void s00496(submatrix_frame& f) { price_imported(f, fsprice, false); }
// The feed goods' technology: the composite's price is that of the feeds in
// efficiency units, as their demands (INTDEMANDFS) take it.
void s01859(submatrix_frame& f) { price_shift(f, fsprice, false); }
void s01860(submatrix_frame& f) { price_shift_sum(f, fsprice, false); }
void s01861(submatrix_frame& f) { price_shift_sum(f, fsprice, true); }
void s01862(submatrix_frame& f) { price_shift(f, fsprice, true); }
void s00498(submatrix_frame& f) { price_domestic(f, fsprice, true); }
void s00499(submatrix_frame& f) { price_imported(f, fsprice, true); }

// INTDEMANDFS(k,j,r): goods of set 20 (subsets 55 and 58), the sectors of set
// 18 (subset 45), the weight c00075; pfs at (j, r) itself.
constexpr demand_equation fs{.goods = 20, .sectors = 18, .good_in_2 = 55, .good_in_9 = 58, .sector_in_7 = 45,
                             .share = 75};

constexpr submatrix_info fs_info(std::string_view variable, std::int32_t vcno, std::int32_t cvc) {
  return {.equation = "INTDEMANDFS", .eqno = 36, .statement = 431, .variable = variable, .vcno = vcno, .ceq = 23,
          .cvc = cvc};
}
void s00500(submatrix_frame& f) { demand_domestic(f, fs, false); }
void s00501(submatrix_frame& f) { demand_imported(f, fs, false); }
void s00502(submatrix_frame& f) { demand_qf(f, fs); }
void s00503(submatrix_frame& f) { demand_own(f, fs, 18, 0, false); }
void s00505(submatrix_frame& f) { demand_shift(f, fs, shift_column::com); }
void s00506(submatrix_frame& f) { demand_shift(f, fs, shift_column::sec); }
void s00507(submatrix_frame& f) { demand_shift(f, fs, shift_column::reg); }
void s00508(submatrix_frame& f) { demand_shift(f, fs, shift_column::all); }
void s00509(submatrix_frame& f) { demand_domestic(f, fs, true); }
void s00510(submatrix_frame& f) { demand_imported(f, fs, true); }

const std::array<equation_blocks::block_row, 39> m00025_table{{
    equation("INTDEMANDNONF"),
    compiled(nonf_info("pm", 5, 4), s00480),
    compiled(nonf_info("pim", 8, 5), s00481),
    compiled(nonf_info("qf", 68, 45), s00482),
    compiled(nonf_info("ppurch", 73, 47), s00483),
    compiled(nonf_info("qpurch", 74, 48), s00484),
    compiled(nonf_info("afcom", 88, 60), s00485),
    compiled(nonf_info("afsec", 89, 61), s00486),
    compiled(nonf_info("afreg", 90, 62), s00487),
    compiled(nonf_info("afall", 91, 63), s00488),
    compiled(nonf_info("tfd", 99, 71), s00489),
    compiled(nonf_info("tfm", 100, 72), s00490),
    equation("FSDEMAND"),
    compiled({"FSDEMAND", 34, 425, "ppurch", 73, 21, 47}, s00491),
    compiled({"FSDEMAND", 34, 425, "qpurch", 74, 21, 48}, s00492),
    compiled({"FSDEMAND", 34, 425, "pfs", 75, 21, 49}, s00493), library(),
    equation("FSPRICE"),
    compiled(fsprice_info("pm", 5, 4), s00495),
    compiled(fsprice_info("pim", 8, 5), s00496), library(),
    compiled(added(fsprice_info("afcom", 88, 60), 1859), s01859),
    compiled(added(fsprice_info("afsec", 89, 61), 1860), s01860),
    compiled(added(fsprice_info("afreg", 90, 62), 1861), s01861),
    compiled(added(fsprice_info("afall", 91, 63), 1862), s01862),
    compiled(fsprice_info("tfd", 99, 71), s00498),
    compiled(fsprice_info("tfm", 100, 72), s00499),
    equation("INTDEMANDFS"),
    compiled(fs_info("pm", 5, 4), s00500),
    compiled(fs_info("pim", 8, 5), s00501),
    compiled(fs_info("qf", 68, 45), s00502),
    compiled(fs_info("pfs", 75, 49), s00503), library(),
    compiled(fs_info("afcom", 88, 60), s00505),
    compiled(fs_info("afsec", 89, 61), s00506),
    compiled(fs_info("afreg", 90, 62), s00507),
    compiled(fs_info("afall", 91, 63), s00508),
    compiled(fs_info("tfd", 99, 71), s00509),
    compiled(fs_info("tfm", 100, 72), s00510),
}};

}  // namespace

equation_blocks::block m00025_rows() { return m00025_table; }

}  // namespace trov_equations
