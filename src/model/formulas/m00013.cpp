// Block m00013: statements 1247 to 1291, the poverty shares and elasticities
// POVSHR to NATLTAXELAST after library statements, and the range test of the
// initial values that ends the model's own reads and formulas.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "values/range_checks.h"

namespace trov_formulas {

namespace {

// POVSHR(v,k,r) = STRATHCOUNT(v,r,k) / REGHCOUNT(v,r); loops k, r, v; no default.
void s00181(const routine_args& a) {
  run(a, [](frame& f) {
    const auto strathcount = f.cs<3>(201, {33, 34, 30});
    const auto reghcount = f.cs<2>(202, {33, 34});
    const auto povshr = f.cs<3>(211, {33, 30, 34});
    f.nest({30, 34, 33}, [&](int k, int r, int v) {
      povshr(v, k, r) =
          static_cast<float>(f.divide(strathcount(v, r, k), reghcount(v, r), {v, k, r}, zero_rule::no_default));
    });
  });
}

// TOTPOVELAST(v,k,r) = SUM(f,S49,c00210(v,f,k,r)); loops r, k, v.
void s00182(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c210 = f.cs<4>(210, {33, 49, 30, 34});
    const auto totpovelast = f.cs<3>(212, {33, 30, 34});
    f.nest({34, 30, 33},
           [&](int r, int k, int v) { totpovelast(v, k, r) = f.fsum(49, [&](int e) { return c210(v, e, k, r); }); });
  });
}

// TAXPOVELAST(v,k,r) = TOTPOVELAST(v,k,r) - c00210(v,e139,k,r), e139 the
// first entry of subset 139 (a position in set 49); loops r, k, v.
void s00183(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c210 = f.cs<4>(210, {33, 49, 30, 34});
    const auto totpovelast = f.cs<3>(212, {33, 30, 34});
    const auto taxpovelast = f.cs<3>(213, {33, 30, 34});
    const std::int64_t e139 = f.first(139, 49);
    f.nest({34, 30, 33},
           [&](int r, int k, int v) { taxpovelast(v, k, r) = totpovelast(v, k, r) - c210(v, e139, k, r); });
  });
}

// Z(v,r) = SUM(k,S30,POVSHR(v,k,r) * X(v,k,r)), each product in single
// precision; loops r, v: NATLPOVELAST over TOTPOVELAST, NATLTAXELAST over
// TAXPOVELAST.
template <std::int32_t Z, std::int32_t X>
void national_elasticity(const routine_args& a) {
  run(a, [](frame& f) {
    const auto povshr = f.cs<3>(211, {33, 30, 34});
    const auto x = f.cs<3>(X, {33, 30, 34});
    const auto z = f.cs<2>(Z, {33, 34});
    f.nest({34, 33}, [&](int r, int v) { z(v, r) = f.fsum(30, [&](int k) { return povshr(v, k, r) * x(v, k, r); }); });
  });
}

constexpr std::array m00013_table{
    subset(1247),
    subset(1249),
    subset(1251),
    set(1253),
    subset(1254),
    set(1256),
    subset(1257),
    subset(1259),
    compiled({fm, 1263, 181, 5697, "POVSHR", false, divides, names<"v", "k", "r">, sets<33, 30, 34>}, s00181),
    compiled({fm, 1277, 182, 5748, "TOTPOVELAST"}, s00182),
    compiled({fm, 1279, 183, 5754, "TAXPOVELAST"}, s00183),
    compiled({fm, 1289, 184, 5795, "NATLPOVELAST"}, national_elasticity<214, 212>),  // NATLPOVELAST
    compiled({fm, 1291, 185, 5800, "NATLTAXELAST"}, national_elasticity<215, 213>),  // NATLTAXELAST
};
}  // namespace

rows_of_block m00013_rows() { return m00013_table; }

// After the formulas, whatever their flags: the range test of the initial
// values, once a pass, on the first pass and on post-sim pass 3.
void m00013(const trov::read_formula_context& c) {
  statement_blocks::run_block(m00013_table, c.block);
  if ((c.block.fstpas || c.postsimpass3) && !c.checked) {
    range_checks::qgcaiv(c.kstepa, c.kmstsl, c.ksinta, c.autacc, c.postsimpass3, c.silen, c.minsil, c.minsfl, c.udrtst,
                         c.inrtst, c.inrange, c.contsi, c.block.status);
    c.checked = true;
  }
}

}  // namespace trov_formulas
