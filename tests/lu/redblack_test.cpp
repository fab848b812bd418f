// The red-black tree of column costs: order of equal costs, the red-black
// properties under random insertions and deletions (against std::multimap),
// the empty tree, the debug check's stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "lu/redblack.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using rb_tree::rb_node_t;

// Every test starts from a newly set up sentinel: the base class resets the run state first, then
// setup_sentinel() runs. An empty tree is a root equal to nilptr(), so the sentinel has to be
// ready before a test declares its root.
class RedBlack : public test_support::reset_before_each {
 protected:
  void SetUp() override {
    reset_before_each::SetUp();
    rb_tree::setup_sentinel();
  }
};

TEST_F(RedBlack, TakingTheMinimumGivesEqualCostsInInsertionOrder) {
  const float costs[] = {5.0f, 3.0f, 3.0f, 7.0f};
  // Sized once and never grown: the tree links the addresses of these elements, so a reallocation
  // would leave it pointing at freed memory.
  std::vector<rb_node_t> nodes(4);
  rb_node_t* root = rb_tree::nilptr();
  for (int k = 0; k < 4; ++k) {
    rb_tree::init_node(nodes[k]);
    nodes[k].column = k + 1;
    nodes[k].cost = costs[k];
    rb_tree::rbinsert(root, &nodes[k]);
  }
  // Columns 2 and 3 both cost 3 and went in as 2, then 3, so they come out in that order, followed
  // by column 1 (cost 5) and column 4 (cost 7).
  const int expected[] = {2, 3, 1, 4};
  for (int e : expected) {
    rb_node_t* m = rb_tree::minimum(root);
    ASSERT_TRUE(rb_tree::rb_nequals(m, rb_tree::nilptr()));
    EXPECT_EQ(m->column, e);
    rb_tree::rbdelete(root, m);
  }
  EXPECT_TRUE(rb_tree::rb_equals(root, rb_tree::nilptr()));
  EXPECT_TRUE(rb_tree::rb_equals(rb_tree::minimum(root), rb_tree::nilptr()));
}

TEST_F(RedBlack, StaysValidAndOrderedLikeAMultimapUnderRandomInsertionsAndDeletions) {
  std::mt19937 rng(7);
  const int nn = 2000;
  std::vector<rb_node_t> nodes(nn);
  std::vector<bool> in(nn, false);
  std::multimap<float, int> ref;  // equal keys kept in insertion order
  rb_node_t* root = rb_tree::nilptr();
  // At most 61 different costs for up to 2000 nodes, so long runs of equal costs are common and
  // their order is really tested.
  std::uniform_int_distribution<int> pick(0, nn - 1), key(0, 60);
  for (int step = 0; step < 20000; ++step) {
    const int k = pick(rng);
    // A drawn node goes in if it is out and comes out if it is in, so none is inserted twice or
    // deleted while absent.
    if (!in[k]) {
      rb_tree::init_node(nodes[k]);
      nodes[k].column = k;
      nodes[k].cost = static_cast<float>(key(rng));
      rb_tree::rbinsert(root, &nodes[k]);
      ref.emplace(nodes[k].cost, k);
      in[k] = true;
    } else {
      rb_tree::rbdelete(root, &nodes[k]);
      // Erasing by key would drop all columns of that cost, so the run of equal keys is searched
      // for this column. The cost is read after rbdelete, which must therefore leave it in the
      // node.
      for (auto it = ref.lower_bound(nodes[k].cost); it != ref.end(); ++it) {
        if (it->second == k) {
          ref.erase(it);
          break;
        }
      }
      in[k] = false;
    }
    // The costly full comparison runs 49 times: at the 40 multiples of 500 and at the last nine
    // steps.
    if (step % 500 == 0 || step > 19990) {
      std::int32_t irank = 0;
      auto r = test_support::run_captured([&] { rb_tree::verifytree(root, irank); });
      ASSERT_FALSE(r.stopped) << r.out;
      // Forward and backward walks give the multimap's order.
      std::vector<int> fwd, back;
      for (rb_node_t* x = rb_tree::minimum(root); x != rb_tree::nilptr(); x = rb_tree::successor(x))
        fwd.push_back(x->column);
      std::vector<int> want;
      for (const auto& [c, col] : ref) want.push_back(col);
      ASSERT_EQ(fwd, want) << "step " << step;
      if (!fwd.empty()) {
        // The backward walk needs the maximum, reached by following successors until the next one
        // is the sentinel. Inserting each column at the front turns the descending walk back into
        // ascending order.
        rb_node_t* x = rb_tree::minimum(root);
        while (rb_tree::successor(x) != rb_tree::nilptr()) x = rb_tree::successor(x);
        for (; x != rb_tree::nilptr(); x = rb_tree::predecessor(x)) back.insert(back.begin(), x->column);
        ASSERT_EQ(back, want);
      }
    }
  }
}

