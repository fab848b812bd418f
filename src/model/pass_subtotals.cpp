// The subtotals of a simulation as the parts of a pass share them
// (pass_subtotals.h).

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "closure/run_tables.h"
#include "closure/subtotal.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "model/pass_subtotals.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/mvinc1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/krdup1.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_subtotals {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

}  // namespace

// Gathers the condensed variables' names, component counts and shock tables into one argument
// record, lets lnuist work through the statements, then compares the number it found with
// step.nsubto(). The inner block ends the life of the run tables, name lists and work vectors
// before deallssi4 is called.
void define_subtotals(model_run& r, step_data::step_columns& step, termination::status_ref st, bool again) {
  auto& m5 = mvinc5::vars();
  auto& c = mvinc1::sim();
  mvinc6::setupssi4(st);
  if (st.is_error()) return;
  {
    const closure_run_tables::run_tables run;
    // The name lists look at the spans they are given: these live as long.
    const auto ncvc = static_cast<std::size_t>(std::max(c.numcvc, 0));
    const std::span<const fixed_text::text<15>> names(c.cvcnam->data(), ncvc);
    const std::span<const fixed_text::text<12>> level_names(c.cvclvn->data(), ncvc);
    const krdup1::name_list var(names);
    const krdup1::name_list levels(level_names);
    std::int32_t tcol = 0;
    inttot(c.numcvc, c.numcvc, table_store::whole(c.cvcncp), tcol, st);
    // At least one element even when the total is 0, so the marker vectors are never empty; a
    // total of 12 gives 12 marks, all starting as 'n'.
    const auto ncol = static_cast<std::size_t>(std::max(tcol, 1));
    std::vector<char> bigset(ncol, 'n'), subset(ncol, 'n');
    std::vector<std::int32_t> sbcomp(static_cast<std::size_t>(std::max(c.numcvc, 1)), 0);
    subtotal::description desc;
    std::int32_t count = 0;
    subtotal::lnuist_args a;
    a.caller = "ln";
    a.iscmdf = r.sw.iscmdf;
    a.sbtope = &qglg1::vars().sbtop;
    a.sbtuni = qgun1::vars().sbtun;
    const std::string basfil(qgbas1::vars().slnfil.trimmed());
    a.basfil = basfil;
    a.basftp = "sln";
    // The count goes to a local variable, not to the step's record, so that the set-up's figure
    // stays untouched for the comparison below.
    a.nsubto = &count;
    a.nvar = c.numcvc;
    a.var = &var;
    a.vectle = table_store::whole(c.cvcncp);
    a.mmaxli = m5.mmlist;
    a.shockc = table_store::whole(c.shcomp);
    a.tshlis = step.tshlst();
    a.shockl = step.shlst();
    a.excmp = table_store::whole(c.excmp);
    a.texlst = m5.texlst;
    a.exlst = table_store::whole(m5.exlst);
    a.sbcomp = sbcomp;
    a.tsubli = &m5.tsubli;
    a.sblist = m5.sblist ? std::span<std::int32_t>(*m5.sblist) : std::span<std::int32_t>();
    a.sbtdes = &desc;
    a.bigset = bigset;
    a.subset = subset;
    a.mmaxle = std::max(step.mmcomp(), 1);
    a.vcnind = table_store::whole(c.cvcnin);
    a.vcstn = table_store::whole(c.cvcstn);
    a.tables = run.tables();
    // The null test comes first: subset_maps is asked only when there are tables.
    a.ssinav = run.tables() != nullptr && run.subset_maps();
    a.cvclvn = &levels;
    a.cpapproxassubtot = cpch2::vars().cpapproxassubtot;
    a.reexamineall = again;
    subtotal::lnuist(a, r.cm, st);
    if (st.is_error()) return;
    // With 3 subtotals from the set-up and 2 counted here, the run stops with an internal error.
    if (count != step.nsubto()) {
      termination::status_stop(tag, "E - Inconsistent NSUBTO", termination::prog_err_id, st);
      return;
    }
  }
  out(" (Number of subtotal columns is " + std::to_string(step.nsubto()) + ".)");
  mvinc6::deallssi4(st);
}

void define_subtotals_again(run_context& c, termination::status_ref st) { define_subtotals(c.run, c.step, st, true); }

bool subtotals_from_approximate_run(const run_context& c) {
  return c.loops.pgdocp && cplog::vars().cpdoac && cmf_settings::vars().cpsubtotonapprox;
}

// The caller has to look at st as well as the result, since true also comes back after the stop
// below.
bool approximate_subtotals_back(run_context& c, termination::status_ref st) {
  if (!subtotals_from_approximate_run(c)) return false;
  const std::int32_t n = c.run.setup.nsubtoac;
  c.step.set_nsubto(n);
  if (n <= 0) return true;
  // Must come before the ENSOP test: hold_subtotal_files cleared that flag, so testing first would
  // stop a run whose file is open.
  give_back_subtotal_files(c.loops);
  if (!qglg1::vars().ensop) {
    termination::status_stop("QGPROG", "E-Expect ENSOP true here", termination::prog_err_id, st);
  }
  return true;
}

void hold_subtotal_files(loop_state& s) {
  auto& h = s.subtotal_files;
  // A second hold must not save again: it would replace the kept flags, say true and true, with
  // the cleared ones, and the real state would be lost.
  if (h.held) return;
  auto& lg = qglg1::vars();
  h = {true, lg.pnsop, lg.ensop};
  lg.pnsop = lg.ensop = false;
}
void give_back_subtotal_files(loop_state& s) {
  auto& h = s.subtotal_files;
  // Without a hold there is nothing valid to restore, so the current flags stay; this also makes a
  // repeated call harmless.
  if (!h.held) return;
  auto& lg = qglg1::vars();
  lg.pnsop = h.pnsop;
  lg.ensop = h.ensop;
  // Lets the next hold save the flags afresh.
  h.held = false;
}

}  // namespace trov::run_control::pass_subtotals
