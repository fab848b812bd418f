// Building header objects in the open-file index: the main array, long and
// symbol names and friends of a header to be written, the memory array of a
// header to be read, and version-3 sub-headers recreated from their records
// when a file is indexed. The set and element labelling is in har_labels.cpp.

#include "har/har_construct.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_compact.h"
#include "har/har_files.h"
#include "har/har_read_dispatch.h"
#include "har/har_record_checks.h"
#include "har/har_records.h"

namespace create_header_methods {

namespace {

namespace dict = m_dict_str_header_info;
namespace rweh = read_write_error_handler;
using data_container_types::data_args;
using har_files::header_table;
using header_index_types::data_key;
using header_index_types::data_key_hash;
using header_index_types::subheader_of;
using header_index_types::hnam_key;
using header_index_types::hnam_key_hash;

constexpr std::string_view tag_set_header_data = "set_header_data";
constexpr std::string_view tag_register = "register_header_data_obj";
constexpr std::string_view tag_lname = "set_header_lname_via_hindex";
constexpr std::string_view tag_sname = "set_header_sname_via_hindex";
constexpr std::string_view tag_friend = "add_header_friend";
constexpr std::string_view tag_replicate = "replicate_header_from_file";
constexpr std::string_view tag_store = "store_data_from_file";

// Places of the record checks of replicate_header_from_file and store_data_from_file.
constexpr std::int32_t place_meta = 67;
constexpr std::int32_t place_meta_sizes = 70;
constexpr std::int32_t place_friends = 74;
constexpr std::int32_t place_friend_keys = 77;
constexpr std::int32_t place_store_size = 90;

// Slots a friends list is given on its first key.
constexpr std::int32_t friends_room = 3;

bool always_v3() { return krbas1::vars().writehav3char == 'a'; }

// A list of one string handed over to a container, dimensions (1).
data_args one_string(std::string_view text) {
  auto made = data_container_types::make_owned<m_str::str>(1);
  made.view(1) = m_str::str_from_line_char(text);
  data_args args;
  args.strdat = made.view;
  args.owner = std::move(made.owner);
  args.should_release = true;
  args.data_dim = har_arrays::dim_list{1};
  return args;
}

// The name or symbol name stored: all of it (without trailing blanks) when
// version 3 is always written, else the first `width` characters.
std::string_view stored_text(std::string_view text, std::int32_t width) {
  if (always_v3()) return fixed_text::trim_right(text);
  return text.substr(0, static_cast<std::size_t>(width));
}

void add_name_subheader(header_index* hindex, std::string_view text, std::int32_t width, std::string_view role,
                        std::string_view tag, m_str::str& subhead) {
  subhead = m_str::str("");
  if (hindex == nullptr) {
    termination::error_stop(tag, "hindex not associated", termination::prog_err_id);
    return;
  }
  const std::string_view stored = stored_text(text, width);
  if (static_cast<std::int32_t>(stored.size()) > width) hindex->headerversion = 3;
  add_string_subheader(hindex, role, stored, subhead);
}

// Moves the unit to the 1-based position (for the readers that read on from it).
void position_at(std::int32_t unit, std::int64_t pos) {
  if (fio::read_stream(unit, pos, std::span<std::byte>()) != 0) fio::write_stream(unit, pos, std::span<const std::byte>());
}

// Least number of bytes that one element takes in a full block of the file
// type, 0 for a type without a block.
std::int64_t min_element_bytes(char file_type) {
  switch (file_type) {
    case 'c':  // a string is at least its 4-byte length
    case 'i':
    case 'l':
    case 'r':
      return 4;
    case 'd':
    case 'q':
      return 8;
    default:
      return 0;
  }
}

// Whether n elements of the sub-header can stand behind its data position:
// a full block holds every element, a sparse one at least 8 elements per byte
// left in the file is taken as the most a name or labelling sub-header holds.
bool plausible_count(std::int32_t unit, char data_type, bool issparse, std::int64_t data_pos, std::int64_t n) {
  const std::int64_t w = min_element_bytes(data_type);
  if (w == 0) return true;
  const std::int64_t size = fio::file_size(unit).value_or(0);
  const std::int64_t left = std::max<std::int64_t>(size - std::max<std::int64_t>(data_pos, 1) + 1, 0);
  return issparse ? n <= 8 * left : n * w <= left;
}

// A new array of n elements owned by the sub-header, with the given
// dimensions; `attach` puts its view into the data arguments.
template <typename T, typename Attach>
void give_array(header_info* hinfo, std::int64_t n, std::span<const std::int32_t> dims, Attach attach) {
  auto made = data_container_types::make_owned<T>(n);
  if constexpr (std::is_same_v<T, m_str::str>) {
    // Each string set empty in its place (no temporary moved in).
    for (std::int64_t p = 1; p <= n; ++p) made.view(p).set(std::string_view());
  }
  data_args args;
  attach(args, made.view);
  args.owner = std::move(made.owner);
  args.should_release = true;
  args.data_dim = dims;
  // Handed over: the container takes the sizes and the owner without copies.
  header_info_types::set_header_data(hinfo, false, std::move(args));
}

// Asks the first kilobyte of the caller's array into the cache, so that it is
// on its way while the header's objects are made: the count that follows
// (the first pass over the array) then starts on data at hand.
void prefetch_start(const data_args& data) {
  const char* first = nullptr;
  std::size_t bytes = 0;
  auto take = [&](const auto& v) {
    if (!v || v->base == nullptr || v->step() != 1 || v->size <= 0) return;
    first = reinterpret_cast<const char*>(v->base);
    bytes = static_cast<std::size_t>(v->size) * sizeof(*v->base);
  };
  take(data.rdat);
  take(data.ddat);
  take(data.idat);
  take(data.qdat);
  take(data.ldat);
  take(data.cdat);
  for (std::size_t b = 0; first != nullptr && b < std::min<std::size_t>(bytes, 1024); b += 64) {
    __builtin_prefetch(first + b);
  }
}

// For a unit indexed into a table (a file opened only for reading): the
// registration of the caller's array for "DATA" of a header whose objects
// are not made yet, checked as register_header_data_obj checks it on the
// objects, to be read by read_header_data or made on the objects when they
// are made first; false when the header's objects are to take it.
bool register_in_table(std::int32_t unit, std::string_view header, const data_args& data) {
  header_table* t = har_files::table_of(unit);
  if (t == nullptr) return false;
  const std::int32_t k = t->find(header);
  if (k < 0) return false;
  header_table::entry& e = t->entries[static_cast<std::size_t>(k)];
  if (e.made != nullptr || !e.has_data) return false;
  // The read that follows wants the values from their place on.
  if (e.end > e.data_pos) fio::prefetch_read(unit, e.data_pos, e.end - e.data_pos);
  const har_files::unit_arena in(unit);
  const bool fresh = e.pending < 0;
  header_table::registration& r = t->pending_of(static_cast<std::size_t>(k));
  header_info* h = r.checked;
  if (fresh) {
    h->data_type = e.data_type;
    h->issparse = e.sparse;
    h->onfile_clen = e.clen;
    h->onfile_dim.emplace(t->dims_of(e));
    h->onfile_dtype = std::string_view(e.dtype, 2);
    h->onfile_storage = std::string_view(e.storage, 4);
    h->data_pos = e.data_pos;
  }
  r.args = data;
  r.args.should_release = false;  // the reader fills the caller's array, which the caller keeps
  r.args.owner.reset();
  header_info_types::set_header_data(h, false, r.args);
  return true;
}

}  // namespace

void add_string_subheader(header_index* hindex, std::string_view role, std::string_view text, m_str::str& subhead) {
  har_refs::scoped<header_info> hinfo;
  header_index_types::add_generic_subheader(hindex, hinfo, subhead);
  header_info_types::set_type_and_role(hinfo, 'c', role);
  header_info_types::set_header_data(hinfo, true, one_string(text));
  header_info_types::header_info_release(hinfo);
}

void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_args& data) {
  prefetch_start(data);
  if (har_compact::register_data(unitnr, header, data_type, role, data)) return;
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 1);
  if (hindex == nullptr) return;

  if (always_v3() || data_type == 'l' || data_type == 'q') hindex->headerversion = 3;

  if (!dict::dict_str_header_info_haskey(hindex->hinfo_dict, hnam_key, hnam_key_hash)) {
    const std::string_view name = fixed_text::trim_right(header);
    if (static_cast<std::int32_t>(name.size()) > v1_header_name_width) hindex->headerversion = 3;
    har_refs::scoped<header_info> hinfo;
    header_info_types::header_info_init(hinfo);
    header_info_types::set_type_and_role(hinfo, 'c', "HeaderName");
    header_info_types::set_header_data(hinfo, true, one_string(name));
    dict::dict_str_header_info_set(hindex->hinfo_dict, hnam_key, hinfo, hnam_key_hash);
    header_info_types::header_info_release(hinfo);
  }

  if (dict::dict_str_header_info_haskey(hindex->hinfo_dict, data_key, data_key_hash)) {
    const std::string name(fixed_text::trim_right(header));
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_set_header_data, " DATA already present at Header \"" + name + "\"",
                            termination::prog_err_id);
    return;
  }

  // The file type: the array's type letter, except that 8-byte reals are
  // written as 4-byte reals unless version 3 is always written, and string
  // objects are written as characters (the only string type a file holds).
  char file_type = data_type;
  if (file_type == 'd' && !always_v3()) file_type = 'r';
  if (file_type == 's') file_type = 'c';
  if (file_type == 'd') hindex->headerversion = 3;

  har_refs::scoped<header_info> hinfo;
  header_info_types::header_info_init(hinfo);
  const std::string role_text = role ? fixed_text::pad(*role, 10) : std::string("DATA");
  header_info_types::set_type_and_role(hinfo, file_type, role_text);
  data_args args = data;
  args.should_release = false;  // the array stays the caller's
  args.owner.reset();
  header_info_types::set_header_data(hinfo, true, std::move(args));

  // Layouts that version 1 cannot hold.
  const std::size_t nd = hinfo->in_data.data_dim ? hinfo->in_data.data_dim->size() : 0;
  if (((data_type == 'c' || data_type == 's') && nd > 1) || (data_type == 'i' && nd > 2) ||
      (data_type == 'r' && nd > 7)) {
    hindex->headerversion = 3;
  }
  dict::dict_str_header_info_set(hindex->hinfo_dict, data_key, hinfo, data_key_hash);
  header_info_types::header_info_release(hinfo);
  header_index_types::header_index_release(hindex);
}

