// The closure statements of the Command file: "exogenous", "endogenous",
// "rest exogenous|endogenous" and "swap", applied one after another in the
// order in which they stand in the Command file to the status letters of the
// closure ("x" exogenous, "n" endogenous, any other letter not yet given;
// component j of variable v at position colbf(v) + j), with the per-variable
// counts of exogenous and endogenous components kept equal to the letters.
//
// enincf applies them and builds the two component lists of the closure;
// encksw checks and applies one swap, enchvc gives one variable's chosen
// components a letter; cmusck refuses closure statements beside a statement
// that takes a whole closure from a file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/component_statements.h"
#include "tables/krcm.h"
#include "textnum/krdup1.h"

namespace closure_statements {

// The variables of the condensed system as the closure statements see them.
struct closure_model {
  std::int32_t nvar = 0;
  std::span<const std::int32_t> ncomp;  // components of each variable
  const krdup1::name_list* vcnam = nullptr;
  std::span<const std::int32_t> colbf;  // components of the variables before each
  // A variable may also be named by the name of the coefficient that holds
  // its levels value.
  bool levok = false;
  const krdup1::name_list* cvclvn = nullptr;
  // The set, subset and variable-argument tables (null when not known):
  // arguments in parentheses need them (and ssinav), and swap reports label
  // components with their elements when they are there.
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
};

// The closure being built: letters, counts and both component lists
// (capacity mmlist, named mmnam1 in messages).
struct closure_arrays {
  std::span<char> subset;
  std::span<std::int32_t> exog;
  std::span<std::int32_t> endog;
  std::int32_t mmlist = 0;
  std::string_view mmnam1 = "MMLIST";
  std::span<std::int32_t> exlst;
  std::int32_t* texlst = nullptr;
  std::span<std::int32_t> endlst;
  std::int32_t* tndlst = nullptr;
};

// The number of the variable named name: among the variable names, or with
// levok among the levels names; 0 when neither holds it. (In a file of its
// own, find_variable.cpp: the statements here and the swap both use it.)
std::int32_t find_variable(std::string_view name, const closure_model& m);

// found: the Command file holds a statement beginning "exogenous",
// "endogenous" or "swap"; then the refusal naming inkey is printed (the
// caller stops the run).
void cmusck(bool& found, std::string_view inkey, const krcm::cmf_store& cm, termination::status_ref errmes);

// The counts and the lists of the closure as its letters stand: the
// components given the status "x" (exogenous) and "n" (endogenous), the
// others in neither. For a closure analysis that goes on after a closure
// statement failed, or left components unspecified, so that what it writes
// is the closure as far as it was made.
void lists_from_letters(const closure_model& m, const closure_arrays& c, termination::status_ref errmes);

// Applies the closure statements. hvclos: a closure loaded from a file is
// being modified (its exog, endog and exlst given; "rest" statements are
// passed over and naming a component twice is allowed); otherwise every
// letter is "u" and every count 0 on entry. comps and comp2 are work arrays
// of mmcomp numbers (named dname). Every failure stops the run, tag "ENINCF":
//   user errors      "E-Unknown variable", a variable outside the condensed
//                    system (outside_system.h), "E-Set or variable info not
//                    available", "E-No variable name before '('", "E-NOTNEW > 0
//                    after CHAI1V called."; the form by the values on a file:
//                    "E-Expected zero/nonzero etc", "E-Expected \"header\" or
//                    \";\"", "E-Unexpected header", "E-Header is too long",
//                    "E-Closure values file not opened", "E-Error reading
//                    closure values file", "E-Unexpected amount of data on
//                    closure values file"; at the end "E-not all variables
//                    specified exogenous or endogenous"
//   internal errors  "E-CLCMPA error", "E-CHAI1V error", "E-Word not found",
//                    "E-Unexpected word"
// and the swap's stops (encksw). A context that takes user or internal errors
// gives each back (base/termination_types.h; the closure point's
// "qgmven1clos" takes every one): enincf then returns at once with the text
// in errmes, and lists_from_letters makes the closure as far as it went.
void enincf(const closure_model& m, bool hvclos, const closure_arrays& c, std::int32_t mmcomp, std::string_view dname,
            std::span<std::int32_t> comps, std::span<std::int32_t> comp2, std::int32_t llinew,
            const krcm::cmf_store& cm, termination::status_ref errmes);

// Checks the swap of the components of vname1 (ncmp1 numbers in comm1, -1
// for all) with those of vname2 and applies it; statement cmdnum at absolute
// position cmdpos for the reports. Every failed check stops the run with
// "E-Swap failed" (user error, tag "ENCKSW") before anything changes; called
// without a Command file it stops with "E-Expect Command file" (internal
// error). A context that takes the class gives either back, and encksw
// returns with the closure unchanged.
void encksw(std::int32_t mmcomp, std::string_view vname1, std::span<const std::int32_t> comm1, std::int32_t ncmp1,
            std::string_view vname2, std::span<const std::int32_t> comm2, std::int32_t ncmp2, const closure_model& m,
            std::span<std::int32_t> endog, std::span<std::int32_t> exog, std::span<char> subset, std::int32_t cmdnum,
            std::int32_t cmdpos, const krcm::cmf_store& cm, termination::status_ref errmes);

// Gives letter type to the chosen components of one variable (ncmp numbers
// of comp, or all ncomp for -1) at columns colbf + component, moving one
// count to the other for each.
void enchvc(char type, std::span<const std::int32_t> comp, std::int32_t ncmp, std::int32_t ncomp, std::int32_t colbf,
            std::span<char> env, std::int32_t& exog, std::int32_t& endog);

}  // namespace closure_statements
