// Block m00028: capital and investment, KAPSVCES to GLOBALINV (equations 55
// to 65, condensed 35 to 45). KAPSVCES to PRCGOODS share out capital
// services and goods by the value of output; RORGLOBAL and GLOBALINV divide
// by net and global investment and weigh by the integer switch c00087.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/model_arrays.h"
#include "textnum/int_checks.h"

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

void s00585(submatrix_frame& f) { capital_shares(f); }

void s00587(submatrix_frame& f) { capital_shares(f); }

void s00589(submatrix_frame& f) { investment_shares(f); }

void s00591(submatrix_frame& f) { investment_shares(f); }

// KEND(r). kb is variable 24 with condensed number 14.
void s00595(submatrix_frame& f) {
  const auto ratio = cs<1>(84);
  const std::int32_t n1 = f.size(1);
  for (std::int32_t r = 1; r <= n1; ++r) f.row(r, [&] { f.add(r, -(1.0F - ratio(r))); });
}

// BALDWIN(h,r), h over set 26: the constant 1 at qo(m87(h), r).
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

void s00608(submatrix_frame& f) {
  const auto vdep = cs<1>(24), netinv = cs<1>(58);
  rorglobal_rows(f, false, [&](std::int32_t r) {
    return static_cast<float>(f.divide(-(static_cast<float>(one_minus_switch()) * vdep(r)), netinv(r), 1, {r}));
  });
}

void s00609(submatrix_frame& f) {
  rorglobal_rows(f, true, [](std::int32_t) { return static_cast<float>(-one_minus_switch()); });
}

void s00610(submatrix_frame& f) {
  rorglobal_rows(f, false, [](std::int32_t) { return static_cast<float>(rorg_switch()); });
}

void s00611(submatrix_frame& f) {
  const auto reginv = cs<1>(57), netinv = cs<1>(58);
  rorglobal_rows(f, false, [&](std::int32_t r) {
    return static_cast<float>(f.divide(static_cast<float>(one_minus_switch()) * reginv(r), netinv(r), 3, {r}));
  });
}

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

void s00614(submatrix_frame& f) {
  const auto vdep = cs<1>(24);
  globalinv_regions(f, 1, [&](std::int32_t r) { return vdep(r) * static_cast<float>(rorg_switch()); });
}

void s00615(submatrix_frame& f) {
  f.row(1, [&] { f.add(1, static_cast<float>(rorg_switch())); });
}

void s00616(submatrix_frame& f) {
  const auto netinv = cs<1>(58);
  globalinv_regions(f, 3, [&](std::int32_t r) { return -(static_cast<float>(one_minus_switch()) * netinv(r)); });
}

void s00617(submatrix_frame& f) {
  const auto reginv = cs<1>(57);
  globalinv_regions(f, 5, [&](std::int32_t r) { return -(reginv(r) * static_cast<float>(rorg_switch())); });
}

void s00618(submatrix_frame& f) {
  f.row(1, [&] { f.add(1, static_cast<float>(one_minus_switch())); });
}

const std::array<equation_blocks::block_row, 45> m00028_table{{
    equation("KAPSVCES"),
    compiled({"KAPSVCES", 55, 480, "qo", 14, 35, 8, false, idx_capital}, s00585), library(),
    equation("KAPRENTAL"),
    compiled({"KAPRENTAL", 56, 481, "ps", 13, 36, 7, false, idx_capital}, s00587), library(),
    equation("CAPGOODS"),
    compiled({"CAPGOODS", 57, 482, "qo", 14, 37, 8, false, idx_goods}, s00589), library(),
    equation("PRCGOODS"),
    compiled({"PRCGOODS", 58, 483, "ps", 13, 38, 7, false, idx_goods}, s00591), library(),
    equation("KBEGINNING"), library(), library(),
    equation("KEND"),
    compiled({"KEND", 60, 490, "kb", 24, 40, 14}, s00595), library(), library(),
    equation("RORCURRENT"), library(), library(), library(),
    equation("ROREXPECTED"), library(), library(), library(), library(),
    equation("BALDWIN"),
    compiled({"BALDWIN", 63, 498, "qo", 14, 43, 8}, s00605), library(), library(),
    equation("RORGLOBAL"),
    compiled({"RORGLOBAL", 64, 503, "kb", 24, 44, 14, false, idx_r}, s00608),
    compiled({"RORGLOBAL", 64, 503, "globalcgds", 44, 44, 30}, s00609),
    compiled({"RORGLOBAL", 64, 503, "rore", 105, 44, 77}, s00610),
    compiled({"RORGLOBAL", 64, 503, "qcgds", 107, 44, 79, false, idx_r}, s00611),
    compiled({"RORGLOBAL", 64, 503, "rorg", 110, 44, 82}, s00612), library(),
    equation("GLOBALINV"),
    compiled({"GLOBALINV", 65, 504, "kb", 24, 45, 14, false, idx_r}, s00614),
    compiled({"GLOBALINV", 65, 504, "globalcgds", 44, 45, 30}, s00615),
    compiled({"GLOBALINV", 65, 504, "rore", 105, 45, 77, false, idx_r}, s00616),
    compiled({"GLOBALINV", 65, 504, "qcgds", 107, 45, 79, false, idx_r}, s00617),
    compiled({"GLOBALINV", 65, 504, "rorg", 110, 45, 82}, s00618),
}};

}  // namespace

equation_blocks::block m00028_rows() { return m00028_table; }

}  // namespace trov_equations
