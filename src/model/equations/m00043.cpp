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

const submatrix_info info_s01200{.equation = "CONT_EV_qfdr", .eqno = 181, .statement = 917, .variable = "qfd",
                                 .vcno = 18, .ceq = 153, .cvc = 10};
void s01200(submatrix_frame& f) { domestic_use_qfd(f, grain::region); }

const submatrix_info info_s01201{.equation = "CONT_EV_qfdr", .eqno = 181, .statement = 917, .variable = "pop",
                                 .vcno = 32, .ceq = 153, .cvc = 19};
void s01201(submatrix_frame& f) { domestic_use_pop(f, grain::region); }

const submatrix_info info_s01203{.equation = "CONT_EV_qfdir", .eqno = 182, .statement = 919, .variable = "qfd",
                                 .vcno = 18, .ceq = 154, .cvc = 10};
void s01203(submatrix_frame& f) { domestic_use_qfd(f, grain::pair); }

const submatrix_info info_s01204{.equation = "CONT_EV_qfdir", .eqno = 182, .statement = 919, .variable = "pop",
                                 .vcno = 32, .ceq = 154, .cvc = 19};
void s01204(submatrix_frame& f) { domestic_use_pop(f, grain::pair); }

const submatrix_info info_s01206{.equation = "CONT_EV_qfdijr", .eqno = 183, .statement = 921, .variable = "qfd",
                                 .vcno = 18, .ceq = 155, .cvc = 10};
void s01206(submatrix_frame& f) { domestic_use_qfd(f, grain::component); }

const submatrix_info info_s01207{.equation = "CONT_EV_qfdijr", .eqno = 183, .statement = 921, .variable = "pop",
                                 .vcno = 32, .ceq = 155, .cvc = 19};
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

const submatrix_info info_s01209{.equation = "CONT_EV_qpmr", .eqno = 184, .statement = 923, .variable = "pim",
                                 .vcno = 8, .ceq = 156, .cvc = 5};
void s01209(submatrix_frame& f) { private_imports_at(f, grain::region, 1.0F, true); }

const submatrix_info info_s01211{.equation = "CONT_EV_qpmr", .eqno = 184, .statement = 923, .variable = "pp",
                                 .vcno = 58, .ceq = 156, .cvc = 40};
void s01211(submatrix_frame& f) { private_imports_at(f, grain::region, -1.0F, true); }

const submatrix_info info_s01212{.equation = "CONT_EV_qpmr", .eqno = 184, .statement = 923, .variable = "qp",
                                 .vcno = 59, .ceq = 156, .cvc = 41};
void s01212(submatrix_frame& f) { private_imports_at(f, grain::region, -1.0F, false); }

const submatrix_info info_s01213{.equation = "CONT_EV_qpmr", .eqno = 184, .statement = 923, .variable = "atpm",
                                 .vcno = 64, .ceq = 156, .cvc = 44};
void s01213(submatrix_frame& f) { private_imports_at(f, grain::region, 1.0F, true); }

const submatrix_info info_s01215{.equation = "CONT_EV_qpmir", .eqno = 185, .statement = 925, .variable = "pim",
                                 .vcno = 8, .ceq = 157, .cvc = 5};
void s01215(submatrix_frame& f) { private_imports_at(f, grain::pair, 1.0F, true); }

const submatrix_info info_s01216{.equation = "CONT_EV_qpmir", .eqno = 185, .statement = 925, .variable = "pop",
                                 .vcno = 32, .ceq = 157, .cvc = 19};
void s01216(submatrix_frame& f) {
  const private_imports u;
  summed_pop(f, 2, 0, grain::pair, [&](std::int32_t i, std::int32_t, std::int32_t r) { return u.q(i, r); });
}

const submatrix_info info_s01217{.equation = "CONT_EV_qpmir", .eqno = 185, .statement = 925, .variable = "pp",
                                 .vcno = 58, .ceq = 157, .cvc = 40};
void s01217(submatrix_frame& f) { private_imports_at(f, grain::pair, -1.0F, true); }

const submatrix_info info_s01218{.equation = "CONT_EV_qpmir", .eqno = 185, .statement = 925, .variable = "qp",
                                 .vcno = 59, .ceq = 157, .cvc = 41};
void s01218(submatrix_frame& f) { private_imports_at(f, grain::pair, -1.0F, false); }

const submatrix_info info_s01219{.equation = "CONT_EV_qpmir", .eqno = 185, .statement = 925, .variable = "atpm",
                                 .vcno = 64, .ceq = 157, .cvc = 44};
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

const submatrix_info info_s01221{.equation = "CONT_EV_qpdr", .eqno = 186, .statement = 927, .variable = "qpd",
                                 .vcno = 10, .ceq = 158, .cvc = 6};
void s01221(submatrix_frame& f) { private_domestic_qpd(f, grain::region); }

const submatrix_info info_s01222{.equation = "CONT_EV_qpdr", .eqno = 186, .statement = 927, .variable = "pop",
                                 .vcno = 32, .ceq = 158, .cvc = 19};
void s01222(submatrix_frame& f) { private_domestic_pop(f, grain::region); }

const submatrix_info info_s01224{.equation = "CONT_EV_qpdir", .eqno = 187, .statement = 929, .variable = "qpd",
                                 .vcno = 10, .ceq = 159, .cvc = 6};
void s01224(submatrix_frame& f) { private_domestic_qpd(f, grain::pair); }

const submatrix_info info_s01225{.equation = "CONT_EV_qpdir", .eqno = 187, .statement = 929, .variable = "pop",
                                 .vcno = 32, .ceq = 159, .cvc = 19};
void s01225(submatrix_frame& f) { private_domestic_pop(f, grain::pair); }

// CONT_EV_qgmr(r): c00226(i,r) at (m13(i), r).
const submatrix_info info_s01227{.equation = "CONT_EV_qgmr", .eqno = 188, .statement = 931, .variable = "pm",
                                 .vcno = 5, .ceq = 160, .cvc = 4};
void s01227(submatrix_frame& f) { pm_per_region(f, 226, 1.0F); }

const std::array<equation_blocks::block_row, 40> m00043_table{{
    equation("CONT_EV_qfdr"), compiled(info_s01200, s01200), compiled(info_s01201, s01201), library(),
    equation("CONT_EV_qfdir"), compiled(info_s01203, s01203), compiled(info_s01204, s01204), library(),
    equation("CONT_EV_qfdijr"), compiled(info_s01206, s01206), compiled(info_s01207, s01207), library(),
    equation("CONT_EV_qpmr"), compiled(info_s01209, s01209), library(), compiled(info_s01211, s01211),
    compiled(info_s01212, s01212), compiled(info_s01213, s01213), library(),
    equation("CONT_EV_qpmir"), compiled(info_s01215, s01215), compiled(info_s01216, s01216),
    compiled(info_s01217, s01217), compiled(info_s01218, s01218), compiled(info_s01219, s01219), library(),
    equation("CONT_EV_qpdr"), compiled(info_s01221, s01221), compiled(info_s01222, s01222), library(),
    equation("CONT_EV_qpdir"), compiled(info_s01224, s01224), compiled(info_s01225, s01225), library(),
    equation("CONT_EV_qgmr"), compiled(info_s01227, s01227), library(), library(), library(), library(),
}};

}  // namespace

equation_blocks::block m00043_rows() { return m00043_table; }

}  // namespace trov_equations
