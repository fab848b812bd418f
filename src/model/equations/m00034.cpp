// Block m00034: the composite endowment prices and supplies and the market
// clearing of the endowments, E_PMCOMPM to MKTCLENDWS (equations 106 to 110,
// condensed 80 to 84). MKTCLENDWS has a row per (k, m, r): endowment k of
// set 24 (its place in set 6 through subset 75), sector m of set 7.
#include <array>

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

// ---- Rows (j, r) of the mobile endowments, j over set 25.

// entries(j, r) for every row j + N25(r - 1).
template <typename Entries>
void each_mobile_row(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n25 = f.size(25);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t j = 1; j <= n25; ++j) f.row(j + n25 * (r - 1), [&] { entries(j, r); });
  }
}

// Column (a, j, r) of AHSEC, over (set 27, set 25, set 1), a the one element
// of subset 88 or 89.
std::int32_t ahsec_column(const submatrix_frame& f, std::int32_t subset, std::int32_t j, std::int32_t r) {
  return f.ss(subset, 1) + f.size(27) * ((j - 1) + f.size(25) * (r - 1));
}

// The constant v at (m80(j), r) of pm or qo.
void mobile_constant(submatrix_frame& f, float v) {
  const std::int32_t n9 = f.size(9);
  each_mobile_row(f, [&](std::int32_t j, std::int32_t r) { f.add_constant(f.ss(80, j) + n9 * (r - 1), v); });
}

// c135(j, r) at AHSEC(m(1), j, r), m subset 88 or 89.
void supply_at_ahsec(submatrix_frame& f, std::int32_t subset) {
  const auto c135 = cs<2>(135);
  each_mobile_row(f, [&](std::int32_t j, std::int32_t r) { f.add(ahsec_column(f, subset, j, r), c135(j, r)); });
}

// E_PMCOMPM(j, r): -QSHRMAGR(j,r) at AHSEC(m88(1), j, r), then -QSHRMNAGR(j,r)
// at AHSEC(m89(1), j, r), merged when the two are one column.
void s00825(submatrix_frame& f) {
  const auto qshrmagr = cs<2>(133), qshrmnagr = cs<2>(134);
  each_mobile_row(f, [&](std::int32_t j, std::int32_t r) {
    f.add(ahsec_column(f, 88, j, r), -qshrmagr(j, r));
    f.add(ahsec_column(f, 89, j, r), -qshrmnagr(j, r));
  });
}

void s00827(submatrix_frame& f) { mobile_constant(f, -1.0F); }

void s00831(submatrix_frame& f) { supply_at_ahsec(f, 88); }

void s00833(submatrix_frame& f) { mobile_constant(f, -1.0F); }

void s00837(submatrix_frame& f) { supply_at_ahsec(f, 89); }

void s00839(submatrix_frame& f) { mobile_constant(f, 1.0F); }

void s00840(submatrix_frame& f) { mobile_constant(f, 1.0F); }

// ---- MKTCLENDWS(k, m, r): k over set 24, m over set 7, r outermost.

// entries(k, m, r) for every row k + N24((m - 1) + N7(r - 1)).
template <typename Entries>
void each_endowment_row(submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n7 = f.size(7), n24 = f.size(24);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t m = 1; m <= n7; ++m) {
      for (std::int32_t k = 1; k <= n24; ++k) f.row(k + n24 * ((m - 1) + n7 * (r - 1)), [&] { entries(k, m, r); });
    }
  }
}

// The column of a variable over set 7 (m), set 1 (r) or both.
enum class sector_at { sector, region, both };
std::int32_t sector_column(const submatrix_frame& f, sector_at at, std::int32_t m, std::int32_t r) {
  switch (at) {
    case sector_at::sector: return m;
    case sector_at::region: return r;
    case sector_at::both: break;
  }
  return m + f.size(7) * (r - 1);
}

constexpr std::int32_t mktclendws_eq = 110, mktclendws_st = 699, mktclendws_ceq = 84;

void s00845(submatrix_frame& f) {
  const auto c71 = cs<2>(71);
  const std::int32_t n9 = f.size(9);
  each_endowment_row(f, [&](std::int32_t, std::int32_t m, std::int32_t r) {
    f.add(f.ss(17, m) + n9 * (r - 1), -c71(m, r));
  });
}

void s00846(submatrix_frame& f) {
  const std::int32_t n9 = f.size(9);
  each_endowment_row(f, [&](std::int32_t, std::int32_t m, std::int32_t r) {
    f.add_constant(f.ss(17, m) + n9 * (r - 1), -1.0F);
  });
}

// pfe(m75(k), m, r) c80(m,r), then -(SVA(q,m,r) d) at pfe(q, m, r) for every
// q of set 6, d = c80 - c71, merged.
void s00847(submatrix_frame& f) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  const auto sva = cs<3>(79);
  const std::int32_t n6 = f.size(6), n7 = f.size(7);
  each_endowment_row(f, [&](std::int32_t k, std::int32_t m, std::int32_t r) {
    const std::int32_t base = n6 * (m - 1) + n6 * n7 * (r - 1);
    f.add(f.ss(75, k) + base, c80(m, r));
    const float d = c80(m, r) - c71(m, r);
    for (std::int32_t q = 1; q <= n6; ++q) f.add(q + base, -(sva(q, m, r) * d));
  });
}

