// The statement parser's stacks: modules qbstack (operators, tokens,
// values, indices, counts, characters), qbmvim (function stacks) and qbcddec
// (stacks of the model compiler). Each stack is a group of parallel arrays
// with one capacity counter, set only by its allocator, and (for most) a top
// counter that belongs to the callers. Every allocator takes "p" (create at
// desval) or "d" (reallocate at desval, falling back to minval, keeping the
// first min(old, new) entries; no early return); new entries get no default.
// The operator group's rpopsk has twice the capacity.
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"
#include "tables/qbstack.h"
#include "tables/qbmvim.h"
#include "tables/qbcddec.h"
