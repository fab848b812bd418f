// Helpers for the tests of the Header Array reader, writer and put routines:
// Header Array files opened for stream access and indexed, as the file opener
// does, and a comparable snapshot of the index of a unit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/m_list.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_objects.h"
#include "har/har_reader.h"
#include "har/har_records.h"

namespace har_test {

// Opens the file on the unit for stream access (an empty new file when fresh)
// and indexes it from its start.
inline void open_har(std::int32_t unit, const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  read_header_methods::create_har_file_index(unit);
}

// Opens the file on the unit for reading only and indexes it, as the file
// opener does for an input file (the unit then reads through a mapping and
// keeps a table of the file's headers).
inline void open_har_reading(std::int32_t unit, const std::string& path) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.action = fio::file_action::read;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  read_header_methods::create_har_file_index(unit);
}

inline void close_har(std::int32_t unit) {
  har_files::remove_har_file_index(unit);
  fio::close(unit);
}

// The names under which the unit's headers are entered, in order.
inline std::vector<std::string> names_on(std::int32_t unit) {
  kr_list_str::list_str list;
  har_files::get_headers_on_file(unit, list);
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= kr_list_str::list_str_size(list); ++i)
    out.push_back(kr_list_str::list_str_get(list, i).to_string());
  return out;
}

// A record as the file holds it: the payload between two copies of its length.
inline std::string framed(const har_records::byte_vec& payload) {
  std::string out(4, '\0');
  const auto n = static_cast<std::int32_t>(payload.size());
  std::memcpy(out.data(), &n, 4);
  out.append(reinterpret_cast<const char*>(payload.data()), payload.size());
  out.append(out.substr(0, 4));
  return out;
}

// What the index says of one sub-header.
struct sub_snapshot {
  std::string key;
  std::int64_t pos = 0;
  std::int64_t data_pos = 0;
  char data_type = ' ';
  bool issparse = false;
  std::vector<std::int32_t> dims;
  std::int32_t clen = 0;
  std::string role;
  std::vector<std::string> friends;
  bool operator==(const sub_snapshot&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const sub_snapshot& s) {
  o << s.key << " pos " << s.pos << " data " << s.data_pos << " type " << s.data_type << " sparse " << s.issparse
    << " role " << s.role << " dims";
  for (auto d : s.dims) o << ' ' << d;
  o << " clen " << s.clen << " friends";
  for (const auto& f : s.friends) o << ' ' << f;
  return o;
}

// What the index says of one header.
struct header_snapshot {
  std::string name;  // the name it is entered under
  std::int32_t version = 0;
  std::int64_t pos = 0;
  std::vector<sub_snapshot> subs;
  bool operator==(const header_snapshot&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const header_snapshot& h) {
  o << h.name << " v" << h.version << " at " << h.pos << "\n";
  for (const auto& s : h.subs) o << "   " << s << "\n";
  return o;
}

inline std::vector<std::int32_t> without_trailing_ones(std::vector<std::int32_t> d) {
  while (!d.empty() && d.back() == 1) d.pop_back();
  return d;
}

inline sub_snapshot snapshot_of(const std::string& key, const header_info_types::header_info* h, bool v3) {
  sub_snapshot s;
  s.key = key;
  s.pos = h->pos;
  s.data_pos = h->data_pos;
  s.data_type = h->data_type;
  // Version 1 keeps the storage on file (its 1C, 2I and 2R headers are FULL
  // whatever the choice); version 3 the choice itself.
  s.issparse = v3 ? h->issparse : h->onfile_storage.view() == "SPSE";
  // Version 1 keeps at least the array's own sizes (a descriptor pads with 1s).
  const std::vector<std::int32_t> dims =
      h->onfile_dim ? std::vector<std::int32_t>(h->onfile_dim->begin(), h->onfile_dim->end()) : std::vector<std::int32_t>{};
  s.dims = v3 ? dims : without_trailing_ones(dims);
  s.clen = h->data_type == 'c' ? h->onfile_clen : 0;
  s.role = h->role.to_string();
  // The keys of a version-1 header's other sub-headers depend on the order of
  // their construction, so only version-3 friends are compared.
  for (std::int32_t f = 1; v3 && f <= kr_list_str::list_str_size(h->friends_list); ++f) {
    s.friends.push_back(kr_list_str::list_str_get(h->friends_list, f).to_string());
  }
  return s;
}

// The headers of a unit in index order. Version-3 headers with every
// sub-header; version-1 headers with their "DATA" sub-header (the other
// sub-headers of a version-1 header are built anew from its records).
inline std::vector<header_snapshot> index_snapshot(std::int32_t unit) {
  std::vector<header_snapshot> out;
  kr_list_str::list_str names;
  har_files::get_headers_on_file(unit, names);
  for (std::int32_t i = 1; i <= kr_list_str::list_str_size(names); ++i) {
    const std::string name = kr_list_str::list_str_get(names, i).to_string();
    header_index_types::header_index* h = nullptr;
    har_files::get_header_index(unit, name, h, 0);
    header_snapshot hs;
    hs.name = name;
    hs.version = h->headerversion;
    hs.pos = h->pos;
    std::vector<m_str::str> keys;
    m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, keys);
    for (const auto& key : keys) {
      if (h->headerversion == 1 && key.view() != "DATA") continue;
      header_info_types::header_info* hi = nullptr;
      m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, key, hi);
      hs.subs.push_back(snapshot_of(key.to_string(), hi, h->headerversion == 3));
      header_info_types::header_info_release(hi);
    }
    header_index_types::header_index_release(h);
    out.push_back(hs);
  }
  return out;
}

}  // namespace har_test
