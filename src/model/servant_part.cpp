// Servants in the main program: the master that hands one or two of the
// multi-step calculations of each subinterval to copies of itself, and a
// servant, which does one calculation of one subinterval with what its
// master computed up to the first solve.
//
// The master: after its checks it hands out calculations and makes the
// servants' work directories; after the first solve of every subinterval
// attempt it writes each servant's input files and starts the servant; at
// the start of every pass and before every update it looks for a servant's
// stop; it skips the calculations a servant does; before the closing
// calculation it waits for the servants and takes over their results and
// updated data; before a redo it tells the running servants to stop and
// waits for them.
//
// A servant: it takes its subinterval from its job, makes the preliminary
// pass with its master's sets, skips the subintervals and calculations that
// are not its own, takes the closure, the shocks and the first step's
// solution from its master in place of its first solve, looks for its
// master's stop before every update, tells its master when a subinterval
// would have to be redone, and ends its run with its calculation, leaving
// its results in its Output file.

#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "closure/closure_setup.h"
#include "closure/servant_closure.h"
#include "closure/shock_partition.h"
#include "closure/shock_passes.h"
#include "complementarity/run_state.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "lu/qgmnz.h"
#include "model/pass_servants.h"
#include "model/pass_shocks.h"
#include "model/servant_part.h"
#include "multistep/servant_exchange.h"
#include "multistep/servant_files.h"
#include "multistep/servants.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "simstep/condensed_layout.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/os_services.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::run_control::servant_part {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;
using pass_servants::elapsed_since;
using pass_servants::handed_out;
using pass_servants::master_looks;
using pass_servants::pause_142;
using pass_servants::slot;
using pass_servants::take_jump;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim(s)); }

// With automatic accuracy the number of subintervals follows the fraction
// reached at the end of this one.
void subinterval_count(loop_state& s) {
  auto& r1 = qgrun1::vars();
  if (!s.autacc) return;
  if (s.sitot < 0.9999995231628418) {
    r1.nsint = r1.ksint + 1;
  } else {
    s.sitot = 1.0;
    r1.nsint = r1.ksint;
  }
}

// The shares of the step of the totals on the solution work file.
void step_shares(const loop_state& s, step_data::step_columns& step, termination::status_ref st) {
  const auto& r1 = qgrun1::vars();
  closure_shocks::pass_setting set;
  set.sidone = s.sidone;
  set.silen = s.silen;
  set.autacc = s.autacc;
  set.cpdoac = cplog::vars().cpdoac;
  shock_passes::pass_shares(tag, qgun1::vars().swkun, set.cpdoac ? "SHCI" : "SHOC",
                            {r1.kstep, r1.kstepa, r1.nstep, r1.ksint, r1.nsint, r1.kmstsl}, set, 'u', step, st);
}

// A master file copied for the servants: its name, whether and where open.
servant_exchange::master_file file(std::string_view name, bool open, std::int32_t unit) {
  return {trimmed(name), open, unit};
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------

void hand_out_calculations(model_run& r, const step_data::step_columns& step, termination::status_ref st) {
  auto& ms = mslave::vars();
  if (!ms.ismaster) return;
  const std::int32_t nmstsl = step.nmstsl();
  ms.dokmstslbyslave = {false, false, false};
  // One servant does the last calculation, two do calculations 2 and 3;
  // debug option 145 moves each one calculation down.
  const bool down = qgdebg::is_on(qgdebg::servants_one_calculation_down);
  if (ms.numberslaves == 1) {
    ms.dokmstslbyslave[slot(down ? nmstsl - 1 : nmstsl)] = true;
  } else {
    ms.dokmstslbyslave[slot(down ? 1 : 2)] = true;
    ms.dokmstslbyslave[slot(down ? 2 : 3)] = true;
  }
  for (std::int32_t k = 1; k <= 3; ++k) ms.slavekmstsl[slot(k)] = handed_out(k) ? k : 0;
  mslave_methods::masterslavefilenames("qg", qgbas1::vars().slnfil.trimmed(), st);
  if (st.is_error()) return;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!handed_out(k)) continue;
    std::string why;
    int error = 0;
    mslave::make_servant_work_directory(k, why, error, st);
    // No descriptor left for its marker: said as every such open is.
    if (st.is_error() && say_out_of_open_files("write the marker file of the servants' work folder '" +
                                                   kr_output::literal_text(trimmed(ms.slaveworkdir[slot(k)])) + "'",
                                               error)) {
      termination::status_stop(tag, "E-Run out of open files", termination::user_err_id, st);
      return;
    }
    if (st.is_error()) {
      kr_output::kr_to_out("t", 0, "\\\\n %% The servants' work folder '",
                           kr_output::literal_text(trimmed(ms.slaveworkdir[slot(k)])), "' cannot be used:");
      out("   " + why + ". This run does not touch it:");
      out("   move it away, or give the Solution file another name.");
      termination::status_stop(tag, st.view(), termination::user_err_id, st);
      return;
    }
  }
  (void)r;
}

