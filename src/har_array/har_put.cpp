// The array put routines: a 7-dimensional real array or part of it as a header,
// with or without labelling (put7r, put7re), and putv3haess, which writes a
// part of an array of any type with its labelling or copies it into an output
// array, after checking that every start, count, map and shift stays inside.

#include "har_array/har_put.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "har/har_construct.h"
#include "har/har_copy.h"
#include "har/har_files.h"
#include "har/har_indexer.h"
#include "har/har_labels.h"
#include "har/har_writer.h"
#include "har_array/echo.h"

namespace putheaders {

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::string_view putv3haess_tag = "PUTV3HAESS";
constexpr std::string_view put7r_tag = "put7r";
constexpr std::string_view determine_tag = "determine_in_out_types";
constexpr std::string_view putheaders_tag = "putheaders";
// Kept as a 64-bit value so that comparisons with 64-bit sizes, and the + 1 used below when a
// product is capped, are done without overflow.
constexpr std::int64_t max_int4 = std::numeric_limits<std::int32_t>::max();
// Most dimensions of putv3haess in all (the string counts as one).
constexpr std::int32_t max_dims = 14;

// The view borrows the caller's memory and copies nothing. It must not be used after the put
// routine returns, which is why the data is detached from the header once it is written.
template <typename T>
view1d<T> writable(std::span<const T> s) {
  // The writers only read through the view; the container's view type is
  // the same for reading and writing.
  return view1d<T>(const_cast<T*>(s.data()), static_cast<std::int64_t>(s.size()));
}

// The cast checks nothing, so a dimension or count above 2147483647 has to be refused before it
// gets here; part_inside and subsets_inside do that.
std::vector<std::int32_t> narrow(std::span<const std::int64_t> v) {
  std::vector<std::int32_t> out;
  out.reserve(v.size());
  for (std::int64_t x : v) out.push_back(static_cast<std::int32_t>(x));
  return out;
}

// The part (start, count in each of the dimensions) lies inside the array of
// the given extents, which the source holds (available elements), and every
// size fits a 4-byte integer.
bool part_inside(std::span<const std::int64_t> dims, std::span<const std::int64_t> start,
                 std::span<const std::int64_t> count, std::int64_t available, std::string_view tag) {
  std::int64_t total = 1;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    // Positions count from 1, so the last one used is start + count - 1. In a dimension of 10,
    // start 4 with count 7 ends at 10 and passes, while count 8 ends at 11 and is refused. A count
    // of 0 has no last position, so the end test is skipped for it.
    if (dims[i] < 0 || dims[i] > max_int4 || count[i] < 0 || count[i] > max_int4 || start[i] < 1 ||
        (count[i] > 0 && start[i] + count[i] - 1 > dims[i])) {
      // The return after the stop keeps the caller from registering or writing anything should
      // error_stop come back.
      termination::error_stop(tag, "Out of Range input Carray", termination::prog_err_id);
      return false;
    }
    // The running product is capped at 2147483648. The next factor is at most 2147483647, so the
    // multiplication stays within 64 bits however many dimensions follow. A zero extent makes the
    // total 0 and it stays 0, so an empty array needs no elements.
    total = dims[i] == 0 || total == 0 ? 0 : std::min<std::int64_t>(total * dims[i], max_int4 + std::int64_t{1});
  }
  // The whole array has to be present, not just the part: dimensions 3 by 4 need 12 elements even
  // when a single one is written.
  if (total > available) {
    termination::error_stop(tag, "Array smaller than its dimensions", termination::prog_err_id);
    return false;
  }
  return true;
}

// The header's array is the caller's: once written, the index no longer
// refers to it.
void detach_data(std::int32_t unitnr, std::string_view header) {
  // Call this after write_header_to_file, which still needs the data. A header that is not in the
  // index leaves nothing to detach.
  har_refs::scoped<header_index_types::header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  har_refs::scoped<header_info_types::header_info> data;
  m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, m_str::str("DATA"), data);
  // The views made by writable point into the caller's array, so their container is taken down
  // here. One marked should_release is left alone.
  if (data != nullptr && !data->in_data.should_release) data_container_types::data_container_destroy(data->in_data);
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(hindex);
}

