// Automatic accuracy: the verdict on each subinterval attempt and the length
// of the next one, and the watch on how fast results move.
//
//   qgacok  from the figures on which the extrapolated data and results
//           agree: accept the subinterval and lengthen the next, redo it
//           shorter (restoring the results and positioning the
//           Extrapolation Accuracy file back), or, at the minimum length,
//           stop or accept as "minimum subinterval fails" says; keeps the
//           fraction of the simulation done and the automatic-accuracy log;
//   qgsmv   after each step: the largest and the mean movement per unit of
//           subinterval length of every result column;
//   qgcrmv  at the end of a subinterval attempt: components that moved
//           more than 20 times faster than on average are reported, and the
//           averages carried over the accepted subintervals;
//   qgwmve  at the end of the simulation: the summary of those reports.
//
// Fractions of the simulation (sidone done before the subinterval, silen its
// length, sitot their sum) are double precision.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "multistep/result_columns.h"

namespace automatic_accuracy {

// The settings and the figure counts qgacok judges by.
struct acok_args {
  std::int32_t ksint = 1;   // the subinterval
  std::int32_t ksinta = 1;  // the attempt, redone ones counted
  char acctst = 'b';        // "d" data, "s" solution, "b" both
  std::int32_t accfig = 0;  // figures required
  float accpc = 80.0f;      // percentage of components required
  std::span<const std::int32_t> dnpfig;  // data components by figures, 0..
  std::span<const std::int32_t> vnpfig;  // result components by levels figures, 0..
  std::int32_t mbncol = 0, tbcol = 0;
  std::span<float> endsol, pndsol;
  bool slxop = false;
  std::int32_t slxun = 0;
  bool rtsiok = true;  // the subinterval's results are usable
  float minsil = 0.0f;
  char minsfl = 's';   // at the minimum length: "s" stop, "c" continue
  std::int32_t nsubto = 0;
  bool pnsop = false, ensop = false;
  std::int32_t pnsun = 0, ensun = 0;
  std::string_view method;
  // Testing options of the command line.
  bool failsi_set = false;
  std::int32_t failsi = 0;
  bool failsia_set = false;
  std::int32_t failsia = 0;
  bool faillast_set = false;
};

// The verdict and lengths qgacok changes.
struct acok_state {
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  bool accok = false;   // in: the verdict of the "path" method
  bool accstp = false;  // the run must stop
  bool failsi_done = false, faillast_done = false;
};

// Percentage of the counted components that agree to at least accfig figures
// (100 when none is counted or the criterion is none of d, s, b).
float percent_accurate(char acctst, std::int32_t accfig, std::int32_t machf, std::span<const std::int32_t> dnpfig,
                       std::span<const std::int32_t> vnpfig);

// Tag "QGACOK". Its stops: "E-Problem backing up on XAC file" (user error:
// the file ended while the subinterval is to be redone), a failed read of
// the Extrapolation Accuracy file (read error with the unit and the I/O
// status), "E-Could not open AAL file", "E-Could not go to end of AAL file"
// (user errors), "E-Unexpected MINSFL" (internal error). Each ends the run.
void qgacok(const acok_args& a, acok_state& s, termination::status_ref errmes);

// The convergence arrays (dimmv long, one value per result column).
struct movement {
  std::span<float> mvmaxc, mvmeac, mvmeap;
  std::span<std::int32_t> mvsint;
  std::span<char> mvxtpc;
};

// Tag "QGSMV".
void qgsmv(std::int32_t tbcol, std::span<const float> fulsol, const movement& mv, double silen, std::int32_t nstep,
           std::int32_t kstep, std::int32_t kmstsl, std::int32_t ksint, termination::status_ref errmes);

// Tag "QGCRMV". Stops with "E-I,BVC problem" (internal error) for a result
// column beyond the variables, and with "E-Insufficient accuracy" (user
// error) when automatic accuracy cannot go on with a step shorter than the
// least allowed (accstp); either ends the run.
void qgcrmv(bool autacc, bool accok, bool accstp, std::int32_t ksint, double sidone, double silen,
            const result_columns::tables& t, std::int32_t tbcol, const movement& mv, termination::status_ref errmes);

// Returns "W-Convergence problems" in errmes when it reports any. Tag "QGWMVE".
// Stops with "E-I,BVC problem" (internal error) for a result column beyond
// the variables; it ends the run.
void qgwmve(const result_columns::tables& t, std::int32_t tbcol, std::span<const std::int32_t> mvsint,
            termination::status_ref errmes);

}  // namespace automatic_accuracy
