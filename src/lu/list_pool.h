// The memory of the own ordering's row and column lists. Elimination grows
// and drops these lists by the hundred thousand in every block, each time at
// a power-of-two capacity; taking every one from the general heap and giving
// it back costs more than the lists' own work. Here blocks of up to 256
// bytes (nineteen in twenty of the lists' blocks) are cut from slabs of the
// heap and kept, once given back, on a free list of their size; when the
// last block is back the slabs go back to the heap. Larger blocks come from
// the heap directly: a pool that kept those too held up to half as much
// again as the lists alive at once, and the heap's free room, which the
// lists and then the factorisation share, grew by that. Only the ordering's
// lists use it, and only from one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace list_pool {

// The largest block kept in the pool, in bytes.
inline constexpr std::size_t largest_pooled = 256;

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
