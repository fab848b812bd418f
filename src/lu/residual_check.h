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

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace lu_residual {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_work_entry_out_of_range = "E-Entry of the LHS work file out of range";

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

// The sums of terms of a candidate may be kept in one of two slots, so that
// a later check of the same candidate against the same left-hand side and
// right-hand side (the refinement's accepted candidate, checked once more
// with warnings) makes no second pass over the matrix. Only MA48's own copy
// of the untransposed matrix keeps sums; elsewhere a slot is never filled
// and a check always forms its sums. absres, when given, gets the sum and
// the largest of the absolute residuals, summed in double precision in
// equation order from the single-precision residuals.
constexpr std::int32_t no_slot = -1;
struct kept_sums {
  std::int32_t keep_in = no_slot;    // form the sums into this slot (0 or 1)
  std::int32_t take_from = no_slot;  // take the sums kept in this slot, when it holds some
  double* sumres = nullptr;
  double* maxres = nullptr;
};
// Forgets both slots (the coefficients or the factors changed).
void forget_kept_sums();
// Whether the slot holds the sums of a candidate of order n.
bool holds_kept_sums(std::int32_t slot, std::int32_t n);

void lnrsid(std::int32_t neq, lhs_source& src, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, double& sumresidrat,
            double& maxresidrat, termination::status_ref errmes, const kept_sums& kept = {});

// The terms of MA48's own copy of the untransposed matrix gathered by
// permuted row, each row's terms in the order in which a walk of the
// permuted columns meets them (the order in which lnrsid adds them), with
// their coefficients: lnrsid_permuted then forms each equation's sums in one
// pass over its row. Holds for this matrix until forget_kept_sums (the
// coefficients or the factors changed); the terms themselves are kept, until
// release_row_walk, for the next matrix checked (the step's later
// right-hand sides check the same one), which takes its coefficients into
// them in one pass where its pattern is theirs (each entry checked against
// its term) and is gathered afresh where it is not.
void gather_rows_permuted(std::int32_t n, const lhs_source& src);

// The refinement's choice: the terms are gathered by row only for a pattern
// met again at a later matrix (new_matrix counts them: the solve of a step
// calls it once for its factors). A matrix whose pattern is new is checked by
// column, and the fingerprint of its pattern is kept. Gathering costs a few
// passes over the entries with scattered writes, which pays only when
// several matrices share it; a left-hand side that gains entries at every
// step never gathers, and terms whose pattern a matrix no longer has are
// released.
void new_matrix();
void gather_rows_if_met_again(std::int32_t n, const lhs_source& src);
// Whether the checks of an order-n matrix now walk it by row.
bool rows_gathered(std::int32_t n);
// Lets go of the walk by row and the kept sums at the end of a step's
// solves: the next step's factorisation would otherwise hold them beside its
// own arrays, at the run's peak. The fingerprint of the pattern stays, so
// that the next matrix of the same pattern is gathered afresh.
void release_row_walk();
// The memory (bytes) that the walk by row holds beside the matrix: the
// terms by row with their places, the column pointers of their pattern, and
// the rows' ends.
std::size_t row_walk_bytes();

// The check that the refinement makes of each candidate on MA48's own copy
// of the untransposed matrix, with its vectors in the permuted matrix's
// order: soln_p(j) is the value of the unknown of permuted column j
// (keep(n+j)); the residual of equation q goes to resid_p(keep(q)), the
// right-hand side of the correction's solve in that order (ma48c_permuted).
// The same sums as lnrsid without warnings forms for that candidate (kept
// in slot keep_in, unless no_slot), the same ratios and absolute residuals
// summed in equation order; the per-equation arrays of lnrsid are not
// written.
struct residual_figures {
  double sumresidrat = 0.0, maxresidrat = 0.0;  // of the ratios of the residuals
  double sumres = 0.0, maxres = 0.0;            // of the absolute residuals
};
residual_figures lnrsid_permuted(std::int32_t n, const lhs_source& src, std::span<const float> rhs,
                                 const float* soln_p, float* resid_p, std::int32_t keep_in);

// Each equation's sum of the absolute values of its terms, t(i) = sum_j
// |a(i,j) x(j)|, as lnrsid forms it (in single precision, in the same
// order: the same sums bit for bit), from the left-hand side where it lives
// in memory; false, and t untouched, for one on the work file. It reads only
// the matrix and x and writes only t and work, so it may run on a thread of
// its own while nothing changes the matrix; work, sized by size_for for the
// matrix before (on the run's thread), then takes no allocation.
struct abs_terms_work {
  std::vector<float> by_row;                  // MA48's copy: sums by permuted row
  std::vector<std::int32_t> invrow, invcol;   // MA48's copy of the transpose
  void size_for(std::int32_t n, const lhs_source& src);
};
bool abs_terms(std::int32_t n, const lhs_source& src, std::span<const float> x, std::span<float> t,
               abs_terms_work& work);

// The check of the system before scaling: divides the coefficients by their
// row and column factors and the right-hand side by its row factors, runs
// lnrsid with warnings on the caller's unscaled solution, then multiplies
// the coefficients back (the right-hand side stays divided).
void lnrsos(std::int32_t neq, lhs_source& src, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const residual_work& w, std::int32_t debg10, std::span<const float> rscal,
            std::span<const float> cscal, termination::status_ref errmes);

}  // namespace lu_residual
