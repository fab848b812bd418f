// Headers and sub-headers in memory: their counted creation, retention, release
// and deep copy, the setting of a sub-header's data, and the lookups and
// additions of sub-headers and friends of a header.

#include "har/har_objects.h"

#include <string>
#include <type_traits>
#include <utility>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/termination.h"
#include "har/har_arena.h"

namespace {

// Sets up a list of a new object as create_list_str(list, 0, name) does: a
// created list without slots or items (the lists of header objects start so).
void created_empty(kr_list_str::list_str& list, std::string_view name) {
  list.list_p.emplace();
  list.list_size = 0;
  list.list_name.set(name);
}

}  // namespace

namespace header_info_types {

namespace {

constexpr std::string_view tag_set_header_data = "set_header_data";
constexpr std::string_view tag_set_header_info = "set_header_info";

// Kept out of line: the releases that only drop a count (most of them) then
// need no room for the object's teardown.
[[gnu::noinline]] void free_header_info(header_info*& hinfo) {
  // The shared indexer is let go here; the owned array, the sizes and the
  // friends list go with the object (the views need no clearing first).
  indexing_types::indexer_release(hinfo->in_data.index);
  hinfo->~header_info();
  har_arena::deallocate(hinfo);
  hinfo = nullptr;
}

char first_or_blank(std::string_view text) { return text.empty() ? ' ' : text.front(); }

std::int64_t product(std::span<const std::int32_t> dims) {
  std::int64_t n = 1;
  for (std::int32_t d : dims) n *= d;
  return n;
}

// Sizes in minimal width joined by " x ".
std::string joined(std::span<const std::int32_t> dims) {
  std::string s;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    if (i > 0) s += " x ";
    s += m_str::str_from_int(dims[i]).view();
  }
  return s;
}

}  // namespace

// The friends list is created without slots: most sub-headers have no
// friends, and the list makes room on its first append. It is set up here
// as create_list_str(friends_list, 0, "FriendsList") would, without the call
// and its reset of a list that a new object does not have.
header_info::header_info() { created_empty(friends_list, "FriendsList"); }

void header_info_init(header_info*& hinfo) {
  header_info_release(hinfo);
  hinfo = ::new (har_arena::allocate(sizeof(header_info))) header_info();
}

void header_info_retain(header_info*& target, header_info* source) {
  // Counted before the old reference is dropped: retaining an object into its
  // own sole holder keeps it alive.
  if (source != nullptr) source->ref_count += 1;
  header_info_release(target);
  target = source;
}

void header_info_release(header_info*& hinfo) {
  if (hinfo == nullptr) return;
  hinfo->ref_count -= 1;
  if (hinfo->ref_count <= 0) free_header_info(hinfo);
  hinfo = nullptr;
}

void header_info_copy(const header_info* hinfoin, header_info*& hinfoout) {
  header_info_init(hinfoout);
  if (hinfoin == nullptr) return;
  hinfoout->data_type = hinfoin->data_type;
  hinfoout->issparse = hinfoin->issparse;
  hinfoout->onfile_storage = hinfoin->onfile_storage;
  hinfoout->onfile_dtype = hinfoin->onfile_dtype;
  hinfoout->role = m_str::str_from_str(hinfoin->role);
  const std::int32_t nfriends = kr_list_str::list_str_size(hinfoin->friends_list);
  for (std::int32_t i = 1; i <= nfriends; ++i) {
    kr_list_str::list_str_append(hinfoout->friends_list, kr_list_str::list_str_get(hinfoin->friends_list, i));
  }
  data_container_types::copy_data_if_possible(hinfoin->in_data, hinfoout->in_data);
}

