// The subtotals of a simulation as the parts of a pass share them: their
// definitions over the shocks (the shocks of the first pass, and again over
// the closure and shocks of the accurate run of a complementarity
// simulation), and the subtotals that come from the approximate run of a
// complementarity simulation, with the subtotal work files held while a run
// computes no subtotals.
#pragma once

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_context.h"

namespace trov::run_control::pass_subtotals {

// The subtotals that the Command file defines over the shocks just read:
// their definitions go to the subtotal work file (named after the Solution
// file), which the passes read to mark the columns of every subtotal. Their
// count must be the one the set-up found. Again (every "subtotal" statement
// read once more, numbered from 1): over the shocks of another closure.
void define_subtotals(model_run& r, step_data::step_columns& step, termination::status_ref st, bool again = false);
// The subtotals defined once more over the closure and shocks in force (the
// accurate run of a complementarity simulation); their count must be
// mvinc5::nsubto.
void define_subtotals_again(run_context& c, termination::status_ref st);

// The accurate run of a subinterval whose subtotals are those of the
// approximate run (complementarity subtotals = approximate).
bool subtotals_from_approximate_run(const run_context& c);
// At the top of the column loop of a closing calculation: in such an accurate
// run the subtotal count and the PNS and ENS work files come back (the
// subtotal results of the approximate run are on the ENS file, which must be
// open). True in such a run: only the cumulative column is extrapolated.
// With subtotals and the ENS file not open it stops with
// "E-Expect ENSOP true here" (internal error, tag "QGPROG") and still returns
// true.
bool approximate_subtotals_back(run_context& c, termination::status_ref st);

// The subtotal work files of a run that computes no subtotals: their open
// flags cleared and kept, and given back.
void hold_subtotal_files(loop_state& s);
void give_back_subtotal_files(loop_state& s);

}  // namespace trov::run_control::pass_subtotals
