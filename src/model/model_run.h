// The state of one run of the main program: the run switches that the
// options dialogue, the general statements and the command line set and that
// the later phases receive, the Auxiliary files' counts, and the status text.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "model/command_words.h"
#include "model/model_descriptor.h"
#include "runfiles/aux_open.h"
#include "runfiles/axs_header.h"

namespace trov {

// The switches of the run that the options dialogue, the general statements
// and the command line set, and that the main program keeps for the later
// phases. Each is named after the parameter of the routine that receives it.
struct run_switches {
  bool kzc1 = false;
  bool kzc2 = false;
  bool iscmdf = false;
  std::int32_t cmdfun = 0;
  bool dsalls = false;
  bool wtalls = false;
  bool svef = false;
  bool tneq = false;
  bool tnds = false;
  bool tnwr = false;
  bool tnud = false;
  bool tnsm = false;
  std::string ceaa = std::string(1, ' ');
  bool use48 = true;
  bool tlogop = true;
  bool kptlog = false;
  bool tnas = false;
  bool usenwt = false;
  bool suvfi = false;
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

struct model_run {
  const model_descriptor& md;
  run_switches sw;
  extra_statement_counts extra;
  axs_header::counts counts;
  bool pgdocp = true;
  std::string informative = std::string(aux_open::lenipnv, ' ');
  std::string datext = std::string(40, ' ');
  std::int32_t numucs = 0;
  std::string status = std::string(termination::status_width, ' ');
};

}  // namespace trov
