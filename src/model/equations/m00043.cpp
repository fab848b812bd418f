// Block m00043: the contributions of domestic intermediate use, of private
// and government demand to the equivalent variation, CONT_EV_qfdr to
// CONT_EV_qgmr (equations 181 to 188, condensed 153 to 160). Each kind of
// demand comes in rows per region and per (i, r) (and per (i, j, r) for
// intermediate use) with the same entries; the pop entry of a row is the
// sum of the row's products.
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

// value(a, j, r) at pop(r): in a row of several components their sum, for
// each j the sum over a in double precision from 0 added to a total in double
// from 0, rounded once; a row of one component takes its value.
template <typename Value>
void summed_pop(submatrix_frame& f, std::int32_t set_a, std::int32_t set_b, grain g, Value&& value) {
  const bool single = g == grain::component || (g == grain::pair && set_b == 0);
  span_rows(f, set_a, set_b, g, [&](const row_span& s) {
    if (single) {
      f.add(s.r, value(s.a0, s.j0, s.r));
      return;
    }
    double total = 0.0;
    for (std::int32_t j = s.j0; j <= s.j1; ++j) {
      double part = 0.0;
      for (std::int32_t a = s.a0; a <= s.a1; ++a) part += static_cast<double>(value(a, j, s.r));
      total += part;
    }
    f.add(s.r, static_cast<float>(total));
  });
}

// ---- CONT_EV_qfdr(r), CONT_EV_qfdir(i,r), CONT_EV_qfdijr(i,j,r): P =
// (DFTAX(i,j,r) 0.01) EVSCALFACT(r), negated at qfd(i, j, r), summed at
// pop(r).

struct domestic_use {
  arrays::array_view<float, 3> dftax = cs<3>(45);
  arrays::array_view<float, 1> evscalfact = cs<1>(168);
  float p(std::int32_t i, std::int32_t j, std::int32_t r) const { return (dftax(i, j, r) * 0.01F) * evscalfact(r); }
};

void domestic_use_qfd(submatrix_frame& f, grain g) {
  const domestic_use u;
  component_entries(f, 2, 7, g, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(position(f, 2, 7, i, j, r), -u.p(i, j, r));
  });
}

void domestic_use_pop(submatrix_frame& f, grain g) {
  const domestic_use u;
  summed_pop(f, 2, 7, g, [&](std::int32_t i, std::int32_t j, std::int32_t r) { return u.p(i, j, r); });
}

void s01200(submatrix_frame& f) { domestic_use_qfd(f, grain::region); }

void s01201(submatrix_frame& f) { domestic_use_pop(f, grain::region); }

void s01203(submatrix_frame& f) { domestic_use_qfd(f, grain::pair); }

void s01204(submatrix_frame& f) { domestic_use_pop(f, grain::pair); }

void s01206(submatrix_frame& f) { domestic_use_qfd(f, grain::component); }

void s01207(submatrix_frame& f) { domestic_use_pop(f, grain::component); }

// ---- CONT_EV_qpmr(r), CONT_EV_qpmir(i,r): Q = (IPTAX(i,r) 0.01)
// EVSCALFACT(r) and Q C00056(i), at (i, r) of pim, pp, qp and atpm.

struct private_imports {
  arrays::array_view<float, 2> iptax = cs<2>(43);
  arrays::array_view<float, 1> c56 = cs<1>(56), evscalfact = cs<1>(168);
  float q(std::int32_t i, std::int32_t r) const { return (iptax(i, r) * 0.01F) * evscalfact(r); }
};

// sign Q [C00056(i)] at (i, r), rows of grain g.
void private_imports_at(submatrix_frame& f, grain g, float sign, bool times_c56) {
  const private_imports u;
  const std::int32_t n2 = f.size(2);
  component_entries(f, 2, 0, g, [&](std::int32_t i, std::int32_t, std::int32_t r) {
    const float q = u.q(i, r);
    f.add(i + n2 * (r - 1), sign * (times_c56 ? q * u.c56(i) : q));
  });
}

void s01209(submatrix_frame& f) { private_imports_at(f, grain::region, 1.0F, true); }

void s01211(submatrix_frame& f) { private_imports_at(f, grain::region, -1.0F, true); }

void s01212(submatrix_frame& f) { private_imports_at(f, grain::region, -1.0F, false); }

void s01213(submatrix_frame& f) { private_imports_at(f, grain::region, 1.0F, true); }

void s01215(submatrix_frame& f) { private_imports_at(f, grain::pair, 1.0F, true); }

void s01216(submatrix_frame& f) {
  const private_imports u;
  summed_pop(f, 2, 0, grain::pair, [&](std::int32_t i, std::int32_t, std::int32_t r) { return u.q(i, r); });
}

