// Copying a region of an array held in memory into another array, with or
// without gaps and through subset maps or shifts: the checks that keep every
// position inside both arrays, and one member per pair of element types.

#include "har/har_copy.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/har_blocks_common.h"
#include "har/har_indexer.h"

namespace {

// The argument checks carry this tag whichever member runs them.
constexpr std::string_view tag_checks = "copy_Header_r_r";

// Reported with the tag of the member that runs, unlike the messages passed on by the argument
// checks, which carry tag_checks.
constexpr std::string_view msg_style = "Invalid Copy Style";
constexpr std::string_view msg_map_start = "no mapping allowed with CStPos/=1";
// One text covers several failures: spans shorter than the number of dimensions, counts or extents
// beyond 4 bytes, subset arguments naming no entry, positions outside the source, and a source
// array smaller than its extents say. The message alone does not tell which check stopped.
constexpr std::string_view msg_in_range = "Out of Range input Carray";
constexpr std::string_view msg_out_range = "Out of range COutarray";
constexpr std::string_view msg_out_larger = "OutArray larger than CInArray in 'gaps'";
constexpr std::string_view msg_out_small = "OutArray to small for Ccopy";
constexpr std::string_view msg_iterators = "Only one iterator finshed";

// The indexers take extents, starts and counts as 4-byte integers.
constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();

// Multiplies and, on overflow, returns the 64-bit limit on the side of the true result, so 2^40 *
// 2^40 gives the largest int64. A size comparison made afterwards then still sees a huge number
// instead of a wrapped, possibly small one.
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                                                      : std::numeric_limits<std::int64_t>::max();
  return r;
}

// Product of the first n entries; 1 when n is 0 or negative, so a region without dimensions counts
// as one element. The index is not checked here: v must hold at least n entries, which spans_hold
// establishes for the copies.
std::int64_t product(std::span<const std::int64_t> v, std::int32_t n) {
  std::int64_t p = 1;
  for (std::int32_t i = 0; i < n; ++i) p = saturating_mul(p, v[static_cast<std::size_t>(i)]);
  return p;
}

// Tells whether each per-dimension span has an entry for every one of the acdim dimensions; the
// loops that index them rely on this. A negative acdim counts as 0. dimoutarray matters only with
// gaps, so callers without a target layout may pass an empty span.
bool spans_hold(std::int32_t acdim, bool gaps, std::span<const std::int32_t> nssmap,
                std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray) {
  const auto n = static_cast<std::size_t>(std::max(acdim, 0));
  return nssmap.size() >= n && stposarray.size() >= n && dimarray.size() >= n && numtousearray.size() >= n &&
         (!gaps || dimoutarray.size() >= n);
}

// The checks of test_copy_input; false when one failed (and the stop
// returned).
bool copy_checks(std::int32_t acdim, bool gaps, std::span<const std::int32_t> nssmap,
                 std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                 std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray,
                 std::int64_t stposoutarray, std::int64_t sizeoutarray) {
  // Must come first: the checks below index the spans by dimension without looking at their sizes.
  if (!spans_hold(acdim, gaps, nssmap, stposarray, dimarray, numtousearray, dimoutarray)) {
    termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
    return false;
  }
  bool ok = true;
  // Runs one condition over the dimensions and reports the first that fails, so a check gives at
  // most one message. The checks after it still run when the stop returns, and ok remembers the
  // failure.
  auto check = [&](auto&& fails, std::string_view message) {
    for (std::int32_t i = 0; i < acdim; ++i) {
      if (fails(static_cast<std::size_t>(i))) {
        termination::error_stop(tag_checks, message, termination::prog_err_id);
        // Given back by a context: the caller learns that the check failed.
        ok = false;
        return;
      }
    }
  };
  // A mapped dimension has to start at 1: its positions then count 1, 2, ... through the subset
  // map, and the map alone chooses the source positions.
  check([&](std::size_t i) { return nssmap[i] > 0 && stposarray[i] != 1; }, msg_map_start);
  // The last position used may not pass the extent: start 3 with count 4 ends at 6, so an extent
  // of 6 passes and 5 fails. Shifts and maps are not applied yet; region_inside does that.
  check([&](std::size_t i) { return stposarray[i] + numtousearray[i] - 1 > dimarray[i]; }, msg_in_range);
  if (gaps) {
    check([&](std::size_t i) { return dimoutarray[i] < numtousearray[i]; }, msg_out_range);
    // With more than one element taken in a dimension, the target extent may not exceed the source
    // extent. A single element is exempt, so count 1 from an extent of 1 may go into a target
    // extent of 2.
    check([&](std::size_t i) { return numtousearray[i] > 1 && dimoutarray[i] > dimarray[i]; }, msg_out_larger);
  }
  if (product(numtousearray, acdim) > 0) {
    // With gaps the target block is laid out with its full extents, so it needs room for all of
    // them even though only part is written; without gaps only the copied elements need room.
    const std::int64_t r = gaps ? product(dimoutarray, acdim) : product(numtousearray, acdim);
    // Room is counted from the start position to the end of the target, both included: size 10 and
    // start 4 leave 10 - 4 + 1 = 7 places.
    if (r > sizeoutarray - stposoutarray + 1) {
      termination::error_stop(tag_checks, msg_out_small, termination::prog_err_id);
      // Given back by a context: the caller learns that the check failed.
      ok = false;
    }
  }
  return ok;
}

