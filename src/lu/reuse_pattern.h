// The pattern that the own path's reuse of pivots works on. The equation
// blocks hand over only the entries whose value is not zero, so the pattern
// of the left-hand side moves from step to step: an entry whose coefficient
// is zero at the base data (and is moved by the first update) appears at a
// later step, one whose value happens to be zero at a step is missing at
// that step. Either change costs the analysis its saved permutations or its
// saved pivots, although the matrix is the same system.
//
// `widen` keeps the union of the patterns analysed since reuse last
// started: before the analysis, every remembered position that the step's
// left-hand side lacks, and every position that the equation blocks computed
// as zero at this pass (noted by them as they drop it), is appended as an
// explicit zero entry (the matrix is unchanged; its pattern is the
// remembered one plus what the routines can give).
// Only a position on the saved zero-free diagonal is not put back: a
// matched entry that has vanished must reach the analysis as missing, which
// then finds a matching afresh. When reuse is not attempted nothing is
// appended: the union starts again from the step's own pattern and its noted
// zeros, for the steps that follow.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace reuse_pattern {

struct state {
  // Positions (row, column of the left-hand side) of the entries that the
  // equation blocks of the current pass computed as zero and dropped.
  std::vector<std::int32_t> zero_rows, zero_cols;
  bool valid = false;
  std::int32_t n = 0;
  std::vector<std::int32_t> start;  // column j's rows at rows[start[j-1] .. start[j]-1]
  std::vector<std::int32_t> rows;
  std::int64_t appended = 0;        // zero entries appended by the last call
};
state& vars();

// An entry of the left-hand side at (row, col) that the pass computed as
// zero and did not hand over; forget_zeros() when a pass's equations start.
void note_zero(std::int32_t row, std::int32_t col);
void forget_zeros();

// Entries k = 1..ne of the left-hand side at a[k-1], irn[k-1], jcn[k-1]
// (order n, entries outside 1..n ignored); the arrays have room for `room`
// entries. `matching` is the saved matching (row i -> column matching[i-1])
// or empty. transposed: the arrays hold the transpose of the left-hand side
// (the noted zeros are taken with row and column exchanged). Returns the new
// number of entries: ne, or ne plus the appended zero entries when all of
// them fit in the room.
std::int32_t widen(std::int32_t n, std::int32_t ne, std::int64_t room, float* a, std::int32_t* irn, std::int32_t* jcn,
                   bool reuse, std::span<const std::int32_t> matching, bool transposed = false);

}  // namespace reuse_pattern