void register_header_data_obj(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              const data_args& data) {
  if (!subheader && register_in_table(unitnr, header, data)) return;
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  har_refs::scoped<header_info> hinfo = subheader ? subheader_of(hindex, m_str::str_from_line_char(*subheader))
                                                  : subheader_of(hindex, data_key, data_key_hash);
  header_index_types::header_index_release(hindex);
  if (hinfo == nullptr) {
    termination::error_stop(tag_register, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  data_args args = data;
  args.should_release = false;  // the reader fills the caller's array, which the caller keeps
  args.owner.reset();
  header_info_types::set_header_data(hinfo, false, std::move(args));
  header_info_types::header_info_release(hinfo);
}

void set_header_lname_via_hindex(header_index* hindex, std::string_view lname, m_str::str& subhead) {
  add_name_subheader(hindex, lname, v1_long_name_width, "LongName", tag_lname, subhead);
}

void set_header_sname_via_hindex(header_index* hindex, std::string_view sname, m_str::str& subhead) {
  add_name_subheader(hindex, sname, v1_sym_name_width, "SymName", tag_sname, subhead);
}

void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                m_str::str& subhead) {
  if (har_compact::add_name(unitnr, header, 'L', lname, subhead)) return;
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  set_header_lname_via_hindex(hindex, lname, subhead);
  header_index_types::header_index_release(hindex);
}

void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                m_str::str& subhead) {
  if (har_compact::add_name(unitnr, header, 'S', sname, subhead)) return;
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  set_header_sname_via_hindex(hindex, sname, subhead);
  header_index_types::header_index_release(hindex);
}

