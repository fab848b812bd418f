// The index of open Header Array files: a dictionary of headers per unit, with
// the lookups and additions of headers and sub-headers and the dropping of a
// unit's entry.

#include "har/har_files.h"

#include <sys/stat.h>

#include <charconv>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"

namespace har_files {

namespace {

using header_index_types::header_index;
using header_info_types::header_info;
using m_dict_str_dict_str_header_index::dict_str_dict_str_header_index;
using m_dict_str_header_index::dict_str_header_index;
namespace outer = m_dict_str_dict_str_header_index;
namespace files = m_dict_str_header_index;

// Forgets the header found last (its entry changes).
void forget_last_header(har_files_state& s) { s.last_header = nullptr; }

// The unit's arena is let go (its objects keep its room while they last).
void release_unit_arena(har_files_state& s, std::int32_t unit) {
  for (std::size_t k = 0; k < s.arenas.size(); ++k) {
    if (s.arenas[k].first != unit) continue;
    har_arena::release_arena(s.arenas[k].second);
    s.arenas.erase(s.arenas.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

void drop_index(har_files_state& s) {
  s.last_entry = nullptr;
  forget_last_header(s);
  if (s.index != nullptr) outer::dict_str_dict_str_header_index_destroy(s.index);
  s.index = nullptr;
  for (auto& [unit, a] : s.arenas) har_arena::release_arena(a);
  s.arenas.clear();
}

har_files_state g;
const bool registered = run_state::add_reset([] {
  drop_index(g);
  g = har_files_state{};
});

constexpr std::string_view tag_get_header_index = "get_header_index";
constexpr std::string_view tag_get_subheader_info = "get_subheader_info";
constexpr std::string_view tag_file_has_header = "file_has_header";
constexpr std::string_view tag_get_headers_on_file = "get_headers_on_file";
constexpr std::string_view tag_add_header = "add_header_to_HAR_file";

// The unit number as minimal decimal text (a minus sign before a negative one).
m_str::str unit_key(std::int32_t unit) {
  char digits[16];
  const auto done = std::to_chars(digits, digits + sizeof digits, unit);
  return m_str::str(std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
}

m_str::str trimmed(std::string_view name) { return m_str::str_from_line_char(fixed_text::trim_right(name)); }

// A new reference to the unit's dictionary of headers, or null when the unit
// has no entry.
har_refs::scoped<dict_str_header_index> unit_entry(std::int32_t unit) {
  if (g.index == nullptr) return {};
  har_refs::scoped<dict_str_header_index> entry;
  if (g.last_entry != nullptr && g.last_unit == unit) {
    files::dict_str_header_index_retain(entry.ref(), g.last_entry);
    return entry;
  }
  // One look-up: a miss leaves the reference empty.
  outer::dict_str_dict_str_header_index_get(g.index, unit_key(unit), entry);
  if (entry != nullptr) {
    g.last_unit = unit;
    g.last_entry = entry.get();
  }
  return entry;
}

// Keeps the header found or made by get_header_index for the next call.
void remember_header(std::int32_t unit, std::string_view name, header_index* hindex) {
  g.last_header_unit = unit;
  g.last_header_name.set(name);
  g.last_header = hindex;
}

void forget_stamp(har_files_state& s, std::int32_t unit) {
  std::erase_if(s.stamps, [unit](const auto& e) { return e.first == unit; });
}

// Drops a reference taken by unit_entry.
void drop_entry(dict_str_header_index*& entry) {
  files::dict_str_header_index_release(entry);
  entry = nullptr;
}

}  // namespace

har_files_state& vars() { return g; }

har_arena::arena* arena_of(std::int32_t unit) {
  for (const auto& [u, a] : g.arenas) {
    if (u == unit) return a;
  }
  return nullptr;
}

std::string generated_header_name(std::int32_t n) {
  std::string name = "X";
  name += static_cast<char>(static_cast<unsigned char>(128 + (n / 10000) % 100));
  name += static_cast<char>(static_cast<unsigned char>(128 + (n / 100) % 100));
  name += static_cast<char>(static_cast<unsigned char>(128 + n % 100));
  return name;
}

std::optional<file_stamp> stamp_of_unit(std::int32_t unit) {
  const std::optional<std::string> name = fio::name_of(unit);
  struct stat st {};
  if (!name || name->empty() || ::stat(name->c_str(), &st) != 0) return std::nullopt;
  file_stamp f;
  f.device = static_cast<std::uint64_t>(st.st_dev);
  f.inode = static_cast<std::uint64_t>(st.st_ino);
  f.size = static_cast<std::int64_t>(st.st_size);
  f.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  f.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return f;
}

void keep_file_stamp(std::int32_t unit, const file_stamp& stamp) {
  forget_stamp(g, unit);
  g.stamps.emplace_back(unit, stamp);
}

void forget_file_stamp(std::int32_t unit) { forget_stamp(g, unit); }

void forget_other_stamps(std::int32_t unit, const file_stamp& stamp) {
  std::erase_if(g.stamps, [&](const auto& e) {
    return e.first != unit && e.second.device == stamp.device && e.second.inode == stamp.inode;
  });
}

std::optional<file_stamp> kept_file_stamp(std::int32_t unit) {
  for (const auto& [u, f] : g.stamps) {
    if (u == unit) return f;
  }
  return std::nullopt;
}

void ensure_har_file_index(std::int32_t unit) {
  forget_stamp(g, unit);
  if (g.index == nullptr) outer::dict_str_dict_str_header_index_init(g.index);
  const m_str::str key = unit_key(unit);
  g.last_entry = nullptr;  // the unit's entry is replaced
  forget_last_header(g);
  if (outer::dict_str_dict_str_header_index_haskey(g.index, key)) outer::dict_str_dict_str_header_index_del(g.index, key);
  release_unit_arena(g, unit);
  if (har_arena::arena* a = har_arena::make_arena()) g.arenas.emplace_back(unit, a);
  const unit_arena in(unit);
  har_refs::scoped<dict_str_header_index> entry;
  files::dict_str_header_index_init(entry, 20, "HINDEX", true);
  outer::dict_str_dict_str_header_index_set(g.index, key, entry);
  drop_entry(entry);
}

void add_header_to_har_file(std::int32_t unit, header_index* hindex) {
  if (hindex == nullptr) {
    termination::error_stop(tag_add_header, "Problem hindex not associated", termination::prog_err_id);
    return;
  }
  har_refs::scoped<dict_str_header_index> entry = unit_entry(unit);
  if (entry == nullptr) {
    termination::error_stop(tag_add_header, "Unit not in Index", termination::prog_err_id);
    return;
  }
  forget_last_header(g);  // the header entered may replace the one found last
  forget_stamp(g, unit);
  files::dict_str_header_index_set(entry, m_str::str_trim(hindex->header_name), hindex);
  drop_entry(entry);
}

void get_header_index(std::int32_t unit, std::string_view header_name, header_index*& hindex, std::int32_t create) {
  if (create != 0) forget_stamp(g, unit);  // a writer's header
  const har_files::unit_arena in(unit);  // the unit's objects in its arena
  // The header asked for last, asked for again by the same name.
  const std::string_view wanted = fixed_text::trim_right(header_name);
  if (g.last_header != nullptr && g.last_header_unit == unit && g.last_header_name.view() == wanted) {
    header_index_types::header_index_retain(hindex, g.last_header);
    return;
  }
  har_refs::scoped<dict_str_header_index> entry = unit_entry(unit);
  if (entry == nullptr) {
    termination::error_stop(tag_get_header_index, "Unit not in Index", termination::prog_err_id);
    return;
  }
  const m_str::str name = m_str::str_from_line_char(wanted);
  // One look-up: a hit takes the place of what hindex held. The name's hash
  // serves the entry of a new header too.
  const std::int64_t hash = m_str::joaat_hash_str(name);
  har_refs::scoped<header_index> found;
  files::dict_str_header_index_get(entry, name, found, hash);
  if (found != nullptr) {
    header_index_types::header_index_retain(hindex, found);
    remember_header(unit, wanted, found);
  } else if (create == 0) {
    drop_entry(entry);
    termination::error_stop(tag_get_header_index, "Header " + name.to_string() + " not on file",
                            termination::user_err_id);
    return;
  } else {
    har_refs::scoped<header_index> made;
    header_index_types::header_index_init(made);
    // Names of up to 4 characters are written as they are; a longer name is
    // entered under its full text and written under a generated name.
    made->header_name = name.length <= 4
                            ? name
                            : m_str::str_from_line_char(generated_header_name(files::dict_str_header_index_size(entry)));
    files::dict_str_header_index_set(entry, name, made, hash);
    remember_header(unit, wanted, made);
    header_index_types::header_index_release(hindex);
    hindex = made.release_to_caller();
  }
  drop_entry(entry);
}

void get_subheader_info(std::int32_t unit, const m_str::str& header_name, header_info*& hinfo) {
  get_subheader_info(unit, header_name, m_str::str("DATA"), hinfo);
}

void get_subheader_info(std::int32_t unit, const m_str::str& header_name, const m_str::str& subheader,
                        header_info*& hinfo) {
  har_refs::scoped<header_index> hindex;
  get_header_index(unit, header_name.view(), hindex, 0);
  if (hindex == nullptr) return;
  if (!m_dict_str_header_info::dict_str_header_info_haskey(hindex->hinfo_dict, subheader)) {
    header_index_types::header_index_release(hindex);
    termination::error_stop(tag_get_subheader_info, "Subheader does not exist", termination::prog_err_id);
    return;
  }
  m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, subheader, hinfo);
  header_index_types::header_index_release(hindex);
}

bool file_has_header(std::int32_t unit, std::string_view header_name, std::optional<std::string_view> subheader,
                     std::int64_t* position) {
  if (position != nullptr) *position = 0;
  har_refs::scoped<dict_str_header_index> entry = unit_entry(unit);
  if (entry == nullptr) {
    termination::error_stop(tag_file_has_header, "File not in index", termination::prog_err_id);
    return false;
  }
  const m_str::str name = trimmed(header_name);
  bool found = false;
  if (files::dict_str_header_index_haskey(entry, name)) {
    har_refs::scoped<header_index> hindex;
    files::dict_str_header_index_get(entry, name, hindex);
    if (!subheader) {
      found = true;
      if (position != nullptr) *position = hindex->pos;
    } else {
      const m_str::str key = trimmed(*subheader);
      if (m_dict_str_header_info::dict_str_header_info_haskey(hindex->hinfo_dict, key)) {
        har_refs::scoped<header_info> hinfo;
        m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, hinfo);
        found = true;
        if (position != nullptr) *position = hinfo->pos;
        header_info_types::header_info_release(hinfo);
      }
    }
    header_index_types::header_index_release(hindex);
  }
  drop_entry(entry);
  return found;
}

void get_headers_on_file(std::int32_t unit, kr_list_str::list_str& list) {
  har_refs::scoped<dict_str_header_index> entry = unit_entry(unit);
  if (entry == nullptr) {
    termination::error_stop(tag_get_headers_on_file, "File not in index", termination::prog_err_id);
    return;
  }
  std::vector<m_str::str> names;
  files::dict_str_header_index_keys(entry, names);
  if (kr_list_str::list_str_size(list) < 0) kr_list_str::create_list_str(list);
  for (const m_str::str& name : names) kr_list_str::list_str_append(list, name);
  drop_entry(entry);
}

void drop_har_file_index(std::int32_t unit) {
  forget_stamp(g, unit);
  if (g.index == nullptr) return;
  const m_str::str key = unit_key(unit);
  g.last_entry = nullptr;  // the unit's entry leaves the index
  forget_last_header(g);
  if (outer::dict_str_dict_str_header_index_haskey(g.index, key)) outer::dict_str_dict_str_header_index_del(g.index, key);
  release_unit_arena(g, unit);
  if (outer::dict_str_dict_str_header_index_size(g.index) == 0) drop_index(g);
}

}  // namespace har_files
