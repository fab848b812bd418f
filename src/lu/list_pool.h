// The memory of the own ordering's row and column lists. Elimination grows
// and drops these lists by the hundred thousand in every block, each time at
// a power-of-two capacity; taking every one from the general heap and giving
// it back costs more than the lists' own work. Here blocks of up to 64 KiB
// are cut from larger slabs and kept, once given back, on a free list of
// their size. The slabs are mapped apart from the heap and go back to the
// system when the last block is back: the memory the factorisation finds
// in the heap, and the pages the program holds after the ordering, are
// those of before. Larger blocks come from the heap directly. Only the
// ordering's lists use it, and only from one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace list_pool {

// At least `bytes` bytes, aligned for any list element.
void* take(std::size_t bytes);
// A block from take, with the same size.
void give(void* block, std::size_t bytes);
// Blocks taken and not yet given back, and the slabs held (for tests).
std::int64_t live_blocks();
std::size_t slabs_held();

template <class T>
struct allocator {
  using value_type = T;
  allocator() = default;
  template <class U>
  allocator(const allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace list_pool
