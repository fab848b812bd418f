// Maximum transversal of a square pattern as a maximum-cardinality matching
// in its bipartite graph: a greedy Karp-Sipser matching (vertices visited by
// ascending degree, a vertex left with one candidate matched at once, depth
// first on an explicit stack), completed by multi-source breadth-first search
// with tree grafting. Same argument list as mc21a; the result depends only on
// the pattern and the order of its entries.
#pragma once

#include <cstdint>
#include <vector>

namespace graphgenbp {

struct graph {
  std::int32_t n = 0;      // vertices, 2N (rows 1..N, columns N+1..2N)
  std::int32_t nrows = 0;  // N
  std::int64_t m = 0;      // adjacency entries
  // 1-based, n+1 entries; at most 2 x (2^31 - 1) + 1 adjacency positions, so
  // 32 unsigned bits hold every pointer
  std::vector<std::uint32_t> vtx_pointer;
  std::vector<std::int32_t> endv;         // 1-based
};

// mate (1-based, 2N entries) receives the greedy matching; writes one message.
void karpsipserinits(const graph& g, std::vector<std::int32_t>& mate);
// Enlarges the initial matching to a maximum one; matched_rows the row count.
// The initial matching is taken over (moved in by callers done with it).
void ms_bfs_graft(const graph& g, std::vector<std::int32_t> initial, std::vector<std::int32_t>& mate,
                  std::int32_t& matched_rows);

}  // namespace graphgenbp

namespace mc21_methods {

// Rows of the pattern in icn (1-based column numbers): row i at
// icn(ip(i))..icn(ip(i+1)-1), row N up to licn. For each matched (row i,
// column j) iperm(j) = i; other entries of iperm keep their values. numnz is
// the structural rank.
void mc21a_interface(std::int32_t n, const std::int32_t* icn, std::int32_t licn, const std::int32_t* ip,
                     const std::int32_t* lenr, std::int32_t* iperm, std::int32_t& numnz);

}  // namespace mc21_methods
