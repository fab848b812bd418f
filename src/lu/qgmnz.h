// Module qgmnz: the left-hand-side nonzero store (value, row, column arrays)
// that the adapted MA48 analysis and factorisation work on, and its
// enlargement on demand (qgsvramnz), which keeps every existing position.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace qgmnz {

struct qgmnz_state {
  std::vector<float> eqcoef;         // values (1-based in the text: eqcoef[k-1])
  std::vector<std::int32_t> eqrow;   // row indices
  std::vector<std::int32_t> eqcol;   // column indices
  std::int32_t mmnz48 = 0;           // length passed as LA to the forms that take their arrays
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;  // recorded sizes, raised by every enlargement
  std::int32_t failedattempts = 0;   // failed first and second allocation attempts
  std::int32_t enlargements = 0;     // enlargements made
};

qgmnz_state& vars();

// Sets all three arrays to the given length (contents kept where they exist).
void set_size(std::int64_t size);

// Enlarges the arrays chosen by DOWHICH ("3" all three, "fr" values and rows)
// to at least NEWMINVALUE entries. REALLOCNOTDONE comes back true when the
// analysis should compress instead (caller "ma48ag").
void qgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int64_t newminvalue,
               bool& reallocnotdone, termination::status_ref errmes);

}  // namespace qgmnz
