// Modules header_info_types and header_index_types: a header of a Header
// Array file in memory (header_index) and each of its typed arrays, its
// sub-headers (header_info).
//
// Both are reached through counted pointers:
//   init(p)        releases what p holds and makes a new object (count 1) in it;
//   retain(t, s)   t becomes one more holder of s's object (what t held is
//                  released, after the new holder is counted, so retaining an
//                  object into its own sole holder never frees it);
//   release(p)     drops p's reference (freeing the object with its last one)
//                  and leaves p empty; an empty p is left alone.
// A header owns its sub-header dictionary; a sub-header owns its data
// container by value, whose indexer is shared. Copies are deep.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/m_list.h"
#include "base/m_str.h"
#include "har/har_container.h"
#include "har/har_dicts.h"
#include "har/har_refs.h"

namespace header_info_types {

struct header_info {
  std::int32_t ref_count = 1;
  std::int64_t pos = -1;       // position of the key record
  std::int64_t data_pos = -1;  // position of the first data record
  char data_type = ' ';        // file type: "c", "d", "i", "r", "v"
  char transfer_type = 't';
  bool issparse = false;
  std::int32_t onfile_clen = 0;
  std::optional<har_arrays::dim_list> onfile_dim;  // absent until given
  fixed_text::text<4> onfile_storage;                   // "FULL" / "SPSE"
  fixed_text::text<2> onfile_dtype;                     // type code as recorded by the reader
  kr_list_str::list_str friends_list;                   // keys of related sub-headers
  m_str::str role{""};
  data_container_types::data_container in_data;

  header_info();
  header_info(const header_info&) = delete;
  header_info& operator=(const header_info&) = delete;
};

void header_info_init(header_info*& hinfo);
void header_info_retain(header_info*& target, header_info* source);
void header_info_release(header_info*& hinfo);
// hinfoout becomes a new sub-header with copies of hinfoin's data type,
// sparsity flag, on-file storage and type code, role, friends and data.
void header_info_copy(const header_info* hinfoin, header_info*& hinfoout);

// The optional arguments of set_header_info, in their order.
struct header_info_args {
  std::optional<std::string_view> data_type;  // first character (blank for an empty text)
  std::optional<std::string_view> role;       // stored without trailing blanks
  std::optional<std::string_view> transfer;   // first character (blank for an empty text)
  std::optional<har_arrays::dim_list> onfile_dim;  // can be given once
  std::optional<std::int32_t> onfile_clen;
};
// Stores the given attributes (a new sub-header is made when hinfo holds none).
void set_header_info(header_info*& hinfo, const header_info_args& args = {});

// Attaches data (data_container_types::set_data), checks the dimensions
// against those on file (the first setting records them) and, when has_data,
// counts the elements and chooses sparse or full storage.
// Given arguments to take over, their dimension sizes and owner are moved.
void set_header_data(header_info* hinfo, bool has_data, const data_container_types::data_args& args = {});
void set_header_data(header_info* hinfo, bool has_data, data_container_types::data_args&& args);

// Whether on-file sizes f and memory sizes m describe the same shape (sizes
// of 1 ignored, products equal).
bool dims_agree(std::span<const std::int32_t> f, std::span<const std::int32_t> m);

// Stores the file type and role of a sub-header as set_header_info stores
// them (the role without trailing blanks).
void set_type_and_role(header_info* hinfo, char file_type, std::string_view role);

}  // namespace header_info_types

namespace header_index_types {

using header_info_types::header_info;
using m_dict_str_header_info::dict_str_header_info;

struct header_index {
  std::int32_t ref_count = 1;
  std::int32_t headerversion = 1;  // 1 or 3
  m_str::str header_name{""};      // at most 4 characters on file
  std::int32_t nsubhead = 0;       // generated keys given out
  kr_list_str::list_str sestructs;  // keys of "SetElStruc" sub-headers
  std::int64_t pos = 0;             // position of the name record (set by reader and writer)
  std::int64_t max_rec_len = 0;     // longest record of the header
  std::int64_t end_pos = 0;         // position after the header's last record (0: not known)
  dict_str_header_info* hinfo_dict = nullptr;  // 14 buckets, "HinfoDict", no insertion order

  header_index();
  header_index(const header_index&) = delete;
  header_index& operator=(const header_index&) = delete;
};

void header_index_init(header_index*& hindex);
void header_index_retain(header_index*& target, header_index* source);
void header_index_release(header_index*& hindex);
// hindexout becomes a deep copy (version, name, key counter, sestructs and
// every sub-header in key order); pos and max_rec_len are not copied.
void header_index_copy(const header_index* hindexin, header_index*& hindexout);

// The keys of a header's data and name sub-headers, with their hashes formed
// once for the look-ups of every header.
extern const m_str::str data_key;
extern const std::int64_t data_key_hash;
extern const m_str::str hnam_key;
extern const std::int64_t hnam_key_hash;

// The sub-header of key in hindex (a reference of its own), or null when
// hindex is null or holds no such key; hash: the key's hash when known.
har_refs::scoped<header_info> subheader_of(header_index* hindex, const m_str::str& key,
                                           std::optional<std::int64_t> hash = std::nullopt);

// The generated key of the n-th sub-header: n in the I4.4 form ("0001").
m_str::str generated_key(std::int32_t n);

// Makes hinfo a new sub-header under the next generated key ("0001", ...),
// returned in subhead. The dictionary and hinfo each hold a reference.
void add_generic_subheader(header_index* hindex, header_info*& hinfo, m_str::str& subhead);

// The first key of friends_list whose sub-header in hindex has the role
// (letter case ignored): friend_ receives a reference and shead_name the key;
// otherwise friend_ holds nothing and shead_name is empty.
void get_header_friend_by_role(header_index* hindex, const kr_list_str::list_str& friends_list,
                               std::string_view role, header_info*& friend_, m_str::str& shead_name);

}  // namespace header_index_types

template <>
struct har_refs::releaser<header_info_types::header_info> {
  static void release(header_info_types::header_info*& p) { header_info_types::header_info_release(p); }
};
template <>
struct har_refs::releaser<header_index_types::header_index> {
  static void release(header_index_types::header_index*& p) { header_index_types::header_index_release(p); }
};
