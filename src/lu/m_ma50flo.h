// Module m_ma50flo: the own pivot ordering of one diagonal block and the
// adapter through which the analysis calls it.
//   apply_pivot / screen_dense_columns  eliminate a chosen pivot on the row
//       and column structures (fill-in, exact row counts, the cost queues) and
//       set aside columns that became dense or numerically zero;
//   ma50_flo  chooses the pivots step by step by a Markowitz-like cost with a
//       relative threshold, searching a few candidates from two cost queues,
//       and saves the sequence so that a later step can try it again first;
//   ma48interface  the block analysis in the place the analysis expects it,
//       with the search for a set of linearly dependent columns when the
//       block turns out numerically singular; a block whose pattern and
//       saved sequence are those of a recorded ordering has its saved pivots
//       tested on the recorded structure instead of eliminated again.
// The options, the reuse switch and the saved sequences live for the run.
#pragma once

#include <optional>

#include "lu/cost_queue.h"
#include "lu/ma50flo_types.h"

namespace m_ma50flo {

struct pivot_save {
  std::int32_t nselect = 0;
  std::vector<std::int32_t> ipiv, jpiv;  // step k at element k-1
};

// What an ordering of one block that met no numerically zero column and
// dropped nothing left: the block's pattern, the pivot sequence, its result,
// and for each column the steps whose pivot row met it (the symbolic part of
// the elimination). A later ordering of the same pattern that reuses the same
// sequence would eliminate along exactly these steps as long as it drops
// nothing either; the values it tests are then formed on this structure.
struct block_record {
  bool valid = false;
  std::int32_t m = 0, n = 0, ne = 0, np = 0, info4 = 0;
  std::int32_t lu_max_col_dense = 0;
  float eps_col = 0.0f;
  std::vector<std::int32_t> col_starts, rows;  // the block as handed in
  std::vector<std::int32_t> ipiv, jpiv;        // the sequence, np steps
  std::vector<std::int32_t> ip, iq;            // the ordering's result
  std::vector<std::int32_t> ustart, usteps;    // column c's steps: usteps[ustart[c-1] .. ustart[c]-1]
};

struct m_ma50flo_state {
  std::int32_t lu_max_search = 32;      // KRLUSearchDepth
  float lu_eps_col = 0.05f;             // KRLUEpsColFilter
  std::int32_t lu_max_col_dense = 40000;  // KRLUMaxColDense
  float lu_reuse_u = -1.0f;             // KRLUHarwellReuseU (negative: the first ordering's u)
  float lutreataszero = 0.0f;           // KRLUTreatAsZero
  bool krluoptimize = false;            // KRLUOptimize
  bool attempt_reuse = false;
  std::vector<pivot_save> pivs;         // one per diagonal block (block b at b-1)
  std::int32_t singular_j = 0;
  std::int32_t nto_sing = 0;
  // The candidate columns while an ordering runs: those whose cost is known
  // (their node's column > 0) and those with only their entry count as a
  // cost (column < 0).
  lu_cost_queue::cost_queue known_costs, aux_tree;
  // While an ordering runs: (column, step) of every column update, and the
  // updates that dropped fill-in or skipped a column by the zero level.
  std::vector<std::int32_t>* step_log = nullptr;
  std::int32_t step_now = 0;
  std::int64_t dropped = 0;
  std::vector<block_record> block_records;  // block b at b-1
  std::int64_t recorded_orderings = 0;      // orderings answered from a record
  std::int32_t dumped_orderings = 0;        // blocks written for TROV_ORDERING_DUMP
};
m_ma50flo_state& vars();

using rows_t = std::vector<ma50flo_types::rowvec_p>;
using cols_t = std::vector<ma50flo_types::ivec_p>;

// Sets aside the offered columns (1-based list) as dense; see the file head.
void screen_dense_columns(const std::int32_t* col_to_screen, std::int32_t len_cts, float thresh,
                          std::int32_t mat_size, cols_t& col_row_map, rows_t& row_col_map, std::int32_t& ncol_dense,
                          std::int32_t& nrow_dense, std::int32_t* ip, std::int32_t* iq);

// Eliminates pivot (ipiv, jpiv). A queue of candidate columns with no room
// left ends the run at once with "E-Queue of candidate columns full", as
// ma50_flo (and so ma48interface) does: no context gives that stop back.
void apply_pivot(std::int32_t ipiv, std::int32_t jpiv, rows_t& row_col_map, cols_t& col_row_map,
                 ma50flo_types::ivec_p& fill_in, std::int32_t msize, lu_cost_queue::cost_node* piv_costs,
                 std::int32_t& ncol_dense, std::int32_t& nrow_dense, float eps_col, std::int32_t* ip,
                 std::int32_t* iq);

// One block of m rows and n columns: ip(r) the pivot position of row r, iq(k)
// the column at pivot position k (both 1-based arrays), np the pivots chosen,
// nnum_sing the numerically zero columns met; only info(4) is written.
void ma50_flo(rows_t& row_col_map, cols_t& col_row_map, std::int32_t m, std::int32_t n, std::int32_t* ip,
              std::int32_t* iq, std::int32_t& np, std::int32_t& nnum_sing, std::int32_t iblock, std::int32_t* info,
              float u);

// The block analysis: m, n, ne; the block by columns (iq the column starts on
// entry, the column at each pivot position on return); cntl(2) the pivot
// threshold; ip the pivot position of each row; info(1..7), rinfo; lindepj
// receives block-local dependent columns when the block is singular and the
// list is still empty.
void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, const float* a,
                   const std::int32_t* irn, std::int32_t* iq, const float* cntl, const std::int32_t* icntl,
                   std::int32_t* ip, std::int32_t& np, std::int32_t* info, float& rinfo, std::int32_t iblock,
                   std::optional<std::vector<std::int32_t>>& lindepj);

}  // namespace m_ma50flo
