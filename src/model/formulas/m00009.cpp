// Block m00009: statements 753 to 893, world values, the trade balance, and
// the EV copies (first or preliminary pass only) with the totals, shares and
// elasticities computed from them.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "model/formulas/shared_formulas.h"

namespace trov_formulas {

namespace {

// PW_PM(i,r) = SUM(s,S1,VXWD(i,r,s)) / SUM(s,S1,VXMD(i,r,s)), (all,i,S2)(all,r,S1).
void s00123(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vxmd = f.cs<3>(28, {2, 1, 1});
    const auto pw_pm = f.cs<2>(146, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Both sums run over the same s for a fixed (i,r) and are held in double, so the quotient is
      // rounded to float only once, at the store. With VXWD summing to 120 and VXMD to 100, PW_PM
      // is 1.2.
      const double world = f.sum(1, [&](int s) { return vxwd(i, r, s); });
      const double market = f.sum(1, [&](int s) { return vxmd(i, r, s); });
      // The list {i, r} has to keep the order of names and sets in this routine's table row, since
      // those label the indices of a failing division. No zero rule is passed here, unlike the
      // divisions marked no_default in the next block.
      pw_pm(i, r) = static_cast<float>(f.divide(world, market, {i, r}));
    });
  });
}

// VOW(SS1(m),r) = (SUM(s,S1,VXWD(SS1(m),r,s)) + VDM(SS1(m),r) * PW_PM(SS1(m),r)) + VST(m,r),
// (all,m,S3)(all,r,S1).
void s00124(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto pw_pm = f.cs<2>(146, {2, 1});
    const auto vow = f.cs<2>(147, {2, 1});
    // Subset 1 turns a position in set 3 into one in set 2, the set that dimensions VXWD, VDM,
    // PW_PM and VOW.
    const auto ss1 = f.map(1, 3, 2);
    f.each({3, 1}, [&](int m, int r) {
      const std::int64_t i = ss1(m);
      // This reads PW_PM, so s00123 must have run first. Storing the product as float rounds it
      // before it joins the double sum; making it double could change the last digits of VOW.
      const float domestic = vdm(i, r) * pw_pm(i, r);
      // VST is dimensioned by set 3 and takes m, while the other arrays take the mapped i. With
      // exports of 120, VDM 50, PW_PM 1.2 and VST 5, the result is 120 + 60 + 5 = 185.
      vow(i, r) = static_cast<float>((f.sum(1, [&](int s) { return vxwd(i, r, s); }) + domestic) + vst(m, r));
    });
  });
}

// VOW(SS2(n),r) = SUM(s,S1,VXWD(SS2(n),r,s)) + VDM(SS2(n),r) * PW_PM(SS2(n),r), (all,n,S4)(all,r,S1).
void s00125(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto pw_pm = f.cs<2>(146, {2, 1});
    const auto vow = f.cs<2>(147, {2, 1});
    const auto ss2 = f.map(2, 4, 2);
    // Only the set 4 entries of VOW are written here, and s00124 writes the set 3 entries of the
    // same array. VST has no row for set 4, hence no third term.
    f.each({4, 1}, [&](int n, int r) {
      const std::int64_t i = ss2(n);
      const float domestic = vdm(i, r) * pw_pm(i, r);
      vow(i, r) = static_cast<float>(f.sum(1, [&](int s) { return vxwd(i, r, s); }) + domestic);
    });
  });
}

// VWOW(i) = SUM(r,S1,VOW(i,r)), (all,i,S2).
void s00126(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vow = f.cs<2>(147, {2, 1});
    const auto vwow = f.cs<1>(148, {2});
    // The sum reads VOW for every i of set 2, so it has to come after both routines that fill VOW.
    f.each({2}, [&](int i) { vwow(i) = f.fsum(1, [&](int r) { return vow(i, r); }); });
  });
}

