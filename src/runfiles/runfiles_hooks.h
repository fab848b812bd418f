// The services of the result-file group that the run files call while opening
// the new files of a run: the model identity of an existing Equations file
// (rmodel), the history text of each new file (qgwhs) and the set elements of
// an earlier run's SLC file (rdste2), filled by the result-file group; and the
// value routines' switch that sends released coefficients to the CVL file
// (cvl_values), filled by the value routines; and, in a servant, the master's
// Command-file name from the servant's Job Info file (servant_cmffile, into
// mslave::mastercmffile), filled by the multi-step group. The groups fill the
// entries when the program is loaded (see base/base_hooks.h); the run files call
// through base_hooks::call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace runfiles_hooks {

struct table {
  // Filled by results/results_hooks.cpp.
  void (*rmodel)(std::int32_t unit, bool knowreadtype, std::string_view readtype, krrun::field_ref model,
                 std::int32_t& versio, krrun::field_ref modeli, termination::status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*qgwhs)(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
                std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
                termination::status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*rdste2)(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
                 std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
                 std::span<std::int32_t> elad, bool& eladfound, bool& avail, std::span<char> stelst,
                 std::int32_t mmel, std::string_view dname2, std::span<fixed_text::text<12>> stel,
                 std::int32_t& sizestel, termination::status_ref errmes) = nullptr;
  // Whether the values of the coefficients that the data pass releases go to
  // the CVL file (the switch of the value routines' storage).
  // Filled by values/values_hooks.cpp.
  void (*cvl_values)(bool wrcvl) = nullptr;
  // A servant: reads its master's Command-file name into
  // mslave::mastercmffile.
  // Filled by multistep/servant_hooks.cpp.
  void (*servant_cmffile)(termination::status_ref errmes) = nullptr;
};

// Registrations, not run state: the run-wide reset leaves them alone.
table& hooks();

using base_hooks::call;

}  // namespace runfiles_hooks
