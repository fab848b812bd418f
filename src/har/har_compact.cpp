// The records of headers registered for writing: their taking of the
// registration calls and the making of their objects.

#include "har/har_compact.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "har/har_blocks_common.h"
#include "har/har_construct.h"
#include "har/har_files.h"

namespace har_compact {

namespace {

namespace dict = m_dict_str_header_info;
using data_container_types::data_args;
using har_arrays::view1d;
using header_index_types::header_index;
using header_info_types::header_info;

// A set name or element name longer than 12 characters, once its trailing blanks are off, makes
// add_labels raise the header to version 3; one of exactly 12 does not.
constexpr std::int32_t v1_name_width = 12;
// Handed to create_list_str both by add_friend and by make_record_objects, so that a record's
// friends list and its object's are created alike.
constexpr std::int32_t friends_room = 3;

// Set while records become objects: the calls made then take the objects' path.
bool making = false;

bool always_v3() { return krbas1::vars().writehav3char == 'a'; }

using har_files::folded_hash;
using har_files::same_name;

// The record of the name among the unit's (-1 when none).
std::int64_t find_record(unit_records& u, std::string_view name) {
  // The number of slots is zero or a power of two: new_record starts at 64 and doubles. Masking
  // with n - 1 therefore wraps the probe round the table.
  const std::size_t n = u.slots.size();
  if (n == 0) return -1;
  const std::uint32_t h = folded_hash(name);
  // The probe stops at the first empty slot. The half load kept by new_record ensures that there
  // is one, so a name not in the table cannot make this loop endless.
  for (std::size_t s = h & (n - 1); u.slots[s].second >= 0; s = (s + 1) & (n - 1)) {
    // Unequal hashes rule a slot out cheaply; equal hashes prove nothing, so the texts are still
    // compared below.
    if (u.slots[s].first != h) continue;
    const auto k = static_cast<std::size_t>(u.slots[s].second);
    if (same_name(u.text(u.at(k).name), name)) return static_cast<std::int64_t>(k);
  }
  return -1;
}

// Room for the next record, found by name through slots at half load.
record& new_record(unit_records& u, std::uint32_t hash) {
  // The check counts the record about to be added. With 64 slots the 33rd record (count 32) gives
  // 66 > 64, and the table doubles to 128 before the record is entered.
  if (2 * (u.count + 1) > u.slots.size()) {
    const std::size_t n = u.slots.empty() ? 64 : 2 * u.slots.size();
    std::vector<std::pair<std::uint32_t, std::int32_t>> grown(n, {0u, -1});
    // The stored hashes suffice to place the old entries anew, so no text is read. Each must be
    // probed for again, since the wider mask can send it to another slot.
    for (const auto& slot : u.slots) {
      if (slot.second < 0) continue;
      std::size_t s = slot.first & (n - 1);
      while (grown[s].second >= 0) s = (s + 1) & (n - 1);
      grown[s] = slot;
    }
    u.slots = std::move(grown);
  }
  const std::size_t n = u.slots.size();
  std::size_t s = hash & (n - 1);
  while (u.slots[s].second >= 0) s = (s + 1) & (n - 1);
  // The index entered is the count before it grows, which is the place u.at gives the new record
  // below.
  u.slots[s] = {hash, static_cast<std::int32_t>(u.count)};
  // Records 0, 64, 128 and so on each open a block. When the vector of blocks grows, only the
  // pointers move, so references to earlier records stay valid.
  if (u.count % unit_records::block_size == 0) u.blocks.push_back(std::make_unique<record[]>(unit_records::block_size));
  record& r = u.at(u.count);
  r.hash = hash;
  u.count += 1;
  return r;
}

// The list is short and searched from the front by unit number. Each unit's records sit behind a
// pointer, so their address holds while units are added or removed around them.
std::vector<std::pair<std::int32_t, std::unique_ptr<unit_records>>>& all_units() {
  return har_files::vars().compact;
}

// The room that the last unit's records took (texts and slots), given to the
// next unit's at once: a file written again, or one like it, then grows its
// pool and table of names in no steps (only the room, never what is in it,
// passes from one to the next).
struct room_hint {
  std::size_t pool = 0;
  std::size_t slots = 0;
};
// Overwritten by the destructor of each unit_records and read by records_made. The unit destroyed
// latest decides, even if an earlier one took more room.
room_hint last_room;

// Returns the unit's records, entering an empty set when there is none. A unit is thus in the list
// at most once, which the searches by unit number rely on.
unit_records& records_made(std::int32_t unit) {
  for (auto& [u, r] : all_units()) {
    if (u == unit) return *r;
  }
  all_units().emplace_back(unit, std::make_unique<unit_records>());
  unit_records& made = *all_units().back().second;
  made.pool.reserve(last_room.pool);
  // With no slots passed on the table stays empty: find_record then answers -1 at once, and
  // new_record makes the first 64 slots.
  if (last_room.slots > 0) made.slots.assign(last_room.slots, {0u, -1});
  return made;
}

// The counts that set_header_data gives strings of these lengths (calls
// take(k) for the k-th of n), and the sparse choice under the options in force.
template <typename Len>
void count_strings(std::int64_t n_strings, Len length_of, generated_sub& sub) {
  std::int64_t n = 0;
  std::int32_t most = 0;
  for (std::int64_t k = 0; k < n_strings; ++k) {
    // Strings of lengths 3, 4 and 0 give two non-blank strings out of three and a longest length
    // of 4. The callable runs once per string, in order, and add_labels uses it to note long names
    // on the way.
    const auto len = static_cast<std::int32_t>(length_of(k));
    if (len > 0) ++n;
    most = std::max(most, len);
  }
  sub.nnon_zero = n;
  sub.c_len = most;
  sub.sparsity = data_container_types::sparsity_of(n, n_strings);
  sub.issparse = data_container_types::stored_sparse(sub.sparsity);
}
void count_one(std::size_t length, generated_sub& sub) {
  count_strings(1, [length](std::int64_t) { return length; }, sub);
}

// Whether a record's sub-headers and more stay within the 14 buckets of a
// header's dictionary without its growth (at most 10 of them).
bool room_for(const record& r, std::size_t more) { return 2 + r.nsubs + more <= 10; }

// An element name without its trailing blanks.
std::string_view label_text(std::string_view s) { return s.substr(0, har_blocks::trimmed_length(s.data(), s.size())); }

// A sub-header of one string or of several, owned, with the counts of the record.
void fill_strings(header_info* h, std::span<const std::string_view> texts, har_arrays::dim_list dims,
                  const generated_sub& counted) {
  auto made = data_container_types::make_owned<m_str::str>(static_cast<std::int64_t>(texts.size()));
  // The view counts its elements from 1 while the span counts from 0, hence the added one.
  for (std::size_t k = 0; k < texts.size(); ++k) made.view(static_cast<std::int64_t>(k) + 1).set(texts[k]);
  data_args args;
  args.strdat = made.view;
  // The owner goes along with the view, so the strings outlive this function together with the
  // sub-header that refers to them.
  args.owner = std::move(made.owner);
  args.should_release = true;
  args.data_dim = std::move(dims);
  header_info_types::set_header_data(h, false, std::move(args));
  // The counts come from the record instead of being taken from the strings here. For the
  // labelling's structure they differ: the record counted four characters for each key, as in
  // "NONE", and the real keys are filled in only now. The sparse choice is likewise that of the
  // registration call.
  h->in_data.nnon_zero = counted.nnon_zero;
  h->in_data.sparsity = counted.sparsity;
  h->in_data.c_len = counted.c_len;
  h->issparse = counted.issparse;
}

// The written state of a version-3 sub-header.
void apply_written(header_info* h, const generated_sub& s) {
  h->pos = s.pos;
  h->data_pos = s.data_pos;
  h->onfile_clen = s.onfile_clen;
}

// The array of a call that a record covers (one array, of a kind covered).
given_array given_of(const data_args& d) {
  given_array g;
  auto take = [&g](char kind, const auto& v) {
    g.kind = kind;
    // The pointer is kept without its type and without const so that one field serves all kinds.
    // The kind letter is what given_args uses to cast it back, so the two functions must agree on
    // the letters.
    g.base = const_cast<void*>(static_cast<const void*>(v.base));
    g.size = v.size;
    g.stride = v.stride;
  };
  if (d.rdat) take('r', *d.rdat);
  if (d.ddat) take('d', *d.ddat);
  if (d.idat) take('i', *d.idat);
  if (d.cdat) take('c', *d.cdat);
  if (d.strdat) take('s', *d.strdat);
  if (d.c_len) {
    g.c_len = *d.c_len;
    // Kept apart from the length itself, so that a length of 0 that was given differs from one
    // that was not.
    g.has_c_len = true;
  }
  return g;
}

// The objects of one record, as the registration calls (and the write) left them.
void make_record_objects(std::int32_t unit, unit_records& u, record& r) {
  // Must come before the counts are copied below, since the "DATA" object is set up without
  // counting. For a header not yet written this may read the caller's array now.
  count_data(r);
  const std::string_view name = u.text(r.name);
  har_refs::scoped<header_index> hindex;
  header_index_types::header_index_init(hindex);
  hindex->header_name = m_str::str(name);
  har_files::enter_header(unit, name, hindex);
  hindex->headerversion = r.version;

  har_refs::scoped<header_info> hnam;
  header_info_types::header_info_init(hnam);
  header_info_types::set_type_and_role(hnam, 'c', "HeaderName");
  fill_strings(hnam, std::span<const std::string_view>(&name, 1), {1}, r.hnam);
  dict::dict_str_header_info_set(hindex->hinfo_dict, header_index_types::hnam_key, hnam,
                                 header_index_types::hnam_key_hash);

  har_refs::scoped<header_info> data;
  header_info_types::header_info_init(data);
  header_info_types::set_type_and_role(data, r.data.data_type, "DATA");
  // The object refers to the array the caller gave at registration and does not own it. That array
  // must still exist when the objects are made, and for as long as they use it.
  header_info_types::set_header_data(data, false, given_args(r));
  data->in_data.nnon_zero = r.data.in_data.nnon_zero;
  data->in_data.sparsity = r.data.in_data.sparsity;
  data->in_data.c_len = r.data.in_data.c_len;
  data->issparse = r.data.issparse;
  const std::int32_t nfriends = kr_list_str::list_str_size(r.data.friends_list);
  for (std::int32_t f = 1; f <= nfriends; ++f) {
    // The list is created with the first friend only, so a header without friends keeps the list
    // as header_info_init left it.
    if (f == 1) kr_list_str::create_list_str(data->friends_list, friends_room, "FriendsList");
    kr_list_str::list_str_append(data->friends_list, kr_list_str::list_str_get(r.data.friends_list, f));
  }
  dict::dict_str_header_info_set(hindex->hinfo_dict, header_index_types::data_key, data,
                                 header_index_types::data_key_hash);

  // The sub-headers are held here until the places recorded by the write have been put in; the
  // references are given up at the end of the function.
  std::array<header_info*, max_subs> made{};
  std::vector<std::string_view> texts;
  for (std::size_t k = 0; k < r.nsubs; ++k) {
    const generated_sub& s = r.subs[k];
    m_str::str key;
    // The sub-headers are added in the order of subs, because callers already hold the keys given
    // out at registration: the first must again get key number 1, the second number 2.
    header_index_types::add_generic_subheader(hindex, made[k], key);
    header_info* h = made[k];
    texts.clear();
    if (s.kind == 'L' || s.kind == 'S') {
      header_info_types::set_type_and_role(h, 'c', s.kind == 'L' ? "LongName" : "SymName");
      texts.push_back(u.text(s.text));
      fill_strings(h, texts, {1}, s);
    } else if (s.kind == 'T') {
      header_info_types::set_type_and_role(h, 'c', "SetElStruc");
      // The keys of the element sets, which follow the structure's.
      for (std::size_t a = 0; a < r.nlabels; ++a) {
        texts.push_back(u.text(r.labels[a].set));
        // The element sets sit directly behind the structure in subs, as add_labels places them.
        // With the structure at k = 1 and two arguments, the keys are those at indexes 2 and 3,
        // "0003" and "0004".
        texts.push_back(record_keys()[k + 1 + a].view());
      }
      // Set name and key were pushed in turn, so the first extent is 2 and the second is the
      // number of arguments.
      fill_strings(h, texts, {2, static_cast<std::int32_t>(r.nlabels)}, s);
      kr_list_str::list_str_append(hindex->sestructs, key);
    } else {
      header_info_types::set_type_and_role(h, 'c', "ElementSet");
      const label_arg& a = r.labels[static_cast<std::size_t>(s.arg)];
      element_names(u, r, a, texts);
      fill_strings(h, texts, {a.count}, s);
    }
  }

  if (r.written) {
    hindex->pos = r.pos;
    hindex->max_rec_len = r.max_rec_len;
    data->pos = r.data.pos;
    data->data_pos = r.data.data_pos;
    data->onfile_clen = r.data.onfile_clen;
    data->onfile_dim = r.data.onfile_dim;
    data->onfile_storage = r.data.onfile_storage;
    data->onfile_dtype = r.data.onfile_dtype;
    // For other versions only the header and its "DATA" receive places; "HNAM" and the generated
    // sub-headers stay as they were made.
    if (r.version == 3) {
      apply_written(hnam, r.hnam);
      for (std::size_t k = 0; k < r.nsubs; ++k) apply_written(made[k], r.subs[k]);
    }
  }
  for (std::size_t k = 0; k < r.nsubs; ++k) header_info_types::header_info_release(made[k]);
  header_info_types::header_info_release(data);
  header_info_types::header_info_release(hnam);
  header_index_types::header_index_release(hindex);
}

}  // namespace

const std::array<m_str::str, max_subs>& record_keys() {
  static const std::array<m_str::str, max_subs> keys = [] {
    std::array<m_str::str, max_subs> k;
    // Key numbers start at 1 and indexes into subs at 0, so subs[0] goes with key number 1.
    for (std::size_t n = 0; n < k.size(); ++n) k[n] = header_index_types::generated_key(static_cast<std::int32_t>(n) + 1);
    return k;
  }();
  return keys;
}

std::int32_t sub_of_key(const record& r, const m_str::str& key) {
  const std::array<m_str::str, max_subs>& keys = record_keys();
  // Only keys already given out are compared. With two sub-headers in the record, "0003" yields -3
  // although record_keys holds it.
  for (std::size_t k = 0; k < r.nsubs; ++k) {
    if (m_str::equals(key, keys[k])) return static_cast<std::int32_t>(k);
  }
  if (m_str::equals(key, header_index_types::hnam_key)) return -2;
  if (m_str::equals(key, header_index_types::data_key)) return -1;
  return -3;
}

void element_names(const unit_records& u, const record& r, const label_arg& a, std::vector<std::string_view>& names) {
  // The vector is emptied and refilled so that its room can be used again. The views point into
  // the unit's pool and become invalid when a later keep makes the pool grow.
  names.clear();
  const auto len = static_cast<std::size_t>(r.lenelements);
  const std::string_view chars = u.text(r.chars);
  names.reserve(static_cast<std::size_t>(std::max(a.count, 0)));
  // The argument's names lie side by side in the record's characters (add_labels
  // checked that they all do); names of 8 to 16 characters are each read
  // as their first and last eight.
  const char* p = chars.data() + static_cast<std::size_t>(a.first - 1) * len;
  // Both reads stay within the name. For a length of 12 the first covers bytes 0 to 7 and the last
  // bytes 4 to 11; the overlap of four does no harm, and at length 8 both read the same bytes.
  if (len >= 8 && len <= 16) {
    for (std::int32_t k = 0; k < a.count; ++k, p += len) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, p, 8);
      std::memcpy(&tail, p + len - 8, 8);
      names.emplace_back(p, har_blocks::trimmed_length_of_words(head, tail, len));
    }
    return;
  }
  for (std::int32_t k = 0; k < a.count; ++k, p += len) names.emplace_back(p, har_blocks::trimmed_length(p, len));
}

