// The organisation of a pass's equations (qgeqb).
#include "simstep/equations_organiser.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_settings.h"
#include "har_array/char_headers.h"
#include "lu/condensed_info.h"
#include "lu/lhs_memory.h"
#include "lu/lu_common.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/structural.h"
#include "lu/tearing.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/equations_write.h"
#include "simstep/memory_report.h"
#include "simstep/own_lu_step.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "textnum/array_view.h"

namespace equations_organiser {

namespace {
constexpr std::string_view tag = "QGEQB";
constexpr std::size_t level_line = 80;

using arrays::at;
using kr_output::out;

// Gives exactly n characters: a longer text is cut at the right, a shorter one filled with blanks.
std::string padded(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(s.size(), n)));
  t.resize(n, ' ');
  return t;
}

// The levels information of the variables, written on the first step to
// the Solution file and (the condensed variables) to the Equations file.
void levels_information(const qgeqb_args& a, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  std::vector<std::string> lines(static_cast<std::size_t>(q.numvc));
  std::size_t longest = 1;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    // The value chooses the source of the text. Above 0 it is an index into csnam, marked "lv" if
    // csdif names this very variable and "ol" if not; 0 means no levels text, "ln"; -1 takes the
    // variable's own text from vclevc as "ol". Any other value stops the run.
    const std::int32_t k = table_store::at(q.vclev, v);
    std::string letters, desc;
    if (k > 0) {
      desc = padded(table_store::at(q.csnam, k).view(), level_line);
      letters = table_store::at(q.csdif, k) == v ? "lv" : "ol";
    } else if (k == 0) {
      letters = "ln";
      desc = std::string(level_line, ' ');
    } else if (k == -1) {
      letters = "ol";
      desc = padded(table_store::at(q.vclevc, v).view(), level_line);
    } else {
      termination::status_stop(tag, "E-Unexpected VCLEV value", termination::prog_err_id, errmes);
      return;
    }
    // The letters, a blank and the trimmed name come first and the description follows directly. A
    // name of 5 characters uses 8 of the 80 columns, so the last 8 characters of a full
    // description are cut off.
    std::string line = letters + " " + std::string(fixed_text::trim_right(table_store::at(q.vcnam, v).view())) + desc;
    line = padded(line, level_line);
    // The longest length is taken over all the variables, and the Equations file gets the same
    // figure even if it lists fewer lines. It starts at 1, so it is never 0.
    longest = std::max(longest, fixed_text::trim_right(line).size());
    lines[at(v)] = line;
  }
  // Placed after the loop, so that an unexpected VCLEV value is still found in a run that writes
  // no list.
  if (a.pgdocp && a.cpdoac && a.cpalsc) return;
  const std::string_view lname = "Info about levels value of variables lv=levels var, ol=ORIG_LEV";
  // The first count lines of the list, the array declared with as many.
  const auto put = [&](std::int32_t unit, std::int32_t count) {
    std::string all;
    // Each line is exactly 80 characters, so line v starts at offset 80 * (v - 1) of the joined
    // text.
    for (std::int32_t v = 1; v <= count; ++v) all += lines[at(v)];
    putcv(unit, "VCLE", all, static_cast<std::int32_t>(level_line), count, 1, count,
          static_cast<std::int32_t>(longest), lname, errmes);
  };
  // The Solution file has to be served first: it needs the full list, which the packing below
  // overwrites.
  if (sim.pgdsim) put(qgun1::vars().slnun, q.numvc);
  if (a.svef) {
    if (sim.numcvc < q.numvc) {
      std::vector<std::string> front;
      for (std::int32_t v = 1; v <= q.numvc; ++v)
        if (table_store::at(q.vcstat, v) == 'c') front.push_back(lines[at(v)]);
      // Packs the condensed lines at the front in their old order. The lines behind them are left
      // over from the full list, but put stops at numcvc, which qgeqb has checked to be the number
      // of condensed variables.
      for (std::size_t k = 0; k < front.size(); ++k) lines[k] = front[k];
    }
    put(qgun1::vars().eqsun, sim.numcvc);
  }
}
// The Equations file (its model-description headers, the matrix, the
// variable types) and the homogeneity test of the equations, on the first
// step.
void equations_file(const qgeqb_args& a, termination::status_ref errmes) {
  auto& g = qgmnz::vars();
  auto& sim = mvinc1::sim();
  const std::int32_t eqsun = qgun1::vars().eqsun;
  const std::string_view wt = krbas1::vars().programeqfilewritetype.view();
  auto& h = step_file_hooks::hooks();
  if (a.svef) {
    step_file_hooks::call(h.equations_headers, "equations_headers", eqsun, wt, errmes);
    if (errmes.is_error()) return;
  }
  // One entry more than the rows, with room for whichever is larger, the record's row capacity or
  // the rows really used.
  std::vector<std::int32_t> rowptr(static_cast<std::size_t>(std::max(a.sim.step.mmnrow(), sim.totrow)) + 1, 0);
  equations_write::file_info f;
  f.eqsun = eqsun;
  f.writetype = wt;
  f.model = sim.model.view();
  f.modid = sim.modid.view();
  f.vers = sim.vers;
  f.numcvc = sim.numcvc;
  f.cvcnam = std::span<const fixed_text::text<15>>(*sim.cvcnam).first(static_cast<std::size_t>(sim.numcvc));
  f.cvcncp = std::span<const std::int32_t>(*sim.cvcncp).first(static_cast<std::size_t>(sim.numcvc));
  // A negative count becomes 0, so the three spans are empty rather than of a huge length.
  const auto nz = static_cast<std::size_t>(std::max(g.eqnz, 0));
  // Called even when no Equations file is saved, since the homogeneity test alone also brings
  // control here; a.svef is handed on to tell the two cases apart.
  equations_write::qgoreq(f, sim.totrow, sim.totcol, g.eqnz, std::span<float>(g.eqcoef).first(nz),
                          std::span<std::int32_t>(g.eqrow).first(nz), std::span<std::int32_t>(g.eqcol).first(nz),
                          a.svef, rowptr, a.sim.step.colptr(), qglg1::vars().kpeqs, errmes);
  if (errmes.is_error()) return;
  if (a.svef) {
    step_file_hooks::call(h.equations_variable_types, "equations_variable_types", eqsun, wt, errmes);
    if (errmes.is_error()) return;
  }
  if (qgbas1::vars().homotypetocheck == 'n' || qgbas1::vars().homotypetocheck == 'r') {
    step_file_hooks::call(h.homogeneity_test, "homogeneity_test", g.mmnz, g.eqnz,
                          std::span<const float>(g.eqcoef).first(nz), std::span<const std::int32_t>(g.eqrow).first(nz),
                          std::span<const std::int32_t>(g.eqcol).first(nz), a.prognv, std::as_const(a.sim.step), errmes);
  }
}
}  // namespace

