// The header dictionaries: chained hash tables with case-insensitive `str`
// keys, counted pointer values, an optional insertion-order chain and a
// reference count of their own. Three instances:
//   m_dict_str_header_info::dict_str_header_info                  sub-headers of a header by key
//   m_dict_str_header_index::dict_str_header_index                headers of a file by name (ordered)
//   m_dict_str_dict_str_header_index::dict_str_dict_str_header_index  files by unit number
//
// Keys hash with m_str::joaat_hash_str (letters folded to lower case) into
// bucket hash mod nbuckets + 1; a new item goes to the head of its chain.
// Listing order: an ordered dictionary lists in insertion order; otherwise
// bucket by bucket from 1, each chain from its head (the most recently
// inserted first). This order is the order of sub-headers on disk, so the
// table is built exactly this way. Before inserting a new key, a dictionary
// whose load exceeds 0.666 doubles its buckets (while the doubled count does
// not exceed 1,000,000), moving every item unchanged to the head of its new
// chain, old buckets in order, each chain from its head.
//
// Values are counted: the dictionary holds one reference to each; get and
// items hand out a new reference that the receiver releases.
//
// A dictionary's own release that does not bring its count to 0 leaves the
// releasing pointer as it was; only the destroy at 0 empties it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/m_str.h"
#include "har/har_refs.h"

namespace header_info_types {
struct header_info;
}
namespace header_index_types {
struct header_index;
}

namespace har_dicts {

template <typename V>
struct dict_item {
  m_str::str key;  // own copy, in the spelling of the first insertion
  V* val = nullptr;
  std::int64_t hash = 0;
  dict_item* ord_prev = nullptr;
  dict_item* ord_next = nullptr;
  dict_item* next = nullptr;
};

// The bucket heads of a dictionary (bucket b at [b-1]). A table of up to
// inline_buckets heads lies inside the dictionary itself - room for the 14
// buckets of a header's sub-header dictionary, so that it is one block; a
// larger table has its own (the table's room is its own exactly when it is
// not the inline room). An empty table (size 0): the dictionary is not
// initialised.
template <typename V>
class bucket_table {
 public:
  static constexpr std::size_t inline_buckets = 14;

  bucket_table() = default;
  bucket_table(const bucket_table&) = delete;
  bucket_table& operator=(const bucket_table&) = delete;
  ~bucket_table() { free_heap(); }

  // n empty buckets (n >= 1), in place of the table held before.
  void assign(std::size_t n) {
    if (n > inline_buckets) {
      dict_item<V>** room = new dict_item<V>*[n]();
      free_heap();
      data_ = room;
    } else {
      free_heap();
      data_ = inline_;
      std::fill(inline_, inline_ + n, nullptr);
    }
    n_ = n;
  }
  // No buckets: the dictionary is not initialised.
  void reset() {
    free_heap();
    data_ = inline_;
    n_ = 0;
  }
  bool has_value() const { return n_ > 0; }
  std::size_t size() const { return n_; }
  dict_item<V>*& operator[](std::size_t b) { return data_[b]; }
  dict_item<V>* operator[](std::size_t b) const { return data_[b]; }
  dict_item<V>** begin() { return data_; }
  dict_item<V>** end() { return data_ + n_; }
  dict_item<V>* const* begin() const { return data_; }
  dict_item<V>* const* end() const { return data_ + n_; }

 private:
  void free_heap() {
    if (data_ != inline_) delete[] data_;
  }
  // Only the first n_ heads are ever read; assign sets them.
  dict_item<V>* inline_[inline_buckets];
  dict_item<V>** data_ = inline_;
  std::size_t n_ = 0;
};

// The items kept inside a dictionary: a header's dictionary of sub-headers
// holds room for the two or three sub-headers of a plain header (headers
// with sets and labels take the rest one by one); the dictionaries of a
// file's headers and of the files hold few enough objects that their room
// does not matter.
template <typename V>
struct inline_item_count {
  static constexpr int value = 6;
};
template <>
struct inline_item_count<header_info_types::header_info> {
  static constexpr int value = 3;
};

template <typename V>
struct dict {
  // Items kept inside the dictionary, used before any item of its own heap
  // block: a header has a handful of sub-headers.
  static constexpr int inline_items = inline_item_count<V>::value;
  static_assert(inline_items >= 1 && inline_items <= 31);

