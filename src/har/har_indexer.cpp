// The indexer: building it over a region or a whole array in one heap block,
// restarting, sharing and releasing it, its increments, and the turning of
// subset arguments into index maps (process_mapping).

#include "har/har_indexer.h"

#include <cstdlib>

#include "base/termination.h"
#include "har/har_arena.h"

namespace indexing_types {

namespace {

constexpr std::string_view tag_indexer_init = "indexer_init";

// Where the lists of an indexer of ndim dimensions lie in its block: the
// extents and the strides, then the ndim + 1 levels, behind the indexer.
struct block_layout {
  std::size_t dims_at;
  std::size_t increments_at;
  std::size_t inds_at;
  std::size_t bytes;
};

constexpr std::size_t round_up(std::size_t n, std::size_t a) { return (n + a - 1) / a * a; }

block_layout layout_for(std::size_t ndim) {
  block_layout b{};
  b.dims_at = round_up(sizeof(indexer), alignof(std::int64_t));
  b.increments_at = b.dims_at + ndim * sizeof(std::int64_t);
  b.inds_at = round_up(b.increments_at + ndim * sizeof(std::int64_t), alignof(index_sub));
  b.bytes = b.inds_at + (ndim + 1) * sizeof(index_sub);
  return b;
}

// A new indexer (count 1) of ndim dimensions with its lists placed, in one
// heap block; freed by free_indexer. Both builders set every extent and
// stride, so those lists are not zeroed first; the levels are.
indexer* make_indexer(std::size_t ndim) {
  static_assert(alignof(indexer) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                alignof(index_sub) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  const block_layout b = layout_for(ndim);
  auto* block = static_cast<std::byte*>(har_arena::allocate(b.bytes));
  // Every member has its initialiser: no zero fill of the whole block first.
  auto* d = ::new (static_cast<void*>(block)) indexer;
  d->ndim = static_cast<std::int32_t>(ndim);
  d->dims.place(block + b.dims_at, ndim, true);
  d->increments.place(block + b.increments_at, ndim, true);
  d->inds.place(block + b.inds_at, ndim + 1);
  return d;
}

void free_indexer(indexer* d) {
  // Levels without a map hold nothing to free: their room, usually out of
  // cache by now, is not read again.
  if (!d->level_maps) d->inds.forget();
  d->~indexer();
  har_arena::deallocate(d);
}

}  // namespace

void indexer_init(indexer*& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo, std::optional<std::span<const mappings>> maps_in,
                  std::optional<std::span<const std::int32_t>> loop_order_in,
                  std::optional<std::int32_t> vec_offset) {
  // Building into a reference that still holds an indexer would lose it.
  if (d != nullptr) {
    termination::error_stop(tag_indexer_init, "Indexer already built", termination::prog_err_id);
    return;
  }
  const auto ndim = static_cast<std::int32_t>(dims.size());

  d = make_indexer(dims.size());
  for (std::size_t i = 0; i < dims.size(); ++i) d->dims[i] = dims[i];

  // Region size, in 64 bits.
  d->nitertot = 1;
  for (std::int32_t n : ntodo) d->nitertot *= n;

  for (std::int32_t i = 0; i < ndim; ++i) {
    d->increments[static_cast<std::size_t>(i)] = i == 0 ? 1 : d->increments[static_cast<std::size_t>(i - 1)] * d->dims[static_cast<std::size_t>(i - 1)];
  }

  // The levels, linked to the shared cells and to their parents.
  for (std::int32_t i = 0; i <= ndim; ++i) {
    index_sub& l = d->inds[static_cast<std::size_t>(i)];
    l.offset = d->offset;
    l.at_end = d->at_end;
    if (i < ndim) l.parent = &d->inds[static_cast<std::size_t>(i) + 1];
  }
  d->inds[static_cast<std::size_t>(ndim)].do_increment = finalize;
  *d->offset = 1;

  bool contiguous = true;
  bool empty_map = false;
  for (std::int32_t i = 1; i <= ndim; ++i) {
    // Loop order: as given, else dimension 1 fastest.
    const std::int32_t q = loop_order_in ? (*loop_order_in)[static_cast<std::size_t>(i - 1)] : i;
    const auto qi = static_cast<std::size_t>(q - 1);
    index_sub& l = d->inds[static_cast<std::size_t>(i - 1)];
    l.pos = 2;
    l.increment = d->increments[qi];
    const mappings* m = (maps_in && qi < maps_in->size()) ? &(*maps_in)[qi] : nullptr;
    if (m != nullptr && m->map) {
      const std::vector<std::int64_t>& map = *m->map;
      const auto n = static_cast<std::int64_t>(map.size());
      l.dim_size = n;
      if (n == 0) {
        // An empty map makes the region empty: nothing is visited.
        empty_map = true;
        l.full_decrement = 0;
      } else {
        l.it_map = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(n));
        d->level_maps = true;
        l.it_map[0] = 0;
        for (std::int64_t k = 1; k < n; ++k) {
          l.it_map[static_cast<std::size_t>(k)] = (map[static_cast<std::size_t>(k)] - map[static_cast<std::size_t>(k - 1)]) * l.increment;
        }
        l.full_decrement = (map[static_cast<std::size_t>(n - 1)] - map[0]) * l.increment;
        *d->offset += (map[0] - 1) * l.increment;
      }
      l.do_increment = increment_map;
      contiguous = false;
    } else {
      if (i != q) contiguous = false;
      const std::int64_t count = ntodo[qi];
      if (contiguous && count == d->dims[qi]) {
        d->nmemcontdim += 1;
        d->nmemcontel *= count;
      } else {
        contiguous = false;
      }
      l.dim_size = count;
      l.full_decrement = count * l.increment;
      *d->offset += (static_cast<std::int64_t>(offset[qi]) - 1) * l.increment;
      l.do_increment = increment;
    }
    l.do_reset = reset;
  }

