// Formulas that more than one block of trov's reads-and-formulas part
// carries, over other coefficients.
#pragma once

#include <cstdint>

#include "model/formulas/formula_frame.h"

namespace trov_formulas {

// The income elasticity of demand EY over the consumption shares CONSHR
// (m00005), and EYEV over CONSHREV (m00009), with ALPHA (66) and c00061:
//   EY(i,r) = (((1.0 / SUM(m,S2,CONSHR(m,r) * c00061(m,r)))
//              * (SUM(m,S2,(CONSHR(m,r) * c00061(m,r)) * ALPHA(m,r)) + (1.0 - ALPHA(i,r)) * c00061(i,r)))
//             + ALPHA(i,r)) - SUM(m,S2,CONSHR(m,r) * ALPHA(m,r)), (all,i,S2)(all,r,S1).
template <std::int32_t Share, std::int32_t Target>
void income_elasticity(const routine_args& a) {
  run(a, [](frame& f) {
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

// Element by element over the same quantifiers (all,i,Sa)(all,j,Sb)...,
// the first innermost, with every array indexed by them in that order.

// Z(i,j,...) = X(i,j,...) + Y(...) or - Y(...), in single precision.
enum class op { add, subtract };
template <op Op, std::int32_t Z, std::int32_t X, std::int32_t Y, std::int32_t... S>
void combine(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<sizeof...(S)>(X, {S...});
    const auto y = f.cs<sizeof...(S)>(Y, {S...});
    const auto z = f.cs<sizeof...(S)>(Z, {S...});
    f.each({S...}, [&](auto... i) { z(i...) = Op == op::add ? x(i...) + y(i...) : x(i...) - y(i...); });
  });
}

// Z(i,j,...) = X(i,j,...) / Y(i,j,...): zero by zero the default, a nonzero
// over zero error 4, the quantifiers recorded in their order.
template <std::int32_t Z, std::int32_t X, std::int32_t Y, std::int32_t... S>
void ratio(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<sizeof...(S)>(X, {S...});
    const auto y = f.cs<sizeof...(S)>(Y, {S...});
    const auto z = f.cs<sizeof...(S)>(Z, {S...});
    f.each({S...}, [&](auto... i) { z(i...) = static_cast<float>(f.divide(x(i...), y(i...), {i...})); });
  });
}

// Z(i,j,...) = X(i,j,...), an exact copy.
template <std::int32_t Z, std::int32_t X, std::int32_t... S>
void copy(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<sizeof...(S)>(X, {S...});
    const auto z = f.cs<sizeof...(S)>(Z, {S...});
    f.each({S...}, [&](auto... i) { z(i...) = x(i...); });
  });
}

// Z(i,j,...) = 1.0 or 0.0.
template <std::int32_t Z, bool One, std::int32_t... S>
void fill(const routine_args& a) {
  run(a, [](frame& f) {
    const auto z = f.cs<sizeof...(S)>(Z, {S...});
    f.each({S...}, [&](auto... i) { z(i...) = One ? 1.0F : 0.0F; });
  });
}

// Z(r) = SUM(i,S2,X(i,r)), (all,r,S1).
template <std::int32_t Z, std::int32_t X>
void sum_over_2(const routine_args& a) {
  run(a, [](frame& f) {
    const auto x = f.cs<2>(X, {2, 1});
    const auto z = f.cs<1>(Z, {1});
    f.each({1}, [&](int r) { z(r) = f.fsum(2, [&](int i) { return x(i, r); }); });
  });
}

}  // namespace trov_formulas
