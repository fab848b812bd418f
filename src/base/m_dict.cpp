// The two chained hash dictionaries: text keys to integers (kr_dict_str_int)
// and integer vectors to integer vectors (kr_dict_ivec_ivec), sharing one
// implementation of chains, growth and listing order.

#include "base/m_dict.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <type_traits>
#include <utility>

#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/stop.h"

namespace {

constexpr std::string_view not_initialized = "ERROR: dict is not initialized";
constexpr std::string_view key_not_in_dict =
    "ERROR: key not in dict, check before use with the haskey function or provide default";
constexpr std::string_view sizes_differ = "ERROR: somehow old and new have different sizes";

template <class Item>
using buckets_t = std::vector<std::unique_ptr<Item>>;

std::size_t bucket_count(std::int32_t nbuckets) {
  return nbuckets > 0 ? static_cast<std::size_t>(nbuckets) : 1;
}

// Index of the bucket of a hash (bucket number less one). The hash lies in
// 0 .. 2^32-1, so unsigned arithmetic keeps it exact.
std::size_t bucket_index(std::int64_t hash, std::size_t nbuckets) {
  return static_cast<std::size_t>(static_cast<std::uint64_t>(hash) % nbuckets);
}

// Frees every chain one item at a time (no recursion through `next`).
template <class Item>
void free_chains(buckets_t<Item>& buckets) {
  for (auto& head : buckets) {
    std::unique_ptr<Item> item = std::move(head);
    while (item) item = std::move(item->next);
  }
}

// The first item of the key's chain with an equal hash and an equal key.
template <class Item, class Key, class Eq>
Item* find(const buckets_t<Item>& buckets, std::int64_t hash, const Key& key, Eq equal) {
  for (Item* item = buckets[bucket_index(hash, buckets.size())].get(); item; item = item->next.get()) {
    if (item->hash == hash && equal(item->key, key)) return item;
  }
  return nullptr;
}

// Unlinks and frees the matching item; false when there is none.
template <class Item, class Key, class Eq>
bool unlink(buckets_t<Item>& buckets, std::int64_t hash, const Key& key, Eq equal) {
  std::unique_ptr<Item>* link = &buckets[bucket_index(hash, buckets.size())];
  while (*link) {
    Item& item = **link;
    if (item.hash == hash && equal(item.key, key)) {
      std::unique_ptr<Item> gone = std::move(*link);
      *link = std::move(gone->next);
      return true;
    }
    link = &item.next;
  }
  return false;
}

// Grows before an insert when the load exceeds the limit and the doubled
// bucket count stays within the maximum. Old buckets are taken in order and
// each old chain from its front; every item goes in front of its new chain.
template <class Item>
void grow_if_loaded(buckets_t<Item>& buckets, std::int64_t& dict_size) {
  const auto nbuckets = static_cast<std::int64_t>(buckets.size());
  if (!(static_cast<double>(dict_size) / static_cast<double>(nbuckets) > kr_dict_common::max_load)) return;
  if (2 * nbuckets > kr_dict_common::max_buckets) return;
  buckets_t<Item> grown(static_cast<std::size_t>(2 * nbuckets));
  std::int64_t recount = 0;
  for (auto& head : buckets) {
    std::unique_ptr<Item> item = std::move(head);
    while (item) {
      std::unique_ptr<Item> rest = std::move(item->next);
      auto& new_head = grown[bucket_index(item->hash, grown.size())];
      item->next = std::move(new_head);
      new_head = std::move(item);
      ++recount;
      item = std::move(rest);
    }
  }
  buckets = std::move(grown);
  if (recount != dict_size) termination::immediate_stop(sizes_differ);
  dict_size = recount;
}

// Puts a new item in front of its bucket's chain.
template <class Item>
void link_front(buckets_t<Item>& buckets, std::unique_ptr<Item> item, std::int64_t& dict_size) {
  auto& head = buckets[bucket_index(item->hash, buckets.size())];
  item->next = std::move(head);
  head = std::move(item);
  ++dict_size;
}

// Walks all items in bucket order, each chain from its front.
template <class Item, class Fn>
void for_each_item(const buckets_t<Item>& buckets, Fn fn) {
  for (const auto& head : buckets) {
    for (const Item* item = head.get(); item; item = item->next.get()) fn(*item);
  }
}

void destroy_missing_message(const m_str::str& name) {
  std::string message = "Check the code. Tried to destroy ";
  message += name.view();
  message += " but it did not exist";
  kr_output::kr_to_out_1("t", 0, m_str::str(message));
}

// Sets the value of a key, adding the key when it is new (the buckets may grow first).
template <class Dict, class Key, class Value, class Eq>
void set_value(Dict& dict, std::int64_t hash, const Key& key, const Value& value, Eq equal) {
  if (!dict.hash_entries) termination::immediate_stop(not_initialized);
  auto& buckets = *dict.hash_entries;
  if (auto* item = find(buckets, hash, key, equal)) {
    item->val = value;
    return;
  }
  grow_if_loaded(buckets, dict.dict_size);
  using item_t = typename std::remove_reference_t<decltype(buckets)>::value_type::element_type;
  auto item = std::make_unique<item_t>();
  item->key = key;
  item->val = value;
  item->hash = hash;
  link_front(buckets, std::move(item), dict.dict_size);
}

// Frees the items and leaves the dictionary uncreated; a dictionary that does
// not exist is reported instead.
template <class Dict>
void destroy_dict(Dict& dict) {
  if (!dict.hash_entries) {
    destroy_missing_message(dict.dict_name);
    return;
  }
  free_chains(*dict.hash_entries);
  dict.hash_entries.reset();
  dict.dict_size = 0;
  dict.dict_name = m_str::str();
}

// Takes over other's items, count and name, freeing what self held; other is
// left uncreated.
template <class Dict>
void take_over(Dict& self, Dict& other) {
  if (self.hash_entries) free_chains(*self.hash_entries);
  self.hash_entries = std::move(other.hash_entries);
  self.dict_size = other.dict_size;
  self.dict_name = std::move(other.dict_name);
  other.hash_entries.reset();
  other.dict_size = 0;
  other.dict_name = m_str::str();
}

// One free-format line on standard output (the text brings its leading blank).
void console_line(std::string_view text) {
  std::cout << text << '\n';
  std::cout.flush();
}

}  // namespace

