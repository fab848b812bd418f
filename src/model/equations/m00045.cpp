// Block m00045: the allocative effects by commodity and region,
// CONT_EV_alleffir_E over the factors (equation 197, condensed 169) and
// CONT_EV_alleffir_T over the goods (equation 198, condensed 170). Their
// routines form t = EVSCALFACT(r) 0.01 once per row; the pm and pim routines
// of CONT_EV_alleffir_T divide by GOVEXP.
#include <array>

#include "model/equations/contribution_rows.h"
#include "model/equations/equation_blocks_trov.h"

namespace trov_equations::contributions {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using model_arrays::cs;

// ---- CONT_EV_alleffir_E(i, r): rows over (set 6, set 1). e(i, j, r) =
// ETAX(i, j, r) t is the factor's tax in sector j.

constexpr equation_id alleffir_e{"CONT_EV_alleffir_E", 197, 949, 169};

// Rows (i, r); in(i, r, t) makes the row's entries.
template <typename In>
void rows_of_factors(submatrix_frame& f, In&& in) {
  const ev_scale t;
  rows_ar(f, 6, [&](std::int32_t i, std::int32_t r) { in(i, r, t(r)); });
}

void s01282(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const auto c71 = cs<2>(71);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    each(7, [&](std::int32_t j) { f.add(col(9, f.ss(17, j), r), -((etax(i, j, r) * t) * c71(j, r))); });
  });
}

// qo: the factor's own column, then each sector's, merged.
void s01283(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const auto ptax = cs<2>(50);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    f.add(col(9, f.ss(16, i), r), -(ptax(f.ss(16, i), r) * t));
    each(7, [&](std::int32_t j) { f.add(col(9, f.ss(17, j), r), -(etax(i, j, r) * t)); });
  });
}

// pfe: the factor i in every sector, then every factor k in every sector,
// merged where k = i.
void s01284(submatrix_frame& f) {
  const auto etax = cs<3>(48), sva = cs<3>(79);
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    each(7, [&](std::int32_t j) { f.add(col(6, 7, i, j, r), (etax(i, j, r) * t) * c80(j, r)); });
    each(7, [&](std::int32_t j) {
      const float g = (c80(j, r) - c71(j, r)) * (etax(i, j, r) * t);
      each(6, [&](std::int32_t k) { f.add(col(6, 7, k, j, r), -(sva(k, j, r) * g)); });
    });
  });
}

// aosec(j), aoall(j, r), avasec(j): -((C00071(j, r) - 1) e(i, j, r)).
void output_of_sectors(submatrix_frame& f, bool per_region) {
  const auto etax = cs<3>(48);
  const auto c71 = cs<2>(71);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    each(7, [&](std::int32_t j) { f.add(per_region ? col(7, j, r) : j, -((c71(j, r) - 1.0F) * (etax(i, j, r) * t))); });
  });
}

void s01286(submatrix_frame& f) { output_of_sectors(f, false); }
void s01288(submatrix_frame& f) { output_of_sectors(f, true); }
void s01289(submatrix_frame& f) { output_of_sectors(f, false); }

// afecom: C00342(i, k, r) for every factor k, then C00343(i, r) at the
// factor's own column, merged.
void s01291(submatrix_frame& f) {
  const auto c342 = cs<3>(342);
  const auto c343 = cs<2>(343);
  rows_ar(f, 6, [&](std::int32_t i, std::int32_t r) {
    each(6, [&](std::int32_t k) { f.add(k, c342(i, k, r)); });
    f.add(i, c343(i, r));
  });
}

void s01292(submatrix_frame& f) {
  const auto etax = cs<3>(48);
  const auto c71 = cs<2>(71), c80 = cs<2>(80), c267 = cs<2>(267);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    each(7, [&](std::int32_t j) {
      f.add(j, (((c80(j, r) - c71(j, r)) * c267(j, r)) - (c80(j, r) - 1.0F)) * (etax(i, j, r) * t));
    });
  });
}

