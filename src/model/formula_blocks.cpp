// The list of trov's reads-and-formulas blocks, filled by the blocks' own
// files when the program is loaded.
#include "model/formula_blocks.h"

namespace formula_blocks {

bool block_list::enter(std::size_t number, trov::read_formula_block block) {
  if (number < 1 || number > block_count || block == nullptr || blocks_[number - 1] != nullptr) {
    refused_ = true;
    return false;
  }
  blocks_[number - 1] = block;
  return true;
}

bool block_list::entered(std::size_t number) const {
  return number >= 1 && number <= block_count && blocks_[number - 1] != nullptr;
}

std::span<const trov::read_formula_block> block_list::blocks() const {
  if (refused_) return {};
  for (const auto b : blocks_) {
    if (b == nullptr) return {};
  }
  return blocks_;
}

block_list& program_blocks() {
  static block_list list;
  return list;
}

}  // namespace formula_blocks