// What the checks above leave open: every position that the starts, counts,
// subset maps and shifts produce must lie inside the source (and, in the
// "gaps" layout, inside the target extents), the subset arguments must name
// entries that exist, the arrays must be as large as their extents say, and
// everything handed to the indexers must fit 4 bytes.
// The region of a copy: its dimensions with their starts, counts, extents and
// subset maps or shifts, and the target's extents, size and start.
struct copy_region_args {
  // The copy_header members fill this struct by position, so the order of its fields is part of
  // their contract. Size comes before start here, while copy_checks takes the start first; both
  // are 64-bit integers and a swap would compile.
  std::int32_t acdim = 0;
  // Per dimension: 0 for a plain dimension, n > 0 for a chain of n subset maps, -n for n shifts to
  // add up.
  std::span<const std::int32_t> nssmap;
  // 1-based numbers of the maps or shifts, listed dimension after dimension. With nssmap {1, 0,
  // -2} the first entry is a map of dimension 1 and the next two are shifts of dimension 3.
  std::span<const std::int32_t> ssdecn;
  // The entries of the subset maps, addressed by 1-based position.
  std::span<const std::int64_t> ssmp;
  // For each map, the 1-based position in ssmp of its first entry.
  std::span<const std::int64_t> ssmpst;
  // The shifts that a negative nssmap selects through ssdecn; each is added to the start of its
  // dimension.
  std::span<const std::int64_t> ssios;
  std::span<const std::int64_t> numtousearray;
  std::span<const std::int64_t> dimarray;
  std::span<const std::int64_t> stposarray;
  // Read only in the "gaps" layout.
  std::span<const std::int64_t> dimoutarray;
  // The size the caller states for the whole target, counted from its first element and not from
  // stposoutarray. It is compared with the real size of the view in region_inside.
  std::int64_t sizeoutarray = 0;
  std::int64_t stposoutarray = 0;
};