  if (vec_offset) *d->offset += static_cast<std::int64_t>(*vec_offset) - 1;
  d->initial_offset = *d->offset;
  if (empty_map) d->nitertot = 0;
  *d->at_end = d->nitertot == 0;
}

void indexer_init_whole(indexer*& d, std::optional<std::int32_t> lead, std::span<const std::int32_t> sizes) {
  if (d != nullptr) {
    termination::error_stop(tag_indexer_init, "Indexer already built", termination::prog_err_id);
    return;
  }
  const std::size_t n = sizes.size() + (lead ? 1 : 0);
  d = make_indexer(n);
  // Every level walks its whole dimension: one contiguous run of all the
  // elements, the strides the running products of the extents.
  std::int64_t stride = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t extent = lead ? (i == 0 ? *lead : sizes[i - 1]) : sizes[i];
    d->dims[i] = extent;
    d->increments[i] = stride;
    index_sub& l = d->inds[i];
    l.offset = d->offset;
    l.at_end = d->at_end;
    l.parent = &d->inds[i + 1];
    l.pos = 2;
    l.increment = stride;
    l.dim_size = extent;
    l.full_decrement = extent * stride;
    l.do_increment = increment;
    l.do_reset = reset;
    stride *= extent;
  }
  index_sub& terminal = d->inds[n];
  terminal.offset = d->offset;
  terminal.at_end = d->at_end;
  terminal.do_increment = finalize;
  d->nitertot = stride;
  d->nmemcontdim = d->ndim;
  d->nmemcontel = stride;
  *d->offset = 1;
  d->initial_offset = 1;
  *d->at_end = stride == 0;
}

void indexer_restart(indexer* d) {
  if (d == nullptr) return;
  *d->offset = d->initial_offset;
  *d->at_end = d->nitertot == 0;
  for (std::int32_t i = 0; i < d->ndim; ++i) d->inds[static_cast<std::size_t>(i)].pos = 2;
}

void indexer_retain(indexer*& d_out, indexer* d_in) {
  // The new holder is counted before the old one is dropped, so that
  // retaining an indexer into its own sole holder does not free it.
  if (d_in != nullptr) d_in->ref_count += 1;
  indexer_release(d_out);
  d_out = d_in;
}

void indexer_release(indexer*& d) {
  if (d == nullptr) return;
  d->ref_count -= 1;
  if (d->ref_count <= 0) free_indexer(d);
  d = nullptr;
}

void increment(index_sub& l) {
  if (l.pos > l.dim_size) {
    l.parent->do_increment(*l.parent);
    l.do_reset(l);
  }
  *l.offset += l.increment;
  l.pos += 1;
}

void increment_map(index_sub& l) {
  if (l.pos > l.dim_size) {
    l.parent->do_increment(*l.parent);
    l.do_reset(l);
  }
  if (l.it_map) *l.offset += l.it_map[static_cast<std::size_t>(l.pos - 1)];
  l.pos += 1;
}

void reset(index_sub& l) {
  *l.offset -= l.full_decrement;
  l.pos = 1;
}

void finalize(index_sub& l) { *l.at_end = true; }

std::vector<std::int64_t> walk_sizes(const indexer& d) {
  std::vector<std::int64_t> sizes(static_cast<std::size_t>(d.ndim));
  for (std::int32_t i = 0; i < d.ndim; ++i) sizes[static_cast<std::size_t>(i)] = d.inds[static_cast<std::size_t>(i)].dim_size;
  return sizes;
}

void process_mapping(std::int32_t acdim, std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios, std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::span<std::int64_t> offset) {
  for (std::int32_t i = 0; i < acdim; ++i) offset[static_cast<std::size_t>(i)] = stposarray[static_cast<std::size_t>(i)];
  mapping.assign(static_cast<std::size_t>(acdim), mappings{});
  std::size_t k = 0;  // entries of ssdecn used so far
  for (std::int32_t i = 0; i < acdim; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const std::int32_t nd = nssmap[ui];
    const std::size_t depth = static_cast<std::size_t>(std::abs(nd));
    if (nd > 0) {
      const std::int64_t n = numtousearray[ui];
      std::vector<std::int64_t> map(static_cast<std::size_t>(n < 0 ? 0 : n));
      for (std::int64_t j = 1; j <= n; ++j) {
        std::int64_t x = stposarray[ui] + j - 1;
        for (std::size_t t = 0; t < depth; ++t) {
          const std::int32_t s = ssdecn[k + t];
          x = ssmp[static_cast<std::size_t>(ssmpst[static_cast<std::size_t>(s - 1)] + x - 2)];
        }
        map[static_cast<std::size_t>(j - 1)] = x;
      }
      mapping[ui].map = std::move(map);
    } else if (nd < 0) {
      for (std::size_t t = 0; t < depth; ++t) {
        const std::int32_t s = ssdecn[k + t];
        offset[ui] += ssios[static_cast<std::size_t>(s - 1)];
      }
    }
    k += depth;
  }
}

}  // namespace indexing_types
