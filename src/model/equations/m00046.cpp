// Block m00046: the welfare contributions of the terms of trade, of the
// price of investment goods, of endowments and of technical change,
// CONT_EV_totr to CONT_EV_techr (equations 199 to 203, condensed 171 to
// 175); every equation but CONT_EV_endwir has a row per region r. t =
// EVSCALFACT(r) 0.01. The CONT_EV_totr routines of pm, tx and txs merge the
// terms that meet in one column.
#include <array>

#include "model/equations/contribution_rows.h"
#include "model/equations/equation_blocks_trov.h"

namespace trov_equations::contributions {

namespace {

using equation_blocks::added;
using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using model_arrays::cs;

// ---- CONT_EV_totr(r): the terms of trade; VXWD(i, s, r) of the flows from
// s to r.

constexpr equation_id totr{"CONT_EV_totr", 199, 952, 171};

// pm: C00358(i, r) at the goods of region r, -(VST(m, r) t) at the margins,
// then +(VXWD(i, s, r) t) at the goods of every region s, merged.
void s01312(submatrix_frame& f) {
  const ev_scale t;
  const auto vxwd = cs<3>(27);
  const auto vst = cs<2>(29), c358 = cs<2>(358);
  rows_r(f, [&](std::int32_t r) {
    each(2, [&](std::int32_t i) { f.add(col(9, f.ss(13, i), r), c358(i, r)); });
    each(3, [&](std::int32_t m) { f.add(col(9, f.ss(14, m), r), -(vst(m, r) * t(r))); });
    each(1, [&](std::int32_t s) {
      each(2, [&](std::int32_t i) { f.add(col(9, f.ss(13, i), s), vxwd(i, s, r) * t(r)); });
    });
  });
}

// tx: C00359(i, r), then -(VXWD(i, s, r) t) at tx(i, s), merged at s = r.
void s01313(submatrix_frame& f) {
  const ev_scale t;
  const auto vxwd = cs<3>(27);
  const auto c359 = cs<2>(359);
  rows_r(f, [&](std::int32_t r) {
    each(2, [&](std::int32_t i) { f.add(col(2, i, r), c359(i, r)); });
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, i, s), -(vxwd(i, s, r) * t(r))); }); });
  });
}

// txs: +(VXWD(i, r, s) t) at txs(i, r, s), then -(VXWD(i, s, r) t) at
// txs(i, s, r); at s = r the two cancel to a zero that stays in the row.
void s01314(submatrix_frame& f) {
  const ev_scale t;
  const auto vxwd = cs<3>(27);
  rows_r(f, [&](std::int32_t r) {
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, 1, i, r, s), vxwd(i, r, s) * t(r)); }); });
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, 1, i, s, r), -(vxwd(i, s, r) * t(r))); }); });
  });
}

void s01315(submatrix_frame& f) {
  const ev_scale t;
  const auto vtmd = cs<2>(169);
  rows_r(f, [&](std::int32_t r) { each(3, [&](std::int32_t m) { f.add(m, vtmd(m, r) * t(r)); }); });
}

// ---- CNT_EV_cgdsr(r): the price of investment goods; one entry per row.

constexpr equation_id cgdsr{"CNT_EV_cgdsr", 200, 954, 172};

void s01318(submatrix_frame& f) {
  const ev_scale t;
  const auto save = cs<1>(8);
  rows_r(f, [&](std::int32_t r) { f.add(r, t(r) * save(r)); });
}

void s01319(submatrix_frame& f) {
  const ev_scale t;
  const auto netinv = cs<1>(58);
  rows_r(f, [&](std::int32_t r) { f.add(r, -(t(r) * netinv(r))); });
}

void s01320(submatrix_frame& f) {
  const ev_scale t;
  const auto save = cs<1>(8), netinv = cs<1>(58);
  rows_r(f, [&](std::int32_t r) { f.add(1, -((save(r) - netinv(r)) * t(r))); });
}

// ---- CONT_EV_endwr(r) and CONT_EV_endwir(i, r): the endowments i of set
// 6, VOA(m16(i), r) at qo(m16(i), r).

constexpr equation_id endwr{"CONT_EV_endwr", 201, 956, 173};
constexpr equation_id endwir{"CONT_EV_endwir", 202, 958, 174};

void s01322(submatrix_frame& f) {
  const ev_scale t;
  const auto voa = cs<2>(31);
  rows_r(f, [&](std::int32_t r) {
    each(6, [&](std::int32_t i) {
      const std::int32_t n = f.ss(16, i);
      f.add(col(9, n, r), -(voa(n, r) * t(r)));
    });
  });
}

void s01323(submatrix_frame& f) {
  const ev_scale t;
  const auto vdep = cs<1>(24);
  rows_r(f, [&](std::int32_t r) { f.add(r, t(r) * vdep(r)); });
}

// pop: S = 0 less each VOA(m16(i), r), plus VDEP(r), times t, all in double
// precision, rounded once and negated.
void s01324(submatrix_frame& f) {
  const ev_scale t;
  const auto voa = cs<2>(31);
  const auto vdep = cs<1>(24);
  rows_r(f, [&](std::int32_t r) {
    double s = 0.0;
    each(6, [&](std::int32_t i) { s -= static_cast<double>(voa(f.ss(16, i), r)); });
    f.add(r, -static_cast<float>((s + static_cast<double>(vdep(r))) * static_cast<double>(t(r))));
  });
}

