// Headers registered for writing, held as flat records instead of objects.
//
// On a unit that writes, a header registered in the usual sequence - its
// main array (set_header_data_obj), a long and a symbol name, the friends of
// "DATA", a labelling of known sets - and then written is kept as one record
// of the unit: what each call gave and counted, the keys the calls gave out,
// and after the write the places and sizes the write recorded. The writer
// writes such a header straight from its record.
//
// Whatever else asks for a header or for the unit's whole entry first makes
// the objects of every record of the unit, in their order of registration,
// as the calls would have made them (with the write's results where the
// header was written), and then goes on as with objects. A call that the
// record does not cover does the same and takes the objects' path.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/m_str.h"
#include "har/har_container.h"
#include "har/har_indexer.h"
#include "har/har_objects.h"

namespace har_compact {

// A text of the unit's records: its place in their pool of characters.
struct text_ref {
  std::uint32_t off = 0, len = 0;
};

// A sub-header under a generated key: a name (kind 'L' long name, 'S'
// symbol name, both one string) or the labelling of known sets (kind 'T' the
// structure, 'E' the element set of one argument).
struct generated_sub {
  text_ref text;  // 'L', 'S': the stored text
  // The counts of its strings as set_header_data gave them, and the sparse
  // choice under the options of the call.
  std::int64_t nnon_zero = 0;
  // After the write (version 3): its key record, its values and their sizes.
  std::int64_t pos = -1, data_pos = -1;
  std::int32_t c_len = 0;
  float sparsity = 0.0f;
  std::int32_t onfile_clen = 0;
  char kind = ' ';
  std::int8_t arg = 0;  // 'E': the argument (0-based)
  bool issparse = false;
};

// One argument of the labelling: its set name (without trailing blanks) and
// its element names (in the record's element characters, from first, count
// of them, lenelements characters each).
struct label_arg {
  text_ref set;
  std::int64_t first = 0;
  std::int32_t count = 0;
};

// The one array set_header_data_obj was given for a record: its kind ('r'
// reals, 'd' 8-byte reals, 'i' integers, 'c' characters, 's' string
// objects), its view's first element, size and stride, and for characters
// the string length. A few words in place of the call's data_args, which a
// record would otherwise hold whole for every header.
struct given_array {
  void* base = nullptr;
  std::int64_t size = 0;
  std::int64_t stride = 1;
  std::int32_t c_len = 0;
  bool has_c_len = false;
  char kind = ' ';
};

// Most sub-headers a record holds: with "HNAM" and "DATA" no more than a
// header's dictionary of 14 buckets holds without growing (10).
inline constexpr std::size_t max_subs = 8;
inline constexpr std::size_t max_labels = 7;

struct record {
  text_ref name;             // as asked for, without trailing blanks (also the name written)
  std::int32_t version = 1;  // the header's version as its objects would hold it
  std::int32_t nsubhead = 0; // generated keys given out (= nsubs)
  std::uint32_t hash = 0;
  // The call of set_header_data_obj.
  char data_type = ' ';
  // Whether "DATA"'s counts (non-zero values, sparsity, storage) are taken:
  // for reals, integers and characters they are left to the write, which
  // takes them as it reads the values (see count_data).
  bool counted = true;
  // The array the call gave (its sizes are those "DATA" holds): what the
  // objects made from the record are given again (see given_args).
  given_array given;
  // "HNAM": its counts, as for a generated name.
  generated_sub hnam;
  // "DATA" as set_header_data_obj made it (its friends included); after the
  // write, with what the write set.
  header_info_types::header_info data;
  std::array<generated_sub, max_subs> subs;  // keys "0001", ... in order
  std::uint8_t nsubs = 0;
  // The labelling (one structure; its arguments all of known sets).
  std::array<label_arg, max_labels> labels;
  std::uint8_t nlabels = 0;
  text_ref chars;             // the element names given
  std::int32_t lenelements = 0;
  // The write.
  bool written = false;
  std::int64_t pos = 0;
  std::int64_t max_rec_len = 0;

