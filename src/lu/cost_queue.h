// The candidate columns of the own pivot ordering, by cost: a 4-ary heap
// over nodes that the caller owns (one per column, in the caller's array).
// It gives what a search tree in which an equal cost goes to the right gives
// (the red-black trees of rb_tree): the node of least cost, and among equal
// costs the one inserted first; a node inserted again counts as inserted
// then. The ordering only takes the least node, inserts and removes given
// nodes, and never changes a cost while its node is queued; costs are never
// NaN. The entries hold their keys, so the heap's comparisons read only
// its own array, which the user provides: the ordering keeps its columns'
// nodes and both queues in one block (a column is in one queue at a time).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace lu_cost_queue {

struct cost_node {
  std::int32_t column = -100;  // the ordering's mark: > 0 in one queue, < 0 in the other
  float cost = -100.0f;
  std::int32_t slot = -1;  // the place in its queue's heap, -1 when in none
};

class cost_queue {
  struct entry {
    float cost;
    std::int32_t node;
    std::uint32_t seq;
  };

 public:
  // The bytes of one entry: a queue of at most n entries works in n times
  // as many bytes that its user hands it (attach).
  static constexpr std::size_t entry_bytes = sizeof(entry);
  // Insertions are numbered in 4 bytes; when the numbers reach last_number
  // the queued entries are numbered again from 0 in their order (a test
  // asks for an early renumbering).
  cost_queue() = default;
  explicit cost_queue(std::uint32_t last_number) : last_(last_number) {}
  // Empty, working in storage (aligned to 4 bytes) for capacity entries.
  void attach(void* storage, std::size_t capacity) {
    heap_ = static_cast<entry*>(storage);
    cap_ = capacity;
    size_ = 0;
    next_ = 0;
  }
  // Empty, with no storage.
  void detach() { attach(nullptr, 0); }
  bool empty() const { return size_ == 0; }
  // The node of least cost (earliest inserted among equal costs).
  std::int32_t top() const { return heap_[0].node; }

  // Node i (not queued) into the queue; false, and nothing changed, when
  // the queue is full.
  bool insert(cost_node* nodes, std::int32_t i) {
    if (size_ >= cap_) return false;
    if (next_ >= last_) renumber(nodes);
    const entry e{nodes[i].cost, i, next_++};
    up(nodes, size_++, e);
    return true;
  }

  // Node i out of the queue (nothing when it is in none).
  void erase(cost_node* nodes, std::int32_t i) {
    cost_node& nd = nodes[i];
    if (nd.slot < 0) return;
    const std::size_t s = static_cast<std::size_t>(nd.slot);
    nd.slot = -1;
    const entry last = heap_[--size_];
    if (s == size_) return;
    if (s > 0 && before(last, heap_[(s - 1) / 4])) {
      up(nodes, s, last);
    } else {
      down(nodes, s, last);
    }
  }

 private:
  static bool before(const entry& a, const entry& b) {
    return a.cost < b.cost || (!(b.cost < a.cost) && a.seq < b.seq);
  }
  void place(cost_node* nodes, std::size_t s, const entry& e) {
    heap_[s] = e;
    nodes[e.node].slot = static_cast<std::int32_t>(s);
  }
  void up(cost_node* nodes, std::size_t s, const entry& e) {
    while (s > 0) {
      const std::size_t p = (s - 1) / 4;
      if (!before(e, heap_[p])) break;
      place(nodes, s, heap_[p]);
      s = p;
    }
    place(nodes, s, e);
  }
  void down(cost_node* nodes, std::size_t s, const entry& e) {
    const std::size_t n = size_;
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
  void renumber(cost_node* nodes) {
    std::sort(heap_, heap_ + size_, before);
    next_ = 0;
    for (std::size_t s = 0; s < size_; ++s) {
      heap_[s].seq = next_++;
      nodes[heap_[s].node].slot = static_cast<std::int32_t>(s);
    }
  }

  entry* heap_ = nullptr;
  std::size_t cap_ = 0, size_ = 0;
  std::uint32_t next_ = 0;
  std::uint32_t last_ = std::numeric_limits<std::uint32_t>::max();
};

static_assert(sizeof(cost_node) == 12 && cost_queue::entry_bytes == 12, "a column's node and entries: 12 bytes each");

}  // namespace lu_cost_queue
