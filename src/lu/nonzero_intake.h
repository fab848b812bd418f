// The intake of a step's left-hand-side entries. The generated submatrix
// routines hand over their entries in batches of one row; qganz2 puts each
// entry into the nonzero store (up to its capacity), onto the equations
// work file when the store is full, or, when the right-hand side is formed
// during intake, into the right-hand-side columns when the entry's column is
// a shocked exogenous one. It keeps the step's counts and guards the count
// against the 4-byte integer limit (qgnztl). qbinz explains which size to
// raise when the counted nonzeros do not fit and no work file takes them.
//
// Work-file records (equations work file and EWK work file): 12 bytes, the
// value (4-byte real), the row and the column (4-byte integers).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace lu_intake {

// One record of the equations or EWK work file.
void write_entry(std::int32_t unit, float value, std::int32_t row, std::int32_t col, int& ios);
// Reads one such record; ios as the file layer reports it.
void read_entry(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col, int& ios);

struct batch {
  std::int32_t& nz;                 // entries in the batch; 0 on return
  std::int32_t row;                 // row within the equation block
  std::span<const float> ent;       // values
  std::span<const std::int32_t> icn;  // columns within the variable
  std::int32_t nrowbf, ncolbf;      // row and column biases
};

// The destination: the store's arrays (eqcoef, eqrow, eqcol, 1-based as
// spans from element 1) with capacity mmnz and count totnz, and the counters.
struct destination {
  std::span<float> eqcoef;
  std::span<std::int32_t> eqrow, eqcol;
  std::int32_t mmnz;
  std::int32_t& totnz;
  std::int32_t& smnz;    // raised by the LHS entries added
  std::int32_t& rhsnz;   // raised by the entries moved to the right-hand side
  std::int32_t& strhnz;  // raised by the EWK records written
};

// Takes one batch. Module data read: mvinc1 (fmrhsc, kzc), mvinc5 (shenv,
// lhsmap, xshock.., cumcol, mstsol, nmstsl, nsubto, newterr), the equations
// work file of run_counts (e2kun, use2un).
void qganz2(const batch& b, const destination& d, std::int32_t kstep, std::int32_t ewkun, bool strhs,
            bool calcnewterrsubmatrix, termination::status_ref errmes);

// The count passed the largest integer: reports it ("eq": in the Equations
// Matrix, "lhs": on the LHS) and stops the run.
void qgnztl(std::string_view descstring, termination::status_ref errmes);

// Returns when actnz <= mmnz; otherwise explains which parameter (dname,
// declared in psect: "main", "mv" or a routine's name) to raise and stops.
void qbinz(std::string_view type, std::string_view psect, std::int32_t mmnz, std::string_view dname,
           std::int64_t actnz, termination::status_ref errmes);

// The placement rules of one entry (value v in row position rowpos and full
// column col) in the modes of qganz2, shared with the coefficient and
// constant submatrices. n is the running LHS count; rhs counts the entries
// moved to the right-hand side, recs the EWK records. rhs_zero_ok: a zero
// entry of a shocked column still counts (the submatrix evaluation), and
// ewk_needs_shock: the EWK record is written only when the column's shock is
// not 0 (the same).
struct placement {
  std::span<float> eqcoef;
  std::span<std::int32_t> eqrow, eqcol;
  std::int32_t mmnz = 0;
  std::int32_t ewkun = 0;
  bool strhs = false;
  bool second = false, third = false;
  std::int64_t n = 0;
  std::int32_t rhs = 0, recs = 0;
  std::int32_t totnz_at_entry = 0;
  std::string_view tag;
};
void place_plain(placement& p, float v, std::int32_t rowpos, std::int32_t col, termination::status_ref errmes);
void place_rhs_mode(placement& p, float v, std::int32_t rowpos, std::int32_t col, bool rhs_zero_ok,
                    bool ewk_needs_shock, termination::status_ref errmes);

}  // namespace lu_intake
