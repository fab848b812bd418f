// Vectors whose elements, made without a value, are left as the memory
// holds them: growing such a vector writes nothing into the new elements.
// For buffers that are written over at once (a record read from a file)
// and for large arrays whose owner sets their values where it must, so that
// making them does not touch every page (a page never touched takes no
// memory).
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace untouched {

template <typename T>
struct allocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = allocator<U>;
  };
  allocator() = default;
  template <typename U>
  allocator(const allocator<U>&) noexcept {}  // NOLINT(implicit)
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <typename T>
using vector = std::vector<T, allocator<T>>;

}  // namespace untouched
