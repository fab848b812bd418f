// The maxima with which the main program allocates the model tables right
// after it has read the counts of the Auxiliary Statement file: the counts of
// the model, the extra statements of the Command file and fixed margins for
// the statements, sets and subsets that extra statements and the program add.
// Debug option 165 drops the fixed margins. Every maximum is at least 1; the
// sums are made in 8 bytes and refused when they do not fit a 4-byte count.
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
// Returns false (after the stop, class 15500) when a sum passes a 4-byte count.
bool compute(const model_counts& c, bool debug165, table_maxima& out, termination::status_ref errmes);

// The same with debug option 165 taken from the debug switches.
bool compute(const model_counts& c, table_maxima& out, termination::status_ref errmes);

// Allocates the tables of the model-table store in the main program's order:
// constant texts and string work store, statements, formulas, statement
// coefficient lists, sets, the per-set expression tables, subsets,
// coefficients (and their positions in a generated program), writes,
// transfers, reads, displays, logical files, variables and equations. The
// work lists of the condensed system, the simulation arrays and the
// complementarities are allocated by their own modules between these steps.
void allocate(const table_maxima& m, termination::status_ref errmes);

}  // namespace table_sizes
