// Help of the command-driven choice of components (commands a, s, m, w, c, f,
// q and ?).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

// line: the typed command line; startp: the position after the "?". No word
// after it gives the general help; each word gives the detailed help of the
// legal command (one of the mmcomm words of legcom, case ignored) it names.
// bname, sname: descriptions of the old and the new status.
void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, std::span<const std::string> legcom, termination::status_ref errmes);