void s01217(submatrix_frame& f) { private_imports_at(f, grain::pair, -1.0F, true); }

void s01218(submatrix_frame& f) { private_imports_at(f, grain::pair, -1.0F, false); }

void s01219(submatrix_frame& f) { private_imports_at(f, grain::pair, 1.0F, true); }

// ---- CONT_EV_qpdr(r), CONT_EV_qpdir(i,r): (DPTAX(i,r) 0.01) EVSCALFACT(r),
// negated at qpd(i, r), summed at pop(r).

float private_domestic(const arrays::array_view<float, 2>& dptax, const arrays::array_view<float, 1>& evscalfact,
                       std::int32_t i, std::int32_t r) {
  return (dptax(i, r) * 0.01F) * evscalfact(r);
}

void private_domestic_qpd(submatrix_frame& f, grain g) {
  const auto dptax = cs<2>(42);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n2 = f.size(2);
  component_entries(f, 2, 0, g, [&](std::int32_t i, std::int32_t, std::int32_t r) {
    f.add(i + n2 * (r - 1), -private_domestic(dptax, evscalfact, i, r));
  });
}

void private_domestic_pop(submatrix_frame& f, grain g) {
  const auto dptax = cs<2>(42);
  const auto evscalfact = cs<1>(168);
  summed_pop(f, 2, 0, g, [&](std::int32_t i, std::int32_t, std::int32_t r) {
    return private_domestic(dptax, evscalfact, i, r);
  });
}

void s01221(submatrix_frame& f) { private_domestic_qpd(f, grain::region); }

void s01222(submatrix_frame& f) { private_domestic_pop(f, grain::region); }

void s01224(submatrix_frame& f) { private_domestic_qpd(f, grain::pair); }

void s01225(submatrix_frame& f) { private_domestic_pop(f, grain::pair); }

// CONT_EV_qgmr(r): c00226(i,r) at (m13(i), r).
void s01227(submatrix_frame& f) { pm_per_region(f, 226, 1.0F); }

const std::array<equation_blocks::block_row, 40> m00043_table{{
    equation("CONT_EV_qfdr"),
    compiled({"CONT_EV_qfdr", 181, 917, "qfd", 18, 153, 10}, s01200),
    compiled({"CONT_EV_qfdr", 181, 917, "pop", 32, 153, 19}, s01201), library(),
    equation("CONT_EV_qfdir"),
    compiled({"CONT_EV_qfdir", 182, 919, "qfd", 18, 154, 10}, s01203),
    compiled({"CONT_EV_qfdir", 182, 919, "pop", 32, 154, 19}, s01204), library(),
    equation("CONT_EV_qfdijr"),
    compiled({"CONT_EV_qfdijr", 183, 921, "qfd", 18, 155, 10}, s01206),
    compiled({"CONT_EV_qfdijr", 183, 921, "pop", 32, 155, 19}, s01207), library(),
    equation("CONT_EV_qpmr"),
    compiled({"CONT_EV_qpmr", 184, 923, "pim", 8, 156, 5}, s01209), library(),
    compiled({"CONT_EV_qpmr", 184, 923, "pp", 58, 156, 40}, s01211),
    compiled({"CONT_EV_qpmr", 184, 923, "qp", 59, 156, 41}, s01212),
    compiled({"CONT_EV_qpmr", 184, 923, "atpm", 64, 156, 44}, s01213), library(),
    equation("CONT_EV_qpmir"),
    compiled({"CONT_EV_qpmir", 185, 925, "pim", 8, 157, 5}, s01215),
    compiled({"CONT_EV_qpmir", 185, 925, "pop", 32, 157, 19}, s01216),
    compiled({"CONT_EV_qpmir", 185, 925, "pp", 58, 157, 40}, s01217),
    compiled({"CONT_EV_qpmir", 185, 925, "qp", 59, 157, 41}, s01218),
    compiled({"CONT_EV_qpmir", 185, 925, "atpm", 64, 157, 44}, s01219), library(),
    equation("CONT_EV_qpdr"),
    compiled({"CONT_EV_qpdr", 186, 927, "qpd", 10, 158, 6}, s01221),
    compiled({"CONT_EV_qpdr", 186, 927, "pop", 32, 158, 19}, s01222), library(),
    equation("CONT_EV_qpdir"),
    compiled({"CONT_EV_qpdir", 187, 929, "qpd", 10, 159, 6}, s01224),
    compiled({"CONT_EV_qpdir", 187, 929, "pop", 32, 159, 19}, s01225), library(),
    equation("CONT_EV_qgmr"),
    compiled({"CONT_EV_qgmr", 188, 931, "pm", 5, 160, 4}, s01227), library(), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00043_rows() { return m00043_table; }

}  // namespace trov_equations
