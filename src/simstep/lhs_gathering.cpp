// Gathering of a pass's left-hand-side entries (qganz2w) and the echo of a
// submatrix's counts (qbecnz, qgenz2).
#include "simstep/lhs_gathering.h"

#include <cstddef>
#include <string>

#include "base/krbas1.h"
#include "base/kr_output.h"
#include "lu/qgmnz.h"
#include "startup/os_services.h"

namespace lhs_gathering {

namespace {
constexpr std::string_view tag_qganz2w = "QGANZ2W";
constexpr std::int32_t max_threads = 4;
}  // namespace

void qganz2w_thread(std::int32_t threadnum, const submatrix_row& r, termination::status_ref errmes) {
  if (threadnum > max_threads) {
    termination::status_stop(tag_qganz2w, "E-Expect ThreadNum at most four for the present",
                             termination::prog_err_id, errmes);
    return;
  }
  auto& g = qgmnz::vars();
  if (threadnum <= 0) {
    const lu_intake::destination d{g.eqcoef, g.eqrow, g.eqcol, g.minmmnz, g.eqnz, r.smnz, r.rhsnz, r.strhnz};
    lu_intake::qganz2(r.entries, d, r.pass, errmes);
    return;
  }
  auto& t = g.threads[static_cast<std::size_t>(threadnum - 1)];
  const std::int32_t nz = r.entries.nz;
  if (static_cast<std::int64_t>(t.eqnz) + nz > t.mmnz) {
    // Twice the count needed now, not twice the old capacity.
    const std::int64_t need = static_cast<std::int64_t>(t.eqnz) + nz;
    qgmnz::all1eqnzth("d", threadnum, static_cast<std::int32_t>(2 * need), errmes);
    if (errmes.is_error()) return;
  }
  const lu_intake::destination d{t.eqcoef, t.eqrow, t.eqcol, t.mmnz, t.eqnz, r.smnz, r.rhsnz, r.strhnz};
  lu_intake::qganz2(r.entries, d, r.pass, errmes);
}

// The main thread's rows (every row when the gathering does not run on
// threads) go straight to the intake with the shared store; only a thread's
// row takes the way through its own store.
void qganz2w(const submatrix_row& r, termination::status_ref errmes) {
  if (krbas1::vars().inmultithreadmode) {
    const std::int32_t threadnum = krthreadnum();
    if (threadnum > 0) {
      qganz2w_thread(threadnum, r, errmes);
      return;
    }
  }
  auto& g = qgmnz::vars();
  const lu_intake::destination d{g.eqcoef, g.eqrow, g.eqcol, g.minmmnz, g.eqnz, r.smnz, r.rhsnz, r.strhnz};
  lu_intake::qganz2(r.entries, d, r.pass, errmes);
}

void qbecnz(std::int32_t smnz, termination::status_ref /*errmes*/) {
  kr_output::kr_to_out("t", 0, "    (Number of nonzeros is " + std::to_string(smnz) + ".)");
}

void qgenz2(std::int32_t lhsnz, std::int32_t rhsnz, termination::status_ref /*errmes*/) {
  std::string line;
  if (lhsnz > 0 && rhsnz > 0) {
    line = "    (There are " + std::to_string(lhsnz) + " nonzeros on the LHS and " + std::to_string(rhsnz) +
           " corresponding to shocks.)";
  } else if (lhsnz > 0) {
    line = "    (Number of nonzeros is " + std::to_string(lhsnz) + ", all on the LHS.)";
  } else if (rhsnz > 0) {
    line = "    (Number of nonzeros is " + std::to_string(rhsnz) + ", all corresponding to shocks.)";
  } else {
    line = "    (Number of nonzeros is 0.)";
  }
  kr_output::kr_to_out("t", 0, line);
}

}  // namespace lhs_gathering
