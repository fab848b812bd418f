// Views of the model's arrays by number, for the statement routines.
//
// A generated routine reaches every coefficient, update array and variable it
// reads or writes by its number through these views, so that one routine
// signature per kind serves every routine and no routine holds a copy of the
// storage. A view has the rank the routine declares: a coefficient or
// variable without arguments is stored with one dimension of extent 1 and may
// be viewed with rank 0 (the one value) or rank 1. A view over a number that
// has no array of that kind, or that is not allocated, is empty (a null data
// pointer); a rank that does not match the stored dimensions stops the run as
// an internal error, since the routine and the model's storage disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/array_view.h"
#include "base/termination.h"
#include "model/storage_registry.h"

namespace model_arrays {

namespace detail {
// Stops the run; when an error-handling context lets the stop return, the
// caller hands out an empty view.
inline void rank_mismatch(const char* kind, std::int32_t no, std::size_t want, std::size_t have) {
  const std::string text = std::string("E-Rank ") + std::to_string(want) + " asked of " + kind + " " +
                           std::to_string(no) + ", which has " + std::to_string(have) + " dimensions";
  std::string status(termination::status_width, ' ');
  termination::status_stop("MODEL_ARRAYS", text, termination::prog_err_id, status);
}

// ext is the slot's own extents (or its twin's): read in place, never copied.
template <typename T, std::size_t R>
arrays::array_view<T, R> view_of(model_storage::array_slot* slot, T* data,
                                 std::vector<std::int64_t> model_storage::array_slot::*extents, const char* kind,
                                 std::int32_t no) {
  if (slot == nullptr || !slot->exists || data == nullptr) return {};
  const std::vector<std::int64_t>& ext = slot->*extents;
  std::array<std::int64_t, R> e{};
  if constexpr (R == 0) {
    if (!(ext.size() == 1 && ext[0] == 1) && !ext.empty()) {
      rank_mismatch(kind, no, R, ext.size());
      return {};
    }
  } else {
    if (ext.size() != R) {
      rank_mismatch(kind, no, R, ext.size());
      return {};
    }
    for (std::size_t d = 0; d < R; ++d) e[d] = ext[d];
  }
  return arrays::array_view<T, R>(data, e);
}
}  // namespace detail

// The single-precision values of real coefficient n.
template <std::size_t R>
arrays::array_view<float, R> cs(std::int32_t n) {
  auto* s = model_storage::coefficient_slot(n);
  float* d = (s && s->allocated && !s->real_values.empty()) ? s->real_values.data() : nullptr;
  return detail::view_of<float, R>(s, d, &model_storage::array_slot::extents, "coefficient", n);
}

// The double-precision twin of real coefficient n.
template <std::size_t R>
arrays::array_view<double, R> cs_double(std::int32_t n) {
  auto* s = model_storage::coefficient_slot(n);
  double* d = (s && s->twin_allocated && !s->twin_values.empty()) ? s->twin_values.data() : nullptr;
  return detail::view_of<double, R>(s, d, &model_storage::array_slot::twin_extents, "coefficient", n);
}

// The values of integer coefficient n.
template <std::size_t R>
arrays::array_view<std::int32_t, R> cs_int(std::int32_t n) {
  auto* s = model_storage::coefficient_slot(n);
  std::int32_t* d = (s && s->allocated && !s->int_values.empty()) ? s->int_values.data() : nullptr;
  return detail::view_of<std::int32_t, R>(s, d, &model_storage::array_slot::extents, "coefficient", n);
}

// The update array of updated coefficient n (single precision) and its twin.
template <std::size_t R>
arrays::array_view<float, R> uc(std::int32_t n) {
  auto* s = model_storage::update_slot(n);
  float* d = (s && s->allocated && !s->real_values.empty()) ? s->real_values.data() : nullptr;
  return detail::view_of<float, R>(s, d, &model_storage::array_slot::extents, "update array", n);
}
template <std::size_t R>
arrays::array_view<double, R> uc_double(std::int32_t n) {
  auto* s = model_storage::update_slot(n);
  double* d = (s && s->twin_allocated && !s->twin_values.empty()) ? s->twin_values.data() : nullptr;
  return detail::view_of<double, R>(s, d, &model_storage::array_slot::twin_extents, "update array", n);
}

// The value array of variable n.
template <std::size_t R>
arrays::array_view<float, R> vc(std::int32_t n) {
  auto* s = model_storage::variable_slot(n);
  float* d = (s && s->allocated && !s->real_values.empty()) ? s->real_values.data() : nullptr;
  return detail::view_of<float, R>(s, d, &model_storage::array_slot::extents, "variable", n);
}

}  // namespace model_arrays
