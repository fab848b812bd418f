// What the linear system of one pass needs to know about the shocks (qgprs):
// the status letter of every column for the whole simulation and for every
// subtotal ("n" endogenous, "x" exogenous, "s" shocked), the pass's shock of
// every column (its share of the total, shock_partition.h), on the first
// step the first-step shocks of the second and third calculations, the map
// from columns to left-hand-side columns, and which variables' submatrices
// are needed. Called once before the simulation with both shock switches off
// (letters only) and then once for each pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "closure/shock_partition.h"

namespace shock_passes {

struct qgprs_args {
  std::int32_t swkun = 0;  // the simulation work file (shock section)
  std::int32_t sbtun = 0;  // the subtotal work file
  std::int32_t kstep = 1, kstepa = 1, nstep = 1, ksint = 1, nsint = 1;
  std::int32_t kmstsl = 1;
  char newtan = 'u';       // "u" usual shocks, "c" with the Newton shock, "n" the Newton shock alone
  bool fmrhsc = false, strhs = false;  // the pass's shock vector is wanted
  closure_shocks::pass_setting setting;
};

// Works on the tables of modules mvinc1, mvinc5 and qbqgcom1 (shenv, xshock,
// xshoc2, xshoc3, lhsmap, cumcol, mstsol, smnd, the subtotal lists).
void qgprs(const qgprs_args& a, termination::status_ref errmes);

}  // namespace shock_passes
