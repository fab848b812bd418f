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
#include "closure/step_data.h"

namespace shock_passes {

// The shocks of one pass in the step's record: the totals read again from
// the shock work file on swkun (header "SHOC", or "SHCI" in the accurate
// run of a complementarity simulation; their count into tshock), then by
// the Newton action newtan: "u" their shares in the pass (qgpshk), "c" the
// shares with the Newton shock added, "n" the Newton shock alone. The record
// then holds shares. Every routine that prepares a pass's shocks (qgprs,
// the right-hand sides, the step after its first solve, a servant's first
// pass) reads them through this one routine; another letter stops the run in
// the name of the caller with "E-Unexpected NEWTAN" (internal error), nothing
// read.
void pass_shares(std::string_view caller, std::int32_t swkun, std::string_view header,
                 const closure_shocks::pass_place& pass, const closure_shocks::pass_setting& setting, char newtan,
                 step_data::step_columns& step, termination::status_ref errmes);

struct qgprs_args {
  std::int32_t swkun = 0;  // the simulation work file (shock section)
  std::int32_t sbtun = 0;  // the subtotal work file
  std::int32_t kstep = 1, kstepa = 1, nstep = 1, ksint = 1, nsint = 1;
  std::int32_t kmstsl = 1;
  char newtan = 'u';       // "u" usual shocks, "c" with the Newton shock, "n" the Newton shock alone
  bool fmrhsc = false, strhs = false;  // the pass's shock vector is wanted
  closure_shocks::pass_setting setting;
};

// The step's data go through the record step: its sizes, the status letters
// (shenv), the pass's shocks (shock, xshock, xshoc2, xshoc3) and the
// right-hand-side columns it clears (cumcol, mstsol). Besides, it works on
// the closure lists of mvinc1 and mvinc5 (excmp, shcomp, exlst, shlst, the
// subtotal lists), the map lhsmap and qbqgcom1's smnd.
void qgprs(const qgprs_args& a, step_data::step_columns& step, termination::status_ref errmes);

}  // namespace shock_passes
