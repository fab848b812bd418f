// Block m00040: the welfare data's demand and utility equations, the
// equivalent variation and its decomposition, DPARAVEV to EV_DECOMPOSITION
// (equations 161 to 170, condensed 133 to 142). INCOME_EQUIV divides by
// UTILELASEV and takes the logarithms of the utilities; four routines of
// EV_DECOMPOSITION merge terms that meet in one column.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
#include "model/equations/trade_rows.h"
#include "model/equations/welfare_submatrices.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::added;
using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

constexpr std::array<routine_frames::loop_index, 1> idx_r{{{"r", 1}}};

// INCOME_EQUIV(r): UTILITY's submatrices on the welfare data, over UTILELASEV(r)
// and with the logarithms of UTILPRIVEV, UTILGOVEV and UTILSAVEEV.
void s01074(submatrix_frame& f) { per_utilelas(f, 167, 1.0F, 1); }

void s01075(submatrix_frame& f) { log_utility(f, 115, 152, 1); }

void s01076(submatrix_frame& f) { log_utility(f, 116, 153, 3); }

void s01077(submatrix_frame& f) { log_utility(f, 117, 154, 5); }

void s01080(submatrix_frame& f) { per_utilelas(f, 167, -1.0F, 3); }

// EVREG(r): -(INCOMEEV(r)/100).
void s01081(submatrix_frame& f) {
  const auto incomeev = cs<1>(151);
  per_region(f, [&](std::int32_t r) { return -(incomeev(r) / 100.0F); });
}

// ---- EV_DECOMPOSITION(r): W(r) = 0.01 EVSCALFACT(r) formed first, then the
// other factors left to right.

float w_of(const arrays::array_view<float, 1>& evscalfact, std::int32_t r) { return 0.01F * evscalfact(r); }

// sign W(r) c(r) at column r.
void scaled_per_region(submatrix_frame& f, std::int32_t coef, float sign) {
  const auto c = cs<1>(coef), evscalfact = cs<1>(168);
  per_region(f, [&](std::int32_t r) { return sign * (w_of(evscalfact, r) * c(r)); });
}

// entry(i, r, W(r)) at (i, r) for every element i of `set`, of a variable
// over (set, set 1), or at m(i) when the subset m places `set` in the
// variable's first set (of size `extent`).
template <typename Entry>
void per_region_over(submatrix_frame& f, std::int32_t set, std::int32_t subset, std::int32_t extent, Entry&& entry) {
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n = f.size(set), ne = f.size(extent);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n; ++i) f.add((subset != 0 ? f.ss(subset, i) : i) + ne * (r - 1), entry(i, r, w));
    });
  }
}

// -(W(r) c(i,r)) at (i, r), c over (set 2, set 1).
void scaled_goods(submatrix_frame& f, std::int32_t coef) {
  const auto c = cs<2>(coef);
  per_region_over(f, 2, 0, 2, [&](std::int32_t i, std::int32_t r, float w) { return -(w * c(i, r)); });
}

// entry(i, j, r, W(r)) at (i, j, r) of a variable over (set 2, set 7, set 1),
// j outer.
template <typename Entry>
void scaled_goods_sectors(submatrix_frame& f, Entry&& entry) {
  const auto evscalfact = cs<1>(168);
  component_entries(f, 2, 7, grain::region, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    f.add(position(f, 2, 7, i, j, r), entry(i, j, r, w_of(evscalfact, r)));
  });
}

// -(W(r) c(i,j,r)) at (i, j, r), c over (set 2, set 7, set 1).
void scaled_use(submatrix_frame& f, std::int32_t coef) {
  const auto c = cs<3>(coef);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) { return -(w * c(i, j, r)); });
}

void s01085(submatrix_frame& f) { scaled_per_region(f, 8, 1.0F); }

void s01086(submatrix_frame& f) { scaled_goods(f, 39); }

