// Run-wide settings that the general Command-file statements make for parts of
// the program that have no module of their own to hold them yet. Each group is
// named after the module (or COMMON block) whose members it holds, so that the
// simulation step, the LU layer, the Newton steps and the complementarity runs
// read them under the names they know:
//   qgsim_kr, m_ma50flo  which LU path the run takes and its parameters;
//   newtr, newtrptlog,   the Newton threshold, when Newton errors are
//   newtl                reported, and the Newton answers of the run;
//   qgincf               the value new coefficients are filled with;
//   sh0x, dolevl, orsng, the main program's switches that the Command file
//   cplog5..cplog8       may change (shocks of variables with none exogenous,
//                        levels results, modified equations when singular,
//                        complementarity redo steps, state/bound errors,
//                        skipping the accurate run, subtotals on the
//                        approximate run).
// The start values are those the main program gives before the options stage.
// The two switches of the older LU path, Markowitz pivots (qgmkow) and the
// published MA48 routines (qg48or), are the simulation step's own records;
// they are declared here, below the step, so that the statements that set
// them and the step that acts on them share one copy.
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <cstdint>
#include "cmdfile/qg48or.h"
#include "cmdfile/qgmkow.h"

namespace cmf_settings {

struct cmf_settings_state {
  // qgsim_kr
  bool usekrlu = true;  // use the suite's own LU path
  // m_ma50flo: parameters of the own LU path
  std::int32_t lu_max_search = 32;       // search depth
  float lu_eps_col = 0.05f;              // column filter threshold
  float lutreataszero = 0.0f;            // magnitude treated as zero
  std::int32_t lu_max_col_dense = 40000;  // largest dense column count
  float lu_reuse_u = -1.0f;              // the Harwell parameter for reuse
  bool krluoptimize = false;             // no simulation: optimise the LU parameters
  // newtr, newtrptlog
  float nwtres = 0.0f;  // report only Newton residuals above this
  bool rnwterrinit = true;
  bool rnwterrsubint = false;
  bool rnwterrend = false;
  bool rnwterrall = false;
  bool rnwtpasend = false;  // this pass is the Newton-error report pass of the post-sim job
  // newtl
  bool nwtask = false;
  bool nwtopt = false;
  bool nwtyes = false;
  // qgincf
  bool incflg = true;    // fill newly allocated coefficients
  float incfrl = 0.0f;   // with this value
  // sh0x, dolevl, orsng, cplog5, cplog6, cplog7, cplog8
  bool sh0xok = false;
  bool dolev = true;
  bool stsgse = false;
  bool nmsgco = false;  // go on with a left-hand side whose rank was lost to rounding
  bool cprsar = true;
  bool cpsbef = true;
  bool cpskac = false;
  bool cpsubtotonapprox = true;
};

cmf_settings_state& vars();

}  // namespace cmf_settings
