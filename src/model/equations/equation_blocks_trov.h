// trov's equation blocks m00022 to m00055 of the equations part: each file of
// this folder holds one block, its compiled submatrix routines and its table
// of rows (equation_blocks.h), walked in model order. The list of the blocks
// (equation_list.cpp) also numbers every submatrix of a block by its slot,
// the routine number of a compiled one (s00372 sits at slot 372), for the
// checks of single routines. A routine added to an equation later bears a
// number after the model's last routine (its row's `added`) and takes no
// slot, so that the slots of the routines after it keep their numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/equation_blocks.h"

namespace trov_equations {

// The blocks' tables, in walk order.
equation_blocks::block m00022_rows();
equation_blocks::block m00023_rows();
equation_blocks::block m00024_rows();
equation_blocks::block m00025_rows();
equation_blocks::block m00026_rows();
equation_blocks::block m00027_rows();
equation_blocks::block m00028_rows();
equation_blocks::block m00029_rows();
equation_blocks::block m00030_rows();
equation_blocks::block m00031_rows();
equation_blocks::block m00032_rows();
equation_blocks::block m00033_rows();
equation_blocks::block m00034_rows();
equation_blocks::block m00035_rows();
equation_blocks::block m00036_rows();
equation_blocks::block m00037_rows();
equation_blocks::block m00038_rows();
equation_blocks::block m00039_rows();
equation_blocks::block m00040_rows();
equation_blocks::block m00041_rows();
equation_blocks::block m00042_rows();
equation_blocks::block m00043_rows();
equation_blocks::block m00044_rows();
equation_blocks::block m00045_rows();
equation_blocks::block m00046_rows();
equation_blocks::block m00047_rows();
equation_blocks::block m00048_rows();
equation_blocks::block m00049_rows();
equation_blocks::block m00050_rows();
equation_blocks::block m00051_rows();
equation_blocks::block m00052_rows();
equation_blocks::block m00053_rows();
equation_blocks::block m00054_rows();
equation_blocks::block m00055_rows();

struct listed_block {
  std::string_view name;
  std::int32_t first_slot = 0;  // the slot of the block's first submatrix
  equation_blocks::block (*rows)() = nullptr;
};

// The blocks by name, in walk order.
std::span<const listed_block> written_blocks();

// The 34 blocks of the equations part in walk order, for the model's
// descriptor.
std::span<const equation_blocks::block> model_blocks();

// The compiled row whose routine has number n (a slot's or an added
// routine's), or nullptr.
const equation_blocks::block_row* routine(std::int32_t n);

}  // namespace trov_equations