TEST_F(RedBlack, TheCheckStopsOnTwoRedNodesAndTheDebugPrintShowsOneLine) {
  rb_node_t a, b;
  rb_tree::init_node(a);
  rb_tree::init_node(b);
  a.column = 1;
  a.cost = 2.0f;
  rb_node_t* root = rb_tree::nilptr();
  rb_tree::rbinsert(root, &a);
  auto printed = test_support::run_captured([&] { rb_tree::inorder(root); });
  const auto lines = test_support::lines_of(printed.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("BLACK"), std::string::npos);
  EXPECT_NE(lines[0].find("at depth"), std::string::npos);
  // Break the tree by hand: a red root with a red left child.
  b.column = 2;
  // Cost 1 to the left of cost 2 keeps the ordering right, so the colours are what the check has
  // to object to. The links are set directly because rbinsert would not leave two reds in a row.
  b.cost = 1.0f;
  b.color = rb_tree::red;
  b.parent = &a;
  a.left = &b;
  a.color = rb_tree::red;
  std::int32_t irank = 0;
  auto r = test_support::run_captured([&] { rb_tree::verifytree(root, irank); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("BAD LEFT"), std::string::npos);
}

TEST_F(RedBlack, TheUnionOfTwoTreesIsValidAndHoldsAllNodesInOrder) {
  std::mt19937 rng(11);
  // Sizes from empty to a few hundred, costs interleaved or apart.
  const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {7, 3}, {3, 40}, {100, 100}, {300, 17}, {64, 65}};
  for (const auto& sz : sizes) {
    for (int spread : {1, 5, 1000}) {
      std::vector<rb_node_t> nodes(static_cast<std::size_t>(sz[0] + sz[1]));
      rb_node_t* a = rb_tree::nilptr();
      rb_node_t* b = rb_tree::nilptr();
      std::vector<float> want;
      std::uniform_int_distribution<int> key(0, spread);
      for (int k = 0; k < sz[0] + sz[1]; ++k) {
        rb_tree::init_node(nodes[k]);
        nodes[k].column = k;
        // Whole costs go to the first tree and halves to the second, so ties occur only within a
        // tree: with spread 1, a holds 0 and 1, b holds 0.5 and 1.5.
        nodes[k].cost = static_cast<float>(key(rng)) + (k < sz[0] ? 0.0f : 0.5f);
        rb_tree::rbinsert(k < sz[0] ? a : b, &nodes[k]);
        want.push_back(nodes[k].cost);
      }
      std::sort(want.begin(), want.end());
      rb_tree::rbunion(a, b);
      EXPECT_EQ(a, b);
      std::int32_t irank = 0;
      auto r = test_support::run_captured([&] { rb_tree::verifytree(a, irank); });
      ASSERT_FALSE(r.stopped) << r.out << " sizes " << sz[0] << "," << sz[1];
      std::vector<float> got;
      // Counts visits per column; together with the costs this shows that each node was reached
      // exactly once, even among ties.
      std::vector<char> seen(nodes.size(), 0);
      for (rb_node_t* x = rb_tree::minimum(a); x != rb_tree::nilptr(); x = rb_tree::successor(x)) {
        got.push_back(x->cost);
        seen[static_cast<std::size_t>(x->column)]++;
      }
      EXPECT_EQ(got, want) << "sizes " << sz[0] << "," << sz[1] << " spread " << spread;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(nodes.size()));
      // The united tree still takes deletions.
      for (auto& nd : nodes) rb_tree::rbdelete(a, &nd);
      EXPECT_EQ(a, rb_tree::nilptr());
    }
  }
}

}  // namespace