data_args given_args(const record& r) {
  const given_array& g = r.given;
  data_args a;
  // The kind was set by given_of from the same array, so each cast restores the element type the
  // call had. A blank kind leaves every array unset.
  switch (g.kind) {
    case 'r': a.rdat = view1d<float>(static_cast<float*>(g.base), g.size, g.stride); break;
    case 'd': a.ddat = view1d<double>(static_cast<double*>(g.base), g.size, g.stride); break;
    case 'i': a.idat = view1d<std::int32_t>(static_cast<std::int32_t*>(g.base), g.size, g.stride); break;
    case 'c': a.cdat = view1d<char>(static_cast<char*>(g.base), g.size, g.stride); break;
    case 's': a.strdat = view1d<m_str::str>(static_cast<m_str::str*>(g.base), g.size, g.stride); break;
    default: break;
  }
  a.should_release = false;
  a.data_dim = r.data.in_data.data_dim;
  if (g.has_c_len) a.c_len = g.c_len;
  return a;
}

// The indexer belongs to this one record, which cannot be copied, so it is released once.
record::~record() { indexing_types::indexer_release(data.in_data.index); }

void count_data(record& r) {
  // Counting happens once: if the write has already set the counts through set_data_counts, the
  // values are not read again.
  if (r.counted) return;
  // The sparsity has to be there first, since the choice of storage on the next line is made from
  // it.
  data_container_types::compute_data_sparsity(r.data.in_data);
  r.data.issparse = data_container_types::stored_sparse(r.data.in_data);
  r.counted = true;
}

