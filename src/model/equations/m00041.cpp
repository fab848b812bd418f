// Block m00041: the world's equivalent variation and the contributions of
// population, output and factor use to it, WORLDEV to CONT_EV_qfeir
// (equations 171 to 176, condensed 143 to 148). CONT_EV_qfeir shares its
// submatrices with CONT_EV_qfeijr of the next block (welfare_submatrices.h);
// its pfe, afecom and afeall routines merge terms that meet in one column.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/welfare_submatrices.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// CONT_EV_qor(r): the output tax of every product m of set 9,
// (EVSCALFACT(r) 0.01) PTAX(m,r): negated at qo(m, r), and summed in double
// precision from 0 at pop(r), rounded once (a zero sum is -0.0).
void s01131(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n9 = f.size(9);
  component_entries(f, 9, 0, grain::region, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(m + n9 * (r - 1), -((evscalfact(r) * 0.01F) * ptax(m, r)));
  });
}

void s01132(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float s = static_cast<float>(f.sum(9, [&](std::int32_t m) { return (evscalfact(r) * 0.01F) * ptax(m, r); }));
    f.row(r, [&] { f.add(r, s == 0.0F ? -0.0F : s); });
  }
}

// CONT_EV_qoir(m,r): (PTAX(m,r) 0.01) EVSCALFACT(r), negated at qo(m, r) (the
// row's own component) and as it is at pop(r).
void s01134(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n9 = f.size(9);
  component_entries(f, 9, 0, grain::pair, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(m + n9 * (r - 1), -((ptax(m, r) * 0.01F) * evscalfact(r)));
  });
}

void s01135(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  component_entries(f, 9, 0, grain::pair, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(r, (ptax(m, r) * 0.01F) * evscalfact(r));
  });
}

// CONT_EV_qfer(r): c(j,r) at (m17(j), r) for every sector j.
void per_sector(submatrix_frame& f, std::int32_t coef) {
  const auto c = cs<2>(coef);
  const std::int32_t n1 = f.size(1), n7 = f.size(7), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t j = 1; j <= n7; ++j) f.add(f.ss(17, j) + n9 * (r - 1), c(j, r));
    });
  }
}

void s01137(submatrix_frame& f) { per_sector(f, 319); }

void s01138(submatrix_frame& f) { per_sector(f, 320); }

// CONT_EV_qfeir(e,r).
void s01151(submatrix_frame& f) { factor_use_sector_price(f, grain::pair, true); }

void s01152(submatrix_frame& f) { factor_use_sector_price(f, grain::pair, false); }

void s01153(submatrix_frame& f) { factor_use_pfe(f, grain::pair); }

void s01155(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::sec); }

void s01157(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::all); }

void s01158(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::sec); }

// afecom (merging): c00331(e,e',r) at e' for every e', then c00332(e,r) at e.
void s01160(submatrix_frame& f) {
  const auto c331 = cs<3>(331);
  const auto c332 = cs<2>(332);
  const std::int32_t n6 = f.size(6);
  span_rows(f, 6, 0, grain::pair, [&](const row_span& s) {
    for (std::int32_t k = 1; k <= n6; ++k) f.add(k, c331(s.a0, k, s.r));
    f.add(s.a0, c332(s.a0, s.r));
  });
}

void s01161(submatrix_frame& f) { factor_use_factor_shift(f, grain::pair, shifter::sec); }

void s01163(submatrix_frame& f) { factor_use_afeall(f, grain::pair); }

const std::array<equation_blocks::block_row, 44> m00041_table{{
    equation("WORLDEV"), library(), library(),
    equation("CONT_EV_pop"), library(), library(),
    equation("CONT_EV_qor"),
    compiled({"CONT_EV_qor", 173, 901, "qo", 14, 145, 8}, s01131),
    compiled({"CONT_EV_qor", 173, 901, "pop", 32, 145, 19}, s01132), library(),
    equation("CONT_EV_qoir"),
    compiled({"CONT_EV_qoir", 174, 903, "qo", 14, 146, 8}, s01134),
    compiled({"CONT_EV_qoir", 174, 903, "pop", 32, 146, 19}, s01135), library(),
    equation("CONT_EV_qfer"),
    compiled({"CONT_EV_qfer", 175, 905, "ps", 13, 147, 7}, s01137),
    compiled({"CONT_EV_qfer", 175, 905, "qo", 14, 147, 8}, s01138), library(), library(), library(), library(),
    library(), library(), library(), library(), library(), library(), library(), library(),
    equation("CONT_EV_qfeir"),
    compiled({"CONT_EV_qfeir", 176, 907, "ps", 13, 148, 7}, s01151),
    compiled({"CONT_EV_qfeir", 176, 907, "qo", 14, 148, 8}, s01152),
    compiled({"CONT_EV_qfeir", 176, 907, "pfe", 15, 148, 9, true}, s01153), library(),
    compiled({"CONT_EV_qfeir", 176, 907, "aosec", 78, 148, 52}, s01155), library(),
    compiled({"CONT_EV_qfeir", 176, 907, "aoall", 80, 148, 54}, s01157),
    compiled({"CONT_EV_qfeir", 176, 907, "avasec", 81, 148, 55}, s01158), library(),
    compiled({"CONT_EV_qfeir", 176, 907, "afecom", 95, 148, 67, true}, s01160),
    compiled({"CONT_EV_qfeir", 176, 907, "afesec", 96, 148, 68}, s01161), library(),
    compiled({"CONT_EV_qfeir", 176, 907, "afeall", 98, 148, 70, true}, s01163), library(),
}};

}  // namespace

equation_blocks::block m00041_rows() { return m00041_table; }

}  // namespace trov_equations
