// Block m00039: world trade and output, the trade balances and private demand
// on the welfare data, QREGEX_r to UTILELASPRIVEV (equations 146 to 160,
// condensed 118 to 132). QWLDOUTU's pm and pim routines divide by GOVEXP and
// merge the own-good term with the term of every good.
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

// QWLDOUT(i): -VOW(i,r) at qo(m13(i), r) for every region.
void s01022(submatrix_frame& f) { world_by_region(f, 147, true); }

// QWLDOUTU(i): the own-good term of every region r, then for every region s
// and good j (XX01) the government's demand -(VGA(j,s) VGA(i,s))/GOVEXP(s)
// in double times the share, rounded once; merged where (j, s) = (i, r).
constexpr std::array<routine_frames::loop_index, 3> idx_qwldoutu{{{"i", 2}, {"XX01", 2}, {"s", 1}}};

// own(i, r) at the own-good column of pm or pim in region r.
template <typename Own>
void qwldoutu(submatrix_frame& f, bool imported, std::int32_t divno, Own&& own) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t i = 1; i <= n2; ++i) {
    f.row(i, [&] {
      for (std::int32_t r = 1; r <= n1; ++r) f.add(imported ? i + n2 * (r - 1) : f.ss(13, i) + n9 * (r - 1), own(i, r));
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t j = 1; j <= n2; ++j) {
          government_share(f, gmshr, imported, j, s, f.divide(-(vga(j, s) * vga(i, s)), govexp(s), divno, {i, j, s}));
        }
      }
    });
  }
}

void s01024(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  qwldoutu(f, false, 1, [&](std::int32_t i, std::int32_t r) { return (1.0F - gmshr(i, r)) * vga(i, r); });
}

void s01025(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  qwldoutu(f, true, 3, [&](std::int32_t i, std::int32_t r) { return vga(i, r) * gmshr(i, r); });
}

// QWLDOUTU(i), qf: -VFA(m8(i), k, r) at qf(i, k, r), r outer, k inner.
void s01029(submatrix_frame& f) { world_use(f, use_at::qf); }

// TRADEBAL_i(i,r): the export and import values over 100, one entry per row
// at the row's own component.
void trade_balance_of_good(submatrix_frame& f, std::int32_t coef, float sign) {
  const auto c = cs<2>(coef);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      const std::int32_t row = i + n2 * (r - 1);
      f.row(row, [&] { f.add(row, sign * (c(i, r) / 100.0F)); });
    }
  }
}

void s01031(submatrix_frame& f) { trade_balance_of_good(f, 136, -1.0F); }

void s01032(submatrix_frame& f) { trade_balance_of_good(f, 138, 1.0F); }

// TRADEBALANCE(r).
void s01034(submatrix_frame& f) {
  const auto vxwregion = cs<1>(137);
  per_region(f, [&](std::int32_t r) { return -(vxwregion(r) / 100.0F); });
}

void s01035(submatrix_frame& f) {
  const auto viwregion = cs<1>(139);
  per_region(f, [&](std::int32_t r) { return viwregion(r) / 100.0F; });
}

// DTBALRATIO(r): INCOME(r) 100.
void s01039(submatrix_frame& f) { income_per_region(f); }

// PRIVDMNDSEV(i,r), pop: EYEV(i,r) - 1 at region r.
void s01043(submatrix_frame& f) {
  const auto eyev = cs<2>(158);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (r - 1), [&] { f.add(r, eyev(i, r) - 1.0F); });
  }
}

// UTILELASPRIVEV(r), ypev: the sum of XWCONSHREV(i,r) over the goods in
// double precision from 0, rounded once.
void s01050(submatrix_frame& f) {
  const auto xwconshrev = cs<2>(160);
  per_region(f, [&](std::int32_t r) {
    return static_cast<float>(f.sum(2, [&](std::int32_t i) { return xwconshrev(i, r); }));
  });
}

const std::array<equation_blocks::block_row, 57> m00039_table{{
    equation("QREGEX_r"), library(), library(),
    equation("QWLDEX_i"), library(), library(),
    equation("QWLDEX"), library(), library(),
    equation("QREGIM_is"), library(), library(),
    equation("QREGIM_s"), library(), library(),
    equation("QWLDIM_i"), library(), library(),
    equation("QWLDOUT"),
    compiled({"QWLDOUT", 152, 810, "qo", 14, 124, 8}, s01022), library(),
    equation("QWLDOUTU"),
    compiled({"QWLDOUTU", 153, 812, "pm", 5, 125, 4, true, idx_qwldoutu}, s01024),
    compiled({"QWLDOUTU", 153, 812, "pim", 8, 125, 5, true, idx_qwldoutu}, s01025), library(), library(), library(),
    compiled({"QWLDOUTU", 153, 812, "qf", 68, 125, 45}, s01029), library(),
    equation("TRADEBAL_i"),
    compiled({"TRADEBAL_i", 154, 814, "vxwfob", 155, 126, 123}, s01031),
    compiled({"TRADEBAL_i", 154, 814, "viwcif", 156, 126, 124}, s01032), library(),
    equation("TRADEBALANCE"),
    compiled({"TRADEBALANCE", 155, 816, "vxwreg", 157, 127, 125}, s01034),
    compiled({"TRADEBALANCE", 155, 816, "viwreg", 158, 127, 126}, s01035), library(),
    equation("DTBALRATIO"), library(), library(),
    compiled({"DTBALRATIO", 156, 820, "DTBALR", 194, 128, 160}, s01039),
    equation("GOVUSHD"), library(), library(), library(),
    equation("PRIVDMNDSEV"),
    compiled({"PRIVDMNDSEV", 158, 852, "pop", 32, 130, 19}, s01043), library(), library(),
    equation("PRIVATEUEV"), library(), library(), library(),
    equation("UTILELASPRIVEV"), library(),
    compiled({"UTILELASPRIVEV", 160, 858, "ypev", 201, 132, 167}, s01050), library(),
}};

}  // namespace

equation_blocks::block m00039_rows() { return m00039_table; }

}  // namespace trov_equations
