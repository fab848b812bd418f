// Block m00057, the second backsolve block, run after m00056 for the same
// right-hand side: the domestic input prices, the input and activity
// technical changes, value-added demand (from the pva m00056 computed) and
// the prices and quantities of household and government purchases. pg is
// computed before qg and pgov read it.
//
// The government's demands divide by GOVEXP inside their sums: a zero
// divisor takes the quotient 1 and the first is recorded (the frame's
// guarded division). Sums and the expressions holding them are carried in
// double precision and rounded once; the rest is single precision.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using backsolve_blocks::backsolve_frame;
using backsolve_blocks::backsolve_info;
using model_arrays::cs;
using model_arrays::vc;

void s01636(backsolve_frame& f) {
  const auto pfd = vc<3>(17), tfd = vc<3>(99);
  const auto pm = vc<2>(5);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t r = 1; r <= f.size(1); ++r) pfd(i, j, r) = tfd(i, j, r) + pm(f.ss(13, i), r);
}

void s01637(backsolve_frame& f) {
  const auto af = vc<3>(84), afall = vc<3>(91);
  const auto afcom = vc<1>(88), afsec = vc<1>(89), afreg = vc<1>(90);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t r = 1; r <= f.size(1); ++r) af(i, j, r) = ((afcom(i) + afsec(j)) + afreg(r)) + afall(i, j, r);
}

// qva(j,r), with S = c71(j,r) and D = S - 1; ps and qo through the map of
// set 7 in set 9.
void s01638(backsolve_frame& f) {
  const auto c71 = cs<2>(71);
  const auto ps = vc<2>(13), qo = vc<2>(14), pva = vc<2>(65), qva = vc<2>(66), aoall = vc<2>(80);
  const auto aosec = vc<1>(78), aoreg = vc<1>(79), avasec = vc<1>(81), avareg = vc<1>(82);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t j = 1; j <= f.size(7); ++j) {
      const float s = c71(j, r), dd = s - 1.0F;
      const std::int32_t j9 = f.ss(17, j);
      float t = s * pva(j, r) + (-(s * ps(j9, r)) - qo(j9, r));
      t = t - dd * aosec(j);
      t = t - dd * aoreg(r);
      t = t - dd * aoall(j, r);
      t = t - dd * avasec(j);
      qva(j, r) = -(t - dd * avareg(r));
    }
}

void s01639(backsolve_frame& f) {
  const auto ava = vc<2>(70);
  const auto avasec = vc<1>(81), avareg = vc<1>(82);
  for (std::int32_t j = 1; j <= f.size(7); ++j)
    for (std::int32_t r = 1; r <= f.size(1); ++r) ava(j, r) = avasec(j) + avareg(r);
}

void s01640(backsolve_frame& f) {
  const auto ao = vc<2>(69), aoall = vc<2>(80);
  const auto aosec = vc<1>(78), aoreg = vc<1>(79);
  for (std::int32_t j = 1; j <= f.size(7); ++j)
    for (std::int32_t r = 1; r <= f.size(1); ++r) ao(j, r) = (aosec(j) + aoreg(r)) + aoall(j, r);
}

// The household's purchases: qpm(i,r) with S = c56(i), ppm and ppd.
void s01641(backsolve_frame& f) {
  const auto c56 = cs<1>(56);
  const auto pim = vc<2>(8), qpm = vc<2>(12), pp = vc<2>(58), qp = vc<2>(59), atpm = vc<2>(64);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) {
      const float s = c56(i);
      qpm(i, r) = -(((s * pim(i, r) - s * pp(i, r)) - qp(i, r)) + s * atpm(i, r));
    }
}

void s01642(backsolve_frame& f) {
  const auto pim = vc<2>(8), ppm = vc<2>(11), atpm = vc<2>(64);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) ppm(i, r) = atpm(i, r) + pim(i, r);
}

void s01643(backsolve_frame& f) {
  const auto pm = vc<2>(5), ppd = vc<2>(9), atpd = vc<2>(62);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) ppd(i, r) = atpd(i, r) + pm(f.ss(13, i), r);
}

