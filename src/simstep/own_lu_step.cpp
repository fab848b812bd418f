// The step's solve on the program's own LU path (qgsim_opt) with its
// progress lines and its analysis and factorisation (factorize_matrix).
#include "simstep/own_lu_step.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "textnum/array_view.h"
#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "closure/shock_partition.h"
#include "closure/shock_passes.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "lu/factorization_tuning.h"
#include "lu/known_pivots.h"
#include "lu/failure_reports.h"
#include "lu/lhs_check.h"
#include "lu/lhs_memory.h"
#include "lu/lu_common.h"
#include "lu/lu_file.h"
#include "lu/lu_hooks.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/ma50flo.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/reuse_pattern.h"
#include "lu/singularity_report.h"
#include "lu/step_vectors.h"
#include "lu/structural.h"
#include "runfiles/qgun1.h"
#include "simstep/ma48_analysis.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "simstep/step_rhs.h"
#include "simstep/step_solve.h"
#include "simstep/step_state.h"
#include "startup/answers.h"
#include "startup/arith_checks.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "values/range_checks.h"

namespace qgsim_kr {

namespace {
// Carries out one solve step: it readies the left-hand side, obtains its LU factors by reusing
// pivots, from a file or by a new analysis, then solves and reports. qgsim_opt builds one call
// record and repeats one_try for as long as that asks for another go, which happens when an old LU
// file needs larger arrays. The matrix lives in the shared qgmnz arrays eqcoef, eqrow and eqcol,
// and the factorisation works in place on them, so whatever needs the entries themselves must come
// first. known_pivots carries a recorded pattern and its pivots from one step to the next, and
// errors travel in the status text errmes.
constexpr std::string_view tag = "QGSIM_KR";

using arrays::at;
using kr_output::out;
using kr_output::num;
using kr_output::real_num;
// The working state of one call.
struct call {
  // Held by reference, so changes made during the step, such as those to scaleq and use48, reach
  // the caller.
  step_driver::qgsim_args& a;
  termination::status_ref errmes;
  bool firstcalcinsint = false, veryfirststep = false, uselu = false, uwfref = false;
  // lhsnz is the count handed to the factorisation and may grow when the pattern is widened;
  // lhnzor keeps the count from before that and goes to the solve.
  std::int32_t lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1, job = 1;
  std::int32_t npat = 0;  // the last npat entries are positions of the pattern only
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  // MA48 numbers these from 1, so info[0] is INFO(1), the outcome, and info[3] is INFO(4), the
  // array size that the factors need.
  std::array<std::int32_t, 12> info{};
  std::array<float, 3> error{};
  float rinfo = 0.0f;
  std::string shrdhd = "SHOC";
};

// A column and a row of the left-hand side named for the reports.
void describe_variable(std::int32_t col, std::string& text) {
  // The hook gets a blank status text of its own, so naming a column for a report cannot disturb
  // the status of the step.
  std::string st(termination::status_width, ' ');
  text = step_file_hooks::call(step_file_hooks::hooks().column_text, "column_text", col, st);
}
void describe_equation(std::int32_t row, std::string& text) {
  std::string st(termination::status_width, ' ');
  text = step_file_hooks::call(step_file_hooks::hooks().row_text, "row_text", row, st);
}

// Looks for a header in either of two file layouts. The file is rewound before the type test and
// again before the sequential search, because both read from the unit. The position afterwards is
// not restored, so a caller has to rewind before reading on, as one_try does.
bool file_has(std::int32_t unit, std::string_view head, termination::status_ref errmes) {
  krrew(unit, errmes);
  std::string wt(2, ' ');
  krflwt("rd", unit, wt, errmes);
  // A header array file holds the scaling under RSCL, a sequential file under SCAL; callers ask
  // for SCAL in both cases.
  if (wt == "ha") return har_files::file_has_header(unit, head == "SCAL" ? "RSCL" : head);
  krrew(unit, errmes);
  std::string tempch(4, ' ');
  bool found = false;
  psfils(unit, head, tempch, found, errmes);
  return found;
}

// Step 10: the progress lines.
void output_sim_info(std::int32_t kstepa, std::int32_t eqnz, std::int32_t nsint, std::int32_t npassa,
                     std::int32_t ksint) {
  // The count of nonzeros is printed from the second pass on, since it speaks of parts calculated
  // again for this step.
  if (kstepa > 1) {
    out(" (There are now " + num(eqnz) + " nonzeros in those parts of");
    out("     the equations calculated for this step.)\\\\n");
  }
  if (nsint == 1) {
    // Only a simulation of one single pass gets the short line; pass 2 of 4 reads "pass number 2
    // of a 4-pass simulation".
    if (kstepa == 1 && npassa == 1) out("\\\\n (Beginning a simulation.)");
    else out("\\\\n (Beginning simulation for pass number " + num(kstepa) + " of a " + num(npassa) + "-pass simulation.)");
  } else {
    out("\\\\n (Beginning simulation for pass number " + num(kstepa) + " of a " + num(npassa) +
        "-pass simulation,\\\\n   subinterval " + num(ksint) + ".)");
  }
}

// Step 13 without a decomposition read back: ordering, checks, transpose,
// scaling and the size check.
bool prepare_lhs(call& c) {
  auto& a = c.a;
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& sim = mvinc1::sim();
  const std::int32_t totrow = sim.totrow;
  // lhrhdn selects how the entries are checked. The first branch sorts them and asks a hook about
  // empty rows and columns; the second leaves the work to lnflhm, which takes the entry count by
  // name and may hand back another.
  if (a.lhrhdn) {
    c.lhsnz = g.eqnz;
    if (qgrun1::vars().ksint == 1 && c.firstcalcinsint)
      out("\\\\n  (Total number of endogenous variables is " + num(totrow) + ".)");
    out("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + num(c.lhsnz) + ".)");
    // The sort comes before the triplets are built, because their spans look straight into the
    // shared arrays and the check is to see the sorted entries.
    step_driver::sort_by_column(a.step, totrow, c.lhsnz);
    lu_hooks::lhs_names names{
        std::span<const fixed_text::text<15>>(*sim.cvcnam).first(static_cast<std::size_t>(sim.numcvc)),
        std::span<const std::int32_t>(*sim.cvcncp).first(static_cast<std::size_t>(sim.numcvc)),
        std::span<const std::int32_t>(*sim.endcmp).first(static_cast<std::size_t>(sim.numcvc)),
        mv.endlst ? std::span<const std::int32_t>(*mv.endlst) : std::span<const std::int32_t>()};
    const lu_hooks::lhs_triplets m{totrow,
                                   totrow,
                                   static_cast<std::int64_t>(c.lhsnz),
                                   std::span<const float>(g.eqcoef),
                                   std::span<const std::int32_t>(g.eqrow),
                                   std::span<const std::int32_t>(g.eqcol),
                                   totrow + 2,
                                   totrow + 2};
    const auto f = lu_hooks::call(lu_hooks::hooks().eqrcz2, "eqrcz2", m, names, c.errmes);
    if (c.errmes.is_error()) return false;
    // An empty row or column makes the matrix singular whatever the other values are, so one
    // raised flag is enough to end the step here, before any factorisation.
    if (f.rowne || f.rowaez || f.colne || f.colaez) {
      out("\\\\n  The LHS Matrix must be singular because\\\\n   at least one row or column contains no entries.");
      krmanref::manreftt("krd1.2.13.2", "[See section 2.13.2 of KRD-1.]", c.errmes);
      krmanref::manreftt("krd3.15.1", "[See section 15.1 of KRD-3.]", c.errmes);
      krmanref::manreftt("krd3.15.2", "[See section 15.2 of KRD-3.]", c.errmes);
      out("  See above for detailed information about the row(s)");
      out("  and/or column(s) which show these problems.");
      // The singular state is recorded in shared data before the stop, so it can be told apart
      // from other errors.
      lu_failures::qgsin1().lhsing = true;
      termination::status_stop(tag, qgsim_kr::lhs_row_or_column_empty,
                               termination::user_err_id, c.errmes);
      return false;
    }
  } else {
    // The vector has at least one element even when mmcomp() is 0.
    std::vector<std::int32_t> nendco(static_cast<std::size_t>(std::max(a.step.mmcomp(), 1)), 0);
    std::int32_t nz = g.eqnz;
    lu_check::lnflhm("qg", std::span<const fixed_text::text<15>>(*sim.cvcnam).first(static_cast<std::size_t>(sim.numcvc)),
                     std::span<const std::int32_t>(*sim.cvcncp), sim.totrow,
                     std::span<const std::int32_t>(*sim.endcmp), mv.mmlist, mv.tndlst,
                     mv.endlst ? std::span<const std::int32_t>(*mv.endlst) : std::span<const std::int32_t>(), g.eqcoef,
                     g.eqcol, g.eqrow, a.step.colptr(), nz, nendco, a.step.mmnrow() + 1, c.errmes);
    if (c.errmes.is_error()) return false;
    // The count is taken over only once the error test has passed.
    c.lhsnz = nz;
  }
  c.lhnzor = c.lhsnz;
  if (!step_driver::transpose_and_scale(a.step, totrow, c.lhsnz, a.ludecomposetranspose, a.scaleq, a.kstepa, a.ksinta,
                                        c.errmes)) {
    return false;
  }
  // Each of the three arrays must hold twice the entries: 500 entries need 1000 places. The
  // product is formed in 64 bits, since doubling a count above 1073741823 would overflow a 32-bit
  // integer. A shortage here counts as a program error, not a user error.
  const std::int64_t need = 2 * static_cast<std::int64_t>(c.lhsnz);
  if (g.mmnz < need || g.mmnz1 < need || g.mmnz2 < need) {
    termination::status_stop(tag, qgsim_kr::lhs_store_sizes_wrong, termination::prog_err_id, c.errmes);
    return false;
  }
  return true;
}

// A complementarity changed its state in the previous step: the analysis
// reuses nothing then (no complementarity, no change).
bool cp_state_changed() {
  // The pointer is tested first, so a hook that was not set is never called.
  const auto cp = step_file_hooks::hooks().cp_step;
  return cp != nullptr && cp().cpstatechprevstep;
}

// The factorisation's storage figures and its closing lines.
void storage_figures(call& c, std::int32_t mmnzorig, std::int32_t mmnz1orig) {
  // Raises the run's minimum sizes to what this factorisation needed; they never go down. c.info
  // must already hold the figures of the factorisation when this is called.
  auto& g = qgmnz::vars();
  auto& mn = lnnz2::vars();
  mn.minnz = std::max(mn.minnz, c.info[3]);
  mn.minnz1 = std::max(mn.minnz1, c.info[3]);
  mn.minnz2 = mn.minnz1;
  // The first factorisation is kept apart from the later ones. Needs of 900, 700 and 800 in turn
  // give first_own_lu 900 and, starting from zero, largest_later_lu 800 at number 3. On a tie the
  // earlier number stays.
  if (++mn.own_lus == 1) {
    mn.first_own_lu = c.info[3];
  } else if (c.info[3] > mn.largest_later_lu) {
    mn.largest_later_lu = c.info[3];
    mn.largest_later_at = mn.own_lus;
  }
  // Either array being larger than before the factorisation means the store grew on the way, so
  // the memory figures are printed again.
  if (g.mmnz > mmnzorig || g.mmnz1 > mmnz1orig) {
    ma48_analysis::memory_report_now(c.a.autacc, mvinc1::sim().pgdsim, false, true, c.errmes);
  }
}
void closing_lines(call& c, ma48_analysis::stage_clock& clock) {
  // Shared by the reusing and the analysing route, so that both end with the same lines. It reads
  // c.info[3], which must be filled by then.
  clock.factorisation_end("MA48B", c.errmes);
  out(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + num(c.info[3]) + ".)");
  float t2 = 0.0f;
  krcpu(t2);
  if (qgpf1::vars().rcpu) {
    out(" [CPU time for LU decomposition is " + lu::f122(t2 - clock.xxx1) + " seconds.]");
    krrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", clock.year1, clock.day1, clock.seconds1,
             c.errmes);
  }
}

// A later step with the pattern of the step before, factorised with that
// step's pivots (JOB = 2) while each of them passes the reuse test: the step
// then reports what its analysis would (the matching, the blocks and every
// pivot reused) and what its factorisation does. False when the pattern is
// another or the factorisation refused a pivot; the left-hand side is then
// as it was, and the usual analysis follows.
bool known_pivot_factorisation(call& c, ma48_analysis::stage_clock& clock) {
  // Works on local copies of the control and info arrays and touches the call record only after
  // success, so a refusal leaves the analysis that follows with its own settings.
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const auto& pf = qgpf1::vars();
  auto& kp = known_pivots::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  // The threshold stays unset until a block is ordered: with triangular
  // blocks alone no pivot is tested.
  const float u = std::max(m_ma50flo::vars().lu_reuse_u, 0.0f);
  // DEBG(53) asks for JOB = 1 always; MA48 listings are those of the analysis.
  if (qgdebg::is_on(qgdebg::no_pivot_work_file) || c.icntl[2] > 0 || c.icntl[7] != 0) return false;
  // The limit is the smallest of the configured size and the two real array lengths, so mapping
  // cannot run past either array.
  const std::int64_t la =
      std::min<std::int64_t>({g.mmnz48, static_cast<std::int64_t>(g.eqrow.size()), static_cast<std::int64_t>(g.eqcoef.size())});
  if (!known_pivots::map_onto_record(totrow, c.lhsnz, c.npat, g.eqrow.data(), g.eqcol.data(), la)) {
    // Two steps in a row outside the pattern of the step before: the
    // patterns keep moving, and keeping them costs each step for nothing.
    if (kp.valid && ++kp.misses >= 2) {
      // With resting set, keeping is false in factorize_matrix: no pattern is noted and no reuse
      // tried. Only misses against a valid record are counted.
      kp.resting = true;
      known_pivots::forget();
    }
    return false;
  }
  // A match clears the count, so only misses in a row lead to resting.
  kp.misses = 0;
  // The first step of a calculation writes its factors' records from the
  // column array; other steps read the recorded one where it is.
  const bool own_jcn = c.a.kstepa == 1;
  known_pivots::place(g.eqcoef.data(), g.eqrow.data(), own_jcn ? g.eqcol.data() : nullptr,
                      kp.keep_in_place ? nullptr : mv.ikeep1->data());
  // This choice must agree with the one in the call to place: eqcol is used only when place was
  // given it to fill, otherwise the recorded column array is read.
  const std::int32_t* jcn = own_jcn ? g.eqcol.data() : kp.jcn.data();
  kraprw("during call to KRLU analysis", " ", c.errmes);
  float t1 = 0.0f;
  krcpu(t1);
  clock.factorisation_start(c.errmes);
  // The sizes are remembered before the call, so that storage_figures can tell whether the store
  // grew.
  const std::int32_t mmnzorig = g.mmnz, mmnz1orig = g.mmnz1;
  auto cntl = c.cntl;
  cntl[1] = 0.0f;
  std::array<std::int32_t, 12> info{};
  float rinfo = 0.0f;
  std::int32_t job = 2;
  // The reuse threshold u goes in as the extra last argument; the same call in factorize_matrix
  // does without it.
  ma48bg(totrow, totrow, kp.ne, job, jcn, mv.ikeep1->data(), cntl.data(), c.icntl.data(),
         mv.simrw->data(), mv.iww->data(), info.data(), rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), c.errmes,
         u);
  // Counts tries, refused ones included; kp.refused counts the refusals among them.
  ++kp.used;
  // True here means that the step has been dealt with, not that it went well. The caller then
  // tests the status and does not start an analysis on top of an error.
  if (c.errmes.is_error()) return true;
  // The debug switch turns a success into a refusal, so the way back to the full analysis can be
  // exercised at will.
  if (info[0] == 0 && qgdebg::is_on(qgdebg::pretend_pivot_reuse_fails)) {
    info[0] = -7;
    out("\\\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\\\n");
  }
  if (info[0] != 0) {
    ++kp.refused;
    // The factorisation has overwritten the arrays, so the entries must be put back before the
    // analysis can read them. keep_moved then notes that ikeep1 can no longer be taken for the
    // recorded KEEP.
    known_pivots::restore(g.eqcoef.data(), g.eqrow.data(), g.eqcol.data());
    known_pivots::keep_moved();
    return false;
  }
  kp.keep_in_place = true;  // the refactorisation leaves KEEP as it was
  known_pivots::adopt_step_order();
  // The left-hand side is now the record's: the step's entries and zeros for
  // the recorded entries it lacks, in the recorded order.
  c.lhsnz = kp.ne;
  c.npat = kp.npat;
  lu::out_t(" Reusing permutations for zero free diagonal");
  lu::out_t(" Reusing strong connect permutations");
  lu::out_t(" ReUse of pivots successful");
  if (pf.rcpu) {
    out("  [CPU time for KRLU analysis is " + lu::f122(t1 - clock.xxx1) + " seconds.]");
    krrelaps("  Elapsed time for  KRLU analysis is:", " ", " ", " ", clock.year1, clock.day1, clock.seconds1,
             c.errmes);
  }
  auto& big = lu_memory::qgnzbg();
  // The largest count of the run is kept; arrays are sized for the widest step, not the latest.
  big.lhsnzbig = std::max(big.lhsnzbig, c.lhsnz);
  out(" [Calling MA48BG.]");
  kraprw("during call to MA48B", " ", c.errmes);
  if (qgdebg::is_on(qgdebg::pivot_reuse_messages)) out("(Reusing pivots successful in MA48B.)");
  // The figures of the factorisation of this structure with JOB = 1, which
  // this one repeats.
  std::copy(kp.info.begin(), kp.info.end(), c.info.begin());
  c.rinfo = kp.rinfo;
  // Must follow the copy into c.info, from which both of these calls take the size needed.
  storage_figures(c, mmnzorig, mmnz1orig);
  closing_lines(c, clock);
  return true;
}

