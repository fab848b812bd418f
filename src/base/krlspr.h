// Adding one range of component numbers to a comma-separated output line.
#pragma once

#include <cstdint>

#include "base/krrun.h"
#include "base/termination.h"

// Adds the range rngst..rngend ("7" or "7-12") to line, whose first actwid
// characters are usable and whose first curend characters are in use. The
// first range of a line follows one blank, later ones ", ". When the range
// does not fit, the line is closed with ",", printed (mode "u", unit lunit)
// and restarted with the range alone. With mustpr the line is then printed
// and emptied (curend 0).
void krlspr(std::int32_t lunit, krrun::field_ref line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, termination::status_ref errmes);
