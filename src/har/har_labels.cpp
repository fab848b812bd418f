// The set and element labelling of a header as sub-headers beside its main
// array: the structure of its arguments, the element names of each set and the
// single elements that arguments are fixed at, shared where arguments repeat a
// set.

#include "har/har_labels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/stop.h"
#include "base/termination.h"
#include "har/har_blocks_common.h"
#include "har/har_compact.h"
#include "har/har_construct.h"
#include "har/har_files.h"

namespace create_header_methods {

namespace {

namespace dict = m_dict_str_header_info;
using data_container_types::data_args;
using header_index_types::header_index;
using header_index_types::subheader_of;
using header_info_types::header_info;

constexpr std::string_view tag_setel = "set_header_setel_info";
constexpr std::string_view tag_match = "generate_set_match";
constexpr std::int32_t v1_name_width = 12;
const m_str::str unsettled("NONE");

// The text without trailing blanks, as fixed_text::trim_right gives it:
// element names are mostly short texts in wide fields, whose blanks are
// stepped over eight at a time; a name of 8 to 16 characters is read as its
// first and its last eight characters.
[[gnu::always_inline]] inline std::string_view without_trailing_blanks(std::string_view s) {
  const std::size_t n = s.size();
  if (n >= 8 && n <= 16) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, s.data(), 8);
    std::memcpy(&tail, s.data() + n - 8, 8);
    return s.substr(0, har_blocks::trimmed_length_of_words(head, tail, n));
  }
  return s.substr(0, har_blocks::trimmed_length(s.data(), n));
}

// A name without trailing blanks; a name longer than version 1 holds makes
// the header version 3.
m_str::str label_name(header_index* hindex, std::string_view name) {
  const std::string_view t = without_trailing_blanks(name);
  if (static_cast<std::int32_t>(t.size()) > v1_name_width) hindex->headerversion = 3;
  // A name as short as the names of sets and elements are is set in place;
  // a longer one goes through the checked construction.
  if (t.size() <= 2 * v1_name_width) return m_str::str(t);
  return m_str::str_from_line_char(t);
}

// label_name of a name set in its slot of an array, in place.
void set_label_name(header_index* hindex, std::string_view name, m_str::str& slot) {
  const std::string_view t = without_trailing_blanks(name);
  if (static_cast<std::int32_t>(t.size()) > v1_name_width) hindex->headerversion = 3;
  if (t.size() <= 2 * v1_name_width) {
    slot.set(t);
  } else {
    slot = m_str::str_from_line_char(t);
  }
}

// The characters 0 to 15 of a name of width characters (8 to 16), from its
// first eight (head) and its last eight (tail) as read from memory, into
// laid: the name's characters in text order, then zeros up to sixteen.
inline void lay_out(std::uint64_t head, std::uint64_t tail, std::size_t width, char* laid) {
  // The characters 8 to width - 1 are the tail's last width - 8.
  const std::size_t drop = 16 - width;  // characters of the tail that lie in the head
  std::uint64_t second = 0;
  if constexpr (std::endian::native == std::endian::little) {
    second = drop == 8 ? 0 : tail >> (8 * drop);
  } else {
    second = drop == 8 ? 0 : tail << (8 * drop);
  }
#if defined(__SSE2__)
  _mm_store_si128(reinterpret_cast<__m128i*>(laid),
                  _mm_set_epi64x(static_cast<long long>(second), static_cast<long long>(head)));
#else
  std::memcpy(laid, &head, 8);
  std::memcpy(laid + 8, &second, 8);
#endif
}