void servant_postsim_pass(model_run& r) {
  servant_exchange::job_info j;
  servant_exchange::qgrjsl("psp1", nullptr, j, r.status);
  if (termination::is_error(r.status)) return;
  psimmod1::vars().dopostsimpass1 = j.masterdopostsimpass1;
}

// ---- A servant's subinterval and passes ---------------------------------------------

bool servant_attempt(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (r1.ksint == 1) {
    servant_exchange::job_info j;
    servant_exchange::qgrjsl("ksint", nullptr, j, st);
    if (st.is_error()) return false;
    ms.thisslaveksint = j.ksint;
    ms.thisslaveksinta = j.ksinta;
    s.sidone = j.sidone;
    s.silen = j.silen;
    s.sitot = j.sitot;
    subinterval_count(s);
    if (ms.thisslaveksint != 1) {
      out("Is a servant but will do preliminary pass and then skip rest of subinterval number 1..");
    }
    return false;
  }
  if (r1.ksint == ms.thisslaveksint) return false;
  out("Is a servant, only doing subinterval number " + std::to_string(ms.thisslaveksint) +
      ". So are skipping subinterval number " + std::to_string(r1.ksint) + ".");
  return true;
}

servant_route pass_point(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  // The post-sim job is the master's own: its servants have finished.
  if (c.loops.postsimjob) return servant_route::go_on;
  if (ms.isslave) {
    // Past its preliminary pass a servant leaves a subinterval not its own,
    // and the calculations before its own.
    if (r1.ksint != ms.thisslaveksint) {
      out("Is a servant, only doing subinterval number " + std::to_string(ms.thisslaveksint) +
          ". So are skipping rest of subinterval number " + std::to_string(r1.ksint) + ".");
      return servant_route::next_subinterval;
    }
    if (r1.kmstsl < ms.thisslavekmstsl) return servant_route::next_calculation;
    if (r1.kmstsl > ms.thisslavekmstsl) {
      termination::status_stop("QGPROG", "E-Should not get here with servant program", termination::prog_err_id, st);
      return servant_route::go_on;
    }
    // Its own calculation: with debug option 142 it pauses and looks for its
    // master's stop.
    if (qgdebg::is_on(qgdebg::servant_pauses)) {
      pause_142("Is servant doing KMSTSL=" + std::to_string(ms.thisslavekmstsl) + ". C/R to continue", st);
      if (st.is_error()) return servant_route::go_on;
      bool told = false;
      servants::qgslst(told, st);
      if (told) return servant_route::end_run;
    }
    return servant_route::go_on;
  }
  if (!ms.ismaster) return servant_route::go_on;
  if (qgdebg::is_on(qgdebg::servant_pauses)) {
    pause_142("Is master. C/R to continue", st);
    if (st.is_error()) return servant_route::go_on;
  }
  if (master_looks(s, c.pass.servants, c.step, st)) return servant_route::end_of_attempt;
  if (st.is_error()) return servant_route::go_on;
  if (r1.kmstsl == s.nmstps && s.closing) {
    // The closing calculation: the servants' results and updated data.
    servants::qgmwsf(c.step.nmstsl(), cplog4::vars().autac0, c.pass.servants.repmastservelapsed, c.pass.servants.stop, s.contsi, s.rtsiok, st);
    if (st.is_error()) return servant_route::go_on;
    if (c.pass.servants.stop.mastermuststop) {
      take_jump(c.pass.servants, st);
      return st.is_error() ? servant_route::go_on : servant_route::end_of_attempt;
    }
    for (std::int32_t k = 1; k <= c.step.nmstsl(); ++k) {
      if (!handed_out(k)) continue;
      servant_exchange::qgrslo(c.step, k, r1.ksint, c.step.qbcol(), st);
      if (st.is_error()) return servant_route::go_on;
    }
    return servant_route::go_on;
  }
  // A calculation a servant does is skipped, but for the first pass of
  // calculation 1, which starts the servants.
  if (handed_out(r1.kmstsl) && !(r1.kmstsl == 1 && r1.kstepa == 1)) return servant_route::next_calculation;
  return servant_route::go_on;
}

