// Block m00007: statements 559 to 650, shares, totals and the utility
// parameters; QFE_L and the three utility arrays of ones only on a first or
// preliminary pass.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "model/formulas/shared_formulas.h"

namespace trov_formulas {

namespace {

// VTFSD_MSH(m,i,r,s) = VTMFSD(m,i,r,s) / VTFSD(i,r,s) where VTFSD(i,r,s) > 0,
// (all,m,S3)(all,i,S2)(all,r,S1)(all,s,S1).
void s00077(const routine_args& a) {
  // This covers cells with VTFSD above zero and s00078 those equal to zero. A negative or NaN
  // VTFSD meets neither test, so such a cell keeps what it held. VTFSD is the sum over m of the
  // same VTMFSD, so the shares over m add up to 1 apart from rounding.
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtfsd = f.cs<3>(91, {2, 1, 1});
    const auto msh = f.cs<4>(99, {3, 2, 1, 1});
    f.each({3, 2, 1, 1}, [&](int m, int i, int r, int s) {
      // Casting the numerator is enough to make the whole division double. A value of 3 out of 12
      // gives 0.25.
      if (vtfsd(i, r, s) > 0.0F) msh(m, i, r, s) = static_cast<float>(double(vtmfsd(m, i, r, s)) / vtfsd(i, r, s));
    });
  });
}

// VTFSD_MSH(m,i,r,s) = VTMUSE(m) / VTUSE where VTFSD(i,r,s) = 0,
// (all,m,S3)(all,i,S2)(all,r,S1)(all,s,S1).
void s00078(const routine_args& a) {
  // Where nothing is recorded for (i,r,s), the overall mix stands in: VTMUSE 20 out of VTUSE 80
  // gives 0.25 for that m in each such cell. Both inputs come from block m00006, s00068 and
  // s00076.
  run(a, [](frame& f) {
    const auto vtfsd = f.cs<3>(91, {2, 1, 1});
    const auto vtmuse = f.cs<1>(92, {3});
    const auto vtuse = f.cs<0>(98, {});
    const auto msh = f.cs<4>(99, {3, 2, 1, 1});
    f.each({3, 2, 1, 1}, [&](int m, int i, int r, int s) {
      if (vtfsd(i, r, s) == 0.0F) msh(m, i, r, s) = static_cast<float>(f.divide(vtmuse(m), vtuse(), {m, i, r, s}));
    });
  });
}

// TINC(r) = SUM(k,S6,PTAX(SS16(k),r)), (all,r,S1).
void s00085(const routine_args& a) {
  // SS16 places set 6 inside set 9, the first dimension of PTAX. The same map serves VOM in s00089
  // and, in block m00008, s00117.
  run(a, [](frame& f) {
    const auto ptax = f.cs<2>(50, {9, 1});
    const auto tinc = f.cs<1>(106, {1});
    const auto ss16 = f.map(16, 6, 9);
    f.each({1}, [&](int r) { tinc(r) = f.fsum(6, [&](int k) { return ptax(ss16(k), r); }); });
  });
}

// REVSHR(i,j,r) = VFM(SS75(i),j,r) / SUM(k,S7,VFM(SS75(i),k,r)), (all,i,S24)(all,j,S7)(all,r,S1).
void s00086(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfm = f.cs<3>(21, {6, 7, 1});
    const auto revshr = f.cs<3>(107, {24, 7, 1});
    const auto ss75 = f.map(75, 24, 6);
    f.each({24, 7, 1}, [&](int i, int j, int r) {
      // The total covers all of set 7 for one i and r. It does not depend on j but is formed again
      // for each j, since the three indices share one loop.
      const double total = f.sum(7, [&](int k) { return vfm(ss75(i), k, r); });
      revshr(i, j, r) = static_cast<float>(f.divide(vfm(ss75(i), j, r), total, {i, j, r}));
    });
  });
}

// QSHR(i,j,r) = QFE_L(i,j,r) / SUM(k,S7,QFE_L(i,k,r)), (all,i,S6)(all,j,S7)(all,r,S1).
void s00088(const routine_args& a) {
  // QFE_L is filled by the gated copy of VFM in the row before, so on a pass where that copy does
  // not run, the shares follow whatever QFE_L holds at that point. Block m00008 adds up QSHR in
  // group_total.
  run(a, [](frame& f) {
    const auto qfe_l = f.cs<3>(109, {6, 7, 1});
    const auto qshr = f.cs<3>(110, {6, 7, 1});
    f.each({6, 7, 1}, [&](int i, int j, int r) {
      const double total = f.sum(7, [&](int k) { return qfe_l(i, k, r); });
      qshr(i, j, r) = static_cast<float>(f.divide(qfe_l(i, j, r), total, {i, j, r}));
    });
  });
}

