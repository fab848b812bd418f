// Block m00014: statements 1311 to 1359, the condensation coefficients
// C00216 to C00240 (routines s00186 to s00210): the government's demand and
// its taxes, the tax totals of the regions, and the sums of STC, VOA, VVA,
// SPI and SPIL.
//
// Sets: r, s over 1; i, XX01 over 2 (i over 20 or 21 where said); e over 6;
// j over 7 (18 or 19 where said); k over 9. Inputs: VDEP 24 (1), VOA 31
// (9,1), VGA 34 (2,1), GOVEXP 35 (1), INCOME 38 (1), DGTAX 39, IGTAX 40,
// DPTAX 42, IPTAX 43 (2,1), DFTAX 45, IFTAX 46 (2,7,1), ETAX 48 (6,7,1), PTAX
// 50 (9,1), XTAXD 52, MTAX 54 (2,1,1), c00056 (2), GMSHR 63 (2,1), SPI 72
// (2,12,1), SPIL 73 (2,18,1), VVA 77 (7,1), STC 82 (8,7,1), EVSCALFACT 168
// (1). m(r) below is EVSCALFACT(r)*0.01, a single-precision product.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// The quotient of the eight dividing formulas: a single-precision numerator
// over GOVEXP(r), in double, inside the sum over XX01.
double over_govexp(frame& f, float num, float govexp, int i, int r, int x) {
  return f.divide(num, govexp, {i, r, x}, zero_rule::no_default);
}

// C00216(r) = -SUM(i,S2, VGA(i,r))
void s00186(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto out = f.cs<1>(216, {1});
    f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return vga(i, r); }); });
  });
}

// C00217(i,r) = -(VGA(i,r)*0) - SUM(XX01,S2, VGA(XX01,r)*VGA(i,r)/GOVEXP(r))
void s00187(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto out = f.cs<2>(217, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const double s = f.sum(2, [&](int x) { return over_govexp(f, vga(x, r) * vga(i, r), govexp(r), i, r, x); });
      out(i, r) = static_cast<float>(static_cast<double>(-(vga(i, r) * 0.0F)) - s);
    });
  });
}

// C00218(i,r) = VGA(i,r) - SUM(XX01,S2, VGA(XX01,r)*VGA(i,r)/GOVEXP(r))
void s00188(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto out = f.cs<2>(218, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const double s = f.sum(2, [&](int x) { return over_govexp(f, vga(x, r) * vga(i, r), govexp(r), i, r, x); });
      out(i, r) = static_cast<float>(static_cast<double>(vga(i, r)) - s);
    });
  });
}

// C00219(i,r) = -(DGTAX(i,r) + (1-GMSHR(i,r))*((c00056(i)-1)*IGTAX(i,r)))
//   - SUM(XX01,S2, IGTAX(XX01,r)*VGA(i,r)/GOVEXP(r)*(1-GMSHR(i,r)))
void s00189(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto dgtax = f.cs<2>(39, {2, 1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto out = f.cs<2>(219, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float lead = -(dgtax(i, r) + (1.0F - gmshr(i, r)) * ((c56(i) - 1.0F) * igtax(i, r)));
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * vga(i, r), govexp(r), i, r, x) * static_cast<double>(1.0F - gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s);
    });
  });
}

// C00220(i,r) = -((1-(c00056(i)-GMSHR(i,r)*(c00056(i)-1)))*IGTAX(i,r))
//   - SUM(XX01,S2, IGTAX(XX01,r)*VGA(i,r)/GOVEXP(r)*GMSHR(i,r))
void s00190(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto out = f.cs<2>(220, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float lead = -((1.0F - (c56(i) - gmshr(i, r) * (c56(i) - 1.0F))) * igtax(i, r));
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * vga(i, r), govexp(r), i, r, x) * static_cast<double>(gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s);
    });
  });
}

// C00221(r) = -SUM(i,S2, IGTAX(i,r))
void s00191(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto out = f.cs<1>(221, {1});
    f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return igtax(i, r); }); });
  });
}

// C00222(i,r) = -((1-GMSHR(i,r))*((c00056(i)-1)*(IGTAX(i,r)*m(r))))
//   - SUM(XX01,S2, IGTAX(XX01,r)*VGA(i,r)/GOVEXP(r)*(1-GMSHR(i,r)))*m(r)
void s00192(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(222, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      const float lead = -((1.0F - gmshr(i, r)) * ((c56(i) - 1.0F) * (igtax(i, r) * m)));
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * vga(i, r), govexp(r), i, r, x) * static_cast<double>(1.0F - gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s * static_cast<double>(m));
    });
  });
}

