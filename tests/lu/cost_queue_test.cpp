// The ordering's queue of candidate columns: under random insertions,
// removals of given nodes and removals of the least node, the least node is
// at every step the one the red-black tree gives (the least cost, the
// earliest inserted among equal costs, a reinserted node counting as new),
// checked against the tree and against a plain list kept in that order,
// also when the insertions are numbered again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "lu/cost_queue.h"
#include "lu/redblack.h"
#include "support/run_state_fixture.h"

namespace {

using lu_cost_queue::cost_node;
using lu_cost_queue::cost_queue;
using rb_tree::rb_node_t;

class CostQueue : public test_support::reset_before_each {
 protected:
  void SetUp() override {
    reset_before_each::SetUp();
    rb_tree::setup_sentinel();
  }
};

TEST_F(CostQueue, LeastNodeIsTheTreesUnderRandomOperations) {
  std::mt19937 gen(20261231);
  for (int round = 0; round < 20; ++round) {
    const int n = round < 10 ? 9 : 300;
    std::vector<cost_node> nodes(static_cast<std::size_t>(n));
    std::vector<rb_node_t> tree_nodes(static_cast<std::size_t>(n));
    for (auto& t : tree_nodes) rb_tree::init_node(t);
    rb_node_t* root = rb_tree::nilptr();
    // Every other round numbers the insertions again after 50 of them.
    cost_queue q = round % 2 == 0 ? cost_queue() : cost_queue(50);
    std::vector<std::uint32_t> store(3 * static_cast<std::size_t>(n));
    q.attach(store.data(), static_cast<std::size_t>(n));
    // The plain list: the queued nodes in the order the tree keeps them.
    std::vector<int> list;
    std::vector<bool> queued(static_cast<std::size_t>(n), false);
    // Few distinct costs (zero of both signs among them), so that ties are
    // the rule.
    const float costs[] = {-100.0f, -0.0f, 0.0f, 1.0f, 2.5f, 3.0f};
    auto insert = [&](int i) {
      const float c = costs[std::uniform_int_distribution<int>(0, 5)(gen)];
      nodes[static_cast<std::size_t>(i)].cost = c;
      tree_nodes[static_cast<std::size_t>(i)].cost = c;
      tree_nodes[static_cast<std::size_t>(i)].column = i + 1;
      ASSERT_TRUE(q.insert(nodes.data(), i));
      rb_tree::rbinsert(root, &tree_nodes[static_cast<std::size_t>(i)]);
      auto at = std::find_if(list.begin(), list.end(), [&](int k) { return c < nodes[static_cast<std::size_t>(k)].cost; });
      list.insert(at, i);
      queued[static_cast<std::size_t>(i)] = true;
    };
    auto erase = [&](int i) {
      q.erase(nodes.data(), i);
      rb_tree::rbdelete(root, &tree_nodes[static_cast<std::size_t>(i)]);
      list.erase(std::find(list.begin(), list.end(), i));
      queued[static_cast<std::size_t>(i)] = false;
    };
    for (int step = 0; step < 4000; ++step) {
      const int op = std::uniform_int_distribution<int>(0, 2)(gen);
      const int i = std::uniform_int_distribution<int>(0, n - 1)(gen);
      if (op == 0 && !queued[static_cast<std::size_t>(i)]) {
        insert(i);
      } else if (op == 1 && queued[static_cast<std::size_t>(i)]) {
        erase(i);
      } else if (op == 2 && !list.empty()) {
        erase(q.top());
      }
      ASSERT_EQ(q.empty(), list.empty());
      ASSERT_EQ(root == rb_tree::nilptr(), list.empty());
      if (list.empty()) continue;
      ASSERT_EQ(q.top(), list.front()) << "round " << round << ", step " << step;
      ASSERT_EQ(rb_tree::minimum(root)->column - 1, list.front());
    }
  }
}

TEST_F(CostQueue, RemovingANodeNotQueuedLeavesTheQueueAloneAndAFullQueueTakesNoMore) {
  std::vector<cost_node> nodes(3);
  nodes[0].cost = 2.0f;
  nodes[1].cost = 1.0f;
  nodes[2].cost = 0.5f;
  std::vector<std::uint32_t> store(3 * 2);
  cost_queue q;
  q.attach(store.data(), 2);
  ASSERT_TRUE(q.insert(nodes.data(), 0));
  ASSERT_TRUE(q.insert(nodes.data(), 1));
  EXPECT_FALSE(q.insert(nodes.data(), 2));
  EXPECT_EQ(nodes[2].slot, -1);
  EXPECT_EQ(q.top(), 1);
  q.erase(nodes.data(), 2);
  q.erase(nodes.data(), 1);
  q.erase(nodes.data(), 1);
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q.top(), 0);
  q.erase(nodes.data(), 0);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(nodes[0].slot, -1);
}

}  // namespace
