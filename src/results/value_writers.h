// Writing the values of one coefficient, one updated coefficient or one
// variable, whole or a part of it, to one destination.
//
//   qgwcvva        the full writer: a Header Array header ("har", "han"), a
//                  text data-file array ("txt", or "ter" for the terminal),
//                  a paged display on the Display file ("dsp"), or a copy
//                  into an array of the caller ("arr-gaps" keeps each value
//                  at its place in the whole array, "arr-nogaps" puts them
//                  one after another). The part is given per argument by the
//                  set it ranges over (the declared set or a subset of it) or
//                  by one fixed element.
//   qgwcuvv        the short form: the whole array in row order, kind "uc"
//                  standing for the updated values of a coefficient.
//   parse_subsets  the chains of subset declarations from each set ranged
//                  over up to the argument's declared set.
//
// The value routines reach qgwcvva and qgwcuvv through their hook table
// (values/values_hooks.h), filled in results_hooks.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "values/values_hooks.h"

namespace value_writers {

inline constexpr std::int32_t max_args = 15;
inline constexpr std::int32_t max_subset_steps = 60;

using args15 = std::array<std::int32_t, max_args>;

// The arguments of qgwcvva (the record of the value routines' hook table).
using qgwcvva_args = values_hooks::qgwcvva_args;

// Tag "QGWCVVA".
void qgwcvva(const qgwcvva_args& a, termination::status_ref errmes);

// Tag "QGWCUVV".
void qgwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             termination::status_ref errmes);

// For each of the nind arguments that ranges over a set (localargeltno 0):
// nssmap(i) the number of subset steps from localargsetno(i) up to
// fullargsetno(i), negated when the set ranged over is not of type "n"; the
// declarations of the steps follow one another in ssdecn; ssmpsk holds per
// step the start of that subset's element map less 1 (positive count) or the
// declaration number (negative count). Tag "parse_subsets".
void parse_subsets(std::int32_t nind, args15& nssmap, std::span<std::int64_t> ssmpsk, std::span<std::int32_t> ssdecn,
                   bool ignorepostsimss, std::int32_t localnumsstouse, const args15& localargeltno,
                   const args15& localargsetno, const args15& fullargsetno, termination::status_ref errmes);

// The long name of a Header Array write (blank, "%none%" or given).
std::string header_long_name(std::string_view csvctp, std::int32_t csvcno, std::string_view speclname);

}  // namespace value_writers
