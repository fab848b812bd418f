// Floating-point exception flags (module m_ieee) and the program's own
// pseudo-random generator (module nd_random_number).
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include "textnum/m_ieee.h"
#include "textnum/nd_random_number.h"