void set_data_counts(record& r, std::int64_t nnon_zero) {
  auto& c = r.data.in_data;
  c.nnon_zero = nnon_zero;
  // For characters the string length is the extent of the first dimension: an indexer whose first
  // extent is 12 gives a c_len of 12. Without a dimension to read, c_len is left as it was.
  if (c.thisdata == 'c' && c.index != nullptr && c.index->ndim >= 1) {
    c.c_len = static_cast<std::int32_t>(c.index->inds[0].dim_size);
  }
  c.sparsity = data_container_types::sparsity_of(nnon_zero, data_container_types::element_count(c));
  r.data.issparse = data_container_types::stored_sparse(r.data.in_data);
  // Keeps a later count_data from going over the values again and replacing these counts.
  r.counted = true;
}

unit_records::~unit_records() {
  // At most 16 MiB of characters and 2^20 slots are passed on.
  last_room.pool = std::min<std::size_t>(pool.capacity(), std::size_t{1} << 24);
  // The limit is itself a power of two, so the size passed on still suits the masks used for
  // probing.
  last_room.slots = std::min<std::size_t>(slots.size(), std::size_t{1} << 20);
  indexing_types::indexer_release(scratch.in_data.index);
  for (indexing_types::indexer*& d : by_size) indexing_types::indexer_release(d);
  for (indexing_types::indexer*& d : tables) indexing_types::indexer_release(d);
  for (auto& [dims, d] : indexers) indexing_types::indexer_release(d);
}

