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
#include <cstdio>
#include <iostream>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "closure/closure_setup.h"
#include "closure/servant_closure.h"
#include "closure/shock_partition.h"
#include "complementarity/run_state.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "lu/qgmnz.h"
#include "model/equations_part.h"
#include "model/pass_parts.h"
#include "model/servant_part.h"
#include "multistep/servant_exchange.h"
#include "multistep/servant_files.h"
#include "multistep/servants.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "simstep/condensed_layout.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/os_services.h"
#include "startup/servant_stop.h"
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

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim(s)); }

std::size_t slot(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

bool handed_out(std::int32_t k) { return k >= 1 && k <= 3 && mslave::vars().dokmstslbyslave[slot(k)]; }

// The elapsed time since a base taken by stamp::take.
void elapsed_since(const stamp& base, std::string_view text, termination::status_ref st) {
  krrelaps(text, "", "", "", base.year, base.dayno, base.secondsno, st);
}

// With automatic accuracy the number of subintervals follows the fraction
// reached at the end of this one.
void subinterval_count(loop_state& s) {
  auto& r1 = qgrun1::vars();
  if (!qgrcw1::vars().autacc) return;
  if (s.sitot < 0.9999995231628418) {
    r1.nsint = r1.ksint + 1;
  } else {
    s.sitot = 1.0;
    r1.nsint = r1.ksint;
  }
}

// After a servant stopped the master's course and the master waited for
// the others: the only way on is a redo of the subinterval.
void take_jump(servant_state& m, termination::status_ref st) {
  if (!m.stop.mastermuststop) return;
  const std::string code(fixed_text::trim(m.stop.masterjumpsto));
  if (code != std::to_string(servants::redo_code)) {
    termination::status_stop(tag, "E-Unexpected MasterJumpsTo:" + code, termination::prog_err_id, st);
    return;
  }
  m.stop.mastermuststop = false;
}

// The master looks for a servant's stop; when one stopped it waits for the
// others. True when the subinterval is to be redone (contsi cleared).
bool master_looks(loop_state& s, servant_state& m, termination::status_ref st) {
  const bool autac0 = cplog4::vars().autac0;
  const std::int32_t nmstsl = mvinc5::vars().nmstsl;
  servants::qgmsse(nmstsl, autac0, m.stop, s.contsi, s.rtsiok, st);
  if (st.is_error() || !m.stop.mastermuststop) return false;
  servants::qgmwsf(nmstsl, autac0, m.repmastservelapsed, m.stop, s.contsi, s.rtsiok, st);
  if (st.is_error()) return false;
  take_jump(m, st);
  return !st.is_error();
}

// Debug option 142: a pause where master and servants look at each other's
// files, for one answer line. A servant started by its master has no
// terminal (its standard input is empty): it says so and goes on, where the
// master or a servant run by hand waits for the line.
void pause_142(std::string_view text, termination::status_ref st) {
  out(std::string(text));
  if (mslave::vars().isslave) {
    char state = 'n';
    std::int32_t unit = 0;
    std::string ignored(termination::status_width, ' ');
    krsti(state, unit, ignored);
    if (state == 'n' && std::cin.peek() == std::char_traits<char>::eof()) {
      std::cin.clear();
      out(" [No terminal: going on.]");
      return;
    }
  }
  std::string answer(80, ' ');
  krincs(answer, st);
}

// The shares of the step of the totals on the solution work file.
void step_shares(const loop_state& s, step_data::step_columns& step, termination::status_ref st) {
  const auto& r1 = qgrun1::vars();
  const std::int32_t swkun = qgun1::vars().swkun;
  krrew(swkun, st);
  std::string tempch(4, ' ');
  posfil(swkun, cplog::vars().cpdoac ? "SHCI" : "SHOC", tempch, st);
  if (st.is_error()) return;
  std::int32_t total = 0;
  std::string fill(4, ' ');
  r1r1bd(swkun, step.mmshk(), "MMSHK", step.shock(), 1, total, "    ", fill, st);
  if (st.is_error()) return;
  closure_shocks::pass_setting set;
  set.sidone = s.sidone;
  set.silen = s.silen;
  set.autacc = qgrcw1::vars().autacc;
  set.cpdoac = cplog::vars().cpdoac;
  closure_shocks::qgpshk({r1.kstep, r1.kstepa, r1.nstep, r1.ksint, r1.nsint, r1.kmstsl}, step, set, st);
}

// A master file copied for the servants: its name, whether and where open.
servant_exchange::master_file file(std::string_view name, bool open, std::int32_t unit) {
  return {trimmed(name), open, unit};
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------

void hand_out_calculations(model_run& r, termination::status_ref st) {
  auto& ms = mslave::vars();
  if (!ms.ismaster) return;
  const std::int32_t nmstsl = mvinc5::vars().nmstsl;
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
    mslave::make_servant_work_directory(k, why, st);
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
  servant_exchange::qgrjsl("psp1", 0, j, r.status);
  if (termination::is_error(r.status)) return;
  psimmod1::vars().dopostsimpass1 = j.masterdopostsimpass1;
}

}  // namespace trov::run_control::servant_part

namespace trov::run_control {

using kr_output::out;
using servant_part::slot;
using servant_part::trimmed;

// ---- A servant's subinterval and passes ---------------------------------------------

bool program_parts::servant_attempt(loop_state& s, termination::status_ref st) {
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (r1.ksint == 1) {
    servant_exchange::job_info j;
    servant_exchange::qgrjsl("ksint", mvinc1::sim().totrow, j, st);
    if (st.is_error()) return false;
    ms.thisslaveksint = j.ksint;
    ms.thisslaveksinta = j.ksinta;
    s.sidone = j.sidone;
    s.silen = j.silen;
    s.sitot = j.sitot;
    servant_part::subinterval_count(s);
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

servant_route program_parts::servant_pass_point(loop_state& s, termination::status_ref st) {
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  // The post-sim job is the master's own: its servants have finished.
  if (psimmod1::vars().postsimjob) return servant_route::go_on;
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
      servant_part::pause_142("Is servant doing KMSTSL=" + std::to_string(ms.thisslavekmstsl) + ". C/R to continue", st);
      if (st.is_error()) return servant_route::go_on;
      bool told = false;
      servants::qgslst(told, st);
      if (told) return servant_route::end_run;
    }
    return servant_route::go_on;
  }
  if (!ms.ismaster) return servant_route::go_on;
  if (qgdebg::is_on(qgdebg::servant_pauses)) {
    servant_part::pause_142("Is master. C/R to continue", st);
    if (st.is_error()) return servant_route::go_on;
  }
  if (servant_part::master_looks(s, c_.pass.servants, st)) return servant_route::end_of_attempt;
  if (st.is_error()) return servant_route::go_on;
  const auto& m5 = mvinc5::vars();
  if (r1.kmstsl == s.nmstps && s.closing) {
    // The closing calculation: the servants' results and updated data.
    servants::qgmwsf(m5.nmstsl, cplog4::vars().autac0, c_.pass.servants.repmastservelapsed, c_.pass.servants.stop, s.contsi, s.rtsiok, st);
    if (st.is_error()) return servant_route::go_on;
    if (c_.pass.servants.stop.mastermuststop) {
      servant_part::take_jump(c_.pass.servants, st);
      return st.is_error() ? servant_route::go_on : servant_route::end_of_attempt;
    }
    for (std::int32_t k = 1; k <= m5.nmstsl; ++k) {
      if (!servant_part::handed_out(k)) continue;
      servant_exchange::qgrslo(k, r1.ksint, m5.qbcol, st);
      if (st.is_error()) return servant_route::go_on;
    }
    return servant_route::go_on;
  }
  // A calculation a servant does is skipped, but for the first pass of
  // calculation 1, which starts the servants.
  if (servant_part::handed_out(r1.kmstsl) && !(r1.kmstsl == 1 && r1.kstepa == 1)) return servant_route::next_calculation;
  return servant_route::go_on;
}

void program_parts::servant_sets(loop_state&, termination::status_ref st) {
  servant_exchange::qgrssl(st);
  if (st.is_error()) return;
  if (qgmemwf::vars().csshm) coefficient_storage::qgdaac(st);
}

void program_parts::servant_first_pass(loop_state& s, termination::status_ref st) {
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
  c_.pass.times.pass.take(st);
  s.strhs = 0;
  s.fstpas = r1.ksint == 1 && r1.kstepa == 1 && r1.kmstsl == 1;
  r1.fstpas = s.fstpas;  // where the library's routines read it
  sim.kzc = c_.run.sw.kzc1;
  sim.echo1 = s.echall || (r1.ksinta == 1 && r1.kstepa == 1);
  // The condensed system, its variables, and the closure and the shocks
  // the master wrote, in place of the closure and the shocks of a first pass.
  condensed_layout::qgpreq(st);
  if (st.is_error()) return;
  s.szendn = true;
  auto& q = qbqgcom1::vars();
  closure_setup::qgcvc('c', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, sim.numcvc, *sim.cvcnam, *sim.cvcncp, st);
  if (st.is_error()) return;
  servant_closure::qgresl(qgun1::vars().swkun, qgpf1::vars().uma28, st);
  if (st.is_error()) return;
  s.shdone = true;
  sim.fmrhsc = true;
  equations_part::step_shocks(c_, st);
  if (st.is_error()) return;
  r1.calc1 = false;
  // What the master's first solve gave: the first step's solution, the LU
  // settings and sizes, the accurate run's switch; then the step's shares.
  servant_exchange::job_info j;
  servant_exchange::qgrjsl("rest", sim.totrow, j, st);
  if (st.is_error()) return;
  // The pivot pattern of the master's first step serves the servant when
  // the master reuses pivots with MA48 (otherwise its count is 0); the
  // servant solves with MA48 just then, else with MA28, so that a master's
  // choice of MA28 on its command line reaches its servants too.
  c_.pass.solve.step.sim.lhsnz1 = j.lhsnz1;
  c_.run.sw.use48 = j.use48;
  c_.pass.servants.mmnzmaster = j.mmnzmaster;
  c_.pass.servants.mmnz1master = j.mmnz1master;
  c_.pass.servants.mmnz2master = j.mmnz2master;
  cplog::vars().cpdoac = j.mastercpdoac;
  servant_part::step_shares(s, c_.step, st);
  if (st.is_error()) return;
  const auto cum = c_.step.cumcol();
  double sum = 0.0;
  for (std::int32_t i = 1; i <= sim.totrow; ++i) sum += std::fabs(cum(i, 1));
  c_.pass.solve.prevas = static_cast<float>(sum);
}

bool program_parts::after_first_solve(loop_state& s, termination::status_ref st) {
  auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (ms.ismaster && !cplog::vars().cpdoap) {
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (servant_part::handed_out(k)) mslave::empty_servant_work_directory(k);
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
    servant_exchange::wfsl_args a;
    a.caller = "qg";
    a.cmffil = trimmed(krbas1::vars().cmdfil.view());
    a.slc = servant_part::file(nf.slcfil, qgslc::vars().slcop, qgslc::vars().slcun);
    a.axs = servant_part::file(trimmed(b.axsfil.view()) + trimmed(axs), lg.axsop, u.axsun);
    a.axt = servant_part::file(trimmed(b.axtfil.view()) + trimmed(axt), lg.axtop, u.axtun);
    a.pwk = servant_part::file(nf.pwkfil, lg.pwkop, u.pwkun);
    a.iwk = servant_part::file(nf.iwkfil, lg.iwkop, u.iwkun);
    a.ens = servant_part::file(nf.ensfil, lg.ensop, u.ensun);
    a.pns = servant_part::file(nf.pnsfil, lg.pnsop, u.pnsun);
    a.swk = servant_part::file(nf.swkfil, lg.swkop, u.swkun);
    a.sbt_open = lg.sbtop;
    a.sbtun = u.sbtun;
    a.ksint = r1.ksint;
    a.ksinta = r1.ksinta;
    a.sidone = s.sidone;
    a.silen = s.silen;
    a.sitot = s.sitot;
    a.uma28 = qgpf1::vars().uma28;
    a.use48 = c_.run.sw.use48;
    a.rupiv = qgpf1::vars().rupiv;
    a.lhsnz1 = c_.pass.solve.step.sim.lhsnz1;
    a.mmnz = g.mmnz;
    a.mmnz1 = g.mmnz1;
    a.mmnz2 = g.mmnz2;
    a.cpdoac = cplog::vars().cpdoac;
    a.dopostsimpass1 = psimmod1::vars().dopostsimpass1;
    servant_exchange::qgwfsl(a, st);
    if (st.is_error()) return false;
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (!servant_part::handed_out(k)) continue;
      servants::qgstsl(k, qgdebg::is_on(qgdebg::servant_windows_shown) ? 3 : 7, c_.run.sw.cl.automaticaccuracysetcommandline,
                       c_.run.sw.cl.ludecomposetranspose, st);
      if (st.is_error()) return false;
      ms.doingkmstslbyslave[slot(k)] = true;
    }
  }
  if (!ms.isslave && c_.pass.servants.repmastservelapsed) {
    servant_part::elapsed_since(c_.pass.times.subinterval, "Elapsed time to do up to first solve (this subinterval) is:", st);
    c_.pass.servants.first_solve.take(st);
  }
  if (ms.ismaster && servant_part::handed_out(1)) {
    out(" [Skipping rest of first multi-step calc since will be done by a servant.]");
    return true;
  }
  return false;
}

}  // namespace trov::run_control

namespace trov::run_control::servant_part {

// ---- The update and the end of a calculation ----------------------------------------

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
  return master_looks(s, c.pass.servants, st) ? part_result::close_update : part_result::go_on;
}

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
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.doingkmstslbyslave[slot(k)]) continue;
    out(" [Master telling servant doing multi-step calculation " + std::to_string(k) + " to stop ASAP.]");
    servants::qgcssf(k, st);
    if (st.is_error()) return part_result::end_of_attempt;
  }
  servants::qgmwsf(mvinc5::vars().nmstsl, cplog4::vars().autac0, m.servants.repmastservelapsed, m.servants.stop,
                   s.contsi, s.rtsiok, st);
  if (st.is_error()) return part_result::end_of_attempt;
  take_jump(m.servants, st);
  return part_result::end_of_attempt;
}

part_result calculation_done(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  const auto& ms = mslave::vars();
  const auto& r1 = qgrun1::vars();
  if (ms.isslave) {
    if (r1.kmstsl != ms.thisslavekmstsl) return part_result::go_on;
    servant_exchange::qgwslo(mvinc5::vars().qbcol, st);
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

}  // namespace trov::run_control::servant_part
