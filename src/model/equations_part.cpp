// The equations part of a pass: the first LU store, the shocks of the step
// (both shared with other parts: pass_memory.h, pass_shocks.h) and the
// equation blocks over the "BEQS" section.

#include "model/equations_part.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "complementarity/run_state.h"
#include "har_array/find_headers.h"
#include "lu/qgmnz.h"
#include "lu/reuse_pattern.h"
#include "model/closure_homogeneity.h"
#include "model/pass_common.h"
#include "model/pass_memory.h"
#include "model/pass_shocks.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgbas1.h"
#include "tables/qgclospluszeros.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/value_work_files.h"

namespace trov::run_control::equations_part {

namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;
using pass_common::cpu_line;
using pass_memory::allocate_first_lu_store;
using pass_memory::lu_store_sizes;
using pass_shocks::step_shocks;

}  // namespace

// ---- The part ------------------------------------------------------------------------

void equations(run_context& c, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& r1 = qgrun1::vars();
  const auto& u = qgun1::vars();
  // The first pass of a run that starts from an existing Equations file
  // builds no equations: the step reads them from the file. Its shocks are
  // prepared all the same, so that the columns are marked for the solve and
  // the backsolve.
  if (r1.usoebc && r1.ksinta == 1 && r1.kstepa == 1 && r1.kmstsl == 1) {
    // An error in the shocks needs no test here: the return follows at once and st carries it to
    // the caller.
    if (s.pgdsim || r.setup.doshck) step_shocks(c, st);
    return;
  }
  krseha("off", st);
  // Passes with ksint 1 write nothing here. From ksint 2 on, the first step writes the values with
  // 'w' through the routine that bcv_start calls with 'r' to read them.
  if (r1.kstepa == 1 && r1.ksint > 1 && r.sw.pgdms) {
    value_work_files::qgrwcv('w', 'b', u.iwkun, fixed_text::trim_right(new_files::vars().iwkfil), r1.ksint,
                             r1.kmstsl, qglg1::vars().uwkop, false, st);
    if (st.is_error()) return;
  }
  // This test stands after the return for an existing Equations file, so that such a pass leaves
  // before it and is not stopped here.
  if (qbqgcom1::vars().numeq < 1 || !s.pgdoeq) {
    termination::status_stop(tag, "E-Should not get here", termination::prog_err_id, st);
    return;
  }
  const bool servant = mslave::vars().isslave;
  // A servant allocates at kstepa 2, any other process only where kstepa, kmstsl and ksinta are
  // all 1 and cpdoac is off. With kstepa 2, for example, a servant enters the branch below and its
  // master does not.
  const bool first_store = servant ? r1.kstepa == 2
                                   : (r1.kstepa == 1 && r1.kmstsl == 1 && r1.ksinta == 1 && !cplog::vars().cpdoac);
  if (first_store) {
    const auto report = [&](const memory_report::lu_sizes& z, termination::status_ref s2) {
      pass_memory::memory_report_for(r, s, z, s2);
    };
    // A servant's store is at least as large as its master's.
    const lu_store_sizes master =
        servant ? lu_store_sizes{m.servants.mmnzmaster, m.servants.mmnz1master, m.servants.mmnz2master}
                : lu_store_sizes{};
    allocate_first_lu_store(qgmemwf::vars().nzshm, report, st, master);
    if (st.is_error()) return;
  }
  // Set on every pass that gets this far, whether or not a store was allocated above.
  nwnz::vars().nmnzal = 1;
  const auto& rc = run_counts::vars();
  if (rc.use2un && rc.e2kop) {
    krrew(rc.e2kun, st);
    if (st.is_error()) return;
  }
  // The shocks come before the two closure-analysis exits below, so those runs prepare them too
  // when either flag is set.
  if (s.pgdsim || r.setup.doshck) {
    step_shocks(c, st);
    if (st.is_error()) return;
  }
  // Taken after the store and the shocks, so the time reported as "equations" at the end leaves
  // both out.
  m.times.equations.take(st);
  mvinc5::qgarmstsol(true, c.step.qbcol(), false, st);
  // An xmcomp of 0 is passed as 1, and 250 as 250. The call at the end of a full pass goes back to
  // 1.
  mvinc5b::allmco1(std::max(1, m.sizes.xmcomp), st);
  if (st.is_error()) return;
  equation_blocks::prepare_row_buffers(r.md.equation_blocks, st);
  if (st.is_error()) return;
  // Both analysis exits return with no error set and before the resets below, so eqnz keeps the
  // value it had.
  if (qgclospluszeros::vars().solnisclosurepluszeros) {
    out(R"( [This is "simulation = analyse-closure ;" run so skipping submatrices.])");
    return;
  }
  if (qganalpolclosure::vars().analysepolclosure) {
    out(R"( [This is "simulation = policy-closure-analyse ;" run so skipping submatrices.])");
    return;
  }
  // Both resets precede the block loop, so a pass does not carry on from the count or the zeros of
  // the one before.
  qgmnz::vars().eqnz = 0;
  reuse_pattern::forget_zeros();
  std::string tempch(4, ' ');
  // The blocks receive this same unit through ctx, so it has to stand at the section before the
  // first one runs.
  posfil(u.axsun, "BEQS", tempch, st);
  if (st.is_error()) return;
  pass_common::trace_start("EQUATIONS [QGMVCOD8]", st);
  out(R"(\\n [Starting QGCSM2W submatrices])");
  // A working copy, stored back in s only after every block and the column check have succeeded.
  // An error return leaves s.strhnz as it was.
  std::int32_t strhnz = s.strhnz;
  // On the first pass the submatrices note which columns have a nonzero
  // entry, for the closure's homogeneity check.
  std::vector<std::uint8_t> filled;
  if (closure_homogeneity::columns_wanted(r.md, s.fstpas, r1.kstepa, r1.kmstsl, r1.ksint, s.pgdsim) &&
      !mslave::vars().isslave) {
    // An empty vector means that no columns are noted, and the check after the loop relies on
    // that. A negative totcol is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    filled.assign(static_cast<std::size_t>(std::max(mvinc1::sim().totcol, 0)), 0);
  }
  // Built once filled has its final size, since assign may move its storage. delnewti is read only
  // when it is available; otherwise the blocks get 0.
  const equation_block_context ctx{u.axsun,  u.axtun,         u.ewkun, r1.kstep,      r1.kstepa,
                                   s.strhs != 0, s.pgdoeq,   r.counts.ndewk, strhnz, st, c.step, m.newton.calcnewterr,
                                   r.setup.delnewtavailable ? r.setup.delnewti : 0, filled};
  // The blocks run in the descriptor's order, and the first error ends the pass before the column
  // check.
  for (auto block : r.md.equation_blocks) {
    equation_blocks::run_block(block, ctx);
    if (st.is_error()) return;
  }
  if (!filled.empty()) {
    closure_homogeneity::check_columns(r.md, filled, st);
    if (st.is_error()) return;
  }
  s.strhnz = strhnz;
  pass_common::report_longest_actions("sm", st);
  if (st.is_error()) return;
  if (qgpf1::vars().rcpu) {
    out(cpu_line("equations", m.times.equations.seconds()));
    m.times.equations.elapsed("equations", st);
    // This timer was not started here, so its figure also covers work done before this part.
    out(cpu_line("formulas and equations", m.times.pass.seconds()));
    m.times.pass.elapsed("formulas and equations", st);
  }
  mvinc5b::allmco1(1, st);
  mvinc5::qgwdmstsol(c.step.qbcol(), false, st);
}

}  // namespace trov::run_control::equations_part
