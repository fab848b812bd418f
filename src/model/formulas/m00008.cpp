// Block m00008: statements 654 to 751, value shares, trade totals and GDP,
// with three SET, two SUBSET and one library statement between them.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "model/formulas/shared_formulas.h"

namespace trov_formulas {

namespace {

// SHRDM(i,r) = VDM(i,r) / VOM(SS13(i),r), (all,i,S2)(all,r,S1).
void s00101(const routine_args& a) {
  // VOM counts its first index in set 9, so i from set 2 has to pass through SS13. SHRDM, SHRST
  // and SHRXMD all use VOM as divisor and can thus be compared with one another.
  run(a, [](frame& f) {
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto shrdm = f.cs<2>(124, {2, 1});
    const auto ss13 = f.map(13, 2, 9);
    f.each({2, 1}, [&](int i, int r) {
      shrdm(i, r) = static_cast<float>(f.divide(vdm(i, r), vom(ss13(i), r), {i, r}));
    });
  });
}

// SHRST(m,r) = VST(m,r) / VOM(SS14(m),r), (all,m,S3)(all,r,S1).
void s00102(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto shrst = f.cs<2>(125, {3, 1});
    // Set 3 numbers its own members, so it needs its own map into set 9; using SS13 here would
    // read the wrong rows of VOM.
    const auto ss14 = f.map(14, 3, 9);
    f.each({3, 1}, [&](int m, int r) {
      shrst(m, r) = static_cast<float>(f.divide(vst(m, r), vom(ss14(m), r), {m, r}));
    });
  });
}

// SHRXMD(i,r,s) = VXMD(i,r,s) / VOM(SS13(i),r), (all,i,S2)(all,r,S1)(all,s,S1).
void s00103(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxmd = f.cs<3>(28, {2, 1, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto shrxmd = f.cs<3>(126, {2, 1, 1});
    const auto ss13 = f.map(13, 2, 9);
    f.each({2, 1, 1}, [&](int i, int r, int s) {
      // The divisor is picked by r, the second index of VXMD. All s for one (i,r) therefore share
      // the same VOM element.
      shrxmd(i, r, s) = static_cast<float>(f.divide(vxmd(i, r, s), vom(ss13(i), r), {i, r, s}));
    });
  });
}

// VIM(i,r) = (SUM(j,S7,VIFM(i,j,r)) + VIPM(i,r)) + VIGM(i,r), (all,i,S2)(all,r,S1).
void s00104(const routine_args& a) {
  // VIM is the common divisor of SHRIFM, SHRIPM and SHRIGM, so this has to run before them. With
  // VIFM 2 and 3, VIPM 4 and VIGM 1, VIM is 10 and the shares are 0.2, 0.3, 0.4 and 0.1, adding up
  // to 1.
  run(a, [](frame& f) {
    const auto vigm = f.cs<2>(12, {2, 1});
    const auto vipm = f.cs<2>(16, {2, 1});
    const auto vifm = f.cs<3>(22, {2, 7, 1});
    const auto vim = f.cs<2>(127, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The brackets keep the statement's order of additions, and the result is narrowed to float
      // once, at the end.
      vim(i, r) = static_cast<float>((f.sum(7, [&](int j) { return vifm(i, j, r); }) + vipm(i, r)) + vigm(i, r));
    });
  });
}

// SHRIFM(i,j,r) = VIFM(i,j,r) / VIM(i,r), (all,i,S2)(all,j,S7)(all,r,S1).
void s00105(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vifm = f.cs<3>(22, {2, 7, 1});
    const auto vim = f.cs<2>(127, {2, 1});
    const auto shrifm = f.cs<3>(128, {2, 7, 1});
    f.each({2, 7, 1}, [&](int i, int j, int r) {
      shrifm(i, j, r) = static_cast<float>(f.divide(vifm(i, j, r), vim(i, r), {i, j, r}));
    });
  });
}

