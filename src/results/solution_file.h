// The top part of the Solution file (qgssim): the details of every variable
// of the model, the model identity, the verbal description, the variables
// of the results with the closure, the shocks and the retained components,
// the sets, and the information on the variables of the results; and the
// argument lists of the condensed and backsolved variables (qgbvc1).
//
// Actions: "all" writes everything; "notstss" everything but the set
// headers (a model with a post-simulation part writes those later);
// "juststss" only the set headers. The top part is written once per run.
// Before it, qgssim reads the shocks back from the shock work file when
// asked, recodes them against a base Solution file in a policy-closure
// analysis, asks (Command file or terminal) which endogenous components are
// cumulatively retained and, with two or more multi-step calculations or
// debug option 1, which are XAC-retained, and takes the verbal description.
// The retained lists also go to the CND work file, where the
// end-of-simulation writers read them.
//
// The two closure-analysis kinds ("simulation = analyse-closure ;" and
// "simulation = policy-closure-analyse ;") write zero cumulative results and
// the marker ANCL after the top part, close the file and end the run with a
// user error.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"
#include "tables/krcm.h"

namespace solution_file {

// The arguments of qgssim. The last group comes from the run state of the
// complementarity logic and of the main program, which this group cannot
// reach: the main program hands them on.
struct qgssim_args {
  std::string_view action = "all";  // "all", "notstss" or "juststss"
  bool lhrhdn = false;              // read the shock values back from the shock work file first
  char ssl = 'n';                   // "SSL = NONE|all|last ;": 'n', 'a' or 'l'
  bool autacc = false;              // automatic accuracy (for the terminal's description)
  bool cprdos = false;              // cplog2: a complementarity step is being redone
  // What the user asked for (cpch1 meth0, cpin1 nmsts0 and mstsl0, cplog4
  // autac0 is read here): the Command file's verbal description and the
  // choice of an XAC-retained list follow these, not the run's own settings.
  std::string_view meth0 = "euler";
  std::int32_t nmsts0 = 1;
  std::array<std::int32_t, 3> mstsl0{1, 0, 0};
  std::int32_t nsubtoac = 0;  // qgsubt1: subtotals computed
};

struct solution_file_state {
  bool wrtpsl = false;  // the top part has been written
};
solution_file_state& vars();

// Writes on the Solution file's unit (qgun1) in the run's layout; the
// shocks (read back, recoded, written) are those of the step's record, the
// statements (the verbal description, the base file of a policy-closure
// analysis) those of the stored Command file cm. Tag "QGSSIM".
// Stops with its own status texts (besides those of the routines it calls):
//   internal errors   "E-Unexpected ACTION:<action>", "E-Expect CPRDOS false here",
//                     "E-Top of Solution file written twice", "E-Expect SCSHM false", "E-KBVC/NUMBVC problem",
//                     "E-KCVC/NUMCVC problem", "E-NVCSTN exceeds DVCSTN", "E-TSHOCK exceeds MMSHK"
//   user errors       a closure analysis's end, "E-Solution contains closure and zero endogenous values"; a
//                     policy-closure analysis's base file: "E-Base analyse-closure file not specified",
//                     "E-Cannot open Base analyse-closure file", "E-MMSHK too small", "E-MMLIST too small", and
//                     the status of a failed read of its SHOC header
//   input error in non-recovery mode   "E-No cumulatively-retained component"
//   write error       a record of the older layout not written (the unit and
//                     the I/O status reported)
// A context can give each of them back (base/termination_types.h: the
// closure point's "qgmven1clos" takes every one, "qgier_walk" the internal
// and user errors); qgssim then returns at once with the text in errmes,
// the file's top part as far as it was written.
void qgssim(const qgssim_args& a, step_data::step_columns& step, const krcm::cmf_store& cm,
            termination::status_ref errmes);

// Stops with "E-DBVCSN error" (internal error, tag "QGBVC1") when the set
// numbers do not fit; it ends the run. Makes the argument counts (bvcnin) and
// set numbers (bvcstn) of the condensed and backsolved variables from the
// model's variables.
void qgbvc1(termination::status_ref errmes);

}  // namespace solution_file