  // Members laid out without padding: the counts and flags side by side.
  std::int32_t ref_count = 1;
  bool ordereddict = false;
  std::int32_t dict_size = 0;
  std::uint32_t slab_free = (1U << inline_items) - 1;  // bit k: slab[k] is free
  bucket_table<V> hash_entries;
  m_str::str dict_name{"UNKNOWN"};
  dict_item<V>* ord_first = nullptr;
  dict_item<V>* ord_last = nullptr;
  dict_item<V> slab[inline_items];

  dict() = default;
  dict(const dict&) = delete;
  dict& operator=(const dict&) = delete;
};

// A key and a value reference handed out by items.
template <typename V>
struct key_val {
  m_str::str key;
  V* val = nullptr;
};

}  // namespace har_dicts

namespace m_dict_str_header_info {

using header_info = header_info_types::header_info;
using dict_str_header_info = har_dicts::dict<header_info>;
using str_header_info_key_val = har_dicts::key_val<header_info>;

// Releases what dict holds and makes a new dictionary in it (volume buckets;
// fewer than 1 gives 1).
void dict_str_header_info_init(dict_str_header_info*& dict, std::int32_t volume = 25,
                               std::string_view dname = "UNKNOWN", bool ordered = false);
void dict_str_header_info_set(dict_str_header_info* dict, const m_str::str& key, header_info* val,
                              std::optional<std::int64_t> hash = std::nullopt);
// On a hit val receives a new reference (its old one released); on a miss val holds nothing.
void dict_str_header_info_get(dict_str_header_info* dict, const m_str::str& key, header_info*& val,
                              std::optional<std::int64_t> hash = std::nullopt);
bool dict_str_header_info_haskey(dict_str_header_info* dict, const m_str::str& key,
                                 std::optional<std::int64_t> hash = std::nullopt);
void dict_str_header_info_del(dict_str_header_info* dict, const m_str::str& key);
std::int32_t dict_str_header_info_size(dict_str_header_info* dict);
// keys must be empty on entry.
void dict_str_header_info_keys(dict_str_header_info* dict, std::vector<m_str::str>& keys);
void dict_str_header_info_items(dict_str_header_info* dict, std::vector<str_header_info_key_val>& ki_pairs);
void dict_str_header_info_items_release(std::vector<str_header_info_key_val>& ki_pairs);
void dict_str_header_info_extend(dict_str_header_info* dict_in, dict_str_header_info* dict_add);
void dict_str_header_info_clear(dict_str_header_info* dict);
void dict_str_header_info_destroy(dict_str_header_info*& dict);
void dict_str_header_info_retain(dict_str_header_info*& target, dict_str_header_info* source);
void dict_str_header_info_release(dict_str_header_info*& dict);

}  // namespace m_dict_str_header_info