// C00223(i,r) = (c00056(i)-GMSHR(i,r)*(c00056(i)-1))*(IGTAX(i,r)*m(r))
//   - SUM(XX01,S2, IGTAX(XX01,r)*VGA(i,r)/GOVEXP(r)*GMSHR(i,r))*m(r)
void s00193(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(223, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      const float lead = (c56(i) - gmshr(i, r) * (c56(i) - 1.0F)) * (igtax(i, r) * m);
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * vga(i, r), govexp(r), i, r, x) * static_cast<double>(gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s * static_cast<double>(m));
    });
  });
}

// The taxes of region r with their signs changed, each a double total of its
// own, added in this order:
//   U(r) = A + B + C + D + E + F + G + H + I + J with
//   A = SUM(k,S9, -PTAX(k,r)),  B = SUM(j,S7, SUM(e,S6, -ETAX(e,j,r))),
//   C = SUM(j,S7, SUM(i,S2, -IFTAX(i,j,r))),  D = the same of DFTAX,
//   E = SUM(i,S2, -IPTAX(i,r)),  F = of DPTAX,  G = SUM(i,S2, IGTAX(i,r)*0),
//   H = SUM(i,S2, -DGTAX(i,r)),  I = SUM(s,S1, SUM(i,S2, -XTAXD(i,r,s))),
//   J = SUM(s,S1, SUM(i,S2, -MTAX(i,s,r))).
struct region_taxes {
  explicit region_taxes(frame& f)
      : f(f),
        dgtax(f.cs<2>(39, {2, 1})),
        igtax(f.cs<2>(40, {2, 1})),
        dptax(f.cs<2>(42, {2, 1})),
        iptax(f.cs<2>(43, {2, 1})),
        dftax(f.cs<3>(45, {2, 7, 1})),
        iftax(f.cs<3>(46, {2, 7, 1})),
        etax(f.cs<3>(48, {6, 7, 1})),
        ptax(f.cs<2>(50, {9, 1})),
        xtaxd(f.cs<3>(52, {2, 1, 1})),
        mtax(f.cs<3>(54, {2, 1, 1})) {}
  double total(int r) const {
    double u = f.sum(9, [&](int k) { return -ptax(k, r); });
    u += f.sum(7, [&](int j) { return f.sum(6, [&](int e) { return -etax(e, j, r); }); });
    u += f.sum(7, [&](int j) { return f.sum(2, [&](int i) { return -iftax(i, j, r); }); });
    u += f.sum(7, [&](int j) { return f.sum(2, [&](int i) { return -dftax(i, j, r); }); });
    u += f.sum(2, [&](int i) { return -iptax(i, r); });
    u += f.sum(2, [&](int i) { return -dptax(i, r); });
    u += f.sum(2, [&](int i) { return igtax(i, r) * 0.0F; });
    u += f.sum(2, [&](int i) { return -dgtax(i, r); });
    u += f.sum(1, [&](int s) { return f.sum(2, [&](int i) { return -xtaxd(i, r, s); }); });
    u += f.sum(1, [&](int s) { return f.sum(2, [&](int i) { return -mtax(i, s, r); }); });
    return u;
  }
  frame& f;
  real_array<2> dgtax, igtax, dptax, iptax;
  real_array<3> dftax, iftax, etax;
  real_array<2> ptax;
  real_array<3> xtaxd, mtax;
};

// C00224(r) = -(INCOME(r)*0.01 + T(r)*m(r)), T(r) = (U(r) + K(r)) + VDEP(r),
// K(r) = SUM(e,S6, -VOA(e,r)) with VOA at e's position in set 9 (subset 16);
// the sign changed after the rounding.
void s00194(const routine_args& a) {
  run(a, [](frame& f) {
    const region_taxes taxes(f);
    const auto vdep = f.cs<1>(24, {1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto income = f.cs<1>(38, {1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss16 = f.map(16, 6, 9);
    const auto out = f.cs<1>(224, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      const double k = f.sum(6, [&](int e) { return -voa(ss16(e), r); });
      const double t = (taxes.total(r) + k) + static_cast<double>(vdep(r));
      out(r) = -static_cast<float>(static_cast<double>(income(r) * hundredth) + t * static_cast<double>(m));
    });
  });
}

// C00225(r) = -SUM(i,S2, IGTAX(i,r))*m(r)
void s00195(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(225, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = static_cast<float>(-f.sum(2, [&](int i) { return igtax(i, r); }) * static_cast<double>(m));
    });
  });
}