// FY(r) = SUM(k,S6,VOM(SS16(k),r)) - VDEP(r), (all,r,S1).
void s00089(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdep = f.cs<1>(24, {1});
    const auto vom = f.cs<2>(33, {9, 1});
    const auto fy = f.cs<1>(111, {1});
    const auto ss16 = f.map(16, 6, 9);
    // VDEP is subtracted before the single narrowing to float, which is why this uses sum with a
    // cast and not fsum. A sum of 100 with VDEP 15 gives 85.
    f.each({1}, [&](int r) { fy(r) = static_cast<float>(f.sum(6, [&](int k) { return vom(ss16(k), r); }) - vdep(r)); });
  });
}

// INDTAX(r) = TGC(r) + TPC(r) + TIU(r) + TFU(r) + TOUT(r) + TEX(r) + TIM(r), (all,r,S1).
void s00090(const routine_args& a) {
  run(a, [](frame& f) {
    const auto tgc = f.cs<1>(41, {1});
    const auto tpc = f.cs<1>(44, {1});
    const auto tiu = f.cs<1>(47, {1});
    const auto tfu = f.cs<1>(49, {1});
    const auto tout = f.cs<1>(51, {1});
    const auto tex = f.cs<1>(53, {1});
    const auto tim = f.cs<1>(55, {1});
    const auto indtax = f.cs<1>(112, {1});
    // The additions run from left to right on the stored values, and regrouping them can change
    // the result. In float, 16777216 + 1 + 1 stays at 16777216, while 16777216 + (1 + 1) gives
    // 16777218.
    f.each({1}, [&](int r) { indtax(r) = tgc(r) + tpc(r) + tiu(r) + tfu(r) + tout(r) + tex(r) + tim(r); });
  });
}

// UTILELAS(r) = (UELASPRIV(r) * XSHRPRIV(r) + XSHRGOV(r) + XSHRSAVE(r)) / DPARSUM(r), (all,r,S1).
void s00091(const routine_args& a) {
  run(a, [](frame& f) {
    const auto uelaspriv = f.cs<1>(62, {1});
    const auto xshrpriv = f.cs<1>(103, {1});
    const auto xshrgov = f.cs<1>(104, {1});
    const auto xshrsave = f.cs<1>(105, {1});
    const auto dparsum = f.cs<1>(113, {1});
    const auto utilelas = f.cs<1>(114, {1});
    f.each({1}, [&](int r) {
      // The three shares come from the ratio rows for XSHRPRIV, XSHRGOV and XSHRSAVE, which must
      // run first. With UELASPRIV 1.5 and shares 0.6, 0.2 and 0.2, num is 0.9 + 0.2 + 0.2 = 1.3,
      // and a DPARSUM of 1 gives UTILELAS 1.3.
      const float num = uelaspriv(r) * xshrpriv(r) + xshrgov(r) + xshrsave(r);
      utilelas(r) = static_cast<float>(f.divide(num, dparsum(r), {r}));
    });
  });
}

// DPARPRIV(r) = (UELASPRIV(r) * XSHRPRIV(r)) / UTILELAS(r), (all,r,S1).
void s00092(const routine_args& a) {
  // This needs UTILELAS from s00091. Continuing that example, DPARPRIV is 0.9 / 1.3, about 0.692,
  // and the DPARGOV and DPARSAVE rows give about 0.154 each. The three add up to DPARSUM apart
  // from rounding, because UTILELAS was formed by dividing their joint numerator by it.
  run(a, [](frame& f) {
    const auto uelaspriv = f.cs<1>(62, {1});
    const auto xshrpriv = f.cs<1>(103, {1});
    const auto utilelas = f.cs<1>(114, {1});
    const auto dparpriv = f.cs<1>(115, {1});
    f.each({1}, [&](int r) {
      const float num = uelaspriv(r) * xshrpriv(r);
      dparpriv(r) = static_cast<float>(f.divide(num, utilelas(r), {r}));
    });
  });
}

// SHRDFM(i,j,r) = VDFM(i,j,r) / VDM(i,r), (all,i,S2)(all,j,S7)(all,r,S1).
void s00098(const routine_args& a) {
  // VDM has no j, so all j for one (i,r) are measured against the same divisor. The SHRDPM and
  // SHRDGM rows divide by the same array, number 32.
  run(a, [](frame& f) {
    const auto vdfm = f.cs<3>(23, {2, 7, 1});
    const auto vdm = f.cs<2>(32, {2, 1});
    const auto shrdfm = f.cs<3>(121, {2, 7, 1});
    f.each({2, 7, 1}, [&](int i, int j, int r) {
      shrdfm(i, j, r) = static_cast<float>(f.divide(vdfm(i, j, r), vdm(i, r), {i, j, r}));
    });
  });
}

