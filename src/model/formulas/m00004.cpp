// Block m00004: statements 225 to 298, the value flows and taxes: copies and
// sums placed into bigger sets through subset maps (VFA, VOA, VOM), sums
// over a set, sums and differences of two or three coefficients.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "model/formulas/shared_formulas.h"

namespace trov_formulas {

namespace {

// VFA(SS7(i),j,r) = EVFA(i,j,r), (all,i,S6)(all,j,S7)(all,r,S1).
void s00009(const routine_args& a) {
  run(a, [](frame& f) {
    const auto evfa = f.cs<3>(18, {6, 7, 1});
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    f.each({6, 7, 1}, [&](int i, int j, int r) { vfa(ss7(i), j, r) = evfa(i, j, r); });
  });
}

// VFA(SS8(i),j,r) = VDFA(i,j,r) + VIFA(i,j,r), (all,i,S2)(all,j,S7)(all,r,S1).
void s00010(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    f.each({2, 7, 1}, [&](int i, int j, int r) { vfa(ss8(i), j, r) = vdfa(i, j, r) + vifa(i, j, r); });
  });
}

// VOA(SS16(i),r) = EVOA(i,r), (all,i,S6)(all,r,S1).
void s00011(const routine_args& a) {
  run(a, [](frame& f) {
    const auto evoa = f.cs<2>(17, {6, 1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto ss16 = f.map(16, 6, 9);
    f.each({6, 1}, [&](int i, int r) { voa(ss16(i), r) = evoa(i, r); });
  });
}

// VOA(SS17(j),r) = SUM(i,S8,VFA(i,j,r)), (all,j,S7)(all,r,S1).
void s00012(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto ss17 = f.map(17, 7, 9);
    f.each({7, 1}, [&](int j, int r) { voa(ss17(j), r) = f.fsum(8, [&](int i) { return vfa(i, j, r); }); });
  });
}

// VDM(i,r) = SUM(j,S7,VDFM(i,j,r)) + (VDPM(i,r) + VDGM(i,r)), (all,i,S2)(all,r,S1).
void s00013(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdgm = f.cs<2>(10, {2, 1});
    const auto vdpm = f.cs<2>(14, {2, 1});
    const auto vdfm = f.cs<3>(23, {2, 7, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float bracket = vdpm(i, r) + vdgm(i, r);
      vdm(i, r) = static_cast<float>(f.sum(7, [&](int j) { return vdfm(i, j, r); }) + bracket);
    });
  });
}

// VOM(SS16(i),r) = SUM(j,S7,VFM(i,j,r)), (all,i,S6)(all,r,S1).
void s00014(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfm = f.cs<3>(21, {6, 7, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto ss16 = f.map(16, 6, 9);
    f.each({6, 1}, [&](int i, int r) { vom(ss16(i), r) = f.fsum(7, [&](int j) { return vfm(i, j, r); }); });
  });
}

// VOM(SS14(m),r) = SUM(s,S1,VXMD(SS1(m),r,s)) + VDM(SS1(m),r) + VST(m,r), (all,m,S3)(all,r,S1).
void s00015(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxmd = f.cs<3>(28, {2, 1, 1});
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto ss1 = f.map(1, 3, 2);
    const auto ss14 = f.map(14, 3, 9);
    f.each({3, 1}, [&](int m, int r) {
      const double total = f.sum(1, [&](int s) { return vxmd(ss1(m), r, s); }) + vdm(ss1(m), r);
      vom(ss14(m), r) = static_cast<float>(total + vst(m, r));
    });
  });
}

// VOM(SS15(k),r) = SUM(s,S1,VXMD(SS2(k),r,s)) + VDM(SS2(k),r), (all,k,S4)(all,r,S1).
void s00016(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxmd = f.cs<3>(28, {2, 1, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto ss2 = f.map(2, 4, 2);
    const auto ss15 = f.map(15, 4, 9);
    f.each({4, 1}, [&](int k, int r) {
      vom(ss15(k), r) = static_cast<float>(f.sum(1, [&](int s) { return vxmd(ss2(k), r, s); }) + vdm(ss2(k), r));
    });
  });
}

// VOM(SS12(g),r) = VOA(SS12(g),r), (all,g,S5)(all,r,S1).
void s00017(const routine_args& a) {
  run(a, [](frame& f) {
    const auto voa = f.cs<2>(31, {9, 1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto ss12 = f.map(12, 5, 9);
    f.each({5, 1}, [&](int g, int r) { vom(ss12(g), r) = voa(ss12(g), r); });
  });
}

// Z(r) = SUM(i,S2,X(i,r) + Y(i,r)), (all,r,S1), X and then Y widened and
// added to the total for each i: TGC, TPC.
template <std::int32_t Z, std::int32_t X, std::int32_t Y>
void sum_pair_over_2(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<2>(X, {2, 1});
    const auto y = f.cs<2>(Y, {2, 1});
    const auto z = f.cs<1>(Z, {1});
    f.each({1}, [&](int r) {
      z(r) = static_cast<float>(f.sum_parts(2, [&](int i) { return std::array{x(i, r), y(i, r)}; }));
    });
  });
}