// The key is the one filled in by the set_header call just before, so the two calls belong
// together and in that order.
void add_friend_of_data(std::int32_t unitnr, std::string_view header, const m_str::str& key) {
  create_header_methods::add_header_friend(unitnr, header, m_str::str("DATA"), key);
}

// The walk over the part of a 7-dimensional real array, and its registration
// as the header's "DATA" sub-header. False when the part was refused.
bool register_part7(std::int32_t unitnr, std::string_view header, std::span<const float> arr, const sizes7& dimarr,
                    const sizes7& stposarray, const sizes7& hmtowritearray, indexing_types::indexer*& walk) {
  // The check comes before the narrowing casts and before any registration, so a refused part
  // leaves the header and walk untouched.
  if (!part_inside(dimarr, stposarray, hmtowritearray, static_cast<std::int64_t>(arr.size()), put7r_tag)) return false;
  const std::vector<std::int32_t> dims = narrow(dimarr);
  const std::vector<std::int32_t> start = narrow(stposarray);
  const std::vector<std::int32_t> count = narrow(hmtowritearray);
  // The indexer gets the full extents as well as the part, because the elements of a part need not
  // be adjacent in memory. The caller owns walk from here on and gives it up through finish.
  indexing_types::indexer_init(walk, dims, start, count);
  data_args args;
  args.rdat = writable(arr);
  // The registered data refers to the walk, so the walk must stay alive until the header has been
  // written.
  args.index = walk;
  create_header_methods::set_header_data_obj(unitnr, header, 'r', std::nullopt, args);
  return true;
}

// The order matters: the writer needs both the array and the walk, detach_data then removes the
// container that was given the walk, and last the caller's own hold on the walk is released.
void finish(std::int32_t unitnr, std::string_view header, indexing_types::indexer*& walk) {
  har_data_write::write_header_to_file(unitnr, header);
  detach_data(unitnr, header);
  indexing_types::indexer_release(walk);
}

// Unused dimensions become 1 rather than 0, which keeps the product of the sizes the same: 2 by 3
// by five ones is still 6 elements among 15 entries.
std::array<std::int64_t, 15> sizes_of7(const sizes7& s) {
  std::array<std::int64_t, 15> out{};
  out.fill(1);
  std::copy(s.begin(), s.end(), out.begin());
  return out;
}

// --------------------------------------------------------- putv3haess checks

// A code of one position per flag (its letter when the flag is set, else a
// blank), left-adjusted; letters receives the number of flags set.
std::string flag_code(std::initializer_list<std::pair<bool, char>> flags, std::size_t width, int& letters) {
  // With four flags and just the second set, the code grows to " d  ", is trimmed to "d  " and
  // padded to "d   ", with letters 1. With the first and third set it is "r i " and letters is 2,
  // which the caller shows in its message.
  std::string code;
  letters = 0;
  for (const auto& [on, letter] : flags) {
    code += on ? letter : ' ';
    if (on) ++letters;
  }
  // Trimming moves a single letter to the front, where putv3haess_body reads it as the first
  // character.
  return fixed_text::pad(fixed_text::trim_left(code), width);
}