// The count element names of width characters one after another from
// chars, each without its trailing blanks, set in place in names(1..count).
// Names of 8 to 16 characters (the usual widths of element names) are read
// as their first and last eight characters: the stored length comes from
// those two words, and the name is set as a text of sixteen characters that
// holds it, then cut at its stored length - no copy of a variable length per
// name. Other widths go name by name through set_label_name.
void set_label_names(header_index* hindex, const char* chars, std::size_t width, std::int64_t count,
                     har_arrays::view1d<m_str::str> names) {
  if (width < 8 || width > 16) {
    for (std::int64_t k = 0; k < count; ++k, chars += width) {
      set_label_name(hindex, std::string_view(chars, width), names(k + 1));
    }
    return;
  }
  std::size_t longest = 0;
  for (std::int64_t k = 1; k <= count; ++k, chars += width) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, chars, 8);
    std::memcpy(&tail, chars + width - 8, 8);
    const std::size_t n = har_blocks::trimmed_length_of_words(head, tail, width);
    longest = std::max(longest, n);
    // The name laid out in sixteen characters and set as those (a move of a
    // fixed size, which also gives the value room for them), then cut. The
    // sixteen characters are formed in registers and stored at once: the
    // move then reads them back from that one store (built from several
    // overlapping stores, the read would wait for each of them to reach the
    // cache, name after name).
    alignas(16) char laid[16];
    lay_out(head, tail, width, laid);
    m_str::str& name = names(k);
    name.set(std::string_view(laid, sizeof laid));
    name.chars()[n] = 0;
    name.length = static_cast<std::int32_t>(n);
  }
  if (static_cast<std::int32_t>(longest) > v1_name_width) hindex->headerversion = 3;
}

// Strings handed over to a new container in the one block that holds the
// array and its count (make_owned); `made` is filled by the caller.
data_args owned_strings(data_container_types::owned_array<m_str::str>&& made, har_arrays::dim_list dims) {
  data_args args;
  args.strdat = made.view;
  args.owner = std::move(made.owner);
  args.should_release = true;
  args.data_dim = std::move(dims);
  return args;
}

// The table of a "SetElStruc" sub-header: its strings (set name, key) in pairs.
bool has_table(const header_info* se) { return se != nullptr && se->in_data.thisdata == 's'; }
std::int64_t table_pairs(const header_info* se) { return se->in_data.str_dat.size / 2; }
const m_str::str& table_set(const header_info* se, std::int64_t pair) { return se->in_data.str_dat(2 * pair - 1); }
const m_str::str& table_key(const header_info* se, std::int64_t pair) { return se->in_data.str_dat(2 * pair); }

void warn_inconsistent(const header_index* hindex, const m_str::str& setname) {
  kr_output::kr_to_out("t", 0, " Set '", std::string(fixed_text::trim_right(setname.view())),
                       "' on File was defined multiple times but elements status is inconsistent");
  kr_output::kr_to_out("t", 0, " Program will continue but you might want to investigate Header '",
                       hindex->header_name, "'.");
}

// The labelling sub-header of an "e" argument: an "ElAddress" sub-header
// with the element's position and an "ElementInd" sub-header with its name,
// whose friend it is. Such sub-headers are never shared. Returns false when
// the set is declared an integer set (after the stop returned).
bool element_match(header_index* hindex, const m_str::str& setname, const m_str::str& element,
                   std::int32_t position, m_str::str& key) {
  const std::int32_t nstruct = kr_list_str::list_str_size(hindex->sestructs);
  for (std::int32_t s = 1; s <= nstruct; ++s) {
    har_refs::scoped<header_info> se = subheader_of(hindex, kr_list_str::list_str_get(hindex->sestructs, s));
    if (!has_table(se)) {
      header_info_types::header_info_release(se);
      continue;
    }
    bool integer_set = false;
    for (std::int64_t p = 1; p <= table_pairs(se); ++p) {
      if (m_str::equals(table_key(se, p), unsettled)) break;
      if (!m_str::equals(table_set(se, p), setname)) continue;
      har_refs::scoped<header_info> labeller = subheader_of(hindex, table_key(se, p));
      integer_set = labeller != nullptr && m_str::equals_str_char(labeller->role, "IntegerSet");
      header_info_types::header_info_release(labeller);
      if (integer_set) break;
    }
    header_info_types::header_info_release(se);
    if (integer_set) {
      termination::error_stop(tag_match, "Can not have element of IntegerSet", termination::prog_err_id);
      return false;
    }
  }

  m_str::str address_key;
  har_refs::scoped<header_info> address;
  header_index_types::add_generic_subheader(hindex, address, address_key);
  header_info_types::set_type_and_role(address, 'i', "ElAddress");
  auto pos = data_container_types::make_owned<std::int32_t>(1);
  pos.view(1) = position;
  data_args pos_args;
  pos_args.idat = pos.view;
  pos_args.owner = pos.owner;
  pos_args.should_release = true;
  pos_args.data_dim = har_arrays::dim_list{1};
  header_info_types::set_header_data(address, true, pos_args);
  header_info_types::header_info_release(address);

  har_refs::scoped<header_info> ind;
  header_index_types::add_generic_subheader(hindex, ind, key);
  header_info_types::set_type_and_role(ind, 'c', "ElementInd");
  auto name = data_container_types::make_owned<m_str::str>(1);
  name.view(1) = element;
  header_info_types::set_header_data(ind, true, owned_strings(std::move(name), {1}));
  kr_list_str::list_str_append(ind->friends_list, address_key);
  header_info_types::header_info_release(ind);
  return true;
}

}  // namespace

