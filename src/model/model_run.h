// The state of one run of the main program: the run switches that the
// options dialogue, the general statements and the command line set and that
// the later phases receive, the Auxiliary files' counts, and the status text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/termination.h"
#include "cmdfile/options_dialogue.h"
#include "model/command_words.h"
#include "model/model_descriptor.h"
#include "runfiles/aux_open.h"
#include "runfiles/axs_header.h"
#include "runfiles/new_files.h"
#include "tables/krcm.h"

namespace trov {

// The switches of the run that the options dialogue, the general statements
// and the command line set, and that the main program keeps for the later
// phases: those the dialogue settles (qgcop_switches), then the others. Each
// is named after the parameter of the routine that receives it.
struct run_switches : qgcop_switches {
  // Settled once the model's tables are read: do the final updates, echo all activity.
  bool doud = false;
  bool echall = false;
  // Handed to the general Command-file statements (qgopcf) with these start values.
  std::string tssl = "n";
  std::string tsup = "n";
  bool randst = true;
  bool sertab = true;
  bool cpalsc = true;
  bool cprpsc = true;
  std::int32_t cpstar = -1;
  float cpslmf = 0.005f;
  bool autshk = true;
  bool offer_csshm = true;
  std::string cpapproxassubtotset = std::string(1, ' ');
  std::string keepaddingrupivcmffile = std::string(3, ' ');
  std::string modifypivotinfocmffile = std::string(5, ' ');
  bool extrap = false;
  bool cstsop = false;
  std::int32_t cstsun = 0;
  std::int32_t leqsf = 1, ldspf = 1, lslnf = 1;
  // The program could simulate before the run's choices were applied (handed
  // to the simulation settings); a complementarity simulation is done.
  bool pgdms = false;
  bool pgdocpsim = false;
  bool abtsim = false;  // the simulation was abandoned
  // The command-line words.
  command_words::switches cl;
};

// The Auxiliary files' counts and the extra statements of the Command file.
struct extra_statement_counts {
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
};

// What the set-up before the first subinterval settles for the passes.
struct setup_results {
  std::int32_t el2un = 0;  // unit of the element work file
  bool exsuse = false;     // extra statements of the Command file are in use
  bool pgdods0 = false;    // the display flag as the options left it, kept for the later phases
  bool pgdsim0 = false;    // the model could simulate before the run's choices
  bool doclos = false;     // the Command file holds closure statements
  bool doshck = false;     // ... shock statements
  bool isfnlv = false;     // ... shocks that need the levels values or coefficients
  std::int32_t nsubtoac = 0;  // subtotals asked for, with that of the approximate run
  bool pgdopostsim = false;  // the model has post-sim statements (that this run keeps)
  bool dolev = false;        // levels results are computed
  bool delnewtavailable = false;  // the Newton variable "$del_Newton" exists
  std::int32_t delnewti = -1;     // its number
  std::string suifil;             // the file of updated FORMULA(INITIAL) values
  bool suvfiaskedbyuser = false;  // the user asked for that file
};

struct model_run {
  const model_descriptor& md;
  run_switches sw;
  extra_statement_counts extra;
  axs_header::counts counts;
  bool pgdocp = true;
  std::string informative = std::string(aux_open::lenipnv, ' ');
  std::string datext = std::string(40, ' ');
  std::int32_t numucs = 0;
  // The settings pass (qgondf): the simulation settings (method, steps,
  // subintervals, accuracy, extrapolation) and the new files of the run.
  new_files::qgondf_args ondf;
  setup_results setup;
  // The stored Command file, made once where the main program stores the
  // Command file and handed from here to the routines that read its
  // statements. Its arrays are not allocated again after that.
  krcm::cmf_store cm;
  std::string status = std::string(termination::status_width, ' ');
};

}  // namespace trov