// The subset arguments of the dimensions, the part, and the source size:
// every subset named exists, every map position lies in its subset's map and
// the final positions inside the dimension, every shifted start keeps the part
// inside, and the source holds the array. Entries of the counts beyond the
// dimensions in use are 1 (or 0 for a copy, which then copies nothing).
bool subsets_inside(const putv3haess_args& a, std::int32_t ndims, std::span<const std::int64_t> dims,
                    std::span<const std::int64_t> start, std::span<const std::int64_t> count,
                    std::span<const std::int32_t> nssmap, std::int64_t available, bool copying) {
  const auto nd = static_cast<std::size_t>(ndims);
  // The counts arrive with their full tail, so with 2 dimensions in use the entries from the third
  // on are tested here.
  for (std::size_t i = nd; i < count.size(); ++i) {
    if (count[i] != 1 && !(copying && count[i] == 0)) {
      termination::error_stop(putv3haess_tag, "Count beyond the dimensions in use is not 1", termination::prog_err_id);
      return false;
    }
  }
  std::int64_t total = 1;
  std::size_t k = 0;  // entries of ssdecn used so far
  // A subset number may index either table, depending on the sign of the dimension's nssmap entry,
  // so it must lie within the shorter one.
  const std::size_t nsubsets = std::min(a.ssmpst.size(), a.ssios.size());
  for (std::size_t i = 0; i < nd; ++i) {
    // A start here is a position within the subset, not yet within the dimension. That is why its
    // end is not compared with the extent until maps or shifts have been applied below.
    if (dims[i] < 0 || dims[i] > max_int4 || count[i] < 0 || count[i] > max_int4 || start[i] < 1 ||
        start[i] > max_int4) {
      termination::error_stop(putv3haess_tag, "Out of Range input Carray", termination::prog_err_id);
      return false;
    }
    total = dims[i] == 0 || total == 0 ? 0 : std::min<std::int64_t>(total * dims[i], max_int4 + std::int64_t{1});
    // The sign chooses the kind of subset: positive means that many maps, negative that many
    // shifts, and 0 neither. The value is widened before it is negated, since the lowest 4-byte
    // integer has no positive counterpart in 4 bytes.
    const std::int32_t d = nssmap[i];
    const std::size_t nsub = static_cast<std::size_t>(d < 0 ? -static_cast<std::int64_t>(d) : d);
    // The entries of ssdecn are used up in dimension order. For nssmap 2, 0, -1 the first
    // dimension takes entries 1 and 2, the second none and the third entry 3.
    if (k + nsub > a.ssdecn.size()) {
      termination::error_stop(putv3haess_tag, "Subset number out of range", termination::prog_err_id);
      return false;
    }
    for (std::size_t j = 0; j < nsub; ++j) {
      const std::int32_t s = a.ssdecn[k + j];
      // This test has to come before the loops below, which use the number minus 1 as an index
      // into ssmpst or ssios without looking again.
      if (s < 1 || static_cast<std::size_t>(s) > nsubsets) {
        termination::error_stop(putv3haess_tag, "Subset number out of range", termination::prog_err_id);
        return false;
      }
    }
    if (d > 0) {
      // A map may jump about, so testing the two ends would not be enough and each position is
      // followed through the maps in turn. With a map that starts at 1 and holds 2, 5, 7, position
      // 2 gives at = 1 + 2 - 1 = 2 and x = 5. If a second map starts at 4, that 5 is looked up at
      // 4 + 5 - 1 = 8.
      for (std::int64_t j = 1; j <= count[i]; ++j) {
        std::int64_t x = start[i] + j - 1;
        for (std::size_t m = 0; m < nsub; ++m) {
          const std::int64_t at = a.ssmpst[static_cast<std::size_t>(a.ssdecn[k + m] - 1)] + x - 1;
          if (at < 1 || at > static_cast<std::int64_t>(a.ssmp.size())) {
            termination::error_stop(putv3haess_tag, "Subset map outside the array", termination::prog_err_id);
            return false;
          }
          x = a.ssmp[static_cast<std::size_t>(at - 1)];
        }
        // What comes out of the last map is a position in the array itself; the values in between
        // served as positions in the next map.
        if (x < 1 || x > dims[i]) {
          termination::error_stop(putv3haess_tag, "Subset map outside the array", termination::prog_err_id);
          return false;
        }
      }
    } else {
      // Shifts move the part as a block, so they can be summed and the two ends tested. Start 1,
      // shift 3 and count 4 cover positions 4 to 7, which fits an extent of 7 but not 6. Without
      // subsets the sum is just the start.
      std::int64_t first = start[i];
      for (std::size_t m = 0; m < nsub; ++m) first += a.ssios[static_cast<std::size_t>(a.ssdecn[k + m] - 1)];
      if (count[i] > 0 && (first < 1 || first + count[i] - 1 > dims[i])) {
        termination::error_stop(putv3haess_tag, "Out of Range input Carray", termination::prog_err_id);
        return false;
      }
    }
    // Moves on to the next dimension's entries; it must also happen for a dimension whose count is
    // 0, or later dimensions would read the wrong subsets.
    k += nsub;
  }
  if (total > available) {
    termination::error_stop(putv3haess_tag, "Array smaller than its dimensions", termination::prog_err_id);
    return false;
  }
  return true;
}

