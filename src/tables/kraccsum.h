// Module kraccsum: the lines of the accuracy summaries of the extrapolation,
// for variables and for data, with their allocator.
#pragma once

#include "base/termination.h"

namespace kraccsum {

using line132 = fixed_text::text<132>;

struct kraccsum_state {
  std::optional<std::vector<line132>> varaccsumstrings;
  std::int32_t numvarsumstrings = 0;
  char varaccsumtype = ' ';
  std::optional<std::vector<line132>> dataaccsumstrings;
  std::int32_t numdatasumstrings = 0;
  char dataaccsumtype = ' ';
};

kraccsum_state& vars();

// Kind "v" (variables) or "d" (data): frees the kind's lines when allocated,
// allocates n blank lines, blanks its type and sets its count to 0. Any other
// kind stops with "E-Unexpected SumType". Tag "QGACSALL".
void qgacsall(std::string_view kind, std::int32_t n, termination::status_ref errmes);

}  // namespace kraccsum
