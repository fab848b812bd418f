// Files written by other compilers' run times. Unformatted sequential files
// written by builds of the suite whose run time frames records with variable
// markers cannot be read directly; when the run asks for it (run-control
// position 12) the general opener hands every existing Header Array or
// unformatted file to krcvbf, which tests it and, for a file in the foreign
// layout, writes a converted temporary copy whose name it gives back. The
// user's file is never changed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace foreign_records {

// Number of temporary names krlahcvb tries.
inline constexpr int maxtry = 30;
// Suffix of the temporary copies.
inline constexpr std::string_view copy_suffix = ".tmg";

}  // namespace foreign_records

// isconv 1 and convnm the name of a converted copy when one was made; otherwise
// isconv 0 and convnm = filnam. Reads the conversion switch. A convnm shorter
// than filnam stops with "E-CONVNM not long enough" (internal error, tag
// "KRCVBF"), which a context that takes internal errors gives back, krcvbf then
// returning with isconv 0 and convnm the cut name; with the switch on it stops
// as krlahcvb does.
void krcvbf(std::string_view filnam, std::int32_t& isconv, krrun::field_ref convnm,
            termination::status_ref errmes);

// The test and the conversion; echcon non-zero prints a note of the conversion.
// Stops, tag "KRLAHCVB" (internal errors): "E-CONVNM not long enough" (convnm
// shorter than filnam), "E-Unexpected CMPILE" (a compiler name that says no
// layout), "E-Could not do file conversion" (every one of the maxtry copies
// failed); no temporary name stops through krlahtmn. A context that takes the
// class gives the stop back, and krlahcvb returns with isconv 0 and convnm
// filnam (cut to its length).
void krlahcvb(std::string_view filnam, std::int32_t echcon, std::int32_t& isconv, krrun::field_ref convnm,
              termination::status_ref errmes);
