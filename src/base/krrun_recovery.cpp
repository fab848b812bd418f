// The getter of the recovery mode (position 1 of the run-control string). A
// bad letter is put back to "n" and reported with the error-return lines,
// not stopped for: the fatal stop asks it about unexpected input. Apart from
// the other settings because that report prints through the output routing,
// which reads the LOG setting (krlog): kept with it, the settings and the
// routing would call each other.
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace {
constexpr std::string_view tag_krrec = "KRREC";
}  // namespace

bool krrec(krrun::field_ref errmes) {
  kr_callinfo::guard g(tag_krrec);
  char& mode = krrun::vars().krrcon[0];
  if (mode == 'r') return true;
  if (mode != 'n') {
    mode = 'n';
    if (!termination::is_error(errmes.view())) {
      // Reported without stopping: the fatal-error path is among the callers.
      errmes.set("E-UNEXPECTED VALUE OF KRRCON(1:1)");
      peretm(tag_krrec, errmes.view());
    }
  }
  return false;
}
