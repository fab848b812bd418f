// Closing the main files of a run at its end (qgcmf): the Auxiliary files,
// the Equations, BCV, Solution, extrapolation-accuracy, SLC and Display files,
// the LU file and the work files, each kept or deleted by its flags and by
// whether the run is ending on a fatal error; the names of the result files;
// a summary of the solution settings in the report file; and a reminder of
// the Command file the inputs came from. Debug switch 124 keeps the work
// files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/termination.h"

namespace main_closing {

struct qgcmf_args {
  bool usoebc = false;   // the run started from existing Equations and BCV files
  bool pgdsim = false;   // the program simulates
  bool pgdoud = false;   // the model has updates
  bool abtsim = false;   // the simulation was abandoned
  bool iscmdf = false;   // input from a Command file
  bool dolev = false;    // levels results
  std::int32_t nsubto = 0;
  std::int32_t nsint = 1;
  std::int32_t nmstsl = 1;
  std::array<std::int32_t, 3> mstsl{};
  std::string method = "      ";
  bool autacc = false;
  std::int32_t numcp = 0;
};

// errmes: the run's status, in and out. A file flag that contradicts the run (checked only when the run is not ending
// on a fatal error) stops it, tag "QGCMF", with "E-EQS should be kept",
// "E-BCVOP should not be true if USOEBC is false", "E-SLN should be kept", "E-SLX should be kept" or
// "E-SAVELU should be false" (internal errors); it ends the run.
void qgcmf(const qgcmf_args& a, termination::status_ref errmes);

}  // namespace main_closing
