// The LU decomposition of a step with MA28 (MA28B with known pivots, else
// MA28A), its storage figures and the sizes of a redo.
#include "simstep/ma28_step.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "lu/failure_reports.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "simstep/step_records.h"
#include "lu/lu_common.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "tables/qgpf1.h"

namespace ma28_step {
namespace {

// Each stop raised directly in this file carries this tag. The failure report lniflg is given the
// caller and the routine name instead.
constexpr std::string_view tag = "QGSIM";

using kr_output::out;
using kr_output::real_text;

// K, the length of the kept copy's areas, which must agree.
bool kept_length(const ma28_store& s, std::string_view which, std::int32_t& k, termination::status_ref errmes) {
  // The copy runs from its start to the end of its array with both ends counted, hence the + 1:
  // mmnz1 = 500 and lhscst = 301 give k = 200. The eqrow side must give the same 200, because
  // decompose adds this one k to both minimum sizes.
  k = s.mmnz1 - s.lhscst + 1;
  if (k != s.mmnz - s.lhsrst + 1) {
    termination::status_stop(tag, std::string("E-MINIRN,MINICN problem ") + std::string(which),
                             termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// " [CPU time for MA28B is ... seconds.]" and the elapsed time since the
// stage started, with rcpu.
void report_time(const ma28_result& r, std::string_view what, termination::status_ref errmes) {
  // The time is taken from the stage's start, not from the start of the named routine. After a
  // failed MA28B the figure printed for MA28A therefore contains the MA28B attempt as well.
  if (!r.clock || !qgpf1::vars().rcpu) return;
  float now = 0.0f;
  krcpu(now);
  out(" [CPU time for " + std::string(what) + " is " + lu::f122(now - r.clock->xxx1) + " seconds.]");
  krrelaps("Elapsed time for " + std::string(what) + " is:", " ", " ", " ", r.clock->year1, r.clock->day1,
           r.clock->seconds1, errmes);
}

// The arguments must already count the kept copy. The first two figures are running maxima, so a
// later, smaller step does not lower them.
void note_minimum(std::int32_t minirn, std::int32_t minicn) {
  auto& m = lnnz2::vars();
  m.minnz = std::max(m.minnz, minirn);
  m.minnz1 = std::max(m.minnz1, minicn);
  m.minnz2 = m.minnz1;
}

}  // namespace

void new_sizes(std::int32_t iflag, std::int32_t n, std::int32_t mmnz, std::int32_t mmnz1, std::int32_t minirn,
               std::int32_t minicn, std::int32_t& nwmnz, std::int32_t& nwmnz1, termination::status_ref errmes) {
  // For -7 the reported minima are not used and both lengths grow by n: n = 50 turns 1000 and 1200
  // into 1050 and 1250.
  if (iflag == -7) {
    nwmnz = mmnz + n;
    nwmnz1 = mmnz1 + n;
  } else if (iflag == -5) {
    // Here the column figure minicn sets both lengths, so the row array gets it too.
    nwmnz = minicn;
    nwmnz1 = minicn;
  } else {
    nwmnz = minirn;
    nwmnz1 = minicn;
  }
  // One larger length is enough, and the other may come out equal or smaller. If neither grew, the
  // redo would meet the same store and the same shortage again.
  if (!(nwmnz1 > mmnz1 || nwmnz > mmnz)) termination::status_stop(tag, "E-NWMNZ,NWMNZ1 problem MA28",
                                                                  termination::prog_err_id, errmes);
}

next_step decompose(std::string_view caller, std::int32_t n, float u, std::int32_t pwkun,
                    const pivot_work_file::pivot_marks& marks, ma28_store& s, ma28_result& r, lu_alternatives& alt,
                    termination::status_ref errmes) {
  auto& f = ma28_data::vars().ma28f;
  // MA28 is told only the length in front of the copy, which keeps the copy out of its work area:
  // lhscst = 301 gives licn = 300.
  const std::int32_t licn = s.lhscst - 1, lirn = s.lhsrst - 1;
  // The starts and lengths are checked first because the subspan calls below do not check them. A
  // start one past the end is allowed and means an empty copy. The left-hand side must also fit
  // into both work areas.
  if (s.lhsnz < 0 || s.lhscst < 1 || s.lhsrst < 1 || s.mmnz1 > static_cast<std::int32_t>(s.eqcoef.size()) ||
      s.mmnz1 > static_cast<std::int32_t>(s.eqcol.size()) || s.mmnz > static_cast<std::int32_t>(s.eqrow.size()) ||
      s.lhscst > s.mmnz1 + 1 || s.lhsrst > s.mmnz + 1 || s.lhsnz > std::min(licn, lirn)) {
    termination::status_stop(tag, "E-MA28 store inconsistent", termination::prog_err_id, errmes);
    return next_step::failed;
  }
  // Known pivots only with a kept copy to fall back on.
  const bool has_copy = s.mmnz1 - s.lhscst + 1 >= s.lhsnz && s.mmnz - s.lhsrst + 1 >= s.lhsnz && s.lhsnz > 0;
  if (!r.nd28a && !has_copy) r.nd28a = true;

  if (!r.nd28a) {
    pivot_work_file::read_ma28_block(pwkun, n, marks, r.idisp, s.eqcol.first(static_cast<std::size_t>(s.mmnz1)),
                                     s.ikeep1, errmes);
    if (errmes.is_error()) return next_step::failed;
    out(" (Calculating the LU decomposition reusing pivots.)");
    kr_output::write_out();
    kraprw("before call to MA28B", "", errmes);
    // Row and column indices of the left-hand side come from the kept copy, since eqcol as a whole
    // is the argument for the columns of the factors. The starts count from 1, hence the - 1.
    ma28bx(n, s.lhsnz, s.eqcoef, licn, s.eqrow.subspan(static_cast<std::size_t>(s.lhsrst - 1)),
           s.eqcol.subspan(static_cast<std::size_t>(s.lhscst - 1)), s.eqcol, s.ikeep1, s.iww, s.simrw, r.iflag,
           errmes);
    kraprw("during call to MA28B", "", errmes);
    // Only a successful MA28B gives a usable minimum. MA28 knows nothing of the copy, so k is
    // added: minicn = 260 with k = 200 is recorded as 460.
    if (r.iflag == 0) {
      std::int32_t k = 0;
      if (!kept_length(s, "0", k, errmes)) return next_step::failed;
      note_minimum(f.minirn + k, f.minicn + k);
    }
    if (qgdebg::is_on(qgdebg::ma28_growth)) out(" (\"Growth\" estimate from MA28B is " + real_text(s.simrw[0]) + ".)");
    report_time(r, "MA28B", errmes);
    if (r.iflag == 0) {
      // The displacements read with the stored pivots go into MA28's common data here. After MA28A
      // they are copied the other way, so r and ma28g agree on both paths.
      ma28_data::vars().ma28g.idisp[0] = r.idisp[0];
      ma28_data::vars().ma28g.idisp[1] = r.idisp[1];
      return next_step::factorised;
    }
    out(" (For information only - reusing pivots unsuccessful. IFLAG = " + std::to_string(r.iflag) + ".)");
    out(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    r.nd28a = true;
    // MA28A expects the left-hand side at the front of the arrays. The ranges cannot overlap, as
    // lhsnz is at most licn and lirn, and has_copy has shown that the copy is long enough.
    for (std::int32_t i = 0; i < s.lhsnz; ++i) {
      const auto d = static_cast<std::size_t>(i);
      s.eqcol[d] = s.eqcol[static_cast<std::size_t>(s.lhscst - 1 + i)];
      s.eqcoef[d] = s.eqcoef[static_cast<std::size_t>(s.lhscst - 1 + i)];
      s.eqrow[d] = s.eqrow[static_cast<std::size_t>(s.lhsrst - 1 + i)];
    }
  }

  kraprw("before call to MA28A", "", errmes);
  ma28ax(n, s.lhsnz, s.eqcoef, licn, s.eqrow, lirn, s.eqcol, u, s.ikeep1, s.iww, s.simrw, r.iflag, errmes);
  kraprw("during call to MA28A", "", errmes);
  if (r.iflag == -1) r.strank = ma28_data::vars().mc23b.numnz;
  std::int32_t k = 0;
  if (!kept_length(s, "1", k, errmes)) return next_step::failed;
  // This is recorded whatever IFLAG says, and before k is added to minirn and minicn themselves
  // further down. After that addition, k would be counted twice.
  note_minimum(f.minirn + k, f.minicn + k);
  if (alt.testing) {
    alt.minmmnz = f.minirn + k;
    alt.minmmnz1 = alt.minmmnz2 = f.minicn + k;
    out("  [Min value of MMNZ1=MMNZ2 is " + std::to_string(f.minicn + k) + " and min value of MMNZ is " +
        std::to_string(f.minirn + k) + ".]");
  }
  if (qgdebg::is_on(qgdebg::ma28_growth)) out(" (\"Growth\" estimate from MA28A is " + real_text(s.simrw[0]) + ".)");
  report_time(r, "MA28A", errmes);
  r.idisp[0] = ma28_data::vars().ma28g.idisp[0];
  r.idisp[1] = ma28_data::vars().ma28g.idisp[1];
  if (r.iflag == 0) {
    r.us28a = true;
    if (qgdebg::is_on(qgdebg::compression_times)) {
      out(" Compressions in MA28: IRNCP = " + std::to_string(f.irncp) + ", ICNCP = " + std::to_string(f.icncp) + ".");
    }
    return next_step::factorised;
  }
  if (!kept_length(s, "2", k, errmes)) return next_step::failed;
  // The common data is changed in place, so new_sizes and the failure report below both see totals
  // that include the kept copy.
  f.minirn += k;
  f.minicn += k;
  // These codes are the storage shortages. Codes outside this range go to the failure report.
  if (r.iflag >= -7 && r.iflag <= -3) {
    auto& w = nwnz::vars();
    new_sizes(r.iflag, n, s.mmnz, s.mmnz1, f.minirn, f.minicn, w.nwmnz, w.nwmnz1, errmes);
    if (errmes.is_error()) return next_step::failed;
    note_minimum(w.nwmnz, w.nwmnz1);
    if (qgdebg::is_on(qgdebg::lu_store_growth_messages)) out(" [QGSIM. About to reallocate MMNZ etc after MA28A.]");
    if (alt.testing) {
      termination::status_stop(tag, "E-Need to redo testing since MMNZ not large enough", termination::user_err_id,
                               errmes);
      return next_step::failed;
    }
    return next_step::grow_and_redo;
  }
  const bool mv = caller == "mv";
  // MA28 reports through IFLAG alone, so the info argument of the shared failure report is filled
  // with zeros.
  const std::array<std::int32_t, 20> info{};
  lu_failures::lniflg(caller, "ma28a", r.iflag, info, "m", s.mmnz1,
                      mv ? "MMNZ1 declared in MOVRIK Include file MVINC" : "MMNZ1 declared in main program", s.mmnz,
                      mv ? "MMNZ declared in MOVRIK Include file MVINC" : "MMNZ declared in the main program",
                      f.minicn, f.minirn, errmes);
  // Tested before the error status, so IFLAG -1 comes back as singular, with strank set, even if
  // the report has left an error.
  if (r.iflag == -1) return next_step::singular;
  if (errmes.is_error()) return next_step::failed;
  // A nonzero IFLAG for which the report leaves no error counts as factorised, but us28a stays as
  // it was.
  return next_step::factorised;
}

}  // namespace ma28_step
