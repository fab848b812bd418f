// The shocks driver: qgshk and the shock section of the simulation work file.

#include "closure/shock_driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/sorting.h"
#include "closure/component_dialogue.h"
#include "closure/list_files.h"
#include "closure/list_forms.h"
#include "closure/run_tables.h"
#include "closure/shock_statements.h"
#include "closure/shock_terminal.h"
#include "fileio/fio.h"
#include "har_array/new_files.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"
#include "textnum/text_scan.h"

namespace shock_driver {
namespace {

// Collects the shocked components and their values, either from the Command file or from the
// dialogues at the terminal, and asks again when recovery is possible and a multi-step run shocks
// a variable of unspecified type. The result lives in shared state: a count per variable and a
// component list in the mvinc1 and mvinc5 tables, and the values, packed in the same order, in the
// step's record. The later steps edit these three together, since a value is found only by its
// position. Zero shocks are dropped first, then the Newton variable's zero shock goes in, and only
// then are the work-file section and the per-column letters made, so that both show the final
// state.
constexpr std::string_view tag = "QGSHK";

using kr_output::num;
using arrays::at;

// The declared size of a list's count array (the capacity wrptr checks).
template <typename T>
std::int32_t size_of(const std::optional<std::vector<T>>& v) {
  // An array that was never allocated counts as capacity 0.
  return v ? static_cast<std::int32_t>(v->size()) : 0;
}

using table_store::whole;

// Writes one record holding a four-character header.
void header_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  // The name is written as raw bytes with no padding, so the record is exactly as long as the
  // name; callers pass four characters because posfil looks for such a header.
  const int ios = fio::write_record(unit, std::as_bytes(std::span<const char>(name.data(), name.size())));
  if (ios != 0) termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
}

}  // namespace

void write_shock_section(std::int32_t swkun, step_data::step_columns& step, termination::status_ref errmes) {
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  std::int32_t mmr = 0;
  // The value krbnf1 gives back in mmr is handed to both wr1r1b calls below, so the two copies of
  // the shocks are written with the same setting.
  krbnf1("mmrlr", mmr, errmes);
  const std::span<const float> shocks = std::as_const(step).totals();
  header_record(swkun, "SHOC", errmes);
  // This block must follow its header directly: qgcpsi positions the file at "SHOC" and reads the
  // next records as the shock values.
  wr1r1b(swkun, step.mmshk(), shocks, 1, step.tshock(), mmr, "    ", errmes);
  // The current setting is saved here, switched off while the three component lists are written,
  // and put back afterwards, so the caller's setting survives this routine.
  std::string eha(5, ' ');
  kreha(eha, errmes);
  krseha("off", errmes);
  closure_lists::wrptr(swkun, "OREX", "4b", "exogenous components", c.numcvc, size_of(c.excmp), whole(c.excmp),
                       m.texlst, m.mmlist, whole(m.exlst), errmes);
  closure_lists::wrptr(swkun, "ORND", "4b", "endogenous components", c.numcvc, size_of(c.endcmp), whole(c.endcmp),
                       m.tndlst, m.mmlist, whole(m.endlst), errmes);
  // The counts, the list and its total must describe the same shocks as the values written above,
  // which is why zero dropping and the Newton shock come before this routine in qgshk.
  closure_lists::wrptr(swkun, "SHCK", "4b", "shocked components", c.numcvc, size_of(c.shcomp), whole(c.shcomp),
                       step.tshlst(), m.mmlist, step.shlst(), errmes);
  krseha(fixed_text::trim_right(eha), errmes);
  header_record(swkun, "SHCI", errmes);
  wr1r1b(swkun, step.mmshk(), shocks, 1, step.tshock(), mmr, "    ", errmes);
}