// Step 16: the own analysis and the MA48 factorisation. False when the step
// returns from here.
bool factorize_matrix(call& c) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const auto& pf = qgpf1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  c.job = 1;
  // The pivot threshold chosen for the run applies to the analysis alone; it is set to zero again
  // before the factorisation.
  c.cntl[1] = pf.uma28;
  ma48_analysis::stage_clock clock;
  clock.start(c.errmes);
  out("\\\\n (Calculating the LU decomposition.)");
  kr_output::write_out();
  kraprw("before call to KRLU analysis", " ", c.errmes);
  // The pivots of the step before, when this step has its pattern and every
  // pivot passes the reuse test; otherwise (the left-hand side put back) the
  // analysis as usual, whose structure is kept for the steps that follow.
  const bool reusing = pf.rupiv && m_ma50flo::vars().attempt_reuse && !cp_state_changed();
  const bool keeping = pf.rupiv && !known_pivots::vars().resting;
  // A true result from the reusing route ends the work here, and the status decides between
  // success and failure. A false one falls through to the analysis with the matrix restored.
  if (keeping && reusing && known_pivot_factorisation(c, clock)) return !c.errmes.is_error();
  if (keeping) {
    // The pattern must be noted before ma48a_clean, which rearranges the row and column arrays in
    // place.
    known_pivots::note_input(totrow, c.lhsnz, c.npat, g.eqrow.data(), g.eqcol.data());
  } else {
    // Drops the record so that a later step cannot match a pattern that is no longer kept up to
    // date.
    known_pivots::forget();
  }
  // Stays without a value unless the analysis hands back a list of dependent columns; it is
  // printed only then.
  std::optional<std::vector<std::int32_t>> lindepj;
  ma48mod::ma48a_clean(totrow, totrow, c.lhsnz, c.job, g.mmnz48, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(),
                       mv.ikeep1->data(), c.cntl.data(), c.icntl.data(), c.info.data(), c.rinfo, lindepj,
                       cp_state_changed(), c.npat);
  kraprw("during call to KRLU analysis", " ", c.errmes);
  float t1 = 0.0f;
  krcpu(t1);
  if (pf.rcpu) {
    out("  [CPU time for KRLU analysis is " + lu::f122(t1 - clock.xxx1) + " seconds.]");
    krrelaps("  Elapsed time for  KRLU analysis is:", " ", " ", " ", clock.year1, clock.day1, clock.seconds1,
             c.errmes);
  }
  const describers d{&describe_variable, &describe_equation};
  // Nothing dropped, summed or found singular: the structure may serve the
  // next step of this pattern.
  const bool analysed_plainly = c.info[0] == 0 && c.info[10] == 0 && c.info[11] == 0;
  if (c.info[0] != 0) {
    // The dependent columns are listed first, because lniflg and the tests after it may end the
    // step.
    if (lindepj) print_identified_lindep(*lindepj, c.a.ludecomposetranspose, d);
    const std::string namec = c.a.caller == "mv" ? "MMNZ1 declared in MOVRIK Include file MVINC"
                                                 : "MMNZ1 declared in the main program";
    lu_failures::lniflg(c.a.caller, "ma48a", 0, c.info, "m", g.mmnz1, namec, g.mmnz, "MMNZ", 0, 0, c.errmes);
    // For -4 the singularity report is printed from info[9] and the permutations in ikeep1, and
    // the step ends whatever the status says.
    if (c.info[0] == -4) {
      print_singularity_report(c.info[9], totrow, *mv.ikeep1, d);
      return false;
    }
    // A 2 ends the step too, even with no error in the status. Other nonzero outcomes continue
    // unless lniflg turned them into an error.
    if (c.info[0] == 2) return false;
    if (c.errmes.is_error()) return false;
  }
  clock.factorisation_start(c.errmes);
  // Taken after the analysis, so only growth during the factorisation itself sets off a new memory
  // report.
  const std::int32_t mmnzorig = g.mmnz, mmnz1orig = g.mmnz1;
  auto& big = lu_memory::qgnzbg();
  big.lhsnzbig = std::max(big.lhsnzbig, c.lhsnz);
  // Clears the threshold that the analysis used, as the reusing route does in its own copy of the
  // controls.
  c.cntl[1] = 0.0f;
  kraprw("before call to MA48B", " ", c.errmes);
  out(" [Calling MA48BG.]");
  kr_output::write_out();
  // Factorises in place: from here on eqcoef and eqrow hold factors, no longer the entries of the
  // left-hand side.
  ma48bg(totrow, totrow, c.lhsnz, c.job, g.eqcol.data(), mv.ikeep1->data(), c.cntl.data(), c.icntl.data(),
         mv.simrw->data(), mv.iww->data(), c.info.data(), c.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(),
         c.errmes);
  kraprw("during call to MA48B", " ", c.errmes);
  storage_figures(c, mmnzorig, mmnz1orig);
  // A structure is recorded only if both the analysis and the factorisation went through without
  // remark. In all other cases the record is dropped, so the next step cannot pair its pattern
  // with unfit pivots.
  if (c.info[0] == 0 && analysed_plainly && keeping && c.icntl[7] == 0) {
    known_pivots::note_factors(c.lhsnz, g.eqcol.data(), mv.ikeep1->data(), g.eqrow.data(),
                               static_cast<std::int32_t>(std::min<std::int64_t>(c.info[3], static_cast<std::int64_t>(g.eqrow.size()))), c.info.data(),
                               c.rinfo);
  } else {
    known_pivots::forget();
  }
  // A nonzero outcome is reported, but only an error status stops the step; after a mere warning
  // the closing lines still follow.
  if (c.info[0] != 0) {
    const std::string namec = c.a.caller == "mv" ? "MMNZ1 declared in MOVRIK Include file MVINC"
                                                 : "MMNZ1 declared in the main program";
    lu_failures::lniflg(c.a.caller, "ma48b", 0, c.info, "m", g.mmnz1, namec, g.mmnz, "MMNZ", 0, 0, c.errmes);
    if (c.errmes.is_error()) return false;
  }
  closing_lines(c, clock);
  return true;
}

