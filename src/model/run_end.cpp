// The closing steps of a simulation at the end of the run.

#include "model/run_end.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "closure/shock_check.h"
#include "fileio/fio.h"
#include "base/krrun.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "simstep/step_records.h"
#include "startup/krmanref.h"
#include "tables/qgbas1.h"

namespace trov::run_end {
namespace {

// Prints the closing messages of a run from counters and flags held in shared records, and raises
// its two error stops through the status reference the caller passes in. Little is computed here:
// a fill ratio, the largest of three residual ratios, and one minimum size that is replaced when
// MA48 was not used. That replacement is written back by lu_store_notes, so report_file_sizes
// gives the adjusted MINNZ2 only when it is called afterwards. Explanations are printed before the
// matching stop is raised, since the stop itself carries just a short error text.
constexpr std::string_view qgprog_errors = "QGPROG";

using kr_output::out;

using kr_output::real_text;

// The larger of two values; a NaN gives way to the other value.
float larger(float a, float b) {
  if (std::isnan(a)) return b;
  // This test cannot be left to the comparison below: 2.0 > NaN is false, so larger(2.0, NaN)
  // would return the NaN and lose the valid figure.
  if (std::isnan(b)) return a;
  return a > b ? a : b;
}

// A later LU decomposition of the own path that needed more than twice the
// storage of the first: its pivot ordering, resumed where a pivot of the step
// before failed the reuse test, filled far more than the first's. The two
// statements that change that, and the figures.
void later_lu_fill_note() {
  const auto& mn = lnnz2::vars();
  // At least two decompositions are needed for a comparison, and a positive first size keeps the
  // division below defined. The doubling is done in 64 bits so that a large first count cannot
  // overflow. The limit is strict: with a first size of 1000, a later 2000 prints nothing, while
  // 2001 prints the note with the ratio rounded to 2.0.
  if (mn.own_lus < 2 || mn.first_own_lu <= 0 ||
      static_cast<std::int64_t>(mn.largest_later_lu) <= 2 * static_cast<std::int64_t>(mn.first_own_lu)) {
    return;
  }
  const double times = static_cast<double>(mn.largest_later_lu) / static_cast<double>(mn.first_own_lu);
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.1f", times);
  out(R"(\\n %% NOTE. LU decomposition )" + std::to_string(mn.largest_later_at) + " of " + std::to_string(mn.own_lus) +
      " needed MMNZ=" + std::to_string(mn.largest_later_lu) + R"(,\\n   )" + ratio +
      " times the first LU decomposition's " + std::to_string(mn.first_own_lu) + ".");
  out(R"(   A later LU decomposition reuses the pivots of the step before until\\n)"
      R"(   one fails the stability test, then orders the rest afresh; with the\\n)"
      R"(   search depth of this run that ordering can fill far beyond the first,\\n)"
      R"(   and such decompositions take more time and memory than the first.\\n)"
      R"(   The statement "KRLUSearchDepth = 512 ;" (a deeper search) or\\n)"
      R"(   "KRLUHarwellReuseU = 0.001 ;" (more pivots reused) usually keeps them\\n)"
      R"(   near the first; see the user guide, "Large bases".)");
}

}  // namespace

// Pairwise folding makes the position of a NaN irrelevant: for (NaN, 0.02, 0.01) the inner call
// gives 0.02, which the outer call keeps.
float largest_residual_ratio(float r1, float r2, float r3) { return larger(larger(r1, r2), r3); }

void lu_store_notes(bool simulating, bool use48, termination::status_ref st) {
  const auto& k = krbas1::vars();
  // The total is looked at only when processor times are known; otherwise the note is left out
  // whatever the field holds.
  if (k.pgknowscputimes && k.totalcpuforcompressionsma48a > 150.0f) {
    out(R"(\\n Total CPU time for compressions in MA48A was about )" + real_text(k.totalcpuforcompressionsma48a) +
        R"( seconds.\\n  You might like to consider not allowing compressions\\n   (though larger values of MMNZ may then be needed).)");
    krmanref::manreftt("krd5.5.2.1", "[See section 5.2.1 of KRD-5.]", st);
  }
  // The compression note above can appear for any run. Everything from here on, including the
  // change to minnz2, belongs to runs that simulated.
  if (!simulating) return;
  auto& mn = lnnz2::vars();
  // This changes the shared record and not just the printed text, so later readers of minnz2 see
  // the same figure.
  if (!use48) mn.minnz2 = mn.minnz1;
  out(R"(\\n (Minimum values for successful completion seem to be:\\n   MMNZ=)" + std::to_string(mn.minnz) +
      ", MMNZ1=" + std::to_string(mn.minnz1) + ", MMNZ2=" + std::to_string(mn.minnz2) + ".)");
  // Trailing blanks are removed before the comparison, so a padded "no" still matches and
  // suppresses the hint.
  if (fixed_text::trim_right(k.compressma48a.view()) != "no") {
    out(R"(  (But if you reset these parameters,\\n    ideally set them a few percent higher.))");
  }
  // Called ahead of the return for zero reallocations, because a later decomposition can fill
  // heavily in a run that never had to reallocate.
  later_lu_fill_note();
  const std::int32_t n = qgmnz::vars().numnwalnz;
  if (n <= 0) return;
  out(R"(\\n %% ADVICE. During this run MMNZ,MMNZ1 were\\n      reallocated )" + std::to_string(n) +
      R"( times. This may have\\n    slowed down this run considerably.)");
  const float t = k.totalcpuforreallocatesma48;
  // Normally the time must exceed 200 seconds; with the debug option any positive time is enough.
  // A total of 35 seconds is thus shown only under that option, and neither case applies when
  // processor times are unknown.
  if (k.pgknowscputimes && (t > 200.0f || (qgdebg::is_on(qgdebg::reallocation_times) && t > 0.0f))) {
    out("  These reallocations added about " + real_text(t) + R"( seconds to\\n   the total CPU time for this run.)");
  }
  out(R"(  We strongly suggest that you include an appropriate\\n    statement of the form "start with mmnz = <value> ;"\\n      in your Command file.)");
  krmanref::manreftt("krd3.13.3", "[See section 13.3 of KRD-3.]", st);
  out("  [Be guided by the minimum values shown just above.]");
}

void report_file_sizes(termination::status_ref st) {
  std::int32_t unit = 0;
  // A unit of 0 counts as having no report file even if krrpt returns true, so nothing is written
  // in that case.
  if (!krrpt(unit, st) || unit == 0) return;
  const auto& mn = lnnz2::vars();
  const auto& big = lu_memory::qgnzbg();
  const auto& k = krbas1::vars();
  const auto put = [&](const std::string& line) { kr_output::kr_to_out_1("f", unit, line); };
  put("MINNZ = " + std::to_string(mn.minnz));
  put("MINNZ1 = " + std::to_string(mn.minnz1));
  put("MINNZ2 = " + std::to_string(mn.minnz2));
  put("NUMNWALNZ = " + std::to_string(qgmnz::vars().numnwalnz));
  put("MMNZUSE = " + std::to_string(big.mmnzbig));
  put("MMNZ1USE = " + std::to_string(big.mmnz1big));
  put("MMNZ2USE = " + std::to_string(big.mmnz2big));
  if (k.pgknowscputimes) {
    // The cast drops the fraction, so 12.9 seconds is written as 12.
    put("TotalCPUForReallocatesMA48 = " + std::to_string(static_cast<std::int64_t>(k.totalcpuforreallocatesma48)));
  }
}

// Explains without raising a stop of its own, which lets the caller close the run's files before
// it calls structurally_singular_stop.
void structurally_singular_report(termination::status_ref st) {
  out(R"(\\n %% LHS Matrix was structurally singular and have\\n   modified one or more equations in order to solve the model.)");
  krmanref::manreftt("krd3.15.2", "[See section 15.2 of KRD-3.]", st);
  out(R"(  Check the LOG file to see the details.\\n  Keep this in mind when looking at the simulation\\n   results and updated data.\\n)");
}

void structurally_singular_stop(termination::status_ref st) {
  // The results of the modified equations are complete and are for the
  // user to look at: the files of the run that its closing kept stay though
  // the run ends with the error (the end of the run commits them).
  fio::keep_closed_at_error_end();
  termination::status_stop(qgprog_errors, "E-LHS Structurally Singular", termination::user_err_id, st);
}

void residual_ratio_line(bool servant, termination::status_ref) {
  auto& b = qgbas1::vars();
  // The result is stored before it is printed, so the shared record and the message carry the same
  // figure.
  b.maxresidratwholesim = largest_residual_ratio(b.maxresidrat1wholesim, b.maxresidrat2wholesim, b.maxresidrat3wholesim);
  out(std::string(servant ? R"(\\n Maximum residual ratio from this servant is )"
                          : R"(\\n Maximum residual ratio across whole simulation is )") +
      real_text(b.maxresidratwholesim) + R"(\\n)");
}

void shock_solution_stop(termination::status_ref st) {
  const auto& c = shock_check::vars();
  out(" ");
  for (const auto& line : c.shsolcheckmess) {
    // Entries that are blank after trimming are skipped, so a short explanation leaves no empty
    // lines in the output.
    const std::string_view t = fixed_text::trim_right(line.view());
    if (!t.empty()) out(std::string(t));
  }
  out(" [Size of error is " + real_text(c.shsolcheckerrorreal) + ".]");
  // A single error needs no total. With a count of 3 the total is printed, and the text above
  // still describes only the first.
  if (c.numshsolfatalerrors > 1) {
    out("There were a total of " + std::to_string(c.numshsolfatalerrors) +
        " such errors during the run.The information above relates to the first of these.");
  }
  out("Sorry, the above probably indicates a bug in this program.");
  // Under this option the function returns without raising the stop, so the caller carries on; the
  // explanation has already been printed by then.
  if (qgdebg::is_on(qgdebg::go_on_after_internal_error)) {
    out(" [Suppress the associated fatal error.]");
    return;
  }
  termination::status_stop(qgprog_errors, "E-Shock/Solution check problem", termination::prog_err_id, st);
}

}  // namespace trov::run_end
