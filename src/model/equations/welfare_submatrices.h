// Rows and submatrices that several equations of the welfare data and of the
// equivalent variation's decomposition (blocks m00039 to m00043) share.
//
// The contribution equations divide one sum into rows of three grains: a row
// per region r, per pair (a, r) or per component (a, j, r) of set A x set B x
// set 1; a row of a coarser grain holds the entries of every component that
// the finer one spreads over rows of their own, with the same values.
// span_rows walks the rows of one grain and hands each its components; a
// routine's formula then runs over them with each_component.
//
// The factor-use contributions CONT_EV_qfeir (rows (e, r)) and
// CONT_EV_qfeijr (rows (e, j, r)) share all but a few of their submatrices;
// they are written once below over the grain. Every value is computed in
// single precision in the order written; a negated entry is tested for zero
// before its sign changes (the frame's test does not depend on the sign).
#pragma once

#include <cstdint>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"

namespace trov_equations {

// One entry per region r, entry(r) at column r.
template <typename Entry>
void per_region(equation_blocks::submatrix_frame& f, Entry&& entry) {
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { f.add(r, entry(r)); });
}

enum class grain { region, pair, component };

// The components of one row: a from a0 to a1, j from j0 to j1, in region r.
struct row_span {
  std::int32_t a0, a1, j0, j1, r;
};

// The rows of an equation over (set_a, set_b, set 1) at grain g, in
// increasing row number (a fastest), body(span) adding each row's entries.
// set_b 0: the equation has no middle index (j is 1).
template <typename Body>
void span_rows(equation_blocks::submatrix_frame& f, std::int32_t set_a, std::int32_t set_b, grain g, Body&& body) {
  const std::int32_t n1 = f.size(1), na = f.size(set_a), nb = set_b != 0 ? f.size(set_b) : 1;
  for (std::int32_t r = 1; r <= n1; ++r) {
    if (g == grain::region) {
      f.row(r, [&] { body(row_span{1, na, 1, nb, r}); });
    } else if (g == grain::pair) {
      for (std::int32_t a = 1; a <= na; ++a) f.row(a + na * (r - 1), [&] { body(row_span{a, a, 1, nb, r}); });
    } else {
      for (std::int32_t j = 1; j <= nb; ++j) {
        for (std::int32_t a = 1; a <= na; ++a) {
          f.row(a + na * ((j - 1) + nb * (r - 1)), [&] { body(row_span{a, a, j, j, r}); });
        }
      }
    }
  }
}

// entry(a, j, r) for every component of the span, j outer, a inner.
template <typename Entry>
void each_component(const row_span& s, Entry&& entry) {
  for (std::int32_t j = s.j0; j <= s.j1; ++j) {
    for (std::int32_t a = s.a0; a <= s.a1; ++a) entry(a, j, s.r);
  }
}

// The rows of grain g with entry(a, j, r) for each of their components.
template <typename Entry>
void component_entries(equation_blocks::submatrix_frame& f, std::int32_t set_a, std::int32_t set_b, grain g,
                       Entry&& entry) {
  span_rows(f, set_a, set_b, g, [&](const row_span& s) { each_component(s, entry); });
}

// Position of component (a, j, r) of a variable over (set_a, set_b, set 1).
inline std::int32_t position(const equation_blocks::submatrix_frame& f, std::int32_t set_a, std::int32_t set_b,
                             std::int32_t a, std::int32_t j, std::int32_t r) {
  return a + f.size(set_a) * ((j - 1) + f.size(set_b) * (r - 1));
}

// ---- Factor use, CONT_EV_qfeir (grain pair) and CONT_EV_qfeijr (grain
// component): rows over (set 6, set 7, set 1), X(e,j,r) = (ETAX(e,j,r) 0.01)
// EVSCALFACT(r).

struct factor_use {
  arrays::array_view<float, 3> etax = model_arrays::cs<3>(48), sva = model_arrays::cs<3>(79);
  arrays::array_view<float, 2> c71 = model_arrays::cs<2>(71), c80 = model_arrays::cs<2>(80);
  arrays::array_view<float, 2> c267 = model_arrays::cs<2>(267);
  arrays::array_view<float, 1> evscalfact = model_arrays::cs<1>(168);