void set_header_info(header_info*& hinfo, const header_info_args& args) {
  if (hinfo == nullptr) header_info_init(hinfo);
  if (args.data_type) hinfo->data_type = first_or_blank(*args.data_type);
  if (args.role) hinfo->role = m_str::str_from_line_char(fixed_text::trim_right(*args.role));
  if (args.transfer) hinfo->transfer_type = first_or_blank(*args.transfer);
  if (args.onfile_clen) hinfo->onfile_clen = *args.onfile_clen;
  if (args.onfile_dim) {
    if (hinfo->onfile_dim) {
      termination::error_stop(tag_set_header_info, "On-file dimensions already set", termination::prog_err_id);
      return;
    }
    hinfo->onfile_dim = *args.onfile_dim;
  }
}

bool dims_agree(std::span<const std::int32_t> f, std::span<const std::int32_t> m) {
  if (product(f) != product(m)) return false;
  if (f.empty()) return true;
  // The sizes other than 1 of both, compared in order up to the last of f's
  // (or the end of either).
  auto skip_ones = [](std::span<const std::int32_t> v, std::size_t i) {
    while (i < v.size() && v[i] == 1) ++i;
    return i;
  };
  std::size_t a = skip_ones(f, 0);
  std::size_t b = skip_ones(m, 0);
  while (a < f.size() && b < m.size()) {
    if (skip_ones(f, a + 1) >= f.size()) return f[a] == m[b];
    if (f[a] != m[b]) return false;
    a = skip_ones(f, a + 1);
    b = skip_ones(m, b + 1);
  }
  return true;
}

namespace {

// set_header_data for both kinds of arguments (Args const: copied; else taken over).
template <typename Args>
void set_header_data_from(header_info* hinfo, bool has_data, Args& args) {
  if (hinfo == nullptr) {
    termination::error_stop(tag_set_header_data, "hinfo not associated", termination::prog_err_id);
    return;
  }
  if constexpr (std::is_const_v<Args>) {
    data_container_types::set_data(hinfo->in_data, args);
  } else {
    data_container_types::set_data(hinfo->in_data, std::move(args));
  }
  const std::span<const std::int32_t> mem =
      hinfo->in_data.data_dim ? hinfo->in_data.data_dim->span() : std::span<const std::int32_t>();
  if (!hinfo->onfile_dim) {
    hinfo->onfile_dim = mem;
  } else if (!dims_agree(*hinfo->onfile_dim, mem)) {
    kr_output::kr_to_out("t", 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
    kr_output::kr_to_out("t", 0, "   Dimensions on file       : ", joined(*hinfo->onfile_dim));
    kr_output::kr_to_out("t", 0, "   Dimensions of coefficient: ", joined(mem), R"(\\n)");
    termination::error_stop(tag_set_header_data, "Mismatch between on file dimensions and coefficient dimensions",
                            termination::user_err_id);
  }
  if (has_data) {
    data_container_types::compute_data_sparsity(hinfo->in_data);
    hinfo->issparse = data_container_types::stored_sparse(hinfo->in_data);
  }
}

}  // namespace

void set_header_data(header_info* hinfo, bool has_data, const data_container_types::data_args& args) {
  set_header_data_from(hinfo, has_data, args);
}

void set_type_and_role(header_info* hinfo, char file_type, std::string_view role) {
  hinfo->data_type = file_type;
  hinfo->role.set(fixed_text::trim_right(role));
}

void set_header_data(header_info* hinfo, bool has_data, data_container_types::data_args&& args) {
  set_header_data_from(hinfo, has_data, args);
}

}  // namespace header_info_types

