// Writing the set, element and subset-map headers, and reading the set
// names, sizes and labels back.
#include "results/set_header_writers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/header_io.h"
#include "textnum/int_checks.h"
#include "values/subset_relations.h"

namespace {

// Writes a model's sets, their elements and the subset maps in the "ha" or "4b" layout, and reads
// the set tables and element count back. The writers first settle which sets go out through
// select_sets, then filter their tables by that one selection, so entries at the same position
// belong to the same set. When post-simulation sets are left out, element addresses, set numbers
// and map positions are worked out anew to fit the shortened tables. Positions in the caller's
// tables count from 1, while the selection holds indexes from 0. An error status ends a routine at
// once, and what was written before it stays on the file.
constexpr std::string_view wrsts_tag = "WRSTS ";
constexpr std::string_view wrstel_tag = "WRSTEL";
constexpr std::string_view wrssmp_tag = "WRSSMP";
constexpr std::string_view wrssmpi8_tag = "WRSSMPI8";
constexpr std::string_view rdsts_tag = "RDSTS ";
constexpr std::string_view krhmel_tag = "KRHMEL";

using header_io::long_name;

// The sets to write, 0-based, in model order: every set, or the ordinary
// ones when ordinary-only selection is asked and some set is a
// post-simulation set. ordinary_only tells which of the two it is. Empty
// optional after a stop.
struct selection {
  std::vector<std::int32_t> sets;
  // Stays false when leaving sets out was asked for but every set is ordinary, and the callers
  // then take their simpler path for all sets.
  bool ordinary_only = false;
};

// The flags are looked at only when know and ignore are both true. Flags "nyn" give sets {0, 2}
// with ordinary_only true; "nnn" gives {0, 1, 2} with it false.
std::optional<selection> select_sets(std::string_view tag, std::int32_t numst, bool know, bool ignore,
                                     std::int32_t dimstpostsim, std::span<const char> stpostsim,
                                     termination::status_ref errmes) {
  selection s;
  const bool asked = know && ignore;
  if (asked) {
    // Both the declared and the real length must cover numst, as the loops below index stpostsim
    // up to it.
    if (dimstpostsim < numst || static_cast<std::int64_t>(stpostsim.size()) < numst) {
      termination::status_stop(tag, "E-DimSTPostsim error", termination::prog_err_id, errmes);
      return std::nullopt;
    }
    std::int32_t ordinary = 0;
    // Counts the ordinary sets and also rejects any letter but 'n' and 'y', so that later code can
    // test for either one alone.
    for (std::int32_t i = 0; i < numst; ++i) {
      const char f = stpostsim[static_cast<std::size_t>(i)];
      if (f == 'n') ++ordinary;
      else if (f != 'y') {
        termination::status_stop(tag, std::string("E-Unexpected STPostsim value:") + f, termination::prog_err_id,
                                  errmes);
        return std::nullopt;
      }
    }
    if (ordinary < numst) {
      s.ordinary_only = true;
      for (std::int32_t i = 0; i < numst; ++i)
        if (stpostsim[static_cast<std::size_t>(i)] == 'n') s.sets.push_back(i);
      if (static_cast<std::int32_t>(s.sets.size()) != ordinary) {
        termination::status_stop(tag, "E-NumOrdSets problem", termination::prog_err_id, errmes);
        return std::nullopt;
      }
      return s;
    }
  }
  for (std::int32_t i = 0; i < numst; ++i) s.sets.push_back(i);
  return s;
}

// Copies the chosen entries in the order of the selection. The indexes are not checked, so v must
// reach at least to the largest of them.
template <typename T>
std::vector<T> picked(std::span<const T> v, const std::vector<std::int32_t>& which) {
  std::vector<T> out;
  out.reserve(which.size());
  for (auto i : which) out.push_back(v[static_cast<std::size_t>(i)]);
  return out;
}

// Runs the texts together without separators; the writers are given the fixed string length and
// find the pieces by it.
template <std::size_t N>
std::string joined(const std::vector<fixed_text::text<N>>& v) {
  std::string out;
  for (const auto& t : v) out += t.view();
  return out;
}

std::int32_t count_of(const auto& v) { return static_cast<std::int32_t>(v.size()); }

// Character and integer items in either layout (the name record and one
// block in "4b", a header in "ha").
void put_chars(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
               const std::string& strings, std::int32_t len, std::int32_t n, std::string_view lname,
               termination::status_ref errmes) {
  // For no strings at all, one blank string is passed with a declared size of 1, while the count n
  // stays 0.
  const std::string arr = strings.empty() ? std::string(static_cast<std::size_t>(len), ' ') : strings;
  if (type == "ha") {
    putcv(unit, name, arr, len, std::max(n, 1), 1, n, len, long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  // The capacity is asked for only in the sequential layout, after the name record. A failure here
  // leaves a name without data.
  const std::int32_t cap = header_io::char_capacity(errmes);
  if (errmes.is_error()) return;
  wr1c1b(unit, std::max(n, 1), arr, len, 1, n, cap, header_io::fill, errmes);
}

// Writes a block without a name record, so that several blocks can follow one name, as wrssmp does
// under SSI1. An empty vector is passed as one zero with a count of 0.
void int_block(std::int32_t unit, const std::vector<std::int32_t>& v, termination::status_ref errmes) {
  const std::int32_t cap = header_io::int_capacity(errmes);
  if (errmes.is_error()) return;
  const std::vector<std::int32_t> one(1, 0);
  const auto& arr = v.empty() ? one : v;
  wr1i1b(unit, count_of(arr), arr, 1, count_of(v), cap, header_io::fill, errmes);
}

// lname is used in the "ha" layout only; the sequential layout has the name record and the block,
// but no description.
void put_ints(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
              const std::vector<std::int32_t>& v, std::string_view lname, termination::status_ref errmes) {
  if (type == "ha") {
    const std::vector<std::int32_t> one(1, 0);
    const auto& arr = v.empty() ? one : v;
    putiv(unit, name, arr, count_of(arr), 1, count_of(v), 1, long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  int_block(unit, v, errmes);
}

// Pads with zeros on the left: 7 gives "007" and 42 gives "042". A number above 999 would come out
// longer than three characters, so the caller refuses it first.
std::string three_digits(std::int32_t i) {
  const std::string d = std::to_string(i);
  return std::string(3 - std::min<std::size_t>(3, d.size()), '0') + d;
}

}  // namespace

// Writes names, sizes and labels, each filtered by the same selection. rdsts relies on the three
// having equal counts when it reads the "4b" layout.
void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           std::span<const fixed_text::text<12>> stnam, std::span<const std::int32_t> stsz,
           std::span<const fixed_text::text<80>> stlb, bool knowpostsimsets, bool ignorepostsimsets,
           std::int32_t dimstpostsim, std::span<const char> stpostsim, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrsts_tag);
  (void)mmnst;
  const auto type = header_io::write_type(wrsts_tag, writetype, errmes);
  if (!type) return;
  const auto sel = select_sets(wrsts_tag, numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);
  if (!sel) return;
  const auto names = picked(stnam, sel->sets);
  const auto sizes = picked(stsz, sel->sets);
  const auto labels = picked(stlb, sel->sets);
  const std::int32_t n = count_of(sel->sets);
  put_chars(wrsts_tag, lunit, *type, "STNM", joined(names), 12, n, "STNAM(NUMST) - names of the sets", errmes);
  if (errmes.is_error()) return;
  // The sizes go under a different name in each layout, and rdsts looks for the same two names.
  put_ints(wrsts_tag, lunit, *type, *type == "ha" ? "SSZ " : "STSZ", sizes, "SSZ(NUMST) - sizes of the sets", errmes);
  if (errmes.is_error()) return;
  put_chars(wrsts_tag, lunit, *type, "STLB", joined(labels), 80, n, "STLB(NUMST) - labelling information for the sets",
            errmes);
}

// stel holds the elements of the known sets one after another in set order, and elad gives each
// set's first position, counted from 1. The routine writes the letters, the elements and, if
// asked, the addresses. count must equal the number of names in STEL in each case.
void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> stsz, std::span<const char> stelst, std::int32_t mmel,
            std::span<const fixed_text::text<12>> stel, bool knowpostsimsets, bool ignorepostsimsets,
            std::int32_t dimstpostsim, std::span<const char> stpostsim, bool writeelad,
            std::span<const std::int32_t> elad, std::span<const std::int32_t> stszub, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrstel_tag);
  (void)mmnst;
  auto stop = [&](std::string_view text) { termination::status_stop(wrstel_tag, text, termination::prog_err_id, errmes); };
  const auto type = header_io::write_type(wrstel_tag, writetype, errmes);
  if (!type) return;
  const auto sel = select_sets(wrstel_tag, numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);
  if (!sel) return;
  const bool ha = *type == "ha";
  // The smaller of the declared and the real size of stel, with a negative mmel taken as 0. The
  // element positions used below are tested against it.
  const std::int32_t room = std::min<std::int32_t>(std::max(mmel, 0), static_cast<std::int32_t>(stel.size()));

