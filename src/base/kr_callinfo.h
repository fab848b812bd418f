// Module kr_callinfo: the routine call stack, tracing and the profile.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

namespace kr_callinfo {

void init_callinfo(float time_limit, bool trace, std::int32_t mx_dep);

// Enters a routine. The identity of the name text (its address) is stored, and
// the pop must pass the very same stored text.
void callinfo_push(std::string_view rname, std::optional<std::int32_t> info_level = std::nullopt);
void callinfo_pop(std::string_view rname, std::optional<std::int32_t> info_level = std::nullopt);
// Leaves a routine when its entry is on top (the same stored text), as
// callinfo_pop does, and returns true; otherwise changes nothing and returns
// false. Never ends the run: for clean-up code that must not stop.
bool callinfo_drop(std::string_view rname, std::optional<std::int32_t> info_level = std::nullopt) noexcept;

// Number of entries on the stack.
std::int32_t stack_depth();

void print_callstack(std::optional<std::string_view> caller = std::nullopt);
void print_time_summary();
void destroy_callinfo();

// Pushes the tag on entry and pops it on every exit. When the run ends by the
// stop exception the stack is left as it was.
//
// The one destructor that may end the run: the pop on a normal exit checks
// that the guard's own entry is on top, and when it is not (a routine inside
// pushed without popping) it prints the abort report with the call stack and
// ends the run, as an unbalanced callinfo_pop does. The check cannot move to
// an explicit call, since a guard has no other place that runs on every exit,
// and it cannot wait: only here are both names known, and every later call
// stack, trace and profile would name the wrong routines. It never throws
// while another exception unwinds the stack (it then leaves the stack alone),
// so the stop exception from it reaches main as from any other stop.
class guard {
 public:
  explicit guard(std::string_view tag, std::optional<std::int32_t> level = std::nullopt)
      : tag_(tag), level_(level), uncaught_(std::uncaught_exceptions()) {
    callinfo_push(tag_, level_);
  }
  ~guard() noexcept(false) {
    if (std::uncaught_exceptions() == uncaught_) callinfo_pop(tag_, level_);
  }
  guard(const guard&) = delete;
  guard& operator=(const guard&) = delete;

 private:
  std::string_view tag_;
  std::optional<std::int32_t> level_;
  int uncaught_;
};

}  // namespace kr_callinfo
