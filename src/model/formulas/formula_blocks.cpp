// The list of trov's statement blocks of the reads-and-formulas part.
#include "model/formulas/formula_blocks.h"

#include <array>

namespace trov_formulas {

namespace {

// A block that is its table of rows.
template <rows_of_block (*Rows)()>
void walk(const trov::read_formula_context& c) {
  // Rows is a template argument, so each table gets a plain function of its own that fits the
  // descriptor's pointer type and needs no captured state.
  statement_blocks::run_block(Rows(), c.block);
}

// The order here is the order of a pass. Each row names its table twice, and the two must agree:
// routine() searches rows, while a pass calls run.
constexpr block block_list[] = {
    {"m00001", m00001_rows, walk<m00001_rows>},
    {"m00002", m00002_rows, walk<m00002_rows>},
    {"m00003", m00003_rows, walk<m00003_rows>},
    {"m00004", m00004_rows, walk<m00004_rows>},
    {"m00005", m00005_rows, walk<m00005_rows>},
    {"m00006", m00006_rows, walk<m00006_rows>},
    {"m00007", m00007_rows, walk<m00007_rows>},
    {"m00008", m00008_rows, walk<m00008_rows>},
    {"m00009", m00009_rows, walk<m00009_rows>},
    {"m00010", m00010_rows, walk<m00010_rows>},
    {"m00011", m00011_rows, walk<m00011_rows>},
    {"m00012", m00012_rows, walk<m00012_rows>},
    {"m00013", m00013_rows, m00013},
    {"m00014", m00014_rows, walk<m00014_rows>},
    {"m00015", m00015_rows, walk<m00015_rows>},
    {"m00016", m00016_rows, walk<m00016_rows>},
    {"m00017", m00017_rows, walk<m00017_rows>},
    {"m00018", m00018_rows, walk<m00018_rows>},
    {"m00019", m00019_rows, walk<m00019_rows>},
    {"m00020", m00020_rows, walk<m00020_rows>},
    {"m00021", m00021_rows, walk<m00021_rows>},
};

// Built at compile time from the run column, so it cannot drift from the order above: index 12
// holds m00013.
constexpr auto block_routines = [] {
  std::array<trov::read_formula_block, std::size(block_list)> a{};
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = block_list[k].run;
  return a;
}();

}  // namespace

std::span<const block> blocks() { return block_list; }

std::span<const trov::read_formula_block> read_formula_blocks() { return block_routines; }

// Searches the tables in pass order and returns the first match, so 186 is found in m00014 after
// the first 13 tables. The pointer leads into the block's own table and is not the caller's to
// free.
const statement_blocks::block_row* routine(std::int32_t n) {
  for (const block& b : block_list) {
    for (const auto& row : b.rows()) {
      // The kind is tested first, so a row that is not compiled never matches, whatever its
      // routine_no holds.
      if (row.kind == statement_blocks::row_kind::compiled && row.info.routine_no == n) return &row;
    }
  }
  return nullptr;
}

}  // namespace trov_formulas