// VWOU(i) = SUM(r,S1,VPA(i,r) + VGA(i,r) + SUM(j,S7,VFA(SS8(i),j,r))), (all,i,S2):
// VPA, VGA and the inner sum added to the total one after the other.
void s00127(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto vpa = f.cs<2>(36, {2, 1});
    const auto vwou = f.cs<1>(149, {2});
    const auto ss8 = f.map(8, 2, 8);
    f.each({2}, [&](int i) {
      // Floating-point addition depends on its grouping, so adding VPA, VGA and the inner sum as
      // one subtotal per region could give a slightly different VWOU.
      vwou(i) = static_cast<float>(f.sum_parts(1, [&](int r) {
        // VFA is dimensioned by set 8, so i goes through subset 8 first; VPA and VGA take i as it
        // is.
        return std::array<double, 3>{vpa(i, r), vga(i, r), f.sum(7, [&](int j) { return vfa(ss8(i), j, r); })};
      }));
    });
  });
}

// CONSHREV(i,r) = VPAEV(i,r) / VPAREGEV(r), (all,i,S2)(all,r,S1).
void s00135(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vpaev = f.cs<2>(155, {2, 1});
    const auto vparegev = f.cs<1>(156, {1});
    const auto conshrev = f.cs<2>(157, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The denominator is the sum of VPAEV over i for the same r, so the shares of a region add
      // up to about 1: 30 out of 120 gives 0.25.
      conshrev(i, r) = static_cast<float>(f.divide(vpaev(i, r), vparegev(r), {i, r}));
    });
  });
}

// UELASPRIVEV(r) = SUM(i,S2,CONSHREV(i,r) * c00061(i,r)), (all,r,S1).
void s00137(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c61 = f.cs<2>(61, {2, 1});
    const auto conshrev = f.cs<2>(157, {2, 1});
    const auto uelasprivev = f.cs<1>(159, {1});
    // A share-weighted mean of array 61: shares 0.25 and 0.75 with values 0.4 and 0.8 give 0.1 +
    // 0.6 = 0.7.
    f.each({1}, [&](int r) { uelasprivev(r) = f.fsum(2, [&](int i) { return conshrev(i, r) * c61(i, r); }); });
  });
}

// XWCONSHREV(i,r) = (CONSHREV(i,r) * c00061(i,r)) / UELASPRIVEV(r), (all,i,S2)(all,r,S1).
void s00138(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c61 = f.cs<2>(61, {2, 1});
    const auto conshrev = f.cs<2>(157, {2, 1});
    const auto uelasprivev = f.cs<1>(159, {1});
    const auto xwconshrev = f.cs<2>(160, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // This is the same term that s00137 adds up, so dividing by UELASPRIVEV makes the results of
      // a region sum to about 1. Terms 0.1 and 0.6 over 0.7 give roughly 0.143 and 0.857. Changing
      // the term in one routine means changing it in the other.
      const float product = conshrev(i, r) * c61(i, r);
      xwconshrev(i, r) = static_cast<float>(f.divide(product, uelasprivev(r), {i, r}));
    });
  });
}

// VTMD(m,s) = SUM(r,S1,SUM(i,S2,VTMFSD(m,i,r,s))), (all,m,S3)(all,s,S1).
void s00147(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtmd = f.cs<2>(169, {3, 1});
    f.each({3, 1}, [&](int m, int s) {
      // The sum runs over i and r, the second and third indices of VTMFSD, and keeps the last one,
      // s. VTICOMM in the next block is formed from the same sums.
      vtmd(m, s) = f.fsum(1, [&](int r) { return f.sum(2, [&](int i) { return vtmfsd(m, i, r, s); }); });
    });
  });
}

