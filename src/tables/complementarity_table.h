// Three small tables with one allocator each: the model's complementarity
// statements (module mvcomp), the results array of variables that have no
// storage of their own (module simres0) and the lines of the accuracy
// summaries of the extrapolation (module kraccsum).
//
// Failures stop the run through termination::error_stop: an unknown action or
// kind as an internal error (class prog_err_id), an array already allocated or
// memory that runs out with the caller's status text (class alloc_err_id, status
// 5014), an array to be freed that is absent (class dealloc_err_id, status 1).
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textnum/array_view.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/mvcomp.h"
#include "tables/simres0.h"
#include "tables/kraccsum.h"
