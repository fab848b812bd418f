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

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace step_data {
class step_columns;
}

namespace lu_intake {

// One record of the equations or EWK work file.
void write_entry(std::int32_t unit, float value, std::int32_t row, std::int32_t col, int& ios);
// Reads one such record; ios as the file layer reports it.
void read_entry(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col, int& ios);

struct batch {
  std::int32_t& nz;                 // entries in the batch; 0 on return
  std::int32_t row;                 // row within the equation block
  const float* ent;                 // nz values
  const std::int32_t* icn;          // their columns within the variable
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

// The pass's rules of the intake, the same for every batch of a submatrix:
// the step's columns the entries are placed by (status letters, column map,
// shocks, right-hand-side columns, Newton errors), the step, the EWK work
// file, whether entries of shocked columns also go to it (strhs), and
// whether the batch's single entry is the row's Newton error (a pass that
// computes the error terms, in the Newton variable's submatrix).
struct intake_pass {
  step_data::step_columns& step;
  std::int32_t kstep = 1;
  std::int32_t ewkun = 0;
  bool strhs = false;
  bool newton_terms = false;
};

// Takes one batch. Data read besides the step's columns: mvinc1 (fmrhsc,
// kzc), the equations work file of run_counts (e2kun, use2un).
void qganz2(const batch& b, const destination& d, const intake_pass& pass, termination::status_ref errmes);

// The count passed the largest integer: reports it ("eq": in the Equations
// Matrix, "lhs": on the LHS) and stops the run with "E-MMNZ too large" (user
// error, tag "QGNZTL"). Other stops, internal errors:
// "E-Expect integer from max int call", "E-Unexpected DescString: " and the
// word. The stop ends the run.
void qgnztl(std::string_view descstring, termination::status_ref errmes);

// Returns when actnz <= mmnz; otherwise explains which parameter (dname,
// declared in psect: "main", "mv" or a routine's name) to raise and stops with
// "E-Must increase MMNZ" (user error, tag "QBINZ"). A type other than "eq"
// stops with "E-Unexpected type" (internal error). The stop ends the run.
void qbinz(std::string_view type, std::string_view psect, std::int32_t mmnz, std::string_view dname,
           std::int64_t actnz, termination::status_ref errmes);

// What the placement of entries reads of the step's columns (status
// letters, column map, shocks and right-hand-side columns) and of the
// equations work file of run_counts, settled once for a batch or a term:
// plain views of the arrays, valid while none of them is allocated again. An
// array not allocated gives a null pointer (it is then not read).
struct column_tables {
  const char* status;        // shenv(col, 1 + j) at status[col - 1 + j * status_rows]
  std::int64_t status_rows;
  const std::int32_t* lhsmap;  // lhsmap(col) at lhsmap[col - 1]
  const float* xshock;
  const float* xshoc2;
  const float* xshoc3;
  float* cum;  // cumcol(row, 1 + j) at cum[row - 1 + j * cum_rows]
  std::int64_t cum_rows;
  float* mst;  // mstsol(row, 1 + j, k) at mst[row - 1 + j * mst_rows + (k - 1) * mst_plane]
  std::int64_t mst_rows, mst_plane;
  std::int32_t nsubto;
  std::int32_t nmstsl;
  bool use2un;  // entries beyond the capacity go to unit e2kun
  std::int32_t e2kun;
};
// The tables as the step's columns stand now (every member set).
column_tables settle_tables(step_data::step_columns& step);

// The placement rules of one entry (value v in row position rowpos and full
// column col) in the modes of qganz2, shared with the coefficient and
// constant submatrices. n is the running LHS count; rhs counts the entries
// moved to the right-hand side, recs the EWK records. rhs_zero_ok: a zero
// entry of a shocked column still counts (the submatrix evaluation), and
// ewk_needs_shock: the EWK record is written only when the column's shock is
// not 0 (the same). The tables are settled from the step's columns when the
// placement is made.
struct placement {
  placement(std::span<float> eqcoef_, std::span<std::int32_t> eqrow_, std::span<std::int32_t> eqcol_,
            std::int32_t mmnz_, std::int32_t ewkun_, bool strhs_, std::int32_t totnz, std::string_view tag_,
            step_data::step_columns& step)
      : eqcoef(eqcoef_), eqrow(eqrow_), eqcol(eqcol_), mmnz(mmnz_), ewkun(ewkun_), strhs(strhs_), n(totnz),
        totnz_at_entry(totnz), tag(tag_), tables(settle_tables(step)) {}
  std::span<float> eqcoef;
  std::span<std::int32_t> eqrow, eqcol;
  std::int32_t mmnz;
  std::int32_t ewkun;
  bool strhs;
  bool second = false, third = false;
  std::int64_t n;
  std::int32_t rhs = 0, recs = 0;
  std::int32_t totnz_at_entry;
  std::string_view tag;
  column_tables tables;
};

// The paths of the placement that write a work file or meet the count's
// limit (out of line; the inline rules below take them only when the entry
// does not fit the store).
void count_beyond_store(placement& p, float v, std::int32_t rowpos, std::int32_t col, std::string_view desc,
                        termination::status_ref errmes);
void write_ewk(placement& p, float v, std::int32_t rowpos, std::int32_t col, termination::status_ref errmes);
// The right-hand-side sums of an entry of a shocked column (cumulative
// solution, the second and third solutions when they are formed,
// subtotals), in the rules' order.
void add_shocked(const column_tables& t, bool second, bool third, float v, std::int32_t rowpos, std::int32_t col);

// Raises the count by one and stores the entry, or sends it to the
// equations work file, or counts it only (desc names the count at its limit).
inline void count_and_store(placement& p, float v, std::int32_t rowpos, std::int32_t col, std::string_view desc,
                            termination::status_ref errmes) {
  if (p.n < p.mmnz) {  // then n + 1 is within the store and the 4-byte limit
    const std::size_t k = static_cast<std::size_t>(p.n);
    p.eqcoef[k] = v;
    p.eqrow[k] = rowpos;
    p.eqcol[k] = col;
    ++p.n;
    return;
  }
  count_beyond_store(p, v, rowpos, col, desc, errmes);
}

inline void place_plain(placement& p, float v, std::int32_t rowpos, std::int32_t col,
                        termination::status_ref errmes) {
  count_and_store(p, v, rowpos, col, "eq", errmes);
  if (p.strhs && v != 0.0f && p.tables.status[col - 1] == 's') write_ewk(p, v, rowpos, col, errmes);
}

inline void place_rhs_mode(placement& p, float v, std::int32_t rowpos, std::int32_t col, bool rhs_zero_ok,
                           bool ewk_needs_shock, termination::status_ref errmes) {
  const char st = p.tables.status[col - 1];
  if (st == 'n') {
    count_and_store(p, v, rowpos, p.tables.lhsmap[col - 1], "lhs", errmes);
    return;
  }
  if (st != 's') return;
  if (v == 0.0f && !rhs_zero_ok) return;
  ++p.rhs;
  add_shocked(p.tables, p.second, p.third, v, rowpos, col);
  if (p.strhs && v != 0.0f && (!ewk_needs_shock || p.tables.xshock[col - 1] != 0.0f))
    write_ewk(p, v, rowpos, col, errmes);
}

}  // namespace lu_intake