  float x(std::int32_t e, std::int32_t j, std::int32_t r) const { return (etax(e, j, r) * 0.01F) * evscalfact(r); }
};

// ps or qo at (m17(j), r): -(X c00071(j,r)), or -X.
inline void factor_use_sector_price(equation_blocks::submatrix_frame& f, grain g, bool times_c71) {
  const factor_use u;
  const std::int32_t n9 = f.size(9);
  component_entries(f, 6, 7, g, [&](std::int32_t e, std::int32_t j, std::int32_t r) {
    const float x = u.x(e, j, r);
    f.add(f.ss(17, j) + n9 * (r - 1), times_c71 ? -(x * u.c71(j, r)) : -x);
  });
}

// The column of a shifter over sectors (j), regions (r) or both (j, r).
enum class shifter { sec, reg, all };
inline std::int32_t shifter_column(const equation_blocks::submatrix_frame& f, shifter c, std::int32_t j,
                                   std::int32_t r) {
  return c == shifter::sec ? j : c == shifter::reg ? r : j + f.size(7) * (r - 1);
}

// aosec, aoreg, aoall, avasec, avareg: -(X (c00071(j,r) - 1)).
inline void factor_use_output_shift(equation_blocks::submatrix_frame& f, grain g, shifter c) {
  const factor_use u;
  component_entries(f, 6, 7, g, [&](std::int32_t e, std::int32_t j, std::int32_t r) {
    f.add(shifter_column(f, c, j, r), -(u.x(e, j, r) * (u.c71(j, r) - 1.0F)));
  });
}

// afesec, afereg: X ((c00080 - c00071) c00267 - (c00080 - 1)) at (j, r).
inline void factor_use_factor_shift(equation_blocks::submatrix_frame& f, grain g, shifter c) {
  const factor_use u;
  component_entries(f, 6, 7, g, [&](std::int32_t e, std::int32_t j, std::int32_t r) {
    const float c80 = u.c80(j, r), c71 = u.c71(j, r);
    f.add(shifter_column(f, c, j, r), u.x(e, j, r) * ((c80 - c71) * u.c267(j, r) - (c80 - 1.0F)));
  });
}

// pfe (merging): X c00080 at the row's own components (e, j, r), then
// -((X (c00080 - c00071)) SVA(e',j,r)) at (e', j, r) for every e'.
inline void factor_use_pfe(equation_blocks::submatrix_frame& f, grain g) {
  const factor_use u;
  const std::int32_t n6 = f.size(6);
  span_rows(f, 6, 7, g, [&](const row_span& s) {
    const std::int32_t e = s.a0, r = s.r;
    for (std::int32_t j = s.j0; j <= s.j1; ++j) f.add(position(f, 6, 7, e, j, r), u.x(e, j, r) * u.c80(j, r));
    for (std::int32_t j = s.j0; j <= s.j1; ++j) {
      const float t = u.x(e, j, r) * (u.c80(j, r) - u.c71(j, r));
      for (std::int32_t k = 1; k <= n6; ++k) f.add(position(f, 6, 7, k, j, r), -(t * u.sva(k, j, r)));
    }
  });
}

// afeall (merging): (X (c00080 - c00071)) SVA(e',j,r) at (e', j, r) for
// every e', then -(X (c00080 - 1)) at the row's own components (e, j, r).
inline void factor_use_afeall(equation_blocks::submatrix_frame& f, grain g) {
  const factor_use u;
  const std::int32_t n6 = f.size(6);
  span_rows(f, 6, 7, g, [&](const row_span& s) {
    const std::int32_t e = s.a0, r = s.r;
    for (std::int32_t j = s.j0; j <= s.j1; ++j) {
      const float t = u.x(e, j, r) * (u.c80(j, r) - u.c71(j, r));
      for (std::int32_t k = 1; k <= n6; ++k) f.add(position(f, 6, 7, k, j, r), t * u.sva(k, j, r));
    }
    for (std::int32_t j = s.j0; j <= s.j1; ++j) {
      f.add(position(f, 6, 7, e, j, r), -(u.x(e, j, r) * (u.c80(j, r) - 1.0F)));
    }
  });
}

}  // namespace trov_equations
