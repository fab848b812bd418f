// Block m00033: the market clearing of non-margin goods and of imports, and
// the farm and non-farm revenue shares, MKTCLTRD_NMRG to E_pmnagr (equations
// 102 to 105, condensed 76 to 79). MKTCLIMP divides by GOVEXP and merges its
// own-good term with the sum over all goods; E_pmagr and E_pmnagr are twins
// over their own sector sets.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/trade_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// MKTCLTRD_NMRG(m, r), m over the non-margin goods (set 4).

void s00779(submatrix_frame& f) { goods_constant(f, nonmargin_goods, true, 1.0F); }

void s00780(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 126, true); }

void s00781(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 124, true, true); }

void s00782(submatrix_frame& f) { goods_constant(f, nonmargin_goods, false, -1.0F); }

// MKTCLIMP(i, r): the own-good term A(i,r), then for every good XX01
// -VGA(XX01,r) SHRIGM(i,r)/GOVEXP(r) times the government's share of
// XX01, merged where XX01 = i.
constexpr std::array<routine_frames::loop_index, 3> idx_mktclimp{{{"r", 1}, {"i", 2}, {"XX01", 2}}};

void import_clearing(submatrix_frame& f, bool imported, std::int32_t own, std::int32_t divno) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63), shrigm = cs<2>(130), a = cs<2>(own);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      f.row(i + n2 * (r - 1), [&] {
        f.add(imported ? i + n2 * (r - 1) : f.ss(13, i) + n9 * (r - 1), a(i, r));
        for (std::int32_t x = 1; x <= n2; ++x) {
          government_share(f, gmshr, imported, x, r,
                           f.divide(-(vga(x, r) * shrigm(i, r)), govexp(r), divno, {r, i, x}));
        }
      });
    }
  }
}

void s00783(submatrix_frame& f) { import_clearing(f, false, 257, 1); }

void s00784(submatrix_frame& f) { import_clearing(f, true, 258, 3); }

// entries(i, r) for every row i + N2(r - 1).
template <typename Entries>
void each_import(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (r - 1), [&] { entries(i, r); });
  }
}

// SHRIPM(i,r) c56(i) at (i, r).
void private_imports(submatrix_frame& f, bool negate) {
  const auto c56 = cs<1>(56);
  const auto shripm = cs<2>(129);
  each_import(f, [&](std::int32_t i, std::int32_t r) {
    const float v = shripm(i, r) * c56(i);
    f.add(i + f.size(2) * (r - 1), negate ? -v : v);
  });
}

void s00788(submatrix_frame& f) { private_imports(f, true); }

void s00790(submatrix_frame& f) { private_imports(f, false); }

// For every sector k of set 7, at (i, k, r): entry(FMSHR, SHRIFM, c56(i)).
template <typename Entry>
void firm_imports(submatrix_frame& f, Entry&& entry) {
  const auto c56 = cs<1>(56);
  const auto fmshr = cs<3>(81), shrifm = cs<3>(128);
  const std::int32_t n2 = f.size(2), n7 = f.size(7);
  each_import(f, [&](std::int32_t i, std::int32_t r) {
    for (std::int32_t k = 1; k <= n7; ++k) {
      f.add(i + n2 * (k - 1) + n2 * n7 * (r - 1), entry(fmshr(i, k, r), shrifm(i, k, r), c56(i)));
    }
  });
}

void s00792(submatrix_frame& f) {
  firm_imports(f, [](float fmshr, float shrifm, float c56) { return -((1.0F - fmshr) * (shrifm * c56)); });
}

void s00793(submatrix_frame& f) {
  firm_imports(f, [](float fmshr, float shrifm, float c56) { return shrifm * (c56 - fmshr * c56); });
}

// ---- E_pmagr(j, r) and E_pmnagr(j, r): rows j over set 25, r outermost, a
// sum over the sectors i of the equation's set (m their place in set 7, p in
// set 9), s the place of j in set 6. Coefficients: c71(m,r), SVA(k,m,r),
// c80(m,r), the revenue share R(j,m,r), C00267(m,r).

struct farm_equation {
  std::int32_t sectors;  // the set of i
  std::int32_t in_7, in_9;
  std::int32_t share;        // R: AGREVSHR or NAGREVSHR
  std::int32_t by_endowment;  // over (set 25, set 6, set 1) for afecom
  std::int32_t by_row;        // over (set 25, set 1) for afecom
};
constexpr farm_equation farm{.sectors = 12, .in_7 = 22, .in_9 = 24, .share = 131, .by_endowment = 301, .by_row = 302};
constexpr farm_equation nonfarm{
    .sectors = 13, .in_7 = 25, .in_9 = 26, .share = 132, .by_endowment = 305, .by_row = 306};