void servant_sets(termination::status_ref st) {
  servant_exchange::qgrssl(st);
  if (st.is_error()) return;
  if (qgmemwf::vars().csshm) coefficient_storage::qgdaac(st);
}

void servant_first_pass(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const auto& ms = mslave::vars();
  if (r1.kmstsl != ms.thisslavekmstsl) {
    termination::status_stop("QGPROG", "E-Expect KMSTSL=ThisSlaveKMSTSL", termination::prog_err_id, st);
    return;
  }
  // The pass announcement, its timing and the first-pass switches.
  if (r1.nsint == 1) {
    out(R"(\\n --->  Beginning pass number )" + std::to_string(r1.kstepa) + " of " + std::to_string(r1.npassa) +
        "-pass calculation.");
  } else {
    out(R"(\\n --->  Beginning pass number )" + std::to_string(r1.kstepa) + " of " + std::to_string(r1.npassa) +
        "-pass calculation, subinterval " + std::to_string(r1.ksint) + ".");
  }
  kr_output::write_out();
  c.pass.times.pass.take(st);
  s.strhs = 0;
  s.fstpas = r1.ksint == 1 && r1.kstepa == 1 && r1.kmstsl == 1;
  r1.fstpas = s.fstpas;  // where the library's routines read it
  sim.kzc = c.run.sw.kzc1;
  sim.echo1 = s.echall || (r1.ksinta == 1 && r1.kstepa == 1);
  // The condensed system, its variables, and the closure and the shocks
  // the master wrote, in place of the closure and the shocks of a first pass.
  condensed_layout::qgpreq(c.step, st);
  if (st.is_error()) return;
  s.szendn = true;
  auto& q = qbqgcom1::vars();
  closure_setup::qgcvc('c', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, sim.numcvc, *sim.cvcnam, *sim.cvcncp, st);
  if (st.is_error()) return;
  servant_closure::qgresl(qgun1::vars().swkun, c.step, qgpf1::vars().uma28, st);
  if (st.is_error()) return;
  s.shdone = true;
  sim.fmrhsc = true;
  pass_shocks::step_shocks(c, st);
  if (st.is_error()) return;
  r1.calc1 = false;
  // What the master's first solve gave: the first step's solution, the LU
  // settings and sizes, the accurate run's switch; then the step's shares.
  servant_exchange::job_info j;
  servant_exchange::qgrjsl("rest", &c.step, j, st);
  if (st.is_error()) return;
  // The pivot pattern of the master's first step serves the servant when
  // the master reuses pivots with MA48 (otherwise its count is 0); the
  // servant solves with MA48 just then, else with MA28, so that a master's
  // choice of MA28 on its command line reaches its servants too.
  c.pass.solve.step.sim.lhsnz1 = j.lhsnz1;
  c.run.sw.use48 = j.use48;
  c.pass.servants.mmnzmaster = j.mmnzmaster;
  c.pass.servants.mmnz1master = j.mmnz1master;
  c.pass.servants.mmnz2master = j.mmnz2master;
  cplog::vars().cpdoac = j.mastercpdoac;
  step_shares(s, c.step, st);
  if (st.is_error()) return;
  const auto cum = c.step.cumcol();
  double sum = 0.0;
  for (std::int32_t i = 1; i <= sim.totrow; ++i) sum += std::fabs(cum(i, 1));
  c.pass.solve.prevas = static_cast<float>(sum);
}

