// The solve of one right-hand side with existing LU factors (MA48, or MA28)
// and the program's own iterative refinement (m4828i): residuals of each
// candidate in double precision (lu_residual::lnrsid), a correction solved
// with the same factors, and a stop when the residual ratios no longer
// improve (twice), vanish, or after maxit corrections. Afterwards every
// endogenous component that the refinement moved by several orders of
// magnitude is reported ("accuracy warnings").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "lu/residual_check.h"

namespace lu_refine {

// The factors and the package's arrays of one solve.
struct factors {
  bool use48 = true;
  bool trans = false;          // MA48 factorised the transpose: solve with it
  std::int32_t mmnz48 = 0;     // MA48: length of a and irn
  float* a = nullptr;          // MA48: a / irn / keep of the package; MA28: a / icn / ikeep
  std::int32_t* irn = nullptr;
  std::int32_t* keep = nullptr;
  std::int32_t* icn = nullptr;  // MA28
  std::int32_t licn = 0, dima = 0;  // MA28 lengths
  float* cntl = nullptr;
  std::int32_t* icntl = nullptr;
  float* error = nullptr;      // 3 error estimates
  std::int32_t* info = nullptr;  // 12 integers
  std::int32_t* iww = nullptr;   // MA48C integer work (n)
};

// Work arrays, each n long except w (the package's workspace, 4n for MA48).
struct work {
  std::span<float> r, w, y;
  std::span<double> rd;
  std::span<float> abrd;
};

// One solve with the factors and no refinement: x = A^-1 rhs, where A is
// the matrix the factors are of, or its transpose when f.trans. w is the
// package's workspace (4n for MA48, n for MA28). MA48C's stops are those of
// lniflg.
void solve_once(std::int32_t n, const factors& f, std::span<const float> rhs, std::span<float> x, std::span<float> w,
                termination::status_ref errmes);

// The same solve with MA48's factors (f.use48) that reads only the factors
// and rhs and writes only x, w and info: its own controls (no listings, and
// ICNTL(5) below 0, no BLAS routine), no message, no stop. For a solve on a
// thread of its own beside the run's solves with the same factors. info gets
// MA48C's INFO (0 first when it solved); solve_failed then says on the run's
// thread what solve_once says of it. w: 2n of work.
void solve_apart(std::int32_t n, const factors& f, std::span<const float> rhs, std::span<float> x, std::span<float> w,
                 std::span<std::int32_t, 12> info);
void solve_failed(std::span<const std::int32_t, 12> info, termination::status_ref errmes);

// caller: "ln" skips the per-component accuracy check. lhs: where the
// residual check finds the left-hand side (with MA48 its own copy).
// x_sums, when given, gets the slot of kept sums (lu_residual::kept_sums) that
// holds the sums of terms of the returned x, or no_slot. A negative number of
// refinement passes stops the run with "E-Should not reach here" (internal
// error, tag "M4828I"), and the accuracy warnings below may stop it too; the
// stop ends the run.
void m4828i(std::string_view caller, std::int32_t n, const factors& f, lu_residual::lhs_source& lhs,
            std::span<const float> rhs, std::span<float> x, const work& wk, std::string_view cldesc, bool itref,
            termination::status_ref errmes, std::int32_t* x_sums = nullptr);

// The accuracy warnings after the refinement of one right-hand side: every
// endogenous component (of the condensed system's variables, mvinc1) whose
// largest candidate (mvinc5::itrefaccwarnvalues) exceeded its final value x
// by 3 or more decimal digits, above the type's magnitude threshold ("p"
// 0.1, "c" 5; debug option 29: any). all: print every warning, not only the
// first 10. Components counted that are not n in all stop the run with
// "E-numTested/N mismatch" (internal error, tag "M4828I") after the warnings;
// it ends the run.
void accuracy_warnings(std::int32_t n, std::span<const float> x, std::string_view cldesc, bool all,
                       termination::status_ref errmes);

}  // namespace lu_refine
