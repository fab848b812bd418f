// The model's main program.
#pragma once

#include <string_view>

#include "model/model_descriptor.h"

namespace trov {
// When the model compiler wrote this program and its Auxiliary files; the
// Auxiliary files must carry the same creation text.
inline constexpr std::string_view datepg = "at 15:22:05 on 12-JUL-2021";

// Runs the program for one model from start-up to the stop; ends by throwing
// termination::run_stop.
void qgprog(const model_descriptor& model);
// The same for the program's own model.
void qgprog();
}  // namespace trov
