// The services of higher groups that the model tables, and the groups above
// them up to the model, call while the program runs: the number of values of
// a coefficient or variable and the subset test with its chain search (both
// of the value services, entered when the program is loaded), and the model's
// storage reached by number (entered by the main program at start-up from
// the descriptor of the model that runs). Calls go through `call` (see
// base/base_hooks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/base_hooks.h"
#include "base/termination.h"
#include "tables/qgbas1.h"

namespace tables_hooks {

struct table {
  // Number of values of a coefficient ("cs") or variable ("vc") (qgcvsizi8).
  // Filled by values/values_hooks.cpp.
  std::int64_t (*qgcvsizi8)(std::string_view kind, std::int32_t number, termination::status_ref errmes) = nullptr;

  // The model's storage, reached by number: the values of a coefficient, of
  // an update array and of a variable through the caller's pointer records;
  // allocating (or filling again) and releasing one coefficient.
  // Filled by model/storage_hooks.cpp.
  void (*qgctp)(std::int32_t csno, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
                qgbas1::tpcscpointers&, termination::status_ref) = nullptr;
  // Filled by model/storage_hooks.cpp.
  void (*qgvtp)(std::int32_t vcno, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
                qgbas1::tpcscpointers&, termination::status_ref) = nullptr;
  // Filled by model/storage_hooks.cpp.
  void (*qgutp)(std::int32_t csno, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&,
                termination::status_ref) = nullptr;
  // Filled by model/storage_hooks.cpp.
  void (*qgal1cv2)(bool allocate, bool fill, std::int32_t csno, termination::status_ref) = nullptr;
  // Filled by model/storage_hooks.cpp.
  void (*qgda1c)(std::int32_t csno, termination::status_ref) = nullptr;

  // Whether set setno1 lies in set setno2 through a chain of the first numss
  // subset declarations (leaving out those of the post-sim part when asked):
  // answer, the chain's length and its declarations in chain.
  // Filled by values/values_hooks.cpp.
  void (*qbsmis)(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t numss, bool& answer,
                 std::int32_t& level, std::span<std::int32_t> chain, termination::status_ref) = nullptr;
};

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

}  // namespace tables_hooks
