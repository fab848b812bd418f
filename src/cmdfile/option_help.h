// Help on the run options of the start-up dialogue. An answer that begins with
// "?" asks for help: "?" and a code gives the help page of that option, "??"
// gives every page of the screen one after another, with a pause after each
// in which any non-blank answer ends the series. qghop serves the main options
// menu (its series ends with the pages of the program options); qghxo1 serves
// the extra display options screen. Help changes no option.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace option_help {

inline constexpr std::int32_t mmes = 24;  // most lines of a help page
inline constexpr std::int32_t lmes = 79;  // length of a help line

}  // namespace option_help

// Help at the main options menu. caller ("qg" or "mv") is not used. lineop is
// the answer after its "?"; lop (3) the length of a code; option receives the
// code asked for (blank for "??"). Help on NSC or NSE stops the run
// (class user_err_id, "E-Options NSC/NSE no longer available").
void qghop(std::string_view caller, std::string_view lineop, std::int32_t lop, krrun::field_ref option,
           termination::status_ref errmes);

// Help at the extra display options screen (codes DWS, TWC, DPW, DPL, DDC,
// DPN, D1C, DOI, NEL); arguments as for qghop.
void qghxo1(std::string_view lineop, std::int32_t lop, krrun::field_ref option, termination::status_ref errmes);