// The pointer is good until make_objects or drop_records takes the unit out of the list; callers
// must not keep it across either.
unit_records* records_of(std::int32_t unit) {
  for (auto& [u, r] : all_units()) {
    if (u == unit) return r.get();
  }
  return nullptr;
}

// Finds written records as well as the open one, unlike open_record.
record* record_of(std::int32_t unit, std::string_view header) {
  unit_records* u = records_of(unit);
  if (u == nullptr || u->count == 0) return nullptr;
  const std::string_view name = fixed_text::trim_right(header);
  // Mostly the header registered last.
  record& last = u->at(u->count - 1);
  if (same_name(u->text(last.name), name)) return &last;
  const std::int64_t k = find_record(*u, name);
  return k < 0 ? nullptr : &u->at(static_cast<std::size_t>(k));
}

// Only the record registered last can be open, and only until it is written. A null makes
// add_name, add_friend and add_labels return false, which sends their caller to the objects.
record* open_record(std::int32_t unit, std::string_view header) {
  unit_records* u = records_of(unit);
  if (u == nullptr || u->count == 0) return nullptr;
  record& r = u->at(u->count - 1);
  if (r.written) return nullptr;
  if (!m_str::equals_text(fixed_text::trim_right(header), u->text(r.name))) return nullptr;
  return &r;
}

