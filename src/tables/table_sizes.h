// The first allocation of the model tables, made by the main program right
// after it has read the counts of the Auxiliary Statement file: the maxima
// from the counts of the model, the extra statements of the Command file and
// fixed margins for the statements, sets and subsets that extra statements
// and the program add, then every table group allocated in the main
// program's order. Debug option 165 drops the fixed margins. Every maximum is
// at least 1; the sums are made in 8 bytes and refused when they do not fit a
// 4-byte count.
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace table_sizes {

// Counts of the Auxiliary Statement file and of the extra statements on the
// Command file (nex..).
struct model_counts {
  std::int32_t numig = 0, numfm = 0, tcsrig = 0, numst = 0, numss = 0, numcs = 0, ncsstn = 0;
  std::int32_t numwr = 0, numtr = 0, numrd = 0, numds = 0, numfl = 0;
  std::int32_t nexig = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nextr = 0, nexfl = 0;
  // Variable and equation tables, and the string work store.
  std::int32_t numvc = 0, numeq = 0, neqstn = 0, mxmvstr = 0;
  bool does_equations = false;  // the program does equations
  // Coefficients per variable, index names, variable argument sets, the
  // occurrence tables, the condensed-system and backsolved variables and
  // their argument sets, complementarities.
  std::int32_t tcsmvc = 0, numin = 0, nvcstn = 0, topeqoccinfo = 0, topvcoccinfo = 0, numcvc = 0, numbvc = 0;
  std::int32_t xcvcsn = 0, xbvcsn = 0, numcp = 0;
  bool does_simulation = false;  // the program has a simulation part
};

struct table_maxima {
  std::int32_t statements = 1;  // allig
  std::int32_t formulas = 1;    // allfm
  std::int32_t csrig = 1;       // allrig
  std::int32_t sets = 1;        // allst
  std::int32_t subsets = 1;     // allss
  std::int32_t coefficients = 1;  // allcs
  std::int32_t csstn = 1;       // allcss
  std::int32_t writes = 1, transfers = 1, reads = 1, displays = 1;
  std::int32_t files = 1;       // allfl
  // 1 each when the program does no equations.
  std::int32_t variables = 1, equations = 1, eqstn = 1;
  std::int32_t strings = 1;     // mmmvstr
};

// The maxima for the counts; debug165 true drops the margins (M = 0).
// Returns false (after the stop, class user_err_id) when a sum passes a 4-byte count.
bool compute(const model_counts& c, bool debug165, table_maxima& out, termination::status_ref errmes);

// The same with debug option 165 taken from the debug switches.
bool compute(const model_counts& c, table_maxima& out, termination::status_ref errmes);

// Allocates the interpreter's string constants (5000 characters, 50 lengths),
// the string-length and string-start tables (max(1, mxmvstr) each) and the
// work string (20,000 characters).
void allocate_string_tables(std::int32_t mxmvstr, termination::status_ref errmes);

// Allocates every table group of the model in the main program's order:
// coefficients per variable;
// statements; formulas; index names; statement coefficient lists; sets and
// their set-expression counts; subsets; coefficients (and their positions in
// a generated program); coefficient argument sets; writes; transfers; reads;
// displays; logical files; variables, their argument sets, equations, theirs,
// the occurrence tables and the condensed-system variables (one entry each
// when the program does no equations); backsolved variables; the argument
// sets of condensed-system and backsolved variables (one entry each without a
// simulation part); complementarities. Returns false (after the stop) when a
// maximum does not fit.
bool allocate_model_tables(const model_counts& c, termination::status_ref errmes);

}  // namespace table_sizes
