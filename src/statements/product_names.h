// Element names of a product set: the name of an element of the first set,
// "_" and the name of an element of the second set, the first set's element
// varying fastest. When the longest names of the two sets (f and g) are too
// long together (f + g > 11), one or both sets are shortened: the second to
// 11 - f characters when f <= 5, else the first to 11 - g when g <= 5, else
// both to 6 and 5. A shortened name is the set's first letter in capitals and
// the element's position, then the element's name (once, when it begins with
// that prefix already); its first characters are kept. When two shortened
// names of one set agree there (letter case ignored) no name is made and
// doneok is false, with the two names and their positions. Names kept in
// memory get long names: the two full names joined by ".".
#pragma once

#include <cstdint>
#include <span>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

// eltun 0: the names are in stel (positions from 1); otherwise they are the
// 52-character records of the element scratch file on eltun.
// Arguments (in, out or in-out; size; meaning):
//   eltun         in      scalar            0: names in stel; otherwise the unit of the element scratch file
//   mmel          in      8-byte scalar     allocated length of stel
//   stel          in-out  array of mmel     element names; the product's are written from stelt3 (eltun 0)
//   stnam1        in      text              name of the first set; its first letter prefixes shortened names
//   stnam2        in      text              name of the second set; its first letter prefixes shortened names
//   stnam3        in      text              unused here: name of the product set, which no name or message needs
//   stelt1        in      8-byte scalar     position of the first set's first name
//   stelt2        in      8-byte scalar     position of the second set's first name
//   stelt3        in      8-byte scalar     position of the product's first name
//   size1         in      8-byte scalar     size of the first set (fits in 32 bits)
//   size2         in      8-byte scalar     size of the second set (fits in 32 bits)
//   doneok        out     flag              the names were made
//   prbel1        out     text field of 12  first of the two shortened names that clash (else blank)
//   prbel2        out     text field of 12  second of them (else blank)
//   prben1        out     8-byte scalar     position of the first in its set (else 0)
//   prben2        out     8-byte scalar     position of the second in its set (else 0)
//   probsetno     out     scalar            1 or 2: the set whose shortened names clash (else 0)
//   origprobelt1  out     text field of 12  full name of the first clashing element
//   origprobelt2  out     text field of 12  full name of the second clashing element
//   errmes        out     status text       blank, or "E-..." on failure
void qgelpr(std::int32_t eltun, std::int64_t mmel, std::span<fixed_text::text<12>> stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view stnam3, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, krrun::field_ref prbel1,
            krrun::field_ref prbel2, std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno,
            krrun::field_ref origprobelt1, krrun::field_ref origprobelt2, termination::status_ref errmes);