// Replays the maps and shifts dimension by dimension to find the lowest and highest source
// position each one reaches, and compares them with the extents. It reads the spans by dimension,
// so copy_checks must have passed, and it expects no count of 0, which copy_region has already
// sent away.
bool region_inside(const copy_region_args& r, bool gaps, std::int64_t source_size, std::int64_t target_size) {
  const std::int32_t acdim = r.acdim;
  const std::span<const std::int32_t> nssmap = r.nssmap, ssdecn = r.ssdecn;
  const std::span<const std::int64_t> ssmp = r.ssmp, ssmpst = r.ssmpst, ssios = r.ssios,
                                      numtousearray = r.numtousearray, dimarray = r.dimarray,
                                      stposarray = r.stposarray, dimoutarray = r.dimoutarray;
  const std::int64_t sizeoutarray = r.sizeoutarray, stposoutarray = r.stposoutarray;
  // Goes over the whole span and not just the first acdim entries, because copy_region later
  // narrows every count to 4 bytes.
  for (std::int64_t c : numtousearray) {
    if (c < 0 || c > int4_max) {
      termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
      return false;
    }
  }
  std::size_t k = 0;  // entries of ssdecn used so far
  std::int64_t source_extent = 1;
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    const std::int64_t extent = dimarray[i];
    const std::int64_t count = numtousearray[i];
    if (extent < 0 || extent > int4_max || stposarray[i] < 1) {
      termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
      return false;
    }
    if (gaps && (dimoutarray[i] < 0 || dimoutarray[i] > int4_max)) {
      termination::error_stop(tag_checks, msg_out_range, termination::prog_err_id);
      return false;
    }
    // Saturates, so extents whose product passes 64 bits still compare as larger than the source
    // below.
    source_extent = saturating_mul(source_extent, extent);

    const std::int32_t nd = nssmap[i];
    // The sign only selects maps or shifts; the magnitude is the number of ssdecn entries used.
    // Widening before the negation keeps the smallest 4-byte value from overflowing.
    const std::size_t depth = nd < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(nd))
                                     : static_cast<std::size_t>(nd);
    // Compares with the entries still left. The min keeps the unsigned subtraction from wrapping
    // to a huge remainder.
    if (depth > ssdecn.size() - std::min(k, ssdecn.size())) {
      termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
      return false;
    }
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    if (nd > 0) {
      // Starts from the opposite limits so that the first mapped position replaces both; count is
      // at least 1 here, so that happens.
      lo = std::numeric_limits<std::int64_t>::max();
      hi = std::numeric_limits<std::int64_t>::min();
      // A map may list positions in any order, so each element has to be followed to know the
      // lowest and highest; the two ends of the range would not be enough.
      for (std::int64_t j = 1; j <= count; ++j) {
        std::int64_t x = stposarray[i] + j - 1;
        // Chained maps apply one after another, the result of one being the position looked up in
        // the next. With ssmpst[s - 1] = 4 and x = 2 the entry is at 4 + 2 - 1 = 5, so x becomes
        // ssmp[4].
        for (std::size_t t = 0; t < depth; ++t) {
          const std::int32_t s = ssdecn[k + t];
          if (s < 1 || static_cast<std::size_t>(s) > ssmpst.size()) {
            termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
            return false;
          }
          std::int64_t at = 0;
          // The lookup is bounded by the whole of ssmp, not by the end of the single map, since no
          // map lengths are given. The overflow test comes first because the two comparisons need
          // a valid sum.
          if (__builtin_add_overflow(ssmpst[static_cast<std::size_t>(s - 1)], x - 1, &at) || at < 1 ||
              at > static_cast<std::int64_t>(ssmp.size())) {
            termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
            return false;
          }
          x = ssmp[static_cast<std::size_t>(at - 1)];
        }
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    } else {
      // Shifts move the whole range and keep it consecutive, so adding them to the start is
      // enough. Start 3 with a shift of 2 and count 4 covers positions 5 to 8. A plain dimension
      // has depth 0 and keeps its start.
      std::int64_t start = stposarray[i];
      for (std::size_t t = 0; t < depth; ++t) {
        const std::int32_t s = ssdecn[k + t];
        if (s < 1 || static_cast<std::size_t>(s) > ssios.size()) {
          termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
          return false;
        }
        if (__builtin_add_overflow(start, ssios[static_cast<std::size_t>(s - 1)], &start)) {
          termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
          return false;
        }
      }
      lo = start;
      hi = start + count - 1;
    }
    // Judges the final positions after maps or shifts; the earlier check in copy_checks saw only
    // the unshifted range. With positions 5 to 8 an extent of 7 fails here although start 3 and
    // count 4 end at 6.
    if (lo < 1 || hi > extent) {
      termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
      return false;
    }
    // With gaps the target is walked with the same offsets and maps as the source, so the highest
    // source position must exist in the target extent too.
    if (gaps && hi > dimoutarray[i]) {
      termination::error_stop(tag_checks, msg_out_range, termination::prog_err_id);
      return false;
    }
    // Moves past the entries this dimension used; leaving early or skipping this would hand its
    // maps to the next dimension.
    k += depth;
  }
  // Ties the stated extents to the elements really present. Positions inside the extents are then
  // inside the array as well.
  if (source_extent > source_size) {
    termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
    return false;
  }
  // Target positions count from 1. A smaller start would also make the room computed in
  // copy_checks look larger than the array.
  if (stposoutarray < 1) {
    termination::error_stop(tag_checks, msg_out_range, termination::prog_err_id);
    return false;
  }
  // copy_checks measured the room against the stated size; this makes that size hold for the view
  // itself, so both checks are needed to bound the writes.
  if (sizeoutarray > target_size) {
    termination::error_stop(tag_checks, msg_out_small, termination::prog_err_id);
    return false;
  }
  return true;
}

