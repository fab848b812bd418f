// The header dictionaries: one implementation of chained, counted, optionally
// ordered dictionaries with case-insensitive keys, and its three instances.

#include "har/har_dicts.h"

#include <algorithm>
#include <iostream>
#include <type_traits>

#include "base/stop.h"
#include "base/termination.h"
#include "har/har_arena.h"
#include "har/har_objects.h"

namespace har_dicts {

namespace {

// Items per bucket above which a dictionary doubles (the single-precision 0.666).
constexpr double max_load = static_cast<double>(0.666f);
// No dictionary grows beyond this many buckets; its chains lengthen instead.
constexpr std::int64_t max_buckets = 1000000;

constexpr std::string_view not_initialized = "ERROR: dict is not initialized";
constexpr std::string_view sizes_differ = "ERROR: somehow old and new have different sizes";

// Counting of the values, by value type.
template <typename V>
struct value_ops;

template <>
struct value_ops<header_info_types::header_info> {
  static void retain(header_info_types::header_info*& t, header_info_types::header_info* s) {
    header_info_types::header_info_retain(t, s);
  }
  static void release(header_info_types::header_info*& p) { header_info_types::header_info_release(p); }
  // Asks the memory system early for what a release of the sub-header frees
  // (its record, data array, indexer and friends' keys); p is in cache.
  static void prefetch_parts(const header_info_types::header_info* p) {
    __builtin_prefetch(p->in_data.owned.get());
    if (const indexing_types::indexer* ix = p->in_data.index) {
      // Its count and its list of levels, which the release reads; they may
      // straddle two cache lines.
      __builtin_prefetch(ix);
      __builtin_prefetch(reinterpret_cast<const char*>(&ix->inds) + sizeof(ix->inds) - 1);
    }
    if (p->friends_list.list_p) __builtin_prefetch(p->friends_list.list_p->data());
  }
};

template <>
struct value_ops<header_index_types::header_index> {
  static void retain(header_index_types::header_index*& t, header_index_types::header_index* s) {
    header_index_types::header_index_retain(t, s);
  }
  static void release(header_index_types::header_index*& p) { header_index_types::header_index_release(p); }
  // The header's dictionary of sub-headers, which its release walks first.
  static void prefetch_parts(const header_index_types::header_index* p) { __builtin_prefetch(p->hinfo_dict); }
};

template <>
struct value_ops<dict<header_index_types::header_index>> {
  using V = dict<header_index_types::header_index>;
  static void retain(V*& t, V* s) { m_dict_str_header_index::dict_str_header_index_retain(t, s); }
  static void release(V*& p) {
    m_dict_str_header_index::dict_str_header_index_release(p);
    p = nullptr;
  }
  static void prefetch_parts(const V*) {}
};

template <typename V>
bool initialized(const dict<V>* d) {
  return d != nullptr && d->hash_entries.has_value();
}

template <typename V>
std::int64_t nbuckets(const dict<V>& d) {
  return static_cast<std::int64_t>(d.hash_entries.size());
}

template <typename V>
std::size_t bucket_of(const dict<V>& d, std::int64_t hash) {
  return static_cast<std::size_t>(hash % nbuckets(d));
}

template <typename V>
std::int64_t hash_of(const m_str::str& key, std::optional<std::int64_t> hash) {
  return hash ? *hash : m_str::joaat_hash_str(key);
}

template <typename V>
dict_item<V>* find(const dict<V>* d, const m_str::str& key, std::int64_t h) {
  if (!initialized(d)) return nullptr;
  for (dict_item<V>* it = d->hash_entries[bucket_of(*d, h)]; it != nullptr; it = it->next) {
    if (it->hash == h && m_str::equals(it->key, key)) return it;
  }
  return nullptr;
}

// A new item: a free one of the dictionary's own, else one of its own heap block.
template <typename V>
dict_item<V>* make_item(dict<V>& d) {
  if (d.slab_free != 0) {
    const int k = __builtin_ctz(d.slab_free);
    d.slab_free &= ~(1U << k);
    return &d.slab[k];
  }
  return ::new (har_arena::allocate(sizeof(dict_item<V>))) dict_item<V>();
}

// Releases the item's value and frees the item (one of the dictionary's own
// is emptied and marked free).
template <typename V>
void free_item(dict<V>& d, dict_item<V>* it) {
  value_ops<V>::release(it->val);
  const auto at = reinterpret_cast<std::uintptr_t>(it);
  const auto first = reinterpret_cast<std::uintptr_t>(&d.slab[0]);
  if (at >= first && at < first + sizeof(d.slab)) {
    *it = dict_item<V>();
    d.slab_free |= 1U << ((at - first) / sizeof(dict_item<V>));
  } else {
    it->~dict_item<V>();
    har_arena::deallocate(it);
  }
}

// Frees every item of every chain (values released). An ordered dictionary
// frees its items in insertion order, which is the order in which they and
// their values were made: a file's headers are visited one after another in
// memory rather than in the scattered order of their buckets.
template <typename V>
void free_items(dict<V>& d) {
  if (d.ordereddict) {
    // While one item is freed, the memory of the next ones is asked for in
    // stages: the item after next and its value, then the next value's parts.
    dict_item<V>* it = d.ord_first;
    dict_item<V>* ahead1 = it != nullptr ? it->ord_next : nullptr;
    dict_item<V>* ahead2 = ahead1 != nullptr ? ahead1->ord_next : nullptr;
    dict_item<V>* ahead3 = ahead2 != nullptr ? ahead2->ord_next : nullptr;
    while (it != nullptr) {
      if (ahead1 != nullptr && ahead1->val != nullptr) value_ops<V>::prefetch_parts(ahead1->val);
      if constexpr (std::is_same_v<V, header_index_types::header_index>) {
        // The objects of one header are made one after another: the room from
        // a header ahead to the one after it is asked for as one range.
        if (ahead2 != nullptr && ahead3 != nullptr && ahead2->val != nullptr && ahead3->val != nullptr) {
          // Addresses as integers: the two headers are separate objects.
          const auto from = reinterpret_cast<std::uintptr_t>(ahead2->val);
          const auto to = reinterpret_cast<std::uintptr_t>(ahead3->val);
          if (to > from && to - from <= 64 * 1024) {
            for (std::uintptr_t q = from; q < to; q += 64) __builtin_prefetch(reinterpret_cast<const void*>(q));
          }
        }
      }
      if (ahead3 != nullptr) {
        __builtin_prefetch(ahead3->val);
        __builtin_prefetch(ahead3->ord_next);
      }
      free_item(d, it);  // the items ahead are not freed with it
      it = ahead1;
      ahead1 = ahead2;
      ahead2 = ahead3;
      ahead3 = ahead3 != nullptr ? ahead3->ord_next : nullptr;
    }
    std::fill(d.hash_entries.begin(), d.hash_entries.end(), nullptr);
  } else if constexpr (std::is_same_v<V, header_info_types::header_info>) {
    // A header's sub-headers: their items are listed first, in the order of
    // release, and the records and parts that the releases free are asked
    // for all at once, so their cache misses overlap instead of following
    // one another; then they are freed in that order.
    constexpr std::size_t batch = 32;
    dict_item<V>* listed[batch];
    std::size_t n = 0;
    auto free_listed = [&] {
      for (std::size_t k = 0; k < n; ++k) __builtin_prefetch(listed[k]->val);
      for (std::size_t k = 0; k < n; ++k) {
        if (listed[k]->val != nullptr) value_ops<V>::prefetch_parts(listed[k]->val);
      }
      for (std::size_t k = 0; k < n; ++k) free_item(d, listed[k]);
      n = 0;
    };
    for (auto& head : d.hash_entries) {
      for (dict_item<V>* it = head; it != nullptr; it = it->next) {
        if (n == batch) free_listed();  // frees the items before it; it and its chain stay
        listed[n++] = it;
      }
      head = nullptr;
    }
    free_listed();
  } else {
    for (auto& head : d.hash_entries) {
      dict_item<V>* it = head;
      while (it != nullptr) {
        dict_item<V>* next = it->next;
        free_item(d, it);
        it = next;
      }
      head = nullptr;
    }
  }
  d.ord_first = nullptr;
  d.ord_last = nullptr;
  d.dict_size = 0;
}

template <typename V>
void grow(dict<V>& d) {
  const std::int32_t before = d.dict_size;
  const std::vector<dict_item<V>*> old(d.hash_entries.begin(), d.hash_entries.end());
  d.hash_entries.assign(old.size() * 2);
  d.dict_size = 0;
  for (dict_item<V>* head : old) {
    dict_item<V>* it = head;
    while (it != nullptr) {
      dict_item<V>* next = it->next;
      auto& slot = d.hash_entries[bucket_of(d, it->hash)];
      it->next = slot;
      slot = it;
      d.dict_size += 1;
      it = next;
    }
  }
  if (d.dict_size != before) termination::immediate_stop(sizes_differ);
}

template <typename V>
void destroy(dict<V>*& d);

template <typename V>
void release(dict<V>*& d) {
  if (d == nullptr) return;
  d->ref_count -= 1;
  if (d->ref_count <= 0) destroy(d);
}

template <typename V>
void init(dict<V>*& d, std::int32_t volume, std::string_view name, bool ordered) {
  release(d);
  // Built by the members' own initialisers, without a zero fill of the whole
  // object first (its item slots and bucket heads are large and set anyway).
  d = ::new (har_arena::allocate(sizeof(dict<V>))) dict<V>;
  d->ordereddict = ordered;
  d->hash_entries.assign(static_cast<std::size_t>(std::max<std::int32_t>(volume, 1)));
  d->dict_name.set(name);  // in place: no temporary text moved in
}

template <typename V>
void set(dict<V>* d, const m_str::str& key, V* val, std::optional<std::int64_t> hash) {
  if (!initialized(d)) termination::immediate_stop(not_initialized);
  const std::int64_t h = hash_of<V>(key, hash);
  if (dict_item<V>* it = find(d, key, h)) {
    // The new value is counted before the old is dropped, so setting the
    // value already held never frees it.
    V* old = it->val;
    it->val = nullptr;
    value_ops<V>::retain(it->val, val);
    value_ops<V>::release(old);
    return;
  }
  const auto nb = nbuckets(*d);
  if (static_cast<double>(d->dict_size) / static_cast<double>(nb) > max_load && 2 * nb <= max_buckets) grow(*d);

  dict_item<V>* it = make_item(*d);
  it->key.set(key.view());  // the dictionary's own copy, set even when the key is empty
  value_ops<V>::retain(it->val, val);
  it->hash = h;
  auto& slot = d->hash_entries[bucket_of(*d, h)];
  it->next = slot;
  slot = it;
  d->dict_size += 1;
  if (d->ordereddict) {
    it->ord_prev = d->ord_last;
    if (d->ord_last != nullptr) d->ord_last->ord_next = it;
    else d->ord_first = it;
    d->ord_last = it;
  }
}

template <typename V>
void get(dict<V>* d, const m_str::str& key, V*& val, std::optional<std::int64_t> hash) {
  dict_item<V>* it = find(d, key, hash_of<V>(key, hash));
  if (it != nullptr) {
    value_ops<V>::retain(val, it->val);
  } else {
    value_ops<V>::release(val);
    val = nullptr;
  }
}

template <typename V>
bool haskey(dict<V>* d, const m_str::str& key, std::optional<std::int64_t> hash) {
  return find(d, key, hash_of<V>(key, hash)) != nullptr;
}

template <typename V>
void del(dict<V>* d, const m_str::str& key) {
  if (!initialized(d)) return;
  const std::int64_t h = m_str::joaat_hash_str(key);
  auto& head = d->hash_entries[bucket_of(*d, h)];
  dict_item<V>* prev = nullptr;
  dict_item<V>* it = head;
  while (it != nullptr && !(it->hash == h && m_str::equals(it->key, key))) {
    prev = it;
    it = it->next;
  }
  if (it == nullptr) return;
  if (d->ordereddict) {
    if (it->ord_prev != nullptr) it->ord_prev->ord_next = it->ord_next;
    else d->ord_first = it->ord_next;
    if (it->ord_next != nullptr) it->ord_next->ord_prev = it->ord_prev;
    else d->ord_last = it->ord_prev;
  }
  if (prev != nullptr) prev->next = it->next;
  else head = it->next;
  free_item(*d, it);
  d->dict_size -= 1;
}

template <typename V>
std::int32_t size(dict<V>* d) {
  return initialized(d) ? d->dict_size : 0;
}

// Visits the items in listing order.
template <typename V, typename F>
void for_each_listed(const dict<V>& d, F&& f) {
  if (d.ordereddict) {
    for (dict_item<V>* it = d.ord_first; it != nullptr; it = it->ord_next) f(*it);
  } else {
    for (dict_item<V>* head : d.hash_entries) {
      for (dict_item<V>* it = head; it != nullptr; it = it->next) f(*it);
    }
  }
}

template <typename V>
void keys(dict<V>* d, std::vector<m_str::str>& out, std::string_view tag) {
  if (!initialized(d)) termination::immediate_stop(not_initialized);
  if (!out.empty()) {
    termination::error_stop(tag, "Array for the keys already allocated", termination::prog_err_id);
    return;
  }
  out.reserve(static_cast<std::size_t>(d->dict_size));
  for_each_listed(*d, [&](const dict_item<V>& it) { out.push_back(m_str::str_from_str(it.key)); });
}

template <typename V>
void items(dict<V>* d, std::vector<key_val<V>>& out, std::string_view tag) {
  if (!initialized(d)) termination::immediate_stop(not_initialized);
  if (!out.empty()) {
    termination::error_stop(tag, "Array for the items already allocated", termination::prog_err_id);
    return;
  }
  out.reserve(static_cast<std::size_t>(d->dict_size));
  for_each_listed(*d, [&](const dict_item<V>& it) {
    key_val<V> kv;
    kv.key = m_str::str_from_str(it.key);
    value_ops<V>::retain(kv.val, it.val);
    out.push_back(std::move(kv));
  });
}

template <typename V>
void items_release(std::vector<key_val<V>>& pairs) {
  for (auto& kv : pairs) value_ops<V>::release(kv.val);
  pairs.clear();
}

template <typename V>
void extend(dict<V>* d_in, dict<V>* d_add) {
  if (!initialized(d_in) || !initialized(d_add)) termination::immediate_stop(not_initialized);
  if (d_in == d_add) return;  // every key is already there with its value
  for (dict_item<V>* head : d_add->hash_entries) {
    for (dict_item<V>* it = head; it != nullptr; it = it->next) set(d_in, it->key, it->val, it->hash);
  }
}

void missing_line(const m_str::str& name) {
  std::cout << " Check the code. Tried to destroy " << name.view() << " but it did not exist\n";
  std::cout.flush();
}

template <typename V>
void clear(dict<V>* d) {
  if (d == nullptr) return;
  if (!initialized(d)) {
    missing_line(d->dict_name);
    return;
  }
  free_items(*d);
}

template <typename V>
void destroy(dict<V>*& d) {
  if (d == nullptr) return;
  if (!initialized(d)) {
    missing_line(d->dict_name);
    return;
  }
  free_items(*d);
  d->~dict<V>();
  har_arena::deallocate(d);
  d = nullptr;
}

template <typename V>
void retain(dict<V>*& target, dict<V>* source) {
  if (source != nullptr) source->ref_count += 1;
  if (target != nullptr) {
    dict<V>* old = target;
    release(old);
  }
  target = source;
}

}  // namespace

}  // namespace har_dicts

