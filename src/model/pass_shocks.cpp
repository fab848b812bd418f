// The shocks of a step as the parts of a pass share them (pass_shocks.h).

#include "base/qgdebg.h"
#include "closure/shock_passes.h"
#include "complementarity/run_state.h"
#include "model/pass_shocks.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_shocks {

// The shock vector of the step, with the multi-step solutions in memory.
void step_shocks(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  // Loads the multi-step solutions first, because qgprs below works with them in memory; an error
  // here ends the routine before any argument is gathered.
  mvinc5::qgarmstsol(true, c.step.qbcol(), false, st);
  if (st.is_error()) return;
  shock_passes::qgprs_args a;
  a.swkun = qgun1::vars().swkun;
  a.sbtun = qgun1::vars().sbtun;
  a.kstep = r1.kstep;
  a.kstepa = r1.kstepa;
  a.nstep = r1.nstep;
  a.ksint = r1.ksint;
  a.nsint = r1.nsint;
  a.kmstsl = r1.kmstsl;
  a.newtan = m.newton.newtan;
  a.fmrhsc = mvinc1::sim().fmrhsc;
  // The loop state keeps strhs as a number; whatever is not zero counts as true, so 0 gives false
  // and 1 gives true.
  a.strhs = s.strhs != 0;
  a.setting.sidone = s.sidone;
  a.setting.silen = s.silen;
  // Taken from the loop state, which postsim_job::start sets to false for its extra subinterval
  // and its finish restores.
  a.setting.autacc = c.loops.autacc;
  a.setting.cpdoac = cplog::vars().cpdoac;
  a.setting.cpvrsl = cplog2::vars().cpvrsl;
  a.setting.cpsdon = cpdbl2::vars().cpsdon;
  a.setting.cpslen = cpdbl2::vars().cpslen;
  a.setting.meth0 = cpch1::vars().meth0.view();
  shock_passes::qgprs(a, c.step, st);
  if (st.is_error()) return;
  // Counterpart of qgarmstsol, reached only when both calls above succeeded. The debug switch is
  // just an argument: the call is made whether it is on or off.
  mvinc5::qgwdmstsol(c.step.qbcol(), qgdebg::is_on(qgdebg::solution_store_messages), st);
}

}  // namespace trov::run_control::pass_shocks
