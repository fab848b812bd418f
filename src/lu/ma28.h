// The MA28 family: analyse-factorise, refactorise and solve a sparse
// unsymmetric square system in single precision.
//
// ma28ax checks the entries, sums duplicates, permutes the matrix to block
// lower triangular form (mc23ax) and factorises the diagonal blocks with the
// engine ma30ax, leaving in A/ICN the off-diagonal blocks (permuted in place
// by mc22a) followed by the LU factors, in IKEEP the row lengths and
// permutations, and in W the growth estimate (mc24a). ma28bx places new values
// with the same pattern into that structure (ma28dx) and refactorises with the
// same pivots (ma30bx); ma28c solves with the factors (ma30c). Settings and
// figures travel through the package data of ma28_data.
//
// Arrays are passed as spans; element i of a span is entry i+1 of the array,
// and the N by k arrays (IKEEP N by 5, IW N by 8 or N by 5) are column-major.
// Every size argument is checked against the length of the span it governs
// before it is used: a size that does not fit its storage is reported like a
// size out of range, never used to address past the end.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

// Analyse-factorise. IFLAG as in the package's table of result codes.
void ma28ax(std::int32_t n, std::int32_t nz, std::span<float> a, std::int32_t licn,
            std::span<std::int32_t> irn, std::int32_t lirn, std::span<std::int32_t> icn,
            float u, std::span<std::int32_t> ikeep, std::span<std::int32_t> iw,
            std::span<float> w, std::int32_t& iflag, termination::status_ref errmes);

// Block lower triangular form of the matrix held row by row from A(1)
// (lengths LENR). IW is N by 5, IW1 N by 2. IDISP(1) returns -1 when the
// matrix is structurally singular and ABORT is set, -2 when LICN is too small.
void mc23ax(std::int32_t n, std::span<std::int32_t> icn, std::span<float> a, std::int32_t licn,
            std::span<std::int32_t> lenr, std::span<std::int32_t> idisp,
            std::span<std::int32_t> ip, std::span<std::int32_t> iq,
            std::span<std::int32_t> lenoff, std::span<std::int32_t> iw,
            std::span<std::int32_t> iw1, termination::status_ref errmes);

// Permutes in place the nz entries of a matrix held row by row (lengths
// LENROW, input order) to the row order |IP| and column numbers by |IQ|.
// IW is N by 2, IW1 of length NZ.
void mc22a(std::int32_t n, std::span<std::int32_t> icn, std::span<float> a, std::int32_t nz,
           std::span<std::int32_t> lenrow, std::span<const std::int32_t> ip,
           std::span<const std::int32_t> iq, std::span<std::int32_t> iw,
           std::span<std::int32_t> iw1);

// Growth estimate of the factors held row by row from A(1) into W(1).
void mc24a(std::int32_t n, std::span<const std::int32_t> icn, std::span<const float> a,
           std::int32_t licn, std::span<const std::int32_t> lenr,
           std::span<const std::int32_t> lenrl, std::span<float> w);

// Refactorisation with the pattern and pivots of an earlier ma28ax. A(1..NZ)
// hold the new values with rows IVECT and columns JVECT. IW is N by 5.
void ma28bx(std::int32_t n, std::int32_t nz, std::span<float> a, std::int32_t licn,
            std::span<const std::int32_t> ivect, std::span<const std::int32_t> jvect,
            std::span<std::int32_t> icn, std::span<const std::int32_t> ikeep,
            std::span<std::int32_t> iw, std::span<float> w, std::int32_t& iflag,
            termination::status_ref errmes);

// Places the new values into the structure. IW1 is N by 3, IW N by 2; w1
// returns the largest absolute value placed. IFLAG 0, N+1 (duplicates summed),
// -12 or -13.
void ma28dx(std::int32_t n, std::span<float> a, std::int32_t licn,
            std::span<const std::int32_t> ivect, std::span<const std::int32_t> jvect,
            std::int32_t nz, std::span<std::int32_t> icn, std::span<const std::int32_t> lenr,
            std::span<const std::int32_t> lenrl, std::span<const std::int32_t> lenoff,
            std::span<const std::int32_t> ip, std::span<const std::int32_t> iq,
            std::span<std::int32_t> iw1, std::span<std::int32_t> iw, float& w1,
            std::int32_t& iflag, termination::status_ref errmes);

// True when the factors recorded in IKEEP and IDISP fit 1..LICN, so that the
// refactorisation and the solve address nothing past the arrays: counts not
// negative, the L part and the pivot of a row inside it, the rows filling
// exactly the places IDISP gives, the off-diagonal blocks before them and the
// permutations naming rows and columns 1..N.
bool ma28_structure_fits(std::int32_t n, std::int32_t licn, std::span<const std::int32_t> ikeep,
                         std::span<const std::int32_t> idisp);

// Solve with the factors: mtype 1 A x = b, otherwise the transposed system.
// RHS holds b on entry and x on return; W is work of length N. Returns false,
// touching nothing, when the sizes given do not fit the arrays or the factors
// recorded in IKEEP and IDISP (the solve has no result code of its own).
bool ma28c(std::int32_t n, std::span<const float> a, std::int32_t licn,
           std::span<const std::int32_t> icn, std::span<const std::int32_t> ikeep,
           std::span<float> rhs, std::span<float> w, std::int32_t mtype);
