// Chained hash dictionaries:
//   kr_dict_str_int::dict_str_int      text keys (letter case ignored) to 4-byte integers,
//   kr_dict_ivec_ivec::dict_ivec_ivec  vectors of 4-byte integers to vectors of 4-byte integers.
//
// Keys live in bucket (hash modulo number of buckets) + 1, new items in front of
// their chain. Before an insert, a dictionary whose load (items per bucket)
// exceeds 0.666 doubles its buckets, as long as the doubled count does not
// exceed 1,000,000; items are handed out in bucket order, each chain from its
// front. A missing key without a default, or handing out the items of a
// dictionary that was never created, ends the process at once (exit status 1).
//
// A dictionary owns its items: it can be moved but not copied, so two variables
// never share one bucket array; its storage is released when the variable ends
// its life (destroy releases it earlier and makes the dictionary absent).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/m_str.h"

namespace kr_dict_common {

// Items per bucket above which a dictionary grows (the single-precision 0.666).
inline constexpr double max_load = static_cast<double>(0.666f);
// No dictionary grows beyond this many buckets; its chains get longer instead.
inline constexpr std::int64_t max_buckets = 1000000;

}  // namespace kr_dict_common

namespace kr_dict_str_int {

struct dict_item {
  m_str::str key;  // the dictionary's own copy, in the letter case of the first insertion
  std::int32_t val = 0;
  std::int64_t hash = 0;  // 0 .. 2^32-1
  std::unique_ptr<dict_item> next;
};

struct str_int_key_val {
  m_str::str key;
  std::int32_t val = 0;
};

struct dict_str_int {
  // Bucket heads (bucket b at index b-1); absent until create and after destroy.
  std::optional<std::vector<std::unique_ptr<dict_item>>> hash_entries;
  std::int64_t dict_size = 0;
  m_str::str dict_name;

  bool is_created() const { return hash_entries.has_value(); }

  dict_str_int() = default;
  dict_str_int(dict_str_int&& other) noexcept;
  dict_str_int& operator=(dict_str_int&& other) noexcept;
  dict_str_int(const dict_str_int&) = delete;
  dict_str_int& operator=(const dict_str_int&) = delete;
  ~dict_str_int();
};

// An empty dictionary with the given buckets (default 25; fewer than 1 gives 1)
// and name (default "UNKNOWN").
void create_dict(dict_str_int& dict, std::int32_t nbuckets = 25, std::string_view name = "UNKNOWN");
dict_str_int create_dict(std::int32_t nbuckets = 25, std::string_view name = "UNKNOWN");

// Stores value under key; an existing key (in any letter case) keeps its
// stored spelling and takes the new value. Stops when the dictionary was
// never created.
void dict_str_int_set(dict_str_int& dict, const m_str::str& key, std::int32_t value);
// The value of key; def when absent; without def an absent key stops the run.
// A dictionary never created reads as empty.
std::int32_t dict_str_int_get(const dict_str_int& dict, const m_str::str& key,
                              std::optional<std::int32_t> def = std::nullopt);
bool dict_str_int_haskey(const dict_str_int& dict, const m_str::str& key);
// Removes key when present.
void dict_str_int_del(dict_str_int& dict, const m_str::str& key);
std::int32_t dict_str_int_size(const dict_str_int& dict);
// Copies of all keys and values in bucket order, each chain from its front.
std::vector<str_int_key_val> dict_str_int_items(const dict_str_int& dict);
void dict_str_int_destroy(dict_str_int& dict);

}  // namespace kr_dict_str_int

namespace kr_dict_ivec_ivec {

using ivec = std::vector<std::int32_t>;

struct dict_item {
  ivec key;
  ivec val;
  std::int64_t hash = 0;  // 0 .. 2^32-1
  std::unique_ptr<dict_item> next;
};

struct ivec_ivec_key_val {
  ivec key;
  ivec val;
};

struct dict_ivec_ivec {
  std::optional<std::vector<std::unique_ptr<dict_item>>> hash_entries;
  std::int64_t dict_size = 0;
  m_str::str dict_name;
  std::int32_t key_dim = 0;  // length of every key
  std::int32_t val_dim = 0;  // length of every value

  bool is_created() const { return hash_entries.has_value(); }

  dict_ivec_ivec() = default;
  dict_ivec_ivec(dict_ivec_ivec&& other) noexcept;
  dict_ivec_ivec& operator=(dict_ivec_ivec&& other) noexcept;
  dict_ivec_ivec(const dict_ivec_ivec&) = delete;
  dict_ivec_ivec& operator=(const dict_ivec_ivec&) = delete;
  ~dict_ivec_ivec();
};

// Jenkins one-at-a-time over the key, one 4-byte integer per step (0 .. 2^32-1).
std::int64_t joaat_hash_ivec(const ivec& key);

void create_dict(dict_ivec_ivec& dict, std::int32_t key_dim, std::int32_t val_dim,
                 std::int32_t nbuckets = 25, std::string_view name = "UNKNOWN");
dict_ivec_ivec create_dict(std::int32_t key_dim, std::int32_t val_dim, std::int32_t nbuckets = 25,
                           std::string_view name = "UNKNOWN");

// Keys match when they have the same length and the same elements.
void dict_ivec_ivec_set(dict_ivec_ivec& dict, const ivec& key, const ivec& value);
// The value of key; when absent, val_dim copies of def; without def an absent
// key stops the run.
ivec dict_ivec_ivec_get(const dict_ivec_ivec& dict, const ivec& key,
                        std::optional<std::int32_t> def = std::nullopt);
bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, const ivec& key);
void dict_ivec_ivec_del(dict_ivec_ivec& dict, const ivec& key);
std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& dict);
// Writes the item count as one line on standard output, then hands out copies
// of all keys and values in bucket order.
std::vector<ivec_ivec_key_val> dict_ivec_ivec_items(const dict_ivec_ivec& dict);
void dict_ivec_ivec_destroy(dict_ivec_ivec& dict);

}  // namespace kr_dict_ivec_ivec
