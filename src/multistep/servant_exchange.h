// The files a master and its servants exchange (in each servant's work
// directory, names from servant_files.h), so that a servant does not redo
// what the master has done for the subinterval:
//
//   qgwfsl   master, after its first solve of a subinterval: for every
//            servant in use the Servant Set file (sets, elements, subset
//            maps), the Top-Solution file (closure lists, shocks, the pivot
//            threshold), the Job Info file (subinterval, LU sizes, the first
//            step's results) and copies of its Command file, Auxiliary files
//            and open work files;
//   qgrssl   servant: the sets and subset maps from its Servant Set file;
//   qgrjsl   servant: the items of its Job Info file that an action names;
//   qgwslo   servant: its Output file (its calculation's results and its
//            largest residual ratios);
//   qgrslo   master: servant k's Output file, and its updated-coefficient
//            work file copied to the master's name for calculation k;
//   getservantucxfilename  the name of a servant's updated-coefficient file.
//
// The Set, Job Info and Output files are Header Array files; the
// Top-Solution file has the older sequential layout the servant's closure
// reader expects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "closure/step_data.h"

namespace servant_exchange {

// One of the master's files that goes to the servants as a copy: its name
// (suffix included), and whether it is open and on which unit (an open file
// is flushed before it is copied, and stays open where it is).
struct master_file {
  std::string name;
  bool open = false;
  std::int32_t unit = 0;
};

struct wfsl_args {
  std::string caller = "qg";  // "qg", or "mv" for the interpreting solver
  std::string cmffil;         // the master's Command file
  master_file slc, axs, axt, pwk, iwk, ens, pns;
  // The master's solution work file: its shocks are copied, and its name
  // with ".sbt" for ".swk" is the SBT file (copied when sbt_open).
  master_file swk;
  bool sbt_open = false;
  std::int32_t sbtun = 0;
  std::int32_t ksint = 1, ksinta = 1;
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  float uma28 = 0.1f;
  bool use48 = true, rupiv = true;
  std::int32_t lhsnz1 = 0, mmnz = 0, mmnz1 = 0, mmnz2 = 0;
  bool cpdoac = false, dopostsimpass1 = false;
  // The step's record (set by the caller): its shock count, first-step
  // columns and sizes.
  step_data::step_columns& step;
};

// Tag "QGWFSL". The sets and closure lists come from the run's tables
// (qbqgcom1, mvinc3, mvinc6, mvinc1, mvinc5), the shocks' count and the first
// step's results from a.step; "P2L2" from qgpiv2lh2. Stops:
// "E-Unexpected CALLER:" followed by the caller, "E-Expect SLCOP to be true"
// (the SLC file not open), "E-N1/TSHOCK problem" (the shocks read back not
// tshock of them) (internal errors); "E-Could not copy file for servant"
// (after naming the copy and the system's reason), "E-Run out of open files"
// (a copy that failed so, said as every open that fails so is),
// "E-Unable to open Slave Set file",
// "E-Unable to open Slave Top-Solution file",
// "E-Unable to open Slave Job Info file" (user errors); a failed write of a
// head record of the Top-Solution file stops as a write error with the status
// as it then stands; and those of the writes. Each ends the run.
void qgwfsl(const wfsl_args& a, termination::status_ref errmes);

// Tag "QGRSSL". Stops with "E-Unable to open Slave Set file" (user error) and
// those of the reads; run by a servant, under whose context no stop comes back.
void qgrssl(termination::status_ref errmes);

// What qgrjsl reads.
struct job_info {
  std::int32_t ksint = 0, ksinta = 0;
  double sidone = 0.0, silen = 0.0, sitot = 0.0;
  std::int32_t lhsnz1 = 0;
  bool use48 = false;
  std::int32_t mmnzmaster = 0, mmnz1master = 0, mmnz2master = 0;
  bool mastercpdoac = false, masterdopostsimpass1 = false;
};

// action "cmffile" (mslave::mastercmffile), "psp1", "ksint" or "rest" ("MSTS"
// into the step's cumulative columns, its totrow rows, "P2L2" into qgpiv2lh2).
// Only "rest" reads the step's record: the other actions take none (nullptr),
// and "rest" without one is a program error. Tag "QGRJSL". Stops:
// "E-Unexpected ACTION: " followed by the action,
// "E-No step record for ACTION rest", and for a flag other than 0 or 1
// "E-Unexpected integer value for MasterDoPostsimPass1",
// "E-Unexpected integer value for MasterCPDOAC",
// "E-Unexpected value for USE48", "E-Unexpected value for PIV2LH2Valid"
// (internal errors); "E-Unable to open Slave Job file" (user error); and those
// of the reads. Run by a servant, under whose context no stop comes back (under
// another that takes the class, qgrjsl returns with j as far as read).
void qgrjsl(std::string_view action, step_data::step_columns* step, job_info& j, termination::status_ref errmes);

// The servant's results: slice thisslavekmstsl of the step's mstsol, tbcol
// rows. Tag "QGWSLO". Stops with "E-Unable to open Slave Output file" (user
// error) and those of the writes; run by a servant, under whose context no stop
// comes back.
void qgwslo(step_data::step_columns& step, std::int32_t tbcol, termination::status_ref errmes);

// Servant thiskmstsl's results into its slice of the step's mstsol. Tag
// "QGRSLO". Stops: "E-Unable to open Slave Output file" and
// "E-Could not copy servant UC file" (user errors, the latter after saying
// which file and the system's reason), "E-Run out of open files" (that copy
// failed so, said as every open that fails so is), those of the reads and
// getservantucxfilename's. Each ends the run.
void qgrslo(step_data::step_columns& step, std::int32_t thiskmstsl, std::int32_t ksint, std::int32_t tbcol,
            termination::status_ref errmes);

// kmstsl 1 to 3: the servant's UC5, UC6 or UC7 file of subinterval ksint, in
// servant kmstsl's work directory. Any other kmstsl (4, the UC8 file, too)
// stops with "E-Unexpected KMSTSL" (internal error, tag
// "GetServantUCXFileName"); it ends the run.
void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, krrun::field_ref filename,
                           termination::status_ref errmes);

}  // namespace servant_exchange