namespace m_dict_str_header_index {

using header_index = header_index_types::header_index;
using dict_str_header_index = har_dicts::dict<header_index>;
using str_header_index_key_val = har_dicts::key_val<header_index>;

void dict_str_header_index_init(dict_str_header_index*& dict, std::int32_t volume = 25,
                                std::string_view dname = "UNKNOWN", bool ordered = false);
void dict_str_header_index_set(dict_str_header_index* dict, const m_str::str& key, header_index* val,
                               std::optional<std::int64_t> hash = std::nullopt);
void dict_str_header_index_get(dict_str_header_index* dict, const m_str::str& key, header_index*& val,
                               std::optional<std::int64_t> hash = std::nullopt);
bool dict_str_header_index_haskey(dict_str_header_index* dict, const m_str::str& key,
                                  std::optional<std::int64_t> hash = std::nullopt);
void dict_str_header_index_del(dict_str_header_index* dict, const m_str::str& key);
std::int32_t dict_str_header_index_size(dict_str_header_index* dict);
void dict_str_header_index_keys(dict_str_header_index* dict, std::vector<m_str::str>& keys);
void dict_str_header_index_items(dict_str_header_index* dict, std::vector<str_header_index_key_val>& ki_pairs);
void dict_str_header_index_items_release(std::vector<str_header_index_key_val>& ki_pairs);
void dict_str_header_index_extend(dict_str_header_index* dict_in, dict_str_header_index* dict_add);
void dict_str_header_index_clear(dict_str_header_index* dict);
void dict_str_header_index_destroy(dict_str_header_index*& dict);
void dict_str_header_index_retain(dict_str_header_index*& target, dict_str_header_index* source);
void dict_str_header_index_release(dict_str_header_index*& dict);

}  // namespace m_dict_str_header_index

namespace m_dict_str_dict_str_header_index {

using dict_str_header_index = m_dict_str_header_index::dict_str_header_index;
using dict_str_dict_str_header_index = har_dicts::dict<dict_str_header_index>;
using str_dict_str_header_index_key_val = har_dicts::key_val<dict_str_header_index>;

void dict_str_dict_str_header_index_init(dict_str_dict_str_header_index*& dict, std::int32_t volume = 25,
                                         std::string_view dname = "UNKNOWN", bool ordered = false);
void dict_str_dict_str_header_index_set(dict_str_dict_str_header_index* dict, const m_str::str& key,
                                        dict_str_header_index* val,
                                        std::optional<std::int64_t> hash = std::nullopt);
void dict_str_dict_str_header_index_get(dict_str_dict_str_header_index* dict, const m_str::str& key,
                                        dict_str_header_index*& val,
                                        std::optional<std::int64_t> hash = std::nullopt);
bool dict_str_dict_str_header_index_haskey(dict_str_dict_str_header_index* dict, const m_str::str& key,
                                           std::optional<std::int64_t> hash = std::nullopt);
void dict_str_dict_str_header_index_del(dict_str_dict_str_header_index* dict, const m_str::str& key);
std::int32_t dict_str_dict_str_header_index_size(dict_str_dict_str_header_index* dict);
void dict_str_dict_str_header_index_keys(dict_str_dict_str_header_index* dict, std::vector<m_str::str>& keys);
void dict_str_dict_str_header_index_items(dict_str_dict_str_header_index* dict,
                                          std::vector<str_dict_str_header_index_key_val>& ki_pairs);
void dict_str_dict_str_header_index_items_release(std::vector<str_dict_str_header_index_key_val>& ki_pairs);
void dict_str_dict_str_header_index_extend(dict_str_dict_str_header_index* dict_in,
                                           dict_str_dict_str_header_index* dict_add);
void dict_str_dict_str_header_index_clear(dict_str_dict_str_header_index* dict);
void dict_str_dict_str_header_index_destroy(dict_str_dict_str_header_index*& dict);
void dict_str_dict_str_header_index_retain(dict_str_dict_str_header_index*& target,
                                           dict_str_dict_str_header_index* source);
void dict_str_dict_str_header_index_release(dict_str_dict_str_header_index*& dict);

}  // namespace m_dict_str_dict_str_header_index

template <>
struct har_refs::releaser<m_dict_str_header_info::dict_str_header_info> {
  static void release(m_dict_str_header_info::dict_str_header_info*& p) {
    m_dict_str_header_info::dict_str_header_info_release(p);
    p = nullptr;  // a release that leaves the dictionary alive keeps the pointer
  }
};
template <>
struct har_refs::releaser<m_dict_str_header_index::dict_str_header_index> {
  static void release(m_dict_str_header_index::dict_str_header_index*& p) {
    m_dict_str_header_index::dict_str_header_index_release(p);
    p = nullptr;
  }
};
