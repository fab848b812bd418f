// trov's sets, subset maps and storage as the statement routines find them,
// set up directly for the tests: the model's 55 set sizes, its subset maps
// one after another in the subset map, and every coefficient's array (and,
// for the backsolve and update routines, every variable's and update array)
// allocated over those sizes, zero-filled.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/storage_registry.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace trov_test {

inline constexpr std::int32_t trov_sets = 55;
inline constexpr std::int32_t trov_subsets = 139;

// Sets the set sizes (sets not given have none) and the subset maps
// (positions in the big set, from 1), and allocates trov's storage.
inline void use_sets(const std::map<std::int32_t, std::int32_t>& sizes,
                     const std::map<std::int32_t, std::vector<std::int64_t>>& maps) {
  auto& c = qbqgcom1::vars();
  c.numst = c.mmnst = trov_sets;
  c.ssz = std::vector<std::int32_t>(trov_sets, 0);
  for (const auto& [s, n] : sizes) table_store::at(c.ssz, s) = n;
  c.numss = c.mmnss = trov_subsets;
  c.ssmpst = std::vector<std::int64_t>(trov_subsets + 1, -9653);
  std::vector<std::int64_t> all;
  for (const auto& [s, m] : maps) {
    table_store::at(c.ssmpst, s) = static_cast<std::int64_t>(all.size()) + 1;
    all.insert(all.end(), m.begin(), m.end());
  }
  auto& m6 = mvinc6::vars();
  m6.nssmp = m6.dssmp = static_cast<std::int64_t>(all.size());
  m6.ssmp = std::move(all);
  model_storage::use_model(model_storage::trov_storage());
  for (auto& slot : model_storage::vars().cs) {
    if (!slot.exists) continue;
    slot.allocated = true;
    slot.extents = model_storage::extents_of(slot, *c.ssz);
    const auto n = static_cast<std::size_t>(model_storage::element_count(slot.extents, 4));
    if (slot.type == model_storage::element::real) {
      slot.real_values.assign(n, 0.0F);
    } else {
      slot.int_values.assign(n, 0);
    }
  }
}

// Allocates every variable's value array and every update array over the
// set sizes in use (after use_sets), zero-filled.
inline void use_variables_and_updates() {
  const auto& ssz = *qbqgcom1::vars().ssz;
  for (auto* slots : {&model_storage::vars().vc, &model_storage::vars().uc}) {
    for (auto& slot : *slots) {
      if (!slot.exists) continue;
      slot.allocated = true;
      slot.extents = model_storage::extents_of(slot, ssz);
      slot.real_values.assign(static_cast<std::size_t>(model_storage::element_count(slot.extents, 4)), 0.0F);
    }
  }
}

// The values of coefficient n, first index fastest.
inline std::vector<float>& values(std::int32_t n) { return model_storage::coefficient_slot(n)->real_values; }
inline std::vector<std::int32_t>& int_values(std::int32_t n) { return model_storage::coefficient_slot(n)->int_values; }
// The values of variable n and the update array of coefficient n.
inline std::vector<float>& variable_values(std::int32_t n) { return model_storage::variable_slot(n)->real_values; }
inline std::vector<float>& update_values(std::int32_t n) { return model_storage::update_slot(n)->real_values; }

}  // namespace trov_test