// Holds an indexer for the length of a copy.
struct held_indexer {
  // Filled by indexer_init and given back in the destructor, so each way out of copy_region
  // releases it. Copying is deleted so that one holder makes one release.
  har_refs::scoped<indexing_types::indexer> d;
  held_indexer() = default;
  held_indexer(const held_indexer&) = delete;
  held_indexer& operator=(const held_indexer&) = delete;
  ~held_indexer() { indexing_types::indexer_release(d); }
};

// Converts the first n entries to 4 bytes without a range check. v must hold n entries, and
// extents and counts must have passed region_inside first, or values would be cut silently.
std::vector<std::int32_t> narrow(std::span<const std::int64_t> v, std::size_t n) {
  std::vector<std::int32_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int32_t>(v[i]);
  return out;
}

// Shared body of the copy_header members. It settles the layout, runs copy_checks and then
// region_inside, and only then builds the indexers and copies, so a failed check leaves the target
// untouched. Without gaps the elements are packed one after another from stposoutarray; with gaps
// each keeps its source position inside a block of extents dimoutarray.
template <typename Src, typename Dst>
void copy_region(std::string_view tag, std::string_view copystyle, const copy_region_args& r,
                 har_arrays::view1d<const Src> array, har_arrays::view1d<Dst> outarray) {
  const std::int32_t acdim = r.acdim;
  const std::span<const std::int32_t> nssmap = r.nssmap, ssdecn = r.ssdecn;
  const std::span<const std::int64_t> ssmp = r.ssmp, ssmpst = r.ssmpst, ssios = r.ssios,
                                      numtousearray = r.numtousearray, dimarray = r.dimarray,
                                      stposarray = r.stposarray, dimoutarray = r.dimoutarray;
  const std::int64_t sizeoutarray = r.sizeoutarray, stposoutarray = r.stposoutarray;
  // An empty region: nothing is checked, read or written.
  if (std::find(numtousearray.begin(), numtousearray.end(), 0) != numtousearray.end()) return;

  // Trailing blanks are ignored, so a blank-padded style is accepted. The test comes after the one
  // for an empty region, so an unknown style is reported only when there is something to copy.
  const std::string_view style = fixed_text::trim_right(copystyle);
  bool gaps = false;
  if (style == "gaps") {
    gaps = true;
  } else if (style != "nogaps") {
    termination::error_stop(tag, msg_style, termination::prog_err_id);
    return;
  }

  if (!copy_checks(acdim, gaps, nssmap, stposarray, dimarray, numtousearray, dimoutarray, stposoutarray,
                   sizeoutarray))
    return;
  // A view without a base counts as size 0, so it fails the size checks instead of being read or
  // written.
  if (!region_inside(r, gaps, array.base == nullptr ? 0 : array.size, outarray.base == nullptr ? 0 : outarray.size))
    return;

  const std::int32_t ndim = std::max(acdim, 0);
  const auto n = static_cast<std::size_t>(ndim);
  // Leading dimensions taken whole lie consecutively in the source and can be copied as one run.
  const std::int32_t nmemcont =
      har_data_write_methods::determine_mem_cont_dim(acdim, numtousearray, dimarray, nssmap, stposarray);

  std::vector<std::int64_t> offsets(n);
  std::vector<indexing_types::mappings> mapping;
  // Without dimensions there is nothing to map; offsets and mapping stay empty and the indexer is
  // given no maps.
  if (ndim > 0) {
    indexing_types::process_mapping(acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, stposarray, numtousearray, mapping,
                                    offsets);
  }
  const std::vector<std::int32_t> offsets4 = narrow(offsets, n);
  const std::vector<std::int32_t> counts4 = narrow(numtousearray, numtousearray.size());
  const std::optional<std::span<const indexing_types::mappings>> maps =
      ndim > 0 ? std::optional<std::span<const indexing_types::mappings>>(mapping) : std::nullopt;

  held_indexer source;
  indexing_types::indexer_init(source.d, narrow(dimarray, n), offsets4, counts4, maps);

  // Copies one consecutive run between 1-based positions, converting each element through
  // har_blocks::convert. Elements go in ascending order, so if the views overlapped, a later read
  // could see a value already written.
  auto copy_run = [&](std::int64_t from, std::int64_t to, std::int64_t length) {
    for (std::int64_t e = 0; e < length; ++e) outarray(to + e) = har_blocks::convert<Dst>(array(from + e));
  };

  if (!gaps) {
    // For extents {4, 3}, counts {4, 2} and starts {1, 2}, one dimension is whole: the run is 4
    // and the source offsets are 5 and 9, giving 8 packed elements in two runs.
    const std::int64_t run = product(numtousearray, nmemcont);
    // Stepping at this level skips the dimensions already covered by the run. nmemcont can equal
    // the number of dimensions, so the indexer needs one level more than it has dimensions.
    indexing_types::index_sub& level = source.d->inds[static_cast<std::size_t>(nmemcont)];
    std::int64_t copied = 0;
    // Offset and end flag are read through pointers on each pass, because the increment changes
    // them.
    while (!*source.d->at_end) {
      copy_run(*source.d->offset, stposoutarray + copied, run);
      copied += run;
      level.do_increment(level);
    }
    return;
  }

  // The same question for the target: how many leading dimensions does the copy fill completely,
  // without a map? A dimension that is only partly filled leaves a gap and ends the run.
  std::int32_t nmemcontout = 0;
  while (nmemcontout < ndim && dimoutarray[static_cast<std::size_t>(nmemcontout)] ==
                                   numtousearray[static_cast<std::size_t>(nmemcontout)] &&
         nssmap[static_cast<std::size_t>(nmemcontout)] == 0)
    ++nmemcontout;
  // A run has to be consecutive on both sides. With source extents and counts {1, 3} and target
  // extents {2, 3}, the source allows 2 whole dimensions but the target 0, so single elements are
  // copied.
  const std::int32_t m = std::min(nmemcont, nmemcontout);
  const std::int64_t run = product(numtousearray, m);

  held_indexer target;
  // Only the extents differ from the source indexer. Starts, counts and maps are shared, so source
  // elements 2 and 3 of an extent of 4 land at 2 and 3 of the target block, and its other places
  // are not written.
  indexing_types::indexer_init(target.d, narrow(dimoutarray, n), offsets4, counts4, maps);
  indexing_types::index_sub& source_level = source.d->inds[static_cast<std::size_t>(m)];
  indexing_types::index_sub& target_level = target.d->inds[static_cast<std::size_t>(m)];
  bool together = true;
  while (!*source.d->at_end) {
    // Tested before the copy, so that no run is written from a target offset past its end.
    if (*target.d->at_end) {
      together = false;
      break;
    }
    // Both the start and the indexer offset count from 1, hence the - 1: start 11 and offset 1
    // give position 11.
    copy_run(*source.d->offset, stposoutarray - 1 + *target.d->offset, run);
    source_level.do_increment(source_level);
    target_level.do_increment(target_level);
  }
  // Both indexers walk the same counts from the same level and should finish on the same pass;
  // either one ending first means the copy is incomplete or misplaced.
  if (!together || !*target.d->at_end) termination::error_stop(tag, msg_iterators, termination::prog_err_id);
}

}  // namespace

