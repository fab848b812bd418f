// Module qbsrwd1: for each element argument of the statement just parsed,
// the set in which the element was found (statements/argument_lists.h).
#pragma once

#include "statements/statement_reader.h"

namespace qbsrwd1 {
// For each element argument of the statement just parsed, the set in which
// the element was found (0 for other arguments).
struct qbsrwd1_state {
  std::array<std::int32_t, 7> seteltisin{};
};
qbsrwd1_state& vars();
}  // namespace qbsrwd1
