// Installation constants and the memory estimate. Values that depend on the
// installation, the operating system or the number formats are asked for by
// key: krbnf1 hands out integer constants, krbnfc text constants; a key that
// is not in the table stops the run; krwopsys names the operating system
// (install_constants.cpp). krhmem estimates, by trial allocations,
// how many megabytes the program could still allocate
// (memory_trials.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace install_constants {

// First trial size of the memory estimate, its stopping gap and its upper
// bound, in reals of "chprl" bytes; the number of arrays of one trial.
inline constexpr std::int64_t first_trial_bytes = 1048576;
inline constexpr std::int64_t mingap_bytes = 10485760;
inline constexpr std::int64_t max_trial = 2147483647;
inline constexpr std::int64_t narraytouse = 4;

// A trial of the memory estimate: true when four arrays of `bytes_each` bytes
// could all be obtained at once. They are released before it returns.
using memory_trial = std::function<bool(std::int64_t bytes_each)>;

// The trial that krhmem uses: non-throwing allocations that are never touched.
bool allocation_trial(std::int64_t bytes_each);

// The search of krhmem (upward doubling, then bisection) with the given trial;
// returns the megabytes found allocatable. Bounds out of order after the first
// search stop the run with "E-MAXSUCC,MINFAIL problem" (internal error, tag
// "KRHMEM"); it ends the run.
float memory_search(const memory_trial& trial, termination::status_ref errmes);

}  // namespace install_constants

// The integer constant of key (trailing blanks of key ignored, case
// significant). Stops, tag "KRBNF1" (internal errors): "E-Unexpected key" for a
// key not in the table; "E-Unexpected OpSystem:" followed by the 7-character
// name for an operating-system key on a system that is neither. A context that
// takes internal errors gives the stop back, and krbnf1 returns with value
// unchanged.
void krbnf1(std::string_view key, std::int32_t& value, termination::status_ref errmes);

// The text constant of key, blank-padded or cut to chst's length; length is the
// constant's own length. A key not in the table stops with "E-Unexpected key"
// (user error, tag "KRBNFC"); a context that takes user errors gives it back,
// and krbnfc returns with chst and length unchanged and the text in errmes.
void krbnfc(std::string_view key, krrun::field_ref chst, std::int32_t& length,
            termination::status_ref errmes);

// The operating system the program was built for ("windows" or "unix"),
// blank-padded or cut.
void krwopsys(krrun::field_ref text, termination::status_ref errmes);

// Estimates the allocatable memory in megabytes (rmbyte) and prints it with
// the caller's text saying when the estimate is made. Stops as memory_search does.
void krhmem(std::string_view text, float& rmbyte, termination::status_ref errmes);
