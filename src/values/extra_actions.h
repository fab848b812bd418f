// Extra statements of the Command file at run time (after the keywords
// xfile, xset, xsubset, xwrite, xdisplay and xtransfer). The main program
// reads their actions, one per statement, from the extra-statement work file
// and hands each to qgdeac, which sends it to the routine that carries out a
// model statement of that kind, so an extra statement behaves exactly like a
// model statement, and records the last action done.
//
// TRANSFER statements belong to the result files, a group above this one,
// reached through the value routines' hook table.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace extra_actions {

// Carries out one action: actp "rd", "wr", "ds" (READ, WRITE, DISPLAY), "st" (SET), "ss" (SUBSET) or "tr" (TRANSFER) of
// statement igno. lsactp and lsacno (two letters and a number) receive the last action done: "wr" and the statement for
// a write, "st"/"ss" and the set/subset number for a SET or SUBSET statement, "tr" for a transfer and "??" for a read
// or display (the number unchanged for those three). Low-memory mode (lowmem), an unknown action kind and a subset of
// an unexpected kind stop the run (class prog_err_id): "E-Cannot work when LOWMEM is true", "E-Unexpected ACTP: "
// followed by actp, "E-Unexpected SETTP: " followed by the set's kind letter. Each ends the run. sertab is passed on to
// the SET routine, doud to the TRANSFER routine. Tag "QGDEAC".
void qgdeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab,
            krrun::field_ref lsactp, std::int32_t& lsacno, bool doud, termination::status_ref errmes);

}  // namespace extra_actions
