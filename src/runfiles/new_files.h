// The settings pass of a run and the new files it opens (qgondf): the units
// of the run's files, the simulation settings (sim_settings.h), the
// Equations files and the model's identity, then the
// Solution file with its identification headers, the SLC, UDC and AVC files,
// the copies of the model's and the Command file's texts into them, and the
// SWK, PWK, RDT, assert-fail and IWK work files. Names are formed from the
// Solution file's stem (its name without suffix), so the files of one
// simulation sit side by side.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "runfiles/run_file_seal.h"
#include "runfiles/sim_settings.h"
#include "tables/krcm.h"

namespace new_files {

// Names of the new files (512 characters, blank-padded) and the stem. The
// Solution file's own name has its one home in qgbas1::slnfil, where every
// user reads it.
struct new_files_state {
  std::string slnstem;  // the Solution file's name without its suffix
  std::string slcfil = std::string(512, ' ');
  std::string udcfil = std::string(512, ' ');
  std::string avcfil = std::string(512, ' ');
  std::string swkfil = std::string(512, ' ');
  std::string pwkfil = std::string(512, ' ');
  std::string rdtfil = std::string(512, ' ');
  std::string iwkfil = std::string(512, ' ');
  std::string ewkfil = std::string(512, ' ');
  std::string eqsfil = std::string(512, ' ');  // the Equations file
  std::string bcvfil = std::string(512, ' ');  // the SLC file of an earlier run
  std::string uwfil = std::string(512, ' ');
  std::string assertfailfilename = std::string(512, ' ');
  std::int32_t assertfailunit = 0;
  bool assertfailopen = false;
  std::int32_t udcun = 0;
  std::int32_t avcun = 0;
  std::int32_t rdtun = 0;
  std::string dspfil = std::string(512, ' ');  // the Display file
  std::string dwkfil = std::string(512, ' ');
  std::string pnsfil = std::string(512, ' ');
  std::string ensfil = std::string(512, ' ');
  std::string cvlfil = std::string(512, ' ');  // the CVL file of a run without simulation
  std::string slxfil = std::string(512, ' ');  // the Extrapolation Accuracy file
};
new_files_state& vars();

// What the settings pass takes and gives.
struct qgondf_args {
  std::string caller = "qg";
  bool pgdoeq = false;  // the model has equations
  bool pgdods = false;  // the model has DISPLAY statements
  bool pgdsim = false;  // the run simulates
  bool pgdms = false;   // the program can do simulations (the model has updates)
  bool wrsvi = false;   // a Set/Variable Information file is written
  bool ndewk = false;   // the EWK work file is needed
  std::int32_t dsppw = 80;  // line width of the Display file
  bool usedoublec = false;  // coefficients held in double precision
  std::string prognv = std::string(70, ' ');
  std::int32_t nsubto = 0;
  sim_settings::command_line cl;
  // Out.
  sim_settings::settings s;
  std::int32_t mmi = 0, mmr = 0, mmc = 0, mmrdr = 0;
  std::int32_t lslnf = 0;
  std::int32_t leqsf = 1, lbcvf = 1, ldspf = 0;
  std::string model = std::string(8, ' ');  // model name, version and identifier
  std::int32_t vers = 1;
  std::string modid = std::string(60, ' ');
  // The reused Equations and SLC files (the run starts from them when
  // qgrun1's usoebc is set here): what the run read from them as it opened
  // them, for the check of the data files.
  run_file_seal::reused_files reused;
  bool svef = false;
  bool doslc = false;
  bool wrudc = false;
  bool wravc = false;
  bool rdtop = false;
  bool wrcvl = false;   // a CVL file is written
  bool pgdocp = false;  // the model has complementarity statements
  bool cstsop = false;  // the Current Step Subtotals work file is open
  std::int32_t cstsun = 0;
};

// The settings pass, its statements read from the stored Command file cm. Stops, tag "QGONDF", as user errors:
// "E-Solution file name not specified", "E-Unable to open Solution file", "E-Cannot do sim so cannot use Eq file",
// "E-Could not open Equations file", "E-Use BCV file no longer supported", "E-Could not open existing SLC file",
// "E-Unable to open CVL file", "E-Could not open XAC file", "E-Unable to open FGA work file",
// "E-Unable to open MV work file", "E-Unable to open SOL1 work file", "E-Unable to open MSTSOL work file",
// "E-Unable to open Simulation work file", "E-AVC/SLC/UDC problem", "E-Old/new SLC name clash",
// "E-Unable to open new SLC file", "E-Unable to open UDC file", "E-Unable to open AVC file",
// "E-Unable to open SWK file", "E-Unable to open PWK file", "E-Display file name not specified",
// "E-Display file not opened", "E-Unable to open RDT file", "E-Unable to open Assert Fail file",
// "E-Unable to open IWK file", "E-Unable to open DWK file", "E-Unable to open PNS work file",
// "E-Unable to open ENS work file", "E-Unable to open SBT file", "E-Could not open AAL file",
// "E-Problem setting up not to do accurate run", "E-Sharing memory. Do sim or save Eq file (not both)",
// "E-Sharing memory not compatible with old EQ,BCV files", "E-Unable to open Current Step Subtotals work file",
// "E-Unable to open DumpCUVAllSteps file", "E-Subtotals and Newton's method not compatible",
// "E-WRSVI,USOEBC incompatible"; as internal errors: "E-Time/date stamp not found on AXT/MVT file",
// "E-EWK length error", "E-Could not open existing SlaveSLCFile", "E-Unexpected ThisSlaveKMSTSL value",
// "E-EWK file not opened", "E-E2K file not opened". The stops of sim_settings::read_settings and of
// run_file_seal::check_opened come on top. Each ends the run.
void qgondf(qgondf_args& a, const krcm::cmf_store& cm, termination::status_ref errmes);

// A work file of the run that debug option 124 keeps at its end has been
// opened on unit: with that option on it is kept after a failed run too
// (fio::keep_after_failure); without it such a run removes it.
void work_file_opened(std::int32_t unit);

}  // namespace new_files
