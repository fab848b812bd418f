// Subset pairs: the counted records, their dictionary, the subset test
// (a_subset_b) and the element map of one set into another (compute_subset_map,
// get_map_from_to).

#include "tables/ss_info.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_dict.h"
#include "base/m_str_ops.h"
#include "base/run_state.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/tables_hooks.h"
#include "textnum/text_scan.h"

namespace ss_info_types {

void ss_info_init(ss_info_type*& p) {
  ss_info_type_release(p);
  p = new ss_info_type{false, std::nullopt, 1};
}

void ss_info_type_retain(ss_info_type*& target, ss_info_type* source) {
  if (target == source) return;
  ss_info_type_release(target);
  target = source;
  if (target) ++target->ref_count;
}

void ss_info_type_release(ss_info_type*& p) {
  if (p && --p->ref_count <= 0) delete p;
  p = nullptr;
}

}  // namespace ss_info_types

namespace m_dict_str_ss_info_type {

namespace {

std::int64_t hash_of(std::string_view key) { return m_str::joaat_hash_str(m_str::str(key)); }

bool same_key(const dict_item& it, std::string_view key, std::int64_t h) {
  if (it.hash != h || it.key.size() != key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (text_scan_detail::upper_ascii(it.key[i]) != text_scan_detail::upper_ascii(key[i])) return false;
  }
  return true;
}

std::unique_ptr<dict_item>& bucket(dict_ptr d, std::int64_t h) {
  const auto n = static_cast<std::int64_t>(d->hash_entries->size());
  return (*d->hash_entries)[static_cast<std::size_t>(h % n)];
}

[[noreturn]] void not_initialized() {
  std::cout << "ERROR: dict is not initialized" << std::endl;
  std::exit(1);
}

dict_item* find(dict_ptr d, std::string_view key, std::int64_t h) {
  if (!d || !d->hash_entries) return nullptr;
  for (dict_item* it = bucket(d, h).get(); it; it = it->next.get()) {
    if (same_key(*it, key, h)) return it;
  }
  return nullptr;
}

void grow_if_loaded(dict_ptr d) {
  const auto n = static_cast<std::int64_t>(d->hash_entries->size());
  if (static_cast<double>(d->dict_size) / static_cast<double>(n) <= kr_dict_common::max_load) return;
  if (2 * n > kr_dict_common::max_buckets) return;
  std::vector<std::unique_ptr<dict_item>> old = std::move(*d->hash_entries);
  d->hash_entries.emplace(static_cast<std::size_t>(2 * n));
  std::int32_t moved = 0;
  for (auto& head : old) {
    while (head) {
      std::unique_ptr<dict_item> it = std::move(head);
      head = std::move(it->next);
      auto& nb = bucket(d, it->hash);
      it->next = std::move(nb);
      nb = std::move(it);
      ++moved;
    }
  }
  if (moved != d->dict_size) {
    std::cout << "ERROR: somehow old and new have different sizes" << std::endl;
    std::exit(1);
  }
}

void remove_all(dict_ptr d) {
  for (auto& head : *d->hash_entries) {
    while (head) {
      std::unique_ptr<dict_item> it = std::move(head);
      head = std::move(it->next);
      ss_info_types::ss_info_type_release(it->val);
    }
  }
  d->dict_size = 0;
}

}  // namespace

void dict_str_ss_info_type_init(dict_ptr& dict, std::optional<std::int32_t> size,
                                std::optional<std::string_view> name) {
  dict_str_ss_info_type_release(dict);
  dict = new dict_str_ss_info_type;
  dict->ref_count = 1;
  dict->hash_entries.emplace(static_cast<std::size_t>(std::max(1, size.value_or(25))));
  dict->dict_name = std::string(name.value_or("UNKNOWN"));
}

bool dict_str_ss_info_type_haskey(dict_ptr dict, std::string_view key, std::optional<std::int64_t> hash) {
  return find(dict, key, hash.value_or(hash_of(key))) != nullptr;
}

void dict_str_ss_info_type_get(dict_ptr dict, std::string_view key, ss_info_type*& val,
                               std::optional<std::int64_t> hash) {
  dict_item* it = find(dict, key, hash.value_or(hash_of(key)));
  ss_info_types::ss_info_type_release(val);
  if (it) ss_info_types::ss_info_type_retain(val, it->val);
}

void dict_str_ss_info_type_set(dict_ptr dict, std::string_view key, ss_info_type* val,
                               std::optional<std::int64_t> hash) {
  if (!dict || !dict->hash_entries) not_initialized();
  const std::int64_t h = hash.value_or(hash_of(key));
  if (dict_item* it = find(dict, key, h)) {
    ss_info_type* held = nullptr;
    ss_info_types::ss_info_type_retain(held, val);  // before the old one goes: val may be it
    ss_info_types::ss_info_type_release(it->val);
    it->val = held;
    return;
  }
  grow_if_loaded(dict);
  auto item = std::make_unique<dict_item>();
  item->key = std::string(key);
  item->hash = h;
  ss_info_types::ss_info_type_retain(item->val, val);
  auto& head = bucket(dict, h);
  item->next = std::move(head);
  head = std::move(item);
  ++dict->dict_size;
}

void dict_str_ss_info_type_del(dict_ptr dict, std::string_view key) {
  if (!dict || !dict->hash_entries) return;
  const std::int64_t h = hash_of(key);
  std::unique_ptr<dict_item>* link = &bucket(dict, h);
  while (*link) {
    if (same_key(**link, key, h)) {
      std::unique_ptr<dict_item> it = std::move(*link);
      *link = std::move(it->next);
      ss_info_types::ss_info_type_release(it->val);
      --dict->dict_size;
      return;
    }
    link = &(*link)->next;
  }
}

void dict_str_ss_info_type_clear(dict_ptr dict) {
  if (!dict || !dict->hash_entries) {
    std::cout << "Check the code. Tried to destroy " << (dict ? dict->dict_name : std::string())
              << " but it did not exist" << std::endl;
    return;
  }
  remove_all(dict);
}

void dict_str_ss_info_type_destroy(dict_ptr& dict) {
  if (!dict || !dict->hash_entries) {
    std::cout << "Check the code. Tried to destroy " << (dict ? dict->dict_name : std::string())
              << " but it did not exist" << std::endl;
    return;
  }
  remove_all(dict);
  delete dict;
  dict = nullptr;
}

std::int32_t dict_str_ss_info_type_size(dict_ptr dict) { return dict ? dict->dict_size : 0; }

void dict_str_ss_info_type_keys(dict_ptr dict, std::optional<std::vector<std::string>>& keys) {
  if (!dict || !dict->hash_entries) not_initialized();
  keys.emplace();
  for (auto& head : *dict->hash_entries)
    for (dict_item* it = head.get(); it; it = it->next.get()) keys->push_back(it->key);
}

void dict_str_ss_info_type_items(dict_ptr dict, std::optional<std::vector<key_val>>& pairs) {
  if (!dict || !dict->hash_entries) not_initialized();
  pairs.emplace();
  for (auto& head : *dict->hash_entries)
    for (dict_item* it = head.get(); it; it = it->next.get()) {
      key_val kv{it->key, nullptr};
      ss_info_types::ss_info_type_retain(kv.val, it->val);
      pairs->push_back(kv);
    }
}

void dict_str_ss_info_type_extend(dict_ptr dict, dict_ptr other) {
  if (!dict || !dict->hash_entries || !other || !other->hash_entries) not_initialized();
  for (auto& head : *other->hash_entries)
    for (dict_item* it = head.get(); it; it = it->next.get())
      dict_str_ss_info_type_set(dict, it->key, it->val, it->hash);
}

void dict_str_ss_info_type_retain(dict_ptr& target, dict_ptr source) {
  if (target == source) return;
  dict_str_ss_info_type_release(target);
  target = source;
  if (target) ++target->ref_count;
}

void dict_str_ss_info_type_release(dict_ptr& dict) {
  if (dict && --dict->ref_count <= 0) {
    if (dict->hash_entries) remove_all(dict);
    delete dict;
  }
  dict = nullptr;
}

std::int32_t bucket_count(dict_ptr dict) {
  return dict && dict->hash_entries ? static_cast<std::int32_t>(dict->hash_entries->size()) : 0;
}

}  // namespace m_dict_str_ss_info_type

