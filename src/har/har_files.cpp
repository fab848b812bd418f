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
#include "har/har_files_internal.h"

namespace har_files {

namespace {

using namespace detail;

// The unit's arena is let go (its objects keep its room while they last).
void release_unit_arena(har_files_state& s, std::int32_t unit) {
  for (std::size_t k = 0; k < s.arenas.size(); ++k) {
    if (s.arenas[k].first != unit) continue;
    har_arena::release_arena(s.arenas[k].second);
    s.arenas.erase(s.arenas.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

constexpr std::string_view tag_get_header_index = "get_header_index";
constexpr std::string_view tag_get_subheader_info = "get_subheader_info";
constexpr std::string_view tag_file_has_header = "file_has_header";
constexpr std::string_view tag_get_headers_on_file = "get_headers_on_file";
constexpr std::string_view tag_add_header = "add_header_to_HAR_file";

m_str::str trimmed(std::string_view name) { return m_str::str_from_line_char(fixed_text::trim_right(name)); }

// The objects of the table's entry k (made when it has none; null when the
// parse stopped).
header_index* objects_of(std::int32_t unit, header_table& t, std::size_t k) {
  har_files_state& g = vars();
  if (t.entries[k].made != nullptr) return t.entries[k].made;
  if (g.make_objects == nullptr) return nullptr;
  return g.make_objects(unit, t, k);
}

// The unit's dictionary of headers takes the objects of its table, every
// header's made in file order, and the table is let go: for the operations
// that change the entry or walk its objects.
void dissolve_table(std::int32_t unit) {
  har_files_state& g = vars();
  header_table* t = table_of(unit);
  if (t == nullptr) return;
  for (std::size_t k = 0; k < t->entries.size(); ++k) {
    if (objects_of(unit, *t, k) == nullptr) break;  // a header cut short since the open: its stop returned
  }
  t = table_of(unit);  // (a stop may have dropped it)
  har_refs::scoped<dict_str_header_index> entry;
  if (t != nullptr && g.index != nullptr) outer::dict_str_dict_str_header_index_get(g.index, unit_key(unit), entry);
  if (entry != nullptr) {
    const unit_arena in(unit);
    for (const header_table::entry& e : t->entries) {
      if (e.made == nullptr) break;
      files::dict_str_header_index_set(entry, m_str::str_from_line_char(t->name(e)), e.made);
    }
  }
  files::dict_str_header_index_release(entry.ref());  // (does not empty the reference)
  entry.ref() = nullptr;
  drop_table(g, unit);
}

// The same once the unit's table and records have become objects: for the
// operations that read or change the entry.
har_refs::scoped<dict_str_header_index> unit_entry(std::int32_t unit) {
  har_files_state& g = vars();
  if (g.index == nullptr) return {};
  dissolve_table(unit);
  if (!g.compact.empty()) har_compact::make_objects(unit);
  return entry_as_is(unit);
}

// Keeps the header found or made by get_header_index for the next call.
void remember_header(std::int32_t unit, std::string_view name, header_index* hindex) {
  har_files_state& g = vars();
  g.last_header_unit = unit;
  g.last_header_name.set(name);
  g.last_header = hindex;
}

}  // namespace

void ensure_har_file_index(std::int32_t unit) {
  har_files_state& g = vars();
  forget_stamp(g, unit);
  if (g.index == nullptr) outer::dict_str_dict_str_header_index_init(g.index);
  const m_str::str key = unit_key(unit);
  g.last_entry = nullptr;  // the unit's entry is replaced
  forget_last_header(g);
  if (outer::dict_str_dict_str_header_index_haskey(g.index, key)) outer::dict_str_dict_str_header_index_del(g.index, key);
  drop_table(g, unit);
  har_compact::drop_records(unit);
  release_unit_arena(g, unit);
  if (har_arena::arena* a = har_arena::make_arena()) g.arenas.emplace_back(unit, a);
  const unit_arena in(unit);
  har_refs::scoped<dict_str_header_index> entry;
  files::dict_str_header_index_init(entry, 20, "HINDEX", true);
  outer::dict_str_dict_str_header_index_set(g.index, key, entry);
  drop_entry(entry);
}

void add_header_to_har_file(std::int32_t unit, header_index* hindex) {
  har_files_state& g = vars();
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
  har_files_state& g = vars();
  if (create != 0) forget_stamp(g, unit);  // a writer's header
  if (!g.compact.empty()) har_compact::make_objects(unit);
  const har_files::unit_arena in(unit);  // the unit's objects in its arena
  // The header asked for last, asked for again by the same name.
  const std::string_view wanted = fixed_text::trim_right(header_name);
  if (g.last_header != nullptr && g.last_header_unit == unit && g.last_header_name.view() == wanted) {
    header_index_types::header_index_retain(hindex, g.last_header);
    return;
  }
  if (header_table* t = table_of(unit); t != nullptr && create == 0) {
    const std::int32_t k = t->find(wanted);
    if (k < 0) {
      termination::error_stop(tag_get_header_index, "Header " + std::string(wanted) + " not on file",
                              termination::user_err_id);
      return;
    }
    header_index* made = objects_of(unit, *t, static_cast<std::size_t>(k));
    if (made == nullptr) return;  // the parse stopped
    header_index_types::header_index_retain(hindex, made);
    remember_header(unit, wanted, made);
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
  if (header_table* t = table_of(unit)) {
    const std::int32_t k = t->find(header_name);
    if (k < 0) return false;
    if (!subheader) {
      if (position != nullptr) *position = t->entries[static_cast<std::size_t>(k)].pos;
      return true;
    }
    const unit_arena in(unit);
    header_index* hindex = objects_of(unit, *t, static_cast<std::size_t>(k));
    if (hindex == nullptr) return false;  // the parse stopped
    const m_str::str key = trimmed(*subheader);
    if (!m_dict_str_header_info::dict_str_header_info_haskey(hindex->hinfo_dict, key)) return false;
    if (position != nullptr) {
      har_refs::scoped<header_info> hinfo;
      m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, hinfo);
      *position = hinfo->pos;
      header_info_types::header_info_release(hinfo);
    }
    return true;
  }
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
  if (const header_table* t = table_of(unit)) {
    if (kr_list_str::list_str_size(list) < 0) kr_list_str::create_list_str(list);
    for (const header_table::entry& e : t->entries) kr_list_str::list_str_append(list, m_str::str_from_line_char(t->name(e)));
    return;
  }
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
  har_files_state& g = vars();
  forget_stamp(g, unit);
  if (g.index == nullptr) return;
  const m_str::str key = unit_key(unit);
  g.last_entry = nullptr;  // the unit's entry leaves the index
  forget_last_header(g);
  if (outer::dict_str_dict_str_header_index_haskey(g.index, key)) outer::dict_str_dict_str_header_index_del(g.index, key);
  drop_table(g, unit);
  har_compact::drop_records(unit);
  release_unit_arena(g, unit);
  if (outer::dict_str_dict_str_header_index_size(g.index) == 0) drop_index(g);
}

}  // namespace har_files
