// The candidate columns of the own pivot ordering, by cost: a 4-ary heap
// over nodes that the caller owns (one per column, in the caller's array).
// It gives what a search tree in which an equal cost goes to the right gives
// (the red-black trees of rb_tree): the node of least cost, and among equal
// costs the one inserted first; a node inserted again counts as inserted
// then. The ordering only takes the least node, inserts and removes given
// nodes, and never changes a cost while its node is queued; costs are never
// NaN. The entries hold their keys, so the heap's comparisons read only
// its own array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace lu_cost_queue {

struct cost_node {
  std::int32_t column = -100;  // the ordering's mark: > 0 in one queue, < 0 in the other
  float cost = -100.0f;
  std::int32_t slot = -1;  // the place in its queue's heap, -1 when in none
};

class cost_queue {
 public:
  // Insertions are numbered in 4 bytes; when the numbers reach last_number
  // the queued entries are numbered again from 0 in their order (a test
  // asks for an early renumbering).
  cost_queue() = default;
  explicit cost_queue(std::uint32_t last_number) : last_(last_number) {}
  bool empty() const { return heap_.empty(); }
  // The node of least cost (earliest inserted among equal costs).
  std::int32_t top() const { return heap_.front().node; }
  void clear() {
    heap_.clear();
    next_ = 0;
  }
  void reserve(std::size_t n) { heap_.reserve(n); }
  // Empty, its memory given back.
  void release() {
    std::vector<entry>().swap(heap_);
    next_ = 0;
  }

  void insert(std::vector<cost_node>& nodes, std::int32_t i) {
    if (next_ >= last_) renumber(nodes);
    const entry e{nodes[static_cast<std::size_t>(i)].cost, i, next_++};
    heap_.push_back(e);
    up(nodes, heap_.size() - 1, e);
  }

  void erase(std::vector<cost_node>& nodes, std::int32_t i) {
    cost_node& nd = nodes[static_cast<std::size_t>(i)];
    if (nd.slot < 0) return;
    const std::size_t s = static_cast<std::size_t>(nd.slot);
    nd.slot = -1;
    const entry last = heap_.back();
    heap_.pop_back();
    if (s == heap_.size()) return;
    if (s > 0 && before(last, heap_[(s - 1) / 4])) {
      up(nodes, s, last);
    } else {
      down(nodes, s, last);
    }
  }

 private:
  struct entry {
    float cost;
    std::int32_t node;
    std::uint32_t seq;
  };
  static bool before(const entry& a, const entry& b) {
    return a.cost < b.cost || (!(b.cost < a.cost) && a.seq < b.seq);
  }
  void place(std::vector<cost_node>& nodes, std::size_t s, const entry& e) {
    heap_[s] = e;
    nodes[static_cast<std::size_t>(e.node)].slot = static_cast<std::int32_t>(s);
  }
  void up(std::vector<cost_node>& nodes, std::size_t s, const entry& e) {
    while (s > 0) {
      const std::size_t p = (s - 1) / 4;
      if (!before(e, heap_[p])) break;
      place(nodes, s, heap_[p]);
      s = p;
    }
    place(nodes, s, e);
  }
  void down(std::vector<cost_node>& nodes, std::size_t s, const entry& e) {
    const std::size_t n = heap_.size();
    for (;;) {
      const std::size_t first = 4 * s + 1;
      if (first >= n) break;
      // The least of the (up to) four children.
      std::size_t c = first;
      const std::size_t last = std::min(first + 4, n);
      for (std::size_t k = first + 1; k < last; ++k)
        if (before(heap_[k], heap_[c])) c = k;
      if (!before(heap_[c], e)) break;
      place(nodes, s, heap_[c]);
      s = c;
    }
    place(nodes, s, e);
  }

  // The entries in their order, numbered from 0: a sorted array is a heap.
  void renumber(std::vector<cost_node>& nodes) {
    std::sort(heap_.begin(), heap_.end(), before);
    next_ = 0;
    for (std::size_t s = 0; s < heap_.size(); ++s) {
      heap_[s].seq = next_++;
      nodes[static_cast<std::size_t>(heap_[s].node)].slot = static_cast<std::int32_t>(s);
    }
  }

  std::vector<entry> heap_;
  std::uint32_t next_ = 0;
  std::uint32_t last_ = std::numeric_limits<std::uint32_t>::max();
};

}  // namespace lu_cost_queue
