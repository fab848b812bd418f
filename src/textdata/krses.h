// The argument text of an array: "(" and, per argument, its set name, or the
// name of the one element it stands for between double quotes, separated by
// a given character, then ")"; used in echoes and headings of written arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

// Builds the text of the first n arguments into sech (blank-padded) and its
// length into lsech. Per argument k: element number 0, the trimmed name of
// set setno(k); a negative element number, "%" and the running count of such
// arguments; a set whose element status (stelst) is not "k", the element
// number in digits; otherwise the element's name (from stel at stadd of the
// set + element number - 1, trimmed) between double quotes. The tables are
// numbered from 1 (element 0 of each span). n 0 or less gives an empty text.
// A text longer than sech stops the run: "E-SECH too small" (class prog_err_id,
// tag "KRSES3"); so does a set number outside the tables:
// "E-Set number out of range". The text is put in errmes first; the stop ends
// the run.
void krses3(std::int32_t n, std::span<const std::int32_t> setno, std::span<const std::int32_t> eltno, char sep,
            std::span<const fixed_text::text<12>> stnam, std::span<const char> stelst,
            std::span<const std::int32_t> stadd, std::span<const fixed_text::text<12>> stel, krrun::field_ref sech,
            std::int32_t& lsech, termination::status_ref errmes);