bool generate_set_match(header_index* hindex, const m_str::str& setname,
                        data_container_types::owned_array<m_str::str>* elements, std::string_view role,
                        m_str::str& key) {
  const bool want_elements = elements != nullptr;
  const std::int32_t nstruct = kr_list_str::list_str_size(hindex->sestructs);
  for (std::int32_t s = 1; s <= nstruct; ++s) {
    har_refs::scoped<header_info> se = subheader_of(hindex, kr_list_str::list_str_get(hindex->sestructs, s));
    if (!has_table(se)) {
      // A structure without its table cannot be scanned: the program is broken.
      termination::immediate_stop(" BASD");
    }
    for (std::int64_t p = 1; p <= table_pairs(se); ++p) {
      if (!m_str::equals(table_set(se, p), setname)) continue;
      if (m_str::equals(table_key(se, p), unsettled)) break;  // the rest of this table is not settled
      har_refs::scoped<header_info> found = subheader_of(hindex, table_key(se, p));
      if (found == nullptr || m_str::equals_str_char(found->role, "ElementInd")) {
        header_info_types::header_info_release(found);
        continue;
      }
      key = table_key(se, p);
      const bool found_set = m_str::equals_str_char(found->role, "ElementSet");
      if (!m_str::equals_str_char(found->role, role)) warn_inconsistent(hindex, setname);
      if (want_elements && found_set) {
        const auto& have = found->in_data.str_dat;
        bool same = found->in_data.thisdata == 's' && have.size == elements->view.size;
        for (std::int64_t k = 1; same && k <= have.size; ++k) same = m_str::equals(have(k), elements->view(k));
        if (!same) {
          header_info_types::header_info_release(found);
          header_info_types::header_info_release(se);
          termination::error_stop(tag_match, "Elements in set do not match", termination::prog_err_id);
          return true;
        }
      }
      header_info_types::header_info_release(found);
      header_info_types::header_info_release(se);
      return true;
    }
    header_info_types::header_info_release(se);
  }

  har_refs::scoped<header_info> made;
  header_index_types::add_generic_subheader(hindex, made, key);
  if (want_elements) {
    // The array and its owner are handed over whole: no string is copied.
    const auto n_elements = static_cast<std::int32_t>(elements->view.size);
    header_info_types::set_type_and_role(made, 'c', role);
    header_info_types::set_header_data(made, true, owned_strings(std::move(*elements), {n_elements}));
    *elements = {};
  } else {
    header_info_types::set_type_and_role(made, 'v', role);
    data_args none;
    none.data_dim = har_arrays::dim_list{0};
    header_info_types::set_header_data(made, true, none);
  }
  header_info_types::header_info_release(made);
  return false;
}