  // 1. The known-elements letters.
  const auto letters = picked(stelst, sel->sets);
  // krhmel falls back on these letters when a file has no STEL header.
  put_chars(wrstel_tag, lunit, *type, "ELST", std::string(letters.begin(), letters.end()), 1, count_of(letters),
            "STELST(NUMST) - whether sets have known elements (k means known)", errmes);
  if (errmes.is_error()) return;

  // 2. The element count, and in "4b" one record of names per set.
  std::int64_t count = 0;
  // First position in stel of the current set, used by the "4b" records. Sizes 3 and 2 put the
  // sets at 1 and 4.
  std::int64_t start = 1;
  // True only when the caller has the post-simulation flags and wants those sets kept. Only then
  // may a set without a size reserve room further down.
  const bool all_sets_written = knowpostsimsets && !ignorepostsimsets;
  // Goes through the full set list, not the selection, because start has to move past the elements
  // of every known set, left out or not.
  for (std::int32_t i = 0; i < numst; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (stelst[k] == 'k' && stsz[k] >= 0) {
      // Sets left out are not counted, so that count matches the names gathered for STEL later.
      if (!(sel->ordinary_only && stpostsim[k] == 'y')) count += stsz[k];
      if (!ha) {
        // The record name is "E" and three digits, four characters in all, so 999 is the highest
        // set number it can carry.
        if (i + 1 > 999) {
          kr_output::kr_to_out("t", 0, "Unable to write header Eddd for set " + std::to_string(i + 1));
          return stop("E - too many sets");
        }
        // The last position used is start + size - 1: a set of 2 elements at 4 needs room for at
        // least 5. Testing first keeps the copy inside stel.
        if (start + stsz[k] - 1 > room) return stop("E-STEL too small for the elements of the sets");
        std::string names;
        for (std::int32_t e = 0; e < stsz[k]; ++e) names += stel[static_cast<std::size_t>(start - 1 + e)].view();
        put_chars(wrstel_tag, lunit, *type, "E" + three_digits(i + 1), names, 12, stsz[k], "", errmes);
        if (errmes.is_error()) return;
        start += stsz[k];
      }
    } else if (writeelad && all_sets_written && stelst[k] == 'k' && stsz[k] < 0 && elad[k] > 0) {
      // Room for the elements of a post-simulation set not yet sized.
      count += stszub[k];
    }
  }

