// The services of higher groups that the closure, shock and subtotal routines
// call at run time: the model identity and the variable headers that an
// Environment file carries (written and read by the result files), the pivot
// threshold the closure step settles and the Newton shock (the LU layer), the
// file with the closure and shocks that the master writes for each servant
// (the multi-step group), and the copy of a coefficient's values that a shock
// statement takes (the result files). The providing groups fill the entries
// when the program is loaded; the closure routines call through `call` (see
// base/base_hooks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"
#include "values/values_hooks.h"

namespace closure_hooks {

using status_ref = termination::status_ref;

struct table {
  // The item MODL: written in layout "ha" or "4b", read (layout from the
  // file's XXWT header unless knowreadtype), reported on a unit (0: the
  // terminal and the LOG file).
  // Filled by results/results_hooks.cpp.
  void (*wmodel)(std::int32_t thisunit, std::string_view writetype, std::string_view model,
                 std::int32_t modelversion, std::string_view modelidentifier, status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*rmodel)(std::int32_t unit, bool knowreadtype, std::string_view readtype, krrun::field_ref model,
                 std::int32_t& versio, krrun::field_ref modeli, status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*tmodel)(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
                 status_ref errmes) = nullptr;
  // The variable names (VARS) and their numbers of components (VNCP) of nvar
  // variables; the reader returns nvar and the largest number of components
  // (mmaxle) and checks them against the capacity of its arrays (their sizes).
  // Filled by results/results_hooks.cpp.
  void (*wrvars)(std::int32_t unit, std::string_view writetype, char whichvar, std::int32_t nvar,
                 std::span<const fixed_text::text<15>> var, std::span<const std::int32_t> vectle,
                 status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*rdvars)(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::string_view name1,
                 std::int32_t& mmaxle, std::int32_t& nvar, std::span<fixed_text::text<15>> var,
                 std::span<std::int32_t> vectle, status_ref errmes) = nullptr;
  // The pivot threshold U of the run, from an old LU file open on luunit, the
  // Command file or the terminal, kept within 0.01 to 1 and reported.
  // Filled by lu/lu_hooks.cpp.
  void (*lnusp)(bool useolu, std::int32_t luunit, float& u, const krcm::cmf_store& cmf, status_ref errmes) = nullptr;
  // The shock of the Newton correction variable in a shock vector: "add" sets
  // it to 1, "only" sets it to 1 and every other shock to 0.
  // Filled by lu/lu_hooks.cpp.
  void (*qgnwsh)(std::string_view action, std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam,
                 std::span<const std::int32_t> shcmp, std::int32_t tshock, std::span<float> shock,
                 status_ref errmes) = nullptr;
  // The current values of a coefficient (or variable), whole or the part
  // its argument information names, copied into a real array without gaps
  // (destination "arr-nogaps"): shocks taken from a coefficient.
  // Filled by results/results_hooks.cpp.
  void (*qgwcvva)(const values_hooks::qgwcvva_args& a, status_ref errmes) = nullptr;
  // The closure as it stands before the closure statements (the
  // complementarities): every letter of the numcvc variables of the
  // condensed system "u" from sksset + 1 (dsset letters in subset), every
  // count 0, then the variables added for complementarity statements in their
  // fixed places. A model with complementarities needs a Command file
  // (iscmdf).
  // Filled by complementarity/complementarity_hooks.cpp.
  void (*qgcpbc)(std::int32_t numvc, std::span<const fixed_text::text<15>> vcnam, std::span<const char> vcstat,
                 std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam,
                 std::span<const std::int32_t> cvcncp, std::span<std::int32_t> excmp,
                 std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset, std::span<char> subset,
                 bool iscmdf, status_ref errmes) = nullptr;
};

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

}  // namespace closure_hooks
