// Listings of array values as lines of numbers. kroardie writes a slice of an
// integer, single-precision or double-precision array (the values at start,
// start+jump, ...) five a line, or four a line with comment lines that label
// them with the elements of the row and column sets, as text data files show
// them. kroaie and kroare are its 4-byte front ends for integer and
// single-precision arrays; krtoai, krtoar and krtoardi list values without
// labels, for the diagnostic print-outs of the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

// The set tables of the labels: sets numbered from 1 (set s is entry s-1 of
// stelst and elad); elad is the 1-based position in stel of the set's first
// element name; stelst "k" when the set's element names are known.
void kroardie(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
              std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
              std::span<const char> stelst, std::span<const std::int64_t> elad, std::int64_t mmel,
              std::span<const fixed_text::text<12>> stel, termination::status_ref errmes);

// kroardie for a 4-byte integer array, with 4-byte sizes, positions and element addresses.
void kroaie(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes);

// kroardie for a single-precision array, with 4-byte sizes, positions and element addresses.
void kroare(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes);

// Unlabelled listings of number values (elements start, start+jump, ... of
// array, dim its declared length), five a line, routed by act ("t", "f", "b",
// "u"). Nothing is written when number is 0 or less; a range outside the array
// stops the run.
void krtoai(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes);
void krtoar(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes);
// The same for whichever one of the three arrays is chosen, with 8-byte sizes.
void krtoardi(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              termination::status_ref errmes);