// The three instances: each operation forwards to the one design above.
#define HAR_DICT_INSTANCE(NS, PREFIX, V)                                                                   \
  namespace NS {                                                                                           \
  void PREFIX##_init(har_dicts::dict<V>*& dict, std::int32_t volume, std::string_view dname, bool ordered) { \
    har_dicts::init(dict, volume, dname, ordered);                                                         \
  }                                                                                                        \
  void PREFIX##_set(har_dicts::dict<V>* dict, const m_str::str& key, V* val, std::optional<std::int64_t> hash) { \
    har_dicts::set(dict, key, val, hash);                                                                  \
  }                                                                                                        \
  void PREFIX##_get(har_dicts::dict<V>* dict, const m_str::str& key, V*& val, std::optional<std::int64_t> hash) { \
    har_dicts::get(dict, key, val, hash);                                                                  \
  }                                                                                                        \
  bool PREFIX##_haskey(har_dicts::dict<V>* dict, const m_str::str& key, std::optional<std::int64_t> hash) { \
    return har_dicts::haskey(dict, key, hash);                                                             \
  }                                                                                                        \
  void PREFIX##_del(har_dicts::dict<V>* dict, const m_str::str& key) { har_dicts::del(dict, key); }        \
  std::int32_t PREFIX##_size(har_dicts::dict<V>* dict) { return har_dicts::size(dict); }                   \
  void PREFIX##_keys(har_dicts::dict<V>* dict, std::vector<m_str::str>& keys) {                             \
    har_dicts::keys(dict, keys, #PREFIX "_keys");                                                          \
  }                                                                                                        \
  void PREFIX##_items(har_dicts::dict<V>* dict, std::vector<har_dicts::key_val<V>>& ki_pairs) {             \
    har_dicts::items(dict, ki_pairs, #PREFIX "_items");                                                    \
  }                                                                                                        \
  void PREFIX##_items_release(std::vector<har_dicts::key_val<V>>& ki_pairs) {                              \
    har_dicts::items_release(ki_pairs);                                                                    \
  }                                                                                                        \
  void PREFIX##_extend(har_dicts::dict<V>* dict_in, har_dicts::dict<V>* dict_add) {                        \
    har_dicts::extend(dict_in, dict_add);                                                                  \
  }                                                                                                        \
  void PREFIX##_clear(har_dicts::dict<V>* dict) { har_dicts::clear(dict); }                                \
  void PREFIX##_destroy(har_dicts::dict<V>*& dict) { har_dicts::destroy(dict); }                           \
  void PREFIX##_retain(har_dicts::dict<V>*& target, har_dicts::dict<V>* source) {                          \
    har_dicts::retain(target, source);                                                                     \
  }                                                                                                        \
  void PREFIX##_release(har_dicts::dict<V>*& dict) { har_dicts::release(dict); }                           \
  }

HAR_DICT_INSTANCE(m_dict_str_header_info, dict_str_header_info, header_info_types::header_info)
HAR_DICT_INSTANCE(m_dict_str_header_index, dict_str_header_index, header_index_types::header_index)
HAR_DICT_INSTANCE(m_dict_str_dict_str_header_index, dict_str_dict_str_header_index,
                  har_dicts::dict<header_index_types::header_index>)

#undef HAR_DICT_INSTANCE