  // 4. STEL, a Header Array header in both layouts.
  std::string names;
  // With all sets written, the wanted elements are simply the first count entries of stel. count
  // is 64-bit and is tested before it is narrowed.
  if (!sel->ordinary_only) {
    if (count > room) return stop("E-STEL too small for the elements of the sets");
    for (std::int64_t e = 0; e < count; ++e) names += stel[static_cast<std::size_t>(e)].view();
  } else {
    // Elements of sets left out lie between the wanted ones, so each set is fetched through elad.
    // Sizes 3, 2, 4 at 1, 4, 6 with the middle set left out give elements 1 to 3 and 6 to 9, seven
    // names.
    std::int64_t copied = 0;
    for (auto i : sel->sets) {
      const auto k = static_cast<std::size_t>(i);
      if (stelst[k] != 'k') continue;
      // The count loop passes over negative sizes, but here a known ordinary set without a size is
      // an error.
      if (stsz[k] < 0) return stop("E-STSZ should not be negative here");
      // Tests the last position against room and the first against 1. An empty set needs no valid
      // address, so the lower test applies only when it has elements.
      if (static_cast<std::int64_t>(elad[k]) + stsz[k] - 1 > room || (stsz[k] > 0 && elad[k] < 1))
        return stop("E-STEL too small for the elements of the sets");
      for (std::int32_t e = 0; e < stsz[k]; ++e) names += stel[static_cast<std::size_t>(elad[k] - 1 + e)].view();
      copied += stsz[k];
    }
    // count came from the first loop and copied from this one; they must agree, as count is what
    // the header declares.
    if (copied != count) return stop("E-NumEltToWrite2 problem");
  }
  const auto ncount = static_cast<std::int32_t>(count);
  putcv(lunit, "STEL", names.empty() ? std::string(12, ' ') : names, 12, std::max(ncount, 1), 1, ncount, 12,
        long_name("STEL array"), errmes);
  if (errmes.is_error() || !writeelad) return;

