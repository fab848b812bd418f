// Forwards to tables/mvinc5.h: the large arrays of a simulation and their
// allocators (module mvinc5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "textnum/array_view.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"
#include "tables/mvinc5.h"
