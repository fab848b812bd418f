// The averages of the AVC file (qgwavc): for every ordinary coefficient the
// mean of its value before the simulation (read back from the closed SLC
// file) and after it (from the closed UDC file), under the coefficient's
// number ("0001" ...) with its set and element labelling. The file's top
// part and, in post-sim pass 3, its post-sim coefficients come from qgwacv
// with the action "avc" (results/slc_file.h); qgwavc writes the averages
// after the last post-sim pass and closes the AVC file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace avc_file {

// The long name of coefficient csname's averages: its 12-character name,
// then "  (Average values)" padded to 30 characters.
std::string avc_long_name(std::string_view csname);

// Coefficients 1 to numucs whose csow is clear and whose cspostsim is not
// "y" are averaged (an integer coefficient keeps its value before the
// simulation, written as integers). slcfil, udcfil: the names of the SLC and UDC files; avcun:
// the open AVC file, closed and kept here. Tag "QGWAVC". Its stops: "E-Unable to reopen SLC file",
// "E-Unable to reopen UDC file" (user errors, nothing written), "E-Unexpected CSTP: " and the type letter (internal
// error, the averages of the coefficients before it written, the files left open), and, after the files are closed,
// "E-Arithmetic problem encountered during routine QGWAVC" (user error, an arithmetic failure met while averaging).
// It ends the run.
void qgwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            termination::status_ref errmes);

}  // namespace avc_file
