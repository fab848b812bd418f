// The tiny test model as a model of the main program: its descriptor, whose
// blocks are written as the model compiler would generate them
// (tests/models/tiny), and its storage: the program's storage registry
// (model/storage_registry.h) over the tiny model's shape tables, so that its
// routines reach their arrays by number through model/model_arrays.h.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model_descriptor.h"
#include "model/storage_registry.h"

namespace tiny_model {

// The shapes of the tiny model's coefficients, update arrays and variables.
const model_storage::storage_model& storage_model();

// Makes the tiny model's shapes those of the registry (when they are not
// already) and fills the library's storage hooks.
void install_storage();

// The values of a coefficient, of a coefficient's update array and of a
// variable in the registry, for tests: a slot not yet allocated is given the
// extents of the current set sizes first, so that the routines' views see
// what a test puts there.
std::vector<float>& coefficient(std::int32_t csno);
std::vector<float>& update_array(std::int32_t csno);
std::vector<float>& variable(std::int32_t vcno);

const trov::model_descriptor& descriptor();

// The coefficient tables of the run's storage as its set-up leaves them once
// the model tables are read and the set sizes fixed (shapes from the set
// sizes, nothing allocated, no Data Work file), and the model's storage
// hooks installed.
void prepare_coefficient_tables();

}  // namespace tiny_model
