// Module indexing_types: the indexer, an odometer that walks a region of a
// multi-dimensional array held as one flat sequence (first dimension
// fastest), and the turning of subset arguments into index maps.
//
// How a walk is used:
//   indexing_types::index_sub& j = d->inds[d->nmemcontdim];   // level nmemcontdim+1
//   while (!*d->at_end) {
//     // nmemcontdim > 0: the nmemcontel elements from position *d->offset,
//     // else the one element there
//     j.do_increment(j);
//   }
//   indexing_types::indexer_restart(d);
//
// Positions are 1-based and 64-bit; region sizes are formed in 64 bits.
// An indexer is shared by reference count (holders share its position).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "har/har_refs.h"

namespace indexing_types {

struct index_sub;
using step_fn = void (*)(index_sub&);

// One loop level. The real levels are inds[0 .. ndim-1]; inds[ndim] is the
// terminal level that only sets the end flag.
struct index_sub {
  std::int64_t* offset = nullptr;  // the indexer's position cell
  std::int64_t increment = 0;      // memory stride of the dimension walked
  std::int64_t full_decrement = 0; // distance a reset moves back
  // Mapped level: the step into each of its dim_size positions (1-based k at
  // [k-1]); none on an unmapped level or an empty map.
  std::unique_ptr<std::int64_t[]> it_map;
  std::int64_t pos = 0;            // place in the cycle, one ahead: 2 on the first position
  std::int64_t dim_size = 0;       // positions in one cycle
  bool* at_end = nullptr;          // the indexer's end flag
  index_sub* parent = nullptr;     // next level
  step_fn do_increment = nullptr;
  step_fn do_reset = nullptr;      // absent on the terminal level
};

// A list whose length is fixed when its indexer is built. Its room lies in
// the indexer's own heap block, just behind the indexer, sized for the
// indexer's rank: an indexer of any rank is one allocation, and no room is
// held for levels it does not have. The list makes its entries
// (value-initialised) in the room it is given and ends them with itself.
template <typename T>
class level_list {
 public:
  level_list() = default;
  level_list(const level_list&) = delete;
  level_list& operator=(const level_list&) = delete;
  ~level_list() {
    for (std::size_t i = 0; i < n_; ++i) data_[i].~T();
  }

  // Makes n entries in room (suitably aligned, n * sizeof(T) bytes) that
  // outlives the list; a list is placed once. Entries of a plain number type
  // are left unset when the caller says it sets every one of them itself.
  void place(void* room, std::size_t n, bool all_set_by_caller = false) {
    data_ = static_cast<T*>(room);
    if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>) {
      if (all_set_by_caller) {
        n_ = n;
        return;
      }
    }
    for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T();
    n_ = n;
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + n_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + n_; }
  // The entries end without their destructors: only for entries that hold
  // nothing to free. The list is then empty.
  void forget() { n_ = 0; }

 private:
  T* data_ = nullptr;
  std::size_t n_ = 0;
};

struct indexer {
  // Members laid out without padding. The count, the flag of index maps and
  // the list of levels lie in the first cache line of the block, so that
  // freeing an indexer without maps touches no other line of it.
  std::int32_t ref_count = 1;
  std::int32_t ndim = 0;
  std::int32_t nmemcontdim = 0;     // leading whole, unmapped dimensions in memory order
  bool level_maps = false;          // whether some level holds an index map
  bool at_end_cell = false;         // the shared end flag (at_end points here)
  std::int64_t initial_offset = 1;  // 1-based position of the region's first element
  std::int64_t nmemcontel = 1;      // elements in one contiguous run
  std::int64_t nitertot = 0;        // elements in the region
  level_list<index_sub> inds;           // ndim + 1 levels
  level_list<std::int64_t> dims;        // extents (dimension i at [i-1])
  level_list<std::int64_t> increments;  // memory strides
  // The shared position; offset of the levels points here.
  std::int64_t offset_cell = 1;
  std::int64_t* offset = &offset_cell;
  bool* at_end = &at_end_cell;

  indexer() = default;
  indexer(const indexer&) = delete;
  indexer& operator=(const indexer&) = delete;

  std::int64_t position() const { return *offset; }
  bool finished() const { return *at_end; }
};

// Index map of one dimension: positions along it, 1-based within its extent.
struct mappings {
  std::optional<std::vector<std::int64_t>> map;
};

// Builds an indexer into the empty reference d (a reference that still holds
// an indexer stops the run). dims: extents; offset: 1-based start in each
// dimension; ntodo: count in each dimension (entries beyond the dimensions
// take part only in nitertot); maps_in: per dimension an optional map;
// loop_order_in: which dimension each level walks (level 1 fastest);
// vec_offset: 1-based start of the array inside a longer sequence.
void indexer_init(indexer*& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo,
                  std::optional<std::span<const mappings>> maps_in = std::nullopt,
                  std::optional<std::span<const std::int32_t>> loop_order_in = std::nullopt,
                  std::optional<std::int32_t> vec_offset = std::nullopt);

// indexer_init for a whole array read in memory order: dims the extents of
// a leading dimension `lead` (when given) followed by `sizes`, offsets all 1,
// counts equal to the extents, no maps; the indexer built is the one
// indexer_init builds from those arguments, without forming them first.
void indexer_init_whole(indexer*& d, std::optional<std::int32_t> lead, std::span<const std::int32_t> sizes);

// Puts the walk back on the region's first element.
void indexer_restart(indexer* d);
// d_out becomes one more holder of d_in's indexer (also when d_out already
// holds it as its only holder: it is never freed by this).
void indexer_retain(indexer*& d_out, indexer* d_in);
// Drops the holder d; the indexer is freed with its last holder. d is left empty.
void indexer_release(indexer*& d);

// Step operations of a level.
void increment(index_sub& l);
void increment_map(index_sub& l);
void reset(index_sub& l);
void finalize(index_sub& l);

// The number of positions each real level walks in one cycle (the sizes of
// the walk, level 1 first).
std::vector<std::int64_t> walk_sizes(const indexer& d);

// Index maps and start positions from subset arguments; see the module's
// documentation of the subset chains. mapping is replaced by acdim entries;
// offset must hold at least acdim entries.
void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> numtousearray,
                     std::vector<mappings>& mapping, std::span<std::int64_t> offset);

}  // namespace indexing_types

template <>
struct har_refs::releaser<indexing_types::indexer> {
  static void release(indexing_types::indexer*& p) { indexing_types::indexer_release(p); }
};