// pm (merging): c00356(i,r) at (m13(i), r); -(W VST(k,r)) at (m14(k), r);
// W VXWD(i,s,r) at (m13(i), s) for every s, i.
void s01087(submatrix_frame& f) {
  const auto c356 = cs<2>(356), vst = cs<2>(29);
  const auto vxwd = cs<3>(27);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n3 = f.size(3), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) f.add(f.ss(13, i) + n9 * (r - 1), c356(i, r));
      for (std::int32_t k = 1; k <= n3; ++k) f.add(f.ss(14, k) + n9 * (r - 1), -(w * vst(k, r)));
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) f.add(f.ss(13, i) + n9 * (s - 1), w * vxwd(i, s, r));
      }
    });
  }
}

void s01089(submatrix_frame& f) { scaled_goods(f, 42); }

// ps: c00308(j,r) at (m17(j), r).
void s01090(submatrix_frame& f) {
  const auto c308 = cs<2>(308);
  per_region_over(f, 7, 17, 9, [&](std::int32_t j, std::int32_t r, float) { return c308(j, r); });
}

// qo (merging): -(W PTAX(m,r)) at (m, r) for every m of set 9; -(W VOA(m16(h),
// r)) at (m16(h), r); c00309(j,r) at (m17(j), r).
void s01091(submatrix_frame& f) {
  const auto voa = cs<2>(31), ptax = cs<2>(50), c309 = cs<2>(309);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n6 = f.size(6), n7 = f.size(7), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t m = 1; m <= n9; ++m) f.add(m + n9 * (r - 1), -(w * ptax(m, r)));
      for (std::int32_t h = 1; h <= n6; ++h) {
        const std::int32_t m = f.ss(16, h);
        f.add(m + n9 * (r - 1), -(w * voa(m, r)));
      }
      for (std::int32_t j = 1; j <= n7; ++j) f.add(f.ss(17, j) + n9 * (r - 1), c309(j, r));
    });
  }
}

void s01093(submatrix_frame& f) { scaled_use(f, 45); }

void s01094(submatrix_frame& f) { scaled_per_region(f, 24, 1.0F); }

void s01095(submatrix_frame& f) { scaled_per_region(f, 58, -1.0F); }

// A variable over (set 2, set 1, set 1) met in row r at (i, r, s) by the
// first term and at (i, s, r) by the second, s outer, i inner; merged at
// s = r.
template <typename First, typename Second>
void both_trade_directions(submatrix_frame& f, First&& first, Second&& second) {
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * ((r - 1) + n1 * (s - 1)), first(i, r, s, w));
      }
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * ((s - 1) + n1 * (r - 1)), second(i, s, r, w));
      }
    });
  }
}

// qxs: -(W XTAXD(i,r,s)) at (i, r, s), -(W MTAX(i,s,r)) at (i, s, r).
void s01096(submatrix_frame& f) {
  const auto xtaxd = cs<3>(52), mtax = cs<3>(54);
  both_trade_directions(
      f, [&](std::int32_t i, std::int32_t r, std::int32_t s, float w) { return -(w * xtaxd(i, r, s)); },
      [&](std::int32_t i, std::int32_t s, std::int32_t r, float w) { return -(w * mtax(i, s, r)); });
}

// pp, qp and atpm: sign (W IPTAX(i,r)) [C00056(i)] at (i, r).
void scaled_private_imports(submatrix_frame& f, float sign, bool times_c56) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  per_region_over(f, 2, 0, 2, [&](std::int32_t i, std::int32_t r, float w) {
    const float p = w * iptax(i, r);
    return sign * (times_c56 ? p * c56(i) : p);
  });
}

void s01099(submatrix_frame& f) { scaled_private_imports(f, -1.0F, true); }

void s01100(submatrix_frame& f) { scaled_private_imports(f, -1.0F, false); }

void s01101(submatrix_frame& f) { scaled_private_imports(f, 1.0F, true); }

void s01102(submatrix_frame& f) { scaled_use(f, 46); }

