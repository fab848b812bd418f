// The list of trov's equation blocks.
#include <array>

#include "model/equations/equation_blocks_trov.h"

namespace trov_equations {

namespace {

// One line per block, in walk order.
constexpr listed_block block_list[] = {
    {"m00022", 372, m00022_rows},
    {"m00023", 417, m00023_rows},
    {"m00024", 450, m00024_rows},
    {"m00025", 480, m00025_rows},
    {"m00026", 511, m00026_rows},
    {"m00027", 549, m00027_rows},
    {"m00028", 585, m00028_rows},
    {"m00029", 619, m00029_rows},
    {"m00030", 659, m00030_rows},
    {"m00031", 695, m00031_rows},
    {"m00032", 736, m00032_rows},
    {"m00033", 779, m00033_rows},
    {"m00034", 822, m00034_rows},
    {"m00035", 858, m00035_rows},
    {"m00036", 905, m00036_rows},
    {"m00037", 937, m00037_rows},
    {"m00038", 974, m00038_rows},
    {"m00039", 1010, m00039_rows},
    {"m00040", 1052, m00040_rows},
    {"m00041", 1127, m00041_rows},
    {"m00042", 1165, m00042_rows},
    {"m00043", 1200, m00043_rows},
    {"m00044", 1232, m00044_rows},
    {"m00045", 1282, m00045_rows},
    {"m00046", 1312, m00046_rows},
    {"m00047", 1348, m00047_rows},
    {"m00048", 1382, m00048_rows},
    {"m00049", 1412, m00049_rows},
    {"m00050", 1452, m00050_rows},
    {"m00051", 1483, m00051_rows},
    {"m00052", 1510, m00052_rows},
    {"m00053", 1540, m00053_rows},
    {"m00054", 1571, m00054_rows},
    {"m00055", 1600, m00055_rows},
};

// The equations part has 34 blocks, m00022 to m00055.
static_assert(std::size(block_list) == 34);

}  // namespace

// The span points at the constexpr list itself, so it stays valid for the whole run and can be
// kept by the caller.
std::span<const listed_block> written_blocks() { return block_list; }

// The array is filled once, on the first call, even when several threads make that call together;
// later calls return a span over the same storage.
std::span<const equation_blocks::block> model_blocks() {
  static const auto blocks = [] {
    std::array<equation_blocks::block, std::size(block_list)> a{};
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = block_list[k].rows();
    return a;
  }();
  return blocks;
}

const equation_blocks::block_row* routine(std::int32_t n) {
  for (const listed_block& b : block_list) {
    // Counting restarts from the block's own first slot, so a miscount inside one block cannot
    // shift the numbers of the next.
    std::int32_t slot = b.first_slot;
    for (const equation_blocks::block_row& row : b.rows()) {
      if (row.kind == equation_blocks::row_kind::equation) continue;
      // An added row is matched by its own number and leaves the slot count alone. In m00023,
      // s00443 is followed by 1856 to 1858, and the next row is still slot 444.
      if (row.info.added != 0) {
        if (row.info.added == n) return &row;
        continue;
      }
      // Library rows use up a slot too, but give nullptr: 373 returns the row of s00373, while 374
      // lands on the library row after it.
      if (slot++ == n) return row.kind == equation_blocks::row_kind::compiled ? &row : nullptr;
    }
  }
  return nullptr;
}

}  // namespace trov_equations
