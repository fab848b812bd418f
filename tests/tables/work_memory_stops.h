// What a stop of the work-memory routines shows: the routine's tag in the
// common error format and the line of its class (or its own status text).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/stop_capture.h"

namespace work_memory_test {

inline constexpr const char* already_allocated = "  %% Trying to allocate something already allocated.";
inline constexpr const char* dealloc_failed = "  %% Trying to deallocate something not allocated.";

// The run stopped with the tag in the common format, and `line` was written
// (a class report line, or the status text in parentheses with its blank).
inline ::testing::AssertionResult stopped_with(const test_support::run_result& r, const std::string& tag,
                                               const std::string& line) {
  if (!r.stopped) return ::testing::AssertionFailure() << "the run did not stop";
  const auto lines = test_support::lines_of(r.out);
  if (test_support::find_line(lines, " (ERROR RETURN FROM ROUTINE:" + tag + ")") < 0)
    return ::testing::AssertionFailure() << "no return from " << tag << " in:\n" << r.out;
  if (test_support::find_line(lines, line) < 0)
    return ::testing::AssertionFailure() << "no line '" << line << "' in:\n" << r.out;
  return ::testing::AssertionSuccess();
}

// The run stopped for freeing an array that is not allocated (class dealloc_err_id,
// status 1): the report names the failure, not the routine.
inline ::testing::AssertionResult stopped_freeing(const test_support::run_result& r) {
  if (!r.stopped) return ::testing::AssertionFailure() << "the run did not stop";
  if (test_support::find_line(test_support::lines_of(r.out), dealloc_failed) < 0)
    return ::testing::AssertionFailure() << "no deallocation report in:\n" << r.out;
  return ::testing::AssertionSuccess();
}

}  // namespace work_memory_test