// Z(i,j,r) = VFM(SS78(i),j,r) / SUM(k,Sn,VFM(SS78(i),SSs(k),r)),
// (all,i,S25)(all,j,S7)(all,r,S1), s placing set n in set 7: AGREVSHR over
// set 12, NAGREVSHR over set 13.
template <std::int32_t Z, std::int32_t N, std::int32_t S>
void group_share(const routine_args& a) {
  // The total covers only the members of set N, but j runs over all of set 7, so a j outside the
  // group also gets a value, and that can exceed 1. With 6 and 2 inside the group and 12 outside,
  // the total is 8 and the results are 0.75, 0.25 and 1.5.
  run(a, [](frame& f) {
    const auto vfm = f.cs<3>(21, {6, 7, 1});
    const auto z = f.cs<3>(Z, {25, 7, 1});
    const auto ss78 = f.map(78, 25, 6);
    // S must be the number of the map that takes set N into set 7, so N and S change together: 12
    // goes with 22, and 13 with 25.
    const auto ss = f.map(S, N, 7);
    f.each({25, 7, 1}, [&](int i, int j, int r) {
      const double total = f.sum(N, [&](int k) { return vfm(ss78(i), ss(k), r); });
      z(i, j, r) = static_cast<float>(f.divide(vfm(ss78(i), j, r), total, {i, j, r}));
    });
  });
}

// Z(i,r) = SUM(k,Sn,QSHR(SS78(i),SSs(k),r)), (all,i,S25)(all,r,S1):
// QSHRMAGR over set 12, QSHRMNAGR over set 13.
template <std::int32_t Z, std::int32_t N, std::int32_t S>
void group_total(const routine_args& a) {
  // The template arguments have the same meaning as in group_share: result array, group set and
  // its map. The index over set 7 is summed away, so QSHR values 0.3 and 0.2 within the group give
  // 0.5. QSHR must already be filled by s00088 in block m00007.
  run(a, [](frame& f) {
    const auto qshr = f.cs<3>(110, {6, 7, 1});
    const auto z = f.cs<2>(Z, {25, 1});
    const auto ss78 = f.map(78, 25, 6);
    const auto ss = f.map(S, N, 7);
    f.each({25, 1}, [&](int i, int r) { z(i, r) = f.fsum(N, [&](int k) { return qshr(ss78(i), ss(k), r); }); });
  });
}

// VXW(SS1(m),r) = SUM(s,S1,VXWD(SS1(m),r,s)) + VST(m,r), (all,m,S3)(all,r,S1).
void s00112(const routine_args& a) {
  // Only the VXW entries that SS1 points to are written here; s00113 writes those reached through
  // SS2. The rows for VXWREGION and VXWCOMMOD read VXW and must come after both.
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vxw = f.cs<2>(136, {2, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.each({3, 1}, [&](int m, int r) {
      // VST counts its first index in set 3 and takes the raw m, while VXW and VXWD need ss1(m).
      // With VXWD 7 and 5 over s and VST 2, the result is 14.
      vxw(ss1(m), r) = static_cast<float>(f.sum(1, [&](int s) { return vxwd(ss1(m), r, s); }) + vst(m, r));
    });
  });
}

// VXW(SS2(n),r) = SUM(s,S1,VXWD(SS2(n),r,s)), (all,n,S4)(all,r,S1).
void s00113(const routine_args& a) {
  // There is no VST term here, so the sum is the whole result and fsum can be stored directly.
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vxw = f.cs<2>(136, {2, 1});
    const auto ss2 = f.map(2, 4, 2);
    f.each({4, 1}, [&](int n, int r) { vxw(ss2(n), r) = f.fsum(1, [&](int s) { return vxwd(ss2(n), r, s); }); });
  });
}

