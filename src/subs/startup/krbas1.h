// krbas1_variables: the run state shared by start-up, the unit pool and the
// fatal stop. Members are grouped by the routines that fill them.
#pragma once

#include <cstdint>

namespace krbas1 {

struct krbas1_variables {
  // Set only by the internal-program-error banner; makes the exit status 4.
  bool krinternalerroroccurred = false;
  // Set by the checked integer arithmetic (krintop, krrintop) when an operation overflows.
  bool intarithproblem = false;
};

krbas1_variables& vars();

}  // namespace krbas1
