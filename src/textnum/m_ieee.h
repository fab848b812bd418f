// Module m_ieee: the floating-point exception flags (overflow, division by
// zero, invalid operation) as the program last read them, and the routines
// that clear, set and test them.
#pragma once

#include <array>

namespace m_ieee {

struct m_ieee_state {
  // The three exception flags as the last testflag read them, in this order:
  // overflow, division by zero, invalid operation.
  std::array<bool, 3> flags{false, false, false};
};

m_ieee_state& vars();

// Clears the overflow, division-by-zero and invalid-operation flags of the
// floating-point environment; the other flags and vars().flags stay as they are.
void reset_ieee();

// Copies those three flags of the floating-point environment into
// vars().flags without clearing them.
void testflag();

}  // namespace m_ieee
