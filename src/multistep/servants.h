// Servant processes: copies of the program that compute some multi-step
// calculations of a subinterval beside the master, each in its own work
// directory, talking to the master only through files there.
//
//   qgstsl  master: starts the servant of calculation k (a separate process
//           of the same program, started with an argument vector, never
//           through a shell) and returns once its Running file exists;
//   qgmsse  master: one look at the Master Stop files of the working
//           servants: "outrange" asks for the subinterval to be redone, a
//           servant's error text stops the master;
//   qgmwsf  master: waits for every working servant to finish, looking for
//           stop files meanwhile, and appends each one's LOG to its own; a
//           servant whose process ended without its Finished file stops the
//           master with an error naming the servant and its LOG;
//   qgcssf  master: asks servant k to stop (its Servant Stop file);
//   qgslst  servant: whether its master asked it to stop;
//   qgaslf  master: appends servant k's LOG file to its own LOG.
// A servant's own Master Stop file is written by qgcmsf (startup group), its
// Finished file by the end of run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"

namespace servants {

// How often and how long the master looks for a servant's files.
inline constexpr std::int32_t start_tries = 101;       // tests of the Running file at the start
inline constexpr std::int32_t not_running_polls = 11;  // polls without the Running file while waiting
inline constexpr std::int32_t redo_code = 8260;        // masterjumpsto: redo the subinterval

// The arguments that start servant k: the program's path, the servant word
// "-servant<k>=<work directory>", then "-aa" and "-tr" as asked. When the
// program's full path is not known it stops with
// "E-Expect to know full path name under Windows" (internal error, tag
// "QGSTSL"); it ends the run.
std::vector<std::string> servant_arguments(std::int32_t k, bool automaticaccuracysetcommandline,
                                           bool ludectransposesetcommandline, termination::status_ref errmes);

// Tag "QGSTSL". visibility is handed to the launch and not used. Stops, user
// errors after saying what happened: "E-Unable to launch servant job" and
// "E-Servant did not start running" (no Running file after the tries, or the
// servant ended without one); and servant_arguments's. Each ends the run.
void qgstsl(std::int32_t thiskmstsl, std::int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, termination::status_ref errmes);

// What a servant's stop file did to the master's course.
struct master_stop {
  bool mastermuststop = false;  // not cleared on entry to qgmsse
  std::string stopreason = std::string(70, ' ');
  std::string masterjumpsto = std::string(10, ' ');
};

// Tag "QGMSSE". autac0: the user asked for automatic accuracy. Stops:
// "E-Stopping because a servant has stopped with fatal error" (user error,
// after each servant's error is shown and the others told to stop); internal
// errors "E-Non-master should not call this routine",
// "E-Unable to open Master Stop file", "E-Unexpected word in stop file: "
// followed by the file's line, "E-Unexpected StopReason:" followed by the
// reason, "E-Expect AUTAC0 true here" (a redo asked for without automatic
// accuracy); a failed read of a stop file (read error or end of file); and
// qgaslf's and qgcssf's. Each ends the run.
void qgmsse(std::int32_t nmstsl, bool autac0, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes);

// Tag "QGMWSF". Stops: "E-Servant job has terminated abnormally" (user error:
// the servant's process ended without its Finished file or a stop file, after
// its LOG is appended), "E-Servant job did not actually run" (internal error:
// no Running file over the polls), and qgmsse's and qgaslf's. Each ends the
// run.
void qgmwsf(std::int32_t nmstsl, bool autac0, bool repmastservelapsed, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes);

// Tag "QGCSSF". A stop file that cannot be made is left unwritten; a line that
// cannot be written stops as a write error with the status as it then stands.
void qgcssf(std::int32_t thiskmstsl, termination::status_ref errmes);

// Tag "QGSLST". Called by other than a servant, it stops with
// "E-Non-servant should not call this routine" (internal error); it ends the
// run.
void qgslst(bool& slavemuststop, termination::status_ref errmes);

// Tag "QGASLF". Called by other than the master, it stops with
// "E-Non-master should not call this routine" (internal error); it ends the
// run. Then, the stops of appending the file.
void qgaslf(std::int32_t thiskmstsl, termination::status_ref errmes);

}  // namespace servants
