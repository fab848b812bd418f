// The classic step of a pass: qgsim solves the linearised system of one pass
// of a multi-step calculation with the sparse LU package. One call settles
// the step's options, forms the right-hand sides, prepares the left-hand side
// gathered by the equation blocks (counts, column order, empty rows and
// columns, the transpose), decomposes it with MA48 (a fresh analysis, qgsim5,
// then the factorisation), reports on the decomposition, solves for the
// cumulative solution and the subtotals (qgs3c) and checks the solution
// against the previous pass. The pass's solution is left in cumcol.
//
// Paths that need services not present in this program yet stop the run as
// an internal error naming what is missing: the reuse of pivots between
// passes, MA28, an old LU file, reading the system from an
// Equations file, growing the LU storage and redoing the step, the
// singular-LHS repair, the memory report after a growth and the comparison
// of LU alternatives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace step_driver {

// Kept from one call to the next for the whole run.
struct saved_records {
  std::string pivath = std::string(4, '\0');  // pivot block a later pass may reuse
  std::string lhsath = std::string(4, '\0');  // the LHS pattern group that goes with it
  std::int32_t lhsnzpivot = 0;                // LHS count of the stored pattern
  bool usedlu = false;                        // the first pass took its decomposition from an old LU file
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
  bool rhonew = false;
  std::int32_t strhnz = 0;
  std::int32_t lhsnz1 = 0;
  float* prevas = nullptr;         // sum of absolute endogenous results of the previous pass (in/out)
  std::string_view keepaddingrupivcmffile = "   ";
  std::string_view modifypivotinfocmffile = "     ";
  bool likeserv1 = false, likeserv2 = false;
};

void qgsim(qgsim_args& a, termination::status_ref errmes);

}  // namespace step_driver