bool register_data(std::int32_t unit, std::string_view header, char data_type, std::optional<std::string_view> role,
                   const data_args& data) {
  // make_objects has by then taken the unit's records out of the list, so a registration accepted
  // here would start a fresh set of records beside the objects being made.
  if (making) return false;
  const har_files::har_files_state& s = har_files::vars();
  if (s.index == nullptr || har_files::table_of(unit) != nullptr) return false;
  const std::string_view name = fixed_text::trim_right(header);
  // The arrays covered: one array of reals, 8-byte reals, integers,
  // characters or string objects with its sizes, under the default role.
  const int arrays = int(data.rdat.has_value()) + int(data.ddat.has_value()) + int(data.idat.has_value()) +
                     int(data.qdat.has_value()) + int(data.ldat.has_value()) + int(data.cdat.has_value()) +
                     int(data.strdat.has_value());
  // The count of arrays also keeps out the two kinds not covered, qdat and ldat: when one of the
  // covered arrays is present, neither of these can be.
  bool covered = !role && arrays == 1 && data.data_dim && data.index == nullptr && !name.empty() &&
                 name.size() <= create_header_methods::v1_header_name_width;
  // The type letter must match the array that came with it, and characters need their string
  // length as well.
  covered = covered && ((data_type == 'r' && data.rdat) || (data_type == 'd' && data.ddat) ||
                        (data_type == 'i' && data.idat) || (data_type == 'c' && data.cdat && data.c_len) ||
                        (data_type == 's' && data.strdat));
  if (!covered) return false;
  // A negative extent is refused; an extent of zero passes.
  for (std::int32_t d : *data.data_dim) {
    if (d < 0) return false;
  }
  // Characters are covered only when they lie side by side.
  if (data.cdat && data.cdat->step() != 1) return false;
  // The unit has an entry without a header of the name, and no record of it.
  if (!har_files::entry_lacks(unit, name)) return false;
  unit_records* have = records_of(unit);
  if (have != nullptr && find_record(*have, name) >= 0) return false;

  // Up to here the unit's records have only been read, so a refusal leaves them as they were. From
  // here on the call always succeeds.
  har_files::forget_file_stamp(unit);  // a writer's header
  const har_files::unit_arena in(unit);
  unit_records& u = have != nullptr ? *have : records_made(unit);
  record& r = new_record(u, folded_hash(name));
  r.name = u.keep(name);
  if (always_v3()) r.version = 3;
  count_one(name.size(), r.hnam);

  char file_type = data_type;
  // Eight-byte reals are held as type 'r' unless version 3 is in force throughout; then they stay
  // 'd' and the header becomes version 3. The record's own data_type keeps the letter of the call
  // in both cases.
  if (file_type == 'd' && !always_v3()) file_type = 'r';
  if (file_type == 's') file_type = 'c';
  if (file_type == 'd') r.version = 3;
  r.data_type = data_type;
  header_info_types::set_type_and_role(&r.data, file_type, "DATA");
  r.given = given_of(data);
  data_args args = data;
  args.should_release = false;
  // The record does not keep the array alive: the caller's memory has to last until the header is
  // written or its objects are made.
  args.owner.reset();
  // Reals, integers and characters are counted by the write (or when their
  // objects are made): their values are then read once.
  r.counted = !(data_type == 'r' || data_type == 'i' || data_type == 'c');
  header_info_types::set_header_data(&r.data, r.counted, std::move(args));
  const std::size_t nd = r.data.in_data.data_dim ? r.data.in_data.data_dim->size() : 0;
  // Extents above these numbers need version 3: integers with two dimensions leave the version
  // alone and with three raise it, and reals may have up to seven. The version is only ever raised
  // here, never lowered.
  if (((data_type == 'c' || data_type == 's') && nd > 1) || (data_type == 'i' && nd > 2) ||
      (data_type == 'r' && nd > 7)) {
    r.version = 3;
  }
  return true;
}

