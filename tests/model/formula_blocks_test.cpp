// The list of trov's reads-and-formulas blocks: complete or empty.
#include "model/formula_blocks.h"

#include <gtest/gtest.h>

namespace {

// The tests never call these two blocks; they only compare their addresses.
void block_a(const trov::read_formula_context&) {}
void block_b(const trov::read_formula_context&) {}

TEST(FormulaBlocks, TheListIsEmptyUntilEveryBlockIsEntered) {
  formula_blocks::block_list l;
  for (std::size_t k = 1; k < formula_blocks::block_count; ++k) {
    // Odd numbers get block_a and even ones block_b, so a shift by one place would show: number 2
    // must come back at index 1 as block_b.
    ASSERT_TRUE(l.enter(k, k % 2 ? &block_a : &block_b));
    EXPECT_TRUE(l.blocks().empty()) << "with " << k << " blocks";
  }
  EXPECT_FALSE(l.entered(formula_blocks::block_count));
  ASSERT_TRUE(l.enter(formula_blocks::block_count, &block_a));
  const auto all = l.blocks();
  ASSERT_EQ(all.size(), formula_blocks::block_count);
  // In number order, whatever the order of entering.
  EXPECT_EQ(all[0], &block_a);
  EXPECT_EQ(all[1], &block_b);
  EXPECT_EQ(all[20], &block_a);
}

TEST(FormulaBlocks, ARefusedEntryLeavesNoBlocks) {
  const struct {
    const char* what;
    std::size_t number;
    trov::read_formula_block block;
  } cases[] = {{"number 0", 0, &block_a}, {"number 22", 22, &block_a}, {"no block", 5, nullptr},
               {"entered twice", 1, &block_b}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    formula_blocks::block_list l;
    // Filling the list first makes blocks() nonempty, so the emptiness checked at the end can come
    // only from the refused entry, which voids even the blocks accepted before it.
    for (std::size_t k = 1; k <= formula_blocks::block_count; ++k) ASSERT_TRUE(l.enter(k, &block_a));
    ASSERT_FALSE(l.blocks().empty());
    EXPECT_FALSE(l.enter(c.number, c.block));
    EXPECT_TRUE(l.blocks().empty());
  }
}

}  // namespace
