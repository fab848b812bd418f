// The tiny test model as a model of the main program: its descriptor, with a
// small storage of its own for its coefficients, their update arrays and its
// variables (one array of single-precision values each, allocated by number).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/model_descriptor.h"

namespace tiny_model {

struct storage_state {
  std::map<std::int32_t, std::vector<float>> coefficients;  // by coefficient number
  std::map<std::int32_t, std::vector<float>> variables;     // by variable number
  std::map<std::int32_t, std::vector<float>> updates;       // update arrays, by coefficient number
};
storage_state& storage();

const trov::model_descriptor& descriptor();

// The coefficient tables of the run's storage as its set-up leaves them once
// the model tables are read and the set sizes fixed (shapes from the set
// sizes, nothing allocated, no Data Work file), and the model's storage
// hooks installed.
void prepare_coefficient_tables();

}  // namespace tiny_model