  // 5. ELAD.
  std::vector<std::int32_t> addresses;
  // STEL kept its full order in this case, so the caller's addresses are still right and are
  // copied unchanged.
  if (!sel->ordinary_only) {
    addresses.assign(elad.begin(), elad.begin() + numst);
  } else {
    // STEL was closed up, so the addresses are built again. For sizes 3, 2, 4 without the middle
    // set they become 1 and 4. A set without known elements gets the next address and uses no
    // room.
    std::int32_t next = 1;
    for (auto i : sel->sets) {
      const auto k = static_cast<std::size_t>(i);
      addresses.push_back(next);
      if (stelst[k] == 'k' && stsz[k] >= 0) next += stsz[k];
    }
    if (count_of(addresses) != count_of(sel->sets)) return stop("E-NumOrdSets3 problem");
  }
  const std::vector<std::int32_t> one(1, 0);
  putiv(lunit, "ELAD", addresses.empty() ? one : addresses, std::max(count_of(addresses), 1), 1,
        count_of(addresses), 1, long_name("ELAD array"), errmes);
}

// Writes the set types and the subset tables: small set, big set, offset and map start for each
// subset, then the maps themselves. If sets or subsets are left out, numbers and starts are
// rebuilt before any subset table is written.
void wrssmp(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
            std::int32_t dimsspostsim, std::span<const char> sspostsim, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrssmp_tag);
  (void)mmnss;
  auto stop = [&](std::string_view text) { termination::status_stop(wrssmp_tag, text, termination::prog_err_id, errmes); };
  const auto type = header_io::write_type(wrssmp_tag, writetype, errmes);
  if (!type) return;
  const bool asked = knowpostsimsetssubsets && ignorepostsimsetssubsets;
  const auto sel = select_sets(wrssmp_tag, numst, knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim,
                               stpostsim, errmes);
  if (!sel) return;

  // 1. STTP.
  const auto types = picked(sttp, sel->sets);
  put_chars(wrssmp_tag, lunit, *type, "STTP", std::string(types.begin(), types.end()), 1, count_of(types),
            "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)", errmes);
  if (errmes.is_error()) return;

  // 2. The subset tables, compacted to the ordinary sets and subsets.
  bool compact = false;
  std::int32_t ordinary_subsets = 0;
  // The subset flags get the same test as the set flags: enough of them, and only 'n' or 'y'.
  if (asked) {
    if (dimsspostsim < numss || static_cast<std::int64_t>(sspostsim.size()) < numss)
      return stop("E-DimSSPostsim error");
    for (std::int32_t j = 0; j < numss; ++j) {
      const char f = sspostsim[static_cast<std::size_t>(j)];
      if (f == 'n') ++ordinary_subsets;
      else if (f != 'y') return stop(std::string("E-Unexpected SSPostsim value:") + f);
    }
    // Leaving out sets alone is enough to need the rebuild, because set numbers shift even when
    // every subset stays.
    compact = sel->ordinary_only || ordinary_subsets < numss;
  }
  std::vector<std::int32_t> lt, bg, io, st, mp;
  if (!compact) {
    // The whole map array is copied as it stands, so both its declared and its real size must
    // cover nssmp.
    if (static_cast<std::int64_t>(ssmp.size()) < nssmp || dssmp < nssmp) return stop("E-NSSMP exceeds DSSMP");
    lt.assign(ssltsn.begin(), ssltsn.begin() + numss);
    bg.assign(ssbgsn.begin(), ssbgsn.begin() + numss);
    io.assign(ssios.begin(), ssios.begin() + numss);
    st.assign(ssmpst.begin(), ssmpst.begin() + numss);
    mp.assign(ssmp.begin(), ssmp.begin() + nssmp);
  } else {
    // At least one element long, even with no sets. stpostsim is known to cover numst here, since
    // compact can be true only after select_sets has tested it.
    std::vector<std::int32_t> ord(static_cast<std::size_t>(std::max(numst, 1)), 0);
    subset_relations::qgords(mmnst, numst, stpostsim, ord, errmes);
    if (errmes.is_error()) return;
    // Looks up a set number counted from 1. A number outside 1 to numst gives 0 instead of reading
    // beyond ord.
    auto ordinal = [&](std::int32_t s) { return s >= 1 && s <= numst ? ord[static_cast<std::size_t>(s - 1)] : 0; };
    for (std::int32_t j = 0; j < numss; ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (sspostsim[k] != 'n') continue;
      lt.push_back(ordinal(ssltsn[k]));
      bg.push_back(ordinal(ssbgsn[k]));
      io.push_back(ssios[k]);
      // Must be taken before this subset's map is added: the new start is one past what mp holds.
      // Kept maps of 2 and 3 entries start at 1 and 3.
      st.push_back(count_of(mp) + 1);
      // A map has one entry for each element of the small set, so its length is that set's size. A
      // small set number out of range counts as length 0.
      const std::int32_t small = ssltsn[k];
      const std::int32_t len = small >= 1 && small <= numst ? ssz[static_cast<std::size_t>(small - 1)] : 0;
      const std::int64_t from = ssmpst[k];
      // A map that is not empty must lie wholly within 1 to the smaller of nssmp and the span's
      // length. from is 64-bit, so the sum cannot overflow. A negative set size stops as well.
      if (len < 0 || (len > 0 && (from < 1 || from + len - 1 > std::min<std::int64_t>(nssmp, ssmp.size()))))
        return stop("E-Subset map outside SSMP");
      for (std::int32_t e = 0; e < len; ++e) mp.push_back(ssmp[static_cast<std::size_t>(from - 1 + e)]);
    }
    if (count_of(lt) != ordinary_subsets) return stop("E-NumOrdSubsets2 problem");
  }

  // 3. The headers.
  if (*type == "ha") {
    put_ints(wrssmp_tag, lunit, *type, "SSLS", lt, "SSLTSN(NUMSS) - Subsets. Small set numbers", errmes);
    if (errmes.is_error()) return;
    put_ints(wrssmp_tag, lunit, *type, "SSBS", bg, "SSBGSN(NUMSS) - Subsets. Big set numbers", errmes);
    if (errmes.is_error()) return;
    put_ints(wrssmp_tag, lunit, *type, "SSIO", io, "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal",
             errmes);
    if (errmes.is_error()) return;
    put_ints(wrssmp_tag, lunit, *type, "SSMS", st, "SSMPST(NUMSS) - Start position in SSMP of subset mappings",
             errmes);
    if (errmes.is_error()) return;
    put_ints(wrssmp_tag, lunit, *type, "SSMP", mp, "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS",
             errmes);
    return;
  }
  // The four tables follow a single name record, so only their order tells them apart: small sets,
  // big sets, offsets, starts. SSMP then has a name of its own.
  if (!header_io::name_record(wrssmp_tag, lunit, "SSI1", errmes)) return;
  for (const auto* v : {&lt, &bg, &io, &st}) {
    int_block(lunit, *v, errmes);
    if (errmes.is_error()) return;
  }
  put_ints(wrssmp_tag, lunit, *type, "SSMP", mp, "", errmes);
}