// VIW(i,s) = SUM(r,S1,VIWS(i,r,s)), (all,i,S2)(all,s,S1).
void s00115(const routine_args& a) {
  // The sum runs over the second index of VIWS and keeps the third. VXW does the reverse with
  // VXWD, keeping the second and summing the third, so the region index of VIW is s and that of
  // VXW is r.
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto viw = f.cs<2>(138, {2, 1});
    f.each({2, 1}, [&](int i, int s) { viw(i, s) = f.fsum(1, [&](int r) { return viws(i, r, s); }); });
  });
}

// VENDWREG(r) = SUM(k,S6,VOM(SS16(k),r)), (all,r,S1).
void s00117(const routine_args& a) {
  // This is the sum FY starts from in s00089, without the subtraction of VDEP. It is taken from
  // VOM again and not derived from FY, so it does not depend on that routine.
  run(a, [](frame& f) {
    const auto vom = f.cs<2>(33, {9, 1});
    const auto vendwreg = f.cs<1>(140, {1});
    const auto ss16 = f.map(16, 6, 9);
    f.each({1}, [&](int r) { vendwreg(r) = f.fsum(6, [&](int k) { return vom(ss16(k), r); }); });
  });
}

// Z = SUM(r,S1,X(r)): VENDWWLD, VXWLD.
template <std::int32_t Z, std::int32_t X>
void world_total(const routine_args& a) {
  // Z has no indices and X one, over set 1. X must be complete first: VENDWREG from s00117 for
  // VENDWWLD, and the VXWREGION row for VXWLD.
  run(a, [](frame& f) {
    const auto x = f.cs<1>(X, {1});
    const auto z = f.cs<0>(Z, {});
    f.once([&] { z() = f.fsum(1, [&](int r) { return x(r); }); });
  });
}

// GDP(r) = (SUM(m,S3,VST(m,r)) + (SUM(s,S1,SUM(i,S2,VXWD(i,r,s)))
//          + (SUM(k,S5,VOA(SS12(k),r)) + (SUM(i,S2,VPA(i,r)) + SUM(i,S2,VGA(i,r))))))
//          - SUM(s,S1,SUM(i,S2,VIWS(i,s,r))), (all,r,S1).
void s00119(const routine_args& a) {
  // Each part is kept in double and only the final result becomes float, so the subtraction of
  // imports loses no digits to early narrowing.
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vst = f.cs<2>(29, {3, 1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto vpa = f.cs<2>(36, {2, 1});
    const auto gdp = f.cs<1>(142, {1});
    const auto ss12 = f.map(12, 5, 9);
    f.each({1}, [&](int r) {
      const double margins = f.sum(3, [&](int m) { return vst(m, r); });
      const double exports = f.sum(1, [&](int s) { return f.sum(2, [&](int i) { return vxwd(i, r, s); }); });
      const double investment = f.sum(5, [&](int k) { return voa(ss12(k), r); });
      const double private_use = f.sum(2, [&](int i) { return vpa(i, r); });
      const double government = f.sum(2, [&](int i) { return vga(i, r); });
      // The region r sits in the third place of VIWS but in the second place of VXWD above.
      // Swapping the indices here would still compile, as both dimensions run over set 1, but it
      // would add up the wrong flows.
      const double imports = f.sum(1, [&](int s) { return f.sum(2, [&](int i) { return viws(i, s, r); }); });
      // The brackets follow the statement from the inside out. With private use 60, government 18,
      // investment 25, exports 20, margins 2 and imports 15, the steps are 78, 103, 123, 125 and
      // finally 110.
      gdp(r) = static_cast<float>((margins + (exports + (investment + (private_use + government)))) - imports);
    });
  });
}

// Z(i) = SUM(r,S1,X(i,r)), (all,i,S2): VXWCOMMOD, VIWCOMMOD.
template <std::int32_t Z, std::int32_t X>
void commodity_total(const routine_args& a) {
  // This sums over the second index and keeps i, the opposite of the sum_over_2 rows, which sum
  // over i and keep the region. X is VXW or VIW, both filled earlier in this block.
  run(a, [](frame& f) {
    const auto x = f.cs<2>(X, {2, 1});
    const auto z = f.cs<1>(Z, {2});
    f.each({2}, [&](int i) { z(i) = f.fsum(1, [&](int r) { return x(i, r); }); });
  });
}

