// The frame of trov's statement routines of the reads-and-formulas part, as
// the routines of every block use it, with the options in which the two
// families of blocks differ.
//
// A routine is its statement's loops and formula over this frame:
//
//   void s00019(const routine_args& a) {
//     run(a, [](frame& f) {
//       const auto vga = f.cs<2>(34, {2, 1});
//       const auto govexp = f.cs<1>(35, {1});
//       f.each({1}, [&](int r) { govexp(r) = f.fsum(2, [&](int i) { return vga(i, r); }); });
//     });
//   }
//
// A statement's facts (its statement_info) are written once, in its row of
// the block table (compiled(info, routine)); the walk of the block hands them
// to the routine with its arguments, and run() opens the frame with them.
//
// run() opens the statement frame (statements/statement_blocks.h: call-stack
// label, action record, floating-point checks, the flag "n", the reports
// after the loops) and runs the body. The body binds every array it reads or
// writes by number with the sets by which it indexes each dimension
// (f.cs<R>, f.cs_int<R>) and every subset map it uses (f.map, f.first); each
// binding is checked once against the storage and the set sizes, so that no
// loop can reach past an array: a dimension whose stored extent is not the
// size of the set that indexes it (a fixed extent smaller than its set, an
// array not allocated), a map that does not fit the subset map or gives a
// position outside its big set, stops the run with a report naming them, and
// should the stop return, the routine's loops do not run.
//
// Loops: f.each({sets of the quantifiers in the statement's order}, body)
// runs the first quantifier innermost; f.nest({sets, outermost first}, body)
// runs a nesting given outer to inner. The body takes the positions in the
// order of the sets given. Sums: f.sum(n, term) in double precision, each
// term widened and added in order (a term may itself be a double sum);
// f.sum_parts(n, term) adds the parts of each term to the total one after
// the other, each widened (a term that is a sum of single-precision values,
// where the statement's family adds them one by one). Quotients: f.divide
// with the statement's zero rule (statement_frame::zero_rule).
//
// The families: the blocks m00001 to m00009 (sets, subsets, set sizes and the
// first formulas) and m00010 to m00013 (the later formulas) share this frame;
// their differences are options of it:
// - the zero rule of a division: zero by zero takes the default and a
//   nonzero over zero is error 4 (every division of m00001 to m00009, and
//   those of m00010 that the model gives a default), or no default, every
//   division by zero error 2 (m00010 to m00013): the rule argument of divide;
// - the division's number in the error record: always 1 in m00001 to m00009,
//   the ordinal of the failing division in m00010 to m00013: divno;
// - the indices an error record names: the quantifiers, or also the sum
//   indices when the operation lies inside a sum (m00010 to m00013): the
//   positions passed, with the statement's index table holding all of them;
// - the logarithm, whose error (32) is reported at once (m00011): loge;
// - a term of a sum that is itself a sum of single-precision values: added
//   value by value in m00001 to m00009 (sum_parts), formed first and then
//   widened in m00010 to m00013 unless a statement says otherwise (sum);
// - the zero-divide default statement of m00010 (a row of the block table)
//   and the check of initial values that ends m00013 (in its block routine);
// - assertions, set-size formulas and the set formula: m00001 to m00003.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/model_arrays.h"
#include "model/storage_registry.h"
#include "statements/statement_blocks.h"