namespace header_index_types {

namespace {

// Out of line, as free_header_info.
[[gnu::noinline]] void free_header_index(header_index*& hindex) {
  m_dict_str_header_info::dict_str_header_info_release(hindex->hinfo_dict);
  // The list of structures frees its storage with the object.
  hindex->~header_index();
  har_arena::deallocate(hindex);
  hindex = nullptr;
}

}  // namespace

m_str::str generated_key(std::int32_t n) {
  // Keys 1 to 9999 (every header has far fewer sub-headers) are four digits
  // with leading zeros, written here directly; others go through the I4.4
  // rendering, which gives them its own text.
  if (n < 0 || n > 9999) return m_str::str_from_int(n, "I4.4");
  const char digits[4] = {static_cast<char>('0' + n / 1000), static_cast<char>('0' + n / 100 % 10),
                          static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  return m_str::str(std::string_view(digits, 4));
}

header_index::header_index() {
  created_empty(sestructs, "FriendsList");  // slots made on the first append
  m_dict_str_header_info::dict_str_header_info_init(hinfo_dict, 14, "HinfoDict", false);
}

void header_index_init(header_index*& hindex) {
  header_index_release(hindex);
  hindex = ::new (har_arena::allocate(sizeof(header_index))) header_index();
}

void header_index_retain(header_index*& target, header_index* source) {
  if (source != nullptr) source->ref_count += 1;
  header_index_release(target);
  target = source;
}

void header_index_release(header_index*& hindex) {
  if (hindex == nullptr) return;
  hindex->ref_count -= 1;
  if (hindex->ref_count <= 0) free_header_index(hindex);
  hindex = nullptr;
}

void header_index_copy(const header_index* hindexin, header_index*& hindexout) {
  header_index_init(hindexout);
  if (hindexin == nullptr) return;
  hindexout->headerversion = hindexin->headerversion;
  hindexout->header_name = m_str::str_from_str(hindexin->header_name);
  hindexout->nsubhead = hindexin->nsubhead;
  const std::int32_t nse = kr_list_str::list_str_size(hindexin->sestructs);
  for (std::int32_t i = 1; i <= nse; ++i) {
    kr_list_str::list_str_append(hindexout->sestructs, kr_list_str::list_str_get(hindexin->sestructs, i));
  }
  std::vector<m_str::str> keys;
  m_dict_str_header_info::dict_str_header_info_keys(hindexin->hinfo_dict, keys);
  for (const m_str::str& key : keys) {
    har_refs::scoped<header_info> original;
    har_refs::scoped<header_info> copy;
    m_dict_str_header_info::dict_str_header_info_get(hindexin->hinfo_dict, key, original);
    header_info_types::header_info_copy(original, copy);
    m_dict_str_header_info::dict_str_header_info_set(hindexout->hinfo_dict, key, copy);
    header_info_types::header_info_release(copy);
    header_info_types::header_info_release(original);
  }
}

const m_str::str data_key("DATA");
const std::int64_t data_key_hash = m_str::joaat_hash_str(data_key);
const m_str::str hnam_key("HNAM");
const std::int64_t hnam_key_hash = m_str::joaat_hash_str(hnam_key);

har_refs::scoped<header_info> subheader_of(header_index* hindex, const m_str::str& key,
                                           std::optional<std::int64_t> hash) {
  // One look-up: a miss leaves the reference empty.
  har_refs::scoped<header_info> hinfo;
  if (hindex != nullptr) m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, hinfo, hash);
  return hinfo;
}

void add_generic_subheader(header_index* hindex, header_info*& hinfo, m_str::str& subhead) {
  header_info_types::header_info_init(hinfo);
  hindex->nsubhead += 1;
  subhead = generated_key(hindex->nsubhead);
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, subhead, hinfo);
}

void get_header_friend_by_role(header_index* hindex, const kr_list_str::list_str& friends_list,
                               std::string_view role, header_info*& friend_, m_str::str& shead_name) {
  header_info_types::header_info_release(friend_);
  shead_name = m_str::str("");
  if (hindex == nullptr) return;
  const std::string_view wanted = fixed_text::trim_right(role);
  const std::int32_t n = kr_list_str::list_str_size(friends_list);
  for (std::int32_t i = 1; i <= n; ++i) {
    const m_str::str key = kr_list_str::list_str_get(friends_list, i);
    har_refs::scoped<header_info> candidate;
    m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, candidate);
    if (candidate == nullptr) continue;
    if (m_str::equals_str_char(candidate->role, wanted)) {
      friend_ = candidate.release_to_caller();
      shead_name = key;
      return;
    }
    header_info_types::header_info_release(candidate);
  }
}

}  // namespace header_index_types