// afeall: every factor k in every sector, then the factor i in every sector,
// merged where k = i.
void s01294(submatrix_frame& f) {
  const auto etax = cs<3>(48), sva = cs<3>(79);
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  rows_of_factors(f, [&](std::int32_t i, std::int32_t r, float t) {
    each(7, [&](std::int32_t j) {
      const float g = (etax(i, j, r) * t) * (c80(j, r) - c71(j, r));
      each(6, [&](std::int32_t k) { f.add(col(6, 7, k, j, r), sva(k, j, r) * g); });
    });
    each(7, [&](std::int32_t j) { f.add(col(6, 7, i, j, r), -((c80(j, r) - 1.0F) * (etax(i, j, r) * t))); });
  });
}

// CNTalleffir(m(i), r) = 1 in every row, i placed in set 8 by subset
// `subset` (over set `set`, rows (i, r)).
void contribution_unit(submatrix_frame& f, std::int32_t set, std::int32_t subset) {
  rows_ar(f, set, [&](std::int32_t i, std::int32_t r) { f.add_constant(col(8, f.ss(subset, i), r), 1.0F); });
}

void s01295(submatrix_frame& f) { contribution_unit(f, 6, 7); }

// ---- CONT_EV_alleffir_T(i, r): rows over (set 2, set 1), t =
// EVSCALFACT(r) 0.01.

constexpr equation_id alleffir_t{"CONT_EV_alleffir_T", 198, 950, 170};
constexpr std::array<routine_frames::loop_index, 3> idx_alleffir_t{{{"r", 1}, {"i", 2}, {"XX01", 2}}};

// The one entry v(i, r, t) at (i, r) of a variable over (set 2, set 1).
template <typename V>
void good_rows(submatrix_frame& f, V&& v) {
  const ev_scale t;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(col(2, i, r), v(i, r, t(r))); });
}

// v(i, j, r, t) at (i, j, r) of a variable over (set 2, set 7, set 1), for
// every sector j.
template <typename V>
void good_use_rows(submatrix_frame& f, V&& v) {
  const ev_scale t;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) {
    each(7, [&](std::int32_t j) { f.add(col(2, 7, i, j, r), v(i, j, r, t(r))); });
  });
}

void s01296(submatrix_frame& f) {
  const auto dgtax = cs<2>(39);
  good_rows(f, [&](auto i, auto r, float t) { return -(t * dgtax(i, r)); });
}

// pm and pim: C00265 or C00266 at the good's column, then for every good k
// -((t IGTAX(i, r)) VGA(k, r)) / GOVEXP(r) times the share, merged.
void s01297(submatrix_frame& f) {
  const ev_scale t;
  const auto vga = cs<2>(34), igtax = cs<2>(40), gmshr = cs<2>(63), c265 = cs<2>(265);
  government_goods(
      f, true, 1, [&](auto i, auto r) { return c265(i, r); },
      [&](auto i, auto k, auto r) { return -((t(r) * igtax(i, r)) * vga(k, r)); },
      [&](auto k, auto r) { return 1.0F - gmshr(k, r); });
}

void s01298(submatrix_frame& f) {
  const ev_scale t;
  const auto vga = cs<2>(34), igtax = cs<2>(40), gmshr = cs<2>(63), c266 = cs<2>(266);
  government_goods(
      f, false, 3, [&](auto i, auto r) { return c266(i, r); },
      [&](auto i, auto k, auto r) { return -((t(r) * igtax(i, r)) * vga(k, r)); },
      [&](auto k, auto r) { return gmshr(k, r); });
}

void s01299(submatrix_frame& f) {
  const auto dptax = cs<2>(42);
  good_rows(f, [&](auto i, auto r, float t) { return -(t * dptax(i, r)); });
}

void s01300(submatrix_frame& f) {
  const ev_scale t;
  const auto ptax = cs<2>(50);
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) {
    const std::int32_t n = f.ss(13, i);
    f.add(col(9, n, r), -(t(r) * ptax(n, r)));
  });
}

void s01301(submatrix_frame& f) {
  const auto dftax = cs<3>(45);
  good_use_rows(f, [&](auto i, auto j, auto r, float t) { return -(t * dftax(i, j, r)); });
}

