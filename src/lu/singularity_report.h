// The reports of the own LU path when the analysis fails on a step's
// left-hand side, in the model's own terms:
//   print_singularity_report  a structurally singular matrix: its structural
//       rank and deficiency, the variables (unmatched columns) that could not
//       be solved for and the equations (unmatched rows) that would not be used;
//   print_identified_lindep   one set of linearly dependent variables (or, for
//       a transposed factorisation, equations) found by the analysis.
// The step solve passes the describers of a column (variable and component)
// and of a row (equation and elements); both only print.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qgsim_kr {

// Fills text with the description of number (a column or a row, from 1).
using describe_fn = void (*)(std::int32_t number, std::string& text);

struct describers {
  describe_fn variable = nullptr;  // a column of the left-hand side
  describe_fn equation = nullptr;  // a row
};

// ikeep1: the keep array of the failed analysis: the unmatched rows from
// position 1 and the unmatched columns from position totrow + 1.
void print_singularity_report(std::int32_t strank, std::int32_t totrow, std::span<const std::int32_t> ikeep1,
                              const describers& d);

void print_identified_lindep(const std::vector<std::int32_t>& lindepj, bool decomposetr, const describers& d);

}  // namespace qgsim_kr