// Takes the offsets, starts and maps as 64-bit numbers, converts them to 32 bits and leaves the
// writing to wrssmp.
void wrssmpi8(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
              std::int32_t dimsspostsim, std::span<const char> sspostsim, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrssmpi8_tag);
  // Converts the first n values and gives up at the first error status, which is left in errmes.
  // It does not compare n with the span's length, so the caller must see to that.
  auto narrow = [&](std::span<const std::int64_t> v, std::int64_t n, std::vector<std::int32_t>& out) {
    out.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0);
    for (std::int64_t k = 0; k < n; ++k) {
      kri8toi4(v[static_cast<std::size_t>(k)], out[static_cast<std::size_t>(k)], errmes);
      if (errmes.is_error()) return false;
    }
    return true;
  };
  std::vector<std::int32_t> io, st, mp;
  std::int32_t d4 = 0, n4 = 0;
  // All conversions come before the call of wrssmp, so one that fails leaves the file without any
  // of these headers.
  if (!narrow(ssios, numss, io) || !narrow(ssmpst, numss, st)) return;
  kri8toi4(dssmp, d4, errmes);
  if (errmes.is_error()) return;
  kri8toi4(nssmp, n4, errmes);
  if (errmes.is_error()) return;
  // Limited to the real length of ssmp so that the conversion stays inside it. wrssmp still gets
  // the full nssmp and makes its own size tests.
  if (!narrow(ssmp, std::min<std::int64_t>(nssmp, static_cast<std::int64_t>(ssmp.size())), mp)) return;
  wrssmp(lunit, writetype, mmnss, numss, ssltsn, ssbgsn, io, st, mmnst, numst, sttp, ssz, d4, n4, mp,
         knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim, stpostsim, dimsspostsim, sspostsim, errmes);
}

