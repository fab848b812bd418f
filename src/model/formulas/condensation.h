// The formula routines of the coefficients that condensation introduced into
// trov, C00216 to C00401, and the fixed data they share.
//
// Routine n (186 to 371) computes coefficient n + 30 in statement
// 1311 + 2 (n - 186); the blocks m00014 to m00021 run them, 25 to a block
// (m00021: 11), right after the blocks of the model's own data. Every
// routine is its loops and formula over the statement frame:
//
//   void s00186(const routine_args& a) {
//     run(info<186>, a, [](frame& f) {
//       const auto vga = f.cs<2>(34, {2, 1});
//       const auto out = f.cs<1>(216, {1});
//       f.each({1}, [&](int r) { out(r) = -f.fsum(2, [&](int i) { return vga(i, r); }); });
//     });
//   }
//
// What these routines share beyond the frame of the model's own formulas
// (the options of the frame for this family):
// - no line in the model description file: the second action text, in the
//   action record and in the floating-point checks, is "introduced during
//   condensation" (statement_info::second_text);
// - no pass gate: every routine runs on every pass its flag is not "n";
// - the only divisions (eight routines of m00014, by GOVEXP(r) inside a sum
//   over XX01) have no zero-by-zero default: every zero divisor, 0/0 too, is
//   arithmetic error 2, the quotient taken as 1, the first one recorded with
//   the indices of the written element and then the sum's index; no
//   zero-division counts are reported.
//
// Arithmetic: products and differences of single-precision values in single
// precision, left to right as written; every sum a double total from 0 of
// its widened terms; a quotient of single-precision operands in double; an
// operation with a double operand in double; one rounding when stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/array_view.h"
#include "model/model_arrays.h"
#include "statements/statement_blocks.h"

namespace trov_condensation {

using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;

// ---- Fixed data.

inline constexpr std::int32_t first_routine = 186;
inline constexpr std::int32_t last_routine = 371;
inline constexpr std::string_view condensation_text = "introduced during condensation";

constexpr std::int32_t statement_of(std::int32_t n) { return 1311 + 2 * (n - first_routine); }

// "C00216" for routine 186.
template <std::int32_t N>
struct coefficient_name {
  static_assert(N >= first_routine && N <= last_routine);
  static constexpr std::int32_t c = N + 30;
  static constexpr char text[6] = {'C', '0', '0', static_cast<char>('0' + c / 100),
                                   static_cast<char>('0' + c / 10 % 10), static_cast<char>('0' + c % 10)};
};

// The fixed facts of routine N.
template <std::int32_t N>
inline constexpr statement_info info{statement_kind::formula, statement_of(N), N, 0,
                                     std::string_view(coefficient_name<N>::text, 6), false, false, {}, {}, " ",
                                     condensation_text};

// A routine that divides inside its sum over XX01: its error record names
// i (set 2), r (set 1) and XX01 (set 2).
inline constexpr std::array<std::string_view, 3> division_names{"i", "r", "XX01"};
inline constexpr std::array<std::int32_t, 3> division_sets{2, 1, 2};
template <std::int32_t N>
inline constexpr statement_info dividing_info{statement_kind::formula, statement_of(N), N, 0,
                                              std::string_view(coefficient_name<N>::text, 6), false, false,
                                              division_names, division_sets, " ", condensation_text};

// The single-precision constant 0.01 (always a multiplication).
inline constexpr float hundredth = 0.01F;

// ---- The frame as the routines use it (a stand-in with the call syntax of
// the shared formula frame of the reads-and-formulas blocks).

// The zero rule of a division.
enum class zero_rule { zero_default, no_default };

// A real coefficient as a routine indexes it.
template <std::size_t R>
using real_array = arrays::array_view<float, R>;

// The map of one subset: element i of its small set lies at position m(i)
// of its big set.
class subset_map {
 public:
  explicit subset_map(std::int32_t s) : s_(s) {}
  std::int64_t operator()(std::int64_t i) const { return statement_frame::ss(s_, i); }

 private:
  std::int32_t s_;
};

class frame : public statement_frame {
 public:
  using statement_frame::statement_frame;

  // Real coefficient n, indexed by the given sets (one per dimension).
  template <std::size_t R>
  arrays::array_view<float, R> cs(std::int32_t n, const std::array<std::int32_t, R>&) {
    return model_arrays::cs<R>(n);
  }
  // The map of subset s from its small set into its big set.
  subset_map map(std::int32_t s, std::int32_t, std::int32_t) { return subset_map(s); }

  // Loops over the sets of the written element's indices, the first
  // innermost; the body takes the positions in the order of the sets.
  template <std::size_t N, typename Body>
  void each(const std::int32_t (&sets)[N], Body&& body) {
    static_assert(N >= 1 && N <= 3);
    const std::int32_t n0 = size(sets[0]);
    if constexpr (N == 1) {
      for (std::int32_t a = 1; a <= n0; ++a) body(a);
    } else if constexpr (N == 2) {
      const std::int32_t n1 = size(sets[1]);
      for (std::int32_t b = 1; b <= n1; ++b)
        for (std::int32_t a = 1; a <= n0; ++a) body(a, b);
    } else {
      const std::int32_t n1 = size(sets[1]), n2 = size(sets[2]);
      for (std::int32_t c = 1; c <= n2; ++c)
        for (std::int32_t b = 1; b <= n1; ++b)
          for (std::int32_t a = 1; a <= n0; ++a) body(a, b, c);
    }
  }

  // A double sum rounded to single precision.
  template <typename Term>
  static float fsum(std::int32_t n, Term&& term) {
    return static_cast<float>(sum(n, std::forward<Term>(term)));
  }
  // A double sum whose terms have parts added one after the other.
  template <typename Term>
  static double sum_parts(std::int32_t n, Term&& term) {
    double total = 0.0;
    const std::int32_t sz = size(n);
    for (std::int32_t k = 1; k <= sz; ++k) {
      for (const auto part : term(k)) total += static_cast<double>(part);
    }
    return total;
  }

  // Not yet the rule of this family: the statement frame's own rule (zero by
  // zero takes the default, a nonzero over zero is error 4) stands in for
  // no_default, under which every zero divisor is error 2.
  double divide(double num, double den, std::initializer_list<std::int32_t> positions,
                trov_condensation::zero_rule) {
    return statement_frame::divide(num, den, positions);
  }
};

// Opens the frame of a statement and runs its body (frame& f) through it.
template <typename Body>
void run(const statement_info& info, const routine_args& a, Body&& body) {
  frame f(info, a);
  f.run([&](statement_frame&) { body(f); });
}

// The positions of a set's elements in the same set, where a routine that
// reads through a subset map in some of its cases reads directly in others.
inline constexpr auto same = [](std::int64_t k) { return k; };

constexpr block_row compiled(const statement_info& info, void (*routine)(const routine_args&)) {
  return {row_kind::compiled, info.ig, &info, routine};
}

// ---- The blocks, one file each.
using rows_of_block = std::span<const block_row>;
rows_of_block m00014_rows();
rows_of_block m00015_rows();
rows_of_block m00016_rows();
rows_of_block m00017_rows();
rows_of_block m00018_rows();
rows_of_block m00019_rows();
rows_of_block m00020_rows();
rows_of_block m00021_rows();

}  // namespace trov_condensation
