// Block m00005: statements 300 to 411, the tax aggregates, investment
// totals, consumption shares and the demand elasticities built on them.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"
#include "model/formulas/shared_formulas.h"

namespace trov_formulas {

namespace {

// TFU(r) = SUM(j,S7,SUM(i,S6,ETAX(i,j,r))), (all,r,S1).
void s00033(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto tfu = f.cs<1>(49, {1});
    // The inner sum is a double, so each j's subtotal joins the outer sum without first being
    // rounded to single precision.
    f.each({1},
           [&](int r) { tfu(r) = f.fsum(7, [&](int j) { return f.sum(6, [&](int i) { return etax(i, j, r); }); }); });
  });
}

// Z(r) = SUM(k,Sn,X(SSs(k),r)), (all,r,S1), X over set 9: TOUT (k over set
// 7, subset 17), REGINV (set 5, subset 12).
template <std::int32_t Z, std::int32_t X, std::int32_t N, std::int32_t S>
void subset_total(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<2>(X, {9, 1});
    const auto z = f.cs<1>(Z, {1});
    // Both the map and x refer to set 9, so ss(k) is a valid first subscript of x: if ss(1) is 4,
    // the first term is x(4,r). An instantiation must pass a subset S that really places set N in
    // set 9, or f.map stops the run.
    const auto ss = f.map(S, N, 9);
    f.each({1}, [&](int r) { z(r) = f.fsum(N, [&](int k) { return x(ss(k), r); }); });
  });
}

// TEX(r) = SUM(s,S1,SUM(i,S2,XTAXD(i,r,s))), (all,r,S1).
void s00037(const routine_args& a) {
  run(a, [](frame& f) {
    const auto xtaxd = f.cs<3>(52, {2, 1, 1});
    const auto tex = f.cs<1>(53, {1});
    // The quantifier r is the second subscript of XTAXD and the third is summed; s00039 does the
    // reverse with MTAX.
    f.each({1},
           [&](int r) { tex(r) = f.fsum(1, [&](int s) { return f.sum(2, [&](int i) { return xtaxd(i, r, s); }); }); });
  });
}

// TIM(s) = SUM(r,S1,SUM(i,S2,MTAX(i,r,s))), (all,s,S1).
void s00039(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mtax = f.cs<3>(54, {2, 1, 1});
    const auto tim = f.cs<1>(55, {1});
    // Here the third subscript stays fixed and the second is summed, so swapping r and s would
    // total the wrong dimension without any binding failing, as both run over set 1.
    f.each({1},
           [&](int s) { tim(s) = f.fsum(1, [&](int r) { return f.sum(2, [&](int i) { return mtax(i, r, s); }); }); });
  });
}

// NETINV(r) = SUM(k,S5,VOA(SS12(k),r)) - VDEP(r), (all,r,S1).
void s00041(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdep = f.cs<1>(24, {1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto netinv = f.cs<1>(58, {1});
    const auto ss12 = f.map(12, 5, 9);
    // Uses f.sum and not f.fsum so that VDEP is taken from the double total and the result is
    // rounded once, by the cast.
    f.each({1},
           [&](int r) { netinv(r) = static_cast<float>(f.sum(5, [&](int k) { return voa(ss12(k), r); }) - vdep(r)); });
  });
}

// GLOBINV = SUM(r,S1,NETINV(r)).
void s00042(const routine_args& a) {
  run(a, [](frame& f) {
    const auto netinv = f.cs<1>(58, {1});
    const auto globinv = f.cs<0>(59, {});
    // GLOBINV has no dimensions, so it is bound with an empty set list and computed by once. It
    // reads the NETINV values that s00041 stores, so that row has to come first.
    f.once([&] { globinv() = f.fsum(1, [&](int r) { return netinv(r); }); });
  });
}

// CONSHR(i,r) = VPA(i,r) / SUM(k,S2,VPA(k,r)), (all,i,S2)(all,r,S1).
void s00043(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vpa = f.cs<2>(36, {2, 1});
    const auto conshr = f.cs<2>(60, {2, 1});
    // The total depends on r alone, so it is formed once per r, outside the loop over i. With VPA
    // values 2 and 6 the total is 8 and the shares are 0.25 and 0.75. If all values for an r are
    // zero, each division is zero by zero and takes the statement's default.
    f.each({1}, [&](int r) {
      const double total = f.sum(2, [&](int k) { return vpa(k, r); });
      f.each({2}, [&](int i) { conshr(i, r) = static_cast<float>(f.divide(vpa(i, r), total, {i, r})); });
    });
  });
}

// UELASPRIV(r) = SUM(i,S2,CONSHR(i,r) * c00061(i,r)), (all,r,S1).
void s00044(const routine_args& a) {
  run(a, [](frame& f) {
    const auto conshr = f.cs<2>(60, {2, 1});
    const auto c61 = f.cs<2>(61, {2, 1});
    const auto uelaspriv = f.cs<1>(62, {1});
    // Each product is formed from two single-precision values before the sum takes it; s00046
    // forms the same products as its numerators.
    f.each({1}, [&](int r) { uelaspriv(r) = f.fsum(2, [&](int i) { return conshr(i, r) * c61(i, r); }); });
  });
}

