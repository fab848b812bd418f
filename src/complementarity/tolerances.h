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

// iscmdf: a Command file is in use (without one every tolerance is the default and no statement is looked at). The
// stored Command file is the run's, handed down by the caller (as the statement routines take it). Called once, after
// the Auxiliary Table file is read, when the model has complementarities. Errors in the statements stop the run (class
// user_err_id): "E-real value complementarity tolerance not valid", "E-Complementarity name not found",
// "E-conflict in setting complementarity tolerance"; a table that cannot be allocated stops it with
// "E-Cannot allocate TOLSET" (allocation failure). Tag "QGCPBT". Each ends the run.
void qgcpbt(bool iscmdf, const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace complementarity