// Rows follow statement order, and later ones read arrays filled by earlier ones: VPAEV, VPAREGEV,
// CONSHREV, UELASPRIVEV, then XWCONSHREV. In the shared templates the target array comes before
// its sources, so ratio<164, 161, 151, 1> sets 164 to 161 / 151 over set 1. Ungated rows such as
// the XSHR shares work from the gated EV copies, not from the arrays those were copied from.
constexpr std::array m00009_table{
    compiled({fm, 753, 123, 3637, "PW_PM", false, divides, names<"i", "r">, sets<2, 1>}, s00123),
    compiled({fm, 755, 124, 3641, "VOW"}, s00124),
    compiled({fm, 756, 125, 3643, "VOW"}, s00125),
    compiled({fm, 758, 126, 3648, "VWOW"}, s00126),
    compiled({fm, 760, 127, 3653, "VWOU"}, s00127),
    compiled({fm, 818, 128, 3938, "TBAL"}, combine<op::subtract, 150, 137, 139, 1>),  // TBAL = VXWREGION - VIWREGION
    compiled({fm, 830, 129, 4051, "INCOMEEV", gated}, copy<151, 38, 1>),  // INCOMEEV = INCOME
    compiled({fm, 833, 130, 4058, "UTILPRIVEV", gated}, copy<152, 118, 1>),  // UTILPRIVEV = UTILPRIV
    compiled({fm, 836, 131, 4065, "UTILGOVEV", gated}, copy<153, 119, 1>),  // UTILGOVEV = UTILGOV
    compiled({fm, 839, 132, 4072, "UTILSAVEEV", gated}, copy<154, 120, 1>),  // UTILSAVEEV = UTILSAVE
    compiled({fm, 844, 133, 4101, "VPAEV", gated}, copy<155, 36, 2, 1>),  // VPAEV = VPA
    compiled({fm, 847, 134, 4108, "VPAREGEV"}, sum_over_2<156, 155>),  // VPAREGEV = SUM(i,S2,VPAEV(i,r))
    compiled({fm, 849, 135, 4117, "CONSHREV", false, divides, names<"i", "r">, sets<2, 1>}, s00135),
    // EYEV over CONSHREV
    compiled({fm, 851, 136, 4122, "EYEV", false, divides, names<"i", "r">, sets<2, 1>}, income_elasticity<157, 158>),
    compiled({fm, 854, 137, 4141, "UELASPRIVEV"}, s00137),
    compiled({fm, 857, 138, 4152, "XWCONSHREV", false, divides, names<"i", "r">, sets<2, 1>}, s00138),
    compiled({fm, 861, 139, 4177, "PRIVEXPEV", gated}, copy<161, 37, 1>),  // PRIVEXPEV = PRIVEXP
    compiled({fm, 864, 140, 4188, "GOVEXPEV", gated}, copy<162, 35, 1>),  // GOVEXPEV = GOVEXP
    compiled({fm, 867, 141, 4196, "SAVEEV", gated}, copy<163, 8, 1>),  // SAVEEV = SAVE
    // XSHRPRIVEV = PRIVEXPEV / INCOMEEV
    compiled({fm, 870, 142, 4204, "XSHRPRIVEV", false, divides, names<"r">, sets<1>}, ratio<164, 161, 151, 1>),
    // XSHRGOVEV = GOVEXPEV / INCOMEEV
    compiled({fm, 872, 143, 4210, "XSHRGOVEV", false, divides, names<"r">, sets<1>}, ratio<165, 162, 151, 1>),
    // XSHRSAVEEV = SAVEEV / INCOMEEV
    compiled({fm, 874, 144, 4215, "XSHRSAVEEV", false, divides, names<"r">, sets<1>}, ratio<166, 163, 151, 1>),
    compiled({fm, 883, 145, 4260, "UTILELASEV", gated}, copy<167, 114, 1>),  // UTILELASEV = UTILELAS
    compiled({fm, 891, 146, 4304, "EVSCALFACT"}, fill<168, true, 1>),  // EVSCALFACT = 1.0
    compiled({fm, 893, 147, 4309, "VTMD"}, s00147),
};
}  // namespace

// The routines and the table have internal linkage, so other code reaches them only through the
// rows returned here.
rows_of_block m00009_rows() { return m00009_table; }

}  // namespace trov_formulas