void add_header_friend(std::int32_t unitnr, std::string_view header, const m_str::str& parent,
                       const m_str::str& friend_) {
  if (har_compact::add_friend(unitnr, header, parent, friend_)) return;
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  // The parent is found once: the look-up that checks it gives it.
  har_refs::scoped<header_info> hinfo = subheader_of(hindex, parent);
  if (hinfo == nullptr) {
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_friend, "Parent " + parent.to_string() + " not in header " + std::string(header),
                            termination::prog_err_id);
    return;
  }
  if (!dict::dict_str_header_info_haskey(hindex->hinfo_dict, friend_)) {
    header_info_types::header_info_release(hinfo);
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_friend, "Friend " + friend_.to_string() + " not in header " + std::string(header),
                            termination::prog_err_id);
    return;
  }
  // A data sub-header has up to three friends (long name, symbol name,
  // labelling): an empty list without slots gets room for them at once.
  if (kr_list_str::list_str_size(hinfo->friends_list) == 0 && hinfo->friends_list.list_p &&
      hinfo->friends_list.list_p->empty()) {
    kr_list_str::create_list_str(hinfo->friends_list, friends_room, "FriendsList");
  }
  kr_list_str::list_str_append(hinfo->friends_list, friend_);
  header_info_types::header_info_release(hinfo);
  header_index_types::header_index_release(hindex);
}

