// Block m00022: government and private demand, GOVU to TPCRATIO (equations
// 3 to 19, condensed 1 to 11). GOVU and GHHLDDOM divide by GOVEXP; the two
// GHHLDDOM routines merge their own-good term with the sum over all goods.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

// The values given to divide follow this order of loops: {r, i} here, {s, i, j} for the GHHLDDOM
// list below.
constexpr std::array<routine_frames::loop_index, 2> idx_govu{{{"r", 1}, {"i", 2}}};
constexpr std::array<routine_frames::loop_index, 3> idx_ghhlddom{{{"s", 1}, {"i", 2}, {"XX01", 2}}};

// GOVU(r): the government's demand, -VGA(i,r)/GOVEXP(r) times the share of
// domestic (1 - GMSHR) or imported (GMSHR) goods.
void s00372(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) {
        // The quotient stays in double and is multiplied by the share before the one rounding to
        // float; rounding it earlier could change the last bits of the entry.
        const double q = f.divide(-vga(i, r), govexp(r), 1, {r, i});
        // Columns run over set 9 within each region, and subset 13 places good i in set 9. With n9
        // = 10, a placed good 4 and r = 3, the column is 4 + 10 * 2 = 24.
        f.add(f.ss(13, i) + n9 * (r - 1), static_cast<float>(q * static_cast<double>(1.0F - gmshr(i, r))));
      }
    });
  }
}

// The imported half of s00372: the weight is GMSHR itself, and the columns run over set 2
// directly, so no subset lookup is needed. The two weights of a good add up to 1, which splits the
// same quotient between pm and pim.
void s00373(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) {
        const double q = f.divide(-vga(i, r), govexp(r), 3, {r, i});
        f.add(i + n2 * (r - 1), static_cast<float>(q * static_cast<double>(gmshr(i, r))));
      }
    });
  }
}

// GHHLDDOM(i,s): the own-good term, then -VGA(j,s)/GOVEXP(s) times the share
// for every good j (XX01), merged where j = i.
void s00378(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), c56 = cs<1>(56);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      // Rows are numbered with the good running fastest, so the loops hand them over in rising
      // order: with n2 = 10, good 3 of region 2 is row 13.
      f.row(i + n2 * (s - 1), [&] {
        // With c56 = 0.8 and a GMSHR of 0.25 this gives 0.8 - (-0.2 * 0.75) = 0.95.
        f.add(f.ss(13, i) + n9 * (s - 1), c56(i) - (c56(i) - 1.0F) * (1.0F - gmshr(i, s)));
        // The loop does not skip j = i: that pass adds to the column the own-good term has already
        // used, and the entry has to be the sum of both.
        for (std::int32_t j = 1; j <= n2; ++j) {
          const double q = f.divide(-vga(j, s), govexp(s), 1, {s, i, j});
          f.add(f.ss(13, j) + n9 * (s - 1), static_cast<float>(q * static_cast<double>(1.0F - gmshr(j, s))));
        }
      });
    }
  }
}

void s00379(submatrix_frame& f) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), c56 = cs<1>(56);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) {
      f.row(i + n2 * (s - 1), [&] {
        // The counterpart of the own-good term in s00378. For c56 = 0.8 and a GMSHR of 0.25 it is
        // 0.05, which with the 0.95 there makes 1; the two own-good terms add up to 1 for any
        // share, apart from rounding, so a change of one needs the matching change of the other.
        f.add(i + n2 * (s - 1), -((c56(i) - 1.0F) * gmshr(i, s)));
        for (std::int32_t j = 1; j <= n2; ++j) {
          const double q = f.divide(-vga(j, s), govexp(s), 3, {s, i, j});
          f.add(j + n2 * (s - 1), static_cast<float>(q * static_cast<double>(gmshr(j, s))));
        }
      });
    }
  }
}

// TGCRATIO(r).
void s00383(submatrix_frame& f) { pm_per_region(f, 219, 1.0F); }

// Shares its helper with s00412, so a change to the helper reaches both TGCRATIO and TPCRATIO.
void s00388(submatrix_frame& f) { income_per_region(f); }

// UTILELASPRIV(r), yp: the sum of XWCONSHR(i,r) over the goods, formed as 0
// less each term in double precision and negated once rounded (so a zero sum
// gives -0.0).
void s00396(submatrix_frame& f) {
  const auto xwconshr = cs<2>(64);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    // Starts again for each region. Shares of 0.3, 0.5 and 0.2 bring d to -1, and the entry is 1;
    // summing upwards and dropping the negation would turn the -0.0 of a zero sum into +0.0.
    double d = 0.0;
    for (std::int32_t i = 1; i <= n2; ++i) d -= static_cast<double>(xwconshr(i, r));
    f.row(r, [&] { f.add(r, -static_cast<float>(d)); });
  }
}

// PRIVDMNDS(i,r), pop: EY(i,r) - 1 at region r.
void s00399(submatrix_frame& f) {
  const auto ey = cs<2>(68);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    // The variable has no goods dimension, so the n2 rows of a region all have their single entry
    // in column r.
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (r - 1), [&] { f.add(r, ey(i, r) - 1.0F); });
  }
}

