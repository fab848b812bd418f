// The run control: the loops over subintervals, attempts, multi-step
// calculations and passes as one state machine (run_loops). (run_passes,
// which drives it with the program's own pass parts, is in pass_parts.cpp.)

#include "model/run_control.h"

#include "base/mslave.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "lu/residual_check.h"
#include "model/pass_common.h"
#include "simstep/step_records.h"
#include "tables/memory_sharing.h"

#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "runfiles/logical_files.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "complementarity/run_state.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace trov::run_control {
namespace {

constexpr std::string_view qgprog_errors = "QGPROG";

using kr_output::out;

// The points of the loops where control can be.
enum class point {
  subinterval_start,
  attempt_start,
  calculation_start,
  next_calculation,
  pass_head,
  pass_start,
  pass_tail,
  newton_step,
  end_of_calculation,
  after_calculations,
  accuracy,
  simulation_finished,
  end_of_run,
};

// Before the first subinterval.
void before_loops(loop_state& s, const step_data::step_columns& step, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  if (s.pgdoeq && s.pgdsim) {
    s.nmstps = step.nmstsl() + 1;
  } else {
    s.nmstps = 1;
    s.extrap = false;
  }
  if (r1.nsint > 1 && (s.ssl != 'n' || s.sup != 'n')) {
    out(R"(\\n %% Options SSL and SUP are not   allowed when you have more than one subinterval.)");
    krmanref::manreftt("krd3.7.7.1", "[See section 7.7.1 of KRD-3.]", st);
    termination::status_stop(qgprog_errors, "E-SSL/SUP incompatible with more than one subinterval",
                             termination::user_err_id, st);
    return;
  }
  if (step.nmstsl() == 1) s.ssl = s.sup = 'n';
  s.lsactp = "1 ";
  s.lsacno = 0;
  s.szendn = false;
  s.shdone = false;
  if (s.autacc) {
    s.sidone = 0.0;
    s.silen = s.sitot = 1.0 / r1.nsint;
  }
  r1.ksint = 0;
  r1.ksinta = 0;
}

void subinterval_start(loop_state& s) {
  auto& r1 = qgrun1::vars();
  const bool autacc = s.autacc;
  ++r1.ksint;
  if ((autacc || r1.nsint > 1) && !s.postsimjob && !cplog::vars().cpdoap) {
    out(R"(\\n +++>  Beginning subinterval number )" + std::to_string(r1.ksint) + ".");
    kr_output::write_out();
  }
  if (!autacc) {
    s.sidone = static_cast<double>(r1.ksint - 1) / r1.nsint;
    s.silen = 1.0 / r1.nsint;
    if (r1.ksint < r1.nsint) {
      s.sitot = static_cast<double>(r1.ksint) / r1.nsint;
    } else if (r1.ksint == r1.nsint) {
      s.sitot = 1.0;
    }
    s.strhs = 0;
  } else {
    s.strhs = (qgdebg::is_on(qgdebg::mc19_scaling) || (r1.ksint == 1 && s.svef)) ? 0 : 1;
  }
  s.rhonew = 0;
  s.rustp1 = false;
  s.strhnz = 0;
  s.strhs_start = s.strhs;
}

void attempt_start(loop_state& s) {
  auto& r1 = qgrun1::vars();
  ++r1.ksinta;
  if (s.autacc) {
    if (s.sitot < 0.9999995231628418) {
      r1.nsint = r1.ksint + 1;
    } else {
      s.sitot = 1.0;
      r1.nsint = r1.ksint;
    }
  }
  s.nwens_start = lu_residual::lnwens().nwens;
  s.rtsiok = true;
  s.cpsiok = true;
  // A redone attempt starts as the run does: the subinterval may go on until
  // its solve or update says otherwise.
  s.contsi = true;
}

void calculation_start(loop_state& s, const step_data::step_columns& step) {
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  sim.isextp = false;
  s.closing = false;
  if (s.pgdoeq && s.pgdsim) {
    if (s.extrap && r1.kmstsl == s.nmstps) {
      r1.npass = 1;
      sim.isextp = true;
      s.closing = true;
    } else if (step.nmstsl() == 1 && r1.kmstsl == 2) {
      r1.npass = 1;
      s.closing = true;
    } else {
      r1.nstep = step.mstsl()[static_cast<std::size_t>(r1.kmstsl - 1)];
      r1.npass = pass_common::method_is("gragg") ? r1.nstep + 1 : r1.nstep;
    }
  } else {
    r1.npass = 1;
  }
  r1.npassa = r1.npass;
  r1.kstep = r1.kstepa = (r1.kmstsl == 1 && r1.ksinta == 1 && sim.dopre && !cplog::vars().cpdoac) ? -1 : 0;
  // The approximate run of a complementarity simulation with variable
  // steps: the first step a standard one.
  if (cplog2::vars().cpvrsl) {
    auto& d2 = cpdbl2::vars();
    d2.cpslen = 1.0 / std::max(r1.nstep, 1);
    if (cplog::vars().cpdoap && r1.kmstsl == 1 && r1.ksinta == 1 && r1.kstep == -1 && d2.cpstot == 0.0) {
      d2.cpstot = d2.cpslen;
    }
    cpdbl3::vars().cpslenpreviousstep = d2.cpslen;
  }
}

// The counters at the start of a pass (the pass start proper, with its
// messages and switches, is the first part of the pass).
void pass_counters(loop_state& s) {
  auto& r1 = qgrun1::vars();
  ++r1.kstep;
  // Which post-sim pass runs (none outside the job).
  auto& ps = psimmod1::vars();
  ps.postsimpass1 = s.postsimjob && r1.kstep == 1;
  ps.postsimpass2 = s.postsimjob && r1.kstep == 2;
  ps.postsimpass3 = s.postsimjob && r1.kstep == 3;
  // Only the job's first pass can be the Newton-error report pass.
  if (s.postsimjob && r1.kstep > 1) s.rnwtpasend = cmf_settings::vars().rnwtpasend = false;
  mvinc1::sim().prelim = r1.kstep == 0;
  ++r1.kstepa;
  auto& q = qbqgcom1::vars();
  if (q.csrangecheckedthisstep) {
    for (auto& c : *q.csrangecheckedthisstep) c = 'n';
  }
}

// The extra pass of debug option 161 at the end of a calculation: not in
// the extrapolating closing calculation nor in the approximate run of
// complementarities (unless the accurate run is skipped), once.
bool extra_pass_wanted() {
  return qgdebg::is_on(qgdebg::extra_accurate_pass) && !mvinc1::sim().isextp && !qgrun1::vars().udcpas &&
         (!cplog::vars().cpdoap || cmf_settings::vars().cpskac);
}

// Where the loops go after the close of the update.
point after_close(part_result r, loop_state& s) {
  switch (r) {
    case part_result::end_run: return point::end_of_run;
    case part_result::newton_step: return point::newton_step;
    case part_result::end_of_attempt: return point::after_calculations;
    default: return s.contsi ? point::pass_tail : point::after_calculations;
  }
}

// The pass body: the parts in their order and where the pass goes next,
// from what each part returns.
point pass_body(loop_state& s, pass_parts& parts, termination::status_ref st) {
  const auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const bool prelim = sim.prelim;
  const bool servant = mslave::vars().isslave;
  const auto failed = [&] { return st.is_error(); };
  const bool postsim = s.postsimjob;
  const bool newton_report = postsim && psimmod1::vars().postsimpass1 && s.rnwtpasend;
  if (prelim) {
    parts.preliminary(s, st);
    if (failed()) return point::end_of_run;
  }
  const bool first_pass = r1.kstepa == 1;
  // A servant's first pass of its own calculation takes what its master
  // computed up to the first solve, and goes on with the backsolve.
  const bool from_master = servant && !prelim && first_pass && !s.closing && !s.newton_reentry;
  if (from_master) {
    parts.servant_first_pass(s, st);
    if (failed()) return point::end_of_run;
    sim.docbc = false;
  } else {
    parts.pass_start(s, st);
    if (failed()) return point::end_of_run;
  }
  // The closing calculation, pass 1 of a later calculation and pass 1 of a
  // redone subinterval that keeps its first step go straight to the solve
  // point: their statement blocks and equations part are not run.
  const bool to_solve = s.closing || (first_pass && r1.kmstsl > 1) ||
                        (s.rustp1 && !pass_common::method_is("path") && first_pass && r1.kmstsl == 1);
  if (from_master) {
  } else if (to_solve) {
    sim.docbc = false;
  } else {
    // A servant's preliminary pass takes the sets from its master.
    part_result read = part_result::go_on;
    if (prelim && servant) {
      parts.servant_sets(s, st);
    } else {
      read = parts.reads_formulas(s, st);
    }
    if (failed() || read == part_result::end_run) return point::end_of_run;
    // A post-sim pass ends after its reads and formulas (the last one
    // finishes the job), except the Newton-error report pass, which goes on
    // to the equations and the step. So does the extra pass, unless the
    // Newton errors are reported at the end.
    if (postsim && !newton_report) return point::pass_tail;
    if (r1.udcpas && !cmf_settings::vars().rnwterrend) return point::end_of_calculation;
    if (prelim) {
      parts.storage_setup(s, st);
      return failed() ? point::end_of_run : point::pass_tail;
    }
    // A model without equations: the reads and formulas are the whole job.
    if (!s.pgdoeq) return point::end_of_run;
    parts.equations(s, st);
    if (failed()) return point::end_of_run;
  }
  // The closing calculation solves nothing.
  if (!s.closing && !from_master) {
    const part_result solved = parts.solve(s, st);
    if (failed() || solved == part_result::end_run) return point::end_of_run;
    if (solved == part_result::redo_subinterval) {
      s.contsi = false;
      const part_result closed = parts.close_update(s, st);
      return failed() || closed == part_result::end_run ? point::end_of_run : point::after_calculations;
    }
    // The report pass ends after its step: the next post-sim pass, or the
    // job is finished.
    if (solved == part_result::newton_report) {
      const part_result next = parts.after_newton_report(s, st);
      return failed() || next == part_result::end_run ? point::end_of_run : point::pass_tail;
    }
    // After the first solve of a subinterval a master starts its servants.
    if (first_pass && r1.kmstsl == 1 && !sim.isextp) {
      const bool left_to_servant = parts.after_first_solve(s, st);
      if (failed()) return point::end_of_run;
      if (left_to_servant) return point::next_calculation;
    }
  }
  if (s.closing) {
    parts.closing_calculation(s, st);
    if (failed()) return point::end_of_run;
    return sim.isextp ? point::end_of_calculation : point::next_calculation;
  }
  parts.backsolve(s, st);
  if (failed()) return point::end_of_run;
  s.contsi = true;
  part_result updated = parts.update(s, st);
  // A complementarity step redone shorter: its backsolve and update again.
  while (!failed() && updated == part_result::redo_step) {
    parts.backsolve(s, st);
    if (failed()) return point::end_of_run;
    s.contsi = true;
    updated = parts.update(s, st);
  }
  if (failed() || updated == part_result::end_run) return point::end_of_run;
  if (updated == part_result::end_of_attempt) return point::after_calculations;
  if (updated != part_result::close_update) return point::pass_tail;
  const point next = after_close(parts.close_update(s, st), s);
  return failed() ? point::end_of_run : next;
}

}  // namespace