// Simple statements use shared templates whose arguments are array numbers, result first, then the
// sets looped over: ratio<101, 27, 100, 2, 1, 1> is array 101 = array 27 / array 100 over sets 2,
// 1, 1. A wrong number would still compile if the ranks fit, so check it against the cs calls.
// VIWSCOST must precede FOBSHR and TRNSHR, and UTILELAS the DPAR rows. The gated rows are the copy
// into QFE_L and the three fills with 1.0.
constexpr std::array m00007_table{
    compiled({fm, 559, 77, 2618, "VTFSD_MSH", false, divides}, s00077),
    compiled({fm, 560, 78, 2621, "VTFSD_MSH", false, divides, names<"m", "i", "r", "s">, sets<3, 2, 1, 1>}, s00078),
    compiled({fm, 565, 79, 2649, "VIWSCOST"}, combine<op::add, 100, 27, 91, 2, 1, 1>),  // VIWSCOST = VXWD + VTFSD
    // FOBSHR = VXWD / VIWSCOST
    compiled({fm, 567, 80, 2654, "FOBSHR", false, divides, names<"i", "r", "s">, sets<2, 1, 1>},
             ratio<101, 27, 100, 2, 1, 1>),
    // TRNSHR = VTFSD / VIWSCOST
    compiled({fm, 569, 81, 2659, "TRNSHR", false, divides, names<"i", "r", "s">, sets<2, 1, 1>},
             ratio<102, 91, 100, 2, 1, 1>),
    // XSHRPRIV = PRIVEXP / INCOME
    compiled({fm, 572, 82, 2704, "XSHRPRIV", false, divides, names<"r">, sets<1>}, ratio<103, 37, 38, 1>),
    // XSHRGOV = GOVEXP / INCOME
    compiled({fm, 574, 83, 2709, "XSHRGOV", false, divides, names<"r">, sets<1>}, ratio<104, 35, 38, 1>),
    // XSHRSAVE = SAVE / INCOME
    compiled({fm, 576, 84, 2714, "XSHRSAVE", false, divides, names<"r">, sets<1>}, ratio<105, 8, 38, 1>),
    compiled({fm, 585, 85, 2751, "TINC"}, s00085),
    compiled({fm, 588, 86, 2773, "REVSHR", false, divides, names<"i", "j", "r">, sets<24, 7, 1>}, s00086),
    rwd(591),
    compiled({fm, 593, 87, 2792, "QFE_L", gated}, copy<109, 21, 6, 7, 1>),  // QFE_L = VFM
    compiled({fm, 596, 88, 2801, "QSHR", false, divides, names<"i", "j", "r">, sets<6, 7, 1>}, s00088),
    compiled({fm, 601, 89, 2836, "FY"}, s00089),
    compiled({fm, 610, 90, 2878, "INDTAX"}, s00090),
    rwd(623),
    compiled({fm, 626, 91, 3027, "UTILELAS", false, divides, names<"r">, sets<1>}, s00091),
    compiled({fm, 628, 92, 3033, "DPARPRIV", false, divides, names<"r">, sets<1>}, s00092),
    // DPARGOV = XSHRGOV / UTILELAS
    compiled({fm, 630, 93, 3038, "DPARGOV", false, divides, names<"r">, sets<1>}, ratio<116, 104, 114, 1>),
    // DPARSAVE = XSHRSAVE / UTILELAS
    compiled({fm, 632, 94, 3043, "DPARSAVE", false, divides, names<"r">, sets<1>}, ratio<117, 105, 114, 1>),
    compiled({fm, 634, 95, 3048, "UTILPRIV", gated}, fill<118, true, 1>),  // UTILPRIV = 1.0
    compiled({fm, 637, 96, 3055, "UTILGOV", gated}, fill<119, true, 1>),  // UTILGOV = 1.0
    compiled({fm, 640, 97, 3062, "UTILSAVE", gated}, fill<120, true, 1>),  // UTILSAVE = 1.0
    compiled({fm, 646, 98, 3104, "SHRDFM", false, divides, names<"i", "j", "r">, sets<2, 7, 1>}, s00098),
    // SHRDPM = VDPM / VDM
    compiled({fm, 648, 99, 3109, "SHRDPM", false, divides, names<"i", "r">, sets<2, 1>}, ratio<122, 14, 32, 2, 1>),
    // SHRDGM = VDGM / VDM
    compiled({fm, 650, 100, 3114, "SHRDGM", false, divides, names<"i", "r">, sets<2, 1>}, ratio<123, 10, 32, 2, 1>),
};
}  // namespace

rows_of_block m00007_rows() { return m00007_table; }

}  // namespace trov_formulas
