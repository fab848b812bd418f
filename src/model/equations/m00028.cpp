// Block m00028: capital and investment, KAPSVCES to GLOBALINV (equations 55
// to 65, condensed 35 to 45). KAPSVCES to PRCGOODS share out capital
// services and goods by the value of output; RORGLOBAL and GLOBALINV divide
// by net and global investment and weigh by the integer switch c00087.
#include <array>

#include "base/int_checks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;
using routine_frames::loop_index;

constexpr std::array<loop_index, 2> idx_capital{{{"r", 1}, {"h", 26}}};
constexpr std::array<loop_index, 2> idx_goods{{{"r", 1}, {"h", 5}}};
constexpr std::array<loop_index, 1> idx_r{{{"r", 1}}};

// A row per region r: -VOA(m(h), r) / divisor(r) at the column of every
// element h of set nh, m(h) its position in set 9 by subset s.
template <typename Divisor>
void output_shares(submatrix_frame& f, std::int32_t nh, std::int32_t s, Divisor&& divisor) {
  const auto voa = cs<2>(31);
  const std::int32_t n1 = f.size(1), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    const auto den = divisor(r);
    f.row(r, [&] {
      for (std::int32_t h = 1; h <= f.size(nh); ++h) {
        const std::int32_t m = f.ss(s, h);
        f.add(m + n9 * (r - 1), static_cast<float>(f.divide(-voa(m, r), den, 1, {r, h})));
      }
    });
  }
}
// Over the capital goods (set 26): the divisor is the sum of their values of
// output, in double precision.
void capital_shares(submatrix_frame& f) {
  const auto voa = cs<2>(31);
  output_shares(f, 26, 87,
                [&](std::int32_t r) { return f.sum(26, [&](std::int32_t k) { return voa(f.ss(87, k), r); }); });
}
// Over set 5: the divisor is the region's investment REGINV(r).
void investment_shares(submatrix_frame& f) {
  const auto reginv = cs<1>(57);
  output_shares(f, 5, 12, [&](std::int32_t r) { return reginv(r); });
}

const submatrix_info info_s00585{.equation = "KAPSVCES", .eqno = 55, .statement = 480, .variable = "qo",
                                 .vcno = 14, .ceq = 35, .cvc = 8, .indices = idx_capital};
void s00585(submatrix_frame& f) { capital_shares(f); }

const submatrix_info info_s00587{.equation = "KAPRENTAL", .eqno = 56, .statement = 481, .variable = "ps",
                                 .vcno = 13, .ceq = 36, .cvc = 7, .indices = idx_capital};
void s00587(submatrix_frame& f) { capital_shares(f); }

const submatrix_info info_s00589{.equation = "CAPGOODS", .eqno = 57, .statement = 482, .variable = "qo",
                                 .vcno = 14, .ceq = 37, .cvc = 8, .indices = idx_goods};
void s00589(submatrix_frame& f) { investment_shares(f); }

const submatrix_info info_s00591{.equation = "PRCGOODS", .eqno = 58, .statement = 483, .variable = "ps",
                                 .vcno = 13, .ceq = 38, .cvc = 7, .indices = idx_goods};
void s00591(submatrix_frame& f) { investment_shares(f); }

// KEND(r). kb is variable 24 with condensed number 14.
const submatrix_info info_s00595{.equation = "KEND", .eqno = 60, .statement = 490, .variable = "kb", .vcno = 24,
                                 .ceq = 40, .cvc = 14};
void s00595(submatrix_frame& f) {
  const auto ratio = cs<1>(84);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { f.add(r, -(1.0F - ratio(r))); });
}

// BALDWIN(h,r), h over set 26: the constant 1 at qo(m87(h), r).
const submatrix_info info_s00605{.equation = "BALDWIN", .eqno = 63, .statement = 498, .variable = "qo",
                                 .vcno = 14, .ceq = 43, .cvc = 8};
void s00605(submatrix_frame& f) {
  const std::int32_t n1 = f.size(1), n9 = f.size(9), n26 = f.size(26);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t h = 1; h <= n26; ++h) {
      f.row(h + n26 * (r - 1), [&] { f.add_constant(f.ss(87, h) + n9 * (r - 1), 1.0F); });
    }
  }
}

// The switch c00087 and 1 - c00087, in 4-byte integers: a switch beyond a
// billion either way goes through the checked subtraction, which gives 1 and
// raises the integer-problem flag when the difference does not fit.
std::int32_t rorg_switch() { return model_arrays::cs_int<0>(87)(); }
std::int32_t one_minus_switch() {
  const std::int32_t c = rorg_switch();
  if (c >= -1000000000 && c <= 1000000000) return 1 - c;
  return krintop("-", 1, c);
}
// -n in 4-byte integers (the most negative integer stays as it is).
std::int32_t negated(std::int32_t n) { return static_cast<std::int32_t>(0U - static_cast<std::uint32_t>(n)); }

// RORGLOBAL(r): a row per region with one entry, at column r of a variable
// over set 1 or column 1 of one without arguments.
template <typename Entry>
void rorglobal_rows(submatrix_frame& f, bool scalar, Entry&& entry) {
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { f.add(scalar ? 1 : r, entry(r)); });
}

const submatrix_info info_s00608{.equation = "RORGLOBAL", .eqno = 64, .statement = 503, .variable = "kb",
                                 .vcno = 24, .ceq = 44, .cvc = 14, .indices = idx_r};
void s00608(submatrix_frame& f) {
  const auto vdep = cs<1>(24), netinv = cs<1>(58);
  rorglobal_rows(f, false, [&](std::int32_t r) {
    return static_cast<float>(f.divide(-(static_cast<float>(one_minus_switch()) * vdep(r)), netinv(r), 1, {r}));
  });
}