// C00226(i,r) = -((1-GMSHR(i,r))*(IGTAX(i,r)*0.01*EVSCALFACT(r)*(c00056(i)-1)))
//   - SUM(XX01,S2, IGTAX(XX01,r)*0.01*EVSCALFACT(r)*VGA(i,r)/GOVEXP(r)*(1-GMSHR(i,r)))
void s00196(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(226, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float lead = -((1.0F - gmshr(i, r)) * (igtax(i, r) * hundredth * evs(r) * (c56(i) - 1.0F)));
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * hundredth * evs(r) * vga(i, r), govexp(r), i, r, x) *
               static_cast<double>(1.0F - gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s);
    });
  });
}

// C00227(i,r) = (c00056(i)-GMSHR(i,r)*(c00056(i)-1))*(IGTAX(i,r)*0.01*EVSCALFACT(r))
//   - SUM(XX01,S2, IGTAX(XX01,r)*0.01*EVSCALFACT(r)*VGA(i,r)/GOVEXP(r)*GMSHR(i,r))
void s00197(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vga = f.cs<2>(34, {2, 1});
    const auto govexp = f.cs<1>(35, {1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(227, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float lead = (c56(i) - gmshr(i, r) * (c56(i) - 1.0F)) * (igtax(i, r) * hundredth * evs(r));
      const double s = f.sum(2, [&](int x) {
        return over_govexp(f, igtax(x, r) * hundredth * evs(r) * vga(i, r), govexp(r), i, r, x) *
               static_cast<double>(gmshr(i, r));
      });
      out(i, r) = static_cast<float>(static_cast<double>(lead) - s);
    });
  });
}

// C00228(r) = -SUM(i,S2, IGTAX(i,r)*0.01*EVSCALFACT(r)*0)
void s00198(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(228, {1});
    f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return igtax(i, r) * hundredth * evs(r) * 0.0F; }); });
  });
}

// C00229(r) = -SUM(i,S2, IGTAX(i,r)*0.01*EVSCALFACT(r))
void s00199(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(229, {1});
    f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return igtax(i, r) * hundredth * evs(r); }); });
  });
}

// C00230(r) = -(U(r)*m(r))
void s00200(const routine_args& a) {
  run(a, [](frame& f) {
    const region_taxes taxes(f);
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(230, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = -static_cast<float>(taxes.total(r) * static_cast<double>(m));
    });
  });
}

// C00231(i,r) = -((-PTAX(i,r) + SUM(j,S7, -IFTAX(i,j,r)) + SUM(j,S7, -DFTAX(i,j,r))
//   - IPTAX(i,r) - DPTAX(i,r) + IGTAX(i,r)*0 - DGTAX(i,r) + SUM(s,S1, -XTAXD(i,r,s))
//   + SUM(s,S1, -MTAX(i,s,r)))*m(r)), PTAX at i's position in set 9 (subset 13);
// from the first sum on in double, left to right.
void s00201(const routine_args& a) {
  run(a, [](frame& f) {
    const auto dgtax = f.cs<2>(39, {2, 1});
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto dptax = f.cs<2>(42, {2, 1});
    const auto iptax = f.cs<2>(43, {2, 1});
    const auto dftax = f.cs<3>(45, {2, 7, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto ptax = f.cs<2>(50, {9, 1});
    const auto xtaxd = f.cs<3>(52, {2, 1, 1});
    const auto mtax = f.cs<3>(54, {2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss13 = f.map(13, 2, 9);
    const auto out = f.cs<2>(231, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      double t = static_cast<double>(-ptax(ss13(i), r)) + f.sum(7, [&](int j) { return -iftax(i, j, r); });
      t += f.sum(7, [&](int j) { return -dftax(i, j, r); });
      t = t - static_cast<double>(iptax(i, r)) - static_cast<double>(dptax(i, r)) +
          static_cast<double>(igtax(i, r) * 0.0F) - static_cast<double>(dgtax(i, r));
      t += f.sum(1, [&](int s) { return -xtaxd(i, r, s); });
      t += f.sum(1, [&](int s) { return -mtax(i, s, r); });
      out(i, r) = static_cast<float>(-(t * static_cast<double>(m)));
    });
  });
}

// C00232(r) = -SUM(i,S2, -IPTAX(i,r)*0.01*EVSCALFACT(r))
void s00202(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iptax = f.cs<2>(43, {2, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(232, {1});
    f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return -(iptax(i, r) * hundredth * evs(r)); }); });
  });
}

