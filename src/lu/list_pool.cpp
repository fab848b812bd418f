// Slabs and free lists for the own ordering's lists.
#include "lu/list_pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "textnum/address_sanitizer.h"

namespace list_pool {

namespace {

// Under the address sanitizer every block comes from the heap.
constexpr bool pooled = !sanitizer::address;

constexpr unsigned least_class = 3;  // 8 bytes: room for the free list's link
constexpr unsigned most_class = 8;
constexpr std::size_t largest_block = std::size_t{1} << most_class;
static_assert(largest_block == largest_pooled);
constexpr std::size_t line = 64;
constexpr std::size_t first_slab = 64 * 1024, largest_slab = 1024 * 1024;  // from the heap

struct pool {
  std::array<void*, most_class + 1> free{};  // by size class, linked through the blocks
  std::vector<char*> slabs;
  char* next = nullptr;  // the unused rest of the newest slab
  char* end = nullptr;
  std::size_t slab_bytes = first_slab;
  std::int64_t live = 0;
};
// Not run state: like the heap, it only holds memory, and it is empty
// whenever no list is alive.
pool g;

unsigned size_class(std::size_t bytes) {
  return bytes <= (std::size_t{1} << least_class) ? least_class : static_cast<unsigned>(std::bit_width(bytes - 1));
}

void push(void* block, unsigned c) {
  *static_cast<void**>(block) = g.free[c];
  g.free[c] = block;
}

// Bytes [from, to) of a slab onto the free lists, in the largest pieces that
// keep each piece aligned to its size (up to a cache line). Every address
// and size here is a multiple of 8.
void shelve(char* from, char* to) {
  while (to - from >= 8) {
    const auto rest = static_cast<std::size_t>(to - from);
    const auto offset = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(from) % line);
    unsigned c = std::min(most_class, static_cast<unsigned>(std::bit_width(rest)) - 1);
    if (offset != 0) c = std::min(c, static_cast<unsigned>(std::countr_zero(offset)));
    push(from, c);
    from += std::size_t{1} << c;
  }
}

void release() {
  for (char* s : g.slabs) ::operator delete(s, std::align_val_t{line});
  g = pool{};
}

}  // namespace

void* take(std::size_t bytes) {
  if (!pooled || bytes > largest_block) return ::operator new(bytes);
  const unsigned c = size_class(bytes);
  if (void* b = g.free[c]) {
    g.free[c] = *static_cast<void**>(b);
    ++g.live;
    return b;
  }
  const std::size_t size = std::size_t{1} << c, align = std::min(size, line);
  const auto next = reinterpret_cast<std::uintptr_t>(g.next), end = reinterpret_cast<std::uintptr_t>(g.end);
  const std::uintptr_t aligned = (next + align - 1) & ~(align - 1);
  char* at = reinterpret_cast<char*>(aligned);
  if (g.next == nullptr || aligned > end || size > end - aligned) {
    // The old slab's rest shelved first, and forgotten, so that a failure
    // to get the next slab leaves nothing shelved twice.
    if (g.next != nullptr) shelve(g.next, g.end);
    g.next = g.end = nullptr;
    const std::size_t bytes_now = g.slab_bytes;
    g.slabs.reserve(g.slabs.size() + 1);
    at = static_cast<char*>(::operator new(bytes_now, std::align_val_t{line}));
    g.slabs.push_back(at);
    g.end = at + bytes_now;
    g.slab_bytes = std::min(largest_slab, 2 * bytes_now);
  } else {
    shelve(g.next, at);
  }
  g.next = at + size;
  ++g.live;
  return at;
}

void give(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (!pooled || bytes > largest_block) {
    ::operator delete(block);
    return;
  }
  push(block, size_class(bytes));
  if (--g.live == 0) release();
}

std::int64_t live_blocks() { return g.live; }
std::size_t slabs_held() { return g.slabs.size(); }

}  // namespace list_pool
