// The hash table of module krdup1: the hash of a name (krelfhsh), the lookup of
// a name (krhashpr), and the allocation and release of the table and of the
// name store (allhst, alldup1, kredp1).

#include "textnum/krdup1.h"

#include <algorithm>
#include <new>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace krdup1 {

namespace {

// The table and the name store are optional members: holding a value means allocated, and the
// routines below test that to tell a first allocation from a repeated one.
krdup1_state g;
const bool registered = run_state::add_reset([] { g = krdup1_state{}; });

constexpr std::string_view tag_allhst = "ALLHST";
constexpr std::string_view tag_alldup1 = "ALLDUP1";
constexpr std::string_view tag_krhashpr = "KRHashPr";
constexpr std::int32_t alloc_status = 5014;  // already allocated or out of memory
constexpr std::int32_t dealloc_status = 1;   // nothing allocated to free
constexpr std::size_t store_name_width = 12;

char to_upper_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A fresh table of max(n, 1) empty slots; false when the memory is not there.
bool make_table(std::int32_t n) {
  // At least one slot is made even for n of zero or less, since krhashpr refuses a table without
  // slots.
  const std::int32_t slots = std::max<std::int32_t>(n, 1);
  std::vector<std::int32_t> fresh;
  try {
    // -1 marks an empty slot, which is where a probe ends. The table is built aside, so a failed
    // allocation leaves g untouched.
    fresh.assign(static_cast<std::size_t>(slots), -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  g.hashtable = std::move(fresh);
  g.lenhashtable = slots;
  return true;
}

// A negative desval gives an empty store. Every new entry is a blank name of the store's fixed
// width.
bool make_store(std::int32_t desval) {
  std::vector<std::string> fresh;
  try {
    fresh.assign(static_cast<std::size_t>(std::max<std::int32_t>(desval, 0)),
                 std::string(store_name_width, ' '));
  } catch (const std::bad_alloc&) {
    return false;
  }
  g.dupteststrings = std::move(fresh);
  return true;
}

}  // namespace

krdup1_state& vars() { return g; }

// The characters are taken from last to first, without trailing blanks, so padding does not change
// the slot. For "AB" h is 66, then 66 * 16 + 65 = 1121; with tablesize 10 the remainder is 1 and
// hash is 2. tablesize must be positive, as it is the divisor; krhashpr checks this before
// calling.
void krelfhsh(std::string_view value, std::int32_t tablesize, std::int32_t& hash,
              termination::status_ref /*errmes*/) {
  const std::size_t n = fixed_text::trim_right(value).size();
  std::uint32_t h = 0;
  for (std::size_t i = n; i-- > 0;) {
    h = (h << 4) + static_cast<unsigned char>(value[i]);
    const std::uint32_t high = h & 0xF0000000u;
    // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by four
    // pushes no bits out.
    if (high != 0) h ^= high >> 24;
    h &= ~high;
  }
  // Slots are numbered from 1 to tablesize, hence the added 1.
  hash = static_cast<std::int32_t>(h % static_cast<std::uint32_t>(tablesize)) + 1;
}

// Looks s up by linear probing and changes neither the table nor the names. With stat 1, pos is
// the number of the matching name; with stat 0, pos is a slot number, where the caller can enter a
// new name. skips is added to and not cleared, so it can run on over many calls; the caller must
// give it a starting value.
void krhashpr(std::string_view s, const name_list& theset, std::int32_t sizset,
              std::int32_t lenstring, std::int32_t lenstringstocheck, bool ignorecase,
              std::span<const std::int32_t> hashtable, std::int32_t sizhash, std::int32_t& pos,
              std::int32_t& stat, std::int32_t& skips, termination::status_ref errmes) {
  if (sizset == 0) {
    stat = 0;
    pos = 1;
    return;
  }
  // A table of no slots, or a size beyond the table handed in, would send the
  // probe outside the table.
  if (sizhash < 1 || static_cast<std::size_t>(sizhash) > hashtable.size()) {
    errmes.set("E-Inx out of range");
    termination::error_stop(tag_krhashpr, errmes.view(), termination::prog_err_id);
    return;
  }

  const std::size_t width = static_cast<std::size_t>(std::max<std::int32_t>(lenstringstocheck, 0));
  const std::size_t name_width = static_cast<std::size_t>(std::max<std::int32_t>(lenstring, 0));
  std::string s2 = fixed_text::pad(s, width);
  // Folding comes before hashing, so spellings that differ only in case start at the same slot.
  // The table must have been filled with the same ignorecase, checked length and sizhash, or the
  // probe starts elsewhere and can miss a name.
  if (ignorecase) std::transform(s2.begin(), s2.end(), s2.begin(), to_upper_ascii);

  std::int32_t first = 0;
  krelfhsh(s2, sizhash, first, errmes);
  std::int32_t inx = first;

  for (;;) {
    if (inx < 1 || inx > sizhash) {
      errmes.set("E-Inx out of range");
      termination::error_stop(tag_krhashpr, errmes.view(), termination::prog_err_id);
      return;
    }
    const std::int32_t q = hashtable[static_cast<std::size_t>(inx - 1)];
    // An empty slot proves the name absent, because a name is entered at the first empty slot of
    // its probe. Setting a used slot back to -1 would hide the names entered beyond it.
    if (q == -1) {
      stat = 0;
      pos = inx;
      return;
    }
    // An entry must be a name number within both the stated size and the list itself; this is
    // checked before theset is indexed.
    if (q < 1 || q > sizset || static_cast<std::size_t>(q) > theset.size()) {
      errmes.set("E-Q out of range");
      termination::error_stop(tag_krhashpr, errmes.view(), termination::prog_err_id);
      return;
    }
    // Name q cut or padded to its width, then to the checked length.
    const std::string_view name = theset(q);
    // With lenstring 5 and a checked length of 8, the name "TOTALS" is compared as "TOTAL"
    // followed by three blanks.
    const std::size_t avail = std::min(name.size(), name_width);
    bool equal = true;
    for (std::size_t i = 0; i < width && equal; ++i) {
      char c = i < avail ? name[i] : ' ';
      if (ignorecase) c = to_upper_ascii(c);
      equal = (c == s2[i]);
    }
    if (equal) {
      stat = 1;
      pos = q;
      return;
    }
    // The probe wraps from the last slot to the first: with 7 slots and a start at 6 it visits 6,
    // 7, 1, 2, 3, 4, 5.
    inx = (inx == sizhash) ? 1 : inx + 1;
    // Back at the start, every slot holds some other name. An absent name therefore gives an error
    // in a full table, not stat 0, so at least one slot has to stay empty.
    if (inx == first) {
      errmes.set("E-Hash table full");
      termination::error_stop(tag_krhashpr, errmes.view(), termination::prog_err_id);
      return;
    }
    ++skips;
  }
}

// "p" makes the first table and "d" replaces an existing one. The entries are not carried over,
// since a slot depends on the table size; the names have to be entered again.
void allhst(std::string_view action, std::int32_t n, termination::status_ref errmes) {
  if (fixed_text::equal_padded(action, "p")) {
    if (g.hashtable) {
      termination::error_stop(tag_allhst, errmes.view(), termination::alloc_err_id, alloc_status);
      return;
    }
  } else if (fixed_text::equal_padded(action, "d")) {
    if (!g.hashtable) {
      termination::error_stop(tag_allhst, errmes.view(), termination::dealloc_err_id,
                              dealloc_status);
      // Under an error-handling context the run goes on with a new table.
    }
    // The old table is released before the new one is made, so the two never take up memory
    // together. If the new one cannot be had, no table is left and its length is 0.
    g.hashtable.reset();
    g.lenhashtable = 0;
  } else {
    errmes.set("E-Unexpected ACTION");
    termination::error_stop(tag_allhst, errmes.view(), termination::prog_err_id);
    return;
  }
  if (!make_table(n)) {
    termination::error_stop(tag_allhst, errmes.view(), termination::alloc_err_id, alloc_status);
    return;
  }
}

void dallhst(termination::status_ref /*errmes*/) {
  if (g.hashtable) {
    g.hashtable.reset();
    g.lenhashtable = 0;
  }
}

// "p" makes the first store; "d" changes its size and, unlike the same action in allhst, keeps the
// names that fit.
void alldup1(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  if (fixed_text::equal_padded(action, "p")) {
    if (g.dupteststrings) {
      termination::error_stop(tag_alldup1, errmes.view(), termination::alloc_err_id, alloc_status);
      return;
    }
    g.dimdupteststrings = desval;
    if (!make_store(desval)) {
      termination::error_stop(tag_alldup1, errmes.view(), termination::alloc_err_id, alloc_status);
      return;
    }
  } else if (fixed_text::equal_padded(action, "d")) {
    if (!g.dupteststrings) {
      termination::error_stop(tag_alldup1, errmes.view(), termination::dealloc_err_id,
                              dealloc_status);
      // Under an error-handling context the store is made afresh.
      g.dupteststrings.emplace();
    }
    // The old names wait in the second store while the new one is made, so for a time both are
    // held. If the allocation fails, the old names are released too and neither store remains.
    g.dupteststrings2 = std::move(*g.dupteststrings);
    g.dupteststrings.reset();
    g.dimdupteststrings = desval;
    if (!make_store(desval)) {
      g.dupteststrings2.reset();
      termination::error_stop(tag_alldup1, errmes.view(), termination::alloc_err_id, alloc_status);
      return;
    }
    // Growing from 100 to 150 copies 100 names and leaves 50 blank; shrinking from 150 to 100
    // drops the last 50.
    const std::size_t keep = std::min(g.dupteststrings2->size(), g.dupteststrings->size());
    std::copy_n(g.dupteststrings2->begin(), keep, g.dupteststrings->begin());
    g.dupteststrings2.reset();
  } else {
    errmes.set("E-Unexpected ACTION");
    termination::error_stop(tag_alldup1, errmes.view(), termination::prog_err_id);
    return;
  }
}

void dalldup1(termination::status_ref /*errmes*/) { g.dupteststrings.reset(); }

// Both releases accept that nothing is allocated, so this can be called at any time and more than
// once.
void kredp1(termination::status_ref errmes) {
  dallhst(errmes);
  dalldup1(errmes);
}

}  // namespace krdup1
