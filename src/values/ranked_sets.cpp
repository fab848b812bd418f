// Ranked sets, set-size bounds and the element file.
#include "values/ranked_sets.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "runfiles/qgun1.h"
#include "startup/direct_records.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "textnum/text_scan.h"

namespace ranked_sets {

using table_store::at;

namespace {

constexpr std::string_view qgtem_tag = "QGTEM";

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// An element name as the comparisons of names see it: without trailing
// blanks, in lower case.
std::string name_key(std::string_view s) { return fixed_text::lower(fixed_text::trim_right(s)); }

// Name of set s (from 1), or its number when the set table holds no name.
std::string set_name(std::int32_t s) {
  const auto& t = qbqgcom1::vars();
  if (t.stnam && s >= 1 && static_cast<std::size_t>(s) <= t.stnam->size()) return trimmed(at(t.stnam, s).view());
  return "number " + std::to_string(s);
}

// Stops the run: the Auxiliary Table file, whose element names these are,
// contradicts itself. A user error naming the file, the set and the element.
void refuse_names(const std::string& what, const std::string& status, termination::status_ref errmes) {
  std::string file;
  const std::int32_t axtun = qgun1::vars().axtun;
  if (axtun == 0 || !fio::is_open(axtun) || !fio::name_into(axtun, file)) file = "(the model's Table file)";
  kr_output::kr_to_out("t", 0, "\\\\n %% The Auxiliary Table file \"", kr_output::literal_text(file),
                       "\" is damaged:");
  kr_output::kr_to_out("t", 0, "   ", what);
  termination::status_stop(qgtem_tag, status, termination::user_err_id, errmes);
}

// The names the Table file gives a set ("f") are all different (ignoring
// case, as every look-up of an element does). False after the stop.
bool names_differ(std::int32_t s, std::int32_t first, std::int32_t n, termination::status_ref errmes) {
  if (n < 2) return true;
  const auto& stel = *mvinc3::vars().stel;
  const std::span<const fixed_text::text<12>> names(&stel[static_cast<std::size_t>(first - 1)],
                                                    static_cast<std::size_t>(n));
  bool isdup = false;
  std::int32_t k1 = 0, k2 = 0;
  krcda("first", n, names, 12, true, isdup, k1, k2, errmes);
  if (!isdup) return true;
  const std::string name = trimmed(names[static_cast<std::size_t>(k1 - 1)].view());
  refuse_names("set \"" + set_name(s) + "\" holds the element \"" + kr_output::literal_text(name) +
                   "\" twice (elements " + std::to_string(k1) + " and " + std::to_string(k2) + ").",
               "E-Duplicate element \"" + name + "\" in set " + set_name(s), errmes);
  return false;
}

// Each subset whose two sets both have their names on the Table file holds
// only names of its big set. False after the stop.
bool subsets_hold(std::int32_t numst, std::int32_t numss_own, std::span<const char> stelst,
                  std::span<const std::int32_t> elad, std::span<const std::int32_t> szub,
                  termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  if (!t.ssltsn || !t.ssbgsn) return true;
  const auto& stel = *mvinc3::vars().stel;
  const auto known = [&](std::int32_t s) {
    if (s < 1 || s > numst || stelst[static_cast<std::size_t>(s - 1)] != 'f') return false;
    const auto k = static_cast<std::size_t>(s - 1);
    return elad[k] >= 1 && static_cast<std::int64_t>(elad[k]) + szub[k] - 1 <= static_cast<std::int64_t>(stel.size());
  };
  const std::int32_t numss =
      std::min({t.numss, numss_own, static_cast<std::int32_t>(t.ssltsn->size())});
  for (std::int32_t i = 1; i <= numss; ++i) {
    const std::int32_t small = at(t.ssltsn, i), big = at(t.ssbgsn, i);
    if (!known(small) || !known(big)) continue;
    std::unordered_set<std::string> names;
    const auto b = static_cast<std::size_t>(big - 1), l = static_cast<std::size_t>(small - 1);
    for (std::int32_t k = 0; k < szub[b]; ++k) names.insert(name_key(stel[static_cast<std::size_t>(elad[b] - 1 + k)].view()));
    for (std::int32_t k = 0; k < szub[l]; ++k) {
      const auto& name = stel[static_cast<std::size_t>(elad[l] - 1 + k)];
      if (names.contains(name_key(name.view()))) continue;
      const std::string shown = trimmed(name.view());
      refuse_names("set \"" + set_name(small) + "\" is a subset of set \"" + set_name(big) +
                       "\", yet holds the element \"" + kr_output::literal_text(shown) + "\" that \"" +
                       set_name(big) + "\" lacks.",
                   "E-Element \"" + shown + "\" of subset " + set_name(small) + " not in set " + set_name(big),
                   errmes);
      return false;
    }
  }
  return true;
}

}  // namespace

void qgstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t /*mmel*/, std::span<fixed_text::text<12>> stel, std::span<const float> rankingvalues,
             termination::status_ref errmes) {
  kr_callinfo::guard g("QGSTRNK");
  if (thissetsize <= 0) return;
  const auto n = static_cast<std::size_t>(thissetsize);
  std::vector<float> ranked;
  std::vector<std::int32_t> order;
  try {
    ranked.resize(n);
    order.resize(n);
  } catch (const std::bad_alloc&) {
    termination::error_stop("QGSTRNK", errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  krrank(thissetsize, rankdown, rankingvalues, ranked, order, errmes);
  auto& longstel = *mvinc3::vars().longstel;
  // The base set's names are read before any is written: the two slots may
  // not overlap, but a copy keeps the order safe whatever the caller passes.
  std::vector<fixed_text::text<12>> names(n);
  std::vector<fixed_text::text<40>> longs(n);
  for (std::size_t k = 0; k < n; ++k) {
    names[k] = stel[static_cast<std::size_t>(origsetelad - 1) + k];
    longs[k] = longstel[static_cast<std::size_t>(origsetelad - 1) + k];
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = static_cast<std::size_t>(order[i] - 1);
    stel[static_cast<std::size_t>(rankedsetelad - 1) + i] = names[p];
    longstel[static_cast<std::size_t>(rankedsetelad - 1) + i] = longs[p];
  }
}

void qgszub(std::string_view action, std::int32_t /*mmnst*/, std::int32_t& numst, std::int32_t numstf,
            std::span<const std::int32_t> ssz, std::span<std::int32_t> szub, std::span<const std::int32_t> szubf,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QGSZUB");
  const auto stop = [&](std::string_view text) {
    termination::status_stop("QGSZUB", text, termination::prog_err_id, errmes);
  };
  if (numstf < numst) return stop("E-NUMST,NUMSTF problem");
  for (std::int32_t i = 1; i <= numstf; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (ssz[k] > szubf[k]) {
      kr_output::kr_to_out("t", 0, "SZUBF(", std::to_string(i), ")=", std::to_string(szubf[k]));
      kr_output::kr_to_out("t", 0, "SSZ(", std::to_string(i), ")=", std::to_string(ssz[k]));
      return stop("E-SZUBF/SSZ problem");
    }
  }
  const std::string_view act = fixed_text::trim_right(action);
  if (act == "e") {
    for (std::int32_t i = 1; i <= numstf; ++i) szub[static_cast<std::size_t>(i - 1)] = ssz[static_cast<std::size_t>(i - 1)];
  } else if (act == "o") {
    for (std::int32_t i = numst + 1; i <= numstf; ++i)
      szub[static_cast<std::size_t>(i - 1)] = ssz[static_cast<std::size_t>(i - 1)];
  } else {
    return stop("E-Unexpected ACTION " + std::string(action));
  }
  numst = numstf;
}

void qgtem(std::int32_t /*mmnst*/, std::int32_t numst, std::span<const char> stelst, std::span<const std::int32_t> elad,
           std::span<const std::int32_t> szub, std::int32_t el2un, std::int32_t numst_own, std::int32_t numss_own,
           termination::status_ref errmes) {
  kr_callinfo::guard g("QGTEM");
  const auto& run = mvinc1::sim();
  mvinc3::allel("p", run.tpstel, errmes);
  auto& e = mvinc3::vars();
  if (!e.stel) return;
  const auto read_slot = [&](std::int32_t k) {
    std::string rec(52, ' ');
    qbgtrc(el2un, k, rec, errmes);
    at(e.stel, k) = std::string_view(rec).substr(0, 12);
    at(e.longstel, k) = std::string_view(rec).substr(12, 40);
  };
  if (run.dopre && run.runtel) {
    for (std::int32_t k = 1; k <= run.tpstel; ++k) read_slot(k);
  } else {
    for (std::int32_t i = 1; i <= numst; ++i) {
      const auto s = static_cast<std::size_t>(i - 1);
      if (stelst[s] != 'f') continue;
      incpar(static_cast<std::int64_t>(elad[s]) + szub[s] - 1, e.mmel, "MMEL", errmes);
      for (std::int32_t k = elad[s]; k <= elad[s] + szub[s] - 1; ++k) read_slot(k);
    }
  }
  clfile(el2un, "delete", errmes);
  // The names the Table file gives must not contradict one another: a set
  // holds each name once, and a subset only names of its big set. The sets
  // and subsets the Command file's extra statements add are not the Table
  // file's: their statements check them (a subset when it is carried out).
  for (std::int32_t i = 1; i <= std::min(numst, numst_own); ++i) {
    const auto s = static_cast<std::size_t>(i - 1);
    if (stelst[s] != 'f' || elad[s] < 1 || szub[s] < 1) continue;
    if (static_cast<std::int64_t>(elad[s]) + szub[s] - 1 > static_cast<std::int64_t>(e.stel->size())) continue;
    if (!names_differ(i, elad[s], szub[s], errmes)) return;
  }
  subsets_hold(std::min(numst, numst_own), numss_own, stelst, elad, szub, errmes);
}

}  // namespace ranked_sets
