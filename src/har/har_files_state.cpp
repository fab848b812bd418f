// The state of the index of open Header Array files: the dictionary of
// headers per unit and what stands beside it (the tables of files opened only
// for reading, the arenas, the file stamps), the matching of header names,
// and the entries of headers made from a writer's records.

#include "har/har_files.h"

#include <sys/stat.h>

#include <charconv>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_files_internal.h"

namespace har_files {

namespace {
har_files_state g;
}  // namespace

namespace detail {

// Forgets the header found last (its entry changes).
void forget_last_header(har_files_state& s) { s.last_header = nullptr; }

// The unit's table leaves it (its references to objects and registrations let go).
void drop_table(har_files_state& s, std::int32_t unit) {
  forget_last_header(s);
  // At most one table is kept per unit, and erasing it runs ~header_table, which releases the
  // objects its entries and registrations hold.
  std::erase_if(s.tables, [unit](const auto& t) { return t.first == unit; });
}

void drop_index(har_files_state& s) {
  s.compact.clear();
  // Cleared without a release: last_entry is a bare pointer into the index and counts as no holder
  // of it.
  s.last_entry = nullptr;
  forget_last_header(s);
  // Tables go before the index and the arenas, since their destructors still release header
  // objects.
  s.tables.clear();
  if (s.index != nullptr) outer::dict_str_dict_str_header_index_destroy(s.index);
  s.index = nullptr;
  // The list holds plain arena pointers, so clearing it alone would free none of them.
  for (auto& [unit, a] : s.arenas) har_arena::release_arena(a);
  s.arenas.clear();
}

// The unit number as minimal decimal text (a minus sign before a negative one).
m_str::str unit_key(std::int32_t unit) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  // to_chars writes no terminating null; the length comes from the returned end pointer.
  char digits[16];
  const auto done = std::to_chars(digits, digits + sizeof digits, unit);
  return m_str::str(std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
}

// A new reference to the unit's dictionary of headers as it stands (its table
// and records, if any, left as they are), or null when the unit has no entry.
har_refs::scoped<dict_str_header_index> entry_as_is(std::int32_t unit) {
  if (g.index == nullptr) return {};
  har_refs::scoped<dict_str_header_index> entry;
  if (g.last_entry != nullptr && g.last_unit == unit) {
    // The remembered pointer carries no count of its own, so the caller's reference must be
    // retained here, just as a look-up would hand one out.
    files::dict_str_header_index_retain(entry.ref(), g.last_entry);
    return entry;
  }
  // One look-up: a miss leaves the reference empty.
  outer::dict_str_dict_str_header_index_get(g.index, unit_key(unit), entry);
  // Only a hit is remembered; after a miss the previously remembered unit stays valid.
  if (entry != nullptr) {
    g.last_unit = unit;
    g.last_entry = entry.get();
  }
  return entry;
}

void forget_stamp(har_files_state& s, std::int32_t unit) {
  std::erase_if(s.stamps, [unit](const auto& e) { return e.first == unit; });
}

// Drops a reference taken by unit_entry.
void drop_entry(dict_str_header_index*& entry) {
  files::dict_str_header_index_release(entry);
  // Cleared so that the scoped holder whose ref() was passed in does not let the same reference go
  // twice.
  entry = nullptr;
}

}  // namespace detail

using namespace detail;

namespace {
// Runs while the program is loaded; the constant exists only for this registration. The index must
// be dropped before the assignment, which would otherwise overwrite the index and arena pointers
// without releasing what they point to.
const bool registered = run_state::add_reset([] {
  drop_index(g);
  g = har_files_state{};
});
}  // namespace

namespace {
// Folds ASCII letters only, whatever the locale; bytes above 127 pass unchanged.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// FNV-1a in 32 bits over the folded bytes, wrapping on overflow. Names that same_name calls equal
// must hash alike, so both have to go through fold.
std::uint32_t folded_hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(fold(c))) * 16777619u;
  return h;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

har_files_state& vars() { return g; }

// A registration's object sits either in pending or in spare, never in both, so each one is
// released once.
header_table::~header_table() {
  for (entry& e : entries) header_index_types::header_index_release(e.made);
  for (registration& r : pending) header_info_types::header_info_release(r.checked);
  for (header_info*& h : spare) header_info_types::header_info_release(h);
}

// Entry and registration point at each other by index: e.pending gives the place in pending
// (negative for none), r.entry the way back. The returned reference can be invalidated by the next
// call that adds or takes a registration.
header_table::registration& header_table::pending_of(std::size_t k) {
  entry& e = entries[k];
  if (e.pending >= 0) return pending[static_cast<std::size_t>(e.pending)];
  registration r;
  r.entry = static_cast<std::uint32_t>(k);
  // Objects of finished registrations are used again before a new one is made.
  if (!spare.empty()) {
    r.checked = spare.back();
    spare.pop_back();
  } else {
    header_info_types::header_info_init(r.checked);
  }
  e.pending = static_cast<std::int32_t>(pending.size());
  pending.push_back(std::move(r));
  return pending.back();
}

// Moves the arguments out and unlinks the registration. The returned object is already back in
// spare and still owned by the table, so the caller must finish with it before pending_of can hand
// it out again.
header_info* header_table::take_pending(entry& e, data_container_types::data_args& args) {
  if (e.pending < 0) return nullptr;
  const auto at = static_cast<std::size_t>(e.pending);
  e.pending = -1;
  registration& r = pending[at];
  args = std::move(r.args);
  header_info* h = r.checked;
  spare.push_back(h);
  // The last registration fills the gap and its entry is pointed to the new place. With three
  // registrations, taking number 0 moves number 2 there and sets that entry's pending to 0.
  // Skipped for the last one, which would be moved onto itself.
  if (at + 1 != pending.size()) {
    r = std::move(pending.back());
    entries[r.entry].pending = static_cast<std::int32_t>(at);
  }
  pending.pop_back();
  return h;
}

std::int32_t header_table::find(std::string_view header_name) const {
  const std::string_view wanted = fixed_text::trim_right(header_name);
  const std::size_t n = slots.size();
  if (n == 0) return -1;
  // Linear probing; the mask replaces a modulo because the slot count is a power of two. At least
  // half the slots are empty, so the search for a missing name ends.
  for (std::size_t s = folded_hash(wanted) & (n - 1); slots[s] >= 0; s = (s + 1) & (n - 1)) {
    if (same_name(name(entries[static_cast<std::size_t>(slots[s])]), wanted)) return slots[s];
  }
  return -1;
}

// Returns the entry's index, which is the old one when the name is already present. Trailing
// blanks are dropped here as in find, so both see the same name.
std::size_t header_table::add(entry e, std::string_view header_name) {
  const std::string_view name_in = fixed_text::trim_right(header_name);
  e.hash = folded_hash(name_in);
  e.name_off = static_cast<std::uint32_t>(names.size());
  e.name_len = static_cast<std::uint32_t>(name_in.size());
  names += name_in;
  if (2 * (entries.size() + 1) > slots.size()) {  // room for the new entry at half load
    // Starts at 16 slots and doubles: the ninth entry needs 18, so 32 are laid out. The stored
    // hashes let the entries be placed again without reading their names.
    std::size_t n = slots.empty() ? 16 : 2 * slots.size();
    while (n < 2 * (entries.size() + 1)) n *= 2;
    slots.assign(n, -1);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      std::size_t s = entries[k].hash & (n - 1);
      while (slots[s] >= 0) s = (s + 1) & (n - 1);
      slots[s] = static_cast<std::int32_t>(k);
    }
  }
  const std::size_t n = slots.size();
  std::size_t s = e.hash & (n - 1);
  for (; slots[s] >= 0; s = (s + 1) & (n - 1)) {
    const auto k = static_cast<std::size_t>(slots[s]);
    if (!same_name(name(entries[k]), name_in)) continue;
    // A header of the same name is replaced in its place.
    header_index_types::header_index_release(entries[k].made);
    data_container_types::data_args dropped;
    // The object returns to spare for another header, so the data it still carries is destroyed
    // first.
    if (header_info* h = take_pending(entries[k], dropped)) data_container_types::data_container_destroy(h->in_data);
    entries[k] = std::move(e);
    return k;
  }
  slots[s] = static_cast<std::int32_t>(entries.size());
  entries.push_back(std::move(e));
  return entries.size() - 1;
}

