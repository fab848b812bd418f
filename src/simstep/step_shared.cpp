// What the stages of the step (ma28_stage.cpp, ma48_stage.cpp) share with its
// driver: the records kept from one call to the next, the sort of the
// left-hand side by columns and the omission of listed entries. Apart from
// the driver, so that the stages it calls call nothing of it back.
#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "cmdfile/cmf_root.h"
#include "lu/qgmnz.h"
#include "lu/structural.h"
#include "simstep/step_driver.h"
#include "simstep/step_state.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "textdata/kroardie.h"
#include "textnum/array_view.h"

namespace step_driver {

namespace {
saved_records g_saved;
const bool g_reset = [] {
  run_state::add_reset([] { g_saved = saved_records{}; });
  return true;
}();

using arrays::at;
using kr_output::num;
using kr_output::out;
}  // namespace

saved_records& saved() { return g_saved; }

void sort_by_column(step_data::step_columns& step, std::int32_t ncol, std::int32_t n) {
  auto& g = qgmnz::vars();
  const std::span<std::int32_t> colptr = step.colptr();
  mc20a(ncol, n, g.eqcoef.data(), g.eqrow.data(), colptr.data(), g.eqcol.data(), 0);
  colptr[at(ncol + 1)] = n + 1;
  for (std::int32_t j = 1; j <= ncol; ++j)
    for (std::int32_t k = colptr[at(j)]; k < colptr[at(j + 1)]; ++k) g.eqcol[at(k)] = j;
}

// Omitted entries (MA48, debug switch 39, the one left-hand side count the
// switch was made for): positions listed in the omit file are dropped.
next omit_entries(step& s) {
  auto& g = qgmnz::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  out("About to open Omit data");
  std::int32_t unit = 0;
  krunit("new", unit, s.errmes);
  const bool cmf = krcmdf(s.errmes);
  std::string root(512, ' ');
  std::int32_t len = 0;
  bool ok = false;
  if (cmf) qgcmrt(ok, root, len, s.errmes);
  if (!cmf || !ok) {
    termination::status_stop(tag, "E-CMRTOK is false", termination::prog_err_id, s.errmes);
    return next::leave;
  }
  bool opened = false;
  opflpn(unit, root.substr(0, static_cast<std::size_t>(len)) + ".omt", "old", "formatted", opened, s.errmes);
  if (!opened) {
    termination::status_stop(tag, "E-OmitUnit not opened", termination::user_err_id, s.errmes);
    return next::leave;
  }
  std::vector<std::int32_t> one(1, 0);
  bool done = false;
  krini2(unit, "ft", 1, one, 1, 1, 1, done, s.errmes);
  const std::int32_t numomitpos = std::clamp(one[0], 0, 50);
  std::vector<std::int32_t> omitposarray(50, 0);
  if (numomitpos > 0) krini2(unit, "ft", 50, omitposarray, 1, numomitpos, 1, done, s.errmes);
  clseq(unit, "keep", s.errmes);
  krunit("end", unit, s.errmes);
  std::int32_t k = 1, m = 0;
  const std::span<std::int32_t> colptr = s.a.step.colptr();
  std::vector<std::int32_t> newstart(static_cast<std::size_t>(totrow) + 1, 0);
  for (std::int32_t j = 1; j <= totrow; ++j) {
    newstart[at(j)] = m + 1;
    for (std::int32_t p = colptr[at(j)]; p < colptr[at(j + 1)]; ++p) {
      if (k <= numomitpos && p == omitposarray[at(k)]) {
        out("Omitting entry number " + num(p));
        if (k < numomitpos) ++k;
        continue;
      }
      ++m;
      g.eqcoef[at(m)] = g.eqcoef[at(p)];
      g.eqrow[at(m)] = g.eqrow[at(p)];
      g.eqcol[at(m)] = g.eqcol[at(p)];
    }
  }
  s.lhsnz = m;
  for (std::int32_t j = 1; j <= totrow; ++j) colptr[at(j)] = newstart[at(j)];
  colptr[at(totrow + 1)] = m + 1;
  out("After omitting " + num(numomitpos) + ", LHSNZ=" + num(s.lhsnz));
  out("\\\\n OmitPosArray values are:");
  krtoai("t", 0, 50, omitposarray, 1, numomitpos, 1, s.errmes);
  qgdebg::set(qgdebg::lhs_entries_omitted, 1);
  return next::go_on;
}

}  // namespace step_driver
