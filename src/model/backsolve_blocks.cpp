// The backsolve blocks of a pass and the frame of their backsolve routines.
#include "model/backsolve_blocks.h"

#include "base/kr_output.h"
#include "base/m_str.h"
#include "diagnostics/aritherror.h"
#include "model/model_descriptor.h"
#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "values/coefficient_storage.h"

namespace backsolve_blocks {

// The names are string_views, which operator+ does not join to a string, hence the explicit
// conversions; the row of qfe gives " Backsolving for variable 'qfe' using equation 'ENDWDEMAND'".
std::string backsolve_echo(const backsolve_info& info) {
  return " Backsolving for variable '" + std::string(info.variable) + "' using equation '" +
         std::string(info.equation) + "'";
}

void run_block(block rows, const trov::backsolve_block_context& c) {
  for (const block_row& r : rows) {
    if (mvinc1::sim().echo1) kr_output::kr_to_out_1("t", 0, m_str::str(backsolve_echo(r.info)));
    run_backsolve(r.info, r.body, c);
    // Tested before the bookkeeping call, so a routine that ended in error gets none and later
    // rows, which may read its variable, do not run.
    if (c.errmes.is_error()) return;
    coefficient_storage::qgchmemaftig(r.info.statement, c.errmes);
    if (c.errmes.is_error()) return;
  }
}

void run_backsolve(const backsolve_info& info, backsolve_body body, const trov::backsolve_block_context& c) {
  backsolve_frame f(info, c);
  f.run(body);
}

// The frame keeps a reference to info, not a copy, so the row must outlive it. action2_ is a
// member because finish() passes the same text again.
backsolve_frame::backsolve_frame(const backsolve_info& info, const trov::backsolve_block_context& c)
    : frame_base("bs", routine_frames::text_line{"backsolve ", info.variable}.view(), info.indices, c.axtun,
                 c.errmes),
      info_(info), action2_(routine_frames::quoted(" using equation ", info.equation)) {
  aritherror::record_action(routine_frames::quoted("backsolve for variable ", info.variable).view(),
                            action2_.view(), info.statement, "bs", info.eqno, info.vcno);
  kraprw(routine_frames::quoted(" before calculating backsolve for variable ", info.variable).view(),
         action2_.view(), errmes_);
}

void backsolve_frame::finish() {
  // Timing ends first, which keeps the error report and the closing check out of the routine's
  // measured time.
  end_timing(info_.statement, info_.vcno);
  report_error();
  kraprw2(true, axtun_, false, 0,
          routine_frames::quoted(" while calculating backsolve for variable ", info_.variable).view(),
          action2_.view(), errmes_);
}

}  // namespace backsolve_blocks
