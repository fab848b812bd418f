// The tolerances of the complementarity state checks: qgcpbt carries out the
// Command-file statements
//   complementarity tolerance = <value> [<name>] ;             (both)
//   complementarity expression_tolerance = <value> [<name>] ;  (cpeactol)
//   complementarity variable_tolerance = <value> [<name>] ;    (cpbactol)
// and gives every complementarity of the table (module mvcomp) both
// tolerances. Each one comes from, in this order: a statement naming that
// complementarity; a statement of the same kind without a name; a
// "complementarity tolerance =" statement without a name; the default
// 2.0E-5. Setting one tolerance twice for the same scope (all, or one named
// complementarity) is an error.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "tables/krcm.h"

namespace complementarity {

inline constexpr float default_tolerance = 2.0E-5f;

// iscmdf: a Command file is in use (without one every tolerance is the
// default and no statement is looked at). The stored Command file is the run's,
// handed down by the caller (as the statement routines take it). Called once, after
// the Auxiliary Table file is read, when the model has complementarities. Errors
// in the statements stop the run (class user_err_id). Tag "QGCPBT".
void qgcpbt(bool iscmdf, const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace complementarity
