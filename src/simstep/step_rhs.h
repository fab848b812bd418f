// The right-hand sides of a step. qgstrh forms one column (the whole
// simulation or one subtotal, of the current calculation or of the second or
// third one) from the column-ordered left-hand-side records of the shocked
// columns times their shocks. qgsim1 reads the total shocks from the shock
// work file, turns them into this step's shares (and the Newton shock), and
// forms every column; when the submatrix routines formed the right-hand side
// while the entries came in, it leaves that as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/shock_partition.h"
#include "closure/step_data.h"

namespace step_rhs {

// Column ksubto (1 .. nsubto + 1) of calculation kmstsl of the step's
// record: cumcol(., ksubto) for the first calculation, mstsol(., ksubto,
// kmstsl) otherwise. Reads the record's sizes, column statuses (shenv) and
// shocks (in the order of the shocked columns), and the records eqcoef /
// eqrow by colptr.
void qgstrh(step_data::step_columns& step, std::int32_t ksubto, std::int32_t kmstsl, std::span<const float> eqcoef,
            std::span<const std::int32_t> eqrow, std::span<const std::int32_t> colptr,
            termination::status_ref errmes);

struct qgsim1_args {
  bool lhrhdn = true;       // the submatrix routines formed the right-hand side
  bool rustp1 = false;      // step 1 of every calculation uses the first calculation's LHS
  std::int32_t kstep = 1, kstepa = 1, kmstsl = 1, nstep = 1, ksint = 1, nsint = 1;
  char newtan = 'u';        // "u" usual shocks, "c" plus the Newton shock, "n" the Newton shock only
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  // The approximate run of a complementarity simulation: its steps of
  // varying length (cpvrsl, cpsdon, cpslen) and the user's method (meth0),
  // for the shares of the shocks; the other members are not read.
  closure_shocks::pass_setting approximate_steps;
};

// The step's data go through the record step (its sizes, shocks, column
// statuses, right-hand-side columns, the column starts colptr, the shocked
// components and the condensed tables). Module data read besides: the store's
// records, qgun1's swkun and the accurate-run switch of cplog. With the Newton
// shock added (newtan "c") when the second and third calculations' first
// right-hand sides are formed too, it stops with
// "E-NEWTAN should not be c here" (internal error, tag "QGSIM1"); it ends the
// run.
void qgsim1(const qgsim1_args& a, step_data::step_columns& step, termination::status_ref errmes);

}  // namespace step_rhs
