// What a header on an open Header Array file holds, answered from the open-file
// index: its metadata and labelling (get_header_info), and the conversion of a
// header to version 3, the reading of its unread data and the copy of its
// structure to another file.

#include "har/har_queries.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_objects.h"

namespace kr_header_interface {

namespace {

namespace dict = m_dict_str_header_info;
using header_index_types::header_index;
using header_index_types::subheader_of;
using header_info_types::header_info;

constexpr std::string_view tag_compile = "compile_meta";
constexpr std::string_view tag_se_info = "compile_SE_info";
constexpr std::string_view tag_copy = "copy_header";
constexpr std::string_view tag_get_info = "get_header_info";
constexpr std::string_view tag_basic = "meta_to_basic";
constexpr std::string_view tag_translate = "translate_header_info";

// The strings a sub-header holds in memory (none when it holds no strings).
std::int64_t string_count(const header_info* h) {
  // The type letter is tested before the size, so a sub-header whose data are numbers or not yet
  // read counts as 0 strings. A null h also gives 0, which lets callers pass the result of a
  // failed look-up.
  return h != nullptr && h->in_data.thisdata == 's' ? h->in_data.str_dat.size : 0;
}
// str_dat is indexed from 1, hence the test for at least one string before element 1 is taken.
// Without one the result is an empty text, the same value that stands for "no such friend" in the
// metadata.
m_str::str first_string(const header_info* h) {
  return string_count(h) >= 1 ? m_str::str_from_str(h->in_data.str_dat(1)) : m_str::str("");
}
// A result of 0 also stands for "no integer in memory", so it can't be told apart from a stored 0.
std::int32_t first_integer(const header_info* h) {
  if (h != nullptr && h->in_data.thisdata == 'i' && h->in_data.i_dat.size >= 1) return h->in_data.i_dat(1);
  return 0;
}

// The labelling of the arguments from the pairs (set name, key) of a
// "SetElStruc" sub-header.
void compile_se_info(header_index* hindex, const header_info* se, har_meta_type& meta) {
  // Two strings make one argument, and the division drops an odd last string: 5 strings give n =
  // 2. With n above 0, se is known to be non-null and to hold strings, which the loop below relies
  // on.
  const std::int64_t n = string_count(se) / 2;
  // setnames becomes present even when n is 0, and its presence is what later marks the metadata
  // as labelled. It starts empty and grows by one per argument, while the other three arrays get
  // their full size and their "no labelling" values at once.
  meta.setnames.emplace();
  meta.argstatus.emplace(static_cast<std::size_t>(n), ' ');
  meta.argpos.emplace(static_cast<std::size_t>(n), 0);
  meta.startinstel.emplace(static_cast<std::size_t>(n), 0);
  auto& status = *meta.argstatus;
  auto& pos = *meta.argpos;
  auto& start = *meta.startinstel;
  // An argument beyond the recorded dimensions counts as size 1: with dims {3}, argument 0 gives 3
  // and argument 1 gives 1. The same holds when no dimensions are present.
  auto dim_of = [&](std::int64_t j) -> std::int64_t {
    const auto i = static_cast<std::size_t>(j);
    return meta.dims && i < meta.dims->size() ? (*meta.dims)[i] : 1;
  };
  // Every name enters stel through here, so maxellen stays the length of the longest name in the
  // list. translate_header_info uses it as the slot width when it lays the names out side by side.
  auto append = [&](const m_str::str& name) {
    kr_list_str::list_str_append(meta.stel, name);
    meta.maxellen = std::max(meta.maxellen, m_str::ilen(name));
  };
  std::vector<m_str::str> keys;  // the labelling sub-header of each argument
  for (std::int64_t j = 0; j < n; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    // The pairs lie in a 1-based array: j = 0 reads strings 1 and 2, j = 1 reads strings 3 and 4.
    const m_str::str setname = m_str::str_from_str(se->in_data.str_dat(2 * j + 1));
    const m_str::str key = se->in_data.str_dat(2 * j + 2);
    meta.setnames->push_back(setname);
    meta.maxsetlen = std::max(meta.maxsetlen, m_str::ilen(setname));
    keys.push_back(key);
    // An argument labelled by the same sub-header as one met before takes
    // that argument's labelling. Arguments over one set name with labelling
    // sub-headers of their own (two single elements, or the whole set and
    // one element) keep their own.
    bool shared = false;
    // Only earlier arguments are searched, and both set name and key must match. For two arguments
    // over one set with the same key, the second gets the first one's start index, so stel holds
    // that set's names once.
    for (std::size_t e = 0; e < uj && !shared; ++e) {
      if (m_str::equals((*meta.setnames)[e], setname) && m_str::equals(keys[e], key)) {
        status[uj] = status[e];
        pos[uj] = pos[e];
        start[uj] = start[e];
        shared = true;
      }
    }
    // The copied labelling is complete, so nothing more may be appended to stel for this argument.
    if (shared) continue;
    har_refs::scoped<header_info> set = subheader_of(hindex, key);
    // A key without a sub-header leaves the argument at status blank, position 0 and start 0, and
    // goes on with the next one.
    if (set == nullptr) continue;
    // Taken before anything is appended, this is the 1-based index the argument's first name will
    // get. A set of 3 elements followed by a different set of 2 gives starts 1 and 4, with 5 names
    // in stel.
    const std::int32_t next = kr_list_str::list_str_size(meta.stel) + 1;
    if (m_str::equals_str_char(set->role, "ElementSet")) {
      status[uj] = 'k';
      start[uj] = next;
      // The element names must be in memory as strings, since string_count gives 0 otherwise and
      // any other dimension then ends in the error. The reference is dropped before error_stop,
      // and the return keeps the loop from going on should that call come back.
      if (string_count(set) != dim_of(j)) {
        header_info_types::header_info_release(set);
        termination::error_stop(tag_se_info, "Dim does not match set size", termination::prog_err_id);
        return;
      }
      for (std::int64_t k = 1; k <= string_count(set); ++k) append(set->in_data.str_dat(k));
    } else if (m_str::equals_str_char(set->role, "IntegerSet")) {
      // An integer set has no element names, so stel is not touched and the start index keeps its
      // 0.
      status[uj] = 'u';
    } else if (m_str::equals_str_char(set->role, "ElementInd")) {
      status[uj] = 'e';
      start[uj] = next;
      // A single element fixes its argument, so the size on file has to be 1. An argument without
      // a recorded dimension passes, because dim_of gives 1 for it.
      if (dim_of(j) != 1) {
        header_info_types::header_info_release(set);
        termination::error_stop(tag_se_info, "Element Index with dim /= 1", termination::prog_err_id);
        return;
      }
      append(first_string(set));
      har_refs::scoped<header_info> address;
      m_str::str address_key;
      // The address is looked up among the friends of the element's own sub-header, not those of
      // the data sub-header, so each single element finds its own position.
      header_index_types::get_header_friend_by_role(hindex, set->friends_list, "ElAddress", address, address_key);
      if (address == nullptr) {
        header_info_types::header_info_release(set);
        termination::error_stop(tag_se_info, "Element without address", termination::prog_err_id);
        return;
      }
      pos[uj] = first_integer(address);
      header_info_types::header_info_release(address);
    }
    header_info_types::header_info_release(set);
  }
}

}  // namespace

// Collects in two stages: plain attributes from the sub-header itself, then names and labelling
// from its friends by role. If the header isn't found, meta is left untouched. The references
// taken here are released on every path out.
void compile_har_meta_data(std::int32_t unitnr, const m_str::str& header, const m_str::str& subheader,
                           har_meta_type& meta) {
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header.view(), hindex, 0);
  if (hindex == nullptr) return;
  har_refs::scoped<header_info> hinfo = subheader_of(hindex, subheader);
  if (hinfo == nullptr) {
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_compile, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  meta.headerversion = hindex->headerversion;
  meta.headername = m_str::str_from_str(header);
  meta.data_type = hinfo->data_type;
  meta.dtype = std::string(hinfo->onfile_dtype.view());
  meta.storage = std::string(hinfo->onfile_storage.view());
  meta.max_str_len_data = hinfo->onfile_clen;
  // dims is made present even when the file's dimensions are not recorded, and is then empty. It
  // has to be filled before the friends are visited, because compile_se_info checks set sizes
  // against it.
  meta.dims.emplace();
  if (hinfo->onfile_dim) meta.dims->assign(hinfo->onfile_dim->begin(), hinfo->onfile_dim->end());
  meta.longname = m_str::str("");
  meta.symname = m_str::str("");
  meta.maxsetlen = 0;
  meta.maxellen = 0;
  // The list has to be set up before the friends loop, since compile_se_info only appends to it
  // and derives start indexes from its current size.
  kr_list_str::create_list_str(meta.stel, 70, "Stel");

  // A second "SetElStruc" is refused because compile_se_info replaces the per-argument arrays but
  // goes on appending to stel, which would mix names of two labellings in one list.
  bool se_seen = false;
  const std::int32_t nfriends = kr_list_str::list_str_size(hinfo->friends_list);
  for (std::int32_t f = 1; f <= nfriends; ++f) {
    har_refs::scoped<header_info> fr = subheader_of(hindex, kr_list_str::list_str_get(hinfo->friends_list, f));
    // A friend key that has no sub-header in this header is skipped without an error.
    if (fr == nullptr) continue;
    // If several friends carry this role, the last one in the list decides the text; the same goes
    // for "SymName".
    if (m_str::equals_str_char(fr->role, "LongName")) {
      meta.longname = first_string(fr);
    } else if (m_str::equals_str_char(fr->role, "SymName")) {
      meta.symname = first_string(fr);
    } else if (m_str::equals_str_char(fr->role, "SetElStruc")) {
      if (se_seen) {
        header_info_types::header_info_release(fr);
        header_info_types::header_info_release(hinfo);
        header_index_types::header_index_release(hindex);
        termination::error_stop(tag_se_info, "More than one SetElStruc", termination::prog_err_id);
        return;
      }
      se_seen = true;
      compile_se_info(hindex, fr, meta);
    }
    header_info_types::header_info_release(fr);
  }
  header_info_types::header_info_release(hinfo);
  header_index_types::header_index_release(hindex);
}

// Turns the gathered metadata into the fixed-size record. The count is checked before anything is
// written, so on more than 15 dimensions or set names basicinfo stays as it was.
void meta_to_basic(const har_meta_type& meta, krbas1_procedures::tphabasicinfo& basicinfo) {
  const std::vector<std::int64_t> dims = meta.dims.value_or(std::vector<std::int64_t>{});
  if (dims.size() > krbas1_procedures::max_args || (meta.setnames && meta.setnames->size() > krbas1_procedures::max_args)) {
    termination::error_stop(tag_basic, "More than 15 dimensions", termination::prog_err_id);
    return;
  }
  basicinfo.header = meta.headername.view();
  if (meta.headerversion == 1) {
    basicinfo.datatype = meta.dtype;
  } else {
    // The two-letter code is built from the file type and the presence of labelling: 'r' gives
    // "re" with set names and "rl" without. The braces matter, as parentheses would select the
    // constructor that repeats a character a given number of times.
    basicinfo.datatype = std::string{meta.data_type, meta.setnames ? 'e' : 'l'};
  }
  basicinfo.stmeth = meta.storage;
  // Filling with 1 first lets the product below run over the whole array: dims {3, 4} give 12, and
  // no dimensions give 1.
  basicinfo.sizearrayi8.fill(1);
  for (std::size_t i = 0; i < dims.size(); ++i) basicinfo.sizearrayi8[i] = dims[i];
  // For labelled data the number of arguments counts, which may differ from the number of
  // dimensions recorded on file.
  basicinfo.numdims = meta.setnames ? static_cast<std::int32_t>(meta.setnames->size()) : static_cast<std::int32_t>(dims.size());
  basicinfo.totalarraysizei8 = 1;
  for (std::int64_t s : basicinfo.sizearrayi8) basicinfo.totalarraysizei8 *= s;
  basicinfo.longname = meta.longname.view();
  basicinfo.stringlength = meta.max_str_len_data;
  basicinfo.haversioninteger = meta.headerversion;
  basicinfo.knownumsetandelt = meta.setnames.has_value();
  basicinfo.maxlenseteltname = meta.maxellen;
  basicinfo.numseteltherei8 = std::max(kr_list_str::list_str_size(meta.stel), 0);
}

// Resets the arrays and the list but leaves scalars and names standing. compile_har_meta_data sets
// those anew once it has found the sub-header, so meta can be used again afterwards.
void destroy_meta(har_meta_type& meta) {
  meta.dims.reset();
  meta.setnames.reset();
  meta.argstatus.reset();
  meta.argpos.reset();
  meta.startinstel.reset();
  kr_list_str::list_str_destroy(meta.stel);
}

// Both records come from one pass over the index, and a null pointer skips its record. The local
// meta is destroyed before leaving, so the records must hold all they need by then.
void translate_header_info(std::int32_t unitnr, const m_str::str& header, std::optional<m_str::str> subheader,
                           krbas1_procedures::tphabasicinfo* basicinfo,
                           krbas1_procedures::tphasetandeltinfo* setelinfo) {
  har_meta_type meta;
  compile_har_meta_data(unitnr, header, subheader.value_or(m_str::str("DATA")), meta);
  if (basicinfo != nullptr) meta_to_basic(meta, *basicinfo);
  if (setelinfo != nullptr) {
    std::string status(70, ' ');
    krbas1_procedures::inithasetandeltinfo(*setelinfo, status);
    // An empty symbol name leaves csname as inithasetandeltinfo set it.
    if (m_str::ilen(meta.symname) > 0) setelinfo->csname = meta.symname.view();
    setelinfo->coeffdimknown = false;
    setelinfo->setinfoknown = false;
    if (meta.setnames) {
      const std::size_t n = meta.setnames->size();
      // The arrays filled below have room for max_args entries, so the count is tested before the
      // first store.
      if (n > krbas1_procedures::max_args) {
        destroy_meta(meta);
        termination::error_stop(tag_translate, "More than 15 dimensions", termination::prog_err_id);
        return;
      }
      setelinfo->coeffdimknown = true;
      setelinfo->setinfoknown = true;
      setelinfo->coeffdim = static_cast<std::int32_t>(n);
      for (std::size_t i = 0; i < n; ++i) {
        setelinfo->setnames[i] = (*meta.setnames)[i].view();
        setelinfo->argstatus[i] = (*meta.argstatus)[i];
        setelinfo->argelno[i] = (*meta.argpos)[i];
        setelinfo->argelad[i] = (*meta.startinstel)[i];
      }
      const std::int64_t nnames = std::max(kr_list_str::list_str_size(meta.stel), 0);
      const std::int64_t len = meta.maxellen;
      setelinfo->numstringsinstel = nnames;
      setelinfo->lenstringsinstel = meta.maxellen;
      // The names become one flat block of equal slots: 3 names with a longest of 4 take 12
      // characters.
      setelinfo->totalsizestel = nnames * len;
      setelinfo->stel.emplace(static_cast<std::size_t>(nnames * len), ' ');
      for (std::int64_t k = 1; k <= nnames; ++k) {
        const m_str::str name = kr_list_str::list_str_get(meta.stel, static_cast<std::int32_t>(k));
        // Name k starts at (k - 1) * len, so with len 4 the second name begins at offset 4.
        // Shorter names keep the blanks the block was filled with as their padding.
        std::copy(name.view().begin(), name.view().end(), setelinfo->stel->begin() + (k - 1) * len);
      }
    }
    // This comes last because it works from the finished record, including the flags that tell
    // whether set names are known.
    krbas1_procedures::workoutcoeffplusargsasstring(*setelinfo, setelinfo->coeffplusargsasstring, status);
  }
  destroy_meta(meta);
}

void get_header_info(std::int32_t unitnr, const m_str::str& header, std::optional<m_str::str> subheader,
                     const header_info_request& out) {
  // Tested before any reference is taken or output written, so a refused call changes nothing.
  if (out.dims != nullptr && out.dims->has_value()) {
    termination::error_stop(tag_get_info, "dims already allocated", termination::prog_err_id);
    return;
  }
  // The index entry is held besides the sub-header because the friends' look-up and the version
  // number need it.
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header.view(), hindex, 0);
  if (hindex == nullptr) return;
  har_refs::scoped<header_info> hinfo;
  har_files::get_subheader_info(unitnr, header, subheader.value_or(m_str::str("DATA")), hinfo);
  if (hinfo == nullptr) {
    header_index_types::header_index_release(hindex);
    return;
  }
  if (out.dtype != nullptr) *out.dtype = std::string(hinfo->onfile_dtype.view());
  if (out.data_type != nullptr) *out.data_type = hinfo->data_type;
  if (out.dims != nullptr) {
    *out.dims = hinfo->onfile_dim ? std::vector<std::int32_t>(hinfo->onfile_dim->begin(), hinfo->onfile_dim->end())
                                  : std::vector<std::int32_t>{};
  }
  if (out.c_len != nullptr) *out.c_len = hinfo->onfile_clen;
  if (out.lname != nullptr) {
    // The caller's string sets the width, so its size is read before it is overwritten. With a
    // width of 10, "Land" comes back followed by six blanks; without a "LongName" friend the text
    // is all blanks.
    const std::size_t width = out.lname->size();
    *out.lname = std::string(width, ' ');
    const std::int32_t nfriends = kr_list_str::list_str_size(hinfo->friends_list);
    for (std::int32_t f = 1; f <= nfriends; ++f) {
      har_refs::scoped<header_info> fr = subheader_of(hindex, kr_list_str::list_str_get(hinfo->friends_list, f));
      if (fr != nullptr && m_str::equals_str_char(fr->role, "LongName")) {
        *out.lname = fixed_text::pad(first_string(fr).view(), width);
      }
      // No null test is needed, as releasing an empty pointer does nothing.
      header_info_types::header_info_release(fr);
    }
  }
  if (out.version != nullptr) *out.version = hindex->headerversion;
  header_info_types::header_info_release(hinfo);
  header_index_types::header_index_release(hindex);
}