// XWCONSHR(i,r) = (CONSHR(i,r) * c00061(i,r)) / UELASPRIV(r), (all,i,S2)(all,r,S1).
void s00046(const routine_args& a) {
  run(a, [](frame& f) {
    const auto conshr = f.cs<2>(60, {2, 1});
    const auto c61 = f.cs<2>(61, {2, 1});
    const auto uelaspriv = f.cs<1>(62, {1});
    const auto xwconshr = f.cs<2>(64, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Held in a float so that the product is rounded before the division, as in the terms of
      // UELASPRIV. With CONSHR 0.5 and 0.5 and c00061 1 and 3, the products are 0.5 and 1.5,
      // UELASPRIV is 2 and the results are 0.25 and 0.75.
      const float product = conshr(i, r) * c61(i, r);
      xwconshr(i, r) = static_cast<float>(f.divide(product, uelaspriv(r), {i, r}));
    });
  });
}

// ALPHA(i,r) = 1.0 - c00065(i,r), (all,i,S2)(all,r,S1).
void s00047(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c65 = f.cs<2>(65, {2, 1});
    const auto alpha = f.cs<2>(66, {2, 1});
    f.each({2, 1}, [&](int i, int r) { alpha(i, r) = 1.0F - c65(i, r); });
  });
}

// APE(i,j,r) = (ALPHA(i,r) + ALPHA(j,r)) - SUM(m,S2,CONSHR(m,r) * ALPHA(m,r)),
// (all,i,S2)(all,j,S2)(all,r,S1).
void s00048(const routine_args& a) {
  run(a, [](frame& f) {
    const auto conshr = f.cs<2>(60, {2, 1});
    const auto alpha = f.cs<2>(66, {2, 1});
    const auto ape = f.cs<3>(67, {2, 2, 1});
    f.each({1}, [&](int r) {
      // The weighted sum does not depend on i or j, so it is computed once per r and kept in
      // double until the final cast.
      const double weighted = f.sum(2, [&](int m) { return conshr(m, r) * alpha(m, r); });
      // This also fills the entries with i equal to j; s00049 overwrites them afterwards, so its
      // row must stay behind this one.
      f.each({2, 2}, [&](int i, int j) {
        const float bracket = alpha(i, r) + alpha(j, r);
        ape(i, j, r) = static_cast<float>(bracket - weighted);
      });
    });
  });
}

// APE(i,i,r) = ((2.0 * ALPHA(i,r)) - SUM(m,S2,CONSHR(m,r) * ALPHA(m,r)))
//              - ALPHA(i,r) / CONSHR(i,r), (all,i,S2)(all,r,S1): the diagonal.
void s00049(const routine_args& a) {
  run(a, [](frame& f) {
    const auto conshr = f.cs<2>(60, {2, 1});
    const auto alpha = f.cs<2>(66, {2, 1});
    const auto ape = f.cs<3>(67, {2, 2, 1});
    f.each({1}, [&](int r) {
      const double weighted = f.sum(2, [&](int m) { return conshr(m, r) * alpha(m, r); });
      f.each({2}, [&](int i) {
        // Adding the value to itself gives exactly twice it in binary floating point, the same as
        // multiplying by 2.0.
        const float twice = alpha(i, r) + alpha(i, r);
        // A zero share with a nonzero ALPHA is a division error reported for i and r; zero by zero
        // takes the default. With ALPHA 0.5, CONSHR 0.25 and a weighted sum of 0.4, the quotient
        // is 2 and the diagonal entry is (1.0 - 0.4) - 2 = -1.4.
        const double quotient = f.divide(alpha(i, r), conshr(i, r), {i, r});
        ape(i, i, r) = static_cast<float>((twice - weighted) - quotient);
      });
    });
  });
}

// EP(i,k,r) = (APE(i,k,r) - EY(i,r)) * CONSHR(k,r), (all,i,S2)(all,k,S2)(all,r,S1).
void s00052(const routine_args& a) {
  run(a, [](frame& f) {
    const auto conshr = f.cs<2>(60, {2, 1});
    const auto ape = f.cs<3>(67, {2, 2, 1});
    const auto ey = f.cs<2>(68, {2, 1});
    const auto ep = f.cs<3>(69, {2, 2, 1});
    // Needs APE with its diagonal already replaced, and EY from the row before the fill. The three
    // loops cover the whole of EP, so the zeros stored by the fill row are all overwritten. With
    // APE -1.4, EY 0.6 and CONSHR 0.5 the entry is -1.0.
    f.each({2, 2, 1}, [&](int i, int k, int r) { ep(i, k, r) = (ape(i, k, r) - ey(i, r)) * conshr(k, r); });
  });
}