// ams: -(W VIMS(i,s,r)) at (i, s, r), s outer.
void s01103(submatrix_frame& f) {
  const auto vims = cs<3>(25);
  const auto evscalfact = cs<1>(168);
  component_entries(f, 2, 1, grain::region, [&](std::int32_t i, std::int32_t s, std::int32_t r) {
    f.add(position(f, 2, 1, i, s, r), -(w_of(evscalfact, r) * vims(i, s, r)));
  });
}

// apurch: -(W P(f, r)) at (f, r), P the value of the farm sector's
// purchased inputs, SUM(i: VFA(m8(i), m22(f), r)) in double precision,
// rounded once: their technology is a gain as ao's and af's are.
void s01864(submatrix_frame& f) {
  const auto vfa = cs<3>(30);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n12 = f.size(12);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t k = 1; k <= n12; ++k) {
        double p = 0.0;
        for (std::int32_t i = 1; i <= n2; ++i) p += static_cast<double>(vfa(f.ss(8, i), f.ss(22, k), r));
        f.add(k + n12 * (r - 1), -(w_of(evscalfact, r) * static_cast<float>(p)));
      }
    });
  }
}

// mobshift: -(W VOM(m80(j), r) (1 + TRANMOBILE(j, r))) at (j, r). The shift
// adds mobshift to a mobile endowment's composite price over its sector
// groups' prices and to each group's supply beyond what the prices give, so
// that the groups' supplies at their quantity shares add up to
// qo + (1 + TRANMOBILE) mobshift: its users buy that much more of the
// endowment than its owners sell, a gain valued at its market price.
void s01866(submatrix_frame& f) {
  const auto vom = cs<2>(33), tranmobile = cs<2>(135);
  per_region_over(f, 25, 0, 25, [&](std::int32_t j, std::int32_t r, float w) {
    return -(w * vom(f.ss(80, j), r) * (1.0F + tranmobile(j, r)));
  });
}

// afall: -(W VFA(m8(i), j, r)).
void s01112(submatrix_frame& f) {
  const auto vfa = cs<3>(30);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return -(w * vfa(f.ss(8, i), j, r));
  });
}

// tfd: -(((W IFTAX) C00056) (1 - FMSHR)); tfm: (C00056 - FMSHR C00056) (W IFTAX).
void s01117(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return -(((w * iftax(i, j, r)) * c56(i)) * (1.0F - fmshr(i, j, r)));
  });
}

void s01118(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return (c56(i) - fmshr(i, j, r) * c56(i)) * (w * iftax(i, j, r));
  });
}

// tx (merging): c00357(i,r) at (i, r), then -(W VXWD(i,s,r)) at (i, s) for
// every s, i.
void s01119(submatrix_frame& f) {
  const auto c357 = cs<2>(357);
  const auto vxwd = cs<3>(27);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * (r - 1), c357(i, r));
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * (s - 1), -(w * vxwd(i, s, r)));
      }
    });
  }
}

// txs: W VXWD(i,r,s) at (i, r, s), -(W VXWD(i,s,r)) at (i, s, r).
void s01120(submatrix_frame& f) {
  const auto vxwd = cs<3>(27);
  both_trade_directions(
      f, [&](std::int32_t i, std::int32_t r, std::int32_t s, float w) { return w * vxwd(i, r, s); },
      [&](std::int32_t i, std::int32_t s, std::int32_t r, float w) { return -(w * vxwd(i, s, r)); });
}

// atm: c00371(k,r) at m1(k).
void s01121(submatrix_frame& f) { margins_at_atm(f, 371); }

// pt: W VTMD(k,r) at k.
void s01125(submatrix_frame& f) {
  const auto vtmd = cs<2>(169);
  const auto evscalfact = cs<1>(168);
  const std::int32_t n1 = f.size(1), n3 = f.size(3);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const float w = w_of(evscalfact, r);
    f.row(r, [&] {
      for (std::int32_t k = 1; k <= n3; ++k) f.add(k, w * vtmd(k, r));
    });
  }
}

