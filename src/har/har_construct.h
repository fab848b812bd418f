// Module create_header_methods (header construction): builds and fills the
// header objects that the open-file index keeps for every open Header Array
// file.
//   Writing:  set_header_data_obj registers a header's main array ("DATA");
//             the long name, symbol name and labelling follow, each tied to
//             "DATA" by add_header_friend; then the header writer writes it.
//   Reading:  register_header_data_obj attaches the memory array that is to
//             receive a header's values before the header reader reads them.
//   Indexing: replicate_header_from_file recreates a version-3 sub-header
//             from its meta and friends records, store_data_from_file loads a
//             small sub-header's values at once.
//
// Sub-headers built here: "DATA" (the caller's array, not owned), "HNAM"
// (role "HeaderName", the header name), and generated keys "0001", ... for
// "LongName" and "SymName" (one string each, owned by their containers).
// Each routine raises the header's version to 3 when what it adds cannot be
// written in version 1 (the labelling routines are in har_labels.h). On a
// writing unit the calls of the usual sequence are taken by the header's
// record instead (har_compact.h), which makes these objects when asked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/m_str.h"
#include "har/har_container.h"
#include "har/har_objects.h"
#include "har/har_records.h"


namespace create_header_methods {

using header_index_types::header_index;
using header_info_types::header_info;

// Widest texts that version 1 can hold.
inline constexpr std::int32_t v1_long_name_width = 70;
inline constexpr std::int32_t v1_sym_name_width = 12;
inline constexpr std::int32_t v1_header_name_width = 4;

// Registers the main array of a header to be written (creating the header in
// the unit's index when missing). data_type: the type letter of the array
// ("r", "d", "i", "q", "l", "c", "s"; "d" is written as "r" unless version 3
// is always written; string objects are written as characters); role: at most
// 10 characters (default "DATA"). The data arguments (one array, and the
// indexer or the dimensions) go to the data container; the array stays the
// caller's and must stay alive and unmoved until the header is written.
void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_container_types::data_args& data);

// Attaches a memory array that receives the values of sub-header `subheader`
// (default "DATA") when the header is read. Its dimensions are checked
// against those on file.
void register_header_data_obj(std::int32_t unitnr, std::string_view header,
                              std::optional<std::string_view> subheader,
                              const data_container_types::data_args& data);

// Adds a "LongName" / "SymName" sub-header; subhead receives its key.
void set_header_lname_via_hindex(header_index* hindex, std::string_view lname, m_str::str& subhead);
void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                m_str::str& subhead);
void set_header_sname_via_hindex(header_index* hindex, std::string_view sname, m_str::str& subhead);
void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                m_str::str& subhead);

// Appends the key `friend_` to the friends of the sub-header `parent`.
void add_header_friend(std::int32_t unitnr, std::string_view header, const m_str::str& parent,
                       const m_str::str& friend_);

// The unit stands just after a version-3 key record (subhead, at ipos): reads
// the meta and friends records and enters a new sub-header under subhead,
// with its data position at the start of its data block.
void replicate_header_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead,
                                std::int64_t ipos);

// Loads the values of the sub-header subhead into a new array owned by the
// sub-header (for "HNAM" the header then takes the full name it holds).
void store_data_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead);

// The two above for the indexer, which holds the sub-header: the first hands
// back a reference to the new sub-header (empty when its records failed their
// checks), the second loads the values of that sub-header (is_hnam: its key is
// "HNAM").
har_refs::scoped<header_info> replicate_subheader_from_file(std::int32_t unitnr, header_index* hindex,
                                                            std::string_view subhead, std::int64_t ipos);
// The records of a sub-header as read: kept by the indexer from one
// sub-header to the next, so that their buffers, sizes and keys take the
// room of the previous sub-header's instead of new room each time.
struct subheader_records {
  har_records::record rec;
  har_records::meta_record meta;
  std::vector<std::string> friends;
};
har_refs::scoped<header_info> replicate_subheader_from_file(std::int32_t unitnr, header_index* hindex,
                                                            std::string_view subhead, std::int64_t ipos,
                                                            subheader_records& records);
// The two halves of the replication: the sub-header's meta and friends
// records read at the unit's position and checked (false: a check failed and
// its stop returned), then the sub-header made from them (the sizes taken
// from records, its values' position the unit's).
bool read_subheader_records(std::int32_t unitnr, subheader_records& records);
har_refs::scoped<header_info> subheader_from_records(std::int32_t unitnr, header_index* hindex,
                                                     std::string_view subhead, std::int64_t ipos,
                                                     subheader_records& records);
void store_subheader_data_from_file(std::int32_t unitnr, header_index* hindex, header_info* hinfo, bool is_hnam);
// The check of store_subheader_data_from_file on the count of elements that
// a sub-header's on-file sizes give (data_type, issparse, data_pos: its file
// type, storage and the position of its values): a count that overflows or
// cannot stand in the file behind its values is reported (false); else n.
bool subheader_count_fits(std::int32_t unitnr, std::span<const std::int32_t> dims, char data_type, bool issparse,
                          std::int64_t data_pos, std::int64_t& n);

// A sub-header holding one string (owned), file type "c", dimensions (1):
// entered under a generated key of hindex, which subhead receives.
void add_string_subheader(header_index* hindex, std::string_view role, std::string_view text,
                          m_str::str& subhead);

}  // namespace create_header_methods