// Steps 19 and 20: the size of the solution against the previous pass, the
// Newton report, and after the first step the shocks read again.
void after_the_solve(call& c) {
  auto& a = c.a;
  const std::int32_t totrow = a.step.totrow();
  auto cum = a.step.cumcol();
  float curas = 0.0f;
  double nmd = 0.0;
  // Column 1 of the cumulative results gives both measures: values 3 and -4 give a sum of 7 and a
  // norm of 5. The squares are added in double precision to limit rounding over many variables.
  for (std::int32_t i = 1; i <= totrow; ++i) {
    curas += std::fabs(cum(i, 1));
    nmd += static_cast<double>(cum(i, 1)) * static_cast<double>(cum(i, 1));
  }
  const float curnm = static_cast<float>(std::sqrt(nmd));
  if (a.kstepa > 1 && a.newtan != 'n') {
    const float prevas = *a.prevas;
    // The sum may halve or double without remark: after 10 on the previous pass, anything from 5
    // to 20 is accepted. Newton corrections take the other branch, since their size is not
    // comparable with that of a full pass.
    if (curas < 0.5f * prevas || curas > 2.0f * prevas) {
      out("\\\\n %%WARNING. Variation in endogenous values between this\\\\n   and the previous pass may indicate "
          "nonconvergence of the solutions.");
      out(" Sum of absolute values of the endogenous variables on pass " + num(a.kstepa) + " is " + real_num(curas) +
          "\\\\n  while this sum was " + real_num(prevas) + " on the previous pass.");
      krmanref::manreftt("krd3.12.6.2", "[See section 12.6.2 of KRD-3 for more information.]", c.errmes);
      // The text begins with W, so it is no error and the run goes on.
      c.errmes.set("W-Variation in solutions between passes");
      termination::krwrn("in", "convergence", 1);
    }
  } else if (a.kstepa > 1) {
    // Where no counter was supplied, 0 is printed as the correction number.
    out("\\\\n [After Newton correction number " + num(a.newtcn ? *a.newtcn : 0) + " after " +
        num(qgrun1::vars().kstep) + " Euler steps.]");
    out(" Sum of absolute values of endogenous variables for Newton correction is " + real_num(curas) +
        ".\\\\n The norm of this Newton correction vector is " + real_num(curnm) + ".\\\\n");
  }
  *a.prevas = curas;
  // Only the first step reads the shocks again; later steps end here, after their sum has been
  // stored for the next comparison.
  if (a.kstepa > 1) return;
  // The shares of the following steps.
  const auto& r = qgrun1::vars();
  const std::int32_t swkun = qgun1::vars().swkun;
  krrew(swkun, c.errmes);
  if (a.newtan != 'u' && a.newtan != 'c') return;
  // A copy is changed, so the settings held by the caller stay as they were.
  closure_shocks::pass_setting set = a.approximate_steps;
  set.sidone = a.sidone;
  set.silen = a.silen;
  set.autacc = a.autacc;
  set.cpdoac = cplog::vars().cpdoac;
  shock_passes::pass_shares(tag, swkun, c.shrdhd, {r.kstep, a.kstepa, r.nstep, r.ksint, r.nsint, r.kmstsl}, set,
                            a.newtan, a.step, c.errmes);
}