// The element types follow from the two spans, so the copier passed in must be the one for that
// pair; its last two letters give source, then target. The arguments go on as the caller gave
// them, without the extra string dimension, since strings are refused before this point.
template <typename Src, typename Dst, typename Copier>
void copy_part(const putv3haess_args& a, std::span<const Src> src, std::span<Dst> out, std::int64_t outstart,
               Copier copier) {
  copier(a.numdims, a.copystyle, a.nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.hmtowritearray, a.dimarray,
         a.stposarray, writable(src), a.outarraydims, static_cast<std::int64_t>(out.size()), outstart,
         view1d<Dst>(out.data(), static_cast<std::int64_t>(out.size())));
}

void copy_instead(const putv3haess_args& a, char source, char target) {
  if (source == 'c') {
    termination::error_stop(putheaders_tag, "String copy NYI", termination::prog_err_id);
    return;
  }
  if (target == 'i' && source == 'r') {
    termination::error_stop(putv3haess_tag, "no real to int or char", termination::prog_err_id);
    return;
  }
  if (target == 'i' && source == 'd') {
    termination::error_stop(putv3haess_tag, "no double to int or char", termination::prog_err_id);
    return;
  }
  // After the refusals above, a real or double source has target 'r' or 'd', so a plain else
  // stands for 'd' in those two cases. An integer source can go to all three targets.
  switch (source) {
    case 'r':
      if (target == 'r') copy_part(a, a.singlearr, a.outarray, a.outarraystartpos, har_data_write_r_r::copy_header_r_r);
      else copy_part(a, a.singlearr, a.outarraydbl, a.outarraydblstartpos, har_data_write_r_d::copy_header_r_d);
      break;
    case 'd':
      if (target == 'r') copy_part(a, a.doublearr, a.outarray, a.outarraystartpos, har_data_write_d_r::copy_header_d_r);
      else copy_part(a, a.doublearr, a.outarraydbl, a.outarraydblstartpos, har_data_write_d_d::copy_header_d_d);
      break;
    case 'i':
      if (target == 'r') copy_part(a, a.intarr, a.outarray, a.outarraystartpos, har_data_write_i_r::copy_header_i_r);
      else if (target == 'd') copy_part(a, a.intarr, a.outarraydbl, a.outarraydblstartpos, har_data_write_i_d::copy_header_i_d);
      else copy_part(a, a.intarr, a.outintarray, a.outintarraystartpos, har_data_write_i_i::copy_header_i_i);
      break;
    default:
      break;
  }
}

