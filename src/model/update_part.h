// Pieces of the backsolve and update part of a pass that the main program
// takes on its own: the announcements of the backsolve and of the update,
// the copy of the updated values that the update statements write, and the
// stop after an updated value failed its range test where no redo can help.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"

namespace trov::update_part {

// The copy of the updated values written by the update of pass kstepa of a
// calculation of npassa passes: 3 on odd and 4 on even passes before the
// last; on the last pass 2, or kmstsl + 4 (5, 6, 7) when the calculations
// are extrapolated.
std::int32_t update_copy_number(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl);

// "(Beginning the backsolve after pass k of this n-pass calculation.)" and,
// with several subintervals, the subinterval's number; the same for the
// update.
std::string backsolve_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint);
std::string update_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint);

// The explanation and the stop "E-Updated value out of range" (user error).
void updated_value_out_of_range_stop(termination::status_ref st);

// The WRITE statements to the terminal carried out again for the updated
// values, when writes to the terminal are asked for at every step (wtalls).
void qgwuval(bool wtalls, termination::status_ref st);

}  // namespace trov::update_part