namespace har_data_write_methods {

// Runs the checks on their own, for a caller that does not go through copy_region. The outcome is
// only reported through the stop, not returned, and the positions behind maps and shifts are not
// examined.
void test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray,
                     std::int64_t stposoutarray, std::int64_t sizeoutarray) {
  copy_checks(acdim, copywithgaps, nssmap, stposarray, dimarray, numtousearray, dimoutarray, stposoutarray,
              sizeoutarray);
}

// Counts the leading dimensions that are used whole, from start 1 and without maps or shifts. It
// stops at the first that is not, since later ones are no longer consecutive: extents {4, 3, 5}
// with counts {4, 2, 5} give 1. Spans that are too short end the count instead of being read past
// their end.
std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray) {
  std::int32_t nmemcont = 0;
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (i >= numtousearray.size() || i >= dimarray.size() || i >= nssmap.size() || i >= stposarray.size()) break;
    if (numtousearray[i] != dimarray[i] || nssmap[i] != 0 || stposarray[i] != 1) break;
    ++nmemcont;
  }
  return nmemcont;
}

// The source half of copy_checks, for callers with no target array in memory: the start of mapped
// dimensions and the end of each range. The second check runs even after the first has reported.
void test_write_input(std::span<const std::int64_t> stposarray, std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim) {
  // False for gaps lets the missing target extents pass as an empty span.
  if (!spans_hold(acdim, false, nssmap, stposarray, dimarray, numtousearray, {})) {
    termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
    return;
  }
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (nssmap[i] > 0 && stposarray[i] != 1) {
      termination::error_stop(tag_checks, msg_map_start, termination::prog_err_id);
      // Given back by a context: one report of this check, then the next check.
      break;
    }
  }
  for (std::int32_t d = 0; d < acdim; ++d) {
    const auto i = static_cast<std::size_t>(d);
    if (stposarray[i] + numtousearray[i] - 1 > dimarray[i]) {
      termination::error_stop(tag_checks, msg_in_range, termination::prog_err_id);
      // Given back by a context: one report of this check.
      break;
    }
  }
}

}  // namespace har_data_write_methods

