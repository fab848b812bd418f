// Row and column scaling of a sparse matrix by the method of Curtis and Reid:
// logarithmic factors R (rows) and C (columns) that make the sum over the
// nonzero entries of (ln|a(i,j)| + R(i) + C(j)) squared least, found by a
// conjugate-gradient iteration in single precision. The caller scales each
// entry by exp(R(i)) * exp(C(j)).
//
// mc29a works on an M by N matrix and reports through its IFAIL argument;
// mc19ax works on a square matrix, reports its outcome in IFAIL of the common
// data mc19b and writes its messages to the terminal and LOG. Arrays are spans
// with 1-based meaning; every size argument is checked against its span.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "lu/mc19b.h"

// Sets the message unit of mc19b to its initial value.
void bdmc19();

// Square matrix of order n with na entries. r and c of length n; w is n by 5.
// Sizes that do not fit their arrays (N or NA) count as an order below 1
// (IFAIL 1).
void mc19ax(std::int32_t n, std::int32_t na, std::span<const float> a,
            std::span<const std::int32_t> irn, std::span<const std::int32_t> icn,
            std::span<float> r, std::span<float> c, std::span<float> w,
            termination::status_ref errmes);

// M by N matrix with ne entries. r of length m, c of length n, w of length
// 2m + 3n. lp: unit of the error message (0 or less: none). ifail 0, -1 (m or
// n below 1, or an array shorter than m, n or 2m + 3n) or -2 (ne below 1, or
// beyond the entry arrays).
void mc29a(std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const float> a,
           std::span<const std::int32_t> irn, std::span<const std::int32_t> icn,
           std::span<float> r, std::span<float> c, std::span<float> w, std::int32_t lp,
           std::int32_t& ifail);