// The body of one try; returns true to run the try again (the store grew for
// an old LU file).
bool one_try(call& c) {
  auto& a = c.a;
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& sim = mvinc1::sim();
  auto& pf = qgpf1::vars();
  auto& lg = qglg1::vars();
  auto& un = qgun1::vars();
  const auto& r = qgrun1::vars();
  // Step 2.
  c.shrdhd = cplog::vars().cpdoac ? "SHCI" : "SHOC";
  // Reset at the start of each try, a repeated one included.
  nwnz::vars().nwalnz = false;
  // Step 3: an old LU file.
  if (c.firstcalcinsint && r.ksint == 1 && lg.luop) {
    // The object names the file being read and lives to the end of this block, so the message
    // added below falls within its scope.
    const termination::reading_run_file reading("an LU file", un.envun);
    if (!file_has(un.envun, "MA48", c.errmes)) {
      termination::reading_run_file::say("holds no LU decomposition made by MA48.");
      out(" %% Old LU file is not from MA48. So please adjust");
      out("    \"M28\" flag in from your Command file and rerun this.");
      termination::status_stop(tag, "E-LU not from MA48", termination::user_err_id, c.errmes);
      return false;
    }
    const bool scaled = file_has(un.envun, "SCAL", c.errmes);
    if (scaled && !a.scaleq) out("\\\\n Scaling the equations since this was done when producing the LU file.)\\\\n");
    if (!scaled && a.scaleq) out("\\\\n Not scaling the equations since this happened when producing the LU file.\\\\n");
    // The file overrules the run's own setting, because the factors in it belong to a scaled or an
    // unscaled matrix. Step 14 compares the two again after reading.
    a.scaleq = scaled;
    // The header searches moved the file, and step 14 reads it from the start.
    krrew(un.envun, c.errmes);
  }
  // Step 4.
  c.uwfref = false;
  c.lhscst = c.lhsrst = 1;
  // With automatic accuracy the LU file is left open after the first subinterval's read and is
  // closed here when a later subinterval begins.
  if (a.autacc && r.ksint > 1 && lg.luop) {
    clseq(un.envun, "keep", c.errmes);
    lg.luop = false;
  }
  // Step 5.
  ma48i(c.cntl.data(), c.icntl.data());
  // Must come after ma48i, which fills the control arrays with defaults and would overwrite this
  // value.
  c.cntl[2] = m_ma50flo::vars().lutreataszero;
  if (a.autacc && c.veryfirststep) qgpiv2lh2::vars().piv2lh2valid = false;
  // Step 6.
  if (a.kstepa == 1 && r.kmstsl > 1) {
    // Further solutions of the first step are already in mstsol, so they are copied, one column
    // more than nsubto(), and nothing is factorised. after_the_solve still runs, to store the sum
    // for the next pass and to read the shocks.
    auto cum = a.step.cumcol();
    auto ms = a.step.mstsol();
    for (std::int32_t i = 1; i <= a.step.totrow(); ++i)
      for (std::int32_t k = 1; k <= a.step.nsubto() + 1; ++k) cum(i, k) = ms(i, k, r.kmstsl);
    after_the_solve(c);
    return false;
  }
  // Step 7.
  if (c.firstcalcinsint && r.ksint == 1) {
    incpar(sim.totrow, a.step.mbncol(), "MBNCOL", c.errmes);
    if (c.errmes.is_error()) return false;
  }
  // Steps 8 and 9: the condensed-variable tables, and the system from the
  // Equations file.
  if (!step_driver::condensed_tables_and_equations_file(c.a, qgmnz::vars().mmnz48, c.errmes)) return false;
  output_sim_info(a.kstepa, g.eqnz, r.nsint, a.npassa, r.ksint);
  // Step 11.
  if (a.rhonew && c.firstcalcinsint && a.rustp1) {
    const std::int32_t ewkun = un.ewkun;
    krrew(ewkun, c.errmes);
    // The count is checked before the loop, which would otherwise write past the end of the
    // arrays.
    if (a.strhnz > g.mmnz || a.strhnz > g.minmmnz) {
      termination::status_stop(tag, "E-STRHNZ exceeds MMNZ", termination::prog_err_id, c.errmes);
      return false;
    }
    for (std::int32_t k = 1; k <= a.strhnz; ++k) {
      int ios = 0;
      lu_intake::read_entry(ewkun, g.eqcoef[at(k)], g.eqrow[at(k)], g.eqcol[at(k)], ios);
      if (ios != 0) {
        termination::read_stop(tag, ios, ewkun, c.errmes);
        return false;
      }
    }
    // Sorts the entries by column and sets the start of each column in colptr.
    mc20a(sim.totcol, a.strhnz, g.eqcoef.data(), g.eqrow.data(), a.step.colptr().data(), g.eqcol.data(), 0);
    // The extra pointer closes the last column: with 500 entries it is 501, so column j runs from
    // colptr(j) to colptr(j+1) - 1 for the last column too.
    a.step.colptr()[at(sim.totcol + 1)] = a.strhnz + 1;
  }
  // Step 12.
  step_rhs::qgsim1(step_driver::rhs_args(a), a.step, c.errmes);
  if (c.errmes.is_error()) return false;
  // Step 13.
  c.uselu = r.ksint == 1 && c.firstcalcinsint && lg.luop;
  // True as long as the matrix still has to be factorised. Reading finished factors, from the work
  // file here or from the LU file in step 14, clears it and skips steps 15 to 17.
  bool fresh = true;
  // With an old LU file and neither refinement nor a check of the equations, the run's own matrix
  // is not needed, so only its count is taken. If either is wanted, the matrix is prepared in the
  // last branch even though the factors come from the file.
  if (c.uselu && !pf.itref && !pf.wrnens) {
    c.lhsnz = c.lhnzor = g.eqnz;
  } else if (a.rustp1 && c.firstcalcinsint && !c.uselu) {
    pivot_work_file::lu_arrays lu{g.eqcoef, g.eqrow, g.eqcol, *mv.ikeep1,
                                  mv.rscal ? std::span<float>(*mv.rscal) : std::span<float>(),
                                  mv.cscal ? std::span<float>(*mv.cscal) : std::span<float>(),
                                  g.mmnz, g.mmnz1, g.mmnz2, g.mmnz48};
    const auto st = pivot_work_file::read_stored_lu(un.pwkun, sim.totrow, true, a.scaleq, false, false, lu, c.errmes);
    if (c.errmes.is_error()) return false;
    c.lhsnz = c.lhnzor = st.lhsnz;
    fresh = false;
  } else {
    if (!prepare_lhs(c)) return false;
  }
  // Factors from an LU file or the LU work file bring their own KEEP.
  if (c.uselu || !fresh) known_pivots::keep_moved();
  if (c.uselu) {
    // Step 14: the old LU file.
    if (r.ksint != 1 || r.kmstsl != 1) {
      termination::status_stop(tag, "E-USELU should not be true", termination::prog_err_id, c.errmes);
      return false;
    }
    if (!r.usoebc) {
      termination::status_stop(tag, "E-Expect USOEBC true for LNRNLU", termination::prog_err_id, c.errmes);
      return false;
    }
    const termination::reading_run_file reading("an LU file", un.envun);
    bool luse48 = false;
    std::int32_t lunzf = 0;
    // Only the kind and size of the stored factors are fetched here, so the arrays can be enlarged
    // before lnrlu fills them.
    lu_file::lnrnlu(un.envun, luse48, lunzf, c.errmes);
    if (c.errmes.is_error()) return false;
    if (!luse48) {
      termination::reading_run_file::say("holds no LU decomposition made by MA48.");
      termination::status_stop(tag, "E-LU must be done with ma48 to use new koramel routines",
                               termination::user_err_id, c.errmes);
      return false;
    }
    auto& mn = lnnz2::vars();
    mn.minnz = std::max(mn.minnz, lunzf);
    mn.minnz1 = std::max(mn.minnz1, lunzf);
    // If the file needs 1500 places and the arrays have 1000, both sizes are asked for at 1500 and
    // the whole try is repeated, because the system was already built in the old arrays. The
    // second try passes this test once both arrays have reached that size.
    if (g.mmnz < lunzf || g.mmnz1 < lunzf) {
      auto& nw = nwnz::vars();
      nw.nwmnz = nw.nwmnz1 = lunzf;
      qgmnz::allmnz("e", nw.nwmnz, nw.nwmnz1, c.errmes);
      if (c.errmes.is_error()) return false;
      ++nw.nmnzal;
      ++g.numnwalnz;
      ma48_analysis::memory_report_now(a.autacc, sim.pgdsim, false, true, c.errmes);
      out("\\\\n (Redoing simulation with MMNZ allocation number " + num(g.numnwalnz) + ".)\\\\n");
      nw.nwalnz = true;
      return true;
    }
    // The run's own equations stay the ones the solution is refined on and
    // checked against.
    if (pf.itref || pf.wrnens) {
      // Must come before lnrlu, which writes the file's factors over the run's own entries.
      step_solve::keep_own_lhs(c.lhsnz, a.ludecomposetranspose, fio::name_of(un.envun).value_or(""));
    }
    const lu_file::lu_in in{std::span<float>(g.eqcoef).first(static_cast<std::size_t>(g.mmnz48)),
                            std::span<std::int32_t>(),
                            std::span<std::int32_t>(g.eqrow).first(static_cast<std::size_t>(g.mmnz48)),
                            *mv.ikeep1,
                            mv.rscal ? std::span<float>(*mv.rscal) : std::span<float>(),
                            mv.cscal ? std::span<float>(*mv.cscal) : std::span<float>(),
                            c.lhscst,
                            c.lhsnz};
    const auto rd = lu_file::lnrlu(un.envun, sim.totrow, in, c.errmes);
    if (c.errmes.is_error()) return false;
    // Compares the scaling found while reading the factors with the flag set from the headers in
    // step 3; a difference would mean solving with the wrong scaling.
    if (rd.scaleq != a.scaleq) {
      termination::status_stop(tag, "E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, c.errmes);
      return false;
    }
    // Without automatic accuracy the file has served its purpose and is closed; otherwise step 4
    // closes it in a later subinterval.
    if (!a.autacc) {
      clseq(un.envun, "keep", c.errmes);
      lg.luop = false;
    }
    fresh = false;
  }
  if (fresh) {
    // Step 15.
    out(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
    // Each growth costs a repeated try, so the user is pointed to a larger starting size.
    if (g.numnwalnz > 0) {
      out(" [Have been " + num(g.numnwalnz) +
          " extra reallocations of MMNZ,MMNZ1. This may be\\\\n   slowing down this sim considerably. A suitable\\\\n   "
          "\"start with MMNZ = <value> ;\" statement\\\\n    may speed things up.]");
      krmanref::manreftt("krd3.13.3", "[See section 13.3 of KRD-3.]", c.errmes);
    }
    if (cplog4::vars().autac0) {
      // sidone and silen are fractions of the whole simulation: 0.25 is printed as 25 percent.
      out(" [Completed " + real_num(static_cast<float>(100.0 * a.sidone)) + " percent of the whole sim. Subint " +
          num(r.ksint) + " will do " + real_num(static_cast<float>(100.0 * a.silen)) + ".]");
    }
    if (m_ma50flo::vars().krluoptimize) {
      tuning_arrays arr{sim.totrow, *mv.ikeep1, *mv.simrw, *mv.iww};
      optimize_factorization(c.lhsnz, pf.uma28, c.info.data(), c.icntl.data(), c.cntl.data(), c.errmes, arr);
      // The test is the run: it writes no results, so the files the run
      // opened for them are undone (the LOG keeps the recommendation).
      termination::krstop_writing_nothing(c.errmes.view());
    }
    // The pattern that reuse works on: what earlier steps had and this one
    // lacks, and what the equations computed as zero, enters the analysis
    // after the entries, as positions of the pattern only.
    if (pf.rupiv) {
      // Half of the smallest array is the limit, as the factorisation needs two places for each
      // entry, the rule that prepare_lhs checks. With a smallest array of 3000, a matrix of 1000
      // entries can be widened to at most 1500.
      const std::int64_t room = std::min({g.mmnz, g.mmnz1, g.mmnz2, g.mmnz48}) / 2;
      const std::int32_t own = c.lhsnz;
      c.lhsnz = reuse_pattern::widen(sim.totrow, own, room, g.eqcoef.data(), g.eqrow.data(), g.eqcol.data(),
                                     m_ma50flo::vars().attempt_reuse && !cp_state_changed(),
                                     ma48mod::vars().diag_perm, a.ludecomposetranspose);
      // The added positions lie behind the real entries, so a count is enough to mark them: 1000
      // widened to 1040 gives 40.
      c.npat = c.lhsnz - own;
    }
    // Step 16.
    if (!factorize_matrix(c)) return false;
    // Step 17.
    if (a.autacc && c.firstcalcinsint && !qgdebg::is_on(qgdebg::no_pivot_work_file)) {
      // The factors of a subinterval's first calculation go to the pivot work file with a fixed
      // place, step 1 and solution 1, whatever flags the run itself has.
      pivot_work_file::step_place p;
      p.kstepa = 1;
      p.kmstsl = 1;
      p.ksint = r.ksint;
      p.rupiv = false;
      p.autacc = true;
      p.rustp1 = false;
      p.scaleq = a.scaleq;
      pivot_work_file::write_ma48_block(
          un.pwkun, p,
          {.l = c.info[3],
           .lhsnz = c.lhsnz,
           .n = sim.totrow,
           .eqrow = g.eqrow,
           .eqcol = g.eqcol,
           .ikeep1 = *mv.ikeep1,
           .eqcoef = g.eqcoef,
           .rscal = mv.rscal ? std::span<const float>(*mv.rscal) : std::span<const float>(),
           .cscal = mv.cscal ? std::span<const float>(*mv.cscal) : std::span<const float>()},
          step_driver::saved().marks, c.errmes);
      if (c.errmes.is_error()) return false;
    }
    // The LU file for later runs is written only in the first calculation of the first
    // subinterval.
    if (r.ksint == 1 && c.firstcalcinsint && lg.savelu) {
      lu_file::lu_out lu;
      lu.use48 = true;
      lu.u = pf.uma28;
      lu.nendog = sim.totrow;
      // The size that the factorisation reported is stored as the extent of the factors.
      lu.idisp[1] = c.info[3];
      lu.a = std::span<const float>(g.eqcoef).first(static_cast<std::size_t>(g.mmnz1));
      lu.irn = std::span<const std::int32_t>(g.eqrow).first(static_cast<std::size_t>(g.mmnz));
      lu.icn = std::span<const std::int32_t>(g.eqcol).first(static_cast<std::size_t>(g.mmnz2));
      lu.ikeep1 = *mv.ikeep1;
      lu.scaleq = a.scaleq;
      if (mv.rscal) lu.rscal = *mv.rscal;
      if (mv.cscal) lu.cscal = *mv.cscal;
      lu_file::lnwlu(un.saveun, krbas1::vars().programenvfilewritetype.view(), lu, c.errmes);
      if (c.errmes.is_error()) return false;
      kriefn(0, un.saveun, " New LU file is", c.errmes);
      clseq(un.saveun, "keep", c.errmes);
      // Cleared once the file is closed, so it is not written a second time.
      lg.savelu = false;
    }
  }
  // Step 18.
  step_solve::qgs3c_args sa{a.kstepa,       c.lhscst,      c.lhsrst,       c.lhnzor,      c.uwfref,
                            a.ludecomposetranspose, a.scaleq, c.cntl.data(), c.icntl.data(), c.error.data(),
                            c.info.data()};
  // From here the origin of the factors no longer matters: the solve finds them in the shared
  // arrays whether they were computed, reused or read.
  step_solve::qgs3c(sa, a.step, c.errmes);
  if (c.errmes.is_error()) return false;
  after_the_solve(c);
  // False ends the loop in qgsim_opt after success and failure alike; only the status text tells
  // them apart.
  return false;
}
}  // namespace

void qgsim_opt(step_driver::qgsim_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  call c{a, errmes};
  // Cleared once for the call and not before each try, so the status of a repeated try follows on
  // from the first.
  errmes.set("");
  const auto& r = qgrun1::vars();
  c.firstcalcinsint = a.kstepa == 1 && r.kmstsl == 1;
  c.veryfirststep = c.firstcalcinsint && a.ksinta == 1;
  // Switches reuse off in the shared state, where the widening of the pattern reads it too.
  if (!qgpf1::vars().rupiv) m_ma50flo::vars().attempt_reuse = false;
  a.use48 = true;
  // Counts Newton corrections in a row; a pass of another kind sets the counter back to 0. It
  // stands outside the loop, so a repeated try does not count twice.
  if (a.newtcn) *a.newtcn = a.newtan == 'n' ? *a.newtcn + 1 : 0;
  while (one_try(c)) {
  }
}

}  // namespace qgsim_kr
