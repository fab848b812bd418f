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

void s01165(submatrix_frame& f) { factor_use_sector_price(f, grain::component, true); }

// The last argument is the only difference from s01165: true serves ps, false serves qo, as the
// table pairs them.
void s01166(submatrix_frame& f) { factor_use_sector_price(f, grain::component, false); }

void s01167(submatrix_frame& f) { factor_use_pfe(f, grain::component); }

// pop: X at r.
void s01168(submatrix_frame& f) {
  // The coefficient views are set up once per routine, outside the loop over components.
  const factor_use u;
  // Each row (e, j, r) receives a single entry, so although every e and j of a region share column
  // r, they do so in different rows and nothing merges.
  component_entries(f, 6, 7, grain::component,
                    [&](std::int32_t e, std::int32_t j, std::int32_t r) { f.add(r, u.x(e, j, r)); });
}

void s01169(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::sec); }

void s01170(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::reg); }

void s01171(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::all); }

// Same call as s01169: avasec and aosec share one routine and one shifter, so a change to
// factor_use_output_shift reaches both. avareg and aoreg are paired in the same way by
// shifter::reg.
void s01172(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::sec); }

void s01173(submatrix_frame& f) { factor_use_output_shift(f, grain::component, shifter::reg); }

// afecom (merging): (X (c00080 - c00071)) SVA(k,j,r) at k for every k, then
// -(X (c00080 - 1)) at e.
void s01174(submatrix_frame& f) {
  const factor_use u;
  const std::int32_t n6 = f.size(6);
  component_entries(f, 6, 7, grain::component, [&](std::int32_t e, std::int32_t j, std::int32_t r) {
    // t does not depend on k, so it is formed once before the loop over k. Where c00080 equals
    // c00071 it is zero, and only the own term at e remains.
    const float x = u.x(e, j, r), t = x * (u.c80(j, r) - u.c71(j, r));
    for (std::int32_t k = 1; k <= n6; ++k) f.add(k, t * u.sva(k, j, r));
    // Column e was already filled in the loop, so this second entry meets it there, which is why
    // the table row carries the trailing true. With X = 2, c00080 = 0.5, c00071 = 0.2 and
    // SVA(e,j,r) = 0.4, t is 0.6, the loop gives 0.24 at e and this line adds 1, for 1.24 in all.
    f.add(e, -(x * (u.c80(j, r) - 1.0F)));
  });
}

void s01175(submatrix_frame& f) { factor_use_factor_shift(f, grain::component, shifter::sec); }

void s01176(submatrix_frame& f) { factor_use_factor_shift(f, grain::component, shifter::reg); }

void s01177(submatrix_frame& f) { factor_use_afeall(f, grain::component); }

// ---- CONT_EV_qfmr(r), CONT_EV_qfmir(i,r), CONT_EV_qfmijr(i,j,r): for each
// component (i, j, r) M = (IFTAX 0.01) EVSCALFACT(r), D = (M C00056(i))
// (1 - FMSHR) and T = M (C00056(i) - FMSHR C00056(i)).

struct intermediate_imports {
  // The default initialisers bind the views, so a plain local u is ready for use and the formulas
  // below take only indices.
  arrays::array_view<float, 3> iftax = cs<3>(46), fmshr = cs<3>(81);
  arrays::array_view<float, 1> c56 = cs<1>(56), evscalfact = cs<1>(168);

  // The grouping fixes the single precision rounding. EV_DECOMPOSITION's W multiplies 0.01 by
  // EVSCALFACT first, so the two can differ in the last digits.
  float m(std::int32_t i, std::int32_t j, std::int32_t r) const { return (iftax(i, j, r) * 0.01F) * evscalfact(r); }
  float d(std::int32_t i, std::int32_t j, std::int32_t r) const {
    return (m(i, j, r) * c56(i)) * (1.0F - fmshr(i, j, r));
  }
  // Algebraically equal to d, but rounded along another path, so the two are kept apart. With M =
  // 1, C00056 = 0.8 and FMSHR = 0.25, d gives 0.8 times 0.75 and t gives 0.8 less 0.2, both 0.6. A
  // share of 1 makes both zero.
  float t(std::int32_t i, std::int32_t j, std::int32_t r) const {
    return m(i, j, r) * (c56(i) - fmshr(i, j, r) * c56(i));
  }
};

