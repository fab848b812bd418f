// The lists of trov's backsolve and update blocks.
#include <array>

#include "model/backsolve_update/backsolve_update_trov.h"

namespace trov_backsolve_update {

namespace {

// One line per block, in walk order.
constexpr listed_block<backsolve_blocks::block> backsolve_list[] = {
    {"m00056", m00056_rows},
    {"m00057", m00057_rows},
};

// m00064 to m00067 have no statement.
constexpr listed_block<update_blocks::block> update_list[] = {
    {"m00058", m00058_rows}, {"m00059", m00059_rows}, {"m00060", m00060_rows}, {"m00061", m00061_rows},
    {"m00062", m00062_rows}, {"m00063", m00063_rows}, {"m00064", nullptr},     {"m00065", nullptr},
    {"m00066", nullptr},     {"m00067", nullptr},
};

// N is deduced from the list, so a line added there lengthens the result by itself.
template <typename Block, std::size_t N>
std::array<Block, N> tables_of(const listed_block<Block> (&list)[N]) {
  std::array<Block, N> a{};
  // A null rows pointer becomes an empty block rather than being skipped, so positions match the
  // list: m00064 stays at index 6.
  for (std::size_t k = 0; k < N; ++k) a[k] = list[k].rows ? list[k].rows() : Block{};
  return a;
}

}  // namespace

std::span<const listed_block<backsolve_blocks::block>> listed_backsolve_blocks() { return backsolve_list; }
// Entries may carry a null rows pointer, so a caller tests it before calling.
std::span<const listed_block<update_blocks::block>> listed_update_blocks() { return update_list; }

std::span<const backsolve_blocks::block> model_backsolve_blocks() {
  // Built on the first call and kept for the program's life; the returned span points into this
  // array and would dangle if it were an ordinary local.
  static const auto blocks = tables_of(backsolve_list);
  return blocks;
}

std::span<const update_blocks::block> model_update_blocks() {
  static const auto blocks = tables_of(update_list);
  return blocks;
}

}  // namespace trov_backsolve_update
