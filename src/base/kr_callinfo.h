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

// Number of entries on the stack.
std::int32_t stack_depth();

void print_callstack(std::optional<std::string_view> caller = std::nullopt);
void print_time_summary();
void destroy_callinfo();

// Pushes the tag on entry and pops it on every exit. When the run ends by the
// stop exception the stack is left as it was.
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
