// Element names, subset maps, interpreter stacks and small work arrays.
//
// Five small modules of arrays that grow with the model's sets or serve one
// kind of statement:
//   mvinc3   the element names of all sets (one table, set after set) and the
//            stack of index values used while statements are carried out;
//   mvinc6   the element map of all subsets in 8-byte integers, and its 4-byte
//            copy made around the code that indexes with 4-byte integers;
//   mvinc1b  the code arrays and value stacks of the statement interpreter;
//   mvinc8   a real work array of the midpoint and Gragg methods;
//   mvinc5b  a store of sparse triplets.
// The allocators take 1-character actions as stated per routine; an unknown
// action stops with "E-Unexpected ACTION" (class prog_err_id). "p" on an allocated
// array, or memory that runs out, stops with the caller's status text (class
// alloc_err_id, status 5014); "d" on an absent array with class dealloc_err_id, status 1.
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "textnum/array_view.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/mvinc3.h"
#include "tables/mvinc6.h"
#include "tables/mvinc1b.h"
#include "tables/mvinc8.h"
#include "tables/mvinc5b.h"