// C00233(j,r) = -SUM(e,S6, -STC(e,j,r)), STC at e's position in set 8 (subset 7)
void s00203(const routine_args& a) {
  run(a, [](frame& f) {
    const auto stc = f.cs<3>(82, {8, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(233, {7, 1});
    f.each({7, 1}, [&](int j, int r) { out(j, r) = -f.fsum(6, [&](int e) { return -stc(ss7(e), j, r); }); });
  });
}

// C00234(r) = SUM(j,S7, -VOA(j,r)*m(r)), VOA at j's position in set 9 (subset 17)
void s00204(const routine_args& a) {
  run(a, [](frame& f) {
    const auto voa = f.cs<2>(31, {9, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss17 = f.map(17, 7, 9);
    const auto out = f.cs<1>(234, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = f.fsum(7, [&](int j) { return -(voa(ss17(j), r) * m); });
    });
  });
}

// C00235(r) = -SUM(j,S7, VOA(j,r))*m(r), VOA as in C00234
void s00205(const routine_args& a) {
  run(a, [](frame& f) {
    const auto voa = f.cs<2>(31, {9, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss17 = f.map(17, 7, 9);
    const auto out = f.cs<1>(235, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = static_cast<float>(-f.sum(7, [&](int j) { return voa(ss17(j), r); }) * static_cast<double>(m));
    });
  });
}

// C00236(r) = SUM(j,S7, -VVA(j,r)*m(r))
void s00206(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vva = f.cs<2>(77, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(236, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = f.fsum(7, [&](int j) { return -(vva(j, r) * m); });
    });
  });
}

// C00237(r) = -SUM(j,S7, VVA(j,r))*m(r)
void s00207(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vva = f.cs<2>(77, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(237, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = static_cast<float>(-f.sum(7, [&](int j) { return vva(j, r); }) * static_cast<double>(m));
    });
  });
}

// C00238(j,r), j over set 19: -SUM(i,S2, -SPI(i,j,r)), SPI at j's position in
// set 12 (subset 49)
void s00208(const routine_args& a) {
  run(a, [](frame& f) {
    const auto spi = f.cs<3>(72, {2, 12, 1});
    const auto ss49 = f.map(49, 19, 12);
    const auto out = f.cs<2>(238, {19, 1});
    f.each({19, 1}, [&](int j, int r) { out(j, r) = -f.fsum(2, [&](int i) { return -spi(i, ss49(j), r); }); });
  });
}

// C00239(j,r), j over set 18: -SUM(i,S20, SPIL(i,j,r)), SPIL at i's position
// in set 2 (subset 55)
void s00209(const routine_args& a) {
  run(a, [](frame& f) {
    const auto spil = f.cs<3>(73, {2, 18, 1});
    const auto ss55 = f.map(55, 20, 2);
    const auto out = f.cs<2>(239, {18, 1});
    f.each({18, 1}, [&](int j, int r) { out(j, r) = -f.fsum(20, [&](int i) { return spil(ss55(i), j, r); }); });
  });
}

// C00240(j,r), j over set 18: -SUM(i,S21, -SPIL(i,j,r)), SPIL at i's position
// in set 2 (subset 59)
void s00210(const routine_args& a) {
  run(a, [](frame& f) {
    const auto spil = f.cs<3>(73, {2, 18, 1});
    const auto ss59 = f.map(59, 21, 2);
    const auto out = f.cs<2>(240, {18, 1});
    f.each({18, 1}, [&](int j, int r) { out(j, r) = -f.fsum(21, [&](int i) { return -spil(ss59(i), j, r); }); });
  });
}

constexpr std::array m00014_table{
    compiled(condensation<186>, s00186),          compiled(condensation_dividing<187>, s00187),
    compiled(condensation_dividing<188>, s00188), compiled(condensation_dividing<189>, s00189),
    compiled(condensation_dividing<190>, s00190), compiled(condensation<191>, s00191),
    compiled(condensation_dividing<192>, s00192), compiled(condensation_dividing<193>, s00193),
    compiled(condensation<194>, s00194),          compiled(condensation<195>, s00195),
    compiled(condensation_dividing<196>, s00196), compiled(condensation_dividing<197>, s00197),
    compiled(condensation<198>, s00198),          compiled(condensation<199>, s00199),
    compiled(condensation<200>, s00200),          compiled(condensation<201>, s00201),
    compiled(condensation<202>, s00202),          compiled(condensation<203>, s00203),
    compiled(condensation<204>, s00204),          compiled(condensation<205>, s00205),
    compiled(condensation<206>, s00206),          compiled(condensation<207>, s00207),
    compiled(condensation<208>, s00208),          compiled(condensation<209>, s00209),
    compiled(condensation<210>, s00210),
};

}  // namespace

rows_of_block m00014_rows() { return m00014_table; }

}  // namespace trov_formulas