// entries(j, r, s) for every row j + N25(r - 1).
template <typename Entries>
void each_farm_row(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n25 = f.size(25);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= n25; ++j) {
      const std::int32_t s = f.ss(78, j);
      f.row(j + n25 * (r - 1), [&] { entries(j, r, s); });
    }
  }
}

// entry(i, m) for every sector i of the equation, m its place in set 7.
template <typename Entry>
void each_sector(submatrix_frame& f, const farm_equation& e, Entry&& entry) {
  const std::int32_t n = f.size(e.sectors);
  for (std::int32_t i = 1; i <= n; ++i) entry(i, f.ss(e.in_7, i));
}

// Column (k, m, r) of pfe and afeall, over (set 6, set 7, set 1).
std::int32_t endowment_column(const submatrix_frame& f, std::int32_t k, std::int32_t m, std::int32_t r) {
  return k + f.size(6) * (m - 1) + f.size(6) * f.size(7) * (r - 1);
}

void farm_ps(submatrix_frame& f, const farm_equation& e) {
  const auto c71 = cs<2>(71);
  const auto share = cs<3>(e.share);
  const std::int32_t n9 = f.size(9);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t) {
    each_sector(f, e, [&](std::int32_t i, std::int32_t m) {
      f.add(f.ss(e.in_9, i) + n9 * (r - 1), -(share(j, m, r) * c71(m, r)));
    });
  });
}

void farm_qo(submatrix_frame& f, const farm_equation& e) {
  const auto share = cs<3>(e.share);
  const std::int32_t n9 = f.size(9);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t) {
    each_sector(f, e, [&](std::int32_t i, std::int32_t m) { f.add(f.ss(e.in_9, i) + n9 * (r - 1), -share(j, m, r)); });
  });
}

// Term A R c80 at (s, m, r) for every sector; term B -(SVA(k,m,r) t),
// t = (c80 - c71) R, at (k, m, r) for every sector and k, merged at k = s.
void farm_pfe(submatrix_frame& f, const farm_equation& e) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  const auto sva = cs<3>(79), share = cs<3>(e.share);
  const std::int32_t n6 = f.size(6);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t s) {
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      f.add(endowment_column(f, s, m, r), share(j, m, r) * c80(m, r));
    });
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      const float t = (c80(m, r) - c71(m, r)) * share(j, m, r);
      for (std::int32_t k = 1; k <= n6; ++k) f.add(endowment_column(f, k, m, r), -(sva(k, m, r) * t));
    });
  });
}

// -((c71(m,r) - 1) R) at aosec(m), aoall(m, r) or avasec(m).
void farm_output(submatrix_frame& f, const farm_equation& e, bool by_region) {
  const auto c71 = cs<2>(71);
  const auto share = cs<3>(e.share);
  const std::int32_t n7 = f.size(7);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t) {
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      f.add(by_region ? m + n7 * (r - 1) : m, -((c71(m, r) - 1.0F) * share(j, m, r)));
    });
  });
}

// Term A C(j,k,r) at afecom(k) for every k; term B C(j,r) at afecom(s),
// merged.
void farm_afecom(submatrix_frame& f, const farm_equation& e) {
  const auto by_endowment = cs<3>(e.by_endowment);
  const auto by_row = cs<2>(e.by_row);
  const std::int32_t n6 = f.size(6);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t s) {
    for (std::int32_t k = 1; k <= n6; ++k) f.add(k, by_endowment(j, k, r));
    f.add(s, by_row(j, r));
  });
}

void farm_afesec(submatrix_frame& f, const farm_equation& e) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80), c267 = cs<2>(267);
  const auto share = cs<3>(e.share);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t) {
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      const float t = (c80(m, r) - c71(m, r)) * c267(m, r);
      f.add(m, (t - (c80(m, r) - 1.0F)) * share(j, m, r));
    });
  });
}

// Term A SVA(k,m,r) t, t = (c80 - c71) R, at (k, m, r) for every sector and
// k; term B -((c80 - 1) R) at (s, m, r) for every sector, merged.
void farm_afeall(submatrix_frame& f, const farm_equation& e) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  const auto sva = cs<3>(79), share = cs<3>(e.share);
  const std::int32_t n6 = f.size(6);
  each_farm_row(f, [&](std::int32_t j, std::int32_t r, std::int32_t s) {
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      const float t = (c80(m, r) - c71(m, r)) * share(j, m, r);
      for (std::int32_t k = 1; k <= n6; ++k) f.add(endowment_column(f, k, m, r), sva(k, m, r) * t);
    });
    each_sector(f, e, [&](std::int32_t, std::int32_t m) {
      f.add(endowment_column(f, s, m, r), -((c80(m, r) - 1.0F) * share(j, m, r)));
    });
  });
}

// The infos of both equations' routines, in walk order: ps, qo, pfe, aosec,
// aoall, avasec, afecom, afesec, afeall.