namespace trov_formulas {

using statement_blocks::block_row;
using statement_blocks::routine_args;
using statement_blocks::row_kind;
using statement_blocks::statement_info;
using statement_blocks::statement_kind;
using zero_rule = statement_blocks::statement_frame::zero_rule;

// ---- The tables of a block: statement facts and rows.

// The index names and set numbers of a statement's error record, as static
// tables: names<"i", "r">, sets<2, 1>.
template <std::size_t N>
struct name_text {
  char text[N];
  constexpr name_text(const char (&s)[N]) {  // NOLINT(implicit)
    for (std::size_t k = 0; k < N; ++k) text[k] = s[k];
  }
};
template <name_text... n>
inline constexpr std::array<std::string_view, sizeof...(n)> names{std::string_view(n.text, sizeof(n.text) - 1)...};
template <std::int32_t... s>
inline constexpr std::array<std::int32_t, sizeof...(s)> sets{s...};

inline constexpr statement_kind fm = statement_kind::formula;
inline constexpr bool gated = true;    // done only on a first or preliminary pass
inline constexpr bool divides = true;  // the statement has a division (zero-division report)

// Rows of a block table.
constexpr block_row rwd(std::int32_t ig) { return {row_kind::read_write_display, ig}; }
constexpr block_row transfer(std::int32_t ig) { return {row_kind::transfer, ig}; }
constexpr block_row set(std::int32_t ig) { return {row_kind::set, ig}; }
constexpr block_row subset(std::int32_t ig) { return {row_kind::subset, ig}; }
// A compiled statement's row holds its facts: compiled({fm, ig, n, line,
// "NAME", ...}, routine).
constexpr block_row compiled(const statement_info& info, void (*routine)(const routine_args&)) {
  return {row_kind::compiled, info.ig, info, routine};
}

// An array of the model's storage as a routine indexes it: 1-based
// positions, first index fastest, strides fixed when it is bound.
template <typename T, std::size_t R>
class array_ref {
 public:
  array_ref() = default;
  array_ref(T* data, const std::array<std::int64_t, R>& extents) : data_(data) {
    std::int64_t s = 1;
    for (std::size_t d = 0; d < R; ++d) {
      stride_[d] = s;
      s *= extents[d];
    }
  }
  template <typename... I>
  T& operator()(I... idx) const {
    static_assert(sizeof...(I) == R, "wrong number of subscripts");
    std::int64_t pos = 0;
    std::size_t d = 0;
    ((pos += (static_cast<std::int64_t>(idx) - 1) * stride_[d++]), ...);
    return data_[pos];
  }

 private:
  T* data_ = nullptr;
  std::array<std::int64_t, R> stride_{};
};

// The map of one subset: element i of its small set lies at position m(i)
// of its big set.
class subset_map {
 public:
  subset_map() = default;
  explicit subset_map(const std::int64_t* first) : first_(first) {}
  std::int64_t operator()(std::int64_t i) const { return first_[i - 1]; }

 private:
  const std::int64_t* first_ = nullptr;
};

class frame : public statement_blocks::statement_frame {
 public:
  frame(const statement_info& info, const routine_args& args) : statement_frame(info, args), status_(args.status) {}

  // Real coefficient n, whose dimensions the routine indexes by the given
  // sets (one per dimension, in declaration order).
  template <std::size_t R>
  array_ref<float, R> cs(std::int32_t n, const std::array<std::int32_t, R>& sets) {
    return bind<float, R>(model_arrays::kind::coefficient, n, sets);
  }
  // Integer coefficient n.
  template <std::size_t R>
  array_ref<std::int32_t, R> cs_int(std::int32_t n, const std::array<std::int32_t, R>& sets) {
    return bind<std::int32_t, R>(model_arrays::kind::coefficient_int, n, sets);
  }
  // The subset map stops below are internal errors under the frame's tag
  // "TROV_FORMULAS", and each ends the run.
  // The map of subset s from its small set into its big set. Stops: a map
  // that does not fit, "E-Subset " then "has no map of the" n "elements of
  // set" small; an entry outside the big set, "E-Subset " then "places
  // element" i "of set" small "at position" p "of set" big.
  subset_map map(std::int32_t s, std::int32_t small, std::int32_t big);
  // The first entry of the map of subset s, a position in set big; none in
  // it stops with "E-Subset " then "gives no position in set" big "for its
  // first element", and 0 is returned.
  std::int64_t first(std::int32_t s, std::int32_t big);
  // A set formula's region of the subset map: the entries of subset s for
  // the positions of set n, opened at the end of the map when sets are being
  // built (statement_frame::open_set_formula_region); nullptr (after the
  // stop) when the region does not lie inside the map:
  // "E-The subset map has no room for the set formula's region of subset " and s.
  std::int64_t* set_formula_region(std::int32_t s, std::int32_t n);

