// The residual check of a step's linear system. lnrsid forms, for every
// equation, the sum of its terms (coefficient times candidate solution) in
// double precision, the residual (right-hand side minus that sum) and the
// residual ratio |residual| / (|rhs| + sum of |terms|); it returns the sum
// and the largest of the ratios (which drive the iterative refinement) and,
// when asked, warns about equations "not satisfied very accurately", keeps
// the run-wide largest ratio of three classes and prints statistics. lnrsos
// repeats the check on the system before scaling.
//
// The left-hand side is read where it lives: MA48's own copy of the matrix
// beside its factors (by permuted columns, possibly of the transpose), the
// nonzero arrays in memory, or the step work file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace lu_residual {

// Equation warnings of the run (COMMON lnwens).
struct lnwens_state {
  std::int32_t nwens = 0;
};
lnwens_state& lnwens();

// Where the left-hand side is. All arrays are spans from element 1.
struct lhs_source {
  bool use48 = false;          // MA48's copy: coefor/rowor are the package's arrays, keep its keep array
  bool transposed = false;     // MA48 factorised the transpose (its columns are the equations)
  std::span<const std::int32_t> keep;
  std::span<float> coefor;     // coefficients (memory path: from lhsst)
  std::span<const std::int32_t> color;  // columns of the memory path (from lhsst)
  std::span<const std::int32_t> rowor;  // rows (MA48: permuted rows; memory path: from position 1)
  std::int32_t lhsst = 1;
  std::int32_t lhsnz = 0;
  bool uwflhs = false;         // on the work file on unit lhsun
  std::int32_t lhsun = 0;
  bool lhblnk = false;         // records with fill, under header lhhead
  std::string_view lhhead = "    ";
};

// The per-equation work arrays (each neq long).
struct residual_work {
  std::span<float> resid;
  std::span<double> lhsval;
  std::span<float> lhsabv;
  std::span<float> mxsleq;
};

void lnrsid(std::int32_t neq, lhs_source& src, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, double& sumresidrat,
            double& maxresidrat, termination::status_ref errmes);

// The check of the system before scaling: divides the coefficients by their
// row and column factors and the right-hand side by its row factors, runs
// lnrsid with warnings on the caller's unscaled solution, then multiplies
// the coefficients back (the right-hand side stays divided).
void lnrsos(std::int32_t neq, lhs_source& src, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, std::span<const float> rscal,
            std::span<const float> cscal, termination::status_ref errmes);

}  // namespace lu_residual