void choose_slots() {
  const auto& r1 = qgrun1::vars();
  auto& du = logical_files::vars();
  if (r1.kstepa <= 1) {
    du.rdfsno = r1.ksint == 1 ? 1 : 8 + r1.ksint % 2;
  } else {
    du.rdfsno = 3 + r1.kstepa % 2;
  }
  du.wrfsno = (r1.kstepa == 1 && r1.kmstsl == 1 && !r1.usoebc) ? 1 : 0;
}

void run_loops(loop_state& s, pass_parts& parts, step_data::step_columns& step, termination::status_ref st) {
  auto& r1 = qgrun1::vars();
  before_loops(s, step, st);
  if (st.is_error()) return;
  std::int32_t nmstps_loop = 0;  // the calculation count taken when the loop starts
  point p = point::subinterval_start;
  while (p != point::end_of_run) {
    switch (p) {
      case point::subinterval_start:
        subinterval_start(s);
        p = point::attempt_start;
        break;
      case point::attempt_start:
        attempt_start(s);
        parts.complementarity_switch(s, st);
        if (st.is_error()) {
          p = point::end_of_run;
          break;
        }
        parts.attempt_started(s, st);
        if (mslave::vars().isslave && parts.servant_attempt(s, st)) {
          p = st.is_error() ? point::end_of_run : point::subinterval_start;
          break;
        }
        if (st.is_error()) {
          p = point::end_of_run;
          break;
        }
        nmstps_loop = s.nmstps;
        // The post-sim job is one calculation.
        if (s.postsimjob) {
          step.set_nmstsl(1);
          nmstps_loop = 1;
        }
        r1.kmstsl = 1;
        p = nmstps_loop >= 1 ? point::calculation_start : point::after_calculations;
        break;
      case point::calculation_start:
        calculation_start(s, step);
        parts.calculation_started(s, st);
        p = point::pass_head;
        break;
      case point::pass_head:
        r1.udcpas = false;
        p = point::pass_start;
        if (s.postsimjob) {
          // The post-sim job: three passes, or one.
          mvinc1::sim().isextp = false;
          s.closing = false;
          if (s.dopostsimpass3 || s.dopostsimpass1) {
            r1.npass = r1.npassa = s.dopostsimpass3 ? 3 : 1;
          } else {
            termination::status_stop(qgprog_errors, "E-Unexpected DoPostsim values", termination::prog_err_id, st);
            // Given back by a context: the run goes to its end.
            p = point::end_of_run;
          }
        }
        break;
      case point::pass_start: {
        pass_counters(s);
        // The servant and master point of the pass start.
        const auto route = mvinc1::sim().prelim ? servant_route::go_on : parts.servant_pass_point(s, st);
        if (st.is_error() || route == servant_route::end_run) {
          p = point::end_of_run;
        } else if (route == servant_route::next_calculation) {
          p = point::next_calculation;
        } else if (route == servant_route::next_subinterval) {
          p = point::subinterval_start;
        } else if (route == servant_route::end_of_attempt) {
          p = point::after_calculations;
        } else {
          p = pass_body(s, parts, st);
        }
        break;
      }
      case point::pass_tail:
        if (cplog2::vars().cpvrsl && cplog::vars().cpdoap) {
          // The approximate run goes on until the whole shock is applied.
          r1.npassa = std::max(r1.kstep + 1, r1.npassa);
          p = cpdbl2::vars().cpsdon < 1.0 ? point::pass_head : point::end_of_calculation;
        } else if (r1.kstep < r1.npass) {
          p = point::pass_head;
        } else if (extra_pass_wanted()) {
          // Debug option 161: one more pass of the calculation, for the
          // coefficient values of its solution (the pass count stays).
          out(R"(\\n [Doing extra pass to get updated coefficient values\\n   from this solution.])");
          r1.udcpas = true;
          p = point::pass_start;
        } else {
          p = point::end_of_calculation;
        }
        break;
      case point::newton_step:
        // A Newton correction step: a pass of its own in the count shown,
        // on the same Euler step.
        ++r1.kstepa;
        mvinc1::sim().prelim = false;
        s.newton_reentry = true;
        p = pass_body(s, parts, st);
        s.newton_reentry = false;
        break;
      case point::end_of_calculation: {
        // A servant's run ends with its calculation.
        const part_result done = parts.end_of_calculation(s, st);
        p = st.is_error() || done == part_result::end_run ? point::end_of_run : point::next_calculation;
        break;
      }
      case point::next_calculation:
        ++r1.kmstsl;
        p = r1.kmstsl <= nmstps_loop ? point::calculation_start : point::after_calculations;
        break;
      case point::after_calculations:
        parts.after_calculations(s, st);
        p = st.is_error() ? point::end_of_run : point::accuracy;
        break;
      case point::accuracy: {
        // With automatic accuracy the test of after_calculations has set
        // accok and the fractions; otherwise the completed fraction advances.
        const bool autacc = s.autacc;
        // The approximate run of a complementarity simulation (unless it is
        // the simulation) leaves the subinterval to its accurate run.
        const bool approx_end = s.pgdocp && cplog::vars().cpdoap && !cmf_settings::vars().cpskac;
        if (!autacc && !orsng::vars().orsing && !approx_end) s.sidone = s.sitot;
        if (autacc && !s.accok) {
          // The redo keeps the first step unless the nonzeros it needs
          // outgrew the store or the model has complementarities.
          if (!qgdebg::is_on(qgdebg::mc19_scaling) && s.strhnz <= qgmnz::vars().mmnz && !s.pgdocp) {
            s.rustp1 = true;
            s.strhs = 0;
            s.rhonew = s.strhs_start;
            if (qgmemwf::vars().nzshm) {
              const auto& big = lu_memory::qgnzbg();
              qgmnz::allmnz2("d", big.mmnzbig, big.mmnz1big, big.mmnz2big, st);
              if (st.is_error()) {
                p = point::end_of_run;
                break;
              }
            }
          }
          out(R"(\\n +++>  Redoing subinterval number )" + std::to_string(r1.ksint) + ".");
          p = point::attempt_start;
        } else if (approx_end) {
          parts.end_approximate_run(s, st);
          p = st.is_error() ? point::end_of_run : point::subinterval_start;
        } else {
          p = s.sidone < 1.0 ? point::subinterval_start : point::simulation_finished;
        }
        break;
      }
      case point::simulation_finished: {
        const part_result finished = parts.end_of_simulation(s, st);
        p = !st.is_error() && finished == part_result::postsim_job ? point::subinterval_start : point::end_of_run;
        break;
      }
      case point::end_of_run:
        break;
    }
  }
}

}  // namespace trov::run_control
