// Block m00042: the contributions of factor use and of intermediate imports
// to the equivalent variation, CONT_EV_qfeijr to CONT_EV_qfmijr (equations
// 177 to 180, condensed 149 to 152). CONT_EV_qfeijr shares its submatrices
// with CONT_EV_qfeir of the block before (welfare_submatrices.h); the three
// import equations carry the same entries in rows per region, per (i, r) and
// per (i, j, r).
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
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

// ---- CONT_EV_qfeijr(e,j,r).

const submatrix_info info_s01165{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "ps",
                                 .vcno = 13, .ceq = 149, .cvc = 7};
void s01165(submatrix_frame& f) { factor_use_sector_price(f, grain::component, true); }

const submatrix_info info_s01166{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "qo",
                                 .vcno = 14, .ceq = 149, .cvc = 8};
void s01166(submatrix_frame& f) { factor_use_sector_price(f, grain::component, false); }

const submatrix_info info_s01167{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "pfe",
                                 .vcno = 15, .ceq = 149, .cvc = 9, .merging = true};
void s01167(submatrix_frame& f) { factor_use_pfe(f, grain::component); }

// pop: X at r.
const submatrix_info info_s01168{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "pop",
                                 .vcno = 32, .ceq = 149, .cvc = 19};
void s01168(submatrix_frame& f) {
  const factor_use u;
  component_entries(f, 6, 7, grain::component,
                    [&](std::int32_t e, std::int32_t j, std::int32_t r) { f.add(r, u.x(e, j, r)); });
}

const submatrix_info info_s01169{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "aosec",
                                 .vcno = 78, .ceq = 149, .cvc = 52};
void s01169(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::sec); }

const submatrix_info info_s01170{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "aoreg",
                                 .vcno = 79, .ceq = 149, .cvc = 53};
void s01170(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::reg); }

const submatrix_info info_s01171{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "aoall",
                                 .vcno = 80, .ceq = 149, .cvc = 54};
void s01171(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::all); }

const submatrix_info info_s01172{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "avasec",
                                 .vcno = 81, .ceq = 149, .cvc = 55};
void s01172(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::sec); }

const submatrix_info info_s01173{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "avareg",
                                 .vcno = 82, .ceq = 149, .cvc = 56};
void s01173(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::reg); }

// afecom (merging): (X (c00080 - c00071)) SVA(k,j,r) at k for every k, then
// -(X (c00080 - 1)) at e.
const submatrix_info info_s01174{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "afecom",
                                 .vcno = 95, .ceq = 149, .cvc = 67, .merging = true};
void s01174(submatrix_frame& f) {
  const factor_use u;
  const std::int32_t n6 = f.size(6);
  component_entries(f, 6, 7, grain::component, [&](std::int32_t e, std::int32_t j, std::int32_t r) {
    const float x = u.x(e, j, r), t = x * (u.c80(j, r) - u.c71(j, r));
    for (std::int32_t k = 1; k <= n6; ++k) f.add(k, t * u.sva(k, j, r));
    f.add(e, -(x * (u.c80(j, r) - 1.0F)));
  });
}

const submatrix_info info_s01175{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "afesec",
                                 .vcno = 96, .ceq = 149, .cvc = 68};
void s01175(submatrix_frame& f) { factor_use_factor_shift(f, grain::component, shifter::sec); }

const submatrix_info info_s01176{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "afereg",
                                 .vcno = 97, .ceq = 149, .cvc = 69};
void s01176(submatrix_frame& f) { factor_use_factor_shift(f, grain::component, shifter::reg); }

const submatrix_info info_s01177{.equation = "CONT_EV_qfeijr", .eqno = 177, .statement = 909, .variable = "afeall",
                                 .vcno = 98, .ceq = 149, .cvc = 70, .merging = true};
void s01177(submatrix_frame& f) { factor_use_afeall(f, grain::component); }