// Registers the set and element information of hsei (coeffdim arguments,
// dimensions the counts written) and ties it to "DATA".
void register_labelling(const putv3haess_args& a) {
  // The caller must have made sure that hsei is not null. The key is filled by one call, used at
  // once to tie that sub-header to "DATA", and then filled again by the next.
  const krbas1_procedures::tphasetandeltinfo& h = *a.hsei;
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(a.unitnr, a.header, h.csname.view(), key);
  add_friend_of_data(a.unitnr, a.header, key);
  // The limit of 15 matches the entries of hmtowritearray read in the loop; a negative coeffdim
  // gives no arguments at all.
  const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(h.coeffdim, 0, 15));
  std::vector<std::string_view> setnames;
  std::string statuses;
  std::vector<std::int32_t> addresses, dims, numbers;
  for (std::size_t i = 0; i < n; ++i) {
    setnames.push_back(h.setnames[i].view());
    statuses += h.argstatus[i];
    addresses.push_back(static_cast<std::int32_t>(h.argelad[i]));
    // The labelling describes the array as it stands on the file, so it takes the counts written
    // and not the extents in memory.
    dims.push_back(static_cast<std::int32_t>(a.hmtowritearray[i]));
    numbers.push_back(static_cast<std::int32_t>(h.argelno[i]));
  }
  std::string_view elements;
  if (h.stel) {
    // The shorter of the text held and the stated size is used: 48 characters held with a size of
    // 36 give 36, and a negative size gives none. The view points into the storage of hsei.
    const std::size_t have = std::min<std::size_t>(h.stel->size(), static_cast<std::size_t>(std::max<std::int64_t>(h.totalsizestel, 0)));
    elements = std::string_view(h.stel->data(), have);
  }
  create_header_methods::set_header_setel_info_via_hname(a.unitnr, a.header, setnames, statuses, elements,
                                                         h.lenstringsinstel, addresses, dims, numbers, key);
  add_friend_of_data(a.unitnr, a.header, key);
}

