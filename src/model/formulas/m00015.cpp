// Block m00015: statements 1361 to 1409, the condensation coefficients
// C00241 to C00265 (routines s00211 to s00235): sums of STC and VFA, the
// firms' and the government's demand, and the tax terms of the firms.
//
// Sets: r over 1, i over 2, j over 7. STC and VFA are dimensioned over set 8
// in their first index: they are read at i's position in set 8 (subset 8).
// Inputs: VDFA 19, VIFA 20 (2,7,1), VFA 30 (8,7,1), VGA 34, IGTAX 40, IPTAX
// 43 (2,1), DFTAX 45, IFTAX 46 (2,7,1), c00056 (2), GMSHR 63 (2,1), FMSHR 81
// (2,7,1), STC 82 (8,7,1), SHRIFM 128 (2,7,1), SHRIPM 129, SHRIGM 130 (2,1),
// EVSCALFACT 168 (1), C00222, C00223 (2,1). m(r) is EVSCALFACT(r)*0.01.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// C00241(j,r) = SUM(i,S2, STC(i,j,r))
void s00211(const routine_args& a) {
  // The lambda captures nothing, so the routine keeps no state between calls: whatever it reads or
  // writes is fetched from f by number.
  run(a, [](frame& f) {
    // The template argument is the number of subscripts and must match the count of sets in the
    // braces. Their order is the order of the subscripts in each use below.
    const auto stc = f.cs<3>(82, {8, 7, 1});
    // Turns a position in set 2 into the position of the same element in set 8. Using i itself as
    // the first subscript of STC would read the row of another element wherever the two orders
    // differ.
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(241, {7, 1});
    // The lambda's parameters follow the order of the sets in the braces, j for 7 and r for 1.
    // Both are plain ints, so swapping one list without the other would still compile and read the
    // wrong cells.
    f.each({7, 1}, [&](int j, int r) { out(j, r) = f.fsum(2, [&](int i) { return stc(ss8(i), j, r); }); });
  });
}

// C00242(i,r) = SUM(j,S7, -VFA(i,j,r)*m(r))
void s00212(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(242, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Depends on r alone and is rounded to single precision here, before it meets any flow. With
      // EVSCALFACT(r) = 50 it is 0.5.
      const float m = evs(r) * hundredth;
      // Scales and negates inside the sum, so each term is rounded on its own. Taking m outside
      // would be equal on paper but could change the last digits.
      out(i, r) = f.fsum(7, [&](int j) { return -(vfa(ss8(i), j, r) * m); });
    });
  });
}

// C00243(j,r) = SUM(i,S2, -VFA(i,j,r)*m(r))
void s00213(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(243, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      // The terms are those of C00242, totalled over i for each j instead of over j for each i, so
      // the two results share a grand total apart from rounding.
      out(j, r) = f.fsum(2, [&](int i) { return -(vfa(ss8(i), j, r) * m); });
    });
  });
}

// C00244(r) = SUM(j,S7, SUM(i,S2, -VFA(i,j,r)*m(r)))
void s00214(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<1>(244, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      // The inner total is passed to the outer sum as the double that f.sum returns. Adding up the
      // stored C00243 over j could differ in the last digits, because those values were already
      // rounded to single.
      out(r) = f.fsum(7, [&](int j) { return f.sum(2, [&](int i) { return -(vfa(ss8(i), j, r) * m); }); });
    });
  });
}

// C00245(i,r) = SUM(j,S7, -(VIFA(i,j,r)+VDFA(i,j,r))*m(r))
void s00215(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(245, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      // The two flows are added in single precision first, then negated, then scaled. For VIFA =
      // 3, VDFA = 2 and m = 0.5 the term is -2.5.
      out(i, r) = f.fsum(7, [&](int j) { return -(vifa(i, j, r) + vdfa(i, j, r)) * m; });
    });
  });
}