// qxs: the good's exports (i, r, s), then its imports (i, s, r); the two
// meet at s = r.
void s01302(submatrix_frame& f) {
  const ev_scale t;
  const auto xtaxd = cs<3>(52), mtax = cs<3>(54);
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) {
    each(1, [&](std::int32_t s) { f.add(col(2, 1, i, r, s), -(t(r) * xtaxd(i, r, s))); });
    each(1, [&](std::int32_t s) { f.add(col(2, 1, i, s, r), -(t(r) * mtax(i, s, r))); });
  });
}

void s01304(submatrix_frame& f) {
  const ev_scale t;
  const auto igtax = cs<2>(40);
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(r, -(t(r) * igtax(i, r))); });
}

void s01305(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  good_rows(f, [&](auto i, auto r, float t) { return -((t * iptax(i, r)) * c56(i)); });
}

void s01306(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  good_rows(f, [&](auto i, auto r, float t) { return -(t * iptax(i, r)); });
}

void s01307(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  good_rows(f, [&](auto i, auto r, float t) { return (t * iptax(i, r)) * c56(i); });
}

void s01308(submatrix_frame& f) {
  const auto iftax = cs<3>(46);
  good_use_rows(f, [&](auto i, auto j, auto r, float t) { return -(t * iftax(i, j, r)); });
}

void s01309(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  good_use_rows(f, [&](auto i, auto j, auto r, float t) {
    return -(((t * iftax(i, j, r)) * c56(i)) * (1.0F - fmshr(i, j, r)));
  });
}

void s01310(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  good_use_rows(f, [&](auto i, auto j, auto r, float t) {
    return (t * iftax(i, j, r)) * (c56(i) - fmshr(i, j, r) * c56(i));
  });
}

void s01311(submatrix_frame& f) { contribution_unit(f, 2, 8); }

const std::array<equation_blocks::block_row, 32> m00045_table{{
    equation("CONT_EV_alleffir_E"),
    compiled(submatrix(alleffir_e, "ps", 13, 7), s01282),
    compiled(submatrix(alleffir_e, "qo", 14, 8, true), s01283),
    compiled(submatrix(alleffir_e, "pfe", 15, 9, true), s01284), library(),
    compiled(submatrix(alleffir_e, "aosec", 78, 52), s01286), library(),
    compiled(submatrix(alleffir_e, "aoall", 80, 54), s01288),
    compiled(submatrix(alleffir_e, "avasec", 81, 55), s01289), library(),
    compiled(submatrix(alleffir_e, "afecom", 95, 67, true), s01291),
    compiled(submatrix(alleffir_e, "afesec", 96, 68), s01292), library(),
    compiled(submatrix(alleffir_e, "afeall", 98, 70, true), s01294),
    compiled(submatrix(alleffir_e, "CNTalleffir", 235, 201), s01295),
    equation("CONT_EV_alleffir_T"),
    compiled(submatrix(alleffir_t, "qgd", 4, 3), s01296),
    compiled(submatrix(alleffir_t, "pm", 5, 4, true, idx_alleffir_t), s01297),
    compiled(submatrix(alleffir_t, "pim", 8, 5, true, idx_alleffir_t), s01298),
    compiled(submatrix(alleffir_t, "qpd", 10, 6), s01299),
    compiled(submatrix(alleffir_t, "qo", 14, 8), s01300),
    compiled(submatrix(alleffir_t, "qfd", 18, 10), s01301),
    compiled(submatrix(alleffir_t, "qxs", 27, 16, true), s01302), library(),
    compiled(submatrix(alleffir_t, "ug", 37, 23), s01304),
    compiled(submatrix(alleffir_t, "pp", 58, 40), s01305),
    compiled(submatrix(alleffir_t, "qp", 59, 41), s01306),
    compiled(submatrix(alleffir_t, "atpm", 64, 44), s01307),
    compiled(submatrix(alleffir_t, "qf", 68, 45), s01308),
    compiled(submatrix(alleffir_t, "tfd", 99, 71), s01309),
    compiled(submatrix(alleffir_t, "tfm", 100, 72), s01310),
    compiled(submatrix(alleffir_t, "CNTalleffir", 235, 201), s01311),
}};

}  // namespace

}  // namespace trov_equations::contributions

equation_blocks::block trov_equations::m00045_rows() { return contributions::m00045_table; }
