// The test matrix file of the own pivot ordering ("mat.dat"): a matrix of m
// rows and n columns with ne entries in compressed-column form, read into
// the row and column structures of the ordering (parse_matrix). It serves
// trying the ordering on a matrix by hand; no part of a simulation reads it.
// The file holds four unformatted sequential records: (m, n, ne) as three
// 4-byte integers, the ne row numbers, the n column starts (column j holds
// the entries from start j up to start j+1 - 1, the last one up to ne) and
// the ne values as 4-byte reals.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "lu/ma50flo_types.h"

namespace ma50flo_methods {

// Reads the file (by default "mat.dat") and fills both structures, which must
// be in their initial state. A file that cannot be opened stops the run with
// "E-Unable to open test matrix file " and its path (a user error); a record
// that cannot be read stops it with the read error (the status text errmes
// holds); a file whose sizes, row numbers or column starts do not fit together
// stops it with "E-Test matrix file damaged" (a user error). Tag
// "PARSE_MATRIX". The stop ends the run.
void parse_matrix(std::vector<ma50flo_types::rowvec_p>& row_col_map,
                  std::vector<ma50flo_types::ivec_p>& col_row_map, std::int32_t& m, std::int32_t& n,
                  std::int32_t& ne, termination::status_ref errmes, std::string_view path = "mat.dat");

}  // namespace ma50flo_methods
