// The set and element headers of Solution, Equations and SLC files, as read
// back by a later run: the known-elements letters, the element addresses and
// the element names of the sets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

// Reads "ELST" (setting numst to its number of strings), the element
// addresses ("ELAD", or derived from the sizes stsz of the sets whose letter
// is "k") and the element names "STEL" (in the "4b" layout, the per-set
// records "Ennn" when the file has no "STEL"). eladfound: "ELAD" was on the
// file; avail: the elements were read; sizestel: the number of names read.
// dname and dname2 name the dimensions mmnst and mmel in messages. Without
// knowreadtype the layout comes from the file's XXWT header. Tag "RDSTE2". Its stops, all internal errors:
// "E-NCRead problem" (ELST letters of another length), "N1 /= NUMST" and "N1 /= STSZ(I)" (texts without the "E-" in
// front: "4b" counts that do not agree), "E-Expect STSZ at least zero", "E-Unexpected STELST:" and the letter,
// "E-NEltExpect too large" (fewer names than the sets hold), "E-MMEL not large enough",
// "E-Not room for elements of set in STEL", "E - too many sets" (spelled with blanks around the dash: a "4b" set past
// 999 without STEL). Each ends the run.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
            std::span<std::int32_t> elad, bool& eladfound, bool& avail, std::span<char> stelst, std::int32_t mmel,
            std::string_view dname2, std::span<fixed_text::text<12>> stel, std::int32_t& sizestel,
            termination::status_ref errmes);
