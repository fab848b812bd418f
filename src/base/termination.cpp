// The fatal stop's entries, which every group calls: error_stop and
// out_of_memory make the stop's status text and hand the steps that print and
// report (start-up's, startup/fatal_stop.h) through the base hook table, so
// that nothing they call can call back into the stop's own files; with the
// small routines kept with them.
#include "base/termination.h"

#include <algorithm>
#include <string>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/run_state.h"
#include "fileio/fio.h"

namespace termination {
namespace {

termination_state g;
const bool g_reg = run_state::add_reset([] { g = termination_state{}; });

// A program that links the fatal stop's entries without the steps behind them
// (start-up's) cannot report its error: it says which entry is missing and
// ends as after an internal error, at once.
[[noreturn]] void not_linked(std::string_view entry) {
  std::string message(base_hooks::not_linked_text.substr(2));  // without its "E-"
  message += entry;
  immediate_stop(message, 4);
}

}  // namespace

termination_state& vars() { return g; }

void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  // The program is stopping (stays set even when this routine returns).
  {
    std::string st(status_width, ' ');
    krsstp(true, st);
  }

  // The stop's status text, made here once: the caller's text with "E-" put
  // before it when it does not begin "E", in a copy with room for that
  // prefix. Callers pass texts of their own length (often unpadded); the copy
  // is at least as wide as a usual status text, so that class reports are not
  // cut short. The steps change it only where the class report gives the
  // stop a text of its own (a write error's "E-WRITE ERROR", say).
  const std::size_t width = std::max(errmes.size(), status_width) + 6;
  std::string work;
  if (!termination::is_error(errmes)) work = "E-";
  work += fixed_text::trim_left(errmes);
  work = fixed_text::pad(work, width);

  auto* steps = base_hooks::hooks().error_stop;
  if (steps == nullptr) not_linked("error_stop");
  // Returns when an error-handling context lets the caller carry on.
  steps(caller, work, error_type, iostatus, unit_nr);
}

void out_of_memory(std::string_view caller, std::string_view what) {
  constexpr std::string_view status = "E-Insufficient memory";
  auto* steps = base_hooks::hooks().out_of_memory;
  if (steps == nullptr) not_linked("out_of_memory");
  steps(caller, what, status);
  // An error-handling context gave the stop back (one left active by the
  // failure itself, say): the caller cannot go on, and the run ends here.
  krstop(status);
}

void read_stop(std::string_view caller, int ios, std::int32_t unit, status_ref errmes) {
  if (ios == fio::iostat_end) {
    error_stop(caller, errmes.view(), end_in_read_err_id, std::nullopt, unit);
  } else {
    error_stop(caller, errmes.view(), read_err_id, ios, unit);
  }
}

bool status_stop(std::string_view caller, std::string_view text, int error_type, status_ref errmes,
                 std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  errmes.set(text);
  error_stop(caller, text, error_type, iostatus, unit_nr);
  // Given back: the caller's status reads as an error also where the text
  // does not begin "E-" (it was printed as it is).
  if (!errmes.is_error() && errmes.size() > 0) errmes.set("E-" + std::string(text));
  return false;
}

}  // namespace termination

namespace {
constexpr std::string_view krflsf_tag = "KRFLSF";
}  // namespace

void krflsf(std::string_view fname, termination::status_ref suffix, std::int32_t& lsuffix) {
  kr_callinfo::guard guard(krflsf_tag);
  const std::size_t dot = fname.find('.');
  suffix.set(dot == std::string_view::npos ? std::string_view() : fname.substr(dot));
  lsuffix = std::max(1, fixed_text::len_trim(suffix.view()));
}
