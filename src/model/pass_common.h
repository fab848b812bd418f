// Small pieces the parts of a pass share: the report lines of a timed
// stretch, the per-statement times of an action, the trace of debug option
// 240, the simulation's method, where the run stands for the closing of the
// data files, and the writes of the updated values to the terminal again.
#pragma once

#include <string>
#include <string_view>

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_control.h"
#include "runfiles/data_closing.h"
#include "tables/table_store.h"

namespace trov::pass_common {

// "[CPU for <what> is <seconds> seconds.]" (F12.2).
std::string cpu_line(std::string_view what, float seconds);

// The per-statement times of an action cleared before its part, and the
// longest of them reported after it (kind "fm", "sm", "bs", "ud").
void clear_action_times(table_store::alloc_array<float>& times);
void report_longest_actions(std::string_view kind, termination::status_ref st);

// With debug option 240: the date and time, " -- starting " and what starts.
void trace_start(std::string_view what, termination::status_ref st);

// The simulation's method is m ("euler", "gragg", "midpt", "path"; Johansen's
// method runs as one Euler step).
bool method_is(std::string_view m);

// Where the run stands, for the closing of the data files of a part.
data_closing::phase_state phase_of(const model_run& r, const run_control::loop_state& s);

// The WRITE statements to the terminal carried out again for the updated
// values, when writes to the terminal are asked for at every step (wtalls):
// the close of an update, and the updated data of a subinterval made final.
void qgwuval(bool wtalls, termination::status_ref st);

}  // namespace trov::pass_common
