// The lookup of a variable of the condensed system by name that the closure
// statements and the swap share (closure_statements::find_variable): a file
// of its own, so that both call it one way.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/closure_statements.h"
#include "textnum/text_scan.h"

namespace closure_statements {

std::int32_t find_variable(std::string_view name, const closure_model& m) {
  std::string st(termination::status_width, ' ');
  bool found = false;
  std::int32_t pos = 0;
  gicfd(fixed_text::trim_right(name), m.nvar, *m.vcnam, 1, m.nvar, found, pos, st);
  if (found) return pos;
  if (m.levok && m.cvclvn != nullptr) {
    gicfd(fixed_text::trim_right(name), m.nvar, *m.cvclvn, 1, m.nvar, found, pos, st);
    if (found) return pos;
  }
  return 0;
}

}  // namespace closure_statements
