// The factorisation of a later step with the pivots of the step before it.
//
// A step whose left-hand side has the pattern of the step before (the same
// entries in the same order, the same positions of the pattern only) would
// be analysed into the same matching, the same blocks and the same
// structure, and each block would try its saved pivots. When every one of
// them passes the reuse test, the analysis leaves exactly what it left
// before and the factorisation repeats the same elimination on new values.
// So the structure that the analysis and the factorisation of that step left
// (JCN, KEEP and the row indices of the factors) is kept here, and such a
// step puts it back and refactorises with the known pivots (MA48B with
// JOB = 2), the reuse test applied to every pivot on the way. A pivot that
// fails it, or any other failure of that factorisation, puts the step's
// left-hand side back as it was, and the step is analysed as usual (whose
// reuse of pivots then reports where and why the saved pivots were refused).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace known_pivots {

struct record {
  bool valid = false;
  std::int32_t n = 0, ne = 0, npat = 0;
  std::vector<std::int32_t> in_irn, in_jcn;  // the analysed left-hand side's rows and columns, NE each
  std::vector<std::int32_t> jcn;             // JCN as the analysis left it
  std::vector<std::int32_t> keep;            // KEEP as the factorisation left it
  std::vector<std::int32_t> irn;             // IRN(1..INFO(4)) as the factorisation left it
  std::array<std::int32_t, 12> info{};       // INFO of the factorisation
  float rinfo = 0.0f;
  std::vector<std::int32_t> map;             // where each entry of the step stands in the record
  std::vector<float> values;                 // the step's values in the recorded order
  std::int32_t step_ne = 0, step_npat = 0;
  bool identity = false;                     // the step's pattern is the recorded one, in its order
  bool jcn_placed = false;
  bool keep_in_place = false;                // KEEP (ikeep1) still holds the recorded one
  std::vector<std::int32_t> col_start, by_column;  // recorded positions of column c: by_column[col_start[c-1] ..]
  std::vector<std::int32_t> mark;            // scratch, one per row
  std::int32_t misses = 0;                   // steps in a row outside the recorded pattern
  bool resting = false;                      // given up for the run: the patterns keep moving
  std::int64_t used = 0;                     // steps factorised with the known pivots
  std::int64_t refused = 0;                  // of which the factorisation refused the pivots
};
record& vars();

// Before an analysis: the left-hand side's pattern (entries 1..ne, the last
// npat of them positions of the pattern only). Nothing is kept until
// note_factors() completes the record.
void note_input(std::int32_t n, std::int32_t ne, std::int32_t npat, const std::int32_t* irn, const std::int32_t* jcn);

// After an analysis and a JOB = 1 factorisation that both succeeded, with
// nothing dropped or summed (no duplicate or out-of-range entry, INFO(1) 0
// in both): JCN(1..ne), KEEP (m + 5n + 2 + 3 nb used, the block count read
// from it), IRN(1..lirn) and the factorisation's INFO and RINFO.
void note_factors(std::int32_t ne, const std::int32_t* jcn, const std::int32_t* keep, const std::int32_t* irn,
                  std::int32_t lirn, const std::int32_t* info, float rinfo);

void forget();

// After the step placed by place() was factorised: when it has as many
// positions as the record (each in a recorded place), the record takes the
// step's order of them, so that a next step in that order moves no value.
void adopt_step_order();

// KEEP (ikeep1) was written by something else since the record was made or
// last placed: the next place() copies it again.
void keep_moved();

// Whether the step's left-hand side lies within the recorded pattern: every
// entry of it (in column order) an entry of the record, every position of
// the pattern only a position of the record that the step lacks as an entry
// (each at most once); and whether the
// arrays (length la) can take the recorded structure. An entry of the
// record that the step lacks is a zero of this step. Notes where each of
// the step's entries stands in the record.
bool map_onto_record(std::int32_t n, std::int32_t ne, std::int32_t npat, const std::int32_t* irn,
                     const std::int32_t* jcn, std::int64_t la);

// After map_onto_record(): the step's values in the recorded order (a zero
// for each recorded entry the step lacks) in a(1..NE of the record), and the
// recorded structure in irn(1..INFO(4)), and in jcn(1..NE) and keep unless
// they are null (the caller reads the record's JCN, or KEEP holds it still).
void place(float* a, std::int32_t* irn, std::int32_t* jcn, std::int32_t* keep);

// After a refused factorisation of the placed structure: the step's
// left-hand side as it was before place() (its ne entries, their order and
// values).
void restore(float* a, std::int32_t* irn, std::int32_t* jcn);

}  // namespace known_pivots