  // Loops over the sets of a statement's quantifiers, the first innermost;
  // the body takes the positions in the order of the sets.
  template <std::size_t N, typename Body>
  void each(const std::int32_t (&sets)[N], Body&& body) {
    if (failed_) return;
    std::array<std::int32_t, N> n{};
    for (std::size_t d = 0; d < N; ++d) n[d] = size(sets[d]);
    std::array<std::int32_t, N> idx{};
    inner_first<N>(n, idx, body);
  }
  // Loops nested in the given order, the first set outermost; the body takes
  // the positions in the order of the sets.
  template <std::size_t N, typename Body>
  void nest(const std::int32_t (&sets)[N], Body&& body) {
    if (failed_) return;
    std::array<std::int32_t, N> n{};
    for (std::size_t d = 0; d < N; ++d) n[d] = size(sets[d]);
    std::array<std::int32_t, N> idx{};
    outer_first<0, N>(n, idx, body);
  }
  // A statement without quantifiers: its one element.
  template <typename Body>
  void once(Body&& body) {
    if (!failed_) body();
  }

 private:
  // The one binding of the model's arrays (model_arrays::bind) with the
  // sets of the routine's loops, for an array that must be allocated.
  template <typename T, std::size_t R>
  array_ref<T, R> bind(model_arrays::kind k, std::int32_t n, const std::array<std::int32_t, R>& sets) {
    if (failed_) return {};
    const model_storage::array_slot* slot = model_storage::coefficient_slot(n);
    if (slot == nullptr || !slot->allocated) {
      not_allocated(n);
      return {};
    }
    arrays::array_view<T, R> v;
    if (!model_arrays::bind<T, R>(k, n, sets, status_, v)) {
      failed_ = true;
      return {};
    }
    // An array of no elements has no data; no position of it is ever reached.
    std::array<std::int64_t, R> ext{};
    for (std::size_t d = 0; d < R; ++d) ext[d] = slot->extents[d];
    return array_ref<T, R>(v.data(), ext);
  }
  // "E-Coefficient " then the name and " is not allocated when the formula
  // runs" (internal error, tag "TROV_FORMULAS"); the frame is marked failed.
  void not_allocated(std::int32_t n);
  void stop(const std::string& text, int error_type);

  template <std::size_t D, typename Body, std::size_t N>
  static void inner_first(const std::array<std::int32_t, N>& n, std::array<std::int32_t, N>& idx, Body& body) {
    if constexpr (D == 0) {
      std::apply(body, idx);
    } else {
      for (idx[D - 1] = 1; idx[D - 1] <= n[D - 1]; ++idx[D - 1]) inner_first<D - 1>(n, idx, body);
    }
  }
  template <std::size_t D, std::size_t N, typename Body>
  static void outer_first(const std::array<std::int32_t, N>& n, std::array<std::int32_t, N>& idx, Body& body) {
    if constexpr (D == N) {
      std::apply(body, idx);
    } else {
      for (idx[D] = 1; idx[D] <= n[D]; ++idx[D]) outer_first<D + 1, N>(n, idx, body);
    }
  }

  termination::status_ref status_;
  bool failed_ = false;
};

// Opens the frame of the statement the routine was called for and runs its
// body (frame& f) through it. A routine called without its statement's facts
// stops the run with "E-A statement routine was called without its statement"
// (internal error, tag "TROV_FORMULAS"), which ends the run.
void no_statement(const routine_args& a);
template <typename Body>
void run(const routine_args& a, Body&& body) {
  if (a.info == nullptr) {
    no_statement(a);
    return;
  }
  frame f(*a.info, a);
  f.run([&](statement_blocks::statement_frame&) { body(f); });
}

// A set-size formula: coefficient C (no arguments) = |SN|, counted.
template <std::int32_t C, std::int32_t N>
void set_size_formula(const routine_args& a) {
  run(a, [](frame& f) {
    const auto size = f.cs<0>(C, {});
    f.once([&] { size() = f.count_set(N); });
  });
}

}  // namespace trov_formulas