void s00794(submatrix_frame& f) { farm_ps(f, farm); }
void s00795(submatrix_frame& f) { farm_qo(f, farm); }
void s00796(submatrix_frame& f) { farm_pfe(f, farm); }
void s00797(submatrix_frame& f) { farm_output(f, farm, false); }
void s00799(submatrix_frame& f) { farm_output(f, farm, true); }
void s00800(submatrix_frame& f) { farm_output(f, farm, false); }
void s00802(submatrix_frame& f) { farm_afecom(f, farm); }
void s00803(submatrix_frame& f) { farm_afesec(f, farm); }
void s00805(submatrix_frame& f) { farm_afeall(f, farm); }

void s00808(submatrix_frame& f) { farm_ps(f, nonfarm); }
void s00809(submatrix_frame& f) { farm_qo(f, nonfarm); }
void s00810(submatrix_frame& f) { farm_pfe(f, nonfarm); }
void s00811(submatrix_frame& f) { farm_output(f, nonfarm, false); }
void s00813(submatrix_frame& f) { farm_output(f, nonfarm, true); }
void s00814(submatrix_frame& f) { farm_output(f, nonfarm, false); }
void s00816(submatrix_frame& f) { farm_afecom(f, nonfarm); }
void s00817(submatrix_frame& f) { farm_afesec(f, nonfarm); }
void s00819(submatrix_frame& f) { farm_afeall(f, nonfarm); }

const std::array<equation_blocks::block_row, 47> m00033_table{{
    equation("MKTCLTRD_NMRG"),
    compiled({"MKTCLTRD_NMRG", 102, 661, "qo", 14, 76, 8}, s00779),
    compiled({"MKTCLTRD_NMRG", 102, 661, "qxs", 27, 76, 16}, s00780),
    compiled({"MKTCLTRD_NMRG", 102, 661, "qds", 143, 76, 111}, s00781),
    compiled({"MKTCLTRD_NMRG", 102, 661, "tradslack", 144, 76, 112}, s00782),
    equation("MKTCLIMP"),
    compiled({"MKTCLIMP", 103, 670, "pm", 5, 77, 4, true, idx_mktclimp}, s00783),
    compiled({"MKTCLIMP", 103, 670, "pim", 8, 77, 5, true, idx_mktclimp}, s00784), library(), library(), library(),
    compiled({"MKTCLIMP", 103, 670, "pp", 58, 77, 40}, s00788), library(),
    compiled({"MKTCLIMP", 103, 670, "atpm", 64, 77, 44}, s00790), library(),
    compiled({"MKTCLIMP", 103, 670, "tfd", 99, 77, 71}, s00792),
    compiled({"MKTCLIMP", 103, 670, "tfm", 100, 77, 72}, s00793),
    equation("E_pmagr"),
    compiled({"E_pmagr", 104, 675, "ps", 13, 78, 7}, s00794),
    compiled({"E_pmagr", 104, 675, "qo", 14, 78, 8}, s00795),
    compiled({"E_pmagr", 104, 675, "pfe", 15, 78, 9, true}, s00796),
    compiled({"E_pmagr", 104, 675, "aosec", 78, 78, 52}, s00797), library(),
    compiled({"E_pmagr", 104, 675, "aoall", 80, 78, 54}, s00799),
    compiled({"E_pmagr", 104, 675, "avasec", 81, 78, 55}, s00800), library(),
    compiled({"E_pmagr", 104, 675, "afecom", 95, 78, 67, true}, s00802),
    compiled({"E_pmagr", 104, 675, "afesec", 96, 78, 68}, s00803), library(),
    compiled({"E_pmagr", 104, 675, "afeall", 98, 78, 70, true}, s00805), library(), library(),
    equation("E_pmnagr"),
    compiled({"E_pmnagr", 105, 680, "ps", 13, 79, 7}, s00808),
    compiled({"E_pmnagr", 105, 680, "qo", 14, 79, 8}, s00809),
    compiled({"E_pmnagr", 105, 680, "pfe", 15, 79, 9, true}, s00810),
    compiled({"E_pmnagr", 105, 680, "aosec", 78, 79, 52}, s00811), library(),
    compiled({"E_pmnagr", 105, 680, "aoall", 80, 79, 54}, s00813),
    compiled({"E_pmnagr", 105, 680, "avasec", 81, 79, 55}, s00814), library(),
    compiled({"E_pmnagr", 105, 680, "afecom", 95, 79, 67, true}, s00816),
    compiled({"E_pmnagr", 105, 680, "afesec", 96, 79, 68}, s00817), library(),
    compiled({"E_pmnagr", 105, 680, "afeall", 98, 79, 70, true}, s00819), library(), library(),
}};

}  // namespace

equation_blocks::block m00033_rows() { return m00033_table; }

}  // namespace trov_equations
