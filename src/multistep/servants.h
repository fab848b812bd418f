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
// "-servant<k>=<work directory>", then "-aa" and "-tr" as asked.
std::vector<std::string> servant_arguments(std::int32_t k, bool automaticaccuracysetcommandline,
                                           bool ludectransposesetcommandline, termination::status_ref errmes);

// Tag "QGSTSL". visibility is handed to the launch and not used.
void qgstsl(std::int32_t thiskmstsl, std::int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, termination::status_ref errmes);

// What a servant's stop file did to the master's course.
struct master_stop {
  bool mastermuststop = false;  // not cleared on entry to qgmsse
  std::string stopreason = std::string(70, ' ');
  std::string masterjumpsto = std::string(10, ' ');
};

// Tag "QGMSSE". autac0: the user asked for automatic accuracy.
void qgmsse(std::int32_t nmstsl, bool autac0, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes);

// Tag "QGMWSF".
void qgmwsf(std::int32_t nmstsl, bool autac0, bool repmastservelapsed, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes);

// Tag "QGCSSF".
void qgcssf(std::int32_t thiskmstsl, termination::status_ref errmes);

// Tag "QGSLST".
void qgslst(bool& slavemuststop, termination::status_ref errmes);

// Tag "QGASLF".
void qgaslf(std::int32_t thiskmstsl, termination::status_ref errmes);

}  // namespace servants
