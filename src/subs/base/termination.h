// Module termination: the fatal stop, the end of run and the warning counters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "subs/base/stop.h"

namespace termination {

// Error classes.
inline constexpr int prog_err_id = 15300;           // internal program error
inline constexpr int user_err_id = 15500;           // user error
inline constexpr int inp_non_recov_err_id = 17000;  // unacceptable input in non-recovery mode
inline constexpr int int_write_err_id = 23200;      // internal write failed
inline constexpr int end_in_read_err_id = 23500;    // end of file during a read
inline constexpr int write_err_id = 23600;          // write failed
inline constexpr int read_err_id = 23700;           // read failed
inline constexpr int alloc_err_id = 24200;          // allocation failed
inline constexpr int dealloc_err_id = 24300;        // deallocation failed

// Stops the run with the class report, the common error format and the end of
// run. Not [[noreturn]]: under an active error-handling context or in recovery
// mode it may return, so call sites are written `error_stop(...); return;`.
void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<std::int32_t> iostatus = std::nullopt,
                std::optional<std::int32_t> unit_nr = std::nullopt);

// The common error format: " ", "(ERROR RETURN FROM ROUTINE:<caller>)", "(<status>)".
void print_original_err_format(std::string_view caller, std::string_view errmes);

// The end of run: summaries, report file, closing of files, exit status
// (4 after an internal error, 2 for a status beginning "E2", 1 for any other
// "E", else 0). Never returns: ends by throwing run_stop.
[[noreturn]] void krstop(std::string_view errmes);

// Warning counters: action "in" adds n to the category's count, "st" sets it.
void krwrn(std::string_view action, std::string_view category, std::int32_t n);

}  // namespace termination
