// The classic step of a pass: qgsim solves the linearised system of one pass
// of a multi-step calculation with the sparse LU package. One call settles
// the step's options; then one try of the step forms the right-hand sides,
// prepares the left-hand side gathered by the equation blocks (counts,
// column order, empty rows and columns, the transpose, scaling), decomposes
// it (MA48, reusing the pivots of an earlier pass when the pattern allows,
// or MA28; or reads the decomposition from an old LU file or the pivot work
// file), handles a structurally singular left-hand side, reports on the
// decomposition, writes the LU and pivot files, solves for the cumulative
// solution and the subtotals (qgs3c) and checks the solution against the
// previous pass. When the LU storage proves too small the store grows and
// the whole try runs again. The pass's solution is left in cumcol.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_rhs.h"

namespace step_driver {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_row_or_column_empty = "E-One row or column of LHS Matrix has no entries";

// Kept from one call to the next for the whole run: the marks of the pivot
// work file (the pivot block a later pass may reuse, the pattern group that
// goes with it, the counts of the stored pattern and of pass 1's; before the
// first pass the heads are four NUL characters, which match no head) and
// whether the first pass took its decomposition from an old LU file.
struct saved_records {
  pivot_work_file::pivot_marks marks{std::string(4, '\0'), std::string(4, '\0'), 0, 0};
  bool usedlu = false;
};
saved_records& saved();

struct qgsim_args {
  std::string_view caller = "qg";  // "qg" generated program, "mv" interpreting solver
  bool lhrhdn = true;              // the equation blocks formed LHS and RHS together
  bool use48 = true;               // MA48 (else MA28)
  bool scaleq = false;             // scale the equations
  bool rustp1 = false;             // reuse the decomposition of pass 1
  std::string_view ssl = " ";
  std::string_view sbtdes = "";
  bool ludecomposetranspose = false;
  char newtan = 'u';               // "n": a Newton correction pass
  std::int32_t kstepa = 1;         // this pass within the calculation
  std::int32_t npassa = 1;         // passes of the calculation
  std::int32_t* newtcn = nullptr;  // successive Newton corrections (in/out)
  std::int32_t ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  closure_shocks::pass_setting approximate_steps;  // as qgsim1_args's
  bool rhonew = false;
  std::int32_t strhnz = 0;
  std::int32_t lhsnz1 = 0;
  float* prevas = nullptr;         // sum of absolute endogenous results of the previous pass (in/out)
  std::string_view keepaddingrupivcmffile = "   ";
  std::string_view modifypivotinfocmffile = "     ";
  bool likeserv1 = false, likeserv2 = false;
  // The step's data, set by the caller: the shocks of the pass, the
  // right-hand-side and solution columns and their sizes.
  step_data::step_columns& step;
};

void qgsim(qgsim_args& a, termination::status_ref errmes);

// The right-hand side's settings of a pass (qgsim1) from the step's own and
// the run's loop counters; both LU paths of the step form it alike.
step_rhs::qgsim1_args rhs_args(const qgsim_args& a);

}  // namespace step_driver
