// Module mvinc3: the element names of all sets (one table, set after set) and
// the stack of index values used while statements are carried out, with
// their allocators.
#pragma once

#include "base/termination.h"

namespace mvinc3 {

struct mvinc3_state {
  std::optional<std::vector<fixed_text::text<12>>> stel;      // element names, mmel
  std::optional<std::vector<fixed_text::text<40>>> longstel;  // their long names, mmel
  std::int32_t mmel = 0;
  std::int64_t mmeli8 = 0;
  std::optional<std::vector<std::int32_t>> iins_values_stack;
  std::int32_t dim_iins_values_stack = 0;
};

mvinc3_state& vars();

// "p": mmel := max(n, 1) and allocate stel and longstel filled with blanks.
// "d": free both (contents lost), then as "p". Tag "ALLEL ".
void allel(std::string_view action, std::int32_t n, termination::status_ref errmes);

// "p": allocate the index-value stack with n entries. "d": keep the current
// values, free the stack and allocate it with n entries, or with the fallback
// m when n cannot be had; the old values go back to the front, as many as fit.
// Tag "QBAIINSVSK".
void qgaiinsvsk(std::string_view action, std::int32_t n, std::int32_t m, termination::status_ref errmes);

}  // namespace mvinc3
