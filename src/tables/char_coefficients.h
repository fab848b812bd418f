// Memory of the character-valued coefficients.
//
// Coefficients whose values are texts (value type "s" in cstp) do not get an
// array each: all their values live in one character memory, chcsmem of
// module mvinc4 for the normal part of the model and chcsmemps of module
// psimmod2 for the post-simulation part (cspostsim "y"). Coefficient k owns
// the stretch from cschwkst(k) (positions count from 1), and the element with
// argument positions i1..in the slot of cschlen(k) characters at offset
//   ((i1-1) + (i2-1)*S1 + ... + (in-1)*S1*...*S(n-1)) * cschlen(k)
// from there, Sj the size of the j-th argument set (first index fastest).
// Also here: the sum of allocated coefficient memory for the memory report.
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/table_store.h"
#include "tables/mvinc4.h"
#include "tables/psimmod2.h"
