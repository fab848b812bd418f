// The room of the objects of one file's header index. The index of a file
// holds a handful of small objects per header (the header, its dictionary of
// sub-headers, the sub-headers, their indexers, the dictionary items), made
// by the thousand while the file is indexed or its headers are registered,
// and freed all at once when the file closes. Made one by one by the
// general allocator, their allocations and frees cost as much as reading
// the file. An arena gives them room one after another in large blocks, in
// the order they are made (so a header's objects stay side by side), and
// takes nothing back one by one: its blocks go, all at once, when the file's
// index has let go of the arena and the last object made in it has ended.
// Blocks that go are kept (up to a limit) for the next arenas, so that the
// index of the next open is made in memory already at hand.
//
// The objects are counted with their ends, not with their owners: one that
// outlives its file's index (a reference kept by a caller) keeps its arena's
// blocks. Objects are made in the arena that is current (arena_scope) when
// they are made, else by the general allocator; either way allocate tags
// them, and deallocate gives each back to where it came from. The layer
// runs on the program's main thread only. Under the address sanitizer every
// object comes from the general allocator, so that a use after free is still
// caught.
#pragma once

#include <cstddef>
#include <new>

namespace har_arena {

struct arena;

// A new arena, held by its maker until release_arena.
arena* make_arena();
// The maker lets go: the arena's blocks go now when no object of it is
// left, else with its last object. a is left empty.
void release_arena(arena*& a);

// Room for an object of `bytes` bytes (default new alignment), in the
// current arena when there is one; and its return.
void* allocate(std::size_t bytes);
void deallocate(void* p) noexcept;

// The arena new objects are made in while the scope lasts (null: the general
// allocator); the one before comes back at its end. The scope holds the
// arena meanwhile: its maker may let it go within the scope.
class arena_scope {
 public:
  explicit arena_scope(arena* a);
  ~arena_scope();
  arena_scope(const arena_scope&) = delete;
  arena_scope& operator=(const arena_scope&) = delete;

 private:
  arena* saved_;
};

// A standard allocator over allocate and deallocate (for blocks that a
// shared pointer owns).
template <typename T>
struct allocator {
  using value_type = T;
  allocator() = default;
  template <typename U>
  allocator(const allocator<U>&) noexcept {}  // NOLINT(implicit)
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(har_arena::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { har_arena::deallocate(p); }
  friend bool operator==(const allocator&, const allocator&) { return true; }
};

// The number of blocks the arena holds now, and whether arenas are made at
// all (not under the address sanitizer), for tests.
std::size_t blocks_of(const arena* a);
// The blocks kept from arenas that have gone, for the next arenas to take
// before the general allocator is asked, and the most that are kept.
std::size_t spare_blocks_kept();
std::size_t spare_blocks_limit();
bool arenas_made();

}  // namespace har_arena
