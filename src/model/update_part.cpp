// The update part of a pass and its close.

#include "model/update_part.h"

#include <string>

#include "base/kr_output.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "har_array/find_headers.h"
#include "model/pass_common.h"
#include "model/pass_complementarity.h"
#include "model/pass_servants.h"
#include "results/data_work_file.h"
#include "runfiles/data_closing.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/mvinc1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"
#include "values/value_dump.h"
#include "values/value_work_files.h"

namespace trov::run_control::update_part {

namespace {

using kr_output::out;
using pass_common::cpu_line;
using pass_common::method_is;
using pass_common::qgwuval;

}  // namespace

// Passes before the last alternate between copies 3 and 4, so a pass does not write the copy its
// predecessor wrote. The last pass has a number of its own: with npassa 4, passes 1, 2 and 3 give
// 3, 4 and 3, and pass 4 gives 2, or with extrapolation and kmstsl 2 gives 6.
std::int32_t update_copy_number(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl) {
  if (kstepa < npassa) return kstepa % 2 == 1 ? 3 : 4;
  return extrap ? kmstsl + 4 : 2;
}

std::string update_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint) {
  std::string s = R"(\\n (Beginning the update after pass )" + std::to_string(kstepa) + " of this " +
                  std::to_string(npassa) + "-pass calculation.)";
  if (nsint > 1) s += R"(\\n (Subinterval )" + std::to_string(ksint) + ".)";
  return s;
}

void updated_value_out_of_range_stop(termination::status_ref st) {
  kr_output::kr_to_out_1(
      "t", 0,
      R"(\\n Updated values of at least one coefficient are \\n  not in the required range.\\n (See the earlier message(s) referring to "test that updated value".))");
  termination::status_stop("QGPROG", "E-Updated value out of range", termination::user_err_id, st);
}

// The result steers the caller: close_update once the blocks are done, even when a range test cut
// them short; end_of_attempt or redo_step when the pass is to be left another way. go_on stands
// both for "no update needed" and for an error, so st must be looked at to tell them apart.
part_result update(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  auto& sim = mvinc1::sim();
  const auto& u = qgun1::vars();
  auto& du = logical_files::vars();
  // With doud off, the last pass needs no update when nmstsl is 1; with nmstsl 3 the update runs
  // on the last pass too.
  if (!r.sw.doud && c.step.nmstsl() == 1 && r1.kstepa == r1.npassa) return part_result::go_on;
  if (r1.ksint == 1 && r1.kstepa == 1 && r1.kmstsl == 1) {
    logical_files::qgrlut(st);
    if (st.is_error()) return part_result::go_on;
  }
  // A servant's or master's stop comes before the update (which then does
  // not run: its close follows, or the end of the run).
  const part_result stop = pass_servants::before_update(c, st);
  if (st.is_error() || stop != part_result::go_on) return stop;
  out(update_announcement(r1.kstepa, r1.npassa, r1.ksint, r1.nsint));
  if (r1.dumpcuvallsteps) {
    value_dump::qgdcuvalls("vc", st);
    if (st.is_error()) return part_result::go_on;
  }
  pass_common::trace_start("UPDATE [qgstsl]", st);
  krsefo(sim.echo1, st);
  krseha(sim.echo1 ? "on" : "off", st);
  du.wrfsno = update_copy_number(r1.kstepa, r1.npassa, s.extrap, r1.kmstsl);
  // The path method goes to the end of the subinterval until it is accepted.
  if (method_is("path") && c.loops.autacc && (!s.accok || s.sitot < 1.0)) return part_result::end_of_attempt;
  logical_files::qgocuf(du.wrfsno, r.counts.extuf, r.counts.extif, r.counts.ucshm, r.sw.suvfi, st);
  if (st.is_error()) return part_result::go_on;
  std::string tempch(4, ' ');
  posfil(u.axsun, "BUPD", tempch, st);
  if (st.is_error()) return part_result::go_on;
  // This must be set anew for each update: a false left from an earlier one would end the loop
  // after the first block and make close_update treat the update as failed.
  s.contsi = true;
  const auto& set = r.ondf.s;
  const auto& w2 = qgrcw2::vars();
  // The entries are matched by position, so their order must follow the struct's. The loop below
  // reads s.contsi after each block, so a range test's verdict has to reach that very variable
  // through the context.
  const update_block_context ctx{r1.ksint,  r1.nsint,  r1.ksinta, r1.kmstsl,  r1.kstep,     r1.nstep,
                                 r1.kstepa, r1.npassa, c.loops.autacc, s.silen,  set.minsil, set.minsfl,
                                 w2.udrtst, w2.inrtst, u.dwkun,   u.axsun,   u.axtun,     u.cwkun,
                                 fixed_text::trim_right(sim.method.view()), r1.calc1, s.fstpas, s.contsi,
                                 s.rtsiok, st};
  for (auto block : r.md.update_blocks) {
    update_blocks::run_block(block, ctx);
    if (st.is_error()) return part_result::go_on;
    // Leaving the loop here is not an error: st stays clear, the later blocks are skipped and
    // close_update deals with the failure.
    if (!s.contsi) break;
  }
  if (s.contsi) {
    const auto& cl = r.sw.cl;
    // A failure asked for on the command line, at one chosen ksint and kmstsl and after the last
    // pass. csiflud_fired is set with it, so that a redo reaching the same point does not fail
    // again while the flag stays set.
    if (cl.csifludset && cplog4::vars().autac0 && r1.ksint == cl.csifludksint && r1.kmstsl == cl.csifludkmstsl &&
        r1.kstepa == r1.npassa && !m.forced.csiflud_fired) {
      out("[CONTSI,RTSIOK set false after this KMSTSL (command line).]");
      s.rtsiok = false;
      s.contsi = false;
      m.forced.csiflud_fired = true;
    }
  }
  // The flag is tested again because the forced failure just above may have cleared it.
  if (s.contsi) {
    if ((method_is("gragg") || method_is("midpt")) && s.pgdsim && r1.kstepa < r1.npassa) {
      data_work_file::qgwdwk(u.dwkun, r.counts.pcshm, r.ondf.mmrdr, sim.echo1, st);
      if (st.is_error()) return part_result::go_on;
    }
    auto& slc = qgslc::vars();
    // The file goes only after the first pass of the first subinterval in the last of the nmstsl
    // rounds, and not under automatic accuracy. Whether it is kept or deleted, the unit is closed,
    // so slcop and doslc are cleared both ways; slcop also keeps this block from closing it twice.
    if (s.pgdoeq && !cplog::vars().cpdoap && r1.ksint == 1 && r1.kstepa == 1 &&
        r1.kmstsl == c.step.nmstsl() && !mslave::vars().ismaster && slc.slcop && slc.delnewslc &&
        !c.loops.autacc) {
      if (qgdebg::is_on(qgdebg::keep_work_files)) {
        clseq(slc.slcun, "keep", st);
      } else {
        out(" Deleted new SLC file " + std::string(fixed_text::trim_right(new_files::vars().slcfil)));
        clseq(slc.slcun, "delete", st);
      }
      if (st.is_error()) return part_result::go_on;
      slc.slcop = false;
      r.ondf.doslc = false;
    }
    if (cplog::vars().cpdoap) {
      const bool redo = pass_complementarity::after_step(c, st);
      if (st.is_error()) return part_result::go_on;
      if (redo) return part_result::redo_step;
    }
  }
  return part_result::close_update;
}

