// Module rb_tree: a red-black tree over nodes that the caller owns (one node
// per column or vertex, kept in the caller's array), keyed by a single-
// precision cost. The pivot ordering keeps its candidate columns in two such
// trees. The tree only links the nodes; it never allocates or frees them.
// Nodes of equal cost keep the order in which they were inserted (an equal
// key goes to the right).
//
// All trees share one sentinel `nil` (black, column -100, cost -100.0): every
// missing link points to it and an empty tree is a root equal to it. A user
// calls setup_sentinel() before working with trees; trees are used from one
// thread at a time.
#pragma once

#include <cstdint>

namespace rb_tree {

inline constexpr std::int8_t red = 1;
inline constexpr std::int8_t black = 2;

struct rb_node_t {
  std::int32_t column = -100;
  float cost = -100.0f;
  std::int8_t color = black;
  rb_node_t* left = nullptr;
  rb_node_t* right = nullptr;
  rb_node_t* parent = nullptr;
};

// The shared sentinel.
rb_node_t* nilptr();
// Makes nil's links point to nil itself and restores its payload.
void setup_sentinel();
// A node in its initial state: column -100, cost -100.0, black, links to nil.
void init_node(rb_node_t& n);

bool rb_equals(const rb_node_t* a, const rb_node_t* b);
bool rb_nequals(const rb_node_t* a, const rb_node_t* b);

rb_node_t* minimum(rb_node_t* root);
rb_node_t* successor(rb_node_t* x);
rb_node_t* predecessor(rb_node_t* x);

void rbinsert(rb_node_t*& root, rb_node_t* z);
void rbdelete(rb_node_t*& root, rb_node_t* z);
void rbtransplant(rb_node_t*& root, rb_node_t* u, rb_node_t* v);
void leftrotate(rb_node_t*& root, rb_node_t* x);
void rightrotate(rb_node_t*& root, rb_node_t* x);

// Prints the subtree in order, one line per node, on standard output.
void inorder(const rb_node_t* x);
// Checks the red-black properties of the subtree; irank returns its black
// height. A violation prints "BAD LEFT", "BAD RIGHT" or "BAD DEPTH" and ends
// the program with exit status 1 (a debugging aid).
void verifytree(const rb_node_t* base, std::int32_t& irank);

// Join-based set operations. rank: 2 for each black node down the leftmost
// path (the right child where the left one is missing), plus 1 for a red
// node; nil has rank 0. expose cuts a root from its two subtrees; join puts
// `center` between a tree of smaller and one of larger costs (the result
// root comes back in center, its rank in rcenter); rbsplit divides a tree
// into the nodes of cost below val's and the rest; rbmerge and rbunion make
// the union of two trees (rbunion with ranks computed and a black root),
// leaving the result in both base and aux.
std::int32_t rank(const rb_node_t* node);
void expose(rb_node_t* base, rb_node_t*& tl, rb_node_t*& tr);
void join(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
          std::int32_t& rcenter);
void joinrightrb(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
                 std::int32_t& rcenter);
void joinleftrb(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
                std::int32_t& rcenter);
void rbsplit(rb_node_t* base, const rb_node_t* val, rb_node_t*& left, rb_node_t*& right, std::int32_t rbase,
             std::int32_t& rleft, std::int32_t& rright);
void rbmerge(rb_node_t*& base, rb_node_t*& aux, std::int32_t rbase, std::int32_t raux);
void rbunion(rb_node_t*& base, rb_node_t*& aux);

}  // namespace rb_tree