// ---- CONT_EV_qfmr(r), CONT_EV_qfmir(i,r), CONT_EV_qfmijr(i,j,r): for each
// component (i, j, r) M = (IFTAX 0.01) EVSCALFACT(r), D = (M C00056(i))
// (1 - FMSHR) and T = M (C00056(i) - FMSHR C00056(i)).

struct intermediate_imports {
  arrays::array_view<float, 3> iftax = cs<3>(46), fmshr = cs<3>(81);
  arrays::array_view<float, 1> c56 = cs<1>(56), evscalfact = cs<1>(168);

  float m(std::int32_t i, std::int32_t j, std::int32_t r) const { return (iftax(i, j, r) * 0.01F) * evscalfact(r); }
  float d(std::int32_t i, std::int32_t j, std::int32_t r) const {
    return (m(i, j, r) * c56(i)) * (1.0F - fmshr(i, j, r));
  }
  float t(std::int32_t i, std::int32_t j, std::int32_t r) const {
    return m(i, j, r) * (c56(i) - fmshr(i, j, r) * c56(i));
  }
};

// value(u, i, j, r) at (i, j, r) of qf, tfd or tfm, rows of grain g.
template <typename Value>
void imports_at_component(submatrix_frame& f, grain g, Value&& value) {
  const intermediate_imports u;
  component_entries(f, 2, 7, g, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(position(f, 2, 7, i, j, r), value(u, i, j, r));
  });
}

void imports_qf(submatrix_frame& f, grain g) {
  imports_at_component(f, g, [](const intermediate_imports& u, std::int32_t i, std::int32_t j, std::int32_t r) {
    return -u.m(i, j, r);
  });
}
void imports_tfd(submatrix_frame& f, grain g) {
  imports_at_component(f, g, [](const intermediate_imports& u, std::int32_t i, std::int32_t j, std::int32_t r) {
    return -u.d(i, j, r);
  });
}
void imports_tfm(submatrix_frame& f, grain g) {
  imports_at_component(f, g, [](const intermediate_imports& u, std::int32_t i, std::int32_t j, std::int32_t r) {
    return u.t(i, j, r);
  });
}

const submatrix_info info_s01179{.equation = "CONT_EV_qfmr", .eqno = 178, .statement = 911, .variable = "pm",
                                 .vcno = 5, .ceq = 150, .cvc = 4};
void s01179(submatrix_frame& f) { pm_per_region(f, 261, 1.0F); }

const submatrix_info info_s01182{.equation = "CONT_EV_qfmr", .eqno = 178, .statement = 911, .variable = "qf",
                                 .vcno = 68, .ceq = 150, .cvc = 45};
void s01182(submatrix_frame& f) { imports_qf(f, grain::region); }

const submatrix_info info_s01183{.equation = "CONT_EV_qfmr", .eqno = 178, .statement = 911, .variable = "tfd",
                                 .vcno = 99, .ceq = 150, .cvc = 71};
void s01183(submatrix_frame& f) { imports_tfd(f, grain::region); }

const submatrix_info info_s01184{.equation = "CONT_EV_qfmr", .eqno = 178, .statement = 911, .variable = "tfm",
                                 .vcno = 100, .ceq = 150, .cvc = 72};
void s01184(submatrix_frame& f) { imports_tfm(f, grain::region); }

// pm of CONT_EV_qfmir: c00261(i,r) at (m13(i), r) of row (i, r).
const submatrix_info info_s01186{.equation = "CONT_EV_qfmir", .eqno = 179, .statement = 913, .variable = "pm",
                                 .vcno = 5, .ceq = 151, .cvc = 4};
void s01186(submatrix_frame& f) {
  const auto c261 = cs<2>(261);
  const std::int32_t n9 = f.size(9);
  component_entries(f, 2, 0, grain::pair, [&](std::int32_t i, std::int32_t, std::int32_t r) {
    f.add(f.ss(13, i) + n9 * (r - 1), c261(i, r));
  });
}

const submatrix_info info_s01189{.equation = "CONT_EV_qfmir", .eqno = 179, .statement = 913, .variable = "qf",
                                 .vcno = 68, .ceq = 151, .cvc = 45};
