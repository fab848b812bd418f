// The list of trov's statement blocks of the reads-and-formulas part.
#include "model/formulas/formula_blocks.h"

#include <array>

namespace trov_formulas {

namespace {

// A block that is its table of rows.
template <rows_of_block (*Rows)()>
void walk(const trov::read_formula_context& c) {
  statement_blocks::run_block(Rows(), c.block);
}

constexpr block block_list[] = {
    {"m00001", m00001_rows, walk<m00001_rows>},
    {"m00002", m00002_rows, walk<m00002_rows>},
    {"m00003", m00003_rows, walk<m00003_rows>},
    {"m00004", m00004_rows, walk<m00004_rows>},
    {"m00005", m00005_rows, walk<m00005_rows>},
};

constexpr auto block_routines = [] {
  std::array<trov::read_formula_block, std::size(block_list)> a{};
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = block_list[k].run;
  return a;
}();

}  // namespace

std::span<const block> blocks() { return block_list; }

std::span<const trov::read_formula_block> read_formula_blocks() { return block_routines; }

const statement_blocks::block_row* routine(std::int32_t n) {
  for (const block& b : block_list) {
    for (const auto& row : b.rows()) {
      if (row.kind == statement_blocks::row_kind::compiled && row.info->routine_no == n) return &row;
    }
  }
  return nullptr;
}

}  // namespace trov_formulas