// ------------------------------------------------------------ the members

namespace har_data_write_r_r {
namespace {
constexpr std::string_view copy_tag = "copy_Header_r_r";
}
// Like its siblings below, only picks the element types and the tag, and packs the arguments in
// the field order of copy_region_args. The arrays stay with the caller; nothing here is allocated
// for the elements.
void copy_header_r_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray) {
  copy_region<float, float>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_r_r

namespace har_data_write_d_d {
namespace {
constexpr std::string_view copy_tag = "copy_Header_d_d";
}
void copy_header_d_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray) {
  copy_region<double, double>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_d_d

namespace har_data_write_i_i {
namespace {
constexpr std::string_view copy_tag = "copy_Header_i_i";
}
void copy_header_i_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray) {
  copy_region<std::int32_t, std::int32_t>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_i_i

namespace har_data_write_r_d {
namespace {
constexpr std::string_view copy_tag = "copy_Header_r_d";
}
// Source and target differ in element type here, so sizes and positions are counted in elements,
// not bytes.
void copy_header_r_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray) {
  copy_region<float, double>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_r_d

namespace har_data_write_i_d {
namespace {
constexpr std::string_view copy_tag = "copy_Header_i_d";
}
void copy_header_i_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray) {
  copy_region<std::int32_t, double>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_i_d

namespace har_data_write_i_r {
namespace {
constexpr std::string_view copy_tag = "copy_Header_i_r";
}
void copy_header_i_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray) {
  copy_region<std::int32_t, float>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
namespace {
constexpr std::string_view copy_tag = "copy_Header_d_r";
}
// The target type is narrower than the source; how a value is turned into it is decided in
// har_blocks::convert, not here.
void copy_header_d_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray) {
  copy_region<double, float>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_d_r

namespace har_data_write_r_i {
namespace {
constexpr std::string_view copy_tag = "copy_Header_r_i";
}
// Turning a real value into an integer is likewise left to har_blocks::convert, one element at a
// time.
void copy_header_r_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray) {
  copy_region<float, std::int32_t>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_r_i

namespace har_data_write_d_i {
namespace {
constexpr std::string_view copy_tag = "copy_Header_d_i";
}
void copy_header_d_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray) {
  copy_region<double, std::int32_t>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_d_i

namespace har_data_write_l_l {
namespace {
constexpr std::string_view copy_tag = "copy_Header_l_l";
}
void copy_header_l_l(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const har_arrays::logical4> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<har_arrays::logical4> outarray) {
  copy_region<har_arrays::logical4, har_arrays::logical4>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
namespace {
constexpr std::string_view copy_tag = "copy_Header_q_q";
}
// The elements are 64 bits wide, but the extents and counts are still held to the 4-byte limit
// that region_inside applies.
void copy_header_q_q(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int64_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int64_t> outarray) {
  copy_region<std::int64_t, std::int64_t>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_q_q

namespace har_data_write_c_c {
namespace {
constexpr std::string_view copy_tag = "copy_Header_c_c";
}
// Each character is an element of its own and no string length is passed, so extents, counts and
// starts are in characters. To copy whole strings, their length has to be one of the dimensions.
void copy_header_c_c(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const char> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<char> outarray) {
  copy_region<char, char>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
namespace {
constexpr std::string_view copy_tag = "copy_Header_s_c";
}
// Source and target both hold m_str::str elements, each handled as one element whatever its
// length. An invalid style or indexers out of step are reported under copy_Header_s_c.
void copy_header_s_s(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const m_str::str> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<m_str::str> outarray) {
  copy_region<m_str::str, m_str::str>(copy_tag, copystyle,
                   {acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray, dimarray, stposarray, dimoutarray,
                    sizeoutarray, stposoutarray},
                   array, outarray);
}
}  // namespace har_data_write_s_c
