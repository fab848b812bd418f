// Small pieces the parts of a pass share (pass_common.h), and the timing of
// a stretch of the run (run_context.h).

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "diagnostics/action_times.h"
#include "model/pass_common.h"
#include "model/run_context.h"
#include "startup/clocks.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/read_write_display.h"

namespace trov::run_control {

// Fills both sets of members that the other two methods measure from: cpu for seconds(), the year,
// day and second for elapsed(). It must therefore run before either of them.
void stamp::take(termination::status_ref st) {
  krcpu(cpu);
  krielaps(year, dayno, secondsno, st);
}

// Leaves the stamp unchanged, so repeated calls each give the CPU time since take(): with cpu at
// 12.5 and the clock now at 15.0 the result is 2.5.
float stamp::seconds() const {
  float now = 0.0f;
  krcpu(now);
  return now - cpu;
}

void stamp::elapsed(std::string_view what, termination::status_ref st) const {
  krrelaps("Elapsed time for " + std::string(what) + " is:", "", "", "", year, dayno, secondsno, st);
}

}  // namespace trov::run_control

namespace trov::pass_common {

using run_control::loop_state;

std::string cpu_line(std::string_view what, float seconds) {
  const auto v = ffmt::format_real(static_cast<double>(seconds), "F12.2").value_or(std::string(12, '*'));
  return "[CPU for " + std::string(what) + " is " + v + " seconds.]";
}

// The array keeps its size and only its values go back to zero; one that is not allocated is
// passed over.
void clear_action_times(table_store::alloc_array<float>& times) {
  if (qgrun1::vars().rcpueachact && times) std::fill(times->begin(), times->end(), 0.0f);
}

void report_longest_actions(std::string_view kind, termination::status_ref st) {
  if (qgrun1::vars().rcpueachact) qgcpu1act(kind, 0.0, -1, 0, st);
}

void trace_start(std::string_view what, termination::status_ref st) {
  if (!qgdebg::is_on(qgdebg::time_stamps)) return;
  std::string when(40, ' ');
  krtdc(when, st);
  kr_output::kr_to_out_1("t", 0, std::string(fixed_text::trim(when)) + " -- starting " + std::string(what));
}

// Only trailing blanks of the stored method are dropped, so m must come without padding and in the
// same case.
bool method_is(std::string_view m) { return fixed_text::trim_right(mvinc1::sim().method.view()) == m; }

data_closing::phase_state phase_of(const model_run& r, const loop_state& s) {
  const auto& r1 = qgrun1::vars();
  data_closing::phase_state ps;
  ps.extif = r.counts.extif;
  ps.ucshm = r.counts.ucshm;
  ps.autacc = s.autacc;
  ps.accok = s.accok;
  ps.ksint = r1.ksint;
  ps.nsint = r1.nsint;
  ps.postsimpass1 = psimmod1::vars().postsimpass1;
  ps.cpdoap = cplog::vars().cpdoap;
  ps.isextp = mvinc1::sim().isextp;
  return ps;
}

void qgwuval(bool wtalls, termination::status_ref st) {
  if (!wtalls) return;
  const auto& q = qbqgcom1::vars();
  std::int32_t wrno = 0;
  for (std::int32_t ig = 1; ig <= q.numig; ++ig) {
    if (table_store::at(q.igtp, ig).view() != "wr") continue;
    // wrfln is indexed by the count of WRITEs, not by statement number, so every WRITE must be
    // counted before its file is tested. With statements "rd", "wr", "fm", "wr", the last has ig 4
    // but wrno 2.
    ++wrno;
    if (table_store::at(q.wrfln, wrno) != -1) continue;
    read_write_display::qgdorwd(-ig, st);
    if (st.is_error()) return;
  }
}

}  // namespace trov::pass_common