const std::array<equation_blocks::block_row, 87> m00040_table{{
    equation("DPARAVEV"), library(), library(), library(), library(),
    equation("UTILITELASTICEV"), library(), library(), library(),
    equation("PCONSEXPEV"), library(), library(), library(), library(), library(),
    equation("GOVCONSEXPEV"), library(), library(), library(), library(),
    equation("SAVINGEV"), library(), library(), library(), library(),
    equation("SAVEUEV"), library(), library(),
    equation("INCOME_EQUIV"),
    compiled({"INCOME_EQUIV", 167, 885, "pop", 32, 139, 19, false, idx_r}, s01074),
    compiled({"INCOME_EQUIV", 167, 885, "dppriv", 129, 139, 97, false, idx_r}, s01075),
    compiled({"INCOME_EQUIV", 167, 885, "dpgov", 130, 139, 98, false, idx_r}, s01076),
    compiled({"INCOME_EQUIV", 167, 885, "dpsave", 131, 139, 99, false, idx_r}, s01077), library(), library(),
    compiled({"INCOME_EQUIV", 167, 885, "yev", 200, 139, 166, false, idx_r}, s01080),
    equation("EVREG"),
    compiled({"EVREG", 168, 887, "yev", 200, 140, 166}, s01081), library(),
    equation("EVWLD"), library(), library(),
    equation("EV_DECOMPOSITION"),
    compiled({"EV_DECOMPOSITION", 170, 895, "psave", 1, 142, 1}, s01085),
    compiled({"EV_DECOMPOSITION", 170, 895, "qgd", 4, 142, 3}, s01086),
    compiled({"EV_DECOMPOSITION", 170, 895, "pm", 5, 142, 4, true}, s01087), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "qpd", 10, 142, 6}, s01089),
    compiled({"EV_DECOMPOSITION", 170, 895, "ps", 13, 142, 7}, s01090),
    compiled({"EV_DECOMPOSITION", 170, 895, "qo", 14, 142, 8, true}, s01091), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "qfd", 18, 142, 10}, s01093),
    compiled({"EV_DECOMPOSITION", 170, 895, "kb", 24, 142, 14}, s01094),
    compiled({"EV_DECOMPOSITION", 170, 895, "pcgds", 25, 142, 15}, s01095),
    compiled({"EV_DECOMPOSITION", 170, 895, "qxs", 27, 142, 16, true}, s01096), library(), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "pp", 58, 142, 40}, s01099),
    compiled({"EV_DECOMPOSITION", 170, 895, "qp", 59, 142, 41}, s01100),
    compiled({"EV_DECOMPOSITION", 170, 895, "atpm", 64, 142, 44}, s01101),
    compiled({"EV_DECOMPOSITION", 170, 895, "qf", 68, 142, 45}, s01102),
    compiled({"EV_DECOMPOSITION", 170, 895, "ams", 72, 142, 46}, s01103),
    compiled(added({"EV_DECOMPOSITION", 170, 895, "apurch", 77, 142, 51}, 1864), s01864),
    library(), library(), library(), library(),
    library(), library(), library(), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "afall", 91, 142, 63}, s01112), library(), library(), library(), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "tfd", 99, 142, 71}, s01117),
    compiled({"EV_DECOMPOSITION", 170, 895, "tfm", 100, 142, 72}, s01118),
    compiled({"EV_DECOMPOSITION", 170, 895, "tx", 113, 142, 85, true}, s01119),
    compiled({"EV_DECOMPOSITION", 170, 895, "txs", 114, 142, 86, true}, s01120),
    compiled({"EV_DECOMPOSITION", 170, 895, "atm", 120, 142, 90}, s01121), library(), library(), library(),
    compiled({"EV_DECOMPOSITION", 170, 895, "pt", 127, 142, 95}, s01125),
    compiled(added({"EV_DECOMPOSITION", 170, 895, "mobshift", 151, 142, 119}, 1866), s01866), library(),
}};

}  // namespace

equation_blocks::block m00040_rows() { return m00040_table; }

}  // namespace trov_equations