// Only the version number of the index entry changes here; the sub-headers keep their on-file type
// codes. Afterwards meta_to_basic forms the data type from the file type letter instead of that
// code.
void convert_to_v3(std::int32_t unitnr, const m_str::str& header) {
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header.view(), hindex, 0);
  if (hindex == nullptr) return;
  har_files::forget_file_stamp(unitnr);  // the entry no longer what the file holds
  hindex->headerversion = 3;
  header_index_types::header_index_release(hindex);
}

void read_unread_data(std::int32_t unitnr, const m_str::str& header) {
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header.view(), hindex, 0);
  if (hindex == nullptr) return;
  std::vector<m_str::str> keys;
  // The keys are gathered first, so the loop doesn't walk the dictionary itself while data are
  // being stored into its sub-headers.
  dict::dict_str_header_info_keys(hindex->hinfo_dict, keys);
  for (const m_str::str& key : keys) {
    har_refs::scoped<header_info> hinfo = subheader_of(hindex, key);
    const bool unread = hinfo != nullptr && hinfo->in_data.thisdata == ' ';
    // The answer is kept in a flag so that this reference can be dropped before the sub-header is
    // loaded. hindex stays held for the whole loop.
    header_info_types::header_info_release(hinfo);
    if (unread) create_header_methods::store_data_from_file(unitnr, hindex, key.view());
  }
  header_index_types::header_index_release(hindex);
}

void copy_header_structure(const m_str::str& header, std::int32_t inunit, std::int32_t outunit) {
  // The target is checked first, so a header name already present there costs no copy and leaves
  // both indexes unchanged.
  if (har_files::file_has_header(outunit, header.view())) {
    termination::error_stop(tag_copy, "Header already on out file", termination::prog_err_id);
    return;
  }
  har_refs::scoped<header_index> original;
  har_files::get_header_index(inunit, header.view(), original, 0);
  if (original == nullptr) return;
  har_refs::scoped<header_index> copy;
  // A deep copy is added instead of the entry itself, so later changes to the header under one
  // unit don't show under the other.
  header_index_types::header_index_copy(original, copy);
  har_files::add_header_to_har_file(outunit, copy);
  header_index_types::header_index_release(copy);
  header_index_types::header_index_release(original);
}

}  // namespace kr_header_interface
