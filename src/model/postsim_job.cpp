// The post-sim job: after the final results of a simulation, one more turn
// of the subinterval loop, of one calculation of three passes (or one): pass
// 1 does the reads and formulas on the updated data (the post-simulation
// values of the coefficients), pass 2 the sets, subsets and mappings of the
// post-sim part, pass 3 its statements. When the Newton errors are reported
// at the end, pass 1 goes on to the equations and the step, which reports
// the Newton error terms of the updated data and solves nothing. The SLC and
// UDC files are completed in passes 1 and 3. The job ends by taking back the
// subinterval it added and the settings it changed, so that the end of the
// run sees the simulation's own.

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "diagnostics/homocheck.h"
#include "diagnostics/model_report.h"
#include "lu/qgmnz.h"
#include "model/pass_results.h"
#include "model/postsim_job.h"
#include "multistep/levels_values.h"
#include "results/avc_file.h"
#include "results/slc_file.h"
#include "results/solution_file.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/char_coefficients.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"

namespace trov::run_control::postsim_job {
namespace {

using kr_output::out;

// Finish: the subinterval the job added and the settings it changed are
// taken back; a temporary file of updated formula(initial) values is
// deleted unless the user asked for it.
void finish(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  pass_state& m = c.pass;
  out(R"(\\n [Finished the Post-sim Job.]\\n)");
  --qgrun1::vars().ksint;
  c.loops.autacc = qgrcw1::vars().autacc = m.postsim.postsim_autacc;
  cplog4::vars().autac0 = m.postsim.postsim_autacc;
  c.step.set_nmstsl(m.postsim.postsim_nmstsl);
  if (!r.sw.suvfi || r.setup.suvfiaskedbyuser || qgdebg::is_on(qgdebg::keep_initial_values_file)) return;
  const std::string name(fixed_text::trim_right(r.setup.suifil));
  std::int32_t unit = 0;
  krunit("new", unit, st);
  if (st.is_error()) return;
  bool ok = false;
  opflpn(unit, name, "old", "header", ok, st);
  if (ok) {
    clseq(unit, "delete", st);
    out(" [Deleted temporary SUIFIL \"" + name + "\".]");
  }
  // A file that is not there is no error.
  if (!ok && st.is_error()) st.set("");
  krunit("end", unit, st);
}

}  // namespace

part_result start(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& ps = psimmod1::vars();
  if (s.postsimjob) return part_result::end_run;
  s.postsimjob = ps.postsimjob = true;  // the table's copy is where the library reads it
  out(R"(\\n ---> Starting the Post-sim Job)");
  qgmnz::allmnz2("d", 1, 1, 1, st);
  if (st.is_error()) return part_result::end_run;
  out("[Deallocated MMNZ memory.]");
  // With the Newton errors reported at the end, the job's first pass is the
  // report pass.
  auto& cs = cmf_settings::vars();
  if (cs.rnwterrend) s.rnwtpasend = cs.rnwtpasend = true;
  cplog::vars().cpdoap = cplog::vars().cpdoac = false;
  cplog2::vars().cpvrsl = false;
  s.pgdocp = false;
  m.postsim.postsim_autacc = s.autacc;
  m.postsim.postsim_nmstsl = c.step.nmstsl();
  m.postsim.postsim_dowr = qgrun1::vars().dowr;
  s.autacc = qgrcw1::vars().autacc = false;
  cplog4::vars().autac0 = false;
  return part_result::postsim_job;
}

void pass_start(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  const auto& ps = psimmod1::vars();
  if (ps.postsimpass2 && s.pgdsim) {
    // The simulation's results where the post-sim statements find the
    // variables' values.
    auto& res = simres0::vars();
    levels_values::qgetsp(c.step.endsol(), res.dsmres,
                          res.simres ? std::span<float>(*res.simres) : std::span<float>(), st);
    if (st.is_error()) return;
  }
  if (ps.postsimpass3) {
    // The sets of the post-sim part on the Solution file.
    solution_file::qgssim_args a;
    a.action = "juststss";
    solution_file::qgssim(a, c.step, c.run.cm, st);
    if (st.is_error()) return;
    // Those sets are on the Solution file now (the job does one
    // calculation: the simulation's number is the one it kept).
    pass_results::solution_to_come rest = pass_results::solution_end_parts(c.run, s, c.pass.postsim.postsim_nmstsl);
    if (qglg1::vars().kpsln && rest.postsim_sets) {
      rest.postsim_sets = false;
      pass_results::keep_solution_at_error_end(qgun1::vars().slnun, rest);
    }
    if (qgbas1::vars().autohomosimtodo != ' ') homocheck::qgthsim(qgun1::vars().slnun, true, c.step, st);
  }
}

void pass_message() {
  const auto& ps = psimmod1::vars();
  if (ps.postsimpass1) {
    out(R"(\\n [On this pass, do all reads and formulas, starting from the updated data. This finds the post-simulation values of all Coefficients.]\\n)");
  } else if (ps.postsimpass2) {
    out(R"(\\n [On this pass, do all sets, subsets and mappings defined in the PostSim part of the QVT file.]\\n)");
  } else if (ps.postsimpass3) {
    out(R"(\\n [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the QVT file.]\\n)");
  }
}

void slots(run_context& c) {
  model_run& r = c.run;
  const auto& ps = psimmod1::vars();
  auto& du = logical_files::vars();
  auto& r1 = qgrun1::vars();
  if (ps.postsimpass1) {
    // Pass 1 reads the files that hold the values at the end of the
    // simulation, and writes nothing.
    du.rdfsno = 3;
    du.wrfsno = 0;
    r1.dowr = false;
    auto& q = qbqgcom1::vars();
    const auto nfl = static_cast<std::size_t>(std::max(q.mmnfl, 0));
    const auto slot = [&](std::int32_t file, std::int32_t k) {
      return static_cast<std::size_t>(file - 1) + nfl * static_cast<std::size_t>(k - 1);
    };
    for (std::int32_t f = 1; f <= q.numfl; ++f) {
      const std::string_view type = fixed_text::trim_right(table_store::at(q.fltyp, f).view());
      if (!table_store::at(q.flsm, f) || (type != "old" && type != "wuv")) continue;
      std::int32_t from = 8 + (r1.nsint - 1) % 2;
      if (table_store::at(q.flfm, f) == 'h') from = table_store::at(q.fludst, f) == 'y' ? 2 : 1;
      (*q.afn)[slot(f, 3)] = (*q.afn)[slot(f, from)];
      (*q.afs)[slot(f, 3)] = 'k';
    }
  } else if (ps.postsimpass2) {
    du.rdfsno = 1;
    du.wrfsno = 1;
    r1.dowr = false;
  } else if (ps.postsimpass3) {
    du.rdfsno = 1;
    du.wrfsno = 1;
    r1.dowr = c.pass.postsim.postsim_dowr;
    r.counts.pgdods = r.setup.pgdods0;
  }
}

void value_files(model_run& r, const loop_state& s, termination::status_ref st) {
  const auto& ps = psimmod1::vars();
  if (!ps.postsimpass1 && !ps.postsimpass3) return;
  const auto& o = r.ondf;
  if (!o.doslc && !o.wrcvl && !o.wrudc) return;
  const auto& r1 = qgrun1::vars();
  const auto& nf = new_files::vars();
  const auto& sim = mvinc1::sim();
  // The SLC file when it is wanted, then the UDC file.
  const auto write = [&](std::string_view kind) {
    std::string_view action;
    if (kind == "slc") {
      action = !s.dopostsimpass1 ? "all" : ps.postsimpass3 ? "juststss" : s.dopostsimpass3 ? "none" : "juststss";
    } else {
      action = ps.postsimpass1 ? (s.dopostsimpass2 ? "notstss" : "all") : "juststss";
    }
    slc_file::qgwacv(action, kind, nf.udcun, nf.udcfil, nf.avcun, r1.kmstsl, r.numucs, sim.echo1, r1.fstpas,
                     mvcomp::vars().numcp, o.wrcvl, true, st);
  };
  if (o.doslc || o.wrcvl) {
    write("slc");
    if (st.is_error()) return;
  }
  if (!o.wrudc) return;
  write("udc");
  if (st.is_error() || !o.wravc) return;
  // The AVC file beside both: its top part, then, after the last post-sim
  // pass, the averages.
  write("avc");
  if (st.is_error()) return;
  if (ps.postsimpass3 || (ps.postsimpass1 && !s.dopostsimpass3))
    avc_file::qgwavc(nf.udcfil, nf.avcun, nf.slcfil, r.numucs, st);
}

part_result after_pass(run_context& c, termination::status_ref st) {
  const auto& ps = psimmod1::vars();
  if (ps.postsimpass1) {
    // The Newton-error report pass goes on to the equations and the step.
    if (c.loops.rnwtpasend) return part_result::go_on;
    if (!c.loops.dopostsimpass2) {
      finish(c, st);
      return part_result::end_run;
    }
  } else if (ps.postsimpass2) {
    // The storage of the post-sim part's sets and character coefficients.
    auto& sim = mvinc1::sim();
    if (qgmemwf::vars().csshm && sim.prelim) {
      coefficient_storage::qgdaac(st);
      if (st.is_error()) return part_result::go_on;
    }
    qgapr1(sim.prelim, sim.didpre, st);
    if (st.is_error()) return part_result::go_on;
    psimmod2::allchcsmemps("d", std::max<std::int64_t>(1, psimmod2::vars().tpchcsmemps), st);
  } else if (ps.postsimpass3) {
    finish(c, st);
    return part_result::end_run;
  }
  return part_result::go_on;
}

part_result after_newton_report(run_context& c, termination::status_ref st) {
  if (c.loops.dopostsimpass2) return part_result::go_on;
  finish(c, st);
  return part_result::end_run;
}

}  // namespace trov::run_control::postsim_job
