// A structurally singular left-hand side: the report of the structural rank,
// the variables that cannot be solved for and the equations that would not
// be used, and, on request ("structurally singular solve modified equations
// = yes ;") at the first step only, the modification that replaces each
// unusable equation by "paired variable component = newval" so that one
// Euler step can be solved to help find the cause.
//
// qgsing deletes every entry of the altered rows in one compacting pass
// (order kept), appends one entry 1.0 per altered row in its paired column,
// sets the right-hand side of those rows to newval in every column of cumcol
// (the solve takes its right-hand sides from there), and records the
// equations and variables on the Solution file ("STSE", "STSV").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"
#include "lu/rank_probe.h"

namespace singular_lhs {

// The step's left-hand side held by columns (colptr(1..totrow); column j from
// colptr(j) to colptr(j+1)-1, the last to lhsnz) and its right-hand sides.
struct lhs_store {
  std::span<float> eqcoef;        // capacity mmnz = the smallest of the three sizes
  std::span<std::int32_t> eqrow;
  std::span<std::int32_t> eqcol;
  std::int32_t lhsnz = 0;
  std::span<const std::int32_t> colptr;
  std::span<float> cumcol;        // ncol columns of leading dimension ldcum
  std::int32_t ldcum = 0, ncol = 1;
};

// Rows to alter (rowno(1..nprob)) and the column paired with each row
// (colno(row)), read from the analysis's lists. Stops, internal errors under
// tag "QGSIM": "E-Unusable row out of range", "E-Paired column out of range",
// and "E-Singularity list beyond its array" (a position past the list). Each
// ends the run.
std::vector<std::int32_t> unusable_rows(bool use48, std::int32_t totrow, std::int32_t nprob,
                                        std::span<const std::int32_t> ikeep1, std::span<const std::int32_t> iww,
                                        termination::status_ref errmes);
std::int32_t paired_column(bool use48, std::int32_t totrow, std::int32_t row, std::span<const std::int32_t> ikeep1,
                           std::span<const std::int32_t> iww, termination::status_ref errmes);

// Tag "QGSING". stsnge and stsngv hold the nprob texts of 128 characters.
// Stops, after the two records are written: "E-LHS beyond its arrays"
// (internal error: lhsnz or the column starts do not fit the store), before
// any entry is changed; "E-MMNZ not large enough to modify equations" (user
// error), after the altered rows' entries are deleted. The singular-step
// context gives back the one that names the LHS, and qgsing then returns with
// lhsnz as it then stands and no entry appended; the other ends the run.
void qgsing(std::int32_t slnun, std::int32_t totrow, float newval, lhs_store& lhs,
            const std::vector<std::string>& stsnge, const std::vector<std::string>& stsngv,
            std::span<const std::int32_t> rowno, std::span<const std::int32_t> colno_of_row,
            termination::status_ref errmes);

// Where the step stands and what the run allows.
struct singular_step {
  std::int32_t kstepa = 1, kmstsl = 1, ksinta = 1;
  bool use48 = true;
  std::int32_t strank = 0;
  std::int32_t totrow = 0;
  std::int32_t slnun = 0;  // Solution file
};

// What the driver does next: modified true sends it back to the start of the
// LU decomposition with the modified left-hand side, as one Euler step (one
// pass, one calculation, one subinterval, no automatic accuracy); otherwise
// it returns with the status text as it came ("E-LHS structurally singular").
struct outcome {
  bool modified = false;
};

// The report and, when allowed and asked for, the modification. The step's
// status text comes in holding the LU layer's error; it is blanked before a
// modification. A second singularity after a modification stops the run
// ("E-Structurally singular again", internal error). Its other stops:
// "E-Structural rank not below the rows" (internal error), those of
// unusable_rows and paired_column, all under tag "QGSIM", and qgsing's. Each
// ends the run.
outcome qgsimsing(const singular_step& s, lhs_store& lhs, std::span<const std::int32_t> ikeep1,
                  std::span<const std::int32_t> iww, termination::status_ref errmes);

// A left-hand side whose rank the factorisation lost to rounding (the probe
// of lu_rank found it, p its solution and each equation's cancellation):
// the report that its equations are dependent, the rank at least one short,
// the unknowns that move in its null direction and the equations that are
// dependent (those of the left null direction y, from a solve with the
// transposed factors), up to 20 of each by the labels of the structurally
// singular report, and, when that direction is the model's nominal
// homogeneity movement (every price and value up together, quantities
// unchanged) or its real one (every quantity and value up together, prices
// unchanged), the cause in words and the way out. Then, unless the statement
// "numerically singular continue = yes ;" asks to go on, the stop
// "E-LHS numerically singular" (user error, tag "QGS3C", qgsin1().lhsing
// set) that the numerically singular stops of the packages make. Returns
// whether it stopped.
bool report_lost_rank(const lu_rank::probe_result& p, std::span<const float> y, termination::status_ref errmes);

// The homogeneity movement that the direction x (by columns of the
// left-hand side) is, given each column's value-price-quantity letter and
// whether its variable is a percentage-change one: 'n' nominal, 'r' real,
// ' ' neither. Components of change variables and of unspecified letters
// are not judged; a movement needs at least one judged component to move.
char homogeneity_movement(std::span<const float> x, std::span<const char> vpq, std::span<const char> percent);

}  // namespace singular_lhs
