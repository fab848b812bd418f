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

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

constexpr std::array<routine_frames::loop_index, 1> idx_r{{{"r", 1}}};

// INCOME_EQUIV(r): UTILITY's submatrices on the welfare data, over UTILELASEV(r)
// and with the logarithms of UTILPRIVEV, UTILGOVEV and UTILSAVEEV.
const submatrix_info info_s01074{.equation = "INCOME_EQUIV", .eqno = 167, .statement = 885, .variable = "pop",
                                 .vcno = 32, .ceq = 139, .cvc = 19, .indices = idx_r};
void s01074(submatrix_frame& f) { per_utilelas(f, 167, 1.0F, 1); }

const submatrix_info info_s01075{.equation = "INCOME_EQUIV", .eqno = 167, .statement = 885, .variable = "dppriv",
                                 .vcno = 129, .ceq = 139, .cvc = 97, .indices = idx_r};
void s01075(submatrix_frame& f) { log_utility(f, 115, 152, 1); }

const submatrix_info info_s01076{.equation = "INCOME_EQUIV", .eqno = 167, .statement = 885, .variable = "dpgov",
                                 .vcno = 130, .ceq = 139, .cvc = 98, .indices = idx_r};
void s01076(submatrix_frame& f) { log_utility(f, 116, 153, 3); }

const submatrix_info info_s01077{.equation = "INCOME_EQUIV", .eqno = 167, .statement = 885, .variable = "dpsave",
                                 .vcno = 131, .ceq = 139, .cvc = 99, .indices = idx_r};
void s01077(submatrix_frame& f) { log_utility(f, 117, 154, 5); }

const submatrix_info info_s01080{.equation = "INCOME_EQUIV", .eqno = 167, .statement = 885, .variable = "yev",
                                 .vcno = 200, .ceq = 139, .cvc = 166, .indices = idx_r};
void s01080(submatrix_frame& f) { per_utilelas(f, 167, -1.0F, 3); }

// EVREG(r): -(INCOMEEV(r)/100).
const submatrix_info info_s01081{.equation = "EVREG", .eqno = 168, .statement = 887, .variable = "yev", .vcno = 200,
                                 .ceq = 140, .cvc = 166};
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

const submatrix_info info_s01085{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "psave",
                                 .vcno = 1, .ceq = 142, .cvc = 1};
void s01085(submatrix_frame& f) { scaled_per_region(f, 8, 1.0F); }

const submatrix_info info_s01086{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qgd",
                                 .vcno = 4, .ceq = 142, .cvc = 3};
void s01086(submatrix_frame& f) { scaled_goods(f, 39); }

// pm (merging): c00356(i,r) at (m13(i), r); -(W VST(k,r)) at (m14(k), r);
// W VXWD(i,s,r) at (m13(i), s) for every s, i.
const submatrix_info info_s01087{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "pm",
                                 .vcno = 5, .ceq = 142, .cvc = 4, .merging = true};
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

const submatrix_info info_s01089{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qpd",
                                 .vcno = 10, .ceq = 142, .cvc = 6};
void s01089(submatrix_frame& f) { scaled_goods(f, 42); }

// ps: c00308(j,r) at (m17(j), r).
const submatrix_info info_s01090{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "ps",
                                 .vcno = 13, .ceq = 142, .cvc = 7};
void s01090(submatrix_frame& f) {
  const auto c308 = cs<2>(308);
  per_region_over(f, 7, 17, 9, [&](std::int32_t j, std::int32_t r, float) { return c308(j, r); });
}

// qo (merging): -(W PTAX(m,r)) at (m, r) for every m of set 9; -(W VOA(m16(h),
// r)) at (m16(h), r); c00309(j,r) at (m17(j), r).
const submatrix_info info_s01091{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qo",
                                 .vcno = 14, .ceq = 142, .cvc = 8, .merging = true};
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

const submatrix_info info_s01093{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qfd",
                                 .vcno = 18, .ceq = 142, .cvc = 10};
void s01093(submatrix_frame& f) { scaled_use(f, 45); }

const submatrix_info info_s01094{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "kb",
                                 .vcno = 24, .ceq = 142, .cvc = 14};
void s01094(submatrix_frame& f) { scaled_per_region(f, 24, 1.0F); }

const submatrix_info info_s01095{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "pcgds",
                                 .vcno = 25, .ceq = 142, .cvc = 15};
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
const submatrix_info info_s01096{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qxs",
                                 .vcno = 27, .ceq = 142, .cvc = 16, .merging = true};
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

const submatrix_info info_s01099{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "pp",
                                 .vcno = 58, .ceq = 142, .cvc = 40};
void s01099(submatrix_frame& f) { scaled_private_imports(f, -1.0F, true); }

const submatrix_info info_s01100{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qp",
                                 .vcno = 59, .ceq = 142, .cvc = 41};
void s01100(submatrix_frame& f) { scaled_private_imports(f, -1.0F, false); }

const submatrix_info info_s01101{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "atpm",
                                 .vcno = 64, .ceq = 142, .cvc = 44};
void s01101(submatrix_frame& f) { scaled_private_imports(f, 1.0F, true); }

