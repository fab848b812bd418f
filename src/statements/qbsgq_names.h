// Module qbsgq_names: the index names met in the extra statements, numbered
// from 1 for the whole run (statements/argument_lists.h).
#pragma once

#include "statements/statement_reader.h"

namespace qbsgq_names {
// The index names met in the extra statements, numbered from 1.
struct qbsgq_names_state {
  std::vector<fixed_text::text<12>> innam;
};
qbsgq_names_state& vars();
// Capacity of the index-name table of the extra statements.
inline constexpr std::int32_t mmnin = 1000;
}  // namespace qbsgq_names