void s01189(submatrix_frame& f) { imports_qf(f, grain::pair); }

const submatrix_info info_s01190{.equation = "CONT_EV_qfmir", .eqno = 179, .statement = 913, .variable = "tfd",
                                 .vcno = 99, .ceq = 151, .cvc = 71};
void s01190(submatrix_frame& f) { imports_tfd(f, grain::pair); }

const submatrix_info info_s01191{.equation = "CONT_EV_qfmir", .eqno = 179, .statement = 913, .variable = "tfm",
                                 .vcno = 100, .ceq = 151, .cvc = 72};
void s01191(submatrix_frame& f) { imports_tfm(f, grain::pair); }

// CONT_EV_qfmijr: -D at (m13(i), r) of pm, T at (i, r) of pim, M at pop(r).
const submatrix_info info_s01193{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "pm",
                                 .vcno = 5, .ceq = 152, .cvc = 4};
void s01193(submatrix_frame& f) {
  const intermediate_imports u;
  const std::int32_t n9 = f.size(9);
  component_entries(f, 2, 7, grain::component, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(f.ss(13, i) + n9 * (r - 1), -u.d(i, j, r));
  });
}

const submatrix_info info_s01194{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "pim",
                                 .vcno = 8, .ceq = 152, .cvc = 5};
void s01194(submatrix_frame& f) {
  const intermediate_imports u;
  const std::int32_t n2 = f.size(2);
  component_entries(f, 2, 7, grain::component, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(i + n2 * (r - 1), u.t(i, j, r));
  });
}

const submatrix_info info_s01195{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "pop",
                                 .vcno = 32, .ceq = 152, .cvc = 19};
void s01195(submatrix_frame& f) {
  const intermediate_imports u;
  component_entries(f, 2, 7, grain::component,
                    [&](std::int32_t i, std::int32_t j, std::int32_t r) { f.add(r, u.m(i, j, r)); });
}

const submatrix_info info_s01196{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "qf",
                                 .vcno = 68, .ceq = 152, .cvc = 45};
void s01196(submatrix_frame& f) { imports_qf(f, grain::component); }

const submatrix_info info_s01197{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "tfd",
                                 .vcno = 99, .ceq = 152, .cvc = 71};
void s01197(submatrix_frame& f) { imports_tfd(f, grain::component); }

const submatrix_info info_s01198{.equation = "CONT_EV_qfmijr", .eqno = 180, .statement = 915, .variable = "tfm",
                                 .vcno = 100, .ceq = 152, .cvc = 72};
void s01198(submatrix_frame& f) { imports_tfm(f, grain::component); }

const std::array<equation_blocks::block_row, 39> m00042_table{{
    equation("CONT_EV_qfeijr"), compiled(info_s01165, s01165), compiled(info_s01166, s01166),
    compiled(info_s01167, s01167), compiled(info_s01168, s01168), compiled(info_s01169, s01169),
    compiled(info_s01170, s01170), compiled(info_s01171, s01171), compiled(info_s01172, s01172),
    compiled(info_s01173, s01173), compiled(info_s01174, s01174), compiled(info_s01175, s01175),
    compiled(info_s01176, s01176), compiled(info_s01177, s01177), library(),
    equation("CONT_EV_qfmr"), compiled(info_s01179, s01179), library(), library(), compiled(info_s01182, s01182),
    compiled(info_s01183, s01183), compiled(info_s01184, s01184), library(),
    equation("CONT_EV_qfmir"), compiled(info_s01186, s01186), library(), library(), compiled(info_s01189, s01189),
    compiled(info_s01190, s01190), compiled(info_s01191, s01191), library(),
    equation("CONT_EV_qfmijr"), compiled(info_s01193, s01193), compiled(info_s01194, s01194),
    compiled(info_s01195, s01195), compiled(info_s01196, s01196), compiled(info_s01197, s01197),
    compiled(info_s01198, s01198), library(),
}};

}  // namespace

equation_blocks::block m00042_rows() { return m00042_table; }

}  // namespace trov_equations