namespace ss_info {

namespace {
ss_info_state g;
const bool registered = run_state::add_reset([] {
  m_dict_str_ss_info_type::dict_str_ss_info_type_release(g.subset_dict);
  g = ss_info_state{};
});
}  // namespace

ss_info_state& vars() {
  (void)registered;
  return g;
}

std::string pair_key(std::int32_t a, std::int32_t b) { return std::to_string(a) + "TO" + std::to_string(b); }

void a_subset_b(std::int32_t asetnum, std::int32_t bsetnum, char /*postsimch*/, std::int32_t nssbefig,
                bool& is_subset, termination::status_ref) {
  using namespace m_dict_str_ss_info_type;
  if (!g.subset_dict) dict_str_ss_info_type_init(g.subset_dict, 200, "ss_info");
  if (nssbefig > g.nssbefchecked) {
    const auto& s = qbqgcom1::vars();
    for (std::int32_t i = g.nssbefchecked + 1; i <= nssbefig; ++i) {
      const std::string key = pair_key(table_store::at(s.ssltsn, i), table_store::at(s.ssbgsn, i));
      ss_info_type* rec = nullptr;
      dict_str_ss_info_type_get(g.subset_dict, key, rec);
      if (rec) {
        rec->is_ss = true;
      } else {
        ss_info_types::ss_info_init(rec);
        rec->is_ss = true;
        dict_str_ss_info_type_set(g.subset_dict, key, rec);
      }
      ss_info_types::ss_info_type_release(rec);
    }
    g.nssbefchecked = nssbefig;
  }
  ss_info_type* rec = nullptr;
  dict_str_ss_info_type_get(g.subset_dict, pair_key(asetnum, bsetnum), rec);
  is_subset = rec && rec->is_ss;
  ss_info_types::ss_info_type_release(rec);
}


namespace {

std::string set_label(std::int32_t s) {
  return std::string(table_store::at(qbqgcom1::vars().stnam, s).trimmed());
}

}  // namespace

void compute_subset_map(std::int32_t domain, std::int32_t codomain, char postsimch, std::int32_t nssbefig,
                        ss_info_types::ss_info_type*& rec, bool notfoundfatal, termination::status_ref errmes) {
  kr_callinfo::guard g("compute_subset_map");
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  ss_info_types::ss_info_init(rec);
  const std::int32_t n = std::max(at(t.ssz, domain), 0);
  if (domain == codomain) {
    rec->is_ss = true;
    rec->map.emplace(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) (*rec->map)[static_cast<std::size_t>(i - 1)] = i;
    return;
  }
  constexpr std::int32_t capacity = 200;
  std::vector<std::int32_t> chain(capacity, 0);
  bool answer = false;
  std::int32_t level = 0;
  tables_hooks::call(tables_hooks::hooks().qbsmis, "qbsmis", domain, codomain, postsimch == 'n', nssbefig, answer,
                     level, std::span<std::int32_t>(chain), errmes);
  if (answer) {
    rec->is_ss = true;
    const auto& m = mvinc6::vars();
    rec->map.emplace(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) {
      std::int64_t p = i;
      for (std::int32_t k = 0; k < level; ++k) {
        const std::int32_t d = chain[static_cast<std::size_t>(k)];
        if (at(t.sttp, at(t.ssltsn, d)) == 'n') {
          p = at(m.ssmp, at(t.ssmpst, d) + p - 1);
        } else {
          p += at(t.ssios, d);
        }
      }
      (*rec->map)[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(p);
    }
    return;
  }
  if (at(t.sttp, domain) == 'i' && at(t.sttp, codomain) == 'i') {
    if (at(t.stistm, domain) == at(t.stistm, codomain)) {
      rec->is_ss = true;
      return;
    }
    termination::status_stop("compute_subset_map", "E-Not a subset [1]", termination::prog_err_id, errmes);
    return;
  }
  if (!notfoundfatal) return;
  kr_output::kr_to_out("t", 0, "%% Set '", set_label(domain), "' is not a subset of set '", set_label(codomain), "'.");
  termination::status_stop("compute_subset_map", "E-Not a subset [2]", termination::prog_err_id, errmes);
}

void get_map_from_to(std::int32_t domain, std::int32_t codomain, std::int32_t domain_offset,
                     std::span<const std::int32_t> stmap, std::span<const std::int32_t> offset_map, char postsimch,
                     std::int32_t nssbefig, std::optional<std::vector<std::int32_t>>& index_struct,
                     termination::status_ref errmes) {
  kr_callinfo::guard g("get_map_from_to");
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const std::int32_t n = std::max(at(t.ssz, domain), 0);
  index_struct.emplace(static_cast<std::size_t>(n), 0);
  const auto out_of_range = [&] {
    termination::status_stop("get_map_from_to", "E-Argument out of range", termination::user_err_id, errmes);
  };
  // Carries positions of set `from` into set `to` (a subset of it).
  const auto into = [&](std::int32_t from, std::int32_t to, std::vector<std::int64_t>& pos) {
    if (from == to) return true;
    ss_info_types::ss_info_holder held;
    ss_info_types::ss_info_type*& rec = held.p;
    compute_subset_map(from, to, postsimch, nssbefig, rec, true, errmes);
    const bool ok = rec && rec->is_ss;
    if (ok && !rec->map && at(t.sttp, from) == 'i' && at(t.sttp, to) == 'i') {
      // Periods of two intertemporal sets of one stem: shifted by their first index numbers.
      for (auto& p : pos) p += static_cast<std::int64_t>(at(t.stist, from)) - at(t.stist, to);
    } else if (ok && rec->map) {
      for (auto& p : pos) {
        if (p < 1 || p > static_cast<std::int64_t>(rec->map->size())) {
          out_of_range();
          return false;
        }
        p = (*rec->map)[static_cast<std::size_t>(p - 1)];
      }
    }
    return ok;
  };
  const auto check = [&](std::int32_t set, const std::vector<std::int64_t>& pos) {
    for (const auto p : pos) {
      if (p < 1 || p > at(t.ssz, set)) {
        out_of_range();
        return false;
      }
    }
    return true;
  };
  std::vector<std::int64_t> pos(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) pos[static_cast<std::size_t>(i - 1)] = i + domain_offset;
  if (!check(domain, pos)) return;
  std::int32_t cur = domain;
  auto& h = tables_hooks::hooks();
  // The innermost mapping (the last of the list) applies first.
  for (std::size_t k = stmap.size(); k-- > 0;) {
    const std::int32_t mp = stmap[k];
    const std::int32_t dm = at(t.csmpdm, mp), cd = at(t.csmpcd, mp);
    if (!into(cur, dm, pos) || !check(dm, pos)) return;
    qgbas1::tpcsvcrpointers r;
    qgbas1::tpcsvcdpointers d;
    qgbas1::tpcsvcipointers iv;
    qgbas1::tpcscpointers c;
    tables_hooks::call(h.qgctp, "qgctp", mp, r, d, iv, c, errmes);
    const std::int32_t* values = iv.pivalues1.data();
    if (!values) {
      termination::status_stop("get_map_from_to", "E-Coeff not allocated", termination::prog_err_id, errmes);
      return;
    }
    const std::int64_t off = k < offset_map.size() ? offset_map[k] : 0;
    for (auto& p : pos) p = values[p - 1] + off;
    cur = cd;
    if (!check(cur, pos)) return;
  }
  if (!into(cur, codomain, pos) || !check(codomain, pos)) return;
  for (std::int32_t i = 0; i < n; ++i) (*index_struct)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(pos[static_cast<std::size_t>(i)]);
}

}  // namespace ss_info

