// Listing lines of a character array, one message each.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

// Writes elements first .. first+count-1 of lines (numbered from 1; dim its
// declared size) through the output routing with mode act and unit, each
// element as one message. count below 0, first below 1 or a range beyond the
// array stops the run.
void krtoac(std::string_view act, std::int32_t unit, std::int32_t dim, const krdup1::name_list& lines,
            std::int32_t first, std::int32_t count, termination::status_ref errmes);