// Checks the memory and the variable counts, then, unless the method is "path" or docbc is off,
// gathers the entries, writes the first step's files and sorts the matrix by columns. Only after
// that is the step solved, by one of two routines. A run without simulation returns before the
// solve if it came through the organising part.
void qgeqb(qgeqb_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& g = qgmnz::vars();
  auto& sim = mvinc1::sim();
  auto& q = qbqgcom1::vars();
  const auto& r = qgrun1::vars();
  const auto& pf = qgpf1::vars();
  const bool nzshm = qgmemwf::vars().nzshm;
  memory_report::qgtzz1(a.sim.caller, g.mmnz1, g.mmnz, false, errmes);
  if (errmes.is_error()) return;
  mvinc1::vars().scshm = false;
  krseha("off", errmes);
  std::int32_t nc = 0, nbc = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char st = table_store::at(q.vcstat, v);
    if (st == 'c') ++nc;
    // A condensed variable is counted in both totals. Letters c, b, c and some other letter give
    // nc 2 and nbc 3, and both must agree with the stored counts.
    if (st == 'c' || st == 'b') ++nbc;
  }
  if (nc != sim.numcvc || nbc != sim.numbvc) {
    termination::status_stop(tag, "E-NUMCVC/NUMBVC problem", termination::prog_err_id, errmes);
    return;
  }
  // Not on a complementarity redo of the step.
  const bool cprdos = step_file_hooks::call(step_file_hooks::hooks().cp_step, "cp_step").cprdos;
  // The files of the first step must be written just once, so a later subinterval, a later pass
  // and a redo of the first step are all excluded.
  const bool first_write = a.sim.ksinta == 1 && a.sim.kstepa == 1 && nwnz::vars().nmnzal == 1 && !cprdos;
  if (fixed_text::trim_right(sim.method.view()) != "path" && sim.docbc) {
    float t0 = 0.0f;
    krcpu(t0);
    if (nzshm && a.svef) {
      if (sim.pgdsim) {
        termination::status_stop(tag, "E-NZSHM,SVEF,PGDSIM problem", termination::prog_err_id, errmes);
        return;
      }
      mvinc5::qgwdsimwk(sim.totcol, false, errmes);
      if (errmes.is_error()) return;
    }
    if (first_write) {
      levels_information(a, errmes);
      if (errmes.is_error()) return;
    }
    if (r.fstpas) {
      lu_ceq::qgwceqinfo("qg", errmes);
      if (errmes.is_error()) return;
    }
    const auto& rc = run_counts::vars();
    // With use2un the entries are brought in by qgcmnz. Without it they are in the store already,
    // and only their number is tested.
    if (rc.use2un) {
      lu_memory::qgcmnz(sim.pgdsim, a.svef, a.sim.use48, pf.rcpu, sim.totrow, rc.e2kun, errmes);
    } else if (g.eqnz > g.minmmnz) {
      // The store kept only its capacity (the smallest of the three
      // lengths): entries beyond it were counted and dropped.
      lu_intake::qbinz("eq", "mvc", g.minmmnz, "MMNZ", g.eqnz, errmes);
    }
    if (errmes.is_error()) return;
    if (nzshm) {
      auto& big = lu_memory::qgnzbg();
      // Keeps the largest sizes met so far; a later, smaller matrix does not lower them.
      big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
      big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
      big.mmnz2big = std::max(big.mmnz2big, g.mmnz2);
    }
    // This comes before the sort, so the file and the homogeneity test work from the entries as
    // they were gathered.
    if (first_write && (a.svef || qgbas1::vars().homotypetocheck != ' ')) {
      equations_file(a, errmes);
      if (errmes.is_error()) return;
    }
    if (!sim.fmrhsc) {
      const std::span<std::int32_t> colptr = a.sim.step.colptr();
      mc20a(sim.totcol, g.eqnz, g.eqcoef.data(), g.eqrow.data(), colptr.data(), g.eqcol.data(), 0);
      // The closing pointer makes the last column end like the others. With 7 entries in 3
      // columns, pointers 1, 4, 6, 8 give column 1 entries 1 to 3, column 2 entries 4 and 5, and
      // column 3 entries 6 and 7. An empty column has two equal pointers, and the loop below
      // passes over it.
      colptr[at(sim.totcol + 1)] = g.eqnz + 1;
      // The sort leaves the column numbers as they were: rebuild them.
      for (std::int32_t j = 1; j <= sim.totcol; ++j)
        for (std::int32_t k = colptr[at(j)]; k < colptr[at(j + 1)]; ++k) g.eqcol[at(k)] = j;
    }
    float t1 = 0.0f;
    krcpu(t1);
    // The clock was started before the levels information, so on the first step this time includes
    // the writing of the files.
    if (pf.rcpu && !sim.fmrhsc) out("[CPU for organising equations is " + lu::f122(t1 - t0) + " seconds.]");
    // Stands before the return below, because a run that does not simulate can also ask for the
    // Newton errors.
    if (a.calcnewterr || (a.usenwt && !sim.pgdsim)) {
      step_file_hooks::call(step_file_hooks::hooks().newton_errors, "newton_errors", a.sim.newtan, a.sim.step, errmes);
      if (errmes.is_error()) return;
    }
    // No solve for a run that only writes an Equations file, nor on the
    // Newton-error report pass of the post-sim job.
    if (!sim.pgdsim || cmf_settings::vars().rnwtpasend) return;
  }
  // This check runs only under its debug switch, on the first pass, and when fmrhsc is set.
  if (qgdebg::is_on(qgdebg::check_rhs_entries) && r.fstpas && sim.fmrhsc) {
    bool bad = false;
    for (std::int32_t i = 1; i <= g.eqnz; ++i) {
      const std::int32_t c = g.eqcol[at(i)];
      if (c < 1 || c > sim.totcol) {
        // Every entry outside 1 to totcol is listed before the single stop, so one run shows them
        // all.
        out("EQCol(" + std::to_string(i) + ")=" + std::to_string(c));
        bad = true;
      }
    }
    if (bad) {
      termination::status_stop(tag, "EQCol out of range", termination::prog_err_id, errmes);
      return;
    }
    // a.cm is dereferenced here and nowhere else in this routine, so it must be set whenever this
    // debug switch can be on.
    lu_tear::qgtearcve(a.sim.step, *a.cm, errmes);
    if (errmes.is_error()) return;
  }
  // Has to be set before either solver is called, as both receive a.sim.
  a.sim.lhrhdn = sim.fmrhsc;
  if (cmf_settings::vars().usekrlu) {
    qgsim_kr::qgsim_opt(a.sim, errmes);
  } else {
    step_driver::qgsim(a.sim, errmes);
  }
}

}  // namespace equations_organiser
