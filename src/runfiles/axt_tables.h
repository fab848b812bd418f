// Reading the Auxiliary Table file into the model tables.
//
// qgrxt1 fills the tables of statements, formulas, statement loops, index
// names, coefficients, sets, set expressions, subsets, logical files and the
// READ, TRANSFER, WRITE and DISPLAY statements; qgrxt2, later, those of the
// variables, equations and complementarities, with the start positions of
// each variable's and equation's argument sets, the VPQ types of the
// condensed-system variables and the condensed-equation tables. Every table
// comes from one header of the file, read whole.
//
// The tables are those of the model-table store (qbqgcom1, its argument
// lists, mvinc1, mvinc5, mvcomp). The main program allocates them from the
// counts of the Auxiliary Statement file before the readers run; a table that
// is not allocated yet, or is shorter than the file's count, is allocated or
// lengthened here to the count (at least one entry). The set-expression
// tables, which no table module holds yet, are kept here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "runfiles/axs_header.h"

namespace axt_tables {

// The set-expression tables of the sets ("NTSE", "SXPA", "NSSG", "SSGA").
struct setexp_state {
  std::vector<std::int32_t> ntermssetexp, setexparray, numsetsingleton;
  std::vector<std::string> setsingletonarray;
  std::int32_t setexpstacksize = 0;  // initial size of the set-expression stacks
};
setexp_state& vars();

// Reads the model tables of the first group. counts: what qgraxs read;
// datext receives "DTXT"; numucs receives "NUCS" (unchanged when the model
// has no coefficients).
void qgrxt1(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts, std::string& datext,
            std::int32_t& numucs, termination::status_ref errmes);

// Reads the variable, equation and complementarity tables.
void qgrxt2(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts,
            termination::status_ref errmes);

}  // namespace axt_tables
