// Ranked sets, set-size bounds and the element file.
//
// qgstrnk writes the element names of a ranked set: the elements of a base
// set in the order of one ranking value per element, up or down. qgszub
// checks the sizes of the sets of an earlier run against the bounds read with
// them and adopts the sizes as bounds. qgtem brings the element names back
// from the temporary element file (52-character records: name, long name)
// and deletes that file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace ranked_sets {

// Names and long names (mvinc3) from origsetelad in the order of
// rankingvalues(1..thissetsize), ascending or (rankdown) descending, to
// rankedsetelad onward.
void qgstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, std::span<fixed_text::text<12>> stel, std::span<const float> rankingvalues,
             termination::status_ref errmes);

// action "e": szub(i) = ssz(i) for every set of the file; "o": only for the
// sets numst+1..numstf. numst becomes numstf. Stops with "E-NUMST,NUMSTF problem", "E-SZUBF/SSZ problem"
// or "E-Unexpected ACTION " followed by action (internal errors, tag "QGSZUB"); it ends the run.
void qgszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            std::span<const std::int32_t> ssz, std::span<std::int32_t> szub, std::span<const std::int32_t> szubf,
            termination::status_ref errmes);

// The names of the sets 1 .. numst_own and the subsets 1 .. numss_own (those
// of the Table file, before the Command file's extra statements) are checked:
// no name twice in a set, no name of a subset missing from its big set; a
// contradiction stops the run as a damaged Table file (user error, tag "QGTEM", after a message naming the
// file): "E-Duplicate element \"" followed by the name and the set, or "E-Element \"" followed by the name,
// the subset and the set. It ends the run.
void qgtem(std::int32_t mmnst, std::int32_t numst, std::span<const char> stelst, std::span<const std::int32_t> elad,
           std::span<const std::int32_t> szub, std::int32_t el2un, std::int32_t numst_own, std::int32_t numss_own,
           termination::status_ref errmes);

}  // namespace ranked_sets