// TPDSHIFT(i,r) over set 17 and TPDSHIFTFD(i,r) over set 16, atpd: 1 at
// (m(i), r), the subset placing the set in set 2.
void shift_of_atpd(submatrix_frame& f, std::int32_t set, std::int32_t subset) {
  // Rows are counted in the small set and columns in set 2, so the two strides differ. With n = 5,
  // n2 = 8, r = 2, i = 3 and a subset placing i at 4, the 1 stands in row 8, column 12.
  const std::int32_t n1 = f.size(1), n = f.size(set), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t i = 1; i <= n; ++i) {
      f.row(i + n * (r - 1), [&] { f.add_constant(f.ss(subset, i) + n2 * (r - 1), 1.0F); });
    }
  }
}

// The set and the subset belong together: subset 39 is read at positions 1 to the size of set 17,
// so neither number can be changed alone.
void s00404(submatrix_frame& f) { shift_of_atpd(f, 17, 39); }

void s00405(submatrix_frame& f) { shift_of_atpd(f, 16, 35); }

// TPCRATIO(r): a row per region with an entry per good.
template <typename Entry>
void goods_per_region(submatrix_frame& f, Entry&& entry) {
  // The callback supplies only the value; the column is fixed at i + n2 * (r - 1). This therefore
  // fits only variables laid out over set 2 within set 1, and s00408, whose variable is pm, takes
  // another helper.
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) f.add(i + n2 * (r - 1), entry(i, r));
    });
  }
}

void s00408(submatrix_frame& f) { pm_per_region(f, 42, -1.0F); }

// Takes the part of IPTAX that s00413 leaves: with IPTAX = 10 and c56 = 0.3 the entry is -7 here
// and -3 there, together -IPTAX.
void s00409(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -((1.0F - c56(i)) * iptax(i, r)); });
}

void s00412(submatrix_frame& f) { income_per_region(f); }

void s00413(submatrix_frame& f) {
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -(iptax(i, r) * c56(i)); });
}

// Only the c56 part of IPTAX is taken off VIPA. With VIPA = 12, IPTAX = 10 and c56 = 0.3 the entry
// is -(12 - 3) = -9, so this entry and that of s00413 add up to -VIPA.
void s00416(submatrix_frame& f) {
  const auto vipa = cs<2>(15), iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_per_region(f, [&](std::int32_t i, std::int32_t r) { return -(vipa(i, r) - iptax(i, r) * c56(i)); });
}

// The position of a row decides its slot. The 56 rows are 11 equation headings, which take none,
// and 45 submatrices, which fill slots 372 to 416 just before m00023 starts at 417. A library row
// dropped or moved would put the routines after it at wrong slots.
const std::array<equation_blocks::block_row, 56> m00022_table{{
    equation("GOVU"),
    compiled({"GOVU", 3, 331, "pm", 5, 1, 4, false, idx_govu}, s00372),
    compiled({"GOVU", 3, 331, "pim", 8, 1, 5, false, idx_govu}, s00373), library(), library(), library(),
    equation("GHHLDDOM"), library(),
    compiled({"GHHLDDOM", 8, 340, "pm", 5, 2, 4, true, idx_ghhlddom}, s00378),
    compiled({"GHHLDDOM", 8, 340, "pim", 8, 2, 5, true, idx_ghhlddom}, s00379), library(), library(),
    equation("TGCRATIO"), library(),
    compiled({"TGCRATIO", 9, 341, "pm", 5, 3, 4}, s00383), library(), library(), library(), library(),
    compiled({"TGCRATIO", 9, 341, "del_taxrgc", 46, 3, 32}, s00388),
    equation("PHHLDINDEX"), library(), library(),
    equation("PRIVATEU"), library(), library(), library(), library(),
    equation("UTILELASPRIV"), library(),
    compiled({"UTILELASPRIV", 12, 348, "yp", 40, 6, 26}, s00396), library(), library(),
    equation("PRIVDMNDS"),
    compiled({"PRIVDMNDS", 13, 361, "pop", 32, 7, 19}, s00399), library(), library(), library(),
    equation("TPDSHIFT"), library(),
    compiled({"TPDSHIFT", 14, 365, "atpd", 62, 8, 43}, s00404),
    equation("TPDSHIFTFD"),
    compiled({"TPDSHIFTFD", 15, 366, "atpd", 62, 9, 43}, s00405),
    equation("TPMSHIFT"), library(), library(),
    equation("TPCRATIO"),
    compiled({"TPCRATIO", 19, 372, "pm", 5, 11, 4}, s00408),
    compiled({"TPCRATIO", 19, 372, "pim", 8, 11, 5}, s00409), library(), library(),
    compiled({"TPCRATIO", 19, 372, "del_taxrpc", 47, 11, 33}, s00412),
    compiled({"TPCRATIO", 19, 372, "pp", 58, 11, 40}, s00413), library(), library(),
    compiled({"TPCRATIO", 19, 372, "atpm", 64, 11, 44}, s00416),
}};

}  // namespace

equation_blocks::block m00022_rows() { return m00022_table; }

}  // namespace trov_equations
