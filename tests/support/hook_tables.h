// Tests that put stand-ins into a hook table keep the table as the program
// filled it and put it back afterwards, so the tests that follow see the
// program's own entries. Entries are plain function pointers: a stand-in that
// records what it is asked reaches the running test through a pointer the
// test sets (see `current`).
#pragma once

namespace test_support {

template <class Table>
class keep_table {
 public:
  explicit keep_table(Table& t) : table_(t), saved_(t) {}
  ~keep_table() { table_ = saved_; }
  keep_table(const keep_table&) = delete;
  keep_table& operator=(const keep_table&) = delete;

 private:
  Table& table_;
  Table saved_;
};

// The running test of a fixture type, for the stand-ins it puts into hook
// tables; set in SetUp and cleared in TearDown.
template <class Fixture>
struct current {
  static inline Fixture* test = nullptr;
};

}  // namespace test_support
