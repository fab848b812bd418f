// Start sizes of the nonzero store of the LU decomposition. A modeller who
// knows how large the store of a model grows can give the sizes with "start
// with MMNZ = n ;", "start with MMNZ1 = n ;" and "start with MMNZ2 = n ;";
// qgsnz takes these statements up once per run, makes the three sizes agree
// with the LU routines in use, reports them and refuses any other statement
// that begins "start with".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/krcm.h"
#include "lu/qgstmnz.h"

namespace start_sizes {

// caller "qg", "mv" or "ln" ("ln" has no MMNZ2); use48: the MA48 routines
// are used (else MA28). Tag "QGSNZ". Stops with "E-Unexpected CALLER: " and
// the caller (internal error), and, after showing the statement, with the
// text E-Unexpected "start with" statement (user error). The stop ends the run.
void qgsnz(std::string_view caller, bool use48, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace start_sizes
