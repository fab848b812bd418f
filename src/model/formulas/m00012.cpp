// Block m00012: statements 1148 to 1246, the shares sUT and sST of EVFA over
// two groups of its first argument, between library statements. Their
// divisions have no zero-by-zero default.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

// Z(i,r) = [SUM(a,SG,EVFA(SSF(i),a',r))] / [SUM(b,SG,SUM(g,SN,EVFA(SSF(g),b',r)))],
// i over the factor set N placed in set 6 by subset F, the sector index
// over set G reaching set 7 (a' through subset SSG, or directly when G is 7);
// loops r, i: sUT, sST.
template <std::int32_t Z, std::int32_t N, std::int32_t F, std::int32_t G, std::int32_t SSG>
void factor_share(const routine_args& a) {
  run(a, [](frame& f) {
    const auto evfa = f.cs<3>(18, {6, 7, 1});
    const auto z = f.cs<2>(Z, {N, 1});
    const auto factor = f.map(F, N, 6);
    subset_map sector;
    if constexpr (SSG != 0) sector = f.map(SSG, G, 7);
    const auto at = [&](int s) -> std::int64_t {
      if constexpr (SSG != 0) return sector(s);
      return s;
    };
    f.nest({1, N}, [&](int r, int i) {
      const double own = f.sum(G, [&](int s) { return evfa(factor(i), at(s), r); });
      const double all = f.sum(G, [&](int s) { return f.sum(N, [&](int g) { return evfa(factor(g), at(s), r); }); });
      z(i, r) = static_cast<float>(f.divide(own, all, {i, r}, zero_rule::no_default));
    });
  });
}

constexpr std::array m00012_table{
    subset(1148),
    subset(1149),
    subset(1150),
    subset(1151),
    subset(1152),
    subset(1153),
    subset(1154),
    subset(1155),
    set(1156),
    subset(1157),
    set(1158),
    subset(1159),
    set(1160),
    subset(1161),
    subset(1163),
    subset(1164),
    subset(1165),
    subset(1166),
    subset(1167),
    subset(1168),
    subset(1169),
    subset(1170),
    subset(1171),
    subset(1173),
    rwd(1175),
    rwd(1182),
    // sUT: sectors of set 2 in set 7
    compiled({fm, 1194, 179, 5471, "sUT", false, divides, names<"i", "r">, sets<36, 1>},
             factor_share<207, 36, 92, 2, 3>),
    // sST: the whole of set 7
    compiled({fm, 1196, 180, 5477, "sST", false, divides, names<"i", "r">, sets<37, 1>},
             factor_share<208, 37, 95, 7, 0>),
    set(1209),
    subset(1210),
    subset(1211),
    set(1213),
    subset(1214),
    set(1216),
    subset(1217),
    set(1219),
    subset(1220),
    rwd(1229),
    set(1230),
    rwd(1232),
    subset(1235),
    set(1237),
    subset(1238),
    set(1240),
    subset(1241),
    set(1243),
    subset(1244),
    set(1246),
};
}  // namespace

rows_of_block m00012_rows() { return m00012_table; }

}  // namespace trov_formulas
