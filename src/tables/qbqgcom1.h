// Module qbqgcom1: the model tables shared by the whole program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qbqgcom1 {

struct qbqgcom1_state {
  // The seed of the run time's random generator; absent until the random
  // start-up allocates and fills it. The main program later gives it back to
  // the generator.
  std::optional<std::vector<std::int32_t>> origseedvalues;
};

qbqgcom1_state& vars();

}  // namespace qbqgcom1
