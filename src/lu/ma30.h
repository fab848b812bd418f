// The elimination engine of the MA28 family and its numerical companions.
//
// ma30ax factorises the diagonal blocks of a matrix already in block lower
// triangular form (as ma28ax leaves it) by Gaussian elimination with Markowitz
// pivoting under a threshold test, keeping the active part of a block in a row
// file (A/ICN) and a column file (IRN), compressing either (ma30d) when room
// runs short. It leaves the LU factors row by row in pivotal order and the
// permutations. ma30bx repeats the elimination for new values in the fixed
// structure and pivot order; ma30c solves with the factors (A x = b or the
// transposed system). The package data of ma28_data carry their settings and
// results.
//
// All arrays are 1-based in meaning: element i of a span is entry i+1 of the
// array. Positions and counts are 4-byte in the arrays (the factors are laid
// out for the LU file) and 64-bit in the arithmetic that could pass 2^31.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

// The engine. nn the order; icn/a the row file (length licn); irn the column
// file (length lirn); lenr, lenrl, ip, iq and the list arrays of length nn;
// idisp of length 2 in and out; u the threshold, clamped in place. The
// caller guarantees the spans are at least as long as the lengths given
// (ma28ax checks them). lastc and nextc chain the columns of the count
// lists, which exist only when NSRCH is above nn; nextc is touched only then.
// lastc is written in every case: it also marks the pivot row's columns
// (minus each one's offset from the pivot in the row's copy) while the other
// rows of the pivot column are updated and their fill-ins enter the column
// file, which needs ipc of those same columns. So lastc never shares
// storage with ipc: ma28ax passes IW columns 6 and 7 for lastc and nextc
// whatever NSRCH is, also where the classic convention lets both share ipc's
// column 1 (NSRCH not above the order, no column chains). IW has its eight
// columns either way.
// Arguments (in, out or in-out; size; meaning):
//   nn      in      scalar         order of the whole matrix
//   icn     in-out  array of licn  row file: column indices; out: those of the factors
//   a       in-out  array of licn  row file: values; out: the LU factors row by row
//   licn    in      scalar         length of the row file
//   lenr    in-out  array of nn    length of each row; out: of each row of the factors
//   lenrl   out     array of nn    entries of each factor row that belong to L
//   idisp   in-out  array of 2     start and end of the factor part of the row file
//   ip      in-out  array of nn    row permutation (block form in, pivot order out)
//   iq      in-out  array of nn    column permutation (block form in, pivot order out)
//   irn     out     array of lirn  work: the column file (row numbers) of the current block
//   lirn    in      scalar         length of the column file
//   lenc    out     array of nn    work: number of entries of each column
//   ifirst  out     array of nn    work: start of the chain of rows and columns of each count
//   lastr   out     array of nn    work: backward row chains; at the end the step of each pivot row
//   nextr   out     array of nn    work: forward row chains
//   lastc   out     array of nn    work: backward column chains (NSRCH > nn); always the pivot row's column marks
//   nextc   out     array of nn    work: forward column chains; untouched unless NSRCH > nn
//   iptr    out     array of nn    work: first position of each active row
//   ipc     out     array of nn    work: first position of each column; at the end its step (< 0: nonzero pivot)
//   u       in-out  scalar         pivot threshold, clamped to 0..0.9999 in place
//   iflag   out     scalar         0 success, otherwise the failure or warning code
//   errmes  in      status text    unused here: the engine reports through iflag alone; kept for ma28ax's sake
void ma30ax(std::int32_t nn, std::span<std::int32_t> icn, std::span<float> a, std::int32_t licn,
            std::span<std::int32_t> lenr, std::span<std::int32_t> lenrl,
            std::span<std::int32_t> idisp, std::span<std::int32_t> ip,
            std::span<std::int32_t> iq, std::span<std::int32_t> irn, std::int32_t lirn,
            std::span<std::int32_t> lenc, std::span<std::int32_t> ifirst,
            std::span<std::int32_t> lastr, std::span<std::int32_t> nextr,
            std::span<std::int32_t> lastc, std::span<std::int32_t> nextc,
            std::span<std::int32_t> iptr, std::span<std::int32_t> ipc, float& u,
            std::int32_t& iflag, termination::status_ref errmes);

// Compresses the active part iactiv..itop of a row file (reals true: values
// move with the indices) or of the column file (reals false, a unused): free
// places (index 0) are squeezed out towards itop, the n rows (columns) of the
// current block whose iptr lies in the active part get their new first
// positions, and iactiv becomes the lowest place used. Counts the compression
// in ICNCP or IRNCP of the engine's results.
void ma30d(std::span<float> a, std::span<std::int32_t> icn, std::span<std::int32_t> iptr,
           std::int32_t n, std::int64_t& iactiv, std::int64_t itop, bool reals);

// Numerical refactorisation in the structure and pivot order of an earlier
// ma30ax. w (real) and iw (integer) are work arrays of length n. iflag: 0, a
// positive row (smallest pivot ratio below EPS) or minus the row that failed.
void ma30bx(std::int32_t n, std::span<const std::int32_t> icn, std::span<float> a,
            std::int32_t licn, std::span<const std::int32_t> lenr,
            std::span<const std::int32_t> lenrl, std::span<const std::int32_t> idisp,
            std::span<const std::int32_t> ip, std::span<const std::int32_t> iq,
            std::span<float> w, std::span<std::int32_t> iw, std::int32_t& iflag,
            termination::status_ref errmes);

// Forward and back substitution with the factors: mtype 1 solves A x = b,
// any other value the transposed system. x holds b on entry, x on return;
// w is work of length n. The largest value discarded for singular steps goes
// to RESID of the engine's solve block.
void ma30c(std::int32_t n, std::span<const std::int32_t> icn, std::span<const float> a,
           std::int32_t licn, std::span<const std::int32_t> lenr,
           std::span<const std::int32_t> lenrl, std::span<const std::int32_t> lenoff,
           std::span<const std::int32_t> idisp, std::span<const std::int32_t> ip,
           std::span<const std::int32_t> iq, std::span<float> x, std::span<float> w,
           std::int32_t mtype);
