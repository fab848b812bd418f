// The switch between the approximate and the accurate run (qgcppr) and the
// step lengths of the approximate run (qgcprs).

#include "complementarity/step_lengths.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "complementarity/run_state.h"
#include "startup/file_close.h"
#include "values/range_checks.h"

namespace complementarity {

namespace {

constexpr std::string_view tag_qgcppr = "QGCPPR";
constexpr std::string_view tag_qgcprs = "QGCPRS";

// The user's settings that only qgcppr keeps, saved on the first subinterval.
struct saved_settings {
  // Filled by an "approx" call with ksinta 1 and read by later calls of both kinds. An "accurate"
  // call before that would restore zeros and false.
  std::int32_t nmstp0 = 0;
  std::int32_t nstep = 0;
  bool extra0 = false;
  bool dowr0 = false;
  bool dods0 = false;
};
saved_settings g_saved;
// The reset assigns a fresh saved_settings, so a new field with a default initializer is covered
// without further code.
const bool g_saved_registered = run_state::add_reset([] { g_saved = saved_settings{}; });

// The single-precision fraction 0.9999995, widened: a fraction done at
// least this large counts as the whole subinterval.
constexpr double nearly_whole = static_cast<double>(0.9999995f);

// cpstot from cpsdon and cpslen, the step cut to end at 1 at most.
void end_of_step(const step_state& s) {
  s.cpstot = s.cpsdon + s.cpslen;
  // With cpsdon 0.9 and cpslen 0.25 the sum is 1.15, so cpslen becomes 0.1 and cpstot exactly 1.
  if (s.cpstot > 1.0) {
    s.cpslen = 1.0 - s.cpsdon;
    s.cpstot = 1.0;
  } else if (s.cpstot >= nearly_whole) {
    s.cpstot = 1.0;
  }
}

// The factor by which a redone step without a state change grows: the
// shorter the step, the faster.
double lengthening(double l0) {
  // The limits are widened floats: 0.001f is slightly above the double 0.001, so a step of exactly
  // 0.001 grows by 1.08, not 1.01.
  if (l0 >= static_cast<double>(0.001f)) return static_cast<double>(1.01f);
  if (l0 >= static_cast<double>(1.0E-4f)) return static_cast<double>(1.08f);
  if (l0 >= static_cast<double>(1.0E-5f)) return static_cast<double>(1.15f);
  return static_cast<double>(1.3f);
}

// Narrows for messages only; the step state itself stays in double.
std::string real(double v) { return kr_output::real_text(static_cast<float>(v)); }

}  // namespace

void qgcppr(std::string_view which, const run_facts& f, const run_settings& s, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcppr);
  if (which == "approx") {
    if (f.ksinta == 1) {
      if (f.usoebc) {
        kr_output::out(R"(\\n %% Cannot use existing Equations and BCV file\\n   when model contains complementarities.)");
        termination::status_stop(tag_qgcppr, "E-Using old Eq/BCV not allowed with complementarities",
                                 termination::user_err_id, errmes);
        return;
      }
      if (!f.dolev) {
        kr_output::out(R"(\\n %% You must calculate levels results \\n   when model contains complementarities.\\n  Remove )"
                       "\"levels results = no ;\" statement from CMF file.");
        termination::status_stop(tag_qgcppr, "E-Ignoring levels results not allowed with complementarities",
                                 termination::user_err_id, errmes);
        return;
      }
      // These copies must be taken before the assignments below overwrite the same variables
      // through the references in s.
      g_saved.nmstp0 = s.nmstps;
      g_saved.nstep = 0;
      // Step counts 2, 4 and 6 give 12, the number of Euler steps used when cpstar is not
      // positive.
      for (std::int32_t i = 0; i < s.nmstsl; ++i) g_saved.nstep += s.mstsl[static_cast<std::size_t>(i)];
      g_saved.extra0 = s.extrap;
      g_saved.dowr0 = s.dowr;
      g_saved.dods0 = s.dods;
    }
    s.method = "euler";
    s.nmstsl = 1;
    if (!f.cpskac) s.nmstps = 1;
    s.mstsl[0] = f.cpstar > 0 ? f.cpstar : g_saved.nstep;
    s.autacc = false;
    s.extrap = false;
    // With an accurate run to follow, writes and displays are held back here unless asked for at
    // all steps; "accurate" restores them.
    if (!f.cpskac) {
      if (!f.wtalls) s.dowr = false;
      if (!f.dsalls) s.dods = false;
    }
    kr_output::out(R"(\\n ===> Beginning approximate complementarity run ()" + kr_output::num(s.mstsl[0]) +
                   "-step Euler).");
    return;
  }
  if (which == "accurate") {
    const auto& in1 = cpin1::vars();
    s.method = cpch1::vars().meth0.view();
    s.nmstsl = in1.nmsts0;
    s.nmstps = g_saved.nmstp0;
    // mstsl must have room for nmsts0 entries; entry 0 held the Euler step count until now.
    for (std::int32_t i = 0; i < in1.nmsts0; ++i) {
      s.mstsl[static_cast<std::size_t>(i)] = in1.mstsl0[static_cast<std::size_t>(i)];
    }
    s.autacc = cplog4::vars().autac0;
    s.extrap = g_saved.extra0;
    s.dowr = g_saved.dowr0;
    s.dods = g_saved.dods0;
    s.svef = false;
    kr_output::out(R"(\\n ===> Beginning accurate complementarity calculation.\\n)");
    return;
  }
  termination::status_stop(tag_qgcppr, "E-Unexpected WHICH", termination::prog_err_id, errmes);
}

