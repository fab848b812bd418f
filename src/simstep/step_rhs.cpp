// The right-hand sides of a step (qgstrh, qgsim1).
#include "simstep/step_rhs.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "closure/shock_partition.h"
#include "closure/shock_passes.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "lu/qgmnz.h"
#include "lu/step_vectors.h"
#include "runfiles/qgun1.h"
#include "startup/answers.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/sim_work_arrays.h"
#include "textnum/array_view.h"

namespace step_rhs {

namespace {
// Builds the right-hand-side columns of a pass by multiplying shock shares into the coefficient
// columns held in qgmnz. qgsim1 decides which calculations need columns; for each it first calls
// shares and then form, and that order matters because both column builders read the shares from
// the step. form lets qgstrh fill the subtotal columns and then hands column 1 to column_one.
// Calculation 1 is stored in cumcol, later ones in their slice of mstsol.
constexpr std::string_view tag_qgsim1 = "QGSIM1";
constexpr std::string_view tag_qgstrh = "QGSTRH";

using arrays::at;

// Column 1 of the target from every shocked component of the shock list.
void column_one(step_data::step_columns& step, std::span<float> target, termination::status_ref errmes) {
  const auto& sim = step.condensed();
  const auto& g = qgmnz::vars();
  const std::span<const std::int32_t> starts = std::as_const(step).colptr();
  // Widened to 64 bits for lncirh, with one element more than there are columns, so that the last
  // column also has an end pointer.
  std::vector<std::int64_t> colptr(static_cast<std::size_t>(step.totcol()) + 1);
  for (std::size_t k = 0; k < colptr.size(); ++k) colptr[k] = starts[k];
  // At least one element, even when mmcomp is zero.
  std::vector<std::int32_t> nshcol(static_cast<std::size_t>(std::max(step.mmcomp(), 1)));
  std::int32_t nshuse = 0, numrhs = 0;
  lu_vectors::lncirh(sim.numcvc, *sim.cvcncp, step.totrow(), step.shcomp(), step.tshlst(), step.shlst(),
                     std::as_const(step).shares(), g.eqcoef, g.eqrow, colptr, target, nshuse, nshcol, numrhs, errmes);
}

// The shares of calculation calc (nstep steps) of the totals, with the
// Newton shock as newtan says.
void shares(const qgsim1_args& a, step_data::step_columns& step, std::int32_t nstep, std::int32_t calc, char newtan,
            termination::status_ref errmes) {
  // Works on a copy, since a is const; the four fields set next replace whatever the caller put in
  // approximate_steps.
  closure_shocks::pass_setting set = a.approximate_steps;
  set.sidone = a.sidone;
  set.silen = a.silen;
  set.autacc = a.autacc;
  set.cpdoac = cplog::vars().cpdoac;
  shock_passes::pass_shares(tag_qgsim1, qgun1::vars().swkun, set.cpdoac ? "SHCI" : "SHOC",
                            {a.kstep, a.kstepa, nstep, a.ksint, a.nsint, calc}, set, newtan, step, errmes);
}
}  // namespace

// Forms one column as the sum, over the variables shocked in column ksubto, of share times
// coefficient column. Rows that no shocked variable touches stay zero.
void qgstrh(step_data::step_columns& step, std::int32_t ksubto, std::int32_t kmstsl, std::span<const float> eqcoef,
            std::span<const std::int32_t> eqrow, std::span<const std::int32_t> colptr,
            termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_qgstrh);
  const std::int32_t totrow = step.totrow(), totcol = step.totcol();
  const std::span<const float> shock = std::as_const(step).shares();
  auto shenv = step.shenv();
  // The target column: cumcol for the first calculation, a slice of mstsol otherwise.
  auto cum = step.cumcol();
  auto ms = step.mstsol();
  const auto target = [&](std::int32_t row) -> float& {
    if (kmstsl == 1) return cum(row, ksubto);
    return ms(row, ksubto, kmstsl);
  };
  for (std::int32_t i = 1; i <= totrow; ++i) target(i) = 0.0f;
  std::int32_t n = 0;
  for (std::int32_t j = 1; j <= totcol; ++j) {
    if (shenv(j, 1) != 's') continue;
    // Shares are numbered by the variables shocked in column 1, so n must advance before the
    // ksubto test. If variables 1, 3 and 4 are shocked there and only 1 and 4 in this subtotal,
    // variable 4 still takes share 3.
    ++n;
    if (shenv(j, ksubto) != 's') continue;
    const float s = shock[at(n)];
    // The end pointer is exclusive: pointers 1 and 3 give entries 1 and 2. Repeated rows
    // accumulate.
    for (std::int32_t k = colptr[at(j)]; k < colptr[at(j + 1)]; ++k) target(eqrow[at(k)]) += s * eqcoef[at(k)];
  }
}

void qgsim1(const qgsim1_args& a, step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgsim1);
  if (qgdebg::is_on(qgdebg::pause_before_lu_calls)) {
    kr_output::kr_to_out("t", 0, "Calling QGSIM1. C/R to continue");
    std::string answer(80, ' ');
    krincs(answer, errmes);
  }
  const auto& st = qgmnz::vars();
  // Forces the columns of the very first pass to be formed here under rustp1 even when lhrhdn is
  // set.
  const bool first_too = a.rustp1 && a.kstepa == 1 && a.kmstsl == 1;
  const std::int32_t nsubto = step.nsubto(), nmstsl = step.nmstsl();
  const auto form = [&](std::int32_t calc) {
    if (nsubto > 0) {
      // Runs to nsubto + 1 because column 1 is the total and the subtotals follow it; without
      // subtotals column_one alone does the work.
      for (std::int32_t c = 1; c <= nsubto + 1; ++c) qgstrh(step, c, calc, st.eqcoef, st.eqrow, std::as_const(step).colptr(), errmes);
    }
    if (calc == 1) {
      auto cum = step.cumcol();
      column_one(step, std::span<float>(&cum(1, 1), static_cast<std::size_t>(step.totrow())), errmes);
    } else {
      auto ms = step.mstsol();
      column_one(step, std::span<float>(&ms(1, 1, calc), static_cast<std::size_t>(step.totrow())), errmes);
    }
  };
  if (!a.lhrhdn || first_too) {
    shares(a, step, a.nstep, a.kmstsl, a.newtan, errmes);
    if (errmes.is_error()) return;
    // The pass's own columns go to cumcol whatever kmstsl is, although the shares were those of
    // calculation kmstsl.
    form(1);
  }
  if (a.kstepa == 1 && a.kmstsl == 1 && nmstsl > 1 && (!a.lhrhdn || a.rustp1)) {
    // With nmstsl = 3 this forms calculations 2 and 3, with 2 only the second. Each round replaces
    // the shares in the step, so the pass's own columns have to be formed before it.
    for (std::int32_t m = 2; m <= std::min(nmstsl, 3); ++m) {
      if (a.newtan == 'c') {
        termination::status_stop(tag_qgsim1, "E-NEWTAN should not be c here", termination::prog_err_id, errmes);
        return;
      }
      // Their first step's shares, without the Newton shock.
      shares(a, step, step.mstsl()[at(m)], m, 'u', errmes);
      // Stops before form, which would otherwise build columns from shares that were not
      // completed.
      if (errmes.is_error()) return;
      form(m);
    }
  }
}

}  // namespace step_rhs