// Control runs in one direction: choose the source and target, build the shape, check it, then
// either copy and return or register, write, detach and echo. Nothing is registered before the
// checks have passed.
void putv3haess_body(const putv3haess_args& a, termination::status_ref errmes) {
  int nsource = 0;
  const std::string source_code = flag_code(
      {{a.writefromsingle, 'r'}, {a.writefromdouble, 'd'}, {a.writefromint, 'i'}, {a.writefromchar, 'c'}}, 4, nsource);
  // No flag set is refused here too, so beyond this point the first character of source_code is a
  // real type letter.
  if (nsource != 1) {
    termination::error_stop(determine_tag, "Multiple From arguments: " + source_code, termination::prog_err_id);
    return;
  }
  int ntarget = 0;
  const std::string target_code =
      flag_code({{a.copytooutarray, 'r'}, {a.copytooutarraydbl, 'd'}, {a.copytooutintarray, 'i'}}, 4, ntarget);
  // Having no target is allowed and means that the part goes to the file.
  if (ntarget > 1) {
    termination::error_stop(determine_tag, "Multiple Copy arguments: " + target_code, termination::prog_err_id);
    return;
  }
  const char source = source_code[0];
  const bool chars = source == 'c';

  // The part in the layout of the walk: for strings the string is a first
  // dimension of its own.
  std::vector<std::int64_t> dims, start, count;
  std::vector<std::int32_t> nssmap;
  const std::int32_t ndims = a.numdims + (chars ? 1 : 0);
  // The string dimension counts towards the limit, so strings can have 13 further dimensions and
  // numbers 14. The test must precede the use of numdims as an offset into the 15-entry arrays
  // below.
  if (a.numdims < 0 || ndims > max_dims) {
    termination::error_stop(putv3haess_tag, "Too many dimensions", termination::prog_err_id);
    return;
  }
  if (chars) {
    if (a.lenstringstowrite < 0 || a.lenstringstowrite > a.lenstringsinmemory) {
      termination::error_stop(putv3haess_tag, "Strings to write longer than in memory", termination::prog_err_id);
      return;
    }
    // The extent is the length in memory and the count the length to write. With 12 and 8, the
    // walk takes the first 8 characters of a string and passes over the other 4. The source size
    // is then counted in characters, so 5 such strings need 60.
    dims.push_back(a.lenstringsinmemory);
    start.push_back(1);
    count.push_back(a.lenstringstowrite);
    // A zero keeps the string dimension from using up entries of ssdecn, which belong to the
    // caller's dimensions.
    nssmap.push_back(0);
  }
  const auto nd = static_cast<std::size_t>(a.numdims);
  dims.insert(dims.end(), a.dimarray.begin(), a.dimarray.begin() + nd);
  start.insert(start.end(), a.stposarray.begin(), a.stposarray.begin() + nd);
  // Unlike the other three, the counts are taken with their whole tail, so that subsets_inside can
  // refuse a stray value beyond the dimensions in use.
  count.insert(count.end(), a.hmtowritearray.begin(), a.hmtowritearray.end());
  nssmap.insert(nssmap.end(), a.nssmap.begin(), a.nssmap.begin() + nd);
  const std::int64_t available = chars             ? static_cast<std::int64_t>(a.chararr.size())
                                 : source == 'r'   ? static_cast<std::int64_t>(a.singlearr.size())
                                 : source == 'd'   ? static_cast<std::int64_t>(a.doublearr.size())
                                                   : static_cast<std::int64_t>(a.intarr.size());
  if (!subsets_inside(a, ndims, dims, start, count, nssmap, available, ntarget == 1)) return;

  // A copy returns before anything touches the header, so the unit and header name play no part in
  // it.
  if (ntarget == 1) {
    copy_instead(a, source, target_code[0]);
    return;
  }

  char file_type = source;
  // This changes the type on the file, not the one in memory: the data is still handed over as
  // doubles below, under the type letter 'r'.
  if (source == 'd' && (a.writeassingle || krbas1::vars().writehav3char == 'n')) file_type = 'r';

  // The walk over the part, through the subset maps.
  std::vector<indexing_types::mappings> maps;
  std::vector<std::int64_t> offsets(static_cast<std::size_t>(ndims), 1);
  // This fills maps and offsets from the subset arguments. The walk is then built from offsets,
  // not from the caller's starts, so that shifts and maps take effect.
  indexing_types::process_mapping(ndims, nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, start, count, maps, offsets);
  har_refs::scoped<indexing_types::indexer> walk;
  indexing_types::indexer_init(walk, narrow(dims), narrow(offsets), narrow(count),
                               std::span<const indexing_types::mappings>(maps));
  maps.clear();

  data_args args;
  args.index = walk;
  switch (source) {
    case 'r':
      args.rdat = writable(a.singlearr);
      break;
    case 'd':
      args.ddat = writable(a.doublearr);
      break;
    case 'i':
      args.idat = writable(a.intarr);
      break;
    default:
      args.cdat = writable(std::span<const char>(a.chararr.data(), a.chararr.size()));
      break;
  }
  // "DATA" has to be registered first, because the names and labelling that follow are tied to it.
  create_header_methods::set_header_data_obj(a.unitnr, a.header, file_type, std::nullopt, args);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(a.unitnr, a.header, a.lname, key);
  add_friend_of_data(a.unitnr, a.header, key);
  if (a.writse) {
    if (a.hsei == nullptr) {
      indexing_types::indexer_release(walk);
      termination::error_stop(putv3haess_tag, "No set and element information given", termination::prog_err_id);
      return;
    }
    register_labelling(a);
  }
  // The same order as in finish: write, detach, and release the walk last.
  har_data_write::write_header_to_file(a.unitnr, a.header);
  detach_data(a.unitnr, a.header);
  // The echo is the one step that receives errmes; without report the caller's status is left as
  // it was.
  if (a.report) {
    rprwhsv3("w", std::string_view(&file_type, 1), 15, a.hmtowritearray, a.lenstringstowrite, true, a.header, 78,
             errmes);
  }
  indexing_types::indexer_release(walk);
}

}  // namespace

