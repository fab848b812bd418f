// trov's statement blocks of the reads-and-formulas part, in the order a pass
// runs them: each block's table of rows (statements_blocks::run_block walks
// it) and its block routine, which the main program calls through the
// model's descriptor. The list also finds a compiled statement by its
// routine number (s00043 is routine 43), for the checks of single routines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/model_descriptor.h"
#include "statements/statement_blocks.h"

namespace trov_formulas {

using rows_of_block = std::span<const statement_blocks::block_row>;

// The blocks, each file of this folder holding one.
rows_of_block m00001_rows();
rows_of_block m00002_rows();
rows_of_block m00003_rows();
rows_of_block m00004_rows();
rows_of_block m00005_rows();
rows_of_block m00006_rows();
rows_of_block m00007_rows();
rows_of_block m00008_rows();
rows_of_block m00009_rows();
rows_of_block m00010_rows();
rows_of_block m00011_rows();
rows_of_block m00012_rows();
rows_of_block m00013_rows();
// Block 13 ends with the range test of the initial values.
void m00013(const trov::read_formula_context& c);
// The coefficients that condensation introduced.
rows_of_block m00014_rows();
rows_of_block m00015_rows();
rows_of_block m00016_rows();
rows_of_block m00017_rows();
rows_of_block m00018_rows();
rows_of_block m00019_rows();
rows_of_block m00020_rows();
rows_of_block m00021_rows();

struct block {
  std::string_view name;
  rows_of_block (*rows)();
  trov::read_formula_block run;
};

// The blocks in the order a pass runs them.
std::span<const block> blocks();
// The routines of the descriptor's reads-and-formulas part, in the same order.
std::span<const trov::read_formula_block> read_formula_blocks();
// How many of them belong to the data part (the others compute the
// coefficients that condensation introduced).
inline constexpr std::size_t data_blocks = 13;

// The row of the compiled statement whose routine has number n, or nullptr.
const statement_blocks::block_row* routine(std::int32_t n);

}  // namespace trov_formulas
