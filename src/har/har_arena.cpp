// The arenas of the files' header indexes: blocks of room handed out one
// after another, counted objects, blocks freed with the last of them.

#include "har/har_arena.h"

#include <cstdint>
#include <new>

#include "textnum/address_sanitizer.h"

namespace har_arena {

namespace {

constexpr bool use_arenas = !sanitizer::address;

constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// Every object is preceded by a tag: the arena it came from (null for the
// general allocator), in the pointer-sized word just before the object. In
// a block, the tag of an object takes the room after the one before when
// that one's size leaves it there (most objects' sizes are a multiple of 8,
// not of 16), so an object costs its size rounded to 8 plus 8 bytes or less.
// From the general allocator, a whole alignment unit precedes the object.
constexpr std::size_t tag_bytes = sizeof(void*);
constexpr std::size_t granule = alignof(void*);
static_assert(tag_bytes <= alignment && alignment % granule == 0);
// The room of a block; an object larger than a quarter of it comes from
// the general allocator.
constexpr std::size_t block_bytes = 64 * 1024;
constexpr std::size_t largest_in_block = block_bytes / 4;
// How far ahead of the room handed out the room after it is asked for.
constexpr std::size_t write_ahead = 4096;

constexpr std::size_t rounded(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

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

// Blocks of arenas that have gone, kept for the next arenas (newest first):
// a file's index is made anew at each open, and blocks taken from the
// general allocator come back as fresh pages, each of which costs a fault
// when it is first written. At most spare_limit blocks are kept; the rest go
// back to the general allocator.
constexpr std::size_t spare_limit = 512;  // 32 MiB
arena_block* spare_blocks = nullptr;
std::size_t spare_count = 0;

arena_block* new_block() {
  if (arena_block* b = spare_blocks; b != nullptr) {
    spare_blocks = b->older;
    --spare_count;
    return b;
  }
  return new arena_block;
}

void free_arena(arena* a) {
  for (arena_block* b = a->blocks; b != nullptr;) {
    arena_block* older = b->older;
    if (spare_count < spare_limit) {
      b->older = spare_blocks;
      spare_blocks = b;
      ++spare_count;
    } else {
      delete b;
    }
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
  const std::size_t size = rounded(bytes, granule);
  arena* a = current_arena;
  if (a != nullptr && alignment + size <= largest_in_block) {
    // The object's place: aligned, with room for its tag after the room
    // handed out before it.
    std::size_t at = rounded(a->used + tag_bytes, alignment);
    if (at + size > block_bytes) {
      arena_block* b = new_block();
      b->older = a->blocks;
      a->blocks = b;
      a->used = 0;
      ++a->block_count;
      at = rounded(tag_bytes, alignment);
    }
    // The room the next objects will take is asked for, for writing, a
    // little ahead of them (within the block): they are made one after
    // another, and a new block's room is not in cache.
    for (std::size_t q = a->used + write_ahead; q < at + size + write_ahead && q < block_bytes; q += 64) {
      __builtin_prefetch(a->blocks->room + q, 1);
    }
    a->used = at + size;
    ++a->live;
    void* p = a->blocks->room + at;
    tag_of(p) = a;
    return p;
  }
  void* p = static_cast<std::byte*>(::operator new(alignment + size)) + alignment;
  tag_of(p) = nullptr;
  return p;
}

void deallocate(void* p) noexcept {
  if (p == nullptr) return;
  auto* a = static_cast<arena*>(tag_of(p));
  if (a == nullptr) {
    ::operator delete(static_cast<std::byte*>(p) - alignment);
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
std::size_t spare_blocks_kept() { return spare_count; }
std::size_t spare_blocks_limit() { return spare_limit; }
bool arenas_made() { return use_arenas; }

}  // namespace har_arena
