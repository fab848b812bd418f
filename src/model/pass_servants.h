// Servants and their master at the points inside the parts of a pass:
// before an update each looks for the other's stop, the close of an update
// that cleared contsi, the end of a calculation; and what the servant part
// shares with them (which calculations the servants do, the master's look
// for a servant's stop, debug option 142's pause, elapsed times).
//
// They keep their state in the run context's servant_state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::pass_servants {

// Before an update: a servant looks for its master's stop (told to stop, it
// ends its run: end_run); a master looks for a servant's stop (one stopped:
// the subinterval is redone, contsi cleared, and the update does not run:
// close_update). go_on: the update runs.
part_result before_update(run_context& c, termination::status_ref st);
// The close of an update that cleared contsi: a servant tells its master and
// ends its run (end_run); a master with automatic accuracy stops its running
// servants and waits for them before the redo (end_of_attempt).
part_result update_failed(run_context& c, termination::status_ref st);
// The end of a calculation: a servant writes its Output file and ends its
// run (end_run); the elapsed time after the first solve.
part_result calculation_done(run_context& c, termination::status_ref st);

// The slot of calculation k (1 to 3) in the servant tables; whether a
// servant does calculation k.
std::size_t slot(std::int32_t k);
bool handed_out(std::int32_t k);
// The elapsed time since a base taken by stamp::take.
void elapsed_since(const stamp& base, std::string_view text, termination::status_ref st);
// After a servant stopped the master's course and the master waited for
// the others: the only way on is a redo of the subinterval. Any other jump
// stops with "E-Unexpected MasterJumpsTo:" and the code (internal error, tag
// "QGPROG"), the stop flag left set.
void take_jump(servant_state& m, termination::status_ref st);
// The master looks for a servant's stop; when one stopped it waits for the
// others, for the calculations in use of the step's record. True when the
// subinterval is to be redone (contsi cleared).
bool master_looks(loop_state& s, servant_state& m, const step_data::step_columns& step, termination::status_ref st);
// Debug option 142: a pause where master and servants look at each other's
// files, for one answer line. A servant started by its master has no
// terminal (its standard input is empty): it says so and goes on, where the
// master or a servant run by hand waits for the line.
void pause_142(std::string_view text, termination::status_ref st);

}  // namespace trov::run_control::pass_servants
