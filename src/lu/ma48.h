// The MA48 drivers for a whole sparse matrix in coordinate form:
//   ma48a / ma48ag  analysis: checks, block triangular form, pivot choice per
//                   block by a trial elimination (the adapted form works on
//                   the nonzero store of qgmnz and grows it on demand);
//   ma48b / ma48bg  factorisation with that pivot sequence (JOB 1, 2, 3; the
//                   adapted form also 81 and growth on demand);
//   ma48c           solve with iterative refinement and error estimates;
//   ma48d           the block solve along the block triangular form;
//   mc41a           the reverse-communication 1-norm estimator.
// Argument order and meanings are the same in both forms; arrays
// are passed by their first element and are 1-based in the text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/termination.h"
#include "lu/lu_common.h"

void ma48a(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la, float* a,
           std::int32_t* irn, std::int32_t* jcn, std::int32_t* keep, const float* cntl, const std::int32_t* icntl,
           std::int32_t* iw, std::int32_t* info, float& rinfo);

// Where the published form writes an error message, the adapted form stops the
// run (internal errors, tag "MA48AG", the text in errmes) with
// "E-Expect M and N > 0", "E-Expect NE > 0", "E-Expect LA >= 2*NE" or
// "E-Unexpected JOB" (INFO(1) -1, -2, -3, -6); the stop ends the run. An entry
// with an index out of range stops it with "E-Index out of range in MA48AG" and
// a duplicate entry with "E-Duplicate entry" (both after the entry is shown),
// which end the run too (no context open in the step takes them; were one
// given back, the entry would be left out and the analysis would go on).
// Growing the store stops as qgmnz::qgsvramnz does.
void ma48ag(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t* keep,
            const float* cntl, const std::int32_t* icntl, std::int32_t* iw, std::int32_t* info, float& rinfo,
            std::int32_t mmdebg_loc, const std::int32_t* debg_loc, std::int32_t& maxnzbeforediag,
            std::int32_t& maxnzbeforediagblocknumber, std::int32_t& maxnzbeforediagblocksize,
            std::int32_t& totnztriangblocks, std::int32_t& totnzoffdiagonal, termination::status_ref errmes);

void ma48b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la, float* a,
           std::int32_t* irn, const std::int32_t* jcn, std::int32_t* keep, const float* cntl,
           const std::int32_t* icntl, float* w, std::int32_t* iw, std::int32_t* info, float& rinfo);

// Like ma48ag, ma48bg stops (internal errors, tag "MA48BG", the text put in
// errmes) with "E-Expect M and N > 0", "E-Expect NE > 0", "E-Expect LA >= 2*NE"
// or "E-Unexpected JOB" where ma48b writes its message; the stop ends the run.
// Growing the store stops as qgmnz::qgsvramnz does. JOB is in/out: 81 (a JOB =
// 1 factorisation while pivots are partly reused) is turned into 1. With JOB =
// 2 and a stability u of 0 or more, every pivot of a block's sparse part must
// also pass the own ordering's reuse test (its magnitude at least u times the
// largest of its column at its step); the first that does not ends the call
// with INFO(1) = -7 and no message.
void ma48bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job, const std::int32_t* jcn,
            std::int32_t* keep, const float* cntl, const std::int32_t* icntl, float* w, std::int32_t* iw,
            std::int32_t* info, float& rinfo, std::int32_t mmdebg_loc, const std::int32_t* debg_loc,
            termination::status_ref errmes, float stability = -1.0f);

// With JOB = 2 a caller that uses only the solution may pass a null ERROR:
// the residual sums and backward errors (and the row types in IW) are then
// not formed; the solution is the same.
void ma48c(std::int32_t m, std::int32_t n, bool trans, std::int32_t job, std::int32_t la, const float* a,
           const std::int32_t* irn, const std::int32_t* keep, const float* cntl, const std::int32_t* icntl,
           float* rhs, float* x, float* error, float* w, std::int32_t* iw, std::int32_t* info);

// The one-solve job of ma48c (JOB = 2, no error estimates) for a square
// matrix, untransposed, with its vectors in the permuted matrix's order:
// bp(i) is the right-hand side of permuted row i (that of row q of the
// matrix at keep(q)), destroyed; xp(j) gets the solution of permuted column
// j (the unknown keep(n+j)), as ma48c computes it. w: n of work. A caller
// that keeps its vectors in that order saves the two permutations.
// With add_zero false, xp gets the block solution itself, without the zero
// that ma48c's first iterate adds to it (a caller that reads the solution
// once adds it there).
struct permuted_factors {
  std::int32_t la;            // length of a and irn
  const float* a;             // the factors, a / irn / keep as ma48b left them
  const std::int32_t* irn;
  const std::int32_t* keep;
  const std::int32_t* icntl;  // the package's controls
  std::int32_t* info;         // the solve's flags
};
void ma48c_permuted(std::int32_t n, const permuted_factors& f, float* bp, float* xp, float* w, bool add_zero = true);

void ma48d(std::int32_t n, std::int32_t ne, std::int32_t la, const float* a, const float* aa,
           const std::int32_t* irn, const std::int32_t* irna, const std::int32_t* iptrd, const std::int32_t* iptro,
           std::int32_t nb, const std::int32_t* iblock, const std::int32_t* iptrl, const std::int32_t* iptru,
           float* rhs, float* x, bool trans, const std::int32_t* icntl5, float* w);

void mc41a(std::int32_t n, std::int32_t& kase, float* x, float& est, float* w, std::int32_t* iw);

// Whether the factors of a square matrix of order n, kept in the first lunz
// entries of a and irn and in keep, can be solved with (ma48c, in either
// direction) and their matrix walked by columns without an index leaving
// those arrays: the permutations, the column pointers of the matrix, the
// block table and, block by block, the pointers and indices of the factors
// that the solves follow. Empty when they fit; otherwise what does not (for
// factors read back from a file).
std::string ma48_factors_misfit(std::int32_t n, std::int32_t lunz, std::span<const std::int32_t> irn,
                                std::span<const std::int32_t> keep);