har_refs::scoped<header_info> replicate_subheader_from_file(std::int32_t unitnr, header_index* hindex,
                                                            std::string_view subhead, std::int64_t ipos) {
  subheader_records records;
  return replicate_subheader_from_file(unitnr, hindex, subhead, ipos, records);
}

bool read_subheader_records(std::int32_t unitnr, subheader_records& records) {
  har_records::record& rec = records.rec;
  har_records::meta_record& meta = records.meta;
  if (!har_records::read_record(unitnr, std::nullopt, rec, tag_replicate, place_meta, har_records::long_lead_in))
    return false;
  if (!har_records::decode_meta(rec, meta, tag_replicate, place_meta_sizes)) return false;
  if (!har_records::read_record(unitnr, std::nullopt, rec, tag_replicate, place_friends, har_records::long_lead_in))
    return false;
  if (!har_records::decode_friends(rec, records.friends, tag_replicate, place_friend_keys)) return false;
  if (meta.file_type == 'c' && meta.dims.empty()) {
    // The first size of a character sub-header is its string length.
    rweh::report_failure(tag_replicate, place_meta_sizes, rweh::err_bad_size);
    return false;
  }
  return true;
}

har_refs::scoped<header_info> subheader_from_records(std::int32_t unitnr, header_index* hindex,
                                                     std::string_view subhead, std::int64_t ipos,
                                                     subheader_records& records) {
  har_records::meta_record& meta = records.meta;
  const std::vector<std::string>& friends = records.friends;
  // The sub-header is filled in place, as set_header_info would fill a new
  // one: type, role without trailing blanks, transfer type, string length and
  // on-file sizes (taken over from the record, not copied).
  const char file_type = meta.file_type;
  har_refs::scoped<header_info> hinfo;
  header_info_types::header_info_init(hinfo);
  hinfo->data_type = file_type;
  hinfo->role.set(fixed_text::trim_right(meta.role));  // a field of 10 characters: set in place
  hinfo->transfer_type = meta.transfer_type;
  if (file_type == 'c') {
    hinfo->onfile_clen = meta.dims.front();
    hinfo->onfile_dim.emplace(meta.dims.begin() + 1, meta.dims.end());
  } else {
    hinfo->onfile_dim = std::move(meta.dims);
  }
  hinfo->issparse = meta.storage == "SPSE";
  hinfo->onfile_storage = meta.storage;
  hinfo->onfile_dtype = "03";
  hinfo->pos = ipos;
  // The list is made with room for all its keys at once (a new sub-header's
  // list is empty and holds no slots yet).
  if (!friends.empty()) {
    kr_list_str::create_list_str(hinfo->friends_list, static_cast<std::int32_t>(friends.size()), "FriendsList");
  }
  for (const std::string& key : friends) kr_list_str::list_str_append(hinfo->friends_list, m_str::str(key));
  hinfo->data_pos = fio::position(unitnr).value_or(-1);
  dict::dict_str_header_info_set(hindex->hinfo_dict, m_str::str_from_line_char(subhead), hinfo);
  return hinfo;
}