// Extents are appended to one shared list and found by offset, so growth of the list leaves other
// entries valid. Setting an entry again leaves its earlier extents behind unused.
void header_table::set_dims(entry& e, std::span<const std::int32_t> d) {
  e.dim_off = static_cast<std::uint32_t>(dims.size());
  e.ndim = static_cast<std::uint32_t>(d.size());
  dims.insert(dims.end(), d.begin(), d.end());
}

header_table* table_of(std::int32_t unit) {
  for (const auto& [u, t] : g.tables) {
    if (u == unit) return t.get();
  }
  return nullptr;
}

// Dropping first keeps one table per unit and also forgets the last header, which may belong to
// the old table.
void set_table(std::int32_t unit, std::unique_ptr<header_table> table) {
  drop_table(g, unit);
  g.tables.emplace_back(unit, std::move(table));
}

har_arena::arena* arena_of(std::int32_t unit) {
  for (const auto& [u, a] : g.arenas) {
    if (u == unit) return a;
  }
  return nullptr;
}

// Three base-100 digits, each shifted by 128: 12345 gives X followed by bytes 129, 151 and 173.
// Names are distinct for 0 to 999999 and repeat after that.
std::string generated_header_name(std::int32_t n) {
  std::string name = "X";
  name += static_cast<char>(static_cast<unsigned char>(128 + (n / 10000) % 100));
  name += static_cast<char>(static_cast<unsigned char>(128 + (n / 100) % 100));
  name += static_cast<char>(static_cast<unsigned char>(128 + n % 100));
  return name;
}

std::optional<file_stamp> stamp_of_unit(std::int32_t unit) {
  const std::optional<std::string> name = fio::path_of(unit);
  struct stat st {};
  // Tested in this order because the name may be read only once it is known to exist.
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

// Matches on device and inode alone, so another unit's stamp of the same file goes even when its
// size or time differs.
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

// True only when the unit's dictionary certainly has no such header. False can also mean that
// there is no index, no entry, or a table that has to be searched instead.
bool entry_lacks(std::int32_t unit, std::string_view header_name) {
  if (g.index == nullptr || table_of(unit) != nullptr) return false;
  har_refs::scoped<dict_str_header_index> entry = entry_as_is(unit);
  if (entry == nullptr) return false;
  const bool lacks = files::dict_str_header_index_size(entry) == 0 ||
                     !files::dict_str_header_index_haskey(entry, m_str::str_from_line_char(header_name));
  drop_entry(entry.ref());
  return lacks;
}

// Does nothing for a unit without an entry. The key is formed as in entry_lacks, so that look-ups
// there find it.
void enter_header(std::int32_t unit, std::string_view header_name, header_index* hindex) {
  har_refs::scoped<dict_str_header_index> entry = entry_as_is(unit);
  if (entry == nullptr) return;
  const m_str::str name = m_str::str_from_line_char(header_name);
  files::dict_str_header_index_set(entry, name, hindex, m_str::joaat_hash_str(name));
  drop_entry(entry.ref());
}
}  // namespace har_files