// C00246(j,r) = SUM(i,S2, -(VIFA(i,j,r)+VDFA(i,j,r))*m(r))
void s00216(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(246, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      // Same term as C00245 with i as the summed index. VIFA and VDFA are held over set 2, so i
      // needs no mapping here, unlike VFA.
      out(j, r) = f.fsum(2, [&](int i) { return -(vifa(i, j, r) + vdfa(i, j, r)) * m; });
    });
  });
}

// C00247(r) = SUM(j,S7, SUM(i,S2, -(VIFA(i,j,r)+VDFA(i,j,r))*m(r)))
void s00217(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(247, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      // Nests the sums with j outside and i inside, the same term at the centre. The nesting fixes
      // the order of addition, and so the rounding.
      out(r) = f.fsum(7, [&](int j) { return f.sum(2, [&](int i) { return -(vifa(i, j, r) + vdfa(i, j, r)) * m; }); });
    });
  });
}

// C00248(i,r) = -SUM(j,S7, VIFA(i,j,r) + VDFA(i,j,r))*m(r): the two added to the
// total one after the other, the product in double, then the sign changed.
void s00218(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(248, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      // Returning the parts separately avoids rounding their sum to single precision. With VIFA =
      // 16777216 and VDFA = 1, a single-precision addition gives 16777216 and loses the 1, while
      // adding them in turn to a double total gives 16777217.
      const double s = f.sum_parts(7, [&](int j) { return std::array{vifa(i, j, r), vdfa(i, j, r)}; });
      // One scaling of the whole total, where C00245 scales every term. A total of zero is stored
      // as negative zero when m is positive, which still compares equal to zero.
      out(i, r) = -static_cast<float>(s * static_cast<double>(m));
    });
  });
}

// C00249(j,r) = -SUM(i,S2, VIFA(i,j,r) + VDFA(i,j,r))*m(r), as C00248
void s00219(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(249, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      // Here i is summed and j kept. VIFA comes before VDFA in the array, and that order of
      // addition is part of the result's rounding.
      const double s = f.sum_parts(2, [&](int i) { return std::array{vifa(i, j, r), vdfa(i, j, r)}; });
      out(j, r) = -static_cast<float>(s * static_cast<double>(m));
    });
  });
}

// C00250(r) = -SUM(j,S7, SUM(i,S2, VIFA(i,j,r) + VDFA(i,j,r)))*m(r), as C00248
void s00220(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdfa = f.cs<3>(19, {2, 7, 1});
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(250, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      // Each j first gets its own total over i, and those totals are then added. Flattening this
      // into one running total would change the order of addition.
      const double s = f.sum(7, [&](int j) {
        return f.sum_parts(2, [&](int i) { return std::array{vifa(i, j, r), vdfa(i, j, r)}; });
      });
      out(r) = -static_cast<float>(s * static_cast<double>(m));
    });
  });
}

// C00251(i,r) = SUM(j,S7, -(1-FMSHR(i,j,r))*VFA(i,j,r)) - (1-GMSHR(i,r))*(VGA(i,r)*0)
void s00221(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(251, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // FMSHR is held over set 2 and VFA over set 8, so the same element is addressed as i in one
      // and ss8(i) in the other. With FMSHR = 0.3 and VFA = 10 the term is -7.
      const double s = f.sum(7, [&](int j) { return -(1.0F - fmshr(i, j, r)) * vfa(ss8(i), j, r); });
      // The product with zero vanishes for finite VGA, leaving s, but an infinity or NaN in VGA
      // still reaches the result. C00253 has the same form with VGA at full value.
      out(i, r) = static_cast<float>(s - static_cast<double>((1.0F - gmshr(i, r)) * (vga(i, r) * 0.0F)));
    });
  });
}

// C00252(i,r) = SUM(j,S7, -VFA(i,j,r)*FMSHR(i,j,r)) - VGA(i,r)*0*GMSHR(i,r)
void s00222(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(252, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Weights by the share itself, the complement of the weight in C00251: FMSHR = 0.3 and VFA =
      // 10 give -3 here and -7 there, together the full -10.
      const double s = f.sum(7, [&](int j) { return -(vfa(ss8(i), j, r) * fmshr(i, j, r)); });
      out(i, r) = static_cast<float>(s - static_cast<double>(vga(i, r) * 0.0F * gmshr(i, r)));
    });
  });
}