// avail turns true only on the last line. numst can already be set when a later step fails, so the
// caller must go by avail and errmes.
void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, std::span<fixed_text::text<12>> stnam,
           std::span<std::int32_t> stsz, std::span<fixed_text::text<80>> stlb, termination::status_ref errmes) {
  kr_callinfo::guard guard(rdsts_tag);
  avail = false;
  const std::string type = header_io::read_type(lunit, knowreadtype, readtype, errmes);
  if (errmes.is_error()) return;
  // The smallest of mmnst and the three output lengths, so that one limit fits every table.
  const std::int32_t dim = std::min<std::int32_t>(
      mmnst, static_cast<std::int32_t>(std::min({stnam.size(), stsz.size(), stlb.size()})));
  // Names and labels are read into plain strings and cut up at the end. One string's room is kept
  // even when dim is 0.
  std::string names(static_cast<std::size_t>(std::max(dim, 1)) * 12, ' ');
  std::string labels(static_cast<std::size_t>(std::max(dim, 1)) * 80, ' ');
  auto stop = [&](std::string_view text) { termination::status_stop(rdsts_tag, text, termination::prog_err_id, errmes); };
  if (type == "ha") {
    std::int32_t n = 0, chl = 0;
    std::string lname(70, ' ');
    getcvn(lunit, "STNM", names, 12, std::max(dim, 1), 1, n, chl, lname, errmes);
    if (errmes.is_error()) return;
    // The width of the strings is compared only when there are some. Another width would put the
    // cuts at the end in the wrong places.
    if (n > 0 && chl != 12) return stop("E-NCRead/LLST problem");
    numst = n;
    // With no sets the sizes header is not read at all.
    if (n > 0) {
      getimc(lunit, "SSZ ", stsz.first(static_cast<std::size_t>(dim)), n, 1, n, 1, lname, errmes);
      if (errmes.is_error()) return;
    }
    std::int32_t nl = 0;
    getcvn(lunit, "STLB", labels, 80, std::max(dim, 1), 1, nl, chl, lname, errmes);
    if (errmes.is_error()) return;
    if (nl > 0 && chl != 80) return stop("E-NCRead/LLABEL problem");
  } else if (type == "4b") {
    std::string tf(4, ' ');
    std::int32_t n = 0, total = 0;
    if (!header_io::find_record(lunit, "STNM", errmes)) return;
    r1c1bd(lunit, dim, dname, names, 12, 1, n, header_io::fill, tf, errmes);
    if (errmes.is_error()) return;
    // The name records fix the number of sets, and the sizes and labels that follow must each have
    // the same count.
    numst = n;
    if (!header_io::find_record(lunit, "STSZ", errmes)) return;
    r1i1bd(lunit, dim, dname, stsz.first(static_cast<std::size_t>(dim)), 1, total, header_io::fill, tf, errmes);
    if (errmes.is_error()) return;
    if (total != numst) return stop("N1 /= NUMST");
    if (!header_io::find_record(lunit, "STLB", errmes)) return;
    r1c1bd(lunit, dim, dname, labels, 80, 1, total, header_io::fill, tf, errmes);
    if (errmes.is_error()) return;
    if (total != numst) return stop("N1 /= NUMST");
  } else {
    // A layout that is neither of the two reads nothing and leaves avail false.
    return;
  }
  // Cuts the buffers at fixed widths: the second set takes characters 12 to 23 of names and 80 to
  // 159 of labels, counted from 0.
  for (std::int32_t i = 0; i < numst; ++i) {
    const auto k = static_cast<std::size_t>(i);
    stnam[k] = std::string_view(names).substr(k * 12, 12);
    stlb[k] = std::string_view(labels).substr(k * 80, 80);
  }
  avail = true;
}