// ---------------------------------------------------------------------------
namespace kr_dict_str_int {

namespace {
bool keys_equal(const m_str::str& a, const m_str::str& b) { return m_str::equals(a, b); }
}  // namespace

dict_str_int::dict_str_int(dict_str_int&& other) noexcept { take_over(*this, other); }

dict_str_int& dict_str_int::operator=(dict_str_int&& other) noexcept {
  if (this != &other) take_over(*this, other);
  return *this;
}

dict_str_int::~dict_str_int() {
  if (hash_entries) free_chains(*hash_entries);
}

void create_dict(dict_str_int& dict, std::int32_t nbuckets, std::string_view name) {
  if (dict.hash_entries) free_chains(*dict.hash_entries);
  dict.hash_entries.emplace(bucket_count(nbuckets));
  dict.dict_size = 0;
  dict.dict_name = m_str::str(name);
}

dict_str_int create_dict(std::int32_t nbuckets, std::string_view name) {
  dict_str_int dict;
  create_dict(dict, nbuckets, name);
  return dict;
}

void dict_str_int_set(dict_str_int& dict, const m_str::str& key, std::int32_t value) {
  set_value(dict, m_str::joaat_hash_str(key), key, value, keys_equal);
}

std::int32_t dict_str_int_get(const dict_str_int& dict, const m_str::str& key,
                              std::optional<std::int32_t> def) {
  if (dict.hash_entries) {
    if (const dict_item* item = find(*dict.hash_entries, m_str::joaat_hash_str(key), key, keys_equal)) {
      return item->val;
    }
  }
  if (def) return *def;
  std::string line = " KEY ERROR: ";
  line += key.view();
  console_line(line);
  termination::immediate_stop(key_not_in_dict);
}

bool dict_str_int_haskey(const dict_str_int& dict, const m_str::str& key) {
  if (!dict.hash_entries) return false;
  return find(*dict.hash_entries, m_str::joaat_hash_str(key), key, keys_equal) != nullptr;
}

void dict_str_int_del(dict_str_int& dict, const m_str::str& key) {
  if (!dict.hash_entries) return;
  if (unlink(*dict.hash_entries, m_str::joaat_hash_str(key), key, keys_equal)) --dict.dict_size;
}

std::int32_t dict_str_int_size(const dict_str_int& dict) {
  return static_cast<std::int32_t>(dict.dict_size);
}

std::vector<str_int_key_val> dict_str_int_items(const dict_str_int& dict) {
  if (!dict.hash_entries) termination::immediate_stop(not_initialized);
  std::vector<str_int_key_val> pairs;
  pairs.reserve(static_cast<std::size_t>(dict.dict_size));
  for_each_item(*dict.hash_entries, [&](const dict_item& item) {
    pairs.push_back(str_int_key_val{item.key, item.val});
  });
  return pairs;
}

void dict_str_int_destroy(dict_str_int& dict) {
  destroy_dict(dict);
}

}  // namespace kr_dict_str_int