// qgm(i,s): the government's imports, with the two sums over the goods k
// (XX01) of the shares -VGA(k,s)/GOVEXP(s), divisions 1 and 2.
constexpr std::array<routine_frames::loop_index, 3> idx_qgm{{{"i", 2}, {"s", 1}, {"XX01", 2}}};
void s01644(backsolve_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), c56 = cs<1>(56);
  const auto pm = vc<2>(5), qgm = vc<2>(7), pim = vc<2>(8);
  const auto pop = vc<1>(32), ug = vc<1>(37);
  for (std::int32_t s = 1; s <= f.size(1); ++s)
    for (std::int32_t i = 1; i <= f.size(2); ++i) {
      const double a = f.sum(2, [&](std::int32_t k) {
        const double q = f.divide(-vga(k, s), govexp(s), 1, {i, s, k});
        return (q * wide(1.0F - gmshr(k, s))) * wide(pm(f.ss(13, k), s));
      });
      const double b = f.sum(2, [&](std::int32_t k) {
        const double q = f.divide(-vga(k, s), govexp(s), 2, {i, s, k});
        return (q * wide(gmshr(k, s))) * wide(pim(k, s));
      });
      const float t1 = -(((1.0F - gmshr(i, s)) * (c56(i) - 1.0F)) * pm(f.ss(13, i), s));
      const float t2 = (c56(i) - gmshr(i, s) * (c56(i) - 1.0F)) * pim(i, s);
      const double x = ((((a + wide(t1)) + wide(t2)) + b) - wide(pop(s))) - wide(ug(s));
      qgm(i, s) = -static_cast<float>(x);
    }
}

// The government's prices pg, pgm, pgd, then qg and pgov, which read pg.
void s01645(backsolve_frame& f) {
  const auto gmshr = cs<2>(63);
  const auto pm = vc<2>(5), pim = vc<2>(8), pg = vc<2>(54);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t i = 1; i <= f.size(2); ++i)
      pg(i, r) = (1.0F - gmshr(i, r)) * pm(f.ss(13, i), r) + gmshr(i, r) * pim(i, r);
}

void s01646(backsolve_frame& f) {
  const auto pgm = vc<2>(6), pim = vc<2>(8);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) pgm(i, r) = pim(i, r);
}

void s01647(backsolve_frame& f) {
  const auto pgd = vc<2>(3), pm = vc<2>(5);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) pgd(i, r) = pm(f.ss(13, i), r);
}

constexpr std::array<routine_frames::loop_index, 3> idx_qg{{{"i", 2}, {"r", 1}, {"XX01", 2}}};
void s01648(backsolve_frame& f) {
  const auto vga = cs<2>(34);
  const auto govexp = cs<1>(35);
  const auto pop = vc<1>(32), ug = vc<1>(37);
  const auto pg = vc<2>(54), qg = vc<2>(55);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r) {
      const double sum =
          f.sum(2, [&](std::int32_t k) { return f.divide(-vga(k, r), govexp(r), 1, {i, r, k}) * wide(pg(k, r)); });
      qg(i, r) = -static_cast<float>(sum + wide((-pop(r) - ug(r)) + pg(i, r)));
    }
}

constexpr std::array<routine_frames::loop_index, 2> idx_pgov{{{"r", 1}, {"i", 2}}};
void s01649(backsolve_frame& f) {
  const auto vga = cs<2>(34), pg = vc<2>(54);
  const auto govexp = cs<1>(35), pgov = vc<1>(35);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    pgov(r) = static_cast<float>(
        f.sum(2, [&](std::int32_t i) { return f.divide(vga(i, r), govexp(r), 1, {r, i}) * wide(pg(i, r)); }));
}

const std::array<backsolve_blocks::block_row, 14> m00057_table{{
    {{"pfd", 17, "DMNDDPRICE", 45, 457}, s01636},
    {{"af", 84, "AFWORLD", 29, 418}, s01637},
    {{"qva", 66, "VADEMAND", 26, 406}, s01638},
    {{"ava", 70, "AVAWORLD", 24, 398}, s01639},
    {{"ao", 69, "AOWORLD", 23, 394}, s01640},
    {{"qpm", 12, "PHHLDAGRIMP", 22, 377}, s01641},
    {{"ppm", 11, "PHHIPRICES", 18, 371}, s01642},
    {{"ppd", 9, "PHHDPRICE", 16, 367}, s01643},
    {{"qgm", 7, "GHHLDAGRIMP", 7, 339, idx_qgm}, s01644},
    {{"pg", 54, "GCOMPRICE", 6, 338}, s01645},
    {{"pgm", 6, "GHHIPRICES", 5, 335}, s01646},
    {{"pgd", 3, "GHHDPRICE", 4, 334}, s01647},
    {{"qg", 55, "GOVDMNDS", 2, 330, idx_qg}, s01648},
    {{"pgov", 35, "GPRICEINDEX", 1, 329, idx_pgov}, s01649},
}};

}  // namespace

backsolve_blocks::block m00057_rows() { return m00057_table; }

}  // namespace trov_backsolve_update