bool after_first_solve(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (ms.ismaster && !cplog::vars().cpdoap) {
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (handed_out(k)) mslave::empty_servant_work_directory(k);
    }
    const auto& nf = new_files::vars();
    const auto& u = qgun1::vars();
    const auto& lg = qglg1::vars();
    const auto& b = qgbas1::vars();
    const auto& g = qgmnz::vars();
    std::string axs(4, ' '), axt(4, ' ');
    std::int32_t lsuf = 0;
    krsuf("axs", axs, lsuf, st);
    krsuf("axt", axt, lsuf, st);
    servant_exchange::wfsl_args a{.step = c.step};
    a.caller = "qg";
    a.cmffil = trimmed(krbas1::vars().cmdfil.view());
    a.slc = file(nf.slcfil, qgslc::vars().slcop, qgslc::vars().slcun);
    a.axs = file(trimmed(b.axsfil.view()) + trimmed(axs), lg.axsop, u.axsun);
    a.axt = file(trimmed(b.axtfil.view()) + trimmed(axt), lg.axtop, u.axtun);
    a.pwk = file(nf.pwkfil, lg.pwkop, u.pwkun);
    a.iwk = file(nf.iwkfil, lg.iwkop, u.iwkun);
    a.ens = file(nf.ensfil, lg.ensop, u.ensun);
    a.pns = file(nf.pnsfil, lg.pnsop, u.pnsun);
    a.swk = file(nf.swkfil, lg.swkop, u.swkun);
    a.sbt_open = lg.sbtop;
    a.sbtun = u.sbtun;
    a.ksint = r1.ksint;
    a.ksinta = r1.ksinta;
    a.sidone = s.sidone;
    a.silen = s.silen;
    a.sitot = s.sitot;
    a.uma28 = qgpf1::vars().uma28;
    a.use48 = c.run.sw.use48;
    a.rupiv = qgpf1::vars().rupiv;
    a.lhsnz1 = c.pass.solve.step.sim.lhsnz1;
    a.mmnz = g.mmnz;
    a.mmnz1 = g.mmnz1;
    a.mmnz2 = g.mmnz2;
    a.cpdoac = cplog::vars().cpdoac;
    a.dopostsimpass1 = c.loops.dopostsimpass1;
    servant_exchange::qgwfsl(a, st);
    if (st.is_error()) return false;
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (!handed_out(k)) continue;
      servants::qgstsl(k, qgdebg::is_on(qgdebg::servant_windows_shown) ? 3 : 7, c.run.sw.cl.automaticaccuracysetcommandline,
                       c.run.sw.cl.ludecomposetranspose, st);
      if (st.is_error()) return false;
      ms.doingkmstslbyslave[slot(k)] = true;
    }
  }
  if (!ms.isslave && c.pass.servants.repmastservelapsed) {
    elapsed_since(c.pass.times.subinterval, "Elapsed time to do up to first solve (this subinterval) is:", st);
    c.pass.servants.first_solve.take(st);
  }
  if (ms.ismaster && handed_out(1)) {
    out(" [Skipping rest of first multi-step calc since will be done by a servant.]");
    return true;
  }
  return false;
}

}  // namespace trov::run_control::servant_part

