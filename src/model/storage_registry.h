// Forwards to model/model_storage.h: the storage of the model's values (module
// model_storage).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>
#include "model/model_storage.h"
