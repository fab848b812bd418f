// The single arrays of the simulation work memory through the allocation
// protocol of the model tables (table_store.h): `get` allocates an absent
// array with a starting value in every element, `release` frees an allocated
// one; both stop with the protocol's failure reports under the routine's tag
// and return false when it failed (and the stop returned).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/termination.h"
#include "tables/table_store.h"

namespace work_memory {

template <typename T>
using allocatable = table_store::alloc_array<T>;

template <typename T>
bool get(allocatable<T>& a, std::int64_t n, const T& fill, std::string_view tag, termination::status_ref errmes) {
  return table_store::allocate_one(tag, a, n, errmes, std::optional<T>(fill));
}

template <typename T>
bool release(allocatable<T>& a, std::string_view tag, termination::status_ref errmes) {
  const bool was_there = a.has_value();
  table_store::free_one(tag, a, errmes);
  return was_there;
}

}  // namespace work_memory
