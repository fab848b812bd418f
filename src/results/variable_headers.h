// The variable headers of result files: which variables a Solution,
// Equations or Environment file holds, how many components each has, the
// sets each ranges over, their labels, status, value-price-quantity and
// change types.
//
//   wrvars / rdvars  VARS (names, 15 characters) and VNCP (numbers of
//                    components); in the "4b" layout one record "VARS"
//                    followed by the block of names and the block of counts.
//   qgwcva           selects the condensed ("c") or the condensed and
//                    backsolved ("b") variables and writes VCNA, VCAR and
//                    VCLB (wrvcal) and, for "b", VCST (wrvcst) and VPQT.
//   wrvctp           VCTP, the "p"/"c" change types, written with the echo
//                    of the Header Array access off.
//
// whichvar picks the descriptor that ends several long names: "c" "(condensed
// only)", "b" "(condensed+backsolved)", "?" blank.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

// VARS and VNCP of nvar variables (the span sizes are the arrays' capacities).
// Tag "WRVARS". An nvar below 0 or beyond either array stops with "E-NVAR exceeds the arrays" (internal error); a
// context that takes internal errors gives it back, and wrvars returns with nothing written.
void wrvars(std::int32_t unit, std::string_view writetype, char whichvar, std::int32_t nvar,
            std::span<const fixed_text::text<15>> var, std::span<const std::int32_t> vectle,
            termination::status_ref errmes);

// Reads VARS and VNCP into arrays of var.size() entries (name1 names that
// capacity in the block reader's messages); nvar receives the number of
// variables, mmaxle the largest number of components. Without knowreadtype
// the layout comes from the file's XXWT header. Tag "RDVARS". An "ha" file whose names are not of 15 characters
// stops with "E-NCRead/LLVC problem", a "4b" file whose VARS and VNCP counts differ with the check "E 2 110", a
// layout other than "ha" or "4b" with "E-Unexpected ReadType:" and the layout (internal errors); a context that takes
// internal errors gives the stop back, and rdvars returns with nvar and mmaxle as they then stand.
void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::string_view name1,
            std::int32_t& mmaxle, std::int32_t& nvar, std::span<fixed_text::text<15>> var,
            std::span<std::int32_t> vectle, termination::status_ref errmes);

// VCNA, VCAR and VCLB of numvc variables whose argument set numbers are the
// first (total of vcnind) entries of vcstn (dvcstn allocated). Tag "WRVCAL". A vcstn shorter than that total stops
// with "DVCSTN < NVCSTN" (user error, a text without the "E-" in front); it ends the run.
void wrvcal(std::int32_t lunit, std::string_view writetype, char whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            std::span<const fixed_text::text<80>> vclb, termination::status_ref errmes);

// VCST, the status letters of numbvc variables. Tag "WRVCST".
void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, std::span<const char> vcstat,
            termination::status_ref errmes);

// VCTP, the change types of numbvc variables. Tag "WRVCTP". A whichvar other than "c", "b" or "?" stops with
// "E-Unexpected WhichVar:" and the letter (internal error); it ends the run.
void wrvctp(std::int32_t wrunit, std::string_view writetype, char whichvar, std::int32_t numbvc,
            std::span<const char> bvctp, termination::status_ref errmes);

// The variable information of the variables selected by action ("c" or
// "b") among the numvc variables of the model, in model order. vcvpqtype
// holds the value-price-quantity letters (the model tables' vcvpqtype).
// With ignorepostsimsets the set numbers are replaced by the ordinary
// numbering of the sets (stpostsim of numst sets). Tag "QGWCVA". Before anything is written it stops, as internal
// errors, with "E-Unexpected ACTION", "E-Count problem" (the argument set numbers beyond vcstn or dvcstn, or counts
// that do not agree) and "E-Unexpected TempNUMVC" (no variable selected); the stop ends the run.
void qgwcva(char action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            std::span<const char> vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::span<const fixed_text::text<80>> vclb,
            std::span<const char> vcvpqtype, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            std::span<const char> stpostsim, termination::status_ref errmes);