// C00253(i,r) = SUM(j,S7, -(1-FMSHR(i,j,r))*VFA(i,j,r)) - (1-GMSHR(i,r))*VGA(i,r)
void s00223(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(253, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Kept in double, because one more term is still to be subtracted. Only the finished
      // difference is rounded to single.
      const double s = f.sum(7, [&](int j) { return -(1.0F - fmshr(i, j, r)) * vfa(ss8(i), j, r); });
      // The VGA term is worked out wholly in single precision and widened only for the
      // subtraction.
      out(i, r) = static_cast<float>(s - static_cast<double>((1.0F - gmshr(i, r)) * vga(i, r)));
    });
  });
}

// C00254(i,r) = SUM(j,S7, -VFA(i,j,r)*FMSHR(i,j,r)) - VGA(i,r)*GMSHR(i,r)
void s00224(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    const auto out = f.cs<2>(254, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const double s = f.sum(7, [&](int j) { return -(vfa(ss8(i), j, r) * fmshr(i, j, r)); });
      // Together with C00253 this splits the same flows by share: the weights GMSHR and 1-GMSHR
      // add up to one, as do those of FMSHR, so the two results add up to minus the full flows
      // apart from rounding.
      out(i, r) = static_cast<float>(s - static_cast<double>(vga(i, r) * gmshr(i, r)));
    });
  });
}

// C00255(i,r) = -(SUM(j,S7, DFTAX(i,j,r)) + SUM(j,S7, IFTAX(i,j,r)*c00056(i)*(1-FMSHR(i,j,r))))
void s00225(const routine_args& a) {
  run(a, [](frame& f) {
    const auto dftax = f.cs<3>(45, {2, 7, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto out = f.cs<2>(255, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Summed apart from the IFTAX terms and without any share weight. Merging the two loops
      // would interleave the additions and could alter the last digits.
      const double d = f.sum(7, [&](int j) { return dftax(i, j, r); });
      // c00056(i) does not vary with j but stays inside the term, multiplied left to right. Moving
      // it out of the sum would change where rounding happens.
      const double t = f.sum(7, [&](int j) { return iftax(i, j, r) * c56(i) * (1.0F - fmshr(i, j, r)); });
      out(i, r) = -static_cast<float>(d + t);
    });
  });
}

// C00256(i,r) = -SUM(j,S7, IFTAX(i,j,r)*(1-(c00056(i)-FMSHR(i,j,r)*c00056(i))))
void s00226(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto out = f.cs<2>(256, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The bracket is one minus the weight used on IFTAX in C00255. With c00056 = 1.5 and FMSHR =
      // 0.5 it is 1 - (1.5 - 0.75) = 0.25, against 0.75 there.
      out(i, r) = -f.fsum(7, [&](int j) { return iftax(i, j, r) * (1.0F - (c56(i) - fmshr(i, j, r) * c56(i))); });
    });
  });
}

// C00257(i,r) = SUM(j,S7, -SHRIFM(i,j,r)*c00056(i)*(1-FMSHR(i,j,r)))
//   - SHRIGM(i,r)*(c00056(i)-1)*(1-GMSHR(i,r))
void s00227(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto shrifm = f.cs<3>(128, {2, 7, 1});
    const auto shrigm = f.cs<2>(130, {2, 1});
    const auto out = f.cs<2>(257, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const double s = f.sum(7, [&](int j) { return -(shrifm(i, j, r) * c56(i) * (1.0F - fmshr(i, j, r))); });
      // The SHRIGM term carries c00056(i)-1 where the SHRIFM terms carry c00056(i) whole, so it
      // drops out when c00056(i) is 1 while the sum does not.
      out(i, r) = static_cast<float>(s - static_cast<double>(shrigm(i, r) * (c56(i) - 1.0F) * (1.0F - gmshr(i, r))));
    });
  });
}

