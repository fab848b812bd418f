// A one-dimensional view of a memory array as the Header Array layer sees it:
// 1-based, with a constant element spacing, never owning the elements.
// Data containers refer to their arrays through it, and the counters, readers
// and writers address elements by the 1-based linear positions that an
// indexer produces.
#pragma once

#include <cstdint>
#include <type_traits>

namespace har_arrays {

// A 4-byte logical: 0 false, anything else true.
using logical4 = std::int32_t;

template <typename T>
struct view1d {
  T* base = nullptr;      // element 1
  std::int64_t size = 0;  // number of elements
  std::int64_t stride = 1;  // spacing in elements (0 counts as 1)

  view1d() = default;
  view1d(T* b, std::int64_t n, std::int64_t s = 1) : base(b), size(n), stride(s == 0 ? 1 : s) {}
  // A view of mutable elements is also a view of constant ones.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  view1d(const view1d<U>& o) : base(o.base), size(o.size), stride(o.stride) {}  // NOLINT(implicit)

  bool empty() const { return base == nullptr || size <= 0; }
  std::int64_t step() const { return stride == 0 ? 1 : stride; }
  // Element at the 1-based position p.
  T& operator()(std::int64_t p) const { return base[(p - 1) * step()]; }
  // Pointer to the element at the 1-based position p.
  T* at(std::int64_t p) const { return base + (p - 1) * step(); }
};

}  // namespace har_arrays