  record() = default;
  record(const record&) = delete;
  record& operator=(const record&) = delete;
  ~record();
};

// The records of a unit, in order of registration, and the one being
// registered (the last, while it is not written).
struct unit_records {
  // The records in blocks of block_size (a record never moves).
  static constexpr std::size_t block_size = 64;
  std::vector<std::unique_ptr<record[]>> blocks;
  std::size_t count = 0;
  std::string pool;                  // the texts of the records
  // Open addressing by folded name: its hash and the record (-1: empty).
  std::vector<std::pair<std::uint32_t, std::int32_t>> slots;
  // Sub-headers the writer fills from records, kept from one header to the next.
  header_info_types::header_info scratch;
  std::vector<m_str::str> strings;
  std::vector<std::string_view> views;
  std::vector<indexing_types::indexer*> by_size;
  std::array<indexing_types::indexer*, 8> tables{};
  std::vector<std::pair<std::vector<std::int32_t>, indexing_types::indexer*>> indexers;

  record& at(std::size_t k) { return blocks[k / block_size][k % block_size]; }
  std::string_view text(text_ref t) const { return std::string_view(pool).substr(t.off, t.len); }
  text_ref keep(std::string_view t) {
    const text_ref r{static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(t.size())};
    pool.append(t);
    return r;
  }
  unit_records() = default;
  unit_records(const unit_records&) = delete;
  unit_records& operator=(const unit_records&) = delete;
  ~unit_records();
};

// The unit's records (null when it has none).
unit_records* records_of(std::int32_t unit);
// The record of the header (null when the unit has none of that name).
record* record_of(std::int32_t unit, std::string_view header);
// The record of the header being registered on the unit (null unless the
// header asked for is it).
record* open_record(std::int32_t unit, std::string_view header);

// The registration calls, taken by the record when they are covered (true);
// otherwise the unit's records become objects and the caller goes on with
// them (false).
bool register_data(std::int32_t unit, std::string_view header, char data_type, std::optional<std::string_view> role,
                   const data_container_types::data_args& data);
bool add_name(std::int32_t unit, std::string_view header, char kind, std::string_view text, m_str::str& subhead);
bool add_friend(std::int32_t unit, std::string_view header, const m_str::str& parent, const m_str::str& friend_);
// The set and element labels of a header's dimensions: one set name and
// argument status per dimension, the element names (lenelements characters
// each) and, per dimension, the address of its first element name and its
// extent.
struct dimension_labels {
  std::span<const std::string_view> setnames;
  std::string_view argstatus;
  std::string_view elements;
  std::int32_t lenelements = 0;
  std::span<const std::int32_t> elemaddr;
  std::span<const std::int32_t> arraydims;
};
bool add_labels(std::int32_t unit, std::string_view header, const dimension_labels& labels, m_str::str& subhead);

// The arguments of set_header_data_obj as the record's call gave them
// (without their owner, and not to be released): its array, its sizes
// (those of "DATA") and its string length.
data_container_types::data_args given_args(const record& r);

// Takes "DATA"'s counts from its values, as set_header_data takes them, if
// they are not taken yet.
void count_data(record& r);
// Sets "DATA"'s counts from the non-zero values (non-blank strings) counted
// while the values were written, as set_header_data would set them.
void set_data_counts(record& r, std::int64_t nnon_zero);

// Makes the objects of the unit's records into its entry, in order, and
// drops the records (nothing when it has none).
void make_objects(std::int32_t unit);
// Drops the unit's records without objects (its entry is started afresh or dropped).
void drop_records(std::int32_t unit);

// The generated keys of a record's sub-headers ("0001", ...), made once.
const std::array<m_str::str, max_subs>& record_keys();

// Which sub-header a key names in a record: -2 "HNAM", -1 "DATA", the index
// into subs, or -3 for none.
std::int32_t sub_of_key(const record& r, const m_str::str& key);
// The element names of an argument of the labelling, without trailing blanks.
void element_names(const unit_records& u, const record& r, const label_arg& a, std::vector<std::string_view>& names);

// The keys of a record's sub-headers in the order its sub-header dictionary
// lists them ("HNAM", "DATA", then generated keys by number): each as -2
// ("HNAM"), -1 ("DATA") or the index into subs.
void listing_order(const record& r, std::vector<std::int32_t>& order);

}  // namespace har_compact