void qgcprs(const step_state& s, bool cpskac, double cpslor, float cpslmf, bool strhs, std::int32_t& strhnz,
            std::int32_t ewkun, std::int32_t& lfnowr, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcprs);
  if (!s.cprdos) {
    s.cprds2 = false;
    // Must come before cpslen is replaced by the standard length for the next step.
    s.cpsdon += s.cpslen;
    if (s.cpsdon < 1.0) {
      s.cpslenprev = s.cpslen;
      s.cpslen = cpslor;
      end_of_step(s);
    }
    return;
  }
  // Kept because both the new length and the new cpslfr are measured against the old length.
  const double l0 = s.cpslen;
  const bool lengthened = s.cprds2;
  if (lengthened) {
    s.cpslen = l0 * lengthening(l0);
  } else {
    s.cpslen = l0 * s.cpslfr;
    if (!qgdebg::is_on(qgdebg::cp_no_minimum_shortening)) {
      // With l0 0.2, cpslfr 0.3 and cpslmf 0.5 the larger fraction wins, and the new length is
      // 0.1.
      s.cpslen = l0 * static_cast<double>(std::max(static_cast<float>(s.cpslfr), cpslmf));
    }
  }
  end_of_step(s);
  // Taken after end_of_step so that a cut length counts. Lengthening multiplies the ratios: a step
  // shortened from 0.2 to 0.1 has cpslfr 0.5, and growing it to 0.101 gives 0.505, still relative
  // to 0.2.
  s.cpslfr = lengthened ? s.cpslen / l0 * s.cpslfr : s.cpslen / l0;
  kr_output::out(R"(\\n (Redoing this step to change state more gradually.))");
  kr_output::out(" Have completed " + real(s.cpsdon) + R"( of the approximate run so far.\\n Will have done )" +
                 real(s.cpstot) + R"( by the end of this (redone) step.\\n)");
  if (qgdebg::is_on(qgdebg::cp_step_length_report)) kr_output::out("  [CPSLEN=" + real(s.cpslen) + ".]");
  if (strhs) {
    strhnz = 0;
    // If the rewind fails, the return leaves lfnowr as it was, though strhnz is already 0 and the
    // step length changed.
    krrew(ewkun, errmes);
    if (errmes.is_error()) return;
  }
  if (cpskac) lfnowr = 0;
}

}  // namespace complementarity
