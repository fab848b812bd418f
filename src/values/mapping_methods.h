// Module mapping_methods: the SUBSET statements already carried out in this
// run, by statement number.
#pragma once

#include "base/termination.h"

namespace mapping_methods {

struct mapping_methods_state {
  // Keys: statement numbers in decimal; a present key means the SUBSET
  // statement has been carried out in this run.
  kr_dict_str_int::dict_str_int mapping_checked;
};
mapping_methods_state& vars();

}  // namespace mapping_methods
