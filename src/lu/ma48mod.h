// Module ma48mod: the own analysis of a square sparse matrix for the MA48
// factorisation (ma48b / ma48bg). It finds a zero-free diagonal (maximum
// transversal), the strongly connected blocks (mc13d), joins runs of 1x1
// blocks into triangular blocks, sorts the entries into block form, lets the
// own pivot ordering choose each other block's pivots, and leaves the
// permutations, pointers and block structure in KEEP (the layout ma48b
// reads) and the position of every entry in JCN.
//
// Between calls it keeps the matching, the block decomposition and (through
// m_ma50flo) each block's pivot sequence, and reuses them while they fit the
// new matrix, reporting each reuse in one line. A matching saved for another
// order or with unmatched rows is never reused; when a reused matching no
// longer gives a zero-free diagonal (the two parts of the sorted structure
// meet), the analysis is redone without reuse from a copy of the pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ma48mod {

// What an analysis whose blocks are all triangular left for the factorisation:
// every part of it that follows from the pattern alone. A later call with the
// same pattern that reuses the matching and the blocks would compute all of it
// again; it is taken from here instead, after a check of every entry against
// it, and only the rank figure (which reads the diagonal values) is formed
// anew.
struct triangular_record {
  bool valid = false;
  std::int32_t m = 0, n = 0, ne = 0, minblk = 0, nb = 0;
  std::vector<std::int32_t> irn, jcn;          // IRN(1..NE) and JCN(1..NE) on return
  std::vector<std::int32_t> row_perms, column_perms, diag_ptr, offd_ptr;
  std::vector<std::int32_t> block_words;       // block size and signed size of each block
  std::int32_t info1 = 0, info11 = 0;
  std::int32_t totnztriangblocks = 0, totnzoffdiagonal = 0;
};

struct ma48mod_state {
  std::vector<std::int32_t> diag_perm;     // row i -> its matched column
  std::vector<std::int32_t> strong_perm;   // position p -> index placed there
  std::vector<std::int32_t> block_starts;  // first position of each block
  std::int32_t nblock_save = 0;
  bool diag_perm_full = false;             // the saved matching matched every row
  triangular_record record;
  std::int64_t recorded_analyses = 0;      // calls answered from the record
};
ma48mod_state& vars();

// Arrays 1-based in meaning, passed by their first element: a and irn of
// length la (>= 2 ne), jcn of ne, keep of m + 5n + 2 + 3 nb, cntl(5),
// icntl(9), info(12). cpstatechprevstep: a complementarity changed state in
// the previous step (no reuse in this call). M must equal N (INFO(1) = -1
// otherwise). The last npat of the NE entries are positions of the pattern
// only (explicit zeros, lu/reuse_pattern.h): the matching and the block
// decomposition see them, the blocks' orderings and the factorisation do not
// (their JCN is 0 on return, an entry the factorisation skips).
void ma48a_clean(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la, float* a,
                 std::int32_t* irn, std::int32_t* jcn, std::int32_t* keep, const float* cntl,
                 const std::int32_t* icntl, std::int32_t* info, float& rinfo,
                 std::optional<std::vector<std::int32_t>>& lindepj, bool cpstatechprevstep = false,
                 std::int32_t npat = 0);

}  // namespace ma48mod
