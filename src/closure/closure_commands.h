// The closure modification commands at the terminal: enchv sets every
// component of one variable to one status, endec tells which components of a
// variable have a status, enhlp writes the command help; and the "save"
// command: the closure being modified (its status letters env, "x"
// exogenous, "n" endogenous) is written to a new Environment file through the
// one writer of Environment files, so that the file holds its layout header
// "XXWT", the version "XXVN" and the closure headers, in the run's layout, and
// a later run reads it back whole.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/component_statements.h"
#include "closure/environment_file.h"
#include "textnum/krdup1.h"

namespace closure_commands {

// The command words of the modification loop, in table order.
inline constexpr std::string_view legal_commands[] = {"sx",  "sn", "a",  "f",    "sw", "sxs",
                                                      "sns", "wx", "wn", "save", "?"};

// Gives every component of variable vname (ncomp components from column
// colbf + 1 of env) the status comp ("x" or "n"), updating its counts; says
// so when report, and always when they already had it. Another letter stops
// the run with "E-invalid value for variable COMP." (internal error, tag
// "ENCHV"); it ends the run.
void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf, std::span<char> env,
           std::int32_t& exog, std::int32_t& endog, termination::status_ref errmes);

// Tells which components of variable vname have the letter comp (type: its
// word, "exogenous" or "endogenous").
void endec(char comp, std::string_view type, std::string_view vname, std::span<const char> env, std::int32_t exog,
           std::int32_t endog, std::int32_t ncomp, std::int32_t colbf, termination::status_ref errmes);

// The command table when line holds no word from startp (1-based) on;
// otherwise the detailed help of each command named.
void enhlp(std::string_view line, std::int32_t startp, termination::status_ref errmes);

// The caller's arrays that the exogenous and endogenous lists are rebuilt
// into, with their counts.
struct list_arrays {
  std::span<std::int32_t> exlst;
  std::int32_t& texlst;
  std::span<std::int32_t> endlst;
  std::int32_t& tndlst;
};

// The "save" command. enok: the closure is valid; only a valid closure is
// saved (an invalid one stops the run in non-recovery mode with "E-Closure
// not valid", unacceptable input in non-recovery mode, tag "ENMOD", which ends
// the run). The lists of rec are rebuilt from env into the caller's arrays
// first (lists, with the counts of rec). unit: a free unit for the file.
void ensave(bool enok, std::int32_t unit, std::string_view prognv, std::span<const char> env,
            environment_file::closure_record rec, const list_arrays& lists, termination::status_ref errmes);

// The closure being modified: the condensed system, its letters and counts
// and both lists, what "save" writes with it, and the tables for argument
// lists in the commands (null when not known).
struct modification {
  std::int32_t nvar = 0;
  const krdup1::name_list* vname = nullptr;
  std::span<const std::int32_t> ncomp;
  std::span<const std::int32_t> colbf;
  std::int32_t nequat = 0;
  std::span<char> env;
  std::span<std::int32_t> exog;
  std::span<std::int32_t> endog;
  std::int32_t mmlist = 0;
  std::span<std::int32_t> exlst;
  std::int32_t* texlst = nullptr;
  std::span<std::int32_t> endlst;
  std::int32_t* tndlst = nullptr;
  std::int32_t mmcomp = 0;
  std::int32_t llinew = 78;
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
  environment_file::closure_record identity;  // model, version and names for "save"
  std::string_view prognv;
};

// The modification loop: commands are read until "f" with a valid closure
// (enok true, both lists rebuilt from the letters) or "a" (enok false). In
// non-recovery mode an unknown command stops the run with "E-Not a command"
// and "f" with an invalid closure with "E-Closure not valid" (unacceptable
// input in non-recovery mode, tag "ENMOD"), besides the stops of the
// commands; each ends the run.
void enmod(const modification& m, bool& enok, termination::status_ref errmes);

// "sw v1 v2": exchanges the closure of a variable all exogenous with one of
// the same size all endogenous; the words follow position startp of line.
void enswp(const modification& m, std::string_view line, std::int32_t startp, termination::status_ref errmes);

// "wx" / "wn": which components of the listed variables (all when none) are
// exogenous (comp "x") or endogenous ("n"). Stops, tag "ENMOD": another comp,
// "E-illegal value in the variable COMParer." (internal error); in
// non-recovery mode a word that is no variable, "E-Not a variable"
// (unacceptable input in non-recovery mode). Either ends the run.
void enwxn(const modification& m, char comp, std::string_view line, std::int32_t startp,
           termination::status_ref errmes);

}  // namespace closure_commands
