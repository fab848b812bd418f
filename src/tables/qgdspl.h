// COMMON qgdspl: the display-file switches chosen at start-up: a new page for
// each displayed coefficient, omission of "identical" row messages, and
// one-dimensional arrays shown as rows.
#pragma once

#include <cstdint>

namespace qgdspl {

struct qgdspl_state {
  bool dspanp = false;  // each displayed coefficient starts a new page
  bool dspoim = false;  // omit "identical" row messages
  bool d1drow = true;   // one-dimensional arrays shown as rows
};

qgdspl_state& vars();

}  // namespace qgdspl
