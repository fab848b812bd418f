// The routines around the interpretation of the general Command-file
// statements at the start of a run:
//   qgipfl  clears the program flags of the run files (module qglg1) before
//           any file is opened;
//   cmdbop  reads the one "debug options = ... ;" statement and switches the
//           listed debug options on;
//   qgpop   turns the switches of the options stage and the Command file,
//           together with what the model contains, into what the run will do;
//   qbcdpd  reports the actions the run can carry out.
//
// The Command-file store is passed as one record, as to the statement-access
// routines (statement_access.h). User errors stop the run with class user_err_id,
// internal errors with class prog_err_id (termination::error_stop); as error_stop
// may return under an error-handling context, each routine returns after a
// stop with errmes set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "cmdfile/options_dialogue.h"
#include "tables/krcm.h"

// Every flag of qglg1 becomes false.
void qgipfl();

// Finds the statement beginning "debug options =" (marking it taken) and sets
// debg entry n (debg[n - 1]) to 1 for every number n listed before the ";";
// entries are only ever set, never cleared. Prints "(<count> debug options
// set.)" when at least one number was listed. A listed word that is not a
// positive whole number ("E-integer debug options expected"), a number above
// mmdebg ("E-debug option too large"), a statement without numbers
// ("E-No debug options listed") and a second "debug options" statement
// ("E-Two 'DEBUG OPTIONS =' statements") stop the run (class user_err_id, tag
// "CMDBOP"; the statement shown with the word marked); each ends the run.
// Without the statement nothing is printed and debg is untouched.
void cmdbop(const krcm::cmf_store& cm, std::int32_t mmdebg, std::span<std::int32_t> debg,
            termination::status_ref errmes);

// What the model holds, as its Auxiliary files give it, and what the run
// does of it: whether it has equations, displays, writes, a simulation,
// updates and assertions; its displays, writes and assertions (numds, numwr,
// numas, with numdso, numwro, numaso of them left out of the run) and
// transfers (numtr); the displays, writes and assertions the run carries out
// (ndspg, nwrpg, naspg).
struct model_actions {
  bool pgdoeq = false, pgdods = false, pgdowr = false, pgdsim = false, pgdoud = false, pgdoas = false;
  std::int32_t numds = 0, numdso = 0, ndspg = 0;
  std::int32_t numwr = 0, numwro = 0, nwrpg = 0;
  std::int32_t numas = 0, numaso = 0, naspg = 0;
  std::int32_t numtr = 0;
};

// What qgpop settles for the run besides the model's flags: the final updates
// are done (doud), all activity is echoed (echall).
struct run_actions {
  bool doud = false;
  bool echall = false;
};

// Combines the switches chosen with the model's contents, in this order:
//   displays, writes (or transfers) and assertions are counted for the run
//   (ndspg, nwrpg, naspg grow by the model's number less those left out)
//   unless tnds, tnwr, tnas say none; pgdods and pgdoas tell whether any
//   displays and assertions are done, the run's write switch
//   (qgrun1::vars().dowr) whether any writes or transfers are (model.pgdowr,
//   the Auxiliary file's flag, is left as it was);
//   without equations (pgdoeq false or tneq) there is no simulation and no
//   update, and all activity is echoed unless ceaa begins with "n";
//   otherwise the simulation needs tnsm false, the final updates (doud) need
//   pgdoud and tnud false; in a simulation all activity is echoed only when
//   ceaa begins with "y", and a model with complementarities (pgdocp) that
//   skips the final updates stops the run (class user_err_id, tag "QGPOP",
//   "E-Must do final updates when are complementarities", which ends the
//   run);
//   without a simulation all activity is echoed unless ceaa begins with "n"
//   and svef becomes true.
run_actions qgpop(model_actions& model, bool pgdocp, qgcop_switches& chosen, termination::status_ref errmes);

// Prints on unit (0: terminal and LOG by the LOG mode), output mode "u", one
// line "     o can ..." for each action the run can carry out: create the
// Equations file (neqpg equations; "(for the condensed system)" when tnumce
// differs from numeq), ndspg displays, nwrpg writes, naspg assertion checks,
// ntrpg transfers, and multi-step simulations when pgdsim. Without any action
// it prints "     o can carry out no actions (as yet)" and, when nacfat, stops
// the run with "E-No actions to carry out" (class user_err_id, tag "QBCDPD").
// Equations to be done while skpsmd is false is an internal error,
// "E-SKPSMD problem" (class prog_err_id), before any line. Either ends the run.
void qbcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq,
            std::int32_t ndspg, std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd,
            bool pgdsim, bool nacfat, termination::status_ref errmes);
