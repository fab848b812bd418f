// Module krdup1: one open-addressing hash table over a caller's list of short
// names. The duplicate test krcda builds it while it checks a list for
// repeated names; the set routines keep it afterwards to find the position of
// a name in the list. The table stores name numbers (1-based positions in the
// caller's list), never copies of the names.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace krdup1 {

struct krdup1_state {
  // Slot k (1-based) is hashtable->at(k - 1): -1 for an empty slot, otherwise
  // the number of a name of the list over which the table was built.
  // Absent when no table is allocated.
  std::optional<std::vector<std::int32_t>> hashtable;
  std::int32_t lenhashtable = 0;  // number of slots; 0 when no table is allocated

  // A name store of 12-character names managed by alldup1; nothing in the
  // run-time program reads it.
  std::optional<std::vector<std::string>> dupteststrings;
  std::int32_t dimdupteststrings = 0;
  std::optional<std::vector<std::string>> dupteststrings2;  // copy while enlarging
  std::int32_t dimdupteststrings2 = 0;                      // declared with the store; unused
};

krdup1_state& vars();

// A read-only view of the caller's list of names, numbered from 1. It accepts
// any indexable container whose elements are texts (std::string,
// std::string_view, fixed_text::text<N>, or values with .view()).
class name_list {
 public:
  template <typename Container>
  requires requires(const Container& c, std::size_t i) {
    c.size();
    c[i];
  }
  name_list(const Container& c)  // NOLINT: implicit, so callers pass their arrays directly
      : obj_(&c), size_(static_cast<std::size_t>(c.size())), get_(&get_from<Container>) {}

  std::size_t size() const { return size_; }
  // Name number q (1 <= q <= size()).
  std::string_view operator()(std::int32_t q) const {
    return get_(obj_, static_cast<std::size_t>(q - 1));
  }

 private:
  template <typename Container>
  static std::string_view get_from(const void* obj, std::size_t i) {
    const auto& item = (*static_cast<const Container*>(obj))[i];
    if constexpr (std::convertible_to<decltype(item), std::string_view>) {
      return std::string_view(item);
    } else {
      return item.view();
    }
  }

  const void* obj_;
  std::size_t size_;
  std::string_view (*get_)(const void*, std::size_t);
};

// Home slot (1 to tablesize) of value: the ELF hash of value without its
// trailing blanks, characters taken from the last to the first, modulo
// tablesize, plus 1. tablesize must be at least 1. errmes is not touched.
void krelfhsh(std::string_view value, std::int32_t tablesize, std::int32_t& hash,
              termination::status_ref errmes);

// Looks the name s up in the table over theset (sizset names, each lenstring
// characters wide). Only the first lenstringstocheck characters take part
// (blank-padded; upper-cased when ignorecase). stat 1: found, pos = the name's
// number in theset. stat 0: not found, pos = the empty slot where s belongs.
// skips grows by one for each occupied slot passed over. Stops, tag "KRHashPr"
// (internal errors): "E-Inx out of range" (sizhash below 1 or beyond the table
// handed in, or a probe outside it); "E-Q out of range" (a slot holding no
// number of theset); "E-Hash table full" (every slot occupied by other names).
// The stop ends the run.
void krhashpr(std::string_view s, const name_list& theset, std::int32_t sizset,
              std::int32_t lenstring, std::int32_t lenstringstocheck, bool ignorecase,
              std::span<const std::int32_t> hashtable, std::int32_t sizhash, std::int32_t& pos,
              std::int32_t& stat, std::int32_t& skips, termination::status_ref errmes);

// Action "p" allocates the table, "d" discards the present one and allocates a
// new one; both make max(n, 1) empty slots. Stops, tag "ALLHST":
// "E-Unexpected ACTION" for any other action (internal error); "p" with a table
// already there, or no memory for the table, as an allocation failure; "d" with
// no table as a deallocation failure. The stop ends the run.
void allhst(std::string_view action, std::int32_t n, termination::status_ref errmes);

// Frees the table, if there is one, and sets lenhashtable to 0.
void dallhst(termination::status_ref errmes);

// Manages the name store: "p" allocates desval names, "d" re-allocates with
// desval names keeping the first min(old size, desval). Stops, tag "ALLDUP1":
// "E-Unexpected ACTION" for any other action (internal error); "p" with a store
// already there, or no memory for the store, as an allocation failure; "d" with
// no store as a deallocation failure. The stop ends the run.
void alldup1(std::string_view action, std::int32_t desval, termination::status_ref errmes);

// Frees the name store if it is allocated (its size counter is kept).
void dalldup1(termination::status_ref errmes);

// Frees the table and the name store, each only if allocated.
void kredp1(termination::status_ref errmes);

}  // namespace krdup1
