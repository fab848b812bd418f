// Module kr_header_interface (header metadata queries): what a header on an
// open Header Array file holds, answered from the open-file index without
// reading its data: types, dimensions, names, and the set and element
// labelling, checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/m_list.h"
#include "base/m_str.h"
#include "har/har_setinfo.h"

namespace kr_header_interface {

// Everything about one sub-header, gathered from the index.
struct har_meta_type {
  std::int32_t headerversion = 0;
  m_str::str headername{""};
  m_str::str longname{""};  // text of the "LongName" friend; empty without
  m_str::str symname{""};   // text of the "SymName" friend; empty without
  char data_type = ' ';     // file type letter
  std::string dtype = "  ";     // on-file type code
  std::string storage = "    ";  // "FULL" / "SPSE"
  std::optional<std::vector<std::int64_t>> dims;  // dimensions on file
  std::int32_t max_str_len_data = 0;
  // Present only when labelled: per argument.
  std::optional<std::vector<m_str::str>> setnames;
  kr_list_str::list_str stel;  // element names of all labelled arguments ("Stel")
  std::optional<std::vector<char>> argstatus;           // "k", "u", "e"
  std::optional<std::vector<std::int32_t>> argpos;      // "e": the element's position; else 0
  std::optional<std::vector<std::int32_t>> startinstel; // index in stel of the first name; 0 for "u"
  std::int32_t maxsetlen = 0;
  std::int32_t maxellen = 0;
};

// Gathers the metadata of sub-header `subheader` of the header, with its
// labelling checked. meta must be fresh or destroyed.
void compile_har_meta_data(std::int32_t unitnr, const m_str::str& header, const m_str::str& subheader,
                           har_meta_type& meta);
// The basic-information record of the metadata.
void meta_to_basic(const har_meta_type& meta, krbas1_procedures::tphabasicinfo& basicinfo);
// Frees the arrays of the metadata.
void destroy_meta(har_meta_type& meta);

// Both records for a sub-header (default "DATA").
void translate_header_info(std::int32_t unitnr, const m_str::str& header,
                           std::optional<m_str::str> subheader = std::nullopt,
                           krbas1_procedures::tphabasicinfo* basicinfo = nullptr,
                           krbas1_procedures::tphasetandeltinfo* setelinfo = nullptr);

// The outputs of get_header_info; each one asked for is filled.
struct header_info_request {
  std::string* lname = nullptr;  // blank-padded or cut to its current size
  std::optional<std::vector<std::int32_t>>* dims = nullptr;  // must be empty on entry
  std::int32_t* c_len = nullptr;
  char* data_type = nullptr;
  std::string* dtype = nullptr;
  std::int32_t* version = nullptr;
};
void get_header_info(std::int32_t unitnr, const m_str::str& header, std::optional<m_str::str> subheader,
                     const header_info_request& out);

// Marks the header as version 3 in the index.
void convert_to_v3(std::int32_t unitnr, const m_str::str& header);
// Reads from the file every sub-header of the header whose data are not in memory.
void read_unread_data(std::int32_t unitnr, const m_str::str& header);
// Copies the header's index entry into the index of outunit.
void copy_header_structure(const m_str::str& header, std::int32_t inunit, std::int32_t outunit);

}  // namespace kr_header_interface
