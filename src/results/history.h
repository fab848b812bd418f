// The history text every new file of a run carries: which program made it,
// when, from which Command file and with which multi-step method.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace history {

inline constexpr std::int32_t mmhist = 20;  // lines of the history
inline constexpr std::int32_t line_length = 60;

}  // namespace history

// Writes the history of the file open on lunit. ftype: "header" or "text" (an
// updated data file), "eq4" (Equations file), "slc" (SLC file) or "sl4"
// (Solution file). nmstsl and mstsl(1..dmstsl) give the multi-step
// calculations and their step counts; method is "euler", "midpt" or "gragg".
// A text file gets the lines as comments (" ! " before each); every other
// kind gets the history header of a Header Array file. Tag "QGWHS". An ftype other than these stops with
// "E-Unexpected FTYPE: " and the word, a method other than these (for "header", "text" and "sl4") with
// "E-Unexpected METHOD" (internal errors, both before anything is written); a failed write of a text file's line
// stops with the caller's status text as a write error. The stop ends the run.
void qgwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
           std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
           termination::status_ref errmes);