// Works through one letter per column: the component lists are expanded to letters, the values are
// packed in place while letters of zero shocks are cleared, and the counts and lists are then
// rebuilt from the letters. For example, letters n y y n y with values 5, 0, 3 become n y n n y
// with values 5, 3.
void drop_zero_shocks(std::int32_t tcol, step_data::step_columns& step, termination::status_ref errmes) {
  if (qgdebg::is_on(qgdebg::keep_zero_shocks)) return;
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  // At least one element is kept, so the array is not empty even when there are no columns.
  std::vector<char> letters(static_cast<std::size_t>(std::max(tcol, 1)), 'n');
  closure_lists::ssltc('y', 'n', whole(c.shcomp), step.shlst(), whole(c.cvcncp), tcol, c.numcvc, m.mmlist,
                       static_cast<std::int32_t>(letters.size()), 1, letters, errmes);
  auto shock = step.totals();
  std::int32_t oshpos = 0, csofar = 0, ntsh = 0;
  for (char& l : std::span<char>(letters).first(static_cast<std::size_t>(tcol))) {
    ++csofar;
    if (l != 'y') continue;
    // Values exist for shocked columns only, so the value position advances on 'y' alone while the
    // column count advances on every letter.
    const float v = shock[at(++oshpos)];
    // NaN is kept as a nonzero shock, while negative zero compares equal to zero and is dropped.
    // Packing in place cannot overwrite an unread value because ntsh never passes oshpos.
    if (v != 0.0f || v != v) {
      shock[at(++ntsh)] = v;
    } else {
      l = 'n';
    }
  }
  // Every value must have been matched with one 'y' column; otherwise the lists and the values
  // disagree about which component a value belongs to.
  if (oshpos != step.tshock() || csofar != tcol) {
    termination::status_stop(tag, "E-OSHPOS or CSOFAR problem", termination::prog_err_id, errmes);
    return;
  }
  // When every shock is zero nothing is changed: no value has been moved, and the counts, lists
  // and total still describe the zero shocks.
  if (ntsh == 0) return;
  // Here col is the number of columns of the variables before v, so component j of v is column col
  // + j.
  std::int32_t col = 0, total = 0;
  for (std::int32_t v = 1; v <= c.numcvc; ++v) {
    std::int32_t n = 0;
    for (std::int32_t j = 1; j <= (*c.cvcncp)[at(v)]; ++j) n += letters[at(col + j)] == 'y' ? 1 : 0;
    (*c.shcomp)[at(v)] = n;
    col += (*c.cvcncp)[at(v)];
    total += n;
  }
  // The new total and the per-variable counts are set before the list is rebuilt from the letters,
  // and the recount is then compared with the number of values kept.
  step.tshock() = ntsh;
  closure_lists::ssctl('y', static_cast<std::int32_t>(letters.size()), 1, letters, c.numcvc, whole(c.cvcncp), c.numcvc,
                       0, whole(c.shcomp), m.mmlist, "MMLIST", 0, whole(m.shlst), m.tshlst, errmes);
  if (total != step.tshock()) {
    termination::status_stop(tag, "E-SHCOMP,TSHOCK problem", termination::prog_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, "(Total number of nonzero shocks is ", num(step.tshock()), ".)");
}

// Gives the variable "$del_Newton" one shocked component with value zero, inserted at its place in
// variable order. With counts 2, 0, 3 and the Newton variable second, p is 3, the values at 3 to 5
// move to 4 to 6, position 3 becomes 0 and the total becomes 6.
void add_newton_shock(step_data::step_columns& step, termination::status_ref errmes) {
  auto& c = mvinc1::sim();
  bool found = false;
  std::int32_t nv = 0;
  gicfd("$del_Newton", c.numcvc, *c.cvcnam, 1, c.numcvc, found, nv, errmes);
  if (!found) {
    kr_output::kr_to_out_1("t", 0,
                           R"(\\n %% The Newton variable "$del_Newton" is not in the model.\\n   Did you use option NWT when you ran QORVA?)");
    krmanref::manreftt("krd3.7.6", "[See section 7.6 of KRD-3.]", errmes);
    termination::status_stop(tag, "E-Newton variable not found", termination::user_err_id, errmes);
    return;
  }
  // A count above zero would mean a value already stands at this variable's place, and the
  // insertion below assumes there is none.
  if ((*c.shcomp)[at(nv)] > 0) {
    termination::status_stop(tag, "E-Newton variable should not be shocked", termination::prog_err_id, errmes);
    return;
  }
  (*c.shcomp)[at(nv)] = 1;
  // The place is one past all the values of the earlier variables.
  std::int32_t p = 1;
  for (std::int32_t v = 1; v < nv; ++v) p += (*c.shcomp)[at(v)];
  // The new total is put against the capacity before anything moves, since the shift writes to
  // position tshock + 1.
  incpar(step.tshock() + 1, step.mmshk(), "MMSHK", errmes);
  auto shock = step.totals();
  // The shift runs from the top down so that each value is copied before its place is overwritten.
  for (std::int32_t q = step.tshock(); q >= p; --q) shock[at(q + 1)] = shock[at(q)];
  shock[at(p)] = 0.0f;
  ++step.tshock();
}

void qgshk(const qgshk_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  step_data::step_columns& step = a.step;
  const std::int32_t dimcpap = step.mmncol();
  if (!a.szendn) {
    termination::status_stop(tag, "E-Expect SZENDN true", termination::prog_err_id, errmes);
    return;
  }
  const bool recovery = krrec(errmes);
  const bool from_cmf = krcmdf(errmes);
  // A logical file still open for writing is closed and kept before shocks are read, by the
  // routine that fits its form.
  if (a.lfnowr != nullptr && *a.lfnowr != 0) {
    if (a.lffowr != nullptr && *a.lffowr == 'h') {
      clnwhf(a.wrun, "keep", errmes);
    } else {
      clseq(a.wrun, "keep", errmes);
    }
    auto& q = qbqgcom1::vars();
    // The status table is stored by columns of mmnfl entries, one column per wrfsno, so wrfsno
    // must be at least 1 here. With mmnfl 10, file 4 and wrfsno 3 the index is 3 + 10 * 2 = 23,
    // and the entry becomes 'd'.
    if (q.afs && q.mmnfl > 0) {
      (*q.afs)[at(*a.lfnowr) + static_cast<std::size_t>(q.mmnfl) * at(a.wrfsno)] =
          a.wrfsno >= 3 && a.wrfsno <= 7 ? 'd' : 'k';
    }
    *a.lfnowr = 0;
    // The caller's variables are reset so that it no longer takes the file to be open.
    if (a.lffowr != nullptr) *a.lffowr = ' ';
  }
  std::int32_t tcol = 0;
  inttot(c.numcvc, c.numcvc, whole(c.cvcncp), tcol, errmes);
  const auto ncol = static_cast<std::size_t>(std::max(tcol, 1));
  std::vector<char> bset(ncol, 'n'), sset(ncol, 'n');
  std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(step.mmcomp(), 1)), 0);
  // Without tables from the caller, those of the run.
  const closure_run_tables::run_tables run;
  const component_statements::model_tables* tables = a.tables != nullptr ? a.tables : run.tables();
  // Subsets and elements in argument lists need tables to look them up in: the caller's own, or
  // those of the run together with its subset maps.
  const bool ssinav = a.ssinav && (a.tables != nullptr || (run.tables() != nullptr && run.subset_maps()));
  // Goes round again only when a shock was refused below and recovery is allowed; all shocks are
  // then gathered anew.
  for (;;) {
    if (!from_cmf) {
      // The shocked components out of the exogenous ones, then their values.
      // The name list looks at the span it is given: the span must live as
      // long as the list.
      const std::span<const fixed_text::text<15>> cvcnames(c.cvcnam->data(),
                                                            static_cast<std::size_t>(std::max(c.numcvc, 0)));
      const krdup1::name_list names(cvcnames);
      component_dialogue::chss_args d;
      d.olddes = "exogenous";
      d.newdes = "shocked";
      d.globan = "am1fsLw";
      d.nvar = c.numcvc;
      d.var = &names;
      d.vectle = whole(c.cvcncp);
      d.mmlist = m.mmlist;
      d.oldcom = whole(c.excmp);
      d.totold = m.texlst;
      d.oldlis = whole(m.exlst);
      d.newcom = whole(c.shcomp);
      d.totnew = &m.tshlst;
      d.newlis = whole(m.shlst);
      d.totalc = &step.tshock();
      d.llinew = 80;
      d.bset = bset;
      d.sset = sset;
      d.tables = tables;
      d.ssinav = ssinav;
      component_dialogue::chss(d, errmes);
      if (errmes.is_error()) return;
      // The dialogue has already counted the shocked components, so the capacity can be tested
      // before lnshk stores a single value.
      if (step.tshock() > step.mmshk()) {
        kr_output::kr_to_out("t", 0,
                             R"(\\n **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at least )",
                             num(step.tshock()), ".");
        kr_output::kr_to_out("t", 0, " (Total number of variables shocked is ", num(step.tshock()), R"(.)\\n)");
        termination::status_stop(tag, "E-MMSHK too small", termination::user_err_id, errmes);
        return;
      }
      std::string shfile(512, ' ');
      shock_terminal::lnshk(c.numcvc, whole(c.cvcnam), whole(c.shcomp), step.mmshk(), step.tshock(), step.new_totals(),
                            a.shun, shfile, errmes);
      if (errmes.is_error()) return;
    } else {
      kr_output::kr_to_out_1("t", 0, R"(\\n SHOCKS\\n ------\\n)");
      shock_statements::cmchsh_args s;
      s.caller = a.caller;
      s.autohomosimtodo = qgbas1::vars().autohomosimtodo;
      s.numcvc = c.numcvc;
      s.cvcnam = whole(c.cvcnam);
      s.cvcncp = whole(c.cvcncp);
      s.cvctp = whole(c.cvctp);
      s.cvcvpqtype = whole(c.cvcvpqtype);
      s.cvclvn = whole(c.cvclvn);
      s.cvcnin = whole(c.cvcnin);
      s.cvcstn = whole(c.cvcstn);
      s.tables = tables;
      s.ssinav = ssinav;
      s.mmlist = m.mmlist;
      s.exocom = whole(c.excmp);
      s.texlis = m.texlst;
      s.exolis = whole(m.exlst);
      s.shkcmp = whole(c.shcomp);
      s.tshlis = &m.tshlst;
      s.shockl = whole(m.shlst);
      s.tshock = &step.tshock();
      s.mmshk = step.mmshk();
      s.shock = step.new_totals();
      s.bset = bset;
      s.sset = sset;
      s.mmcomp = step.mmcomp();
      s.comps = comps;
      s.shkun = a.shun;
      s.closure_analysis = a.closure_analysis;
      // The failed state is passed on only for a closure analysis; in other runs the caller's flag
      // has no effect.
      s.closure_failed = a.closure_analysis && a.closure_failed;
      s.autshk = a.autshk;
      s.numucs = a.numucs;
      shock_statements::cmchsh(s, cm, errmes);
      if (errmes.is_error()) return;
    }
    // Shocks to a variable of unspecified type in a multi-step simulation.
    bool again = false;
    // One step needs no rule for splitting a shock, but several do, and the splitting depends on
    // the type letter. The letters let through here are the ones the routines in
    // shock_partition.cpp accept.
    if (step.nmstsl() > 1 || a.npassa > 1) {
      for (std::int32_t v = 1; v <= c.numcvc; ++v) {
        const char t = (*c.cvctp)[at(v)];
        if (t == 'p' || t == 'c' || t == 'n' || (*c.shcomp)[at(v)] <= 0) continue;
        kr_output::kr_to_out("t", 0, " Variable '", kr_output::literal_text((*c.cvcnam)[at(v)].trimmed()),
                             "' is of unspecified type, and so");
        kr_output::kr_to_out_1("t", 0, "  cannot be shocked in a multi-step simulation.");
        if (!recovery) {
          termination::error_stop(tag, errmes.view(), termination::inp_non_recov_err_id);
          return;
        }
        kr_output::kr_to_out_1("t", 0, R"(\\n Please re-specify the shocks.)");
        again = true;
        // Only the first offending variable is reported in each round.
        break;
      }
    }
    if (!again) break;
  }
  // This must come before the Newton shock is added, because that shock is itself zero and would
  // be dropped.
  drop_zero_shocks(tcol, step, errmes);
  if (a.usenwt) add_newton_shock(step, errmes);
  if (a.wrshk) write_shock_section(a.swkun, step, errmes);
  if (a.pgdocp && (a.nsint > 1 || a.autac0)) {
    // One letter is stored per column, so the table must hold all tcol of them.
    if (dimcpap < tcol) {
      kr_output::kr_to_out("t", 0, "DimCPAP=", num(dimcpap), " is too small. Needs to be at least TCOL=", num(tcol));
      termination::status_stop(tag, "E-DimCPAP too small", termination::prog_err_id, errmes);
      return;
    }
    closure_lists::ssltc('x', 'n', whole(c.excmp), whole(m.exlst), whole(c.cvcncp), tcol, c.numcvc, m.mmlist, dimcpap,
                         1, whole(m.cpxnap), errmes);
    closure_lists::ssltc('y', 'n', whole(c.shcomp), step.shlst(), whole(c.cvcncp), tcol, c.numcvc, m.mmlist, dimcpap,
                         1, whole(m.cpshap), errmes);
  }
}

}  // namespace shock_driver