bool add_name(std::int32_t unit, std::string_view header, char kind, std::string_view text, m_str::str& subhead) {
  record* r = open_record(unit, header);
  // Room for one more means at most seven sub-headers so far, so the index taken below stays
  // within the eight of subs.
  if (r == nullptr || !room_for(*r, 1)) return false;
  unit_records& u = *records_of(unit);
  const std::int32_t width =
      kind == 'L' ? create_header_methods::v1_long_name_width : create_header_methods::v1_sym_name_width;
  // Without version 3 in force the text is cut to the width and trailing blanks inside it are kept
  // and counted. With it the whole text is kept, less its trailing blanks, and may exceed the
  // width.
  const std::string_view stored =
      always_v3() ? fixed_text::trim_right(text) : text.substr(0, static_cast<std::size_t>(width));
  if (static_cast<std::int32_t>(stored.size()) > width) r->version = 3;
  generated_sub& s = r->subs[r->nsubs++];
  s.kind = kind;
  s.text = u.keep(stored);
  count_one(stored.size(), s);
  r->nsubhead += 1;
  // The number has been raised first, so the key handed out is the index into subs plus one.
  subhead = header_index_types::generated_key(r->nsubhead);
  return true;
}

bool add_friend(std::int32_t unit, std::string_view header, const m_str::str& parent, const m_str::str& friend_) {
  record* r = open_record(unit, header);
  if (r == nullptr) return false;
  // Friends are taken for "DATA" only, and the friend must be a key this record already knows;
  // anything else is left to the objects.
  if (!m_str::equals(parent, header_index_types::data_key) || sub_of_key(*r, friend_) == -3) return false;
  kr_list_str::list_str& list = r->data.friends_list;
  if (kr_list_str::list_str_size(list) == 0 && list.list_p && list.list_p->empty()) {
    kr_list_str::create_list_str(list, friends_room, "FriendsList");
  }
  kr_list_str::list_str_append(list, friend_);
  return true;
}

