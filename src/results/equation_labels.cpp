// Labels of the rows of the left-hand side.
#include "results/equation_labels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"

namespace {

// Finds the equation that owns a row by walking the equations in order and adding up their row
// counts, then splits what is left of the row number into one position per index set. The result
// goes to the caller's text field, with its length in lchar. Without the naming tables the label
// is just the row number. A row beyond the last equation and a set number out of range end in the
// same stop.
constexpr std::string_view tag = "KREQN0";

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

}  // namespace

void kreqn0(std::int32_t eqnum, bool stav, std::int32_t /*mmnst*/, std::int32_t numst,
            std::span<const std::int32_t> ssz, std::span<const char> stelst, std::span<const std::int32_t> elad,
            bool stelav, std::int32_t mmel, std::span<const fixed_text::text<12>> stel, bool eqav,
            std::int32_t /*mmneq*/, std::int32_t numeq, std::span<const fixed_text::text<20>> eqnam,
            std::span<const std::int32_t> eqnind, std::span<const char> eqstat, bool useqst, std::int32_t deqstn,
            std::span<const std::int32_t> eqstn, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (!stav || !stelav || !eqav) {
    const std::string label = "number " + std::to_string(eqnum);
    char_.set(label);
    lchar = static_cast<std::int32_t>(label.size());
    return;
  }
  if (numeq <= 0) {
    termination::status_stop(tag, "E-EQBLNO problem no 1", termination::prog_err_id, errmes);
    return;
  }
  const auto usable = static_cast<std::int32_t>(std::min({eqnam.size(), eqnind.size(), eqstat.size()}));
  const std::int32_t stn_count = std::min<std::int32_t>(deqstn, static_cast<std::int32_t>(eqstn.size()));
  std::int64_t before = 0;  // rows of the counted equations before this one
  std::int32_t first_index = 0;  // position in eqstn of this equation's first index set
  for (std::int32_t e = 0; e < numeq && e < usable; ++e) {
    const auto k = static_cast<std::size_t>(e);
    const std::int32_t nind = eqnind[k];
    const std::int32_t from = first_index;
    // Advanced before the status test because a skipped equation still has its stretch in eqstn;
    // otherwise the next equation would read the wrong sets.
    first_index += nind;
    if (useqst && eqstat[k] != 'c') continue;
    if (nind < 0 || first_index > stn_count) break;
    std::int64_t rows = 1;
    for (std::int32_t j = 0; j < nind; ++j) {
      const std::int32_t set = eqstn[static_cast<std::size_t>(from + j)];
      if (set < 1 || set > numst || set > static_cast<std::int32_t>(ssz.size())) {
        termination::status_stop(tag, "E-EQBLNO problem no 1", termination::prog_err_id, errmes);
        return;
      }
      rows *= std::max(ssz[static_cast<std::size_t>(set - 1)], 0);
    }
    // With eqnum from 1, before stays below eqnum. For equations of 4 and 6 rows and eqnum 7, the
    // first is passed (4 < 7) and the row is component 3 of the second. An equation over an empty
    // set has no rows and is passed too, so no size is zero in the divisions below.
    if (before + rows < eqnum) {
      before += rows;
      continue;
    }
    // Row eqnum is component eqnum - before of this equation; the first index
    // runs fastest.
    std::string label = trimmed(eqnam[k].view());
    if (nind > 0) {
      // Counted from 0 for the remainders. With sizes 2 and 3, component 4 gives rest 3: 3 % 2 + 1
      // = 2, then rest 1: 1 % 3 + 1 = 2, so the positions are (2,2).
      std::int64_t rest = eqnum - before - 1;
      label += "(";
      for (std::int32_t j = 0; j < nind; ++j) {
        const auto s = static_cast<std::size_t>(eqstn[static_cast<std::size_t>(from + j)] - 1);
        const std::int32_t size = ssz[s];
        const auto pos = static_cast<std::int32_t>(rest % size) + 1;
        rest /= size;
        if (j > 0) label += ",";
        // Position 0 marks a set without an elad entry and leads to the plain number below.
        const std::int64_t at = s < elad.size() ? static_cast<std::int64_t>(elad[s]) + pos - 1 : 0;
        if (s < stelst.size() && stelst[s] == 'k' && at >= 1 && at <= mmel &&
            at <= static_cast<std::int64_t>(stel.size())) {
          label += "\"" + trimmed(stel[static_cast<std::size_t>(at - 1)].view()) + "\"";
        } else {
          label += std::to_string(pos);
        }
      }
      label += ")";
    }
    char_.set(label);
    lchar = static_cast<std::int32_t>(std::min(label.size(), char_.size()));
    return;
  }
  termination::status_stop(tag, "E-EQBLNO problem no 1", termination::prog_err_id, errmes);
}
