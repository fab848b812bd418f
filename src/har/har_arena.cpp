// The arenas of the files' header indexes: blocks of room handed out one
// after another, counted objects, blocks freed with the last of them.

#include "har/har_arena.h"

#include <cstdint>
#include <new>

namespace har_arena {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool use_arenas = false;
#else
constexpr bool use_arenas = true;
#endif

constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// Every object is preceded by a tag of this size: the arena it came from
// (null for the general allocator).
constexpr std::size_t tag_bytes = alignment;
static_assert(tag_bytes >= sizeof(arena*));
// The room of a block; an object larger than a quarter of it comes from
// the general allocator.
constexpr std::size_t block_bytes = 64 * 1024;
constexpr std::size_t largest_in_block = block_bytes / 4;
// How far ahead of the room handed out the room after it is asked for.
constexpr std::size_t write_ahead = 4096;

constexpr std::size_t rounded(std::size_t n) { return (n + alignment - 1) / alignment * alignment; }

arena* current_arena = nullptr;

}  // namespace

struct arena_block {
  arena_block* older;
  alignas(alignment) std::byte room[block_bytes];
};

struct arena {
  arena_block* blocks = nullptr;  // newest first
  std::size_t used = block_bytes;  // bytes of the newest block handed out (full: none yet)
  std::size_t block_count = 0;
  // Objects of the arena not yet ended, and 1 while its maker holds it.
  std::size_t live = 1;
};

namespace {

void free_arena(arena* a) {
  for (arena_block* b = a->blocks; b != nullptr;) {
    arena_block* older = b->older;
    delete b;
    b = older;
  }
  delete a;
}

void*& tag_of(void* p) { return *reinterpret_cast<void**>(static_cast<std::byte*>(p) - tag_bytes); }

}  // namespace

arena* make_arena() { return use_arenas ? new arena : nullptr; }

void release_arena(arena*& a) {
  if (a == nullptr) return;
  if (--a->live == 0) free_arena(a);
  a = nullptr;
}

void* allocate(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
  const std::size_t need = tag_bytes + rounded(bytes);
  arena* a = current_arena;
  std::byte* at;
  if (a != nullptr && need <= largest_in_block) {
    if (block_bytes - a->used < need) {
      auto* b = new arena_block;
      b->older = a->blocks;
      a->blocks = b;
      a->used = 0;
      ++a->block_count;
    }
    at = a->blocks->room + a->used;
    // The room the next objects will take is asked for, for writing, a
    // little ahead of them (within the block): they are made one after
    // another, and a new block's room is not in cache.
    for (std::size_t q = a->used + write_ahead; q < a->used + need + write_ahead && q < block_bytes; q += 64) {
      __builtin_prefetch(a->blocks->room + q, 1);
    }
    a->used += need;
    ++a->live;
  } else {
    a = nullptr;
    at = static_cast<std::byte*>(::operator new(need));
  }
  void* p = at + tag_bytes;
  tag_of(p) = a;
  return p;
}

void deallocate(void* p) noexcept {
  if (p == nullptr) return;
  auto* a = static_cast<arena*>(tag_of(p));
  if (a == nullptr) {
    ::operator delete(static_cast<std::byte*>(p) - tag_bytes);
    return;
  }
  if (--a->live == 0) free_arena(a);
}

// A scope holds its arena (and the one it restores stays held by the scope
// that made it current), so that neither goes while the scope lasts.
arena_scope::arena_scope(arena* a) : saved_(current_arena) {
  if (a != nullptr) ++a->live;
  current_arena = a;
}
arena_scope::~arena_scope() {
  arena* a = current_arena;
  current_arena = saved_;
  if (a != nullptr && --a->live == 0) free_arena(a);
}

std::size_t blocks_of(const arena* a) { return a != nullptr ? a->block_count : 0; }
bool arenas_made() { return use_arenas; }

}  // namespace har_arena
