// trov's backsolve blocks m00056 and m00057 and its update blocks m00058 to
// m00067: each file of this folder holds one block, its routines and its
// table of rows (backsolve_blocks.h, update_blocks.h), in the order a pass
// calls them. The backsolve routines compute the variables that condensation
// eliminated, once for every right-hand side of a pass; the update routines
// compute the change of each updated coefficient over the step, for the
// cumulative solution only. m00064 to m00067 have no statement.
//
// The lists (block_list.cpp) hold all twelve blocks in walk order.
#pragma once

#include <span>
#include <string_view>

#include "model/backsolve_blocks.h"
#include "model/update_blocks.h"

namespace trov_backsolve_update {

// A single-precision value widened, as it joins an expression carried in
// double precision.
inline double wide(float x) { return static_cast<double>(x); }

// The blocks' tables.
backsolve_blocks::block m00056_rows();
backsolve_blocks::block m00057_rows();
update_blocks::block m00058_rows();
update_blocks::block m00059_rows();
update_blocks::block m00060_rows();
update_blocks::block m00061_rows();
update_blocks::block m00062_rows();
update_blocks::block m00063_rows();

template <typename Block>
struct listed_block {
  std::string_view name;
  Block (*rows)() = nullptr;  // nullptr: a block without statements
};

// The blocks by name, in walk order (the checks of the tables walk these).
std::span<const listed_block<backsolve_blocks::block>> listed_backsolve_blocks();
std::span<const listed_block<update_blocks::block>> listed_update_blocks();

// The two backsolve blocks and the ten update blocks in walk order, for the
// model's descriptor.
std::span<const backsolve_blocks::block> model_backsolve_blocks();
std::span<const update_blocks::block> model_update_blocks();

}  // namespace trov_backsolve_update