// Closes what the update opened, then decides what follows. The files and reports come first, so
// they are dealt with even when the update failed; then come the failure, a pending Newton
// correction and last the range stop, in that order.
part_result close_update(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  const auto& u = qgun1::vars();
  // The updated values are written only after the last pass, and in a complementarity run's
  // approximate part only when cpskac is set.
  if ((!cplog::vars().cpdoap || cmf_settings::vars().cpskac) && r1.kstepa == r1.npassa) {
    value_work_files::qgrwcv('w', 'U', u.uwun, fixed_text::trim_right(new_files::vars().uwfil), r1.ksint,
                             r1.kmstsl, qglg1::vars().uwkop, false, st);
    if (st.is_error()) return part_result::go_on;
    qgwuval(r.sw.wtalls, st);
    if (st.is_error()) return part_result::go_on;
  }
  if (r1.dumpcuvallsteps) {
    value_dump::qgdcuvalls("uc", st);
    if (st.is_error()) return part_result::go_on;
  }
  data_closing::qgcdf('u', pass_common::phase_of(r, s), st);
  if (st.is_error()) return part_result::go_on;
  pass_common::report_longest_actions("ud", st);
  if (st.is_error()) return part_result::go_on;
  if (qgpf1::vars().rcpu) {
    out(" " + cpu_line("update", m.times.update.seconds()) + R"(\\n )" + cpu_line("step " + std::to_string(r1.kstepa),
                                                                             m.times.pass.seconds()));
    m.times.update.elapsed("update", st);
    m.times.pass.elapsed("step " + std::to_string(r1.kstepa), st);
  }
  if (!s.contsi) {
    // The approximate run of a complementarity simulation gives way: the
    // accuracy test decides the redo with the user's automatic accuracy.
    if (cplog::vars().cpdoap && !mslave::vars().isslave) {
      cplog::vars().cpdoap = false;
      // The setting lives in two places, and the chained assignment keeps them equal.
      c.loops.autacc = qgrcw1::vars().autacc = cplog4::vars().autac0;
    }
    return pass_servants::update_failed(c, st);
  }
  // A Newton correction step follows, or the updated values out of range
  // end the run, or the pass is done. After a correction step one fewer is
  // still to do; the corrections due after an Euler step follow it one by one.
  if (!mslave::vars().isslave) {
    // With newtca 2 after an Euler step, newtan is not yet 'n', so nothing is counted off and the
    // first correction starts. Its close takes newtca to 1 and starts the second; the close of
    // that one takes it to 0 and the code falls through. Exactly two corrections run.
    if (m.newton.newtan == 'n') {
      // A correction step with none left to count off is a program error; stopping here keeps the
      // count from going below zero.
      if (m.newton.newtca < 1) {
        termination::status_stop("QGPROG", "E-Expect NEWTCA > 0", termination::prog_err_id, st);
        return part_result::go_on;
      }
      --m.newton.newtca;
    }
    if (m.newton.newtca > 0) {
      m.newton.newtan = 'n';
      out(R"(\\n --->  Beginning Newton correction step number )" + std::to_string(m.newton.newtcn + 1) + " after " +
          std::to_string(r1.kstep) + " Euler steps.");
      kr_output::write_out();
      return part_result::newton_step;
    }
  }
  // This comes after the Newton return, so values out of range do not end the run while
  // corrections are still due. It is reached with contsi true, where the range tests let the pass
  // go on but cleared rtsiok.
  if (!s.rtsiok) updated_value_out_of_range_stop(st);
  return part_result::go_on;
}

}  // namespace trov::run_control::update_part