// -(c71(m,r) - 1) at aosec, aoreg, aoall, avasec or avareg.
void sector_output(submatrix_frame& f, sector_at at) {
  const auto c71 = cs<2>(71);
  each_endowment_row(f, [&](std::int32_t, std::int32_t m, std::int32_t r) {
    f.add(sector_column(f, at, m, r), -(c71(m, r) - 1.0F));
  });
}

void s00849(submatrix_frame& f) { sector_output(f, sector_at::sector); }

void s00850(submatrix_frame& f) { sector_output(f, sector_at::region); }

void s00851(submatrix_frame& f) { sector_output(f, sector_at::both); }

void s00852(submatrix_frame& f) { sector_output(f, sector_at::sector); }

void s00853(submatrix_frame& f) { sector_output(f, sector_at::region); }

// SVA(q,m,r) d at (q, ...) for every q of set 6, d = c80 - c71, then
// -(c80(m,r) - 1) at (m75(k), ...), merged: afecom(q), or afeall(q, m, r).
void endowment_use(submatrix_frame& f, bool all) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80);
  const auto sva = cs<3>(79);
  const std::int32_t n6 = f.size(6), n7 = f.size(7);
  each_endowment_row(f, [&](std::int32_t k, std::int32_t m, std::int32_t r) {
    const std::int32_t base = all ? n6 * (m - 1) + n6 * n7 * (r - 1) : 0;
    const float d = c80(m, r) - c71(m, r);
    for (std::int32_t q = 1; q <= n6; ++q) f.add(q + base, sva(q, m, r) * d);
    f.add(f.ss(75, k) + base, -(c80(m, r) - 1.0F));
  });
}

void s00854(submatrix_frame& f) { endowment_use(f, false); }

// ((c80 - c71) C00267 - (c80 - 1))(m, r) at afesec(m) or afereg(r).
void endowment_efficiency(submatrix_frame& f, sector_at at) {
  const auto c71 = cs<2>(71), c80 = cs<2>(80), c267 = cs<2>(267);
  each_endowment_row(f, [&](std::int32_t, std::int32_t m, std::int32_t r) {
    f.add(sector_column(f, at, m, r), (c80(m, r) - c71(m, r)) * c267(m, r) - (c80(m, r) - 1.0F));
  });
}

void s00855(submatrix_frame& f) { endowment_efficiency(f, sector_at::sector); }

void s00856(submatrix_frame& f) { endowment_efficiency(f, sector_at::region); }

void s00857(submatrix_frame& f) { endowment_use(f, true); }

const std::array<equation_blocks::block_row, 41> m00034_table{{
    equation("E_PMCOMPM"), library(), library(), library(),
    compiled({"E_PMCOMPM", 106, 693, "AHSEC", 150, 80, 118, true}, s00825), library(),
    equation("ENDWAGR_SUPPLY"),
    compiled({"ENDWAGR_SUPPLY", 107, 696, "qo", 14, 81, 8}, s00827), library(), library(), library(),
    compiled({"ENDWAGR_SUPPLY", 107, 696, "AHSEC", 150, 81, 118}, s00831), library(),
    equation("ENDWNAGR_SUPPLY"),
    compiled({"ENDWNAGR_SUPPLY", 108, 697, "qo", 14, 82, 8}, s00833), library(), library(), library(),
    compiled({"ENDWNAGR_SUPPLY", 108, 697, "AHSEC", 150, 82, 118}, s00837), library(),
    equation("E_PMMOBILE"),
    compiled({"E_PMMOBILE", 109, 698, "pm", 5, 83, 4}, s00839),
    compiled({"E_PMMOBILE", 109, 698, "qo", 14, 83, 8}, s00840), library(), library(), library(), library(),
    equation("MKTCLENDWS"),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "ps", 13, mktclendws_ceq, 7}, s00845),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "qo", 14, mktclendws_ceq, 8}, s00846),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "pfe", 15, mktclendws_ceq, 9, true}, s00847), library(),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "aosec", 78, mktclendws_ceq, 52}, s00849),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "aoreg", 79, mktclendws_ceq, 53}, s00850),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "aoall", 80, mktclendws_ceq, 54}, s00851),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "avasec", 81, mktclendws_ceq, 55}, s00852),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "avareg", 82, mktclendws_ceq, 56}, s00853),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "afecom", 95, mktclendws_ceq, 67, true}, s00854),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "afesec", 96, mktclendws_ceq, 68}, s00855),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "afereg", 97, mktclendws_ceq, 69}, s00856),
    compiled({"MKTCLENDWS", mktclendws_eq, mktclendws_st, "afeall", 98, mktclendws_ceq, 70, true}, s00857),
}};

}  // namespace

equation_blocks::block m00034_rows() { return m00034_table; }

}  // namespace trov_equations
