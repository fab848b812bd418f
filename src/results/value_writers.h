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

// Tag "QGWCVVA". Its stops, its own and its steps', internal errors unless said: of the destination,
// "E-Invalid WriteTo value:" and the word (user error), "E-Unexpected LocalWriteTo for copying to DBL: " and the word,
// "E-Expect UseArgInfo true in arr-nogaps case"; of the coefficient, "E - csno out of range",
// "E-Write for updated postsim /= n", "E-Write for updated without formula", "E-Write for updated not real",
// "E-Cannot copy to out array in integer case here", "E-Expect CSTP real here"; of the variable,
// "E - vcno out of range", "E-Impossible write for variable and update", "E-Cannot write subbed out variable"
// (user error); "E - bad csvctp (cs/vc)" (neither "cs" nor "vc"), "E-This NIND (V3) not implemented yet" (more
// than 15 arguments, or a pointer rank over 9 for a header or copy), "E-Invalid input ArgSet/EltNo information",
// "E-Invalid input ArgSetNo information", the stops of parse_subsets, "E-Storage smaller than the array",
// "E-Not implemented for NIND>10 [text write]" and "E-Not implemented for PointerDim>9" (a pointer rank over 9 for a
// text write or a display), and those of the writers it calls. The stop ends the run.
void qgwcvva(const qgwcvva_args& a, termination::status_ref errmes);

// Tag "QGWCUVV". A writeto other than "dsp", "han", "har", "ter" or "txt" stops with
// "E-Invalid WriteTo value for QGWCUVV: " and the word, a csvctp other than "cs", "vc" or "uc" with
// "E-Unexpected CSVCTP: " and the word (internal errors, nothing written); the stop ends the run. Otherwise it stops
// as qgwcvva does.
void qgwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             termination::status_ref errmes);

// For each of the nind arguments that ranges over a set (localargeltno 0):
// nssmap(i) the number of subset steps from localargsetno(i) up to
// fullargsetno(i), negated when the set ranged over is not of type "n"; the
// declarations of the steps follow one another in ssdecn; ssmpsk holds per
// step the start of that subset's element map less 1 (positive count) or the
// declaration number (negative count). Tag "parse_subsets". A set ranged over that is not a subset of the full
// argument set stops with "E-Not a subset", more steps than ssmpsk or ssdecn hold with "E-Too many subset steps"
// (internal errors); the stop ends the run.
void parse_subsets(std::int32_t nind, args15& nssmap, std::span<std::int64_t> ssmpsk, std::span<std::int32_t> ssdecn,
                   bool ignorepostsimss, std::int32_t localnumsstouse, const args15& localargeltno,
                   const args15& localargsetno, const args15& fullargsetno, termination::status_ref errmes);

// The long name of a Header Array write (blank, "%none%" or given).
std::string header_long_name(std::string_view csvctp, std::int32_t csvcno, std::string_view speclname);

}  // namespace value_writers