// The set, subset and rwd rows carry only a statement number and no routine. Template arguments
// tie rows together by array number: VXW is 136, read by VXWREGION (137) and VXWCOMMOD (143), and
// 137 is read in turn by VXWLD (144). Keep each reader below the row that writes its input, with
// both VXW rows ahead of the first reader, and keep the formula numbers running on from block
// m00007.
constexpr std::array m00008_table{
    compiled({fm, 654, 101, 3129, "SHRDM", false, divides, names<"i", "r">, sets<2, 1>}, s00101),
    compiled({fm, 656, 102, 3134, "SHRST", false, divides, names<"m", "r">, sets<3, 1>}, s00102),
    compiled({fm, 658, 103, 3139, "SHRXMD", false, divides, names<"i", "r", "s">, sets<2, 1, 1>}, s00103),
    compiled({fm, 663, 104, 3168, "VIM"}, s00104),
    compiled({fm, 665, 105, 3173, "SHRIFM", false, divides, names<"i", "j", "r">, sets<2, 7, 1>}, s00105),
    // SHRIPM = VIPM / VIM
    compiled({fm, 667, 106, 3178, "SHRIPM", false, divides, names<"i", "r">, sets<2, 1>}, ratio<129, 16, 127, 2, 1>),
    // SHRIGM = VIGM / VIM
    compiled({fm, 669, 107, 3183, "SHRIGM", false, divides, names<"i", "r">, sets<2, 1>}, ratio<130, 12, 127, 2, 1>),
    // AGREVSHR
    compiled({fm, 672, 108, 3219, "AGREVSHR", false, divides, names<"i", "j", "r">, sets<25, 7, 1>},
             group_share<131, 12, 22>),
    // NAGREVSHR
    compiled({fm, 677, 109, 3235, "NAGREVSHR", false, divides, names<"i", "j", "r">, sets<25, 7, 1>},
             group_share<132, 13, 25>),
    compiled({fm, 682, 110, 3254, "QSHRMAGR"}, group_total<133, 12, 22>),  // QSHRMAGR
    compiled({fm, 684, 111, 3258, "QSHRMNAGR"}, group_total<134, 13, 25>),  // QSHRMNAGR
    set(685),
    set(689),
    subset(690),
    set(691),
    subset(692),
    rwd(695),
    compiled({fm, 711, 112, 3424, "VXW"}, s00112),
    compiled({fm, 712, 113, 3426, "VXW"}, s00113),
    compiled({fm, 714, 114, 3431, "VXWREGION"}, sum_over_2<137, 136>),  // VXWREGION = SUM(i,S2,VXW(i,r))
    compiled({fm, 716, 115, 3436, "VIW"}, s00115),
    compiled({fm, 718, 116, 3440, "VIWREGION"}, sum_over_2<139, 138>),  // VIWREGION = SUM(i,S2,VIW(i,r))
    compiled({fm, 722, 117, 3462, "VENDWREG"}, s00117),
    compiled({fm, 726, 118, 3474, "VENDWWLD"}, world_total<141, 140>),  // VENDWWLD = SUM(r,S1,VENDWREG(r))
    compiled({fm, 736, 119, 3532, "GDP"}, s00119),
    compiled({fm, 747, 120, 3622, "VXWCOMMOD"}, commodity_total<143, 136>),  // VXWCOMMOD = SUM(r,S1,VXW(i,r))
    compiled({fm, 749, 121, 3627, "VXWLD"}, world_total<144, 137>),  // VXWLD = SUM(r,S1,VXWREGION(r))
    compiled({fm, 751, 122, 3632, "VIWCOMMOD"}, commodity_total<145, 138>),  // VIWCOMMOD = SUM(r,S1,VIW(i,r))
};
}  // namespace

rows_of_block m00008_rows() { return m00008_table; }

}  // namespace trov_formulas
