// Hooks through which the model tables reach routines of higher groups while
// the program runs. The higher group fills them at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "tables/qgbas1.h"

namespace tables_hooks {

struct hooks_t {
  // Number of values of a coefficient ("cs") or variable ("vc") (qgcvsizi8).
  std::function<std::int64_t(std::string_view kind, std::int32_t number, termination::status_ref errmes)>
      qgcvsizi8;
  // The fill switch of new coefficient storage: true with the value to fill
  // with when new values are to be set (qgincf::incflg, qgincf::incfrl).
  std::function<bool(double& value)> initial_fill;

  // The model's storage, reached by number (filled by the model's code):
  // the values of a coefficient, of an update array and of a variable
  // through the caller's pointer records; allocating (or filling again) and
  // releasing one coefficient; the post-sim flags of a set, a subset
  // declaration and a coefficient.
  std::function<void(std::int32_t, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
                     qgbas1::tpcscpointers&, termination::status_ref)>
      qgctp, qgvtp;
  std::function<void(std::int32_t, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&, termination::status_ref)>
      qgutp;
  std::function<void(bool allocate, bool fill, std::int32_t, termination::status_ref)> qgal1cv2;
  std::function<void(std::int32_t, termination::status_ref)> qgda1c;
  std::function<void(std::int32_t, krrun::field_ref psimch, termination::status_ref)> qbsstp, qbsssp, qbscsp;
  // The label of a row of the left-hand side (kreqn1) and its length.
  std::function<void(std::int32_t eqnum, krrun::field_ref label, std::int32_t& lchar, termination::status_ref)> kreqn1;

  // Whether set setno1 lies in set setno2 through a chain of the first numss
  // subset declarations (leaving out those of the post-sim part when asked):
  // answer, the chain's length and its declarations in chain (filled by the
  // value services).
  std::function<void(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t numss,
                     bool& answer, std::int32_t& level, std::span<std::int32_t> chain, termination::status_ref)>
      qbsmis;
};

hooks_t& hooks();

}  // namespace tables_hooks
