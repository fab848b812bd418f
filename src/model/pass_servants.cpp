// Servants and their master at the points inside the parts of a pass
// (pass_servants.h).

#include <iostream>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "model/pass_servants.h"
#include "multistep/servant_exchange.h"
#include "multistep/servants.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/servant_stop.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/mvinc1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_servants {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

}  // namespace

// Calculations are numbered from 1 and the flag arrays from 0, so calculation 3 is at index 2. k
// must be at least 1: 0 would turn into a huge unsigned index.
std::size_t slot(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

// The range is tested first, so a k outside 1 to 3 gives false and never reaches the array.
bool handed_out(std::int32_t k) { return k >= 1 && k <= 3 && mslave::vars().dokmstslbyslave[slot(k)]; }

void elapsed_since(const stamp& base, std::string_view text, termination::status_ref st) {
  krrelaps(text, "", "", "", base.year, base.dayno, base.secondsno, st);
}

// Accepts a pending stop only when its trimmed code is the decimal text of servants::redo_code;
// any other code is an internal error and leaves the flag set. With no stop pending it does
// nothing.
void take_jump(servant_state& m, termination::status_ref st) {
  if (!m.stop.mastermuststop) return;
  const std::string code(fixed_text::trim(m.stop.masterjumpsto));
  if (code != std::to_string(servants::redo_code)) {
    termination::status_stop(tag, "E-Unexpected MasterJumpsTo:" + code, termination::prog_err_id, st);
    return;
  }
  // Cleared once the code is accepted, so that the same request isn't acted on again at the next
  // look.
  m.stop.mastermuststop = false;
}

// True only when qgmsse leaves a stop pending, the wait in qgmwsf succeeds and the jump is
// accepted. False also covers errors, so the caller must look at st as well.
bool master_looks(loop_state& s, servant_state& m, const step_data::step_columns& step, termination::status_ref st) {
  const bool autac0 = cplog4::vars().autac0;
  const std::int32_t nmstsl = step.nmstsl();
  servants::qgmsse(nmstsl, autac0, m.stop, s.contsi, s.rtsiok, st);
  if (st.is_error() || !m.stop.mastermuststop) return false;
  servants::qgmwsf(nmstsl, autac0, m.repmastservelapsed, m.stop, s.contsi, s.rtsiok, st);
  if (st.is_error()) return false;
  take_jump(m, st);
  return !st.is_error();
}

void pause_142(std::string_view text, termination::status_ref st) {
  out(std::string(text));
  if (mslave::vars().isslave) {
    char state = 'n';
    std::int32_t unit = 0;
    std::string ignored(termination::status_width, ' ');
    krsti(state, unit, ignored);
    // peek leaves the input unread. At end of input it sets the stream's end state, which clear
    // removes so that later reads can still be tried.
    if (state == 'n' && std::cin.peek() == std::char_traits<char>::eof()) {
      std::cin.clear();
      out(" [No terminal: going on.]");
      return;
    }
  }
  std::string answer(80, ' ');
  krincs(answer, st);
}

// A servant asks whether it was told to stop, the master looks at its servants, and a run that is
// neither goes straight on. After an error the result is go_on, with the error in st.
part_result before_update(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  const auto& ms = mslave::vars();
  if (ms.isslave) {
    bool told = false;
    servants::qgslst(told, st);
    // Told to stop: the calculation ends here, without its results.
    return told ? part_result::end_run : part_result::go_on;
  }
  if (!ms.ismaster) return part_result::go_on;
  if (qgdebg::is_on(qgdebg::servant_pauses)) {
    pause_142("Is master. Check the servants before update. C/R to continue", st);
    if (st.is_error()) return part_result::go_on;
  }
  return master_looks(s, c.pass.servants, c.step, st) ? part_result::close_update : part_result::go_on;
}

// A servant reports the failure and ends its run. A master with autac0 set first stops its busy
// servants and waits for them; the other cases end the attempt at once.
part_result update_failed(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& ms = mslave::vars();
  if (ms.isslave) {
    // A servant never redoes a subinterval: it tells its master to.
    qgcmsf("outrange", st.view());
    return part_result::end_run;
  }
  if (!ms.ismaster || !cplog4::vars().autac0) return part_result::end_of_attempt;
  bool any = false;
  for (std::int32_t k = 1; k <= 3; ++k) any = any || ms.doingkmstslbyslave[slot(k)];
  if (!any) return part_result::end_of_attempt;
  out(" [Master about to redo subint. Waiting for servants to finish.]");
  // All busy servants are told before the single wait below. With flags set for 2 and 3,
  // calculation 1 is skipped and two stop requests go out.
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.doingkmstslbyslave[slot(k)]) continue;
    out(" [Master telling servant doing multi-step calculation " + std::to_string(k) + " to stop ASAP.]");
    servants::qgcssf(k, st);
    if (st.is_error()) return part_result::end_of_attempt;
  }
  servants::qgmwsf(c.step.nmstsl(), cplog4::vars().autac0, m.servants.repmastservelapsed, m.servants.stop,
                   s.contsi, s.rtsiok, st);
  if (st.is_error()) return part_result::end_of_attempt;
  take_jump(m.servants, st);
  return part_result::end_of_attempt;
}

// A servant passes over calculations until its own number comes up: with thisslavekmstsl 2,
// calculation 1 gives go_on, and calculation 2 writes its results through qgwslo and gives
// end_run.
part_result calculation_done(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  const auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (ms.isslave) {
    if (r1.kmstsl != ms.thisslavekmstsl) return part_result::go_on;
    servant_exchange::qgwslo(c.step, c.step.qbcol(), st);
    if (st.is_error()) return part_result::go_on;
    s.sidone = s.sitot = 1.0;
    if (m.servants.repmastservelapsed) {
      elapsed_since(m.times.calculation, "Elapsed time for servant to do this " + std::to_string(r1.npassa) +
                                       "-pass calculation is:", st);
    }
    return part_result::end_run;
  }
  if (s.pgdsim && !s.closing && m.servants.repmastservelapsed) {
    elapsed_since(m.servants.first_solve,
                  ms.ismaster ? "Elapsed time for master to do after-first-LU-decomp part is:"
                              : "Elapsed time to do after-first-LU-decomp part is:",
                  st);
  }
  return part_result::go_on;
}

}  // namespace trov::run_control::pass_servants
