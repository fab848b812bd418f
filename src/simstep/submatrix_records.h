// Submatrices described by records of the Auxiliary Statement file rather
// than computed by a generated routine: a term whose entries are the values
// of one coefficient ("cf") or one real constant ("rc"). qgcsm2w reads the
// statement's first record (equation, variable, kind, coefficient), finds
// the coefficient's values and shape, and calls qgcsm2, which reads the
// term's description, walks every combination of its indices and places
// each entry as the intake places a generated submatrix's entries (the
// left-hand side, the equations work file, or the right-hand side), with
// the same counts and echo lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/termination.h"

namespace step_data {
class step_columns;
}

namespace submatrix_records {

// The values of a "cf" term's coefficient, in one of three forms (the one
// whose use flag is set), first index fastest, with its dimension sizes
// (1 beyond its rank).
struct coefficient_values {
  std::array<std::int32_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool usesingle = false;
  std::span<const float> singlearr;
  bool usedouble = false;
  std::span<const double> doublearr;
  bool useint = false;
  std::span<const std::int32_t> intarr;
};

// The switches of a pass that both routines pass on.
struct pass_switches {
  bool doeq = true;       // equations are done in this pass (else the records are only read)
  std::int32_t axsun = 0; // the Auxiliary Statement file, at the statement's records
  std::int32_t kstep = 1;
  bool echo1 = false;
  std::int32_t ewkun = 0; // the shock-columns work file
  bool kzc = false;       // keep zero entries
  bool ndewk = false;     // must be false when entries are produced
  bool svef = false;      // plain mode: every entry to the LHS with its full column
  bool strhs = false;     // entries of shocked columns also go to the shock-columns work file
  bool calcnewterr = false;
  std::int32_t delnewtvcno = 0;
  // filled(col) set to 1 for every column given a nonzero entry (the
  // closure's homogeneity check on the first pass); empty: not noted.
  std::span<std::uint8_t> filled;
};

// Evaluates the term described by the next record(s) on axsun; needsm is the
// variable's need-submatrix flag ("n" skips the evaluation), rbf and cbf the
// rows before the equation block and the columns before the variable block. The
// entries are placed by the step's columns (status letters, column map, shocks,
// right-hand-side columns, Newton errors). Stops, internal errors under tag
// "QGCSM2": "E-STRHS/NDEWK problem" (both switches set), "E-NALL problem" (loop
// counts that do not add up), "E-MMALL too small" (more than 8 loop indices),
// "E-Unexpected VNUM", "E-Unexpected CSNO2", "E-Unexpected TYPE: " followed by
// the term's kind (the description), "E-Conversion to real failed",
// "E-Unexpected SIGN" (the constant of an "rc" term), "E-Expect NDEWK false"
// (an entry to place with ndewk set); a record that cannot be read or is short
// stops as a read error (or end of file). Each ends the run.
void qgcsm2(const pass_switches& s, step_data::step_columns& step, char needsm, std::int32_t rbf, std::int32_t cbf,
            const coefficient_values& cv, std::int32_t& strhnz, termination::status_ref errmes);

// Reads the statement's marker (in a generated program) and first record, finds
// the coefficient (or the constant's scratch arrays) and calls qgcsm2. Stops,
// internal errors under tag "QGCSM2W": "E-Expected SF" (the marker of a
// generated program's statement), "E-Unexpected STTYPE: " followed by the kind
// read, "E-Unexpected EQNO or VNUM", "E-Unexpected CSNO",
// "E-Not yet implemented for PointerDim > 11" (a coefficient of higher rank); a
// record that cannot be read or is short, as in qgcsm2; and qgcsm2's. Each ends
// the run.
void qgcsm2w(const pass_switches& s, step_data::step_columns& step, std::int32_t& strhnz,
             termination::status_ref errmes);

}  // namespace submatrix_records
