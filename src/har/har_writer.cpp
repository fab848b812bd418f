// The header writer: one registered header appended to the end of its file in
// the version-1 or version-3 layout, each array handed to the block writer of
// its types; an integer array of 3 to 7 dimensions that reals hold exactly goes
// as a version-1 real header.

#include "har/har_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/m_str_ops.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_blocks_common.h"
#include "har/har_blocks_v3.h"
#include "har/har_char_blocks.h"
#include "har/har_compact.h"
#include "har/har_files.h"
#include "har/har_record_checks.h"
#include "har/har_records.h"
#include "har/har_v1_records.h"

namespace har_data_write {

namespace {

namespace dict = m_dict_str_header_info;
namespace rweh = read_write_error_handler;
using header_index_types::header_index;
using header_index_types::data_key;
using header_index_types::hnam_key;
using header_index_types::subheader_of;
using header_info_types::header_info;

constexpr std::string_view tag_write = "write_header_to_file";
constexpr std::string_view tag_v1 = "write_header_v1";
constexpr std::string_view tag_meta_v1 = "write_meta_record_v1";
constexpr std::string_view tag_se_record = "write_SE_record_v1";
constexpr std::string_view tag_se_records = "write_SE_records_v1";
constexpr std::string_view tag_data_v1 = "write_data_v1";
constexpr std::string_view tag_v3 = "write_header_v3";
constexpr std::string_view tag_sub_v3 = "write_subheader_v3";
constexpr std::string_view tag_sub_data_v3 = "write_subheader_data_v3";

// Places of the record checks.
enum place : std::int32_t {
  place_descriptor = 1,
  place_se_record = 2,
  place_marker = 3,
  place_key = 4,
  place_meta = 5,
  place_friends = 6,
  place_end = 7,
};

constexpr std::int32_t v1_long_name = 70;
constexpr std::int32_t v1_name = 12;
constexpr std::int32_t v1_max_args = 7;

std::int64_t string_count(const header_info* h) {
  return h != nullptr && h->in_data.thisdata == 's' ? h->in_data.str_dat.size : 0;
}
m_str::str first_string(const header_info* h) {
  return string_count(h) >= 1 ? m_str::str_from_str(h->in_data.str_dat(1)) : m_str::str("");
}
// The characters of the first string, without a copy (valid while the
// sub-header's strings are).
std::string_view first_string_view(const header_info* h) {
  return string_count(h) >= 1 ? h->in_data.str_dat(1).view() : std::string_view();
}
std::int32_t first_integer(const header_info* h) {
  return h != nullptr && h->in_data.thisdata == 'i' && h->in_data.i_dat.size >= 1 ? h->in_data.i_dat(1) : 0;
}
bool role_is(const header_info* h, std::string_view role) {
  return h != nullptr && m_str::equals_text(h->role.view(), role);
}
// The sizes of the sub-header's array (none when it has no sizes).
std::span<const std::int32_t> dims_of(const header_info* h) {
  return h->in_data.data_dim ? h->in_data.data_dim->span() : std::span<const std::int32_t>();
}

// Whether every integer of the main array's region is a 4-byte real exactly.
bool integers_exact_as_reals(header_info* data) {
  auto& c = data->in_data;
  if (c.index == nullptr) return false;
  bool exact = true;
  har_blocks::walk_runs(*c.index, [&](std::int64_t first, std::int64_t run) {
    for (std::int64_t p = first; p < first + run && exact; ++p) {
      const std::int32_t v = c.i_dat(p);
      exact = static_cast<double>(static_cast<float>(v)) == static_cast<double>(v);
    }
    return exact;
  });
  indexing_types::indexer_restart(c.index);
  return exact;
}

// Labelling of the SetElStruc sub-header se that version 1 cannot hold:
// more than 7 arguments, fewer arguments than sizes other than 1, names beyond 12 characters, labelling sub-headers
// of other roles, one set name over two labelling sub-headers.
bool labelling_needs_v3(header_index* hindex, const header_info* se, std::span<const std::int32_t> dims,
                        std::vector<m_str::str>& allowed) {
  const std::int64_t n = string_count(se) / 2;
  if (n > v1_max_args || kr_list_str::list_str_size(se->friends_list) > 0) return true;
  // Version 1 keeps the sizes of the n labelled arguments only.
  for (std::size_t i = static_cast<std::size_t>(n); i < dims.size(); ++i) {
    if (dims[i] != 1) return true;
  }
  std::vector<std::pair<m_str::str, m_str::str>> sets;
  for (std::int64_t a = 1; a <= n; ++a) {
    const m_str::str& setname = se->in_data.str_dat(2 * a - 1);
    const m_str::str& key = se->in_data.str_dat(2 * a);
    if (m_str::ilen(setname) > v1_name) return true;
    har_refs::scoped<header_info> lab = subheader_of(hindex, key);
    bool bad = lab == nullptr;
    if (!bad && role_is(lab, "ElementSet")) {
      for (std::int64_t k = 1; k <= string_count(lab) && !bad; ++k) bad = m_str::ilen(lab->in_data.str_dat(k)) > v1_name;
      bad = bad || kr_list_str::list_str_size(lab->friends_list) > 0;
      for (const auto& [name, other] : sets) bad = bad || (m_str::equals(name, setname) && !m_str::equals(other, key));
      sets.emplace_back(setname, key);
    } else if (!bad && role_is(lab, "IntegerSet")) {
      bad = kr_list_str::list_str_size(lab->friends_list) > 0;
    } else if (!bad && role_is(lab, "ElementInd")) {
      bad = m_str::ilen(first_string(lab)) > v1_name || kr_list_str::list_str_size(lab->friends_list) > 1;
      har_refs::scoped<header_info> address;
      m_str::str address_key;
      header_index_types::get_header_friend_by_role(hindex, lab->friends_list, "ElAddress", address, address_key);
      if (address != nullptr) {
        allowed.push_back(address_key);
        bad = bad || kr_list_str::list_str_size(address->friends_list) > 0;
      }
      header_info_types::header_info_release(address);
    } else {
      bad = true;
    }
    header_info_types::header_info_release(lab);
    if (bad) return true;
    allowed.push_back(key);
  }
  return false;
}

// ------------------------------------------------------------- version 1

// The string length of a "1C" header: that of the array; string objects that
// are all empty are written as strings of one blank (a 1C record has no
// strings of length 0).
std::int32_t v1_string_length(const header_info* data) {
  const std::int32_t len = data->in_data.c_len;
  return data->in_data.thisdata == 's' ? std::max(len, 1) : len;
}

struct v1_layout {
  std::string type;
  std::string storage = "FULL";
  har_arrays::dim_list dims;  // at most 7 sizes: no heap block
};

// The descriptor's type code, sizes and storage for the main array (labelling:
// the header has a symbol name or labels); false when version 1 cannot hold it.
bool v1_layout_of(const header_info* data, bool labelling, v1_layout& lay) {
  const char ft = data->data_type;
  const char mt = data->in_data.thisdata;
  const std::span<const std::int32_t> dims = dims_of(data);
  auto size_at = [&](std::size_t i) { return i < dims.size() ? dims[i] : 1; };
  bool fits = true;
  if (ft == 'c' || ft == 's') {
    lay.type = "1C";
    lay.dims = {size_at(0), v1_string_length(data)};
    fits = dims.size() <= 1;
  } else if (ft == 'i') {
    lay.type = "2I";
    lay.dims = {size_at(0), size_at(1)};
    fits = dims.size() <= 2;
  } else if (ft == 'r') {
    // The two-dimensional record holds 4-byte reals taken as they are: other
    // memory types go through the converting writers of "RL" / "RE".
    if (dims.size() > 2 || labelling || mt != 'r') {
      lay.type = labelling ? "RE" : "RL";
      for (std::size_t i = 0; i < 7; ++i) lay.dims.push_back(size_at(i));
      lay.storage = data->issparse ? "SPSE" : "FULL";
      fits = dims.size() <= 7;
    } else {
      lay.type = "2R";
      lay.dims = {size_at(0), size_at(1)};
    }
  } else {
    fits = false;
  }
  return fits;
}

// The labelling of one argument of the set/element record.
struct se_argument {
  std::array<char, v1_name> set;      // set name, cut or blank-padded
  std::array<char, v1_name> element;  // element name of status "e", likewise
  const m_str::str* key = nullptr;    // key of its labelling sub-header (one of se's strings)
  char status = ' ';
  std::int32_t position = 0;
};

// Stores s cut or blank-padded to the width of field.
void fill_field(std::array<char, v1_name>& field, std::string_view s) {
  const std::size_t n = std::min(s.size(), field.size());
  if (n > 0) std::memcpy(field.data(), s.data(), n);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}
std::string_view field_view(const std::array<char, v1_name>& field) { return {field.data(), field.size()}; }

// Writes the set/element record (built where it is written) and checks it:
// lead-in, distinct sets, rank flag, arguments, coefficient name, labelled
// flag, set names, statuses, element positions, elements, element names.
bool put_se_record(std::int32_t unit, std::size_t nsets, bool labelled, std::string_view coef_name,
                   std::span<const se_argument> args, std::size_t nelements) {
  const std::size_t length = har_records::set_element_fixed_length + 17 * args.size() + 12 * nelements;
  std::byte* at = har_records::begin_record(unit, length);
  auto put_i4 = [&](std::int32_t v) {
    std::memcpy(at, &v, 4);
    at += 4;
  };
  auto put_text = [&](std::string_view t, std::size_t width) {
    const std::size_t k = std::min(t.size(), width);
    if (k > 0) std::memcpy(at, t.data(), k);
    if (k < width) std::memset(at + k, ' ', width - k);
    at += width;
  };
  std::memset(at, ' ', har_records::short_lead_in);
  at += har_records::short_lead_in;
  put_i4(static_cast<std::int32_t>(nsets));
  put_i4(labelled ? 1 : 0);
  put_i4(static_cast<std::int32_t>(args.size()));
  put_text(coef_name, v1_name);
  put_i4(labelled ? 1 : 0);
  for (const se_argument& a : args) put_text(field_view(a.set), v1_name);
  for (const se_argument& a : args) *at++ = static_cast<std::byte>(a.status);
  for (const se_argument& a : args) put_i4(a.position);
  put_i4(static_cast<std::int32_t>(nelements));
  for (const se_argument& a : args) {
    if (a.status == 'e') put_text(field_view(a.element), v1_name);
  }
  return har_records::end_record(unit, tag_se_record, place_se_record);
}

// The set/element record of an "RE" header (built where it is written), then
// the 1C header of each distinct labelled set, in the order of their first
// argument.
bool write_se_records_v1(std::int32_t unit, header_index* hindex, std::string_view coef_name, header_info* se) {
  const std::int64_t n = se != nullptr ? string_count(se) / 2 : 0;
  // Up to 7 arguments (all that version 1 holds unless a caller forced it)
  // on the stack.
  constexpr std::size_t inline_args = 7;
  std::array<se_argument, inline_args> inline_list;
  std::vector<se_argument> long_list;
  se_argument* args = inline_list.data();
  if (static_cast<std::size_t>(n) > inline_args) {
    long_list.resize(static_cast<std::size_t>(n));
    args = long_list.data();
  }
  // The arguments whose set is labelled, each name once (indexes into args).
  std::array<std::size_t, inline_args> inline_sets;
  std::vector<std::size_t> long_sets;
  std::size_t* sets = inline_sets.data();
  if (static_cast<std::size_t>(n) > inline_args) {
    long_sets.resize(static_cast<std::size_t>(n));
    sets = long_sets.data();
  }
  std::size_t nsets = 0;
  std::size_t nelements = 0;
  for (std::int64_t a = 1; a <= n; ++a) {
    se_argument& arg = args[a - 1];
    fill_field(arg.set, se->in_data.str_dat(2 * a - 1).view());
    arg.key = &se->in_data.str_dat(2 * a);
    har_refs::scoped<header_info> lab = subheader_of(hindex, *arg.key);
    if (role_is(lab, "ElementSet")) {
      arg.status = 'k';
      bool known = false;
      for (std::size_t k = 0; k < nsets; ++k) {
        const se_argument& first = args[sets[k]];
        if (!m_str::equals_text(field_view(first.set), field_view(arg.set))) continue;
        if (!m_str::equals(*first.key, *arg.key)) {
          header_info_types::header_info_release(lab);
          termination::error_stop(tag_se_records, "%%WARNING same set name uses different links",
                                  termination::prog_err_id);
          return false;
        }
        known = true;
      }
      if (!known) sets[nsets++] = static_cast<std::size_t>(a - 1);
    } else if (role_is(lab, "IntegerSet")) {
      arg.status = 'u';
    } else if (role_is(lab, "ElementInd")) {
      arg.status = 'e';
      fill_field(arg.element, first_string_view(lab));
      ++nelements;
      har_refs::scoped<header_info> address;
      m_str::str address_key;
      header_index_types::get_header_friend_by_role(hindex, lab->friends_list, "ElAddress", address, address_key);
      arg.position = first_integer(address);
      header_info_types::header_info_release(address);
    }
    header_info_types::header_info_release(lab);
  }

  if (!put_se_record(unit, nsets, se != nullptr, coef_name,
                     std::span<const se_argument>(args, static_cast<std::size_t>(n)), nelements)) {
    return false;
  }
  for (std::size_t k = 0; k < nsets; ++k) {
    har_refs::scoped<header_info> set = subheader_of(hindex, *args[sets[k]].key);
    if (set != nullptr) putheaders_v1::write_header_1c_s(unit, set, v1_name);
    header_info_types::header_info_release(set);
  }
  return true;
}

void write_data_v1(std::int32_t unit, std::int64_t& max_rec_len, header_info* data, const std::string& type) {
  auto& c = data->in_data;
  const char mt = c.thisdata;
  if (type == "1C") {
    if (mt == 'c') {
      putheaders_v1::write_header_1c(unit, data);
    } else if (mt == 's') {
      putheaders_v1::write_header_1c_s(unit, data, v1_string_length(data));
    } else {
      termination::error_stop(tag_data_v1, "Bad combination '1C' '" + std::string(1, mt) + "'", termination::prog_err_id);
    }
  } else if (type == "2I") {
    // Integers on file are written from integers only (as in version 3).
    if (mt == 'i') {
      putheaders_v1::write_header_2i(unit, data, max_rec_len);
    } else {
      termination::error_stop(tag_data_v1, "Bad combination '2I' '" + std::string(1, mt) + "'", termination::prog_err_id);
    }
  } else if (type == "2R") {
    putheaders_v1::write_header_2r(unit, data, max_rec_len);
  } else if (mt == 'i') {
    har_data_write_i_r::write_header_i_r_v1(unit, c.i_dat, c.index, c.nnon_zero, data->issparse);
  } else if (mt == 'r') {
    har_data_write_r_r::write_header_r_r_v1(unit, c.r_dat, c.index, c.nnon_zero, data->issparse);
  } else if (mt == 'd') {
    har_data_write_d_r::write_header_d_r_v1(unit, c.d_dat, c.index, c.nnon_zero, data->issparse);
  } else {
    termination::error_stop(tag_data_v1, "Bad combination 'r' '" + std::string(1, mt) + "'", termination::prog_err_id);
  }
}

void write_header_v1(std::int32_t unit, header_index* hindex) {
  har_refs::scoped<header_info> data = subheader_of(hindex, data_key, header_index_types::data_key_hash);
  if (data == nullptr) {
    termination::error_stop(tag_v1, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  // The long name as the descriptor holds it (cut or padded there).
  std::array<char, v1_long_name> long_name;
  std::size_t long_name_length = 0;
  std::string coef_name(v1_name, ' ');
  har_refs::scoped<header_info> se;
  const std::int32_t nfriends = kr_list_str::list_str_size(data->friends_list);
  for (std::int32_t f = 1; f <= nfriends; ++f) {
    har_refs::scoped<header_info> fr = subheader_of(hindex, kr_list_str::list_str_get(data->friends_list, f));
    if (role_is(fr, "LongName")) {
      const std::string_view text = first_string_view(fr);
      long_name_length = std::min(text.size(), long_name.size());
      if (long_name_length > 0) std::memcpy(long_name.data(), text.data(), long_name_length);
    } else if (role_is(fr, "SymName")) {
      coef_name = fixed_text::pad(first_string_view(fr), v1_name);
    } else if (role_is(fr, "SetElStruc")) {
      header_info_types::header_info_retain(se, fr);
    }
    header_info_types::header_info_release(fr);
  }

  // The type code, sizes and storage of the descriptor.
  v1_layout lay;
  const bool fits = v1_layout_of(data, !fixed_text::trim_right(coef_name).empty() || se != nullptr, lay);
  if (!fits) {
    // Only a version forced by the caller gets here: version 1 cannot hold this array.
    const char ft = data->data_type;
    header_info_types::header_info_release(se);
    header_info_types::header_info_release(data);
    termination::error_stop(tag_v1, "Array of type '" + std::string(1, ft) + "' cannot be written in version 1",
                            termination::prog_err_id);
    return;
  }

  bool ok = har_records::write_descriptor_record(unit, lay.type, lay.storage,
                                                 std::string_view(long_name.data(), long_name_length), lay.dims,
                                                 tag_meta_v1, place_descriptor);
  data->onfile_storage = lay.storage;
  data->onfile_dtype = lay.type;
  if (ok && lay.type == "RE") ok = write_se_records_v1(unit, hindex, coef_name, se);
  if (ok) {
    set_hinfo_data_onfile(unit, data);
    if (lay.type == "1C") data->onfile_clen = lay.dims[1];
    write_data_v1(unit, hindex->max_rec_len, data, lay.type);
  }
  header_info_types::header_info_release(se);
  header_info_types::header_info_release(data);
}

// ------------------------------------------------------------- version 3

// The sub-headers of the version-3 header being written, with their keys
// (empty between headers; the vector's room is kept for the next header).
std::vector<dict::str_header_info_key_val> held_list;
const bool held_list_registered = run_state::add_reset([] { held_list = {}; });

void write_subheader_data_v3(std::int32_t unit, header_info* hinfo) {
  auto& c = hinfo->in_data;
  const char ft = hinfo->data_type;
  const char mt = c.thisdata;
  const std::int64_t nz = c.nnon_zero;
  const bool sp = hinfo->issparse;
  bool done = true;
  switch (ft) {
    case 'v':
      break;
    case 'c':
      if (mt == 'c') har_data_write_c_c::write_header_c_c(unit, c.c_dat, c.index, nz, sp);
      else if (mt == 's') har_data_write_s_c::write_header_s_c(unit, c.str_dat, c.index, nz, sp, c.c_len);
      else done = false;
      break;
    case 'd':
      if (mt == 'i') har_data_write_i_d::write_header_i_d(unit, c.i_dat, c.index, nz, sp);
      else if (mt == 'r') har_data_write_r_d::write_header_r_d(unit, c.r_dat, c.index, nz, sp);
      else if (mt == 'd') har_data_write_d_d::write_header_d_d(unit, c.d_dat, c.index, nz, sp);
      else done = false;
      break;
    case 'i':
      if (mt == 'i') har_data_write_i_i::write_header_i_i(unit, c.i_dat, c.index, nz, sp);
      else done = false;
      break;
    case 'r':
      if (mt == 'i') har_data_write_i_r::write_header_i_r(unit, c.i_dat, c.index, nz, sp);
      else if (mt == 'r') har_data_write_r_r::write_header_r_r(unit, c.r_dat, c.index, nz, sp);
      else if (mt == 'd') har_data_write_d_r::write_header_d_r(unit, c.d_dat, c.index, nz, sp);
      else done = false;
      break;
    default:
      done = false;
      break;
  }
  if (!done) {
    termination::error_stop(tag_sub_data_v3, "Bad combination '" + std::string(1, ft) + "' '" + std::string(1, mt) + "'",
                            termination::prog_err_id);
  }
}

// Names lying side by side in a record's characters (an element set), written
// as the block of their string objects without the objects.
struct names_run {
  const char* chars = nullptr;
  std::size_t stride = 0;
  std::int64_t count = 0;
};

bool write_subheader_v3(std::int32_t unit, const m_str::str& key, header_info* hinfo,
                        const names_run* names = nullptr) {
  hinfo->pos = har_records::next_position(unit).value_or(-1);
  // The sizes: those of the array, after the string length of characters.
  const std::int32_t clen = hinfo->in_data.c_len;
  const std::span<const std::int32_t> lead(&clen, hinfo->data_type == 'c' ? 1 : 0);
  // The friends' keys as the list holds them (its slots 1 to size).
  const kr_list_str::list_str& list = hinfo->friends_list;
  const std::int32_t nfriends = std::max(kr_list_str::list_str_size(list), 0);
  const std::span<const m_str::str> friends =
      nfriends > 0 && list.list_p ? std::span<const m_str::str>(list.list_p->data(), static_cast<std::size_t>(nfriends))
                                  : std::span<const m_str::str>();
  const har_records::subheader_fields fields{key.view(), hinfo->data_type, hinfo->transfer_type,
                                             hinfo->issparse ? "SPSE" : "FULL", hinfo->role.view(), lead,
                                             dims_of(hinfo), friends};
  const har_records::subheader_places places{tag_v3, place_key, tag_sub_v3, place_meta, place_friends};
  if (!har_records::write_subheader_records(unit, fields, places)) return false;
  set_hinfo_data_onfile(unit, hinfo);
  if (names != nullptr) {
    const auto& c = hinfo->in_data;
    har_data_write_s_c::write_header_names(unit, names->chars, names->stride, names->count, c.nnon_zero,
                                           hinfo->issparse, c.c_len);
  } else {
    write_subheader_data_v3(unit, hinfo);
  }
  return true;
}

void write_header_v3(std::int32_t unit, header_index* hindex) {
  if (!har_records::write_descriptor_record(unit, har_records::marker_type, har_records::marker_storage,
                                            har_records::marker_long_name, {}, tag_v3, place_marker)) {
    return;
  }
  // The sub-headers with their keys, in the dictionary's order, taken in one
  // walk (no look-up per key) and let go also when a stop ends the run on the
  // way.
  struct held_items {
    std::vector<dict::str_header_info_key_val>& list;
    ~held_items() { dict::dict_str_header_info_items_release(list); }
  } items{held_list};
  dict::dict_str_header_info_items(hindex->hinfo_dict, items.list);
  bool ok = true;
  for (const dict::str_header_info_key_val& item : items.list) {
    ok = item.val != nullptr && write_subheader_v3(unit, item.key, item.val);
    if (!ok) break;
  }
  if (ok) har_records::write_key_record(unit, har_records::end_key, tag_v3, place_end);
}

// ------------------------------------------------------------- from a record

using har_compact::generated_sub;
using har_compact::record;
using har_compact::unit_records;

// The listing order of the record being written (its room kept).
std::vector<std::int32_t> list_order;
const bool list_order_registered = run_state::add_reset([] { list_order = {}; });

// An indexer over a whole array of the sizes, kept by the unit's records for
// the next header of the same sizes: those of one size by that size (the
// names and element sets), those of two by the second (the structures of
// labels, (2, n)), others by their sizes.
indexing_types::indexer* kept_indexer(unit_records& u, std::span<const std::int32_t> dims) {
  indexing_types::indexer** slot = nullptr;
  if (dims.size() == 1 && dims[0] >= 0 && dims[0] < 65536) {
    if (u.by_size.size() <= static_cast<std::size_t>(dims[0])) u.by_size.resize(static_cast<std::size_t>(dims[0]) + 1);
    slot = &u.by_size[static_cast<std::size_t>(dims[0])];
  } else if (dims.size() == 2 && dims[0] == 2 && dims[1] >= 0 && dims[1] < 8) {
    slot = &u.tables[static_cast<std::size_t>(dims[1])];
  } else {
    for (auto& [d, ix] : u.indexers) {
      if (std::equal(d.begin(), d.end(), dims.begin(), dims.end())) return ix;
    }
    u.indexers.emplace_back(std::vector<std::int32_t>(dims.begin(), dims.end()), nullptr);
    slot = &u.indexers.back().second;
  }
  if (*slot == nullptr) indexing_types::indexer_init_whole(*slot, std::nullopt, dims);
  return *slot;
}

// The unit's scratch sub-header filled as the objects' sub-header of these
// strings would be (type "c", the counts of the record).
header_info* scratch_strings(unit_records& u, std::span<const std::string_view> texts, har_arrays::dim_list dims,
                             std::string_view role, const generated_sub& counted) {
  header_info& h = u.scratch;
  // As a sub-header not yet written (a write cut short by a stop that
  // returns leaves what it reached).
  h.pos = -1;
  h.data_pos = -1;
  h.onfile_clen = 0;
  if (u.strings.size() < texts.size()) u.strings.resize(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) u.strings[k].set(texts[k]);
  h.data_type = 'c';
  h.transfer_type = 't';
  h.issparse = counted.issparse;
  h.role.set(role);
  auto& c = h.in_data;
  c.thisdata = 's';
  c.str_dat = har_arrays::view1d<m_str::str>(u.strings.data(), static_cast<std::int64_t>(texts.size()));
  c.index = kept_indexer(u, dims.span());
  c.data_dim = std::move(dims);
  c.nnon_zero = counted.nnon_zero;
  c.sparsity = counted.sparsity;
  c.c_len = counted.c_len;
  return &h;
}
void scratch_done(unit_records& u) { u.scratch.in_data.index = nullptr; }  // the indexer stays the unit's

// The texts of a record's sub-header other than an element set: its one
// string or its table.
void texts_of(unit_records& u, const record& r, std::size_t k, std::vector<std::string_view>& texts,
              har_arrays::dim_list& dims, std::string_view& role) {
  const generated_sub& s = r.subs[k];
  texts.clear();
  if (s.kind == 'L' || s.kind == 'S') {
    texts.push_back(u.text(s.text));
    dims = {1};
    role = s.kind == 'L' ? "LongName" : "SymName";
  } else {
    // The structure ('T'): the keys of the element sets, which follow its own.
    for (std::size_t a = 0; a < r.nlabels; ++a) {
      texts.push_back(u.text(r.labels[a].set));
      texts.push_back(har_compact::record_keys()[k + 1 + a].view());
    }
    dims = {2, static_cast<std::int32_t>(r.nlabels)};
    role = "SetElStruc";
  }
}

// The element names of an argument of the labelling, as they lie in the
// record's characters.
names_run names_of(const unit_records& u, const record& r, const har_compact::label_arg& a) {
  const auto len = static_cast<std::size_t>(r.lenelements);
  return {u.text(r.chars).data() + static_cast<std::size_t>(a.first - 1) * len, len, a.count};
}

// The long name, symbol name and labelling that the friends of "DATA" give.
struct record_friends {
  std::string_view long_name;
  std::string_view sym_name;
  bool has_sym = false;
  bool se = false;
};
record_friends friends_of(unit_records& u, const record& r) {
  record_friends f;
  const kr_list_str::list_str& list = r.data.friends_list;
  const std::int32_t n = std::max(kr_list_str::list_str_size(list), 0);
  for (std::int32_t i = 0; i < n && list.list_p; ++i) {
    const std::int32_t k = har_compact::sub_of_key(r, (*list.list_p)[static_cast<std::size_t>(i)]);
    if (k < 0) continue;
    const generated_sub& s = r.subs[static_cast<std::size_t>(k)];
    if (s.kind == 'L') f.long_name = u.text(s.text).substr(0, v1_long_name);
    if (s.kind == 'S') {
      f.sym_name = u.text(s.text);
      f.has_sym = true;
    }
    if (s.kind == 'T') f.se = true;
  }
  return f;
}
// The symbol name as the set/element record holds it, and whether it makes
// the header labelled.
bool labelled(const record_friends& f) {
  return f.se || (f.has_sym && !fixed_text::trim_right(f.sym_name.substr(0, v1_name)).empty());
}

// Whether the record can be written from itself in version v: the layouts
// and labellings that version 1 writes without a stop, no downgrade.
bool record_writable(unit_records& u, const record& r, std::int32_t v) {
  if (v != 1 && v != 3) return false;
  const std::size_t nd = dims_of(&r.data).size();
  if (r.data.in_data.thisdata == 'i' && nd >= 3 && nd <= 7) return false;
  if (v == 3) return true;
  const record_friends f = friends_of(u, r);
  v1_layout lay;
  if (!v1_layout_of(&r.data, labelled(f), lay)) return false;
  if (lay.type == "RE" && f.se) {
    // The arguments' sets apart as version 1 tells them (by 12 characters).
    for (std::size_t a = 0; a < r.nlabels; ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        std::array<char, v1_name> x;
        std::array<char, v1_name> y;
        fill_field(x, u.text(r.labels[a].set));
        fill_field(y, u.text(r.labels[b].set));
        if (m_str::equals_text(field_view(x), field_view(y))) return false;
      }
    }
  }
  return true;
}

// Counts the values that the writers store while it lives (see
// har_blocks::value_count).
struct counting_scope {
  counting_scope() { har_blocks::value_count = {true, false, 0, 0}; }
  ~counting_scope() { har_blocks::value_count.on = false; }
  counting_scope(const counting_scope&) = delete;
  counting_scope& operator=(const counting_scope&) = delete;
};

// Takes the counts of "DATA" from what the writers counted while it was
// written (from its values when they did not count them all, or stopped
// short of them).
void take_counts(record& r) {
  har_blocks::value_count.on = false;
  const har_blocks::value_count_state& got = har_blocks::value_count;
  if (got.missed || got.seen != data_container_types::element_count(r.data.in_data)) {
    har_compact::count_data(r);
  } else {
    har_compact::set_data_counts(r, har_blocks::value_count.n);
  }
}

// Most bytes of the element sets' names of a record's version-1 header.
std::size_t names_bound(const record& r) {
  std::size_t n = 0;
  for (std::size_t a = 0; a < r.nlabels; ++a) n += static_cast<std::size_t>(std::max(r.labels[a].count, 0));
  return 16 * n + 4096;
}

std::size_t full_data_bound(const record& r);

void write_record_v1(std::int32_t unit, unit_records& u, record& r) {
  // Counts not taken yet are taken as the values are written, the header
  // written again when they make its storage sparse; or apart first when the
  // batch could not take the header back.
  const std::size_t bound = r.counted ? 0 : full_data_bound(r);
  const std::optional<har_records::batch_mark> mark =
      bound > 0 ? har_records::mark_batch(unit, bound + names_bound(r)) : std::nullopt;
  if (!mark) har_compact::count_data(r);
  if (!r.counted) r.data.issparse = false;
  header_info* data = &r.data;
  const record_friends f = friends_of(u, r);
  v1_layout lay;
  v1_layout_of(data, labelled(f), lay);
  bool ok = har_records::write_descriptor_record(unit, lay.type, lay.storage, f.long_name, lay.dims, tag_meta_v1,
                                                 place_descriptor);
  data->onfile_storage = lay.storage;
  data->onfile_dtype = lay.type;
  if (ok && lay.type == "RE") {
    // The set/element record: every argument of a set of its own, known elements.
    const std::size_t n = f.se ? r.nlabels : 0;
    std::array<se_argument, har_compact::max_labels> args;
    for (std::size_t a = 0; a < n; ++a) {
      fill_field(args[a].set, u.text(r.labels[a].set));
      args[a].status = 'k';
    }
    ok = put_se_record(unit, n, f.se, f.has_sym ? f.sym_name : std::string_view(),
                       std::span<const se_argument>(args.data(), n), 0);
    for (std::size_t a = 0; ok && a < n; ++a) {
      const names_run names = names_of(u, r, r.labels[a]);
      putheaders_v1::write_header_1c_names(unit, names.chars, names.stride, names.count, v1_name);
    }
  }
  if (ok) {
    set_hinfo_data_onfile(unit, data);
    if (lay.type == "1C") data->onfile_clen = lay.dims[1];
    if (r.counted) {
      write_data_v1(unit, r.max_rec_len, data, lay.type);
      return;
    }
    {
      const counting_scope counting;
      write_data_v1(unit, r.max_rec_len, data, lay.type);
      take_counts(r);
    }
    // Only "RL" and "RE" headers store sparse arrays sparse.
    if (data->issparse && (lay.type == "RL" || lay.type == "RE")) {
      if (!har_records::rewind_batch(unit, *mark)) {
        termination::error_stop(tag_data_v1, "Full block written for a sparse array", termination::prog_err_id);
        return;
      }
      write_record_v1(unit, u, r);
    }
  }
}

// Most bytes that the records of "DATA" (its key, meta and friends records and
// its full block) may take in the batch, the room a record reserves while it
// is built included; none (0) when its counts are to be taken apart.
std::size_t full_data_bound(const record& r) {
  const auto& c = r.data.in_data;
  if (c.index == nullptr || c.data_dim == std::nullopt) return 0;
  const std::int64_t n = data_container_types::element_count(c);
  constexpr std::int64_t slack = 69632;  // a record of the largest size reserved, and the sub-header's records
  if ((c.thisdata == 'r' && r.data.data_type == 'r') || (c.thisdata == 'i' && r.data.data_type == 'i')) {
    return static_cast<std::size_t>(8 * n + slack);
  }
  if (c.thisdata == 'c' && r.data.data_type == 'c' && c.index->ndim >= 1) {
    return static_cast<std::size_t>(2 * n * (c.index->inds[0].dim_size + 4) + slack);
  }
  return 0;
}

// "DATA" of a record whose counts are not taken yet: written as a full block
// while its values are counted, then, when the counts make it sparse, taken
// back and written again sparse. Its counts are taken apart first when the
// batch could not take the full block back.
bool write_data_v3(std::int32_t unit, record& r) {
  const std::size_t bound = r.counted ? 0 : full_data_bound(r);
  const std::optional<har_records::batch_mark> mark =
      bound > 0 ? har_records::mark_batch(unit, bound) : std::nullopt;
  if (!mark) {
    har_compact::count_data(r);
    return write_subheader_v3(unit, data_key, &r.data);
  }
  r.data.issparse = false;
  {
    const counting_scope counting;
    if (!write_subheader_v3(unit, data_key, &r.data)) return false;
    take_counts(r);
  }
  if (!r.data.issparse) return true;
  if (!har_records::rewind_batch(unit, *mark)) {
    termination::error_stop(tag_sub_v3, "Full block written for a sparse array", termination::prog_err_id);
    return false;
  }
  return write_subheader_v3(unit, data_key, &r.data);
}

void write_record_v3(std::int32_t unit, unit_records& u, record& r) {
  if (!har_records::write_descriptor_record(unit, har_records::marker_type, har_records::marker_storage,
                                            har_records::marker_long_name, {}, tag_v3, place_marker)) {
    return;
  }
  std::vector<std::int32_t>& order = list_order;
  har_compact::listing_order(r, order);
  std::vector<std::string_view>& texts = u.views;
  bool ok = true;
  for (const std::int32_t which : order) {
    if (which == -1) {
      ok = write_data_v3(unit, r);
    } else if (which == -2) {
      const std::string_view name = u.text(r.name);
      header_info* h = scratch_strings(u, std::span<const std::string_view>(&name, 1), {1}, "HeaderName", r.hnam);
      ok = write_subheader_v3(unit, hnam_key, h);
      r.hnam.pos = h->pos;
      r.hnam.data_pos = h->data_pos;
      r.hnam.onfile_clen = h->onfile_clen;
      scratch_done(u);
    } else {
      const auto k = static_cast<std::size_t>(which);
      const generated_sub& s = r.subs[k];
      har_arrays::dim_list dims;
      std::string_view role;
      names_run names;
      if (s.kind == 'E') {
        // An element set: its names written from the record's characters.
        const har_compact::label_arg& a = r.labels[static_cast<std::size_t>(s.arg)];
        names = names_of(u, r, a);
        texts.clear();
        dims = {a.count};
        role = "ElementSet";
      } else {
        texts_of(u, r, k, texts, dims, role);
      }
      header_info* h = scratch_strings(u, texts, std::move(dims), role, s);
      ok = write_subheader_v3(unit, har_compact::record_keys()[k], h, s.kind == 'E' ? &names : nullptr);
      r.subs[k].pos = h->pos;
      r.subs[k].data_pos = h->data_pos;
      r.subs[k].onfile_clen = h->onfile_clen;
      scratch_done(u);
    }
    if (!ok) break;
  }
  if (ok) har_records::write_key_record(unit, har_records::end_key, tag_v3, place_end);
}

// write_header_to_file for a header held as a record of the unit, not yet
// written (false, with nothing done, when the record cannot be written so).
bool write_from_record(std::int32_t unit, std::string_view header, std::optional<std::int32_t> version) {
  unit_records* u = har_compact::records_of(unit);
  record* r = u != nullptr ? har_compact::record_of(unit, header) : nullptr;
  if (r == nullptr || r->written) return false;
  const std::int32_t v = version.value_or(r->version);
  if (!record_writable(*u, *r, v)) return false;
  r->version = v;
  const std::int64_t w = fio::file_size(unit).value_or(0) + 1;
  r->pos = w;
  const std::string name = fixed_text::pad(u->text(r->name), har_records::header_name_width);
  rweh::set_error_info(unit, name);
  har_records::write_batch batch(unit, w);
  har_records::write_name_record(unit, name);
  r->written = true;
  if (v == 1) {
    write_record_v1(unit, *u, *r);
  } else {
    write_record_v3(unit, *u, *r);
  }
  batch.finish();
  return true;
}

}  // namespace

namespace {

// Whether something of the header other than the layout of its main array
// cannot be held by version 1 (the choice of always writing version 3 aside).
bool v1_cannot_hold(header_index* hindex) {
  std::vector<m_str::str> allowed{data_key, hnam_key};
  har_refs::scoped<header_info> hnam = subheader_of(hindex, hnam_key, header_index_types::hnam_key_hash);
  const bool long_header_name = hnam != nullptr && m_str::ilen(first_string(hnam)) > 4;
  header_info_types::header_info_release(hnam);
  if (long_header_name) return true;

  har_refs::scoped<header_info> data = subheader_of(hindex, data_key, header_index_types::data_key_hash);
  if (data == nullptr) return true;
  bool needs = !m_str::equals_str_char(data->role, "DATA");
  std::int32_t nlong = 0, nsym = 0, nse = 0;
  const std::int32_t nfriends = kr_list_str::list_str_size(data->friends_list);
  for (std::int32_t f = 1; f <= nfriends && !needs; ++f) {
    const m_str::str key = kr_list_str::list_str_get(data->friends_list, f);
    har_refs::scoped<header_info> fr = subheader_of(hindex, key);
    if (role_is(fr, "LongName")) {
      needs = ++nlong > 1 || m_str::ilen(first_string(fr)) > v1_long_name;
    } else if (role_is(fr, "SymName")) {
      needs = ++nsym > 1 || m_str::ilen(first_string(fr)) > v1_name;
    } else if (role_is(fr, "SetElStruc")) {
      needs = ++nse > 1 || labelling_needs_v3(hindex, fr, dims_of(data), allowed);
    } else {
      needs = true;
    }
    needs = needs || (fr != nullptr && kr_list_str::list_str_size(fr->friends_list) > 0);
    allowed.push_back(key);
    header_info_types::header_info_release(fr);
  }
  header_info_types::header_info_release(data);
  if (needs) return true;

  // Every sub-header must be one that version 1 writes.
  std::vector<m_str::str> keys;
  dict::dict_str_header_info_keys(hindex->hinfo_dict, keys);
  for (const m_str::str& key : keys) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const m_str::str& a) { return m_str::equals(a, key); })) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool needs_version3(header_index* hindex) {
  return krbas1::vars().writehav3char == 'a' || v1_cannot_hold(hindex);
}

bool downgrade_if_possible(header_index* hindex) {
  har_refs::scoped<header_info> data = subheader_of(hindex, data_key, header_index_types::data_key_hash);
  bool down = false;
  if (data != nullptr && data->in_data.thisdata == 'i') {
    const std::size_t nd = dims_of(data).size();
    // Whatever version was registered or asked for, also under the choice of
    // always writing version 3: version 3 stays only where reals would lose
    // a value or version 1 cannot hold the rest of the header.
    down = nd >= 3 && nd <= 7 && integers_exact_as_reals(data) && !v1_cannot_hold(hindex);
    if (down) {
      hindex->headerversion = 1;
      data->data_type = 'r';
    }
  }
  header_info_types::header_info_release(data);
  return down;
}

void set_hinfo_data_onfile(std::int32_t unit, header_info* hinfo) {
  hinfo->data_pos = har_records::next_position(unit).value_or(-1);
  hinfo->onfile_clen = hinfo->in_data.c_len;
  // The sizes of the walk (after the string length of characters), in the
  // storage the sizes already have.
  if (!hinfo->onfile_dim) hinfo->onfile_dim.emplace();
  har_arrays::dim_list& sizes = *hinfo->onfile_dim;
  sizes.clear();
  if (const indexing_types::indexer* d = hinfo->in_data.index; d != nullptr) {
    const std::size_t n = static_cast<std::size_t>(std::max(d->ndim, 0));
    const std::size_t first = hinfo->in_data.thisdata == 'c' && n > 0 ? 1 : 0;
    for (std::size_t i = first; i < n; ++i) sizes.push_back(static_cast<std::int32_t>(d->inds[i].dim_size));
  }
}

void write_header_to_file(std::int32_t unit, std::string_view header, std::optional<std::int32_t> version) {
  if (write_from_record(unit, header, version)) return;
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unit, header, hindex, 0);
  if (hindex == nullptr) return;
  if (version) hindex->headerversion = *version;

  const std::int64_t w = fio::file_size(unit).value_or(0) + 1;
  hindex->pos = w;
  const std::string name = fixed_text::pad(hindex->header_name.view(), har_records::header_name_width);
  rweh::set_error_info(unit, name);
  // The header's records go to the file layer together (see write_batch).
  har_records::write_batch batch(unit, w);
  har_records::write_name_record(unit, name);

  downgrade_if_possible(hindex);
  if (hindex->headerversion == 1) {
    write_header_v1(unit, hindex);
  } else if (hindex->headerversion == 3) {
    write_header_v3(unit, hindex);
  } else {
    batch.finish();
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_write, "Bad Header version", termination::prog_err_id);
    return;
  }
  batch.finish();
  header_index_types::header_index_release(hindex);
}

}  // namespace har_data_write
