// Check-on-read: after the values of a coefficient were read from a header
// that carries set and element labelling, qgcse compares that labelling with
// what the model expects of the coefficient and of the READ's arguments
// (coefficient name, the set of each argument, single-element arguments, the
// element names of each set). By the check-on-read settings a mismatch stops
// the run, gives one warning, or is ignored. Nothing read is changed.
//
// Settings chstel, one letter each: sets, elements, coefficient ("f" fatal,
// "w" warning, "n" no check) and exact checking ("y" or "n"). Without exact
// checking, arguments that name one element or run over one position only
// are left out on both sides and the number of arguments is not compared.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "har/har_setinfo.h"

namespace check_on_read {

inline constexpr std::string_view warning_status = "W-Check-on-read warning";
inline constexpr std::string_view fatal_status = "E:Check-on-read fatal error";

// Whether the settings turn on any check; with none qgcse looks at nothing
// it is given (a read of coefficient values from a work file passes "nnnn"),
// so the reader need not convert the file's labelling for it.
bool any_check(std::string_view chstel);

// rdargsetno / rdargeltno: set and element number (0 for a whole set) of each
// argument of the READ; rssz: positions read along each dimension. ok is true
// when nothing active differed; after a warning it is false and errmes holds
// warning_status. A fatal mismatch stops the run (user error) with errmes
// fatal_status. Tag "QGCSE".
void qgcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
           const std::array<std::int64_t, 7>& rssz, const krbas1_procedures::tphasetandeltinfo& readhasetandeltinfo,
           const krbas1_procedures::tphabasicinfo& thishabasicinfo, bool& ok, termination::status_ref errmes);

}  // namespace check_on_read