void set_header_setel_info_via_hindex(header_index* hindex, std::span<const std::string_view> setnames,
                                      std::string_view argstatus, std::string_view elements,
                                      std::int32_t lenelements, std::span<const std::int32_t> elemaddr,
                                      std::span<const std::int32_t> arraydims,
                                      std::span<const std::int32_t> elementnums, m_str::str& subhead) {
  subhead = m_str::str("");
  if (hindex == nullptr) {
    termination::error_stop(tag_setel, "hindex not associated", termination::prog_err_id);
    return;
  }
  // The element list: names of lenelements characters one after another.
  const std::size_t len = lenelements < 1 ? 1 : static_cast<std::size_t>(lenelements);
  const std::int64_t nnames = static_cast<std::int64_t>(elements.size() / len);
  auto element_name = [&](std::int64_t k) { return elements.substr(static_cast<std::size_t>(k - 1) * len, len); };
  auto int_at = [](std::span<const std::int32_t> v, std::size_t i) { return i < v.size() ? v[i] : 0; };

  // The table, handed to its sub-header at once and settled argument by argument.
  const std::size_t n = setnames.size();
  auto table = data_container_types::make_owned<m_str::str>(2 * static_cast<std::int64_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::int64_t>(i) + 1;
    table.view(2 * a - 1) = label_name(hindex, setnames[i]);
    table.view(2 * a) = unsettled;
  }
  har_refs::scoped<header_info> se;
  header_index_types::add_generic_subheader(hindex, se, subhead);
  header_info_types::set_type_and_role(se, 'c', "SetElStruc");
  header_info_types::set_header_data(se, true, owned_strings(std::move(table), {2, static_cast<std::int32_t>(n)}));
  kr_list_str::list_str_append(hindex->sestructs, subhead);
  const auto& entries = se->in_data.str_dat;

  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::int64_t>(i) + 1;
    const m_str::str setname = entries(2 * a - 1);
    const char status = i < argstatus.size() ? argstatus[i] : ' ';
    const std::int64_t first = int_at(elemaddr, i);
    m_str::str key;
    if (status == 'k') {
      const std::int64_t count = int_at(arraydims, i);
      if (first < 1 || count < 0 || nnames < first + count - 1) {
        header_info_types::header_info_release(se);
        termination::error_stop(tag_setel, "Bad Dim for elements", termination::prog_err_id);
        return;
      }
      // The names are made once, in the array that a new set takes over.
      auto names = data_container_types::make_owned<m_str::str>(count);
      set_label_names(hindex, elements.data() + static_cast<std::size_t>(first - 1) * len, len, count, names.view);
      generate_set_match(hindex, setname, &names, "ElementSet", key);
    } else if (status == 'u') {
      generate_set_match(hindex, setname, nullptr, "IntegerSet", key);
    } else if (status == 'e') {
      if (first < 1 || first > nnames) {
        header_info_types::header_info_release(se);
        termination::error_stop(tag_setel, "Bad Dim for elements", termination::prog_err_id);
        return;
      }
      if (!element_match(hindex, setname, label_name(hindex, element_name(first)), int_at(elementnums, i), key)) {
        header_info_types::header_info_release(se);
        return;
      }
    } else {
      header_info_types::header_info_release(se);
      termination::error_stop(tag_setel, "Unknown Argument status " + std::string(1, status), termination::prog_err_id);
      return;
    }
    entries(2 * a) = key;
  }

  // A structure equal to an earlier one of the header replaces the new one.
  const std::int32_t nstruct = kr_list_str::list_str_size(hindex->sestructs);
  for (std::int32_t s = 1; s <= nstruct; ++s) {
    const m_str::str other_key = kr_list_str::list_str_get(hindex->sestructs, s);
    if (m_str::equals(other_key, subhead)) continue;
    har_refs::scoped<header_info> other = subheader_of(hindex, other_key);
    bool same = has_table(other) && other->in_data.str_dat.size == entries.size;
    for (std::int64_t k = 1; same && k <= entries.size; ++k) same = m_str::equals(other->in_data.str_dat(k), entries(k));
    header_info_types::header_info_release(other);
    if (!same) continue;
    dict::dict_str_header_info_del(hindex->hinfo_dict, subhead);
    for (std::int32_t j = kr_list_str::list_str_size(hindex->sestructs); j >= 1; --j) {
      if (m_str::equals(kr_list_str::list_str_get(hindex->sestructs, j), subhead)) {
        kr_list_str::list_str_delete(hindex->sestructs, j);
        break;
      }
    }
    subhead = other_key;
    break;
  }
  header_info_types::header_info_release(se);
}

void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header,
                                     std::span<const std::string_view> setnames, std::string_view argstatus,
                                     std::string_view elements, std::int32_t lenelements,
                                     std::span<const std::int32_t> elemaddr, std::span<const std::int32_t> arraydims,
                                     std::span<const std::int32_t> elementnums, m_str::str& subhead) {
  if (har_compact::add_labels(unitnr, header, {setnames, argstatus, elements, lenelements, elemaddr, arraydims},
                              subhead)) {
    return;
  }
  const har_files::unit_arena in(unitnr);  // the unit's objects in its arena
  har_refs::scoped<header_index> hindex;
  har_files::get_header_index(unitnr, header, hindex, 0);
  if (hindex == nullptr) return;
  set_header_setel_info_via_hindex(hindex, setnames, argstatus, elements, lenelements, elemaddr, arraydims,
                                   elementnums, subhead);
  header_index_types::header_index_release(hindex);
}

}  // namespace create_header_methods