// C00258(i,r) = c00056(i)*SHRIPM(i,r) + SHRIGM(i,r)*(c00056(i)-(c00056(i)-1)*GMSHR(i,r))
//   + SUM(j,S7, SHRIFM(i,j,r)*(c00056(i)-FMSHR(i,j,r)*c00056(i))): the terms
// before the sum added in single precision.
void s00228(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto shrifm = f.cs<3>(128, {2, 7, 1});
    const auto shripm = f.cs<2>(129, {2, 1});
    const auto shrigm = f.cs<2>(130, {2, 1});
    const auto out = f.cs<2>(258, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The factor on SHRIGM runs from c00056(i) at GMSHR = 0 down to 1 at GMSHR = 1. With c00056
      // = 1.5 and GMSHR = 0.4 it is 1.5 - 0.2 = 1.3.
      const float lead = c56(i) * shripm(i, r) + shrigm(i, r) * (c56(i) - (c56(i) - 1.0F) * gmshr(i, r));
      // Unlike the SHRIGM factor, this one falls to 0, not 1, when the share is 1: the whole of
      // c00056(i) is scaled by FMSHR.
      const double s = f.sum(7, [&](int j) { return shrifm(i, j, r) * (c56(i) - fmshr(i, j, r) * c56(i)); });
      out(i, r) = static_cast<float>(static_cast<double>(lead) + s);
    });
  });
}

// C00259(i,r) = SUM(j,S7, -IFTAX(i,j,r)*m(r)*c00056(i)*(1-FMSHR(i,j,r))) + C00222(i,r)
void s00229(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    // Written by s00192 in block m00014, so that routine has to run before this one. Otherwise the
    // value added below is whatever the coefficient held earlier.
    const auto c222 = f.cs<2>(222, {2, 1});
    const auto out = f.cs<2>(259, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      const double s = f.sum(7, [&](int j) { return -(iftax(i, j, r) * m * c56(i) * (1.0F - fmshr(i, j, r))); });
      // C00222 already contains m(r), so it is added as it stands and not scaled again.
      out(i, r) = static_cast<float>(s + static_cast<double>(c222(i, r)));
    });
  });
}

// C00260(i,r) = c00056(i)*(IPTAX(i,r)*m(r)) + C00223(i,r)
//   + SUM(j,S7, IFTAX(i,j,r)*m(r)*(c00056(i)-FMSHR(i,j,r)*c00056(i))): the
// terms before the sum added in single precision.
void s00230(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iptax = f.cs<2>(43, {2, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    // The result of s00193 in block m00014, with the same need to be computed first as C00222 has
    // for C00259.
    const auto c223 = f.cs<2>(223, {2, 1});
    const auto out = f.cs<2>(260, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      // C00223 joins here, in single precision, before the sum is known. C00259 adds its
      // counterpart in double after the sum, so the two routines round at different points.
      const float lead = c56(i) * (iptax(i, r) * m) + c223(i, r);
      const double s = f.sum(7, [&](int j) { return iftax(i, j, r) * m * (c56(i) - fmshr(i, j, r) * c56(i)); });
      out(i, r) = static_cast<float>(static_cast<double>(lead) + s);
    });
  });
}

// C00261(i,r) = -SUM(j,S7, IFTAX(i,j,r)*0.01*EVSCALFACT(r)*c00056(i)*(1-FMSHR(i,j,r)))
void s00231(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(261, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // Multiplies by 0.01 and then by EVSCALFACT(r), left to right, instead of by the ready
      // product m. C00259 uses m for the same factors, and the two ways can differ in the last
      // digit.
      out(i, r) =
          -f.fsum(7, [&](int j) { return iftax(i, j, r) * hundredth * evs(r) * c56(i) * (1.0F - fmshr(i, j, r)); });
    });
  });
}

