// trov's statement blocks of the reads-and-formulas part, m00001 to m00021.
//
// Each block lives in a file of its own under src/model and enters itself
// here, by its number, when the program is loaded:
//
//     const bool entered = formula_blocks::enter(4, &m00004);
//
// The descriptor of the program's model takes the blocks from here in number
// order, and only once all 21 have been entered: a program that lacks one of
// them has no reads-and-formulas part, so that a run ends after its set-up
// (as the program did before its blocks existed) instead of running part of
// the model's statements. Blocks 1 to 13 are the data part; 14 to 21 compute
// the coefficients that condensation introduced.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "model/model_descriptor.h"

namespace formula_blocks {

inline constexpr std::size_t block_count = 21;
inline constexpr std::size_t data_block_count = 13;

// A list of the blocks by number (wiring, not run state).
class block_list {
 public:
  // Enters block `number` (1 for m00001). A number outside 1 to 21, a null
  // block or a number entered twice is refused (false) and leaves the list
  // without blocks, so that the program runs none of them.
  bool enter(std::size_t number, trov::read_formula_block block);
  // Whether block `number` has been entered.
  bool entered(std::size_t number) const;
  // The 21 blocks in number order when all have been entered and none was
  // refused; empty otherwise.
  std::span<const trov::read_formula_block> blocks() const;

 private:
  std::array<trov::read_formula_block, block_count> blocks_{};
  bool refused_ = false;
};

// The program's own list, which the blocks' files fill when it is loaded.
block_list& program_blocks();

inline bool enter(std::size_t number, trov::read_formula_block block) { return program_blocks().enter(number, block); }
inline std::span<const trov::read_formula_block> blocks() { return program_blocks().blocks(); }

}  // namespace formula_blocks