void s01326(submatrix_frame& f) {
  const ev_scale t;
  const auto voa = cs<2>(31);
  rows_ar(f, 6, [&](std::int32_t i, std::int32_t r) {
    const std::int32_t n = f.ss(16, i);
    f.add(col(9, n, r), -(t(r) * voa(n, r)));
  });
}

void s01327(submatrix_frame& f) {
  const ev_scale t;
  const auto voa = cs<2>(31);
  rows_ar(f, 6, [&](std::int32_t i, std::int32_t r) { f.add(r, t(r) * voa(f.ss(16, i), r)); });
}

// ---- CONT_EV_techr(r): all technical change of region r.

constexpr equation_id techr{"CONT_EV_techr", 203, 960, 175};

void s01329(submatrix_frame& f) {
  const ev_scale t;
  const auto vims = cs<3>(25);
  rows_r(f, [&](std::int32_t r) {
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, 1, i, s, r), -(t(r) * vims(i, s, r))); }); });
  });
}

void s01330(submatrix_frame& f) { output_shift(f, false); }
void s01332(submatrix_frame& f) { output_shift(f, true); }
void s01333(submatrix_frame& f) { value_added_shift(f); }
void s01338(submatrix_frame& f) { input_shift(f); }

// apurch: -(t P(f, r)) at (f, r), P the farm sector's purchased inputs,
// SUM(i: VIFA(i, m22(f), r) + VDFA(i, m22(f), r)) in double precision,
// rounded once, as afall's inputs are valued.
void s01865(submatrix_frame& f) {
  const ev_scale t;
  const auto vifa = cs<3>(20), vdfa = cs<3>(19);
  rows_r(f, [&](std::int32_t r) {
    each(12, [&](std::int32_t k) {
      double p = 0.0;
      const std::int32_t j = f.ss(22, k);
      each(2, [&](std::int32_t i) { p += static_cast<double>(vifa(i, j, r)) + static_cast<double>(vdfa(i, j, r)); });
      f.add(col(12, k, r), -(t(r) * static_cast<float>(p)));
    });
  });
}

// mobshift: -(t VOM(m80(j), r) (1 + TRANMOBILE(j, r))) at (j, r), the gain
// in the mobile endowments that their users buy beyond what their owners
// sell, as EV_DECOMPOSITION values it.
void s01867(submatrix_frame& f) {
  const ev_scale t;
  const auto vom = cs<2>(33), tranmobile = cs<2>(135);
  rows_r(f, [&](std::int32_t r) {
    each(25, [&](std::int32_t j) { f.add(col(25, j, r), -(t(r) * vom(f.ss(80, j), r) * (1.0F + tranmobile(j, r)))); });
  });
}

void s01342(submatrix_frame& f) { factor_shift(f); }

// atm: C00371(m, r) at atm(m1(m)), unchanged.
void s01343(submatrix_frame& f) {
  const auto c371 = cs<2>(371);
  rows_r(f, [&](std::int32_t r) { each(3, [&](std::int32_t m) { f.add(f.ss(1, m), c371(m, r)); }); });
}

const std::array<equation_blocks::block_row, 43> m00046_table{{
    equation("CONT_EV_totr"),
    compiled(submatrix(totr, "pm", 5, 4, true), s01312),
    compiled(submatrix(totr, "tx", 113, 85, true), s01313),
    compiled(submatrix(totr, "txs", 114, 86, true), s01314),
    compiled(submatrix(totr, "pt", 127, 95), s01315), library(), library(),
    equation("CNT_EV_cgdsr"),
    compiled(submatrix(cgdsr, "psave", 1, 1), s01318),
    compiled(submatrix(cgdsr, "pcgds", 25, 15), s01319),
    compiled(submatrix(cgdsr, "pxwwld", 177, 143), s01320), library(),
    equation("CONT_EV_endwr"),
    compiled(submatrix(endwr, "qo", 14, 8), s01322),
    compiled(submatrix(endwr, "kb", 24, 14), s01323),
    compiled(submatrix(endwr, "pop", 32, 19), s01324), library(),
    equation("CONT_EV_endwir"),
    compiled(submatrix(endwir, "qo", 14, 8), s01326),
    compiled(submatrix(endwir, "pop", 32, 19), s01327), library(),
    equation("CONT_EV_techr"),
    compiled(submatrix(techr, "ams", 72, 46), s01329),
    compiled(added(submatrix(techr, "apurch", 77, 51), 1865), s01865),
    compiled(submatrix(techr, "aosec", 78, 52), s01330), library(),
    compiled(submatrix(techr, "aoall", 80, 54), s01332),
    compiled(submatrix(techr, "avasec", 81, 55), s01333), library(), library(), library(), library(),
    compiled(submatrix(techr, "afall", 91, 63), s01338), library(), library(), library(),
    compiled(submatrix(techr, "afeall", 98, 70), s01342),
    compiled(submatrix(techr, "atm", 120, 90), s01343), library(), library(), library(),
    compiled(added(submatrix(techr, "mobshift", 151, 119), 1867), s01867), library(),
}};

}  // namespace

}  // namespace trov_equations::contributions

equation_blocks::block trov_equations::m00046_rows() { return contributions::m00046_table; }