const submatrix_info info_s00609{.equation = "RORGLOBAL", .eqno = 64, .statement = 503, .variable = "globalcgds",
                                 .vcno = 44, .ceq = 44, .cvc = 30};
void s00609(submatrix_frame& f) {
  rorglobal_rows(f, true, [](std::int32_t) { return static_cast<float>(-one_minus_switch()); });
}

const submatrix_info info_s00610{.equation = "RORGLOBAL", .eqno = 64, .statement = 503, .variable = "rore",
                                 .vcno = 105, .ceq = 44, .cvc = 77};
void s00610(submatrix_frame& f) {
  rorglobal_rows(f, false, [](std::int32_t) { return static_cast<float>(rorg_switch()); });
}

const submatrix_info info_s00611{.equation = "RORGLOBAL", .eqno = 64, .statement = 503, .variable = "qcgds",
                                 .vcno = 107, .ceq = 44, .cvc = 79, .indices = idx_r};
void s00611(submatrix_frame& f) {
  const auto reginv = cs<1>(57), netinv = cs<1>(58);
  rorglobal_rows(f, false, [&](std::int32_t r) {
    return static_cast<float>(f.divide(static_cast<float>(one_minus_switch()) * reginv(r), netinv(r), 3, {r}));
  });
}

const submatrix_info info_s00612{.equation = "RORGLOBAL", .eqno = 64, .statement = 503, .variable = "rorg",
                                 .vcno = 110, .ceq = 44, .cvc = 82};
void s00612(submatrix_frame& f) {
  rorglobal_rows(f, true, [](std::int32_t) { return static_cast<float>(negated(rorg_switch())); });
}

// GLOBALINV: its one row holds an entry per region r, at column r, divided
// by the global investment GLOBINV.
template <typename Numerator>
void globalinv_regions(submatrix_frame& f, std::int32_t divno, Numerator&& numerator) {
  const float globinv = cs<0>(59)();
  const std::int32_t n1 = f.size(1);
  f.row(1, [&] {
    for (std::int32_t r = 1; r <= n1; ++r) f.add(r, static_cast<float>(f.divide(numerator(r), globinv, divno, {r})));
  });
}

const submatrix_info info_s00614{.equation = "GLOBALINV", .eqno = 65, .statement = 504, .variable = "kb",
                                 .vcno = 24, .ceq = 45, .cvc = 14, .indices = idx_r};
void s00614(submatrix_frame& f) {
  const auto vdep = cs<1>(24);
  globalinv_regions(f, 1, [&](std::int32_t r) { return vdep(r) * static_cast<float>(rorg_switch()); });
}

const submatrix_info info_s00615{.equation = "GLOBALINV", .eqno = 65, .statement = 504, .variable = "globalcgds",
                                 .vcno = 44, .ceq = 45, .cvc = 30};
void s00615(submatrix_frame& f) {
  f.row(1, [&] { f.add(1, static_cast<float>(rorg_switch())); });
}

const submatrix_info info_s00616{.equation = "GLOBALINV", .eqno = 65, .statement = 504, .variable = "rore",
                                 .vcno = 105, .ceq = 45, .cvc = 77, .indices = idx_r};
void s00616(submatrix_frame& f) {
  const auto netinv = cs<1>(58);
  globalinv_regions(f, 3, [&](std::int32_t r) { return -(static_cast<float>(one_minus_switch()) * netinv(r)); });
}

const submatrix_info info_s00617{.equation = "GLOBALINV", .eqno = 65, .statement = 504, .variable = "qcgds",
                                 .vcno = 107, .ceq = 45, .cvc = 79, .indices = idx_r};
void s00617(submatrix_frame& f) {
  const auto reginv = cs<1>(57);
  globalinv_regions(f, 5, [&](std::int32_t r) { return -(reginv(r) * static_cast<float>(rorg_switch())); });
}

const submatrix_info info_s00618{.equation = "GLOBALINV", .eqno = 65, .statement = 504, .variable = "rorg",
                                 .vcno = 110, .ceq = 45, .cvc = 82};
void s00618(submatrix_frame& f) {
  f.row(1, [&] { f.add(1, static_cast<float>(one_minus_switch())); });
}

const std::array<equation_blocks::block_row, 45> m00028_table{{
    equation("KAPSVCES"),
    compiled(info_s00585, s00585),
    library(),
    equation("KAPRENTAL"),
    compiled(info_s00587, s00587),
    library(),
    equation("CAPGOODS"),
    compiled(info_s00589, s00589),
    library(),
    equation("PRCGOODS"),
    compiled(info_s00591, s00591),
    library(),
    equation("KBEGINNING"),
    library(),
    library(),
    equation("KEND"),
    compiled(info_s00595, s00595),
    library(),
    library(),
    equation("RORCURRENT"),
    library(),
    library(),
    library(),
    equation("ROREXPECTED"),
    library(),
    library(),
    library(),
    library(),
    equation("BALDWIN"),
    compiled(info_s00605, s00605),
    library(),
    library(),
    equation("RORGLOBAL"),
    compiled(info_s00608, s00608),
    compiled(info_s00609, s00609),
    compiled(info_s00610, s00610),
    compiled(info_s00611, s00611),
    compiled(info_s00612, s00612),
    library(),
    equation("GLOBALINV"),
    compiled(info_s00614, s00614),
    compiled(info_s00615, s00615),
    compiled(info_s00616, s00616),
    compiled(info_s00617, s00617),
    compiled(info_s00618, s00618),
}};

}  // namespace

equation_blocks::block m00028_rows() { return m00028_table; }

}  // namespace trov_equations
