// Formulas that more than one block of trov's reads-and-formulas part
// carries, over other coefficients.
#pragma once

#include "model/formulas/formula_frame.h"

namespace trov_formulas {

// The income elasticity of demand EY over the consumption shares CONSHR
// (m00005), and EYEV over CONSHREV (m00009), with ALPHA (66) and c00061:
//   EY(i,r) = (((1.0 / SUM(m,S2,CONSHR(m,r) * c00061(m,r)))
//              * (SUM(m,S2,(CONSHR(m,r) * c00061(m,r)) * ALPHA(m,r)) + (1.0 - ALPHA(i,r)) * c00061(i,r)))
//             + ALPHA(i,r)) - SUM(m,S2,CONSHR(m,r) * ALPHA(m,r)), (all,i,S2)(all,r,S1).
template <const statement_info& Info, std::int32_t Share, std::int32_t Target>
void income_elasticity(const routine_args& a) {
  run(Info, a, [](frame& f) {
    const auto share = f.cs<2>(Share, {2, 1});
    const auto c61 = f.cs<2>(61, {2, 1});
    const auto alpha = f.cs<2>(66, {2, 1});
    const auto ey = f.cs<2>(Target, {2, 1});
    f.each({1}, [&](int r) {
      const double s1 = f.sum(2, [&](int m) { return share(m, r) * c61(m, r); });
      const double s2 = f.sum(2, [&](int m) { return (share(m, r) * c61(m, r)) * alpha(m, r); });
      const double s3 = f.sum(2, [&](int m) { return share(m, r) * alpha(m, r); });
      f.each({2}, [&](int i) {
        const double reciprocal = f.divide(1.0, s1, {i, r});
        const float own = (1.0F - alpha(i, r)) * c61(i, r);
        ey(i, r) = static_cast<float>(((reciprocal * (s2 + own)) + alpha(i, r)) - s3);
      });
    });
  });
}

}  // namespace trov_formulas
