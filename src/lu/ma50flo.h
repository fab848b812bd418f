// Module m_ma50flo: the own pivot ordering of one diagonal block and the
// adapter through which the analysis calls it.
//   apply_pivot / screen_dense_columns  eliminate a chosen pivot on the row
//       and column structures (fill-in, exact row counts, the cost trees) and
//       set aside columns that became dense or numerically zero;
//   ma50_flo  chooses the pivots step by step by a Markowitz-like cost with a
//       relative threshold, searching a few candidates from two cost trees,
//       and saves the sequence so that a later step can try it again first;
//   ma48interface  the block analysis in the place the analysis expects it,
//       with the search for a set of linearly dependent columns when the
//       block turns out numerically singular; a block whose pattern and
//       saved sequence are those of a recorded ordering has its saved pivots
//       tested on the recorded structure instead of eliminated again.
// The options, the reuse switch and the saved sequences live for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lu/ma50flo_types.h"
#include "lu/redblack.h"
#include "lu/m_ma50flo.h"

namespace ma50flo_methods {

// The Markowitz-like cost of a column and its best pivot row (0 if none).
void current_cost(ma50flo_types::ivec_p& col, const m_ma50flo::rows_t& row_col_map, float& cost, float zero_val,
                  float u, std::int32_t& ipiv);

// Eliminates the pivot from column j; returns how many entries it dropped as
// below eps (the caller counts them in m_ma50flo's dropped).
std::int32_t apply_pivot_to_col(std::int32_t ipiv, ma50flo_types::ivec_p& col, ma50flo_types::ivec_p& pivcol,
                                m_ma50flo::rows_t& row_col_map, ma50flo_types::ivec_p& fill_in, std::int32_t j,
                                std::int32_t piv_pos, float eps);

// Marks the target rows found in the base list (see the source).
void intersect_lists_2_m(std::int32_t* target_list, std::int32_t tar_size, const std::int32_t* base_list,
                         std::int32_t bas_size, std::int32_t pivpos, std::int32_t& pip, std::int32_t shift);

}  // namespace ma50flo_methods