// INCOME(r) = PRIVEXP(r) + GOVEXP(r) + SAVE(r), (all,r,S1), single precision.
void s00022(const routine_args& a) {
  run(a, [](frame& f) {
    const auto save = f.cs<1>(8, {1});
    const auto govexp = f.cs<1>(35, {1});
    const auto privexp = f.cs<1>(37, {1});
    const auto income = f.cs<1>(38, {1});
    f.each({1}, [&](int r) { income(r) = privexp(r) + govexp(r) + save(r); });
  });
}

// TIU(r) = SUM(j,S7,SUM(i,S2,DFTAX(i,j,r) + IFTAX(i,j,r))), (all,r,S1).
void s00031(const routine_args& a) {
  run(a, [](frame& f) {
    const auto dftax = f.cs<3>(45, {2, 7, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto tiu = f.cs<1>(47, {1});
    f.each({1}, [&](int r) {
      tiu(r) = static_cast<float>(f.sum(7, [&](int j) {
        return f.sum_parts(2, [&](int i) { return std::array{dftax(i, j, r), iftax(i, j, r)}; });
      }));
    });
  });
}

// ETAX(i,j,r) = VFA(SS7(i),j,r) - VFM(i,j,r), (all,i,S6)(all,j,S7)(all,r,S1).
void s00032(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfm = f.cs<3>(21, {6, 7, 1});
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    f.each({6, 7, 1}, [&](int i, int j, int r) { etax(i, j, r) = vfa(ss7(i), j, r) - vfm(i, j, r); });
  });
}

constexpr std::array m00004_table{
    rwd(225),
    rwd(228),
    rwd(232),
    compiled({fm, 257, 9, 802, "VFA"}, s00009),
    compiled({fm, 258, 10, 804, "VFA"}, s00010),
    compiled({fm, 260, 11, 809, "VOA"}, s00011),
    compiled({fm, 261, 12, 811, "VOA"}, s00012),
    compiled({fm, 263, 13, 816, "VDM"}, s00013),
    compiled({fm, 265, 14, 821, "VOM"}, s00014),
    compiled({fm, 266, 15, 823, "VOM"}, s00015),
    compiled({fm, 267, 16, 825, "VOM"}, s00016),
    compiled({fm, 268, 17, 827, "VOM"}, s00017),
    compiled({fm, 270, 18, 865, "VGA"}, combine<op::add, 34, 11, 9, 2, 1>),  // VGA = VIGA + VDGA
    compiled({fm, 272, 19, 869, "GOVEXP"}, sum_over_2<35, 34>),  // GOVEXP = SUM(i, VGA)
    compiled({fm, 274, 20, 875, "VPA"}, combine<op::add, 36, 15, 13, 2, 1>),  // VPA = VIPA + VDPA
    compiled({fm, 276, 21, 879, "PRIVEXP"}, sum_over_2<37, 36>),  // PRIVEXP = SUM(i, VPA)
    compiled({fm, 278, 22, 885, "INCOME"}, s00022),
    compiled({fm, 280, 23, 896, "DGTAX"}, combine<op::subtract, 39, 9, 10, 2, 1>),  // DGTAX = VDGA - VDGM
    compiled({fm, 282, 24, 900, "IGTAX"}, combine<op::subtract, 40, 11, 12, 2, 1>),  // IGTAX = VIGA - VIGM
    compiled({fm, 284, 25, 904, "TGC"}, sum_pair_over_2<41, 39, 40>),  // TGC = SUM(i, DGTAX + IGTAX)
    compiled({fm, 286, 26, 909, "DPTAX"}, combine<op::subtract, 42, 13, 14, 2, 1>),  // DPTAX = VDPA - VDPM
    compiled({fm, 288, 27, 913, "IPTAX"}, combine<op::subtract, 43, 15, 16, 2, 1>),  // IPTAX = VIPA - VIPM
    compiled({fm, 290, 28, 917, "TPC"}, sum_pair_over_2<44, 42, 43>),  // TPC = SUM(i, DPTAX + IPTAX)
    compiled({fm, 292, 29, 922, "DFTAX"}, combine<op::subtract, 45, 19, 23, 2, 7, 1>),  // DFTAX = VDFA - VDFM
    compiled({fm, 294, 30, 926, "IFTAX"}, combine<op::subtract, 46, 20, 22, 2, 7, 1>),  // IFTAX = VIFA - VIFM
    compiled({fm, 296, 31, 930, "TIU"}, s00031),
    compiled({fm, 298, 32, 935, "ETAX"}, s00032),
};
}  // namespace

rows_of_block m00004_rows() { return m00004_table; }

}  // namespace trov_formulas