// ---------------------------------------------------------------------------
namespace kr_dict_ivec_ivec {

namespace {
bool keys_equal(const ivec& a, const ivec& b) { return a == b; }
}  // namespace

std::int64_t joaat_hash_ivec(const ivec& key) {
  std::uint32_t h = 0;
  for (const std::int32_t k : key) {
    h += static_cast<std::uint32_t>(k);
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return static_cast<std::int64_t>(h);
}

dict_ivec_ivec::dict_ivec_ivec(dict_ivec_ivec&& other) noexcept
    : key_dim(other.key_dim), val_dim(other.val_dim) {
  take_over(*this, other);
}

dict_ivec_ivec& dict_ivec_ivec::operator=(dict_ivec_ivec&& other) noexcept {
  if (this != &other) {
    take_over(*this, other);
    key_dim = other.key_dim;
    val_dim = other.val_dim;
  }
  return *this;
}

dict_ivec_ivec::~dict_ivec_ivec() {
  if (hash_entries) free_chains(*hash_entries);
}

void create_dict(dict_ivec_ivec& dict, std::int32_t key_dim, std::int32_t val_dim,
                 std::int32_t nbuckets, std::string_view name) {
  if (dict.hash_entries) free_chains(*dict.hash_entries);
  dict.hash_entries.emplace(bucket_count(nbuckets));
  dict.dict_size = 0;
  dict.dict_name = m_str::str(name);
  dict.key_dim = key_dim;
  dict.val_dim = val_dim;
}

dict_ivec_ivec create_dict(std::int32_t key_dim, std::int32_t val_dim, std::int32_t nbuckets,
                           std::string_view name) {
  dict_ivec_ivec dict;
  create_dict(dict, key_dim, val_dim, nbuckets, name);
  return dict;
}

void dict_ivec_ivec_set(dict_ivec_ivec& dict, const ivec& key, const ivec& value) {
  set_value(dict, joaat_hash_ivec(key), key, value, keys_equal);
}

ivec dict_ivec_ivec_get(const dict_ivec_ivec& dict, const ivec& key, std::optional<std::int32_t> def) {
  if (dict.hash_entries) {
    if (const dict_item* item = find(*dict.hash_entries, joaat_hash_ivec(key), key, keys_equal)) {
      return item->val;
    }
  }
  if (def) return ivec(static_cast<std::size_t>(std::max(dict.val_dim, 0)), *def);
  std::string line = " KEY ERROR: ";
  for (const std::int32_t k : key) line += ffmt::list_directed(k);
  console_line(line);
  termination::immediate_stop(key_not_in_dict);
}

bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, const ivec& key) {
  if (!dict.hash_entries) return false;
  return find(*dict.hash_entries, joaat_hash_ivec(key), key, keys_equal) != nullptr;
}

void dict_ivec_ivec_del(dict_ivec_ivec& dict, const ivec& key) {
  if (!dict.hash_entries) return;
  if (unlink(*dict.hash_entries, joaat_hash_ivec(key), key, keys_equal)) --dict.dict_size;
}

std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& dict) {
  return static_cast<std::int32_t>(dict.dict_size);
}

std::vector<ivec_ivec_key_val> dict_ivec_ivec_items(const dict_ivec_ivec& dict) {
  if (!dict.hash_entries) termination::immediate_stop(not_initialized);
  console_line(ffmt::list_directed(dict.dict_size));
  std::vector<ivec_ivec_key_val> pairs;
  pairs.reserve(static_cast<std::size_t>(dict.dict_size));
  for_each_item(*dict.hash_entries, [&](const dict_item& item) {
    pairs.push_back(ivec_ivec_key_val{item.key, item.val});
  });
  return pairs;
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& dict) {
  destroy_dict(dict);
}

}  // namespace kr_dict_ivec_ivec
