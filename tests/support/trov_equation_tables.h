// trov's tables of the equations part, set up directly for the checks of its
// compiled submatrix routines, over the set sizes of trov_storage_fixture.h's
// use_sets: every variable's components from its storage shape and the
// column bases one variable after another, distinct row bases for the
// equations, every variable built ("y"), the count table with every element
// untouched, the row buffers for the routines of the equation list and the
// nonzero store.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "base/termination.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/storage_registry.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace trov_test {

inline constexpr std::int32_t trov_variables = 304, trov_equations = 301, trov_coefficients = 401;
inline constexpr std::int32_t condensed_equations = 269, condensed_variables = 266;
inline constexpr float untouched_cell = -1.0F;
// Row base of equation e: far enough apart for any equation of a test's sets.
inline constexpr std::int32_t row_base(std::int32_t e) { return 100000 * e; }

inline void use_equation_tables(termination::status_ref st) {
  auto& q = qbqgcom1::vars();
  q.numcs = trov_coefficients;
  q.numvc = q.mmnvc = trov_variables;
  q.ncp = std::vector<std::int32_t>(trov_variables, 1);
  q.colbf = std::vector<std::int32_t>(trov_variables, 0);
  q.smnd = std::vector<char>(trov_variables, 'y');
  std::int32_t base = 0;
  for (std::int32_t v = 1; v <= trov_variables; ++v) {
    const auto* slot = model_storage::variable_slot(v);
    if (slot != nullptr && slot->exists) {
      table_store::at(q.ncp, v) =
          static_cast<std::int32_t>(model_storage::element_count(model_storage::extents_of(*slot, *q.ssz), 4));
    }
    table_store::at(q.colbf, v) = base;
    base += table_store::at(q.ncp, v);
  }
  q.numeq = q.mmneq = trov_equations;
  q.rowbf = std::vector<std::int32_t>(trov_equations, 0);
  for (std::int32_t e = 1; e <= trov_equations; ++e) table_store::at(q.rowbf, e) = row_base(e);
  q.numceq = condensed_equations;
  q.ceqrinfo = std::vector<float>(static_cast<std::size_t>(condensed_equations) * condensed_variables, untouched_cell);
  std::vector<equation_blocks::block> blocks;
  for (const auto& b : trov_equations::written_blocks()) blocks.push_back(b.rows());
  equation_blocks::prepare_row_buffers(blocks, st);
  if (!qgmnz::vars().allocated) qgmnz::allmnz2("p", 1 << 16, 1 << 16, 1 << 16, st);
  qgmnz::vars().eqnz = 0;
}

// Values drawn from 0.5 to 4, from the seed, in every real coefficient that
// exists, in coefficient order: the same data for every run of a test.
inline void fill_coefficients_at_random(std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.5F, 4.0F);
  for (std::int32_t k = 1; k <= trov_coefficients; ++k) {
    auto* slot = model_storage::coefficient_slot(k);
    if (slot != nullptr && slot->exists) {
      for (float& v : slot->real_values) v = u(gen);
    }
  }
}

struct count_cell {
  std::int32_t ceq = 0, cvc = 0;
  float value = 0.0F;
  bool operator==(const count_cell&) const = default;
};

// The elements of the count table that a routine wrote, each put back to
// untouched.
inline std::vector<count_cell> take_count_cells() {
  auto& c = *qbqgcom1::vars().ceqrinfo;
  std::vector<count_cell> cells;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (c[k] == untouched_cell) continue;
    cells.push_back({static_cast<std::int32_t>(k % condensed_equations) + 1,
                     static_cast<std::int32_t>(k / condensed_equations) + 1, c[k]});
    c[k] = untouched_cell;
  }
  return cells;
}

}  // namespace trov_test
