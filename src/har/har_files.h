// Module har_files: the index of all open, indexed Header Array files: for
// every unit the headers of its file in file order (an ordered dictionary
// "HINDEX" of 20 buckets by header name), each with its sub-headers.
//
// A writer's headers registered in the usual sequence are held as records
// (har_compact.h) until an operation here asks for their objects.
//
// Operations that hand out a header_index or header_info hand out a reference
// of their own, which the caller releases. Names compare without regard to
// the case of ASCII letters; their trailing blanks do not count.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/m_list.h"
#include "base/m_str.h"
#include "har/har_arena.h"
#include "har/har_compact.h"
#include "har/har_dicts.h"
#include "har/har_objects.h"

namespace har_files {

// A file's identity (device and inode), size and time of its last change.
struct file_stamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = -1, seconds = 0, nanoseconds = 0;
  bool operator==(const file_stamp&) const = default;
};
// The stamp of the file opened on the unit (none when it has no name or
// cannot be looked at).
std::optional<file_stamp> stamp_of_unit(std::int32_t unit);

// Header names as the index matches them, the case of ASCII letters aside:
// a hash of the folded name, and the comparison.
std::uint32_t folded_hash(std::string_view s);
bool same_name(std::string_view a, std::string_view b);

// The headers of a file opened only for reading, as its open found them, in
// file order: each header's name, place and the shape of its "DATA"
// sub-header, and its objects, made the first time they are asked for. A
// header entered under a name already there replaces that one in place.
struct header_table {
  struct entry {
    std::int64_t pos = 0, end = 0;       // the name record; where the next header (or the file's end) starts
    std::int64_t data_pos = -1;           // the values of "DATA"
    std::int64_t max_rec_len = 0;         // the header's longest record
    std::uint32_t name_off = 0, name_len = 0;  // the name it is entered under, in names
    std::uint32_t dim_off = 0, ndim = 0;  // the sizes of "DATA" on file, in dims
    std::uint32_t hash = 0;
    std::int32_t clen = 0;
    std::int32_t version = 1;
    char data_type = ' ';
    char dtype[2] = {' ', ' '};
    char storage[4] = {' ', ' ', ' ', ' '};
    bool sparse = false;
    bool has_data = false;  // the shape of "DATA" above is known
    // The header's objects once made (a reference of the table).
    header_index_types::header_index* made = nullptr;
    std::int32_t pending = -1;  // its registration in pending, if any
  };
  // A registration of the caller's array for "DATA" of a header without
  // objects, not yet read: the sub-header it was checked on (made apart from
  // the header, a reference of the table) and its arguments.
  struct registration {
    std::uint32_t entry = 0;
    header_info_types::header_info* checked = nullptr;
    data_container_types::data_args args;
  };
  std::vector<entry> entries;
  std::vector<registration> pending;
  std::string names;
  std::vector<std::int32_t> dims;
  std::vector<std::int32_t> slots;  // open addressing by name; -1 empty
  std::vector<header_info_types::header_info*> spare;  // sub-headers of registrations read, for reuse

  header_table() = default;
  header_table(const header_table&) = delete;
  header_table& operator=(const header_table&) = delete;
  ~header_table();

  std::string_view name(const entry& e) const { return std::string_view(names).substr(e.name_off, e.name_len); }
  // The entry of the name (trailing blanks and the case of letters aside), or -1.
  std::int32_t find(std::string_view header_name) const;
  // Enters e under the name (trailing blanks dropped), replacing an entry of
  // the same name in its place; returns its position.
  std::size_t add(entry e, std::string_view header_name);
  // The sizes of "DATA" on file of an entry, and their setting.
  std::span<const std::int32_t> dims_of(const entry& e) const {
    return std::span<const std::int32_t>(dims).subspan(e.dim_off, e.ndim);
  }
  void set_dims(entry& e, std::span<const std::int32_t> d);
  // The pending registration of entry k, made when it has none (its
  // sub-header a spare one or new, to be filled by the caller).
  registration& pending_of(std::size_t k);
  // Takes the entry's pending registration out of the list: its arguments
  // into args, its sub-header back to the spares and returned (still holding
  // the caller's array, which the caller lets go). Null when it has none.
  header_info_types::header_info* take_pending(entry& e, data_container_types::data_args& args);
};