har_refs::scoped<header_info> replicate_subheader_from_file(std::int32_t unitnr, header_index* hindex,
                                                            std::string_view subhead, std::int64_t ipos,
                                                            subheader_records& records) {
  if (!read_subheader_records(unitnr, records)) return {};
  return subheader_from_records(unitnr, hindex, subhead, ipos, records);
}

void replicate_header_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead,
                                std::int64_t ipos) {
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  replicate_subheader_from_file(unitnr, hindex, subhead, ipos);
}

void store_data_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead) {
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  const m_str::str key = m_str::str_from_line_char(subhead);
  har_refs::scoped<header_info> held = subheader_of(hindex, key);
  if (held == nullptr) {
    termination::error_stop(tag_store, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  store_subheader_data_from_file(unitnr, hindex, held.get(), m_str::equals_str_char(key, "HNAM"));
}

bool subheader_count_fits(std::int32_t unitnr, std::span<const std::int32_t> dims, char data_type, bool issparse,
                          std::int64_t data_pos, std::int64_t& n) {
  const std::optional<std::int64_t> counted = har_records::element_count(dims);
  if (!counted || !plausible_count(unitnr, data_type, issparse, data_pos, *counted)) {
    rweh::report_failure(tag_store, place_store_size, rweh::err_bad_size);
    return false;
  }
  n = *counted;
  return true;
}

void store_subheader_data_from_file(std::int32_t unitnr, header_index* hindex, header_info* hinfo, bool is_hnam) {
  // The on-file sizes, read in place: attaching the array records them only
  // when the sub-header has none.
  const std::span<const std::int32_t> dims =
      hinfo->onfile_dim ? hinfo->onfile_dim->span() : std::span<const std::int32_t>();
  // The count comes from the file: it is checked before it sizes an array.
  std::int64_t n = 0;
  if (!subheader_count_fits(unitnr, dims, hinfo->data_type, hinfo->issparse, hinfo->data_pos, n)) return;
  using har_arrays::view1d;
  switch (hinfo->data_type) {
    case 'c':
      give_array<m_str::str>(hinfo, n, dims, [](data_args& a, view1d<m_str::str> v) { a.strdat = v; });
      hinfo->in_data.c_len = hinfo->onfile_clen;
      break;
    case 'd':
      give_array<double>(hinfo, n, dims, [](data_args& a, view1d<double> v) { a.ddat = v; });
      break;
    case 'i':
      give_array<std::int32_t>(hinfo, n, dims, [](data_args& a, view1d<std::int32_t> v) { a.idat = v; });
      break;
    case 'l':
      give_array<har_arrays::logical4>(hinfo, n, dims,
                                       [](data_args& a, view1d<har_arrays::logical4> v) { a.ldat = v; });
      break;
    case 'q':
      give_array<std::int64_t>(hinfo, n, dims, [](data_args& a, view1d<std::int64_t> v) { a.qdat = v; });
      break;
    case 'r':
      give_array<float>(hinfo, n, dims, [](data_args& a, view1d<float> v) { a.rdat = v; });
      break;
    default: {
      data_args args;
      args.data_dim = dims;
      header_info_types::set_header_data(hinfo, false, std::move(args));
      break;
    }
  }
  if (hinfo->data_pos > 0) position_at(unitnr, hinfo->data_pos);
  if (hindex->headerversion == 1) {
    har_data_read::read_data_v1(unitnr, hinfo, hindex->max_rec_len);
  } else if (hindex->headerversion == 3) {
    har_data_read::read_data_v3(unitnr, hinfo);
  }
  if (is_hnam && hinfo->in_data.thisdata == 's' &&
      hinfo->in_data.str_dat.size >= 1) {
    hindex->header_name = m_str::str_from_str(hinfo->in_data.str_dat(1));
  }
}

}  // namespace create_header_methods
