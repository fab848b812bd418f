// Sorting, ranking and array helpers of the base library.
//
// Vectors are 1-based in meaning: element 1 is the first element of the span.
// The sorts return the sorting permutation in `order`: after a sort, order(i)
// is the position (from 1) that the value now at position i had before.
// Multi-dimensional arrays have up to seven dimensions and are stored with the
// first index varying fastest; a section is a start and a count per dimension.
// A span shorter than the count or the extents say stops the run with
// "E-Array smaller than the count passed" (internal error, under the
// routine's own tag, its status text not set), which ends the run. Only
// inttot can run under an error-handling context that takes the class (the
// closure analysis's), which gives the stop back: inttot then returns 0,
// having written nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace sorting {

// A range of the quicksort whose last position minus first position is below
// this is finished by a selection sort.
inline constexpr std::int32_t max_simple_sort_size = 8;

// Extents, starts or counts of the seven dimensions of a section operation.
using dims7 = std::array<std::int32_t, 7>;

}  // namespace sorting

// Sorts list(1..numbertosort) ascending, or descending when rankdown, and sets
// order(1..numbertosort). A count of 0 or less changes nothing.
void krqsort(std::int32_t numbertosort, bool rankdown, std::span<float> list,
             std::span<std::int32_t> order);
void krqsorti4(std::int32_t numbertosort, bool rankdown, std::span<std::int32_t> list,
               std::span<std::int32_t> order);
void krqsorti8(std::int32_t numbertosort, bool rankdown, std::span<std::int64_t> list,
               std::span<std::int32_t> order);

// Copies rankingvalues(1..n) into rankedvalues and sorts the copy with krqsort;
// rankedorder2origorder receives the permutation.
void krrank(std::int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<std::int32_t> rankedorder2origorder,
            termination::status_ref errmes);

// copytovector(i) = copyfromvector(i), i = 1..totalsize, converting between
// single (r) and double (d) precision; double to single rounds to nearest.
void krcrtr(std::int64_t totalsize, std::span<const float> copyfromvector,
            std::span<float> copytovector, termination::status_ref errmes);
void krcrtd(std::int64_t totalsize, std::span<const float> copyfromvector,
            std::span<double> copytovector, termination::status_ref errmes);
void krcdtr(std::int64_t totalsize, std::span<const double> copyfromvector,
            std::span<float> copytovector, termination::status_ref errmes);
void krcdtd(std::int64_t totalsize, std::span<const double> copyfromvector,
            std::span<double> copytovector, termination::status_ref errmes);

// array(skip + i) = string(i:i) for every character of string, trailing blanks
// included. dim is the declared size of array, dimnam its name for messages.
// skip is not updated: the caller adds the length.
void krcsca(std::string_view string, std::int32_t dim, std::string_view dimnam,
            std::span<char> array, std::int32_t skip, termination::status_ref errmes);

// Every element of the section s..s+n-1 of arr (extents d) = value.
void krcvar(const sorting::dims7& d, std::span<float> arr, float value, const sorting::dims7& s,
            const sorting::dims7& n, termination::status_ref errmes);
void krcvardbl(const sorting::dims7& d, std::span<double> arr, float value,
               const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes);

// arr2(section) = arr1(section); a count of 0 gives an empty section.
void kreqar(const sorting::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes);
void kreqardbl(const sorting::dims7& d, std::span<const double> arr1, std::span<double> arr2,
               const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes);

// arr2 = arr1 over the whole array.
void kreqr7(const sorting::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            termination::status_ref errmes);

// intproduct = intarray(1) x ... x intarray(numint) in 4-byte arithmetic that
// wraps on overflow; 1 when numint <= 0.
void intprod(std::int32_t numint, std::span<const std::int32_t> intarray,
             std::int32_t& intproduct, termination::status_ref errmes);

// total = intarr(1) + ... + intarr(n) in 4-byte arithmetic that wraps; 0 when
// n is 0. dimarr is not used; n below 0 stops the run.
void inttot(std::int32_t dimarr, std::int32_t n, std::span<const std::int32_t> intarr,
            std::int32_t& total, termination::status_ref errmes);