// value(u, i, j, r) at (i, j, r) of qf, tfd or tfm, rows of grain g.
template <typename Value>
void imports_at_component(submatrix_frame& f, grain g, Value&& value) {
  const intermediate_imports u;
  component_entries(f, 2, 7, g, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    // The column depends on (i, j, r) alone; the grain only decides which row takes the entry.
    // Distinct components have distinct columns, so even a region row that gathers every (i, j)
    // needs no merging.
    f.add(position(f, 2, 7, i, j, r), value(u, i, j, r));
  });
}

// qf takes M itself, without C00056 or the import share; those enter only through d and t.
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

// Reads coefficient 261, the same one s01186 places one good per row. Neither equation has a
// sector index in its rows, while s01193 works out its entry for each sector from d.
void s01179(submatrix_frame& f) { pm_per_region(f, 261, 1.0F); }

void s01182(submatrix_frame& f) { imports_qf(f, grain::region); }

void s01183(submatrix_frame& f) { imports_tfd(f, grain::region); }

void s01184(submatrix_frame& f) { imports_tfm(f, grain::region); }

// pm of CONT_EV_qfmir: c00261(i,r) at (m13(i), r) of row (i, r).
void s01186(submatrix_frame& f) {
  const auto c261 = cs<2>(261);
  // pm runs over set 9 by region, so the stride is n9 and the good must first pass through subset
  // 13. With n9 = 10, m13(3) = 5 and r = 2 the column is 15.
  const std::int32_t n9 = f.size(9);
  component_entries(f, 2, 0, grain::pair, [&](std::int32_t i, std::int32_t, std::int32_t r) {
    f.add(f.ss(13, i) + n9 * (r - 1), c261(i, r));
  });
}

// From here the pair grain repeats the region routines' values and columns, now split into one row
// per good and region.
void s01189(submatrix_frame& f) { imports_qf(f, grain::pair); }

void s01190(submatrix_frame& f) { imports_tfd(f, grain::pair); }

void s01191(submatrix_frame& f) { imports_tfm(f, grain::pair); }

// CONT_EV_qfmijr: -D at (m13(i), r) of pm, T at (i, r) of pim, M at pop(r).
void s01193(submatrix_frame& f) {
  const intermediate_imports u;
  const std::int32_t n9 = f.size(9);
  component_entries(f, 2, 7, grain::component, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(f.ss(13, i) + n9 * (r - 1), -u.d(i, j, r));
  });
}

void s01194(submatrix_frame& f) {
  const intermediate_imports u;
  const std::int32_t n2 = f.size(2);
  component_entries(f, 2, 7, grain::component, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    // pim is indexed by good directly, so no subset map is needed and the stride is n2: with n2 =
    // 8, i = 3 and r = 2 the column is 11.
    f.add(i + n2 * (r - 1), u.t(i, j, r));
  });
}

void s01195(submatrix_frame& f) {
  const intermediate_imports u;
  // The same M enters at pop with a plus sign and at qf with a minus sign, so the two entries of a
  // component row cancel exactly. Keep both on u.m for that to hold.
  component_entries(f, 2, 7, grain::component,
                    [&](std::int32_t i, std::int32_t j, std::int32_t r) { f.add(r, u.m(i, j, r)); });
}

void s01196(submatrix_frame& f) { imports_qf(f, grain::component); }

void s01197(submatrix_frame& f) { imports_tfd(f, grain::component); }