bool add_labels(std::int32_t unit, std::string_view header, const dimension_labels& labels, m_str::str& subhead) {
  const std::span<const std::string_view> setnames = labels.setnames;
  const std::string_view argstatus = labels.argstatus;
  const std::string_view elements = labels.elements;
  const std::int32_t lenelements = labels.lenelements;
  const std::span<const std::int32_t> elemaddr = labels.elemaddr;
  const std::span<const std::int32_t> arraydims = labels.arraydims;
  record* r = open_record(unit, header);
  if (r == nullptr || r->nlabels != 0) return false;
  const std::size_t n = setnames.size();
  // The labelling takes one sub-header for the structure and one per argument. After a long and a
  // symbol name this leaves room for five arguments, since 2 + 2 + 5 + 1 = 10; a sixth is refused.
  if (n == 0 || n > max_labels || lenelements < 1 || !room_for(*r, n + 1)) return false;
  const auto len = static_cast<std::size_t>(lenelements);
  // Only whole names count: characters left over at the end that do not fill a name are ignored.
  const auto nnames = static_cast<std::int64_t>(elements.size() / len);
  std::array<std::string_view, max_labels> sets;
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= argstatus.size() || argstatus[i] != 'k' || i >= elemaddr.size() || i >= arraydims.size()) return false;
    const std::int64_t first = elemaddr[i];
    const std::int32_t count = arraydims[i];
    // Names are addressed from 1. A first of 4 with a count of 3 takes names 4 to 6 and so needs
    // at least six. The sum is made in 64 bits and cannot overflow.
    if (first < 1 || count < 1 || nnames < first + count - 1) return false;
    sets[i] = label_text(setnames[i]);
    for (std::size_t j = 0; j < i; ++j) {
      if (m_str::equals_text(sets[j], sets[i])) return false;  // a set shared: the objects' path
    }
  }
  // All checks are done before the record is touched, so a refused labelling leaves no half-filled
  // arguments behind.
  unit_records& u = *records_of(unit);
  bool longer = false;
  for (std::size_t i = 0; i < n; ++i) {
    label_arg& a = r->labels[i];
    a.set = u.keep(sets[i]);
    // Still the address among all the names the caller gave; it is shifted below once the part to
    // keep is known.
    a.first = elemaddr[i];
    a.count = arraydims[i];
    longer = longer || sets[i].size() > static_cast<std::size_t>(v1_name_width);
  }
  r->nlabels = static_cast<std::uint8_t>(n);
  r->lenelements = lenelements;
  // Only the names the arguments take are kept: the record's element
  // characters run from the first name taken to the last.
  std::int64_t lo = r->labels[0].first;
  std::int64_t hi = lo;
  for (std::size_t i = 0; i < n; ++i) {
    lo = std::min(lo, r->labels[i].first);
    hi = std::max(hi, r->labels[i].first + r->labels[i].count - 1);
  }
  // Arguments taking names 11 to 15 and 21 to 23 give lo = 11 and hi = 23: thirteen names are
  // kept, those in the gap included, and the first addresses become 1 and 11.
  r->chars = u.keep(elements.substr(static_cast<std::size_t>(lo - 1) * len, static_cast<std::size_t>(hi - lo + 1) * len));
  for (std::size_t i = 0; i < n; ++i) r->labels[i].first -= lo - 1;
  // The structure's table as counted when it is made (every key still "NONE").
  generated_sub& table = r->subs[r->nsubs++];
  table.kind = 'T';
  // Two strings per argument: even k is a set name, odd k its key of four characters. Set names of
  // 3 and 12 characters give four non-blank strings and a longest length of 12.
  count_strings(static_cast<std::int64_t>(2 * n),
                [&](std::int64_t k) { return k % 2 == 1 ? std::size_t{4} : sets[static_cast<std::size_t>(k / 2)].size(); },
                table);
  r->nsubhead += 1;
  // The caller gets the key of the structure; the element sets take the numbers after it, raised
  // in the loop below.
  subhead = header_index_types::generated_key(r->nsubhead);
  // This view into the pool holds because nothing more is kept in it before the function returns.
  const std::string_view chars = u.text(r->chars);
  for (std::size_t i = 0; i < n; ++i) {
    generated_sub& set = r->subs[r->nsubs++];
    set.kind = 'E';
    set.arg = static_cast<std::int8_t>(i);
    const label_arg& a = r->labels[i];
    count_strings(
        a.count,
        [&](std::int64_t k) {
          // Byte offset of the name: first = 11, k = 0 and a length of 12 give 10 * 12 = 120.
          const std::size_t at = (static_cast<std::size_t>(a.first - 1) + static_cast<std::size_t>(k)) * len;
          const std::size_t t = har_blocks::trimmed_name_length(chars.data() + at, len);
          longer = longer || t > static_cast<std::size_t>(v1_name_width);
          return t;
        },
        set);
    r->nsubhead += 1;
  }
  // Decided only here, since the counting above also looks for long element names while it
  // measures them.
  if (longer) r->version = 3;
  return true;
}

