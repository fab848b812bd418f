// The shocks driver (qgshk): gathers the shocked components and their values
// (from the Command file's shock statements, shock_statements.h, or at the
// terminal: the components in the choice dialogue, component_dialogue.h, out
// of the exogenous ones, then their values, shock_terminal.h), refuses
// shocks to variables of unspecified type in a multi-step simulation, drops
// zero shocks, adds the zero shock of the Newton variable, and keeps the
// shocks and the closure on the simulation work file for the later parts of
// the run.
//
// The section of the work file, each item one or more records:
//   "SHOC", the shock values (counted real block), "OREX" the exogenous list,
//   "ORND" the endogenous list, "SHCK" the shocked list (component lists),
//   "SHCI" and the same shock values again (the complementarity checks write
//   later values there).
// Readers find a part by its header record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/component_statements.h"
#include "closure/step_data.h"
#include "tables/krcm.h"

namespace shock_driver {

// Appends the shock section to the sequential work file on swkun at its
// current position, from the shock values of the step's record and the lists
// of modules mvinc1 and mvinc5.
void write_shock_section(std::int32_t swkun, step_data::step_columns& step, termination::status_ref errmes);

struct qgshk_args {
  std::string_view caller = "qg";
  std::int32_t swkun = 0;
  bool szendn = true;     // the sizes of the condensed system are known
  std::int32_t npassa = 1;  // passes: more than 1 is a multi-step simulation
  std::int32_t shun = 0;  // unit for a shock file
  bool pgdocp = false;    // fill the per-column letters
  std::int32_t nsint = 1;
  bool autac0 = false;
  bool ssinav = false;  // argument lists with subsets and elements may be used
  // The set, subset and condensed-variable tables; null: those of the run
  // (closure_run_tables).
  const component_statements::model_tables* tables = nullptr;
  std::int32_t* lfnowr = nullptr;  // logical file still open for writing (0: none)
  char* lffowr = nullptr;          // its form: "h" Header Array, else text
  std::int32_t wrun = 0, wrfsno = 0;
  bool wrshk = true;      // write the work-file section
  bool autshk = false;
  bool usenwt = false;    // Newton's method
  bool closure_analysis = false;
  bool closure_failed = false;  // a closure analysis whose closure has errors
  // The model's own coefficients are 1 .. numucs (shocks may be taken from
  // them); -1: every coefficient is the model's own.
  std::int32_t numucs = -1;
  // Where the shock values go: the step's record, set by the caller.
  step_data::step_columns& step;
};

// Stops, tag "QGSHK", besides those of the routines it calls: sizes of the
// condensed system not known, "E-Expect SZENDN true", and a shock table too
// small for the columns of a complementarity simulation, "E-DimCPAP too small"
// (internal errors); more shocks than the step's record holds,
// "E-MMSHK too small" (user error). Each ends the run.
void qgshk(const qgshk_args& a, const krcm::cmf_store& cm, termination::status_ref errmes);

// Steps of qgshk on the shock values of the step's record and the lists of
// mvinc1/mvinc5, for the caller that gathered them: drops the zero shocks
// (unless debug option 97) and adds the Newton variable's zero shock when
// usenwt. tcol is the number of columns. Stops, tag "QGSHK": after the
// drop, counts that do not agree, "E-OSHPOS or CSOFAR problem" or
// "E-SHCOMP,TSHOCK problem" (internal errors); no Newton variable in the
// model, "E-Newton variable not found" (user error), or one already shocked,
// "E-Newton variable should not be shocked" (internal error). Each ends the
// run.
void drop_zero_shocks(std::int32_t tcol, step_data::step_columns& step, termination::status_ref errmes);
void add_newton_shock(step_data::step_columns& step, termination::status_ref errmes);

}  // namespace shock_driver