const submatrix_info info_s01102{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "qf",
                                 .vcno = 68, .ceq = 142, .cvc = 45};
void s01102(submatrix_frame& f) { scaled_use(f, 46); }

// ams: -(W VIMS(i,s,r)) at (i, s, r), s outer.
const submatrix_info info_s01103{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "ams",
                                 .vcno = 72, .ceq = 142, .cvc = 46};
void s01103(submatrix_frame& f) {
  const auto vims = cs<3>(25);
  const auto evscalfact = cs<1>(168);
  component_entries(f, 2, 1, grain::region, [&](std::int32_t i, std::int32_t s, std::int32_t r) {
    f.add(position(f, 2, 1, i, s, r), -(w_of(evscalfact, r) * vims(i, s, r)));
  });
}

// afall: -(W VFA(m8(i), j, r)).
const submatrix_info info_s01112{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "afall",
                                 .vcno = 91, .ceq = 142, .cvc = 63};
void s01112(submatrix_frame& f) {
  const auto vfa = cs<3>(30);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return -(w * vfa(f.ss(8, i), j, r));
  });
}

// tfd: -(((W IFTAX) C00056) (1 - FMSHR)); tfm: (C00056 - FMSHR C00056) (W IFTAX).
const submatrix_info info_s01117{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "tfd",
                                 .vcno = 99, .ceq = 142, .cvc = 71};
void s01117(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return -(((w * iftax(i, j, r)) * c56(i)) * (1.0F - fmshr(i, j, r)));
  });
}

const submatrix_info info_s01118{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "tfm",
                                 .vcno = 100, .ceq = 142, .cvc = 72};
void s01118(submatrix_frame& f) {
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  scaled_goods_sectors(f, [&](std::int32_t i, std::int32_t j, std::int32_t r, float w) {
    return (c56(i) - fmshr(i, j, r) * c56(i)) * (w * iftax(i, j, r));
  });
}

// tx (merging): c00357(i,r) at (i, r), then -(W VXWD(i,s,r)) at (i, s) for
// every s, i.
const submatrix_info info_s01119{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "tx",
                                 .vcno = 113, .ceq = 142, .cvc = 85, .merging = true};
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
const submatrix_info info_s01120{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "txs",
                                 .vcno = 114, .ceq = 142, .cvc = 86, .merging = true};
void s01120(submatrix_frame& f) {
  const auto vxwd = cs<3>(27);
  both_trade_directions(
      f, [&](std::int32_t i, std::int32_t r, std::int32_t s, float w) { return w * vxwd(i, r, s); },
      [&](std::int32_t i, std::int32_t s, std::int32_t r, float w) { return -(w * vxwd(i, s, r)); });
}

// atm: c00371(k,r) at m1(k).
const submatrix_info info_s01121{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "atm",
                                 .vcno = 120, .ceq = 142, .cvc = 90};
void s01121(submatrix_frame& f) { margins_at_atm(f, 371); }

// pt: W VTMD(k,r) at k.
const submatrix_info info_s01125{.equation = "EV_DECOMPOSITION", .eqno = 170, .statement = 895, .variable = "pt",
                                 .vcno = 127, .ceq = 142, .cvc = 95};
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

const std::array<equation_blocks::block_row, 85> m00040_table{{
    equation("DPARAVEV"), library(), library(), library(), library(),
    equation("UTILITELASTICEV"), library(), library(), library(),
    equation("PCONSEXPEV"), library(), library(), library(), library(), library(),
    equation("GOVCONSEXPEV"), library(), library(), library(), library(),
    equation("SAVINGEV"), library(), library(), library(), library(),
    equation("SAVEUEV"), library(), library(),
    equation("INCOME_EQUIV"), compiled(info_s01074, s01074), compiled(info_s01075, s01075),
    compiled(info_s01076, s01076), compiled(info_s01077, s01077), library(), library(),
    compiled(info_s01080, s01080),
    equation("EVREG"), compiled(info_s01081, s01081), library(),
    equation("EVWLD"), library(), library(),
    equation("EV_DECOMPOSITION"), compiled(info_s01085, s01085), compiled(info_s01086, s01086),
    compiled(info_s01087, s01087), library(), compiled(info_s01089, s01089), compiled(info_s01090, s01090),
    compiled(info_s01091, s01091), library(), compiled(info_s01093, s01093), compiled(info_s01094, s01094),
    compiled(info_s01095, s01095), compiled(info_s01096, s01096), library(), library(),
    compiled(info_s01099, s01099), compiled(info_s01100, s01100), compiled(info_s01101, s01101),
    compiled(info_s01102, s01102), compiled(info_s01103, s01103), library(), library(), library(), library(),
    library(), library(), library(), library(), compiled(info_s01112, s01112), library(), library(), library(),
    library(), compiled(info_s01117, s01117), compiled(info_s01118, s01118), compiled(info_s01119, s01119),
    compiled(info_s01120, s01120), compiled(info_s01121, s01121), library(), library(), library(),
    compiled(info_s01125, s01125), library(),
}};

}  // namespace

equation_blocks::block m00040_rows() { return m00040_table; }

}  // namespace trov_equations
