// Views of the model's arrays by number, for the generated routines.
//
// A generated routine reaches every coefficient, update array and variable it
// reads or writes by its number through these views, so that one routine
// signature per kind serves every routine and no routine holds a copy of the
// storage. A view has the rank the routine declares: a coefficient or
// variable without arguments is stored with one dimension of extent 1 and may
// be viewed with rank 0 (the one value) or rank 1. A view over a number that
// has no array of that kind, or that is not allocated, is empty (a null data
// pointer).
//
// Every view is made by the one binding below, which checks it against the
// storage and the set sizes before any loop can use it: the rank must be the
// stored one, and each dimension must fit the set that indexes it: a
// dimension over the set of one of the routine's loops (the sets the routine
// names) has that set's current size; one of fixed extent, or one whose set
// the routine does not name (it is the set the model declares for it), has
// room for at least the set's elements. A binding that fails is reported
// through the status text and the stop, naming the array, the set and the
// argument. The statement routines' frame binds with the sets of its loops
// and skips its loops should the stop return; the views below, used by
// routines without such a frame, end the run when the stop returns, for no
// loop over the array may run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "base/termination.h"
#include "model/storage_registry.h"
#include "textnum/array_view.h"

namespace model_arrays {

// The kinds of array by number: a real coefficient's single-precision values
// and its double-precision twin, an integer coefficient's values, an updated
// coefficient's update array and its twin, a variable's values.
enum class kind { coefficient, coefficient_twin, coefficient_int, update, variable };

namespace detail {

// The storage of one array: its slot, its values (nullptr when it has none)
// and the extents that describe them.
template <typename T>
struct source {
  model_storage::array_slot* slot = nullptr;
  T* data = nullptr;
  const std::vector<std::int64_t>* extents = nullptr;
  bool allocated = false;
};

template <typename T>
source<T> source_of(kind k, std::int32_t n) {
  using model_storage::array_slot;
  const bool update = k == kind::update;
  array_slot* s = k == kind::variable ? model_storage::variable_slot(n)
                  : update            ? model_storage::update_slot(n)
                                      : model_storage::coefficient_slot(n);
  if (s == nullptr) return {};
  if constexpr (std::is_same_v<T, double>) {
    return {s, s->twin_allocated && !s->twin_values.empty() ? s->twin_values.data() : nullptr, &s->twin_extents,
            s->twin_allocated};
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return {s, s->allocated && !s->int_values.empty() ? s->int_values.data() : nullptr, &s->extents, s->allocated};
  } else {
    return {s, s->allocated && !s->real_values.empty() ? s->real_values.data() : nullptr, &s->extents, s->allocated};
  }
}

// The checks of a binding (see the top of this file), tag "MODEL_ARRAYS": a
// rank that does not match the extents, "E-Rank " then the rank asked, the
// array and its number of dimensions (internal error); a set larger than its
// dimension's room, or a loop's set whose size is not the extent, "E-Set "
// then the set, its size, the array and the room in that argument (a user
// error for a dimension of fixed extent, else internal). Each ends the run.
bool check_shape(kind k, std::int32_t n, const model_storage::array_slot& slot, const std::vector<std::int64_t>& ext,
                 std::size_t rank, std::span<const std::int32_t> sets, termination::status_ref status);

// Ends the run after a failed binding whose stop returned.
[[noreturn]] void end_after(const std::string& status);

}  // namespace detail

// The one binding: the view of array n of kind k with rank R, the sets that
// index its dimensions given by the routine (empty: those the model
// declares). An array that does not exist or is not allocated gives an empty
// view and true; a binding that fails its checks is reported through status
// and gives an empty view and false.
template <typename T, std::size_t R>
bool bind(kind k, std::int32_t n, std::span<const std::int32_t> sets, termination::status_ref status,
          arrays::array_view<T, R>& out) {
  out = {};
  const detail::source<T> src = detail::source_of<T>(k, n);
  if (src.slot == nullptr || !src.slot->exists || !src.allocated) return true;
  const std::vector<std::int64_t>& ext = *src.extents;
  if (!detail::check_shape(k, n, *src.slot, ext, R, sets, status)) return false;
  if (src.data == nullptr) return true;
  std::array<std::int64_t, R> e{};
  if constexpr (R > 0) {
    for (std::size_t d = 0; d < R; ++d) e[d] = ext[d];
  }
  out = arrays::array_view<T, R>(src.data, e);
  return true;
}

namespace detail {
template <typename T, std::size_t R>
arrays::array_view<T, R> view(kind k, std::int32_t n) {
  std::string status(termination::status_width, ' ');
  arrays::array_view<T, R> v;
  if (!bind<T, R>(k, n, {}, status, v)) end_after(status);
  return v;
}
}  // namespace detail

// The single-precision values of real coefficient n.
template <std::size_t R>
arrays::array_view<float, R> cs(std::int32_t n) {
  return detail::view<float, R>(kind::coefficient, n);
}

// The double-precision twin of real coefficient n.
template <std::size_t R>
arrays::array_view<double, R> cs_double(std::int32_t n) {
  return detail::view<double, R>(kind::coefficient_twin, n);
}

// The values of integer coefficient n.
template <std::size_t R>
arrays::array_view<std::int32_t, R> cs_int(std::int32_t n) {
  return detail::view<std::int32_t, R>(kind::coefficient_int, n);
}

// The update array of updated coefficient n (single precision).
template <std::size_t R>
arrays::array_view<float, R> uc(std::int32_t n) {
  return detail::view<float, R>(kind::update, n);
}

// The value array of variable n.
template <std::size_t R>
arrays::array_view<float, R> vc(std::int32_t n) {
  return detail::view<float, R>(kind::variable, n);
}

}  // namespace model_arrays
