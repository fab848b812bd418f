// Coefficient-value work files and the element work file.
//
// qgrwcv writes or reads all qualifying coefficients to or from one Header
// Array file, one header per coefficient named by its number in four digits
// ("0017"): the Update Work file after a step, the Interval Work file at the
// end of a subinterval, the UC5/UC6/UC7 file of a multi-step calculation,
// and, in the first subinterval, the pre-simulation values on the SLC file.
// The values go through the coefficient-value writer and reader reached by
// the hooks of coefficient_storage.
//
// qgrfe writes the short and long names of all set elements to the element
// work file: direct access, 52-character records (12 characters of name, 40
// of long name), the elements of set s at records elad(s) onwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace value_work_files {

// Length of a record of the element work file.
inline constexpr std::int32_t el2_record = 52;

// act 'w' writes, 'r' reads; cfhtp 'u', 'U' (the UC5/UC6/UC7 file) or 'b'. Stops, tag "QGRWCV": user errors
// "E-Error opening UC567 file: " followed by the file's name, "E-Unable to re-open current SLC file",
// "E-Unable to open UW file"; internal errors "E-Unexpected CFHTP: " followed by cfhtp, "E-Should not be called here",
// "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=" followed by act, "E-Unexpected ACT",
// "E-Unable to open current SLC file for repositioning", "E-Could not go to end of SLC file". Each ends the run.
void qgrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint,
            std::int32_t kmstsl, bool& uwkop, bool usecsnud, termination::status_ref errmes);

// When the element work file cannot be created (a folder of its name, a file there that cannot be replaced, a
// folder the run may not write in) qgrfe says which file and why (the system's reason) and stops with
// "E-EL2UN not open" (user error, tag "QGRFE"); a context that takes the class gives it back, and qgrfe returns
// with el2un naming the unit, having written nothing.
void qgrfe(std::int32_t axtun, std::int32_t& el2un, termination::status_ref errmes);

// The name of the element work file: the Command file's root with ".el2",
// else a free temporary name with that suffix.
std::string el2_file_name(termination::status_ref errmes);

}  // namespace value_work_files
