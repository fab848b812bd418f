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
const submatrix_info info_s01131{.equation = "CONT_EV_qor", .eqno = 173, .statement = 901, .variable = "qo",
                                 .vcno = 14, .ceq = 145, .cvc = 8};
void s01131(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n9 = f.size(9);
  component_entries(f, 9, 0, grain::region, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(m + n9 * (r - 1), -((evscalfact(r) * 0.01F) * ptax(m, r)));
  });
}

const submatrix_info info_s01132{.equation = "CONT_EV_qor", .eqno = 173, .statement = 901, .variable = "pop",
                                 .vcno = 32, .ceq = 145, .cvc = 19};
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
const submatrix_info info_s01134{.equation = "CONT_EV_qoir", .eqno = 174, .statement = 903, .variable = "qo",
                                 .vcno = 14, .ceq = 146, .cvc = 8};
void s01134(submatrix_frame& f) {
  const auto ptax = cs<2>(50);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n9 = f.size(9);
  component_entries(f, 9, 0, grain::pair, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(m + n9 * (r - 1), -((ptax(m, r) * 0.01F) * evscalfact(r)));
  });
}

const submatrix_info info_s01135{.equation = "CONT_EV_qoir", .eqno = 174, .statement = 903, .variable = "pop",
                                 .vcno = 32, .ceq = 146, .cvc = 19};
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

const submatrix_info info_s01137{.equation = "CONT_EV_qfer", .eqno = 175, .statement = 905, .variable = "ps",
                                 .vcno = 13, .ceq = 147, .cvc = 7};
void s01137(submatrix_frame& f) { per_sector(f, 319); }

const submatrix_info info_s01138{.equation = "CONT_EV_qfer", .eqno = 175, .statement = 905, .variable = "qo",
                                 .vcno = 14, .ceq = 147, .cvc = 8};
void s01138(submatrix_frame& f) { per_sector(f, 320); }

// CONT_EV_qfeir(e,r).
const submatrix_info info_s01151{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "ps",
                                 .vcno = 13, .ceq = 148, .cvc = 7};
void s01151(submatrix_frame& f) { factor_use_sector_price(f, grain::pair, true); }

const submatrix_info info_s01152{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "qo",
                                 .vcno = 14, .ceq = 148, .cvc = 8};
void s01152(submatrix_frame& f) { factor_use_sector_price(f, grain::pair, false); }

const submatrix_info info_s01153{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "pfe",
                                 .vcno = 15, .ceq = 148, .cvc = 9, .merging = true};
void s01153(submatrix_frame& f) { factor_use_pfe(f, grain::pair); }

const submatrix_info info_s01155{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "aosec",
                                 .vcno = 78, .ceq = 148, .cvc = 52};
void s01155(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::sec); }

const submatrix_info info_s01157{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "aoall",
                                 .vcno = 80, .ceq = 148, .cvc = 54};
void s01157(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::all); }

const submatrix_info info_s01158{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "avasec",
                                 .vcno = 81, .ceq = 148, .cvc = 55};
void s01158(submatrix_frame& f) { factor_use_output_shift(f, grain::pair, shifter::sec); }

// afecom (merging): c00331(e,e',r) at e' for every e', then c00332(e,r) at e.
const submatrix_info info_s01160{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "afecom",
                                 .vcno = 95, .ceq = 148, .cvc = 67, .merging = true};
void s01160(submatrix_frame& f) {
  const auto c331 = cs<3>(331);
  const auto c332 = cs<2>(332);
  const std::int32_t n6 = f.size(6);
  span_rows(f, 6, 0, grain::pair, [&](const row_span& s) {
    for (std::int32_t k = 1; k <= n6; ++k) f.add(k, c331(s.a0, k, s.r));
    f.add(s.a0, c332(s.a0, s.r));
  });
}

const submatrix_info info_s01161{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "afesec",
                                 .vcno = 96, .ceq = 148, .cvc = 68};
void s01161(submatrix_frame& f) { factor_use_factor_shift(f, grain::pair, shifter::sec); }

const submatrix_info info_s01163{.equation = "CONT_EV_qfeir", .eqno = 176, .statement = 907, .variable = "afeall",
                                 .vcno = 98, .ceq = 148, .cvc = 70, .merging = true};
void s01163(submatrix_frame& f) { factor_use_afeall(f, grain::pair); }

const std::array<equation_blocks::block_row, 44> m00041_table{{
    equation("WORLDEV"), library(), library(),
    equation("CONT_EV_pop"), library(), library(),
    equation("CONT_EV_qor"), compiled(info_s01131, s01131), compiled(info_s01132, s01132), library(),
    equation("CONT_EV_qoir"), compiled(info_s01134, s01134), compiled(info_s01135, s01135), library(),
    equation("CONT_EV_qfer"), compiled(info_s01137, s01137), compiled(info_s01138, s01138), library(), library(),
    library(), library(), library(), library(), library(), library(), library(), library(), library(), library(),
    equation("CONT_EV_qfeir"), compiled(info_s01151, s01151), compiled(info_s01152, s01152),
    compiled(info_s01153, s01153), library(), compiled(info_s01155, s01155), library(),
    compiled(info_s01157, s01157), compiled(info_s01158, s01158), library(), compiled(info_s01160, s01160),
    compiled(info_s01161, s01161), library(), compiled(info_s01163, s01163), library(),
}};

}  // namespace

equation_blocks::block m00041_rows() { return m00041_table; }

}  // namespace trov_equations