// A refused part returns before the write and the echo. errmes is passed to the echo alone, so it
// is not touched when report is false.
void put7r(std::int32_t unitnr, std::string_view header, std::span<const float> arr, const sizes7& dimarr,
           const sizes7& stposarray, const sizes7& hmtowritearray, std::string_view /*lname*/, bool report,
           termination::status_ref errmes) {
  har_refs::scoped<indexing_types::indexer> walk;
  if (!register_part7(unitnr, header, arr, dimarr, stposarray, hmtowritearray, walk)) return;
  finish(unitnr, header, walk);
  if (report) rprwhsv3("w", "r", 7, sizes_of7(hmtowritearray), 12, true, header, 78, errmes);
}

void put7re(std::int32_t unitnr, std::string_view header, std::span<const float> arr, const sizes7& dimarr,
            const sizes7& stposarray, const sizes7& hmtowritearray, bool writse, bool /*acdmkn*/, std::int32_t acdim,
            std::string_view csname, bool stknow, std::int32_t ddset, std::span<const std::string_view> stname,
            std::string_view stelst, std::span<const std::int32_t> elno, std::span<const std::int32_t> elad,
            std::int32_t mmel, std::span<const std::string_view> stel, std::string_view lname, bool report,
            termination::status_ref errmes) {
  // Handing over to put7r happens before a walk exists, so there is nothing to release here. The
  // long name is lost on this path, as put7r does not use it.
  if (!stknow) {
    put7r(unitnr, header, arr, dimarr, stposarray, hmtowritearray, lname, report, errmes);
    return;
  }
  har_refs::scoped<indexing_types::indexer> walk;
  if (!register_part7(unitnr, header, arr, dimarr, stposarray, hmtowritearray, walk)) return;
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(unitnr, header, csname, key);
  add_friend_of_data(unitnr, header, key);
  if (writse) {
    // At most 7 arguments, each with its set name and status.
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(acdim, 0, std::min<std::int64_t>({7, static_cast<std::int64_t>(stname.size()),
                                                                    static_cast<std::int64_t>(stelst.size())})));
    // Taking the smallest of ddset and the two lengths keeps the first(ne) calls below within
    // their spans; a negative ddset gives 0.
    const auto ne = static_cast<std::size_t>(std::clamp<std::int64_t>(ddset, 0, std::min(elno.size(), elad.size())));
    // The first name sets the width for the whole list, with at least 1 so that an empty list or
    // an empty first name still gives a usable record length.
    const std::size_t width = stel.empty() ? 1 : std::max<std::size_t>(stel.front().size(), 1);
    std::string joined;
    const auto nel = static_cast<std::size_t>(std::clamp<std::int64_t>(mmel, 0, static_cast<std::int64_t>(stel.size())));
    // The names become one text of fixed-width records, so a name is found by its number: with
    // width 4, "coal" and "oil" join as "coaloil " and a third name would begin at the ninth
    // character.
    for (std::size_t k = 0; k < nel; ++k) joined += fixed_text::pad(stel[k], width);
    std::vector<std::int32_t> dims;
    for (std::size_t i = 0; i < n; ++i) dims.push_back(static_cast<std::int32_t>(dimarr[i]));
    create_header_methods::set_header_setel_info_via_hname(
        unitnr, header, stname.first(n), stelst.substr(0, n), joined, static_cast<std::int32_t>(width),
        elad.first(ne), dims, elno.first(ne), key);
    add_friend_of_data(unitnr, header, key);
  }
  create_header_methods::set_header_lname_via_hname(unitnr, header, lname, key);
  add_friend_of_data(unitnr, header, key);
  // This writes the header with what has been registered so far, so the names and labelling must
  // all be in place before it.
  finish(unitnr, header, walk);
  if (report) rprwhsv3("w", "r", 7, sizes_of7(hmtowritearray), 12, true, header, 78, errmes);
}

void putv3haess(const putv3haess_args& args, termination::status_ref errmes) {
  // The guard lives until the body has returned, whichever of its early returns is taken, so the
  // routine's name is in force for the whole call.
  kr_callinfo::guard g(putv3haess_tag);
  putv3haess_body(args, errmes);
}

}  // namespace putheaders