// SPI(i,SSt(j),r) = VFA(SS8(i),SSu(j),r) / SUM(k,S2,VFA(SS8(k),SSu(j),r)),
// (all,i,S2)(all,j,Sn)(all,r,S1), t placing set n in set 12 and u in set 7.
template <std::int32_t N, std::int32_t T, std::int32_t U>
void spi_part(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto spi = f.cs<3>(72, {2, 12, 1});
    const auto ss8 = f.map(8, 2, 8);
    // The two maps give the same element j its position in set 12, for writing SPI, and in set 7,
    // for reading VFA. If sst(1) is 3 and ssu(1) is 5, column 5 of VFA yields column 3 of SPI.
    // Columns of SPI that sst does not reach are left untouched.
    const auto sst = f.map(T, N, 12);
    const auto ssu = f.map(U, N, 7);
    f.each({N, 1}, [&](int j, int r) {
      const double total = f.sum(2, [&](int k) { return vfa(ss8(k), ssu(j), r); });
      f.each({2}, [&](int i) {
        // The error record gets j as a position in the small set N, not in set 12 or 7, which is
        // why the table rows name set 19 or 18 for it.
        spi(i, sst(j), r) = static_cast<float>(f.divide(vfa(ss8(i), ssu(j), r), total, {i, j, r}));
      });
    });
  });
}

// Row order matters because later formulas read what earlier ones store, for example PTAX before
// TOUT and CONSHR before UELASPRIV. A row that divides lists its index names and sets in the same
// order as the positions its routine passes to divide; the false before divides means the
// statement is not gated.
constexpr std::array m00005_table{
    compiled({fm, 300, 33, 939, "TFU"}, s00033),
    compiled({fm, 302, 34, 944, "PTAX"}, combine<op::subtract, 50, 33, 31, 9, 1>),  // PTAX = VOM - VOA
    compiled({fm, 304, 35, 948, "TOUT"}, subset_total<51, 50, 7, 17>),  // TOUT = SUM(k,S7,PTAX(SS17(k),r))
    compiled({fm, 306, 36, 953, "XTAXD"}, combine<op::subtract, 52, 27, 28, 2, 1, 1>),  // XTAXD = VXWD - VXMD
    compiled({fm, 308, 37, 957, "TEX"}, s00037),
    compiled({fm, 310, 38, 962, "MTAX"}, combine<op::subtract, 54, 25, 26, 2, 1, 1>),  // MTAX = VIMS - VIWS
    compiled({fm, 312, 39, 966, "TIM"}, s00039),
    rwd(314),
    compiled({fm, 316, 40, 985, "REGINV"}, subset_total<57, 31, 5, 12>),  // REGINV = SUM(k,S5,VOA(SS12(k),r))
    compiled({fm, 318, 41, 989, "NETINV"}, s00041),
    compiled({fm, 320, 42, 993, "GLOBINV"}, s00042),
    compiled({fm, 322, 43, 1000, "CONSHR", false, divides, names<"i", "r">, sets<2, 1>}, s00043),
    rwd(324),
    compiled({fm, 326, 44, 1010, "UELASPRIV"}, s00044),
    // GMSHR = VIGA / VGA
    compiled({fm, 337, 45, 1099, "GMSHR", false, divides, names<"i", "s">, sets<2, 1>}, ratio<63, 11, 34, 2, 1>),
    compiled({fm, 347, 46, 1175, "XWCONSHR", false, divides, names<"i", "r">, sets<2, 1>}, s00046),
    rwd(350),
    compiled({fm, 352, 47, 1201, "ALPHA"}, s00047),
    compiled({fm, 354, 48, 1206, "APE"}, s00048),
    compiled({fm, 355, 49, 1209, "APE", false, divides, names<"i", "r">, sets<2, 1>}, s00049),
    // EY over CONSHR
    compiled({fm, 357, 50, 1217, "EY", false, divides, names<"i", "r">, sets<2, 1>}, income_elasticity<60, 68>),
    compiled({fm, 359, 51, 1227, "EP"}, fill<69, false, 2, 2, 1>),  // EP = 0.0
    compiled({fm, 360, 52, 1229, "EP"}, s00052),
    // PMSHR = VIPA / VPA
    compiled({fm, 374, 53, 1590, "PMSHR", false, divides, names<"i", "s">, sets<2, 1>}, ratio<70, 15, 36, 2, 1>),
    rwd(405),
    compiled({fm, 410, 54, 1777, "SPI", false, divides, names<"i", "j", "r">, sets<2, 19, 1>}, spi_part<19, 49, 51>),
    compiled({fm, 411, 55, 1779, "SPI", false, divides, names<"i", "j", "r">, sets<2, 18, 1>}, spi_part<18, 43, 45>),
};
}  // namespace

rows_of_block m00005_rows() { return m00005_table; }

}  // namespace trov_formulas
