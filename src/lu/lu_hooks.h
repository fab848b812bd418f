// The services of higher groups that the LU layer calls at run time: the
// label of a left-hand-side row (the model's equation tables) and of a
// column of the condensed system (the result files). The providing groups
// fill the entries when the program is loaded or the model is installed;
// the LU routines call through `call` (see base/base_hooks.h). While an
// entry is empty, the LU layer names a row or column by its number
// ("number 17"), as the label routines themselves do when the model's tables
// are not at hand.
#pragma once

#include <cstdint>
#include <string>

#include "base/base_hooks.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace lu_hooks {

using status_ref = termination::status_ref;

struct table {
  // The label of row eqnum of the left-hand side; lchar its length.
  void (*kreqn1)(std::int32_t eqnum, krrun::field_ref label, std::int32_t& lchar, status_ref errmes) = nullptr;
  // The label (variable and component) of column colno of the condensed
  // system's left-hand side; length its length.
  void (*eqdvlh)(std::int32_t colno, krrun::field_ref label, std::int32_t& length, status_ref errmes) = nullptr;
};

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

// The label of a row, and of a column of the condensed system: through the
// table when its entry is filled, else "number " and the number.
std::string row_label(std::int32_t eqnum, status_ref errmes);
std::string column_label(std::int32_t colno, status_ref errmes);

}  // namespace lu_hooks