struct har_files_state {
  // Unit number as decimal text -> the unit's headers; null while no file is indexed.
  m_dict_str_dict_str_header_index::dict_str_dict_str_header_index* index = nullptr;
  // The unit looked up last and its entry (a reference held by the index, not
  // by these), so that the many calls on one file in a row find its entry
  // without a look-up. Cleared whenever an entry leaves the index.
  std::int32_t last_unit = 0;
  m_dict_str_header_index::dict_str_header_index* last_entry = nullptr;
  // The header found or made last by get_header_index (a reference held by
  // the unit's entry, not by these), its unit and its name as asked for
  // (without trailing blanks): the calls that register one header and its
  // sub-headers ask for the same header one after another. Cleared whenever
  // an entry of the index is replaced or leaves it.
  std::int32_t last_header_unit = 0;
  m_str::str last_header_name;
  header_index_types::header_index* last_header = nullptr;
  // The arena of each indexed unit: the objects of its headers are made
  // there while the unit's headers are indexed or registered.
  std::vector<std::pair<std::int32_t, har_arena::arena*>> arenas;
  // Per unit, the file its entry was built from by reading the whole file,
  // as it was then; forgotten when the entry is started afresh, dropped or
  // changed by a writer (see kept_file_stamp).
  std::vector<std::pair<std::int32_t, file_stamp>> stamps;
  // The units indexed into a table (their entry in index stays empty until
  // something asks for the whole entry, which then takes the table's objects).
  std::vector<std::pair<std::int32_t, std::unique_ptr<header_table>>> tables;
  // Makes the objects of a table's entry from the file (set by the reader):
  // the header parsed at its position into the unit's arena, the entry's
  // pending registration applied to them. Null when the parse stopped.
  header_index_types::header_index* (*make_objects)(std::int32_t unit, header_table& table, std::size_t k) = nullptr;
  // Per writing unit, the headers registered and written as records (see
  // har_compact.h); their objects are made when something else asks.
  std::vector<std::pair<std::int32_t, std::unique_ptr<har_compact::unit_records>>> compact;
};
har_files_state& vars();

// The unit's table (null when its headers are indexed into objects or it has
// no entry), and the handing of a table to a unit's entry just started afresh.
header_table* table_of(std::int32_t unit);
void set_table(std::int32_t unit, std::unique_ptr<header_table> table);

// The arena of the unit's index (null when the unit has none), and a scope
// that makes the unit's new objects there.
har_arena::arena* arena_of(std::int32_t unit);
struct unit_arena : har_arena::arena_scope {
  explicit unit_arena(std::int32_t unit) : har_arena::arena_scope(arena_of(unit)) {}
};

// Starts the unit's entry afresh (creating the index when there is none),
// with an arena of its own.
void ensure_har_file_index(std::int32_t unit);
// Whether the unit has an entry without a header of the name (its records aside).
bool entry_lacks(std::int32_t unit, std::string_view header_name);
// Enters a new header made from a record under the name it was asked for
// (the unit must have an entry).
void enter_header(std::int32_t unit, std::string_view header_name, header_index_types::header_index* hindex);

// Enters the header under its header_name (replacing one of the same name in
// its place). The unit must have an entry.
void add_header_to_har_file(std::int32_t unit, header_index_types::header_index* hindex);
// A reference to the named header of the unit. When missing: with create 0
// the run stops; otherwise a new header is entered under the name (a name of
// more than 4 characters gets a generated 4-character header_name).
void get_header_index(std::int32_t unit, std::string_view header_name, header_index_types::header_index*& hindex,
                      std::int32_t create);
// A reference to the sub-header (key "DATA" when none is given) of the named header.
void get_subheader_info(std::int32_t unit, const m_str::str& header_name, header_info_types::header_info*& hinfo);
void get_subheader_info(std::int32_t unit, const m_str::str& header_name, const m_str::str& subheader,
                        header_info_types::header_info*& hinfo);
// Whether the unit's file holds the header (and, when a key is given, its
// sub-header). A given position is set to 0, then on success to the position
// of the key record (with a key) or of the name record.
bool file_has_header(std::int32_t unit, std::string_view header_name,
                     std::optional<std::string_view> subheader = std::nullopt, std::int64_t* position = nullptr);
// The names under which the unit's headers are entered, in order.
void get_headers_on_file(std::int32_t unit, kr_list_str::list_str& list);

// The unit's entry describes the whole file with this stamp: its headers were
// read from the start of the file and no writer has changed the entry since.
// The stamp is forgotten when the entry is started afresh or dropped, when a
// header is entered in it, and when a writer asks for a header to be made.
void keep_file_stamp(std::int32_t unit, const file_stamp& stamp);
std::optional<file_stamp> kept_file_stamp(std::int32_t unit);
void forget_file_stamp(std::int32_t unit);
// Forgets the stamps of the other units' entries of the same file (device and inode).
void forget_other_stamps(std::int32_t unit, const file_stamp& stamp);

// Drops the unit's entry (nothing when there is none); releases the index
// when it becomes empty. The closer of files calls remove_har_file_index,
// which does this.
void drop_har_file_index(std::int32_t unit);
void remove_har_file_index(std::int32_t unit);

// The 4-character header name generated for the n-th long name of a file:
// "X" and the bytes 128 + (n/10000) mod 100, 128 + (n/100) mod 100, 128 + n mod 100.
std::string generated_header_name(std::int32_t n);

}  // namespace har_files