// C00262(i,r) = -SUM(j,S7, -IFTAX(i,j,r)*0.01*EVSCALFACT(r)*(c00056(i)-FMSHR(i,j,r)*c00056(i)))
void s00232(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(262, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The minus inside and the minus outside cancel. IFTAX = 200, EVSCALFACT = 1, c00056 = 1.5
      // and FMSHR = 0.5 give a term of -(2 * 0.75) = -1.5, which adds 1.5 to the result.
      out(i, r) = -f.fsum(
          7, [&](int j) { return -(iftax(i, j, r) * hundredth * evs(r) * (c56(i) - fmshr(i, j, r) * c56(i))); });
    });
  });
}

// C00263(r) = -SUM(j,S7, SUM(i,S2, -IFTAX(i,j,r)*0.01*EVSCALFACT(r)))
void s00233(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(263, {1});
    f.each({1}, [&](int r) {
      // The signs cancel here too, so positive taxes give a positive result. No share or c00056
      // enters: this is the plain scaled total over both i and j.
      out(r) =
          -f.fsum(7, [&](int j) { return f.sum(2, [&](int i) { return -(iftax(i, j, r) * hundredth * evs(r)); }); });
    });
  });
}

// C00264(i,r) = -SUM(j,S7, -IFTAX(i,j,r)*0.01*EVSCALFACT(r))
void s00234(const routine_args& a) {
  run(a, [](frame& f) {
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(264, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      // The same terms as C00263, left separate by i.
      out(i, r) = -f.fsum(7, [&](int j) { return -(iftax(i, j, r) * hundredth * evs(r)); });
    });
  });
}

// C00265(i,r) = SUM(j,S7, -IFTAX(i,j,r)*m(r)*c00056(i)*(1-FMSHR(i,j,r)))
//   - IGTAX(i,r)*m(r)*(c00056(i)-1)*(1-GMSHR(i,r))
void s00235(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(265, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      // The same sum as in C00259, but C00222 is not read here, so this routine does not depend on
      // block m00014.
      const double s = f.sum(7, [&](int j) { return -(iftax(i, j, r) * m * c56(i) * (1.0F - fmshr(i, j, r))); });
      // Matches the leading part of C00222 only; the part of C00222 that is summed over XX01 and
      // divided by GOVEXP does not enter.
      out(i, r) = static_cast<float>(s - static_cast<double>(igtax(i, r) * m * (c56(i) - 1.0F) * (1.0F - gmshr(i, r))));
    });
  });
}

// Pairs each condensation number with its routine by hand, so the two must agree in every row; the
// routine numbered n fills coefficient n + 30, for example 211 and C00241. No routine in this
// block divides, which is why no row uses condensation_dividing as block m00014 does.
constexpr std::array m00015_table{
    compiled(condensation<211>, s00211), compiled(condensation<212>, s00212), compiled(condensation<213>, s00213),
    compiled(condensation<214>, s00214), compiled(condensation<215>, s00215), compiled(condensation<216>, s00216),
    compiled(condensation<217>, s00217), compiled(condensation<218>, s00218), compiled(condensation<219>, s00219),
    compiled(condensation<220>, s00220), compiled(condensation<221>, s00221), compiled(condensation<222>, s00222),
    compiled(condensation<223>, s00223), compiled(condensation<224>, s00224), compiled(condensation<225>, s00225),
    compiled(condensation<226>, s00226), compiled(condensation<227>, s00227), compiled(condensation<228>, s00228),
    compiled(condensation<229>, s00229), compiled(condensation<230>, s00230), compiled(condensation<231>, s00231),
    compiled(condensation<232>, s00232), compiled(condensation<233>, s00233), compiled(condensation<234>, s00234),
    compiled(condensation<235>, s00235),
};

}  // namespace

// The table has static storage duration, so rows handed out from it do not go stale between calls.
rows_of_block m00015_rows() { return m00015_table; }

}  // namespace trov_formulas
