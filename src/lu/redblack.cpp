// The red-black tree of column costs: textbook insertion and deletion with a
// shared sentinel, in-order neighbours, a debug print and a consistency check.
#include "lu/redblack.h"

#include <iostream>
#include <string>

#include "base/fortran_format.h"
#include "base/stop.h"

namespace rb_tree {

namespace {

// Keeps nodes ordered by cost by relinking them, with one static sentinel standing for every
// missing child, missing parent and empty tree. Insertion and deletion descend or splice first,
// then recolour and rotate upwards until no red node has a red child and the black heights agree.
// The set operations work by cutting and rejoining: rbunion calls rbmerge, which splits one tree
// at the other's root, merges the halves and joins them again, using ranks to find where trees of
// different height meet. Deletion borrows the sentinel's parent link as scratch state and restores
// it before returning, so the trees cannot be changed concurrently.
rb_node_t nil_node;
// Indexed by a node's color, 1 for red and 2 for black, so slot 0 is only a filler.
const char* const col_names[3] = {"", "RED  ", "BLACK"};
std::int32_t depth = 0;  // print depth of inorder

}  // namespace

rb_node_t* nilptr() { return &nil_node; }

// Until this runs the sentinel's own links are null pointers, and a walk that asks nil for a
// neighbour, such as successor on an empty tree, would dereference null.
void setup_sentinel() {
  nil_node.column = -100;
  nil_node.cost = -100.0f;
  nil_node.color = black;
  nil_node.left = nil_node.right = nil_node.parent = &nil_node;
}

// Resets the cost too, so the cost must be set after this call and before rbinsert, which sets
// links and color but not the key.
void init_node(rb_node_t& n) {
  n.column = -100;
  n.cost = -100.0f;
  n.color = black;
  n.left = n.right = n.parent = &nil_node;
}

// A null pointer equals nothing, not even another null, so rb_nequals(nullptr, nullptr) is true.
// The sentinel is an ordinary address here and equals itself.
bool rb_equals(const rb_node_t* a, const rb_node_t* b) { return a != nullptr && b != nullptr && a == b; }
bool rb_nequals(const rb_node_t* a, const rb_node_t* b) { return !rb_equals(a, b); }

rb_node_t* minimum(rb_node_t* x) {
  if (x == &nil_node) return x;
  while (x->left != &nil_node) x = x->left;
  return x;
}

static rb_node_t* maximum(rb_node_t* x) {
  if (x == &nil_node) return x;
  while (x->right != &nil_node) x = x->right;
  return x;
}

// Without a right subtree the next node is the first ancestor reached from its left side. The
// climb ends at nil when x is the last node, and nil is returned.
rb_node_t* successor(rb_node_t* x) {
  if (x->right != &nil_node) return minimum(x->right);
  rb_node_t* y = x->parent;
  while (y != &nil_node && x == y->right) {
    x = y;
    y = y->parent;
  }
  return y;
}

// Mirror of successor: the climb stops at the first ancestor reached from its right side, or at
// nil for the first node.
rb_node_t* predecessor(rb_node_t* x) {
  if (x->left != &nil_node) return maximum(x->left);
  rb_node_t* y = x->parent;
  while (y != &nil_node && x == y->left) {
    x = y;
    y = y->parent;
  }
  return y;
}

// Lifts x's right child into x's place and keeps the in-order sequence. That child must not be
// nil, or the sentinel would be linked in as a real node.
void leftrotate(rb_node_t*& root, rb_node_t* x) {
  rb_node_t* y = x->right;
  x->right = y->left;
  // The guard matters during rbdelete, whose fix-up may be standing on nil and relies on nil's
  // parent link staying as rbtransplant set it.
  if (y->left != &nil_node) y->left->parent = x;
  y->parent = x->parent;
  if (x->parent == &nil_node) {
    root = y;
  } else if (x == x->parent->left) {
    x->parent->left = y;
  } else {
    x->parent->right = y;
  }
  y->left = x;
  x->parent = y;
}

void rightrotate(rb_node_t*& root, rb_node_t* x) {
  rb_node_t* y = x->left;
  x->left = y->right;
  if (y->right != &nil_node) y->right->parent = x;
  y->parent = x->parent;
  if (x->parent == &nil_node) {
    root = y;
  } else if (x == x->parent->right) {
    x->parent->right = y;
  } else {
    x->parent->left = y;
  }
  y->right = x;
  x->parent = y;
}

// z must not be in a tree already, as its links are overwritten. Its cost must not change while it
// is linked, since later descents rely on the order.
void rbinsert(rb_node_t*& root, rb_node_t* z) {
  z->left = z->right = z->parent = &nil_node;
  rb_node_t* y = &nil_node;
  rb_node_t* x = root;
  while (x != &nil_node) {
    y = x;
    x = z->cost < x->cost ? x->left : x->right;  // equal keys go right
  }
  z->parent = y;
  if (y == &nil_node) {
    root = z;
  } else if (z->cost < y->cost) {
    y->left = z;
  } else {
    y->right = z;
  }
  z->color = red;
  // A red parent is never the root, so the grandparent read below is a real node. At the root the
  // parent is nil, whose black color ends the loop.
  while (z->parent->color == red) {
    rb_node_t* g = z->parent->parent;
    if (z->parent == g->left) {
      rb_node_t* u = g->right;
      // With a red uncle, recolouring keeps the black heights and moves the possible red pair two
      // levels up to g. A missing uncle is nil and counts as black.
      if (u->color == red) {
        z->parent->color = black;
        u->color = black;
        g->color = red;
        z = g;
      } else {
        // An inner grandchild is first turned into an outer one, because the single rotation at
        // the grandparent only repairs a straight line of two red nodes.
        if (z == z->parent->right) {
          z = z->parent;
          leftrotate(root, z);
        }
        z->parent->color = black;
        z->parent->parent->color = red;
        rightrotate(root, z->parent->parent);
      }
    } else {
      rb_node_t* u = g->left;
      if (u->color == red) {
        z->parent->color = black;
        u->color = black;
        g->color = red;
        z = g;
      } else {
        if (z == z->parent->left) {
          z = z->parent;
          rightrotate(root, z);
        }
        z->parent->color = black;
        z->parent->parent->color = red;
        leftrotate(root, z->parent->parent);
      }
    }
  }
  // Recolouring may have reached the root and made it red. Blackening it adds one to the black
  // height of all paths alike.
  root->color = black;
}

// Only the link from above moves: v's children and u's own links are untouched, so the caller must
// attach u's subtrees itself.
void rbtransplant(rb_node_t*& root, rb_node_t* u, rb_node_t* v) {
  if (u->parent == &nil_node) {
    root = v;
  } else if (u == u->parent->left) {
    u->parent->left = v;
  } else {
    u->parent->right = v;
  }
  v->parent = u->parent;  // also for nil, which the fix-up starts from
}

// Unlinks z by moving nodes, not payloads, so pointers to other nodes stay valid. z itself keeps
// stale links until it is initialised or inserted again.
void rbdelete(rb_node_t*& root, rb_node_t* z) {
  rb_node_t* y = z;
  // The color that leaves its position decides whether a fix-up is needed. With two children that
  // is the successor's color, as the successor then takes z's.
  std::int8_t y_color = y->color;
  rb_node_t* x;
  if (z->left == &nil_node) {
    x = z->right;
    rbtransplant(root, z, z->right);
  } else if (z->right == &nil_node) {
    x = z->left;
    rbtransplant(root, z, z->left);
  } else {
    y = minimum(z->right);
    y_color = y->color;
    x = y->right;
    if (y->parent == z) {
      // Looks redundant for a real x, but x may be nil, and the fix-up finds its starting place
      // through x->parent.
      x->parent = y;
    } else {
      rbtransplant(root, y, y->right);
      y->right = z->right;
      y->right->parent = y;
    }
    rbtransplant(root, z, y);
    y->left = z->left;
    y->left->parent = y;
    y->color = z->color;
  }
  if (y_color == black) {
    // x carries one missing black. A red x absorbs it by turning black below, and at the root it
    // can be dropped from all paths.
    while (x != root && x->color == black) {
      if (x == x->parent->left) {
        rb_node_t* w = x->parent->right;
        // A red sibling is rotated above the parent, so that x gets a black sibling and one of the
        // cases below applies.
        if (w->color == red) {
          w->color = black;
          x->parent->color = red;
          leftrotate(root, x->parent);
          w = x->parent->right;
        }
        // Reddening the sibling shortens its side to match, which passes the missing black up to
        // the parent.
        if (w->left->color == black && w->right->color == black) {
          w->color = red;
          x = x->parent;
        } else {
          // The final rotation needs a red outer nephew, so a red inner one is first rotated into
          // that position.
          if (w->right->color == black) {
            w->left->color = black;
            w->color = red;
            rightrotate(root, w);
            w = x->parent->right;
          }
          w->color = x->parent->color;
          x->parent->color = black;
          w->right->color = black;
          leftrotate(root, x->parent);
          // The rotation has supplied the missing black; setting x to root ends the loop.
          x = root;
        }
      } else {
        rb_node_t* w = x->parent->left;
        if (w->color == red) {
          w->color = black;
          x->parent->color = red;
          rightrotate(root, x->parent);
          w = x->parent->left;
        }
        if (w->right->color == black && w->left->color == black) {
          w->color = red;
          x = x->parent;
        } else {
          if (w->left->color == black) {
            w->right->color = black;
            w->color = red;
            leftrotate(root, w);
            w = x->parent->left;
          }
          w->color = x->parent->color;
          x->parent->color = black;
          w->left->color = black;
          rightrotate(root, x->parent);
          x = root;
        }
      }
    }
    x->color = black;
  }
  // The sentinel keeps no links of the removal behind.
  nil_node.parent = nil_node.left = nil_node.right = &nil_node;
  nil_node.color = black;
}

void inorder(const rb_node_t* x) {
  // Counts nil visits as well, and the decrement at the end balances it, so the top node of a call
  // prints at depth 1.
  ++depth;
  if (x != &nil_node) {
    inorder(x->left);
    std::cout << " ELEMENT " << ffmt::list_directed(x->column) << " has cost "
              << ffmt::list_directed(x->cost) << " and color  " << col_names[x->color] << "  at depth "
              << ffmt::list_directed(depth) << '\n';
    inorder(x->right);
  }
  --depth;
}

// A nil link counts as height 1, so a lone black root gives 1 + 1 = 2. The result is added to
// irank, which is zeroed only at a node without a parent: for an inner subtree the caller must
// pass 0.
void verifytree(const rb_node_t* base, std::int32_t& irank) {
  if (base == &nil_node) {
    irank = 1;
    return;
  }
  if (base->parent == &nil_node) irank = 0;
  if (base->color == red && base->left->color == red) {
    std::cout << " BAD LEFT " << ffmt::list_directed(base->cost) << ' '
              << ffmt::list_directed(base->column) << '\n';
    termination::end_process(1);
  }
  if (base->color == red && base->right->color == red) {
    std::cout << " BAD RIGHT " << ffmt::list_directed(base->cost) << ' '
              << ffmt::list_directed(base->column) << '\n';
    termination::end_process(1);
  }
  std::int32_t il = 0, ir = 0;
  verifytree(base->left, il);
  verifytree(base->right, ir);
  if (il != ir) {
    std::cout << " BAD DEPTH " << ffmt::list_directed(base->cost) << '\n';
    termination::end_process(1);
  }
  irank += il + (base->color == black ? 1 : 0);
}

// Half the rank, rounded down, is the black height without nil, and an odd rank means a red root.
// A red root over two black leaves has 1 + 2 = 3. One path is enough because the black heights
// agree.
std::int32_t rank(const rb_node_t* node) {
  if (node == &nil_node) return 0;
  std::int32_t r = node->color == red ? 1 : 0;
  for (const rb_node_t* x = node; x != &nil_node; x = x->left != &nil_node ? x->left : x->right)
    if (x->color == black) r += 2;
  return r;
}

// Both subtrees become trees of their own, whose roots may be red. The guards keep the sentinel
// from being written.
void expose(rb_node_t* base, rb_node_t*& tl, rb_node_t*& tr) {
  tl = base->left;
  tr = base->right;
  if (tl != &nil_node) tl->parent = &nil_node;
  if (tr != &nil_node) tr->parent = &nil_node;
  base->left = base->right = &nil_node;
  base->parent = &nil_node;
}

namespace {

// center as the root over left and right.
void hang(rb_node_t* left, rb_node_t* center, rb_node_t* right) {
  center->left = left;
  center->right = right;
  center->parent = &nil_node;
  if (left != &nil_node) left->parent = center;
  if (right != &nil_node) right->parent = center;
}

}  // namespace

// For a left tree of greater black height: goes down its right spine to a black node as high as
// right, hangs center there in red, and repairs on the way back up.
void joinrightrb(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
                 std::int32_t& rcenter) {
  // With rright = 3 the descent stops at rank 2, where center becomes a red root of rank 3. Its
  // right child may be red too, which a caller further up resolves.
  if (rleft == 2 * (rright / 2)) {
    hang(left, center, right);
    center->color = red;
    rcenter = rleft + 1;
    return;
  }
  rb_node_t* child = left->right;
  // Derives the child's rank without walking it. A black left of rank 4 with a red child gives 4 -
  // 2 - 1 + 2 = 3, with a black child 2.
  const std::int32_t rchild = rleft - left->color - child->color + 2;
  if (child != &nil_node) child->parent = &nil_node;
  std::int32_t rsub = 0;
  joinrightrb(child, center, right, rchild, rright, rsub);
  left->right = center;
  center->parent = left;
  rcenter = rleft;
  rb_node_t* root = left;
  // Two reds in a row below a black node: blackening the lower one and rotating gives a red root
  // over two black children, so the rank rises by one.
  if (left->color == black && left->right->color == red && left->right->right->color == red) {
    left->right->right->color = black;
    leftrotate(root, left);
    rcenter += 1;
  }
  root->parent = &nil_node;
  center = root;
}

// Mirror of joinrightrb for a taller right tree, going down its left spine.
void joinleftrb(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
                std::int32_t& rcenter) {
  if (rright == 2 * (rleft / 2)) {
    hang(left, center, right);
    center->color = red;
    rcenter = rright + 1;
    return;
  }
  rb_node_t* child = right->left;
  const std::int32_t rchild = rright - right->color - child->color + 2;
  if (child != &nil_node) child->parent = &nil_node;
  std::int32_t rsub = 0;
  joinleftrb(left, center, child, rleft, rchild, rsub);
  right->left = center;
  center->parent = right;
  rcenter = rright;
  rb_node_t* root = right;
  if (right->color == black && right->left->color == red && right->left->left->color == red) {
    right->left->left->color = black;
    rightrotate(root, right);
    rcenter += 1;
  }
  root->parent = &nil_node;
  center = root;
}

// Costs in left must not exceed center's, nor center's those in right; nothing here checks it. The
// ranks must be exact, since they alone decide where the trees meet.
void join(rb_node_t* left, rb_node_t*& center, rb_node_t* right, std::int32_t rleft, std::int32_t rright,
          std::int32_t& rcenter) {
  // Halving ignores the root's color, so ranks 2 and 3 count as equally high.
  if (rright / 2 < rleft / 2) {
    joinrightrb(left, center, right, rleft, rright, rcenter);
    // Two reds at the top have no black parent to rotate under, so the root turns black and an odd
    // rank such as 5 becomes 6.
    if (center->color == red && center->right->color == red) {
      center->color = black;
      rcenter += 1;
    }
  } else if (rleft / 2 < rright / 2) {
    joinleftrb(left, center, right, rleft, rright, rcenter);
    if (center->color == red && center->left->color == red) {
      center->color = black;
      rcenter += 1;
    }
  } else {
    hang(left, center, right);
    // Two black roots of rank 2 allow a red center of rank 3. If either root is red, as with ranks
    // 3 and 2, center must be black and gets 2 + 2 = 4.
    if (left->color == black && right->color == black) {
      center->color = red;
      rcenter = rleft + 1;
    } else {
      center->color = black;
      rcenter = 2 * (rleft / 2) + 2;
    }
  }
  nil_node.parent = nil_node.left = nil_node.right = &nil_node;
}

// Takes base apart along one search path and rejoins the pieces on each side, so base is no longer
// a valid root afterwards. Nodes of cost equal to val's go right, and either result may have a red
// root.
void rbsplit(rb_node_t* base, const rb_node_t* val, rb_node_t*& left, rb_node_t*& right, std::int32_t /*rbase*/,
             std::int32_t& rleft, std::int32_t& rright) {
  if (base == &nil_node) {
    left = right = &nil_node;
    rleft = rright = 0;
    return;
  }
  rb_node_t *tl, *tr;
  expose(base, tl, tr);
  rb_node_t* center = base;
  if (base->cost >= val->cost) {
    rb_node_t *ll, *lr;
    std::int32_t rll = 0, rlr = 0;
    rbsplit(tl, val, ll, lr, rank(tl), rll, rlr);
    // center and its right subtree belong wholly to the right part, so only the upper piece of the
    // split left subtree is joined to them.
    join(lr, center, tr, rlr, rank(tr), rright);
    right = center;
    left = ll;
    rleft = rll;
  } else {
    rb_node_t *rl, *rr;
    std::int32_t rrl = 0, rrr = 0;
    rbsplit(tr, val, rl, rr, rank(tr), rrl, rrr);
    join(tl, center, rl, rank(tl), rrl, rleft);
    left = center;
    right = rr;
    rright = rrr;
  }
}

// Consumes both trees and relinks their nodes under aux's root. Nodes of base with the same cost
// as that root end up after it.
void rbmerge(rb_node_t*& base, rb_node_t*& aux, std::int32_t rbase, std::int32_t raux) {
  if (base == &nil_node) {
    base = aux;
    return;
  }
  if (aux == &nil_node) {
    aux = base;
    return;
  }
  (void)raux;
  rb_node_t* a = aux;
  rb_node_t *al, *ar;
  expose(a, al, ar);
  rb_node_t *bl, *br;
  std::int32_t rbl = 0, rbr = 0;
  rbsplit(base, a, bl, br, rbase, rbl, rbr);
  rbmerge(bl, al, rbl, rank(al));
  rbmerge(br, ar, rbr, rank(ar));
  std::int32_t rc = 0;
  // The ranks are taken afresh because the merges above changed both trees.
  join(bl, a, br, rank(bl), rank(br), rc);
  base = aux = a;
}

void rbunion(rb_node_t*& base, rb_node_t*& aux) {
  rbmerge(base, aux, rank(base), rank(aux));
  // A merged root may be red, while rbinsert counts on a black one. The test keeps an empty union
  // from touching the sentinel's color.
  if (base != &nil_node) base->color = black;
  base->parent = &nil_node;
  // Both names now refer to one tree, so a change of root made through one is not seen by the
  // other.
  aux = base;
}

}  // namespace rb_tree
