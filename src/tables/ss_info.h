// Subset pairs: a dictionary from the key "<small>TO<big>" (set numbers in
// decimal) to small reference-counted records telling whether the pair is a
// declared subset relation (and optionally the element map of the smaller set
// into the bigger one). a_subset_b answers from the declared subset entries,
// entering new entries of the subset table as they appear.
//
// Records and dictionaries are reached through pointers and counted: init
// makes a fresh one with count 1, retain adds a holder, release drops one and
// frees at 0, always leaving the released pointer null. The dictionary
// retains each value it stores and releases it when the item goes; values
// handed out by get and items are retained for the receiver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace ss_info_types {

struct ss_info_type {
  bool is_ss = false;
  std::optional<std::vector<std::int32_t>> map;  // unassociated when not built
  std::int32_t ref_count = 0;
};

void ss_info_init(ss_info_type*& p);
void ss_info_type_retain(ss_info_type*& target, ss_info_type* source);
void ss_info_type_release(ss_info_type*& p);

// One holder of a record for a scope: released however the scope is left
// (also when the run stops inside it).
struct ss_info_holder {
  ss_info_type* p = nullptr;
  ss_info_holder() = default;
  ss_info_holder(const ss_info_holder&) = delete;
  ss_info_holder& operator=(const ss_info_holder&) = delete;
  ~ss_info_holder() { ss_info_type_release(p); }
};

}  // namespace ss_info_types

namespace m_dict_str_ss_info_type {

using ss_info_types::ss_info_type;

struct dict_item {
  std::string key;
  ss_info_type* val = nullptr;
  std::int64_t hash = 0;
  std::unique_ptr<dict_item> next;
};

struct key_val {
  std::string key;
  ss_info_type* val = nullptr;
};

struct dict_str_ss_info_type {
  std::int32_t ref_count = 0;
  std::optional<std::vector<std::unique_ptr<dict_item>>> hash_entries;
  std::int32_t dict_size = 0;
  std::string dict_name;
};

using dict_ptr = dict_str_ss_info_type*;

void dict_str_ss_info_type_init(dict_ptr& dict, std::optional<std::int32_t> size = std::nullopt,
                                std::optional<std::string_view> name = std::nullopt);
bool dict_str_ss_info_type_haskey(dict_ptr dict, std::string_view key, std::optional<std::int64_t> hash = std::nullopt);
void dict_str_ss_info_type_get(dict_ptr dict, std::string_view key, ss_info_type*& val,
                               std::optional<std::int64_t> hash = std::nullopt);
void dict_str_ss_info_type_set(dict_ptr dict, std::string_view key, ss_info_type* val,
                               std::optional<std::int64_t> hash = std::nullopt);
void dict_str_ss_info_type_del(dict_ptr dict, std::string_view key);
void dict_str_ss_info_type_clear(dict_ptr dict);
void dict_str_ss_info_type_destroy(dict_ptr& dict);
std::int32_t dict_str_ss_info_type_size(dict_ptr dict);
void dict_str_ss_info_type_keys(dict_ptr dict, std::optional<std::vector<std::string>>& keys);
void dict_str_ss_info_type_items(dict_ptr dict, std::optional<std::vector<key_val>>& pairs);
void dict_str_ss_info_type_extend(dict_ptr dict, dict_ptr other);
void dict_str_ss_info_type_retain(dict_ptr& target, dict_ptr source);
void dict_str_ss_info_type_release(dict_ptr& dict);
// Number of buckets (0 before init).
std::int32_t bucket_count(dict_ptr dict);

}  // namespace m_dict_str_ss_info_type

namespace ss_info {

struct ss_info_state {
  m_dict_str_ss_info_type::dict_ptr subset_dict = nullptr;
  std::int32_t nssbefchecked = 0;
};

ss_info_state& vars();

// Key of the pair (small set a inside big set b): "3TO5".
std::string pair_key(std::int32_t a, std::int32_t b);

// Whether set asetnum is declared a subset of bsetnum among the first
// nssbefig entries of the subset table. postsimch is not used.
void a_subset_b(std::int32_t asetnum, std::int32_t bsetnum, char postsimch, std::int32_t nssbefig,
                bool& is_subset, termination::status_ref errmes);

// A new record (in rec) for the pair domain inside codomain: is_ss from the
// subset test over the first nssbefig declarations (through chains, leaving
// out the post-sim ones when postsimch is "n"); the map gives, for each
// element of domain, its position in codomain: the identity for a set with
// itself, else the composition along the chain (subset maps for ordinary
// sets, offsets for intertemporal ones). Two intertemporal sets that no
// declaration links are accepted, without a map, when their stems agree.
// A pair that is no subset stops the run with "E-Not a subset [2]" when
// notfoundfatal, else is_ss is false; two intertemporal sets of different
// stems stop it with "E-Not a subset [1]" whatever notfoundfatal (internal
// errors, tag "compute_subset_map"). The stop ends the run.
void compute_subset_map(std::int32_t domain, std::int32_t codomain, char postsimch, std::int32_t nssbefig,
                        ss_info_types::ss_info_type*& rec, bool notfoundfatal, termination::status_ref errmes);

// index_struct(i), i = 1..size of domain: the position in codomain of
// element i + domain_offset of domain carried through the mappings stmap
// (coefficient numbers of set mappings, outermost first, each adding its
// offset_map entry to the mapped value), passing into each mapping's domain
// and finally into codomain through subset maps. A position outside its set
// stops the run ("E-Argument out of range", user error), a mapping whose
// values are not allocated with "E-Coeff not allocated" (internal error), tag
// "get_map_from_to"; the stop ends the run. Two intertemporal sets of one stem
// that no declaration links are matched by their first index numbers.
void get_map_from_to(std::int32_t domain, std::int32_t codomain, std::int32_t domain_offset,
                     std::span<const std::int32_t> stmap, std::span<const std::int32_t> offset_map, char postsimch,
                     std::int32_t nssbefig, std::optional<std::vector<std::int32_t>>& index_struct,
                     termination::status_ref errmes);

}  // namespace ss_info
