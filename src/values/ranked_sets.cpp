// Ranked sets, set-size bounds and the element file.
#include "values/ranked_sets.h"

#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "startup/direct_records.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"

namespace ranked_sets {

using table_store::at;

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
           std::span<const std::int32_t> szub, std::int32_t el2un, termination::status_ref errmes) {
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
}

}  // namespace ranked_sets
