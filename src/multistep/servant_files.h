// The files of a servant's work directory (module mslave_methods): their
// names on the master's side (servants 1 to 3, in directories named after the
// Solution file) and on the servant's side (its own directory, from its
// command line), the Servant Running file a servant writes when it starts,
// and the master's tests for a servant's Running and Finished files.
//
// A master's work directory for calculation k is the Solution file's name
// without directory and suffix, every blank replaced by "@", then "-ms" and
// k; it lies in the current directory. Every file in it has a fixed short
// name (below).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace mslave_methods {

// Short names of the files of a work directory.
inline constexpr std::string_view set_file = "servant-set.ms0";
inline constexpr std::string_view slc_file = "servant-slc.ms0";
inline constexpr std::string_view topsol_file = "servant-topsol.ms0";
inline constexpr std::string_view output_file = "servant-output";
inline constexpr std::string_view job_file = "servant-job.ms0";
inline constexpr std::string_view log_file = "servant-log.ms0";
inline constexpr std::string_view cmf_file = "servant-cmf.cmf";
inline constexpr std::string_view xs_file = "servant-xs";
inline constexpr std::string_view xt_file = "servant-xt";
inline constexpr std::string_view slave_stop_file = "servant-stop";
inline constexpr std::string_view master_stop_file = "master-stop";
inline constexpr std::string_view finished_file = "servant-finished.ms0";
inline constexpr std::string_view running_file = "servant-running.ms0";
// What the servant's process writes to its terminal (standard output and
// standard error).
inline constexpr std::string_view stderror_file = "servant-stderror.ms0";
// The servant's own nonzero work file.
inline constexpr std::string_view nonzero_work_file = "krxxx.w5k";

// Sets the short names of the servant's work files: "servant-output"
// followed by the suffix of each kind (SWK, PWK, SBT, BCV, IWK), ".en0" for
// the ENS work file and ".pn0" for the PNS work file.
void slaveshortnames(termination::status_ref errmes);

// Master: the work directory and every full file name of servants 1 to 3
// from the Solution file's name (caller is not read). Debug option 204 turns
// off the master's job-done query.
void masterslavefilenames(std::string_view caller, std::string_view solutionfilename, termination::status_ref errmes);

// Servant: the full names of its files in its work directory
// (mslave::thisslaveworkdir), its nonzero work file included.
void thisslavefilenames(termination::status_ref errmes);

// Writes the single line "Running" to the Servant Running file
// (mslave::thisslaverunningfile). Returns false when the run was stopped: with
// "E-Could not open Servant Running file" (user error, tag
// "WriteSlaveRunningFile") when the file cannot be made, or as a write error
// with the status as it then stands when the line cannot be written. Run by a
// servant, under whose context no stop comes back (under another that takes
// the class, it returns false).
bool writeslaverunningfile(termination::status_ref errmes);

// Master: whether servant k's Running file exists.
void isslavejobrunning(std::int32_t k, bool& running, termination::status_ref errmes);
// Master: whether servant k's Finished file exists; with debug option 143
// whether its process has ended instead.
void krisslavejobfinished(std::int32_t k, bool& finished, termination::status_ref errmes);

}  // namespace mslave_methods