void make_objects(std::int32_t unit) {
  auto& units = all_units();
  const auto at = std::find_if(units.begin(), units.end(), [unit](const auto& e) { return e.first == unit; });
  if (at == units.end()) return;
  // The records leave the list before any object is made, so lookups of the unit meanwhile find
  // none and cannot start the making again. They are freed when this function returns.
  std::unique_ptr<unit_records> taken = std::move(at->second);
  units.erase(at);
  const har_files::unit_arena in(unit);
  // Set also when a stop ends the run on the way.
  struct making_scope {
    bool was = making;
    making_scope() { making = true; }
    ~making_scope() { making = was; }
  } scope;
  for (std::size_t k = 0; k < taken->count; ++k) make_record_objects(unit, *taken, taken->at(k));
}

void drop_records(std::int32_t unit) {
  // Destroying the records also releases their indexers and passes their room on to the next unit.
  std::erase_if(all_units(), [unit](const auto& e) { return e.first == unit; });
}

void listing_order(const record& r, std::vector<std::int32_t>& order) {
  // Inserted: "HNAM", "DATA", then the generated keys; listed bucket by
  // bucket (14 of them, which these few keys never outgrow), each bucket's
  // latest first.
  struct item {
    std::int64_t bucket;
    std::int32_t inserted;
    std::int32_t which;
  };
  static const std::array<std::int64_t, max_subs> key_buckets = [] {
    std::array<std::int64_t, max_subs> b{};
    for (std::size_t k = 0; k < max_subs; ++k) {
      b[k] = m_str::joaat_hash_str(header_index_types::generated_key(static_cast<std::int32_t>(k) + 1)) % 14;
    }
    return b;
  }();
  std::array<item, max_subs + 2> items;
  std::size_t n = 0;
  // The second number is the place in the order of insertion: 0 for "HNAM", 1 for "DATA", and from
  // 2 on for the generated keys.
  items[n++] = {header_index_types::hnam_key_hash % 14, 0, -2};
  items[n++] = {header_index_types::data_key_hash % 14, 1, -1};
  for (std::size_t k = 0; k < r.nsubs; ++k) {
    items[n++] = {key_buckets[k], static_cast<std::int32_t>(k) + 2, static_cast<std::int32_t>(k)};
  }
  // Insertion numbers differ, so no two items tie and the order is fully determined. If the items
  // inserted as 0 and 3 share a bucket, 3 is listed first.
  std::sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n), [](const item& a, const item& b) {
    return a.bucket != b.bucket ? a.bucket < b.bucket : a.inserted > b.inserted;
  });
  order.clear();
  for (std::size_t k = 0; k < n; ++k) order.push_back(items[k].which);
}

}  // namespace har_compact
