// The fixed data of the formula routines of the coefficients that
// condensation introduced into trov, C00216 to C00401, and the few helpers
// their blocks share (blocks m00014 to m00021, over the formula frame).
//
// Routine n (186 to 371) computes coefficient n + 30 in statement
// 1311 + 2 (n - 186); the blocks m00014 to m00021 run them, 25 to a block
// (m00021: 11), right after the blocks of the model's own data:
//
//   void s00186(const routine_args& a) {
//     run(a, [](frame& f) {
//       const auto vga = f.cs<2>(34, {2, 1});
//       const auto out = f.cs<1>(216, {1});
//       f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return vga(i, r); }); });
//     });
//   }
//
// Where these routines differ from those of the model's own formulas (the
// options of the frame that they take):
// - no line in the model description file: the second action text, in the
//   action record and in the floating-point checks, is "introduced during
//   condensation" (statement_info::second_text);
// - no pass gate: a routine runs on every pass on which its flag is not "n";
// - the only divisions (eight routines of m00014, by GOVEXP(r) inside a sum
//   over XX01) have no zero-by-zero default: every zero divisor, 0/0 too, is
//   arithmetic error 2 (zero_rule::no_default), the quotient taken as 1, the
//   first one recorded with the indices of the written element and then the
//   sum's index (condensation_dividing); no zero-division counts are
//   reported (has_division false).
// The blocks m00014 to m00017 and m00018 to m00021 follow one frame: the
// latter never divide.
//
// Arithmetic: products and differences of single-precision values in single
// precision, left to right as written; every sum a double total from 0 of
// its widened terms; a quotient of single-precision operands in double; an
// operation with a double operand in double; one rounding when stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/formulas/formula_frame.h"

namespace trov_formulas {

inline constexpr std::string_view condensation_text = "introduced during condensation";

// The statement of condensation routine n.
constexpr std::int32_t condensation_statement(std::int32_t n) { return 1311 + 2 * (n - 186); }

// "C00216" for routine 186.
template <std::int32_t N>
struct condensation_name {
  static_assert(N >= 186 && N <= 371);
  static constexpr std::int32_t c = N + 30;
  static constexpr char text[6] = {'C',
                                   '0',
                                   '0',
                                   static_cast<char>('0' + c / 100),
                                   static_cast<char>('0' + c / 10 % 10),
                                   static_cast<char>('0' + c % 10)};
};

// The fixed facts of routine N.
template <std::int32_t N>
inline constexpr statement_info condensation{
    fm,  condensation_statement(N), N, 0, std::string_view(condensation_name<N>::text, 6), false, false, {}, {},
    " ", condensation_text};
// Those of a routine that divides inside its sum over XX01: its error record
// names i (set 2), r (set 1) and XX01 (set 2).
template <std::int32_t N>
inline constexpr statement_info condensation_dividing{fm,
                                                      condensation_statement(N),
                                                      N,
                                                      0,
                                                      std::string_view(condensation_name<N>::text, 6),
                                                      false,
                                                      false,
                                                      names<"i", "r", "XX01">,
                                                      sets<2, 1, 2>,
                                                      " ",
                                                      condensation_text};

// The single-precision constant 0.01 (always a multiplication).
inline constexpr float hundredth = 0.01F;

// A real coefficient as a routine has bound it.
template <std::size_t R>
using real_array = array_ref<float, R>;

// The positions of a set's elements in the same set, where a routine that
// reads through a subset map in some of its cases reads directly in others.
inline constexpr auto same = [](std::int64_t k) { return k; };

}  // namespace trov_formulas