// Finds how many elements the sets on a file have: from the STEL header if there is one, otherwise
// by adding up the sizes of the known sets. stelst is filled only in the second case.
void krhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> ssz, bool& stelav, std::span<char> stelst, std::int32_t& sizestel,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(krhmel_tag);
  const bool ha = fixed_text::pad(thisreadtype, 2) == "ha";
  const bool has_stel = ha ? har_files::file_has_header(rduni, "STEL") : header_io::find_record(rduni, "STEL", errmes);
  if (has_stel) {
    stelav = true;
    if (ha) {
      // STEL is a Header Array header in both layouts, so on a sequential file its descriptor must
      // be passed before the size can be read.
      hahmd1(rduni, "STEL", sizestel, errmes);
    } else if (header_io::v1_skip_descriptor(krhmel_tag, rduni, errmes)) {
      rhmd1(rduni, true, sizestel, errmes);
    }
    return;
  }
  stelav = false;
  sizestel = 0;
  // Without ELST either, the routine ends with stelav false and a size of 0.
  if (!header_io::find_record(rduni, "ELST", errmes)) return;
  const std::int32_t dim = std::min<std::int32_t>(mmnst, static_cast<std::int32_t>(stelst.size()));
  std::string tf(4, ' ');
  std::int32_t total = 0;
  r1c1bd(rduni, dim, "MMNST", stelst.first(static_cast<std::size_t>(std::max(dim, 0))), 1, 1, total, header_io::fill,
         tf, errmes);
  if (errmes.is_error()) return;
  // One letter per set is needed, as the loop below pairs the letters with ssz by position.
  if (total != numst) {
    termination::status_stop(krhmel_tag, "E-NUMST problem", termination::prog_err_id, errmes);
    return;
  }
  stelav = true;
  // Sizes 3, 5, 2 with only the first and third set marked 'k' give 5. A negative size adds
  // nothing to the sum.
  for (std::int32_t i = 0; i < numst; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (stelst[k] == 'k' && ssz[k] >= 0) sizestel += ssz[k];
  }
}
