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

}  // namespace tiny_model