void s01198(submatrix_frame& f) { imports_tfm(f, grain::component); }

// Row order matters: library() entries hold the places of the routine numbers skipped above, such
// as 1180 and 1181 between s01179 and s01182. The size counts equation, compiled and library rows
// together, here 15 for the first equation and 8 for each of the other three. A trailing true
// marks a routine that may add to one column twice within a row.
const std::array<equation_blocks::block_row, 39> m00042_table{{
    equation("CONT_EV_qfeijr"),
    compiled({"CONT_EV_qfeijr", 177, 909, "ps", 13, 149, 7}, s01165),
    compiled({"CONT_EV_qfeijr", 177, 909, "qo", 14, 149, 8}, s01166),
    compiled({"CONT_EV_qfeijr", 177, 909, "pfe", 15, 149, 9, true}, s01167),
    compiled({"CONT_EV_qfeijr", 177, 909, "pop", 32, 149, 19}, s01168),
    compiled({"CONT_EV_qfeijr", 177, 909, "aosec", 78, 149, 52}, s01169),
    compiled({"CONT_EV_qfeijr", 177, 909, "aoreg", 79, 149, 53}, s01170),
    compiled({"CONT_EV_qfeijr", 177, 909, "aoall", 80, 149, 54}, s01171),
    compiled({"CONT_EV_qfeijr", 177, 909, "avasec", 81, 149, 55}, s01172),
    compiled({"CONT_EV_qfeijr", 177, 909, "avareg", 82, 149, 56}, s01173),
    compiled({"CONT_EV_qfeijr", 177, 909, "afecom", 95, 149, 67, true}, s01174),
    compiled({"CONT_EV_qfeijr", 177, 909, "afesec", 96, 149, 68}, s01175),
    compiled({"CONT_EV_qfeijr", 177, 909, "afereg", 97, 149, 69}, s01176),
    compiled({"CONT_EV_qfeijr", 177, 909, "afeall", 98, 149, 70, true}, s01177), library(),
    equation("CONT_EV_qfmr"),
    compiled({"CONT_EV_qfmr", 178, 911, "pm", 5, 150, 4}, s01179), library(), library(),
    compiled({"CONT_EV_qfmr", 178, 911, "qf", 68, 150, 45}, s01182),
    compiled({"CONT_EV_qfmr", 178, 911, "tfd", 99, 150, 71}, s01183),
    compiled({"CONT_EV_qfmr", 178, 911, "tfm", 100, 150, 72}, s01184), library(),
    equation("CONT_EV_qfmir"),
    compiled({"CONT_EV_qfmir", 179, 913, "pm", 5, 151, 4}, s01186), library(), library(),
    compiled({"CONT_EV_qfmir", 179, 913, "qf", 68, 151, 45}, s01189),
    compiled({"CONT_EV_qfmir", 179, 913, "tfd", 99, 151, 71}, s01190),
    compiled({"CONT_EV_qfmir", 179, 913, "tfm", 100, 151, 72}, s01191), library(),
    equation("CONT_EV_qfmijr"),
    compiled({"CONT_EV_qfmijr", 180, 915, "pm", 5, 152, 4}, s01193),
    compiled({"CONT_EV_qfmijr", 180, 915, "pim", 8, 152, 5}, s01194),
    compiled({"CONT_EV_qfmijr", 180, 915, "pop", 32, 152, 19}, s01195),
    compiled({"CONT_EV_qfmijr", 180, 915, "qf", 68, 152, 45}, s01196),
    compiled({"CONT_EV_qfmijr", 180, 915, "tfd", 99, 152, 71}, s01197),
    compiled({"CONT_EV_qfmijr", 180, 915, "tfm", 100, 152, 72}, s01198), library(),
}};

}  // namespace

// The table has static storage, so it outlives every caller of this function.
equation_blocks::block m00042_rows() { return m00042_table; }

}  // namespace trov_equations
