// The update part of a pass: the update statements of the model's blocks
// (update_blocks::run_block) with their data files, after a servant's or
// master's stop point; then the close of the update (the updated values
// made the next pass's, the data files of the part closed, its times), which
// also follows a solve that asked for a redo. Besides: the copy of the
// updated values that the update statements write, the announcement of the
// update, and the stop after an updated value failed its range test where no
// redo can help. (The writes of the updated values to the terminal again are
// pass_common::qgwuval.)
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "model/run_context.h"

namespace trov::run_control::update_part {

// go_on when the pass updates nothing (the final updates are not done, on
// the last pass of a one-calculation run); close_update; end_of_attempt for
// the path method under automatic accuracy before the accepted end; end_run
// when a servant is told to stop.
part_result update(run_context& c, termination::status_ref st);
// go_on (the pass is done), newton_step, end_of_attempt (contsi cleared:
// the subinterval is redone) or end_run (a servant's end). A Newton
// correction due with none left to do stops with "E-Expect NEWTCA > 0"
// (internal error, tag "QGPROG").
part_result close_update(run_context& c, termination::status_ref st);

// The copy of the updated values written by the update of pass kstepa of a
// calculation of npassa passes: 3 on odd and 4 on even passes before the
// last; on the last pass 2, or kmstsl + 4 (5, 6, 7) when the calculations
// are extrapolated.
std::int32_t update_copy_number(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl);

// "(Beginning the update after pass k of this n-pass calculation.)" and,
// with several subintervals, the subinterval's number.
std::string update_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint);

// The explanation and the stop "E-Updated value out of range" (user error).
void updated_value_out_of_range_stop(termination::status_ref st);

}  // namespace trov::run_control::update_part
