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
// knowreadtype the layout comes from the file's XXWT header.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
            std::span<std::int32_t> elad, bool& eladfound, bool& avail, std::span<char> stelst, std::int32_t mmel,
            std::string_view dname2, std::span<fixed_text::text<12>> stel, std::int32_t& sizestel,
            termination::status_ref errmes);
