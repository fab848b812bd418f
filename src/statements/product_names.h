// Element names of a product set: each name is a name of the first set cut to
// len1 characters, "_" and a name of the second set cut to len2 characters,
// the first set's element varying fastest. With f and g the longest name
// lengths of the two sets: f+g <= 11 keeps both whole; otherwise f > 5 with
// g < 6 cuts the first to 11-g, f > 5 with g > 5 cuts them to 6 and 5, and
// f <= 5 cuts the second to 11-f. When two elements of one set give the same
// cut name (ignoring letter case) no name is written and doneok is false.
#pragma once

#include <cstdint>
#include <span>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

// eltun 0: the names are in stel (positions from 1); otherwise they are the
// 52-character records of the element scratch file on eltun.
void qgelpr(std::int32_t eltun, std::int64_t mmel, std::span<fixed_text::text<12>> stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view stnam3, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, krrun::field_ref prbel1,
            krrun::field_ref prbel2, std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno,
            krrun::field_ref origprobelt1, krrun::field_ref origprobelt2, termination::status_ref errmes);
