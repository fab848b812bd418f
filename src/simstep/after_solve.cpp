// What follows the solve of a step.
#include "simstep/after_solve.h"

#include <cmath>
#include <string>

#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "closure/shock_partition.h"
#include "closure/shock_passes.h"
#include "fileio/fio.h"
#include "runfiles/qgun1.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_file_hooks.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"

namespace after_solve {

namespace {
constexpr std::string_view tag = "QGSIM";
using kr_output::out;
using kr_output::num;
// Trims the blanks on both sides of the list-directed text so that the number can stand inside a
// sentence. A text of blanks alone comes back unchanged, since there is then no first or last
// character to cut at.
std::string real(float v) {
  std::string s = ffmt::list_directed(v);
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? s : s.substr(b, e - b + 1);
}
}  // namespace

// Reads column 1 over rows 1 to totrow. Values 3 and -4 give curas 7 and curnm 5; with no rows
// both results are 0.
void solution_size(step_data::step_columns& step, float& curas, float& curnm) {
  auto cum = step.cumcol();
  double asd = 0.0, nmd = 0.0;
  for (std::int32_t i = 1; i <= step.totrow(); ++i) {
    const float v = cum(i, 1);
    asd += std::fabs(v);
    const float sq = v * v;  // each square in single precision
    nmd += sq;
  }
  curas = static_cast<float>(asd);
  curnm = static_cast<float>(std::sqrt(nmd));
}

void after_the_solve(after_args& a, termination::status_ref errmes) {
  float curas = 0.0f, curnm = 0.0f;
  solution_size(a.step, curas, curnm);
  const auto& r = qgrun1::vars();
  // The first pass has no earlier sum to be compared with, so it is neither reported nor warned
  // about.
  if (a.kstepa > 1) {
    if (a.newtan == 'n') {
      out("\\\\n [After Newton correction number " + num(a.newtcn) + " after " + num(r.kstep) + " Euler steps.]");
      out(" Sum of absolute values of endogenous variables for Newton correction is " + real(curas) +
          ".\\\\n The norm of this Newton correction vector is " + real(curnm) + ".\\\\n");
    } else {
      const float prevas = *a.prevas;
      // The limits themselves are accepted: after a sum of 10, anything from 5 to 20 passes, while
      // 4.9 or 20.1 is suspicious. After a sum of 0, only another 0 passes.
      bool suspicious = curas < ictol1 * prevas || curas > ictol2 * prevas;
      // In the approximate run of a complementarity simulation only a step
      // as long as the previous one, after no state change, is compared.
      if (suspicious && cplog::vars().cpdoap) {
        const auto cp = step_file_hooks::call(step_file_hooks::hooks().cp_step, "cp_step");
        // Two lengths count as equal within about 0.01 percent: for cpslen 0.25 the band is
        // roughly 0.249975 to 0.250025. A step of another length would change the sums by itself,
        // so the warning is dropped for it.
        const double hi = static_cast<double>(1.0001f) * cp.cpslen, lo = static_cast<double>(0.9999f) * cp.cpslen;
        suspicious = cp.cpslenpreviousstep <= hi && cp.cpslenpreviousstep >= lo && !cp.cpstatechprevstep;
      }
      if (suspicious) {
        out("\\\\n %%WARNING. Variation in endogenous values between this\\\\n   and the previous pass may indicate "
            "nonconvergence of the solutions.");
        out(" Sum of absolute values of the endogenous variables on pass " + num(a.kstepa) + " is " + real(curas) +
            "\\\\n  while this sum was " + real(prevas) + " on the previous pass.");
        krmanref::manreftt("krd3.12.6.2", "[See section 12.6.2 of KRD-3 for more information.]", errmes);
        errmes.set("W-Variation in solutions between passes");
        termination::krwrn("in", "convergence", 1);
      }
    }
  }
  *a.prevas = curas;
  if (a.kstepa == 1) {
    // The shares of the following steps.
    const std::int32_t swkun = qgun1::vars().swkun;
    fio::rewind(swkun);
    if (a.newtan == 'u' || a.newtan == 'c') {
      // Works on a copy, so the caller's approximate_steps keeps its own values while the members
      // below take those of this call.
      closure_shocks::pass_setting set = a.approximate_steps;
      set.sidone = a.sidone;
      set.silen = a.silen;
      set.autacc = a.autacc;
      set.cpdoac = cplog::vars().cpdoac;
      shock_passes::pass_shares(tag, swkun, set.cpdoac ? "SHCI" : "SHOC",
                                {r.kstep, a.kstepa, r.nstep, r.ksint, r.nsint, r.kmstsl}, set, a.newtan, a.step,
                                errmes);
    }
  }
  // True only at the very last pass: with 3 multi-step calculations, 4 passes and 2 subintervals,
  // at kmstsl 3, kstepa 4 and ksint 2.
  if (qgpf1::vars().rupiv && r.kmstsl == a.step.nmstsl() && a.npassa == a.kstepa && r.ksint == r.nsint) {
    auto& lg = qglg1::vars();
    if (cplog::vars().cpdoap) {
      // In the approximate run the file is only rewound and stays open, and pwkop is left as it
      // is.
      fio::rewind(qgun1::vars().pwkun);
    } else if (!a.autacc && lg.pwkop) {
      pivot_work_file::forget(qgun1::vars().pwkun);
      fio::close(qgun1::vars().pwkun, !qgdebg::is_on(qgdebg::keep_work_files));
      // Clearing the flag keeps a later call from closing the same unit again.
      lg.pwkop = false;
    }
  }
}

}  // namespace after_solve
