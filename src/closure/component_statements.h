// Choosing components of variables: by argument lists (clcmpa), by the
// argument sets of whole variables (chsvs), from a typed line of variable
// names (chasl), in the terminal dialogues that name a few whole vectors
// (chfew) or go through all variables (chsome), and from the subtotal and
// retained-list statements of the Command file (cmchss).
//
// Every choice ends in cai1v2 / chai1v, which check it against the big set
// (the components that may be chosen, letter "y"), mark the chosen
// components in the subset array and keep the per-variable counts. Status
// letters are those of the component lists (closure_lists::ssltc / ssctl).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/krrun.h"
#include "base/termination.h"
#include "cmdfile/component_choice.h"
#include "textnum/krdup1.h"

namespace component_statements {

// The model tables that argument lists, set lists and element labels need.
// Numbers count from 1 (element 0 of a span is number 1).
struct model_tables {
  // Sets: names, sizes, first element in stel, element names, type letters
  // ("i" intertemporal), "k" when the element names are known.
  std::int32_t numst = 0;
  krdup1::name_list stnam;
  std::span<const std::int32_t> ssz;
  std::span<const std::int32_t> elad;
  krdup1::name_list stel;
  std::span<const char> sttp;
  krdup1::name_list stelst;
  // Subset declarations: small and big set, start of the element map in
  // ssmp, offset of an intertemporal subset.
  std::int32_t numss = 0;
  std::span<const std::int32_t> ssltsn;
  std::span<const std::int32_t> ssbgsn;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
  std::span<const std::int64_t> ssmp;
  // Variables: names, levels names, number of arguments, argument sets
  // variable after variable.
  std::int32_t numvc = 0;
  krdup1::name_list vcnam;
  krdup1::name_list cvclvn;
  std::span<const std::int32_t> vcnind;
  std::span<const std::int32_t> vcstn;
};

// Most arguments of a variable named with an argument list, and the longest
// chain of subset declarations all its arguments may need together.
inline constexpr std::int32_t max_arguments = 7;
inline constexpr std::int32_t max_index_arguments = 15;
inline constexpr std::int32_t max_chain = 200;

// Column offset of each variable (the components of the variables before it).
std::vector<std::int32_t> column_offsets(std::span<const std::int32_t> vectle);

}  // namespace component_statements

// Appends to comps (after skcomp + ncmp positions, capacity mmcomp named dname)
// the components of variable vname covered by the argument list narg, arg,
// arge (as clas gives it: a set number, or 0 and an element name). levok
// allows the levels name. argok: it succeeded (false after a report in
// recovery mode; otherwise a wrong list stops the run, class inp_non_recov_err_id); isinc:
// the numbers stored are strictly increasing. where: the Command-file
// statement the name comes from (null for a typed line): a wrong name or
// argument is reported on the statement, marked, and an unknown variable
// as in a statement without arguments ("E-Unknown variable", user error).
// Stops, tag "CLCMPA": narg or mmarg above max_index_arguments,
// "E-XMMARG too small" or "E-XMMARG too small [2]"; "E-NARG too large",
// "E-Unexpected ARG value" (internal errors); "E-Unknown variable" (user
// error); a wrong list in non-recovery mode with the caller's status text.
// A context that takes the class gives each back, and clcmpa returns with
// argok false (as the caller had it after the two XMMARG stops).
void clcmpa(std::string_view vname, std::int32_t mmarg, std::int32_t narg, std::span<const std::int32_t> arg,
            std::span<const std::string> arge, const component_statements::model_tables& t, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t& ncmp,
            bool levok, const component_choice::statement_position* where, bool& argok, bool& isinc,
            termination::status_ref errmes);

// Chooses all components of every variable with components in oldcom whose
// argument sets are exactly arg(1..narg) (narg 0: every such macro variable)
// through chai1v; nfound counts them. With remord their numbers are recorded
// in vord(1..nvch), capacity dvord.
// Arguments (in, out or in-out; size; meaning):
//   olddes  in      text            description of the components to choose from (messages)
//   newdes  in      text            description of the new status (messages)
//   nvar    in      scalar          number of variables
//   var     in      nvar names      variable names
//   vectle  in      array of nvar   components of each variable
//   colbf   in      array of nvar   column offset of each variable in the letter arrays
//   stnam   in      names of sets   set names, for the no-match message
//   oldcom  in      array of nvar   components of each variable that may be chosen
//   newcom  in-out  array of nvar   components of each variable chosen so far
//   llinew  in      scalar          width of report lines
//   dbset   in      scalar          unused here: capacity of bset, passed on to chai1v (the span bounds it)
//   skbset  in      scalar          positions of bset before the first letter
//   bset    in      dbset letters   "y": the component may be chosen
//   dsset   in      scalar          unused here: capacity of sset, passed on to chai1v (the span bounds it)
//   sksset  in      scalar          positions of sset before the first letter
//   sset    in-out  dsset letters   status letters of the new status (newval when chosen)
//   vcnind  in      array of nvar   number of arguments of each variable
//   vcstn   in      sum of vcnind   argument sets, variable after variable
//   narg    in      scalar          number of sets in the pattern (0: macro variables)
//   arg     in      array of narg   set numbers of the pattern, in order
//   nfound  out     scalar          number of variables matched
//   remord  in      flag            record the chosen variables' numbers in vord
//   dvord   in      scalar          capacity of vord
//   vord    in-out  array of dvord  numbers of the chosen variables, in order
//   nvch    in-out  scalar          entries used in vord
//   chkbig  in      flag            only components marked "y" in bset may be chosen
//   newval  in      letter          status letter given to chosen components
//   errmes  out     status text     blank, or "E-..." on failure
// Stops, tag "CHSVS": "E-var by set arg choice not done correctly" (user
// error), "E-LINE not long enough" and "E-DVORD is too small" (internal
// errors). Each ends the run.
void chsvs(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const krdup1::name_list& var,
           std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf, const krdup1::name_list& stnam,
           std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom, std::int32_t llinew,
           std::int32_t dbset, std::int32_t skbset, std::span<const char> bset, std::int32_t dsset,
           std::int32_t sksset, std::span<char> sset, std::span<const std::int32_t> vcnind,
           std::span<const std::int32_t> vcstn, std::int32_t narg, std::span<const std::int32_t> arg,
           std::int32_t& nfound, bool remord, std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch,
           bool chkbig, char newval, termination::status_ref errmes);

namespace component_statements {

// The purpose a typed line of variable names is applied for: the cai1v2
// arguments that stay the same for every variable of the line.
struct choice_purpose {
  std::int32_t nvar = 0;
  std::span<const std::int32_t> ncomp;
  const krdup1::name_list* vnam = nullptr;
  std::span<const std::int32_t> colbf;
  std::string_view bsdesc;
  std::string_view ssdesc;
  std::int32_t dbset = 0;
  std::int32_t skbset = 0;
  std::span<const char> bigset;
  std::int32_t dsset = 0;
  std::int32_t sksset = 0;
  std::span<char> subset;
  char which = 'a';
  char newval = 'y';
  char tmpval = '?';
  bool chkbig = true;
  char bigval = 'y';
  std::span<const std::int32_t> bgcomp;
  std::span<std::int32_t> sscomp;
  std::int32_t llinew = 80;
};

}  // namespace component_statements

// Applies the purpose to every variable named in line from position startp:
// plain names (with which 's' the components are asked for), names with an
// argument list, and with which 'a' set lists "(COM,REG)" (every variable
// over exactly those sets). tables is null when the set and variable-argument
// tables are not available; ssinav tells whether the subset tables are.
// Stops, tag "CHASL": "E-XMMARG too small", "E-VNAME not long enough" and
// "E-DVORD is too small" (internal errors); a word that fails in
// non-recovery mode with the caller's status text (unacceptable input in
// non-recovery mode); and clcmpa's. In recovery mode the stops of
// unacceptable input come back (after a failed word chasl goes on with the
// next one); the others end the run.
void chasl(std::string_view line, std::int32_t startp, const component_statements::choice_purpose& p,
           std::int32_t mmcomp, std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps,
           const component_statements::model_tables* tables, bool ssinav, std::int32_t mmarg, bool remord,
           std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch, termination::status_ref errmes);

// The user names numcho (0: asks how many) whole vector variables, one per
// line; all components of each with oldcom > 0 take the new status ("y" in
// sset, checked against "y" in bset); newcom counts them.
// Arguments (in, out or in-out; size; meaning):
//   nvar    in      scalar          number of variables
//   var     in      nvar names      variable names (at most 80 characters each)
//   vectle  in      array of nvar   components of each variable
//   colbf   in      array of nvar   column offset of each variable in the letter arrays
//   oldcom  in      array of nvar   components of each variable with the old status
//   newcom  in-out  array of nvar   components of each variable given the new status
//   dbset   in      scalar          unused here: capacity of bset, passed on to chai1v (the span bounds it)
//   bset    in      dbset letters   "y": the component has the old status
//   dsset   in      scalar          unused here: capacity of sset, passed on to chai1v (the span bounds it)
//   sset    in-out  dsset letters   "y": the component has the new status
//   olddes  in      text            description of the old status (messages)
//   newdes  in      text            description of the new status (messages)
//   numcho  in      scalar          how many vectors to choose (0: ask the user)
//   remord  in      flag            record the chosen variables' numbers in vord
//   dvord   in      scalar          capacity of vord
//   vord    out     array of dvord  numbers of the chosen variables, in order
//   nvch    out     scalar          entries filled in vord (set to 0 first when remord)
//   llinew  in      scalar          width of report lines
//   doneok  out     flag            the choice succeeded
//   errmes  out     status text     blank, or "E-..." on failure
// Stops, tag "CHFEW": "E-Unexpected NUMCHO" and "E-DVORD is too small"
// (internal errors); a choice that fails in non-recovery mode with the
// caller's status text (unacceptable input in non-recovery mode). Each ends
// the run.
void chfew(std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> vectle,
           std::span<const std::int32_t> colbf, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t dbset, std::span<const char> bset, std::int32_t dsset, std::span<char> sset,
           std::string_view olddes, std::string_view newdes, std::int32_t numcho, bool remord, std::int32_t dvord,
           std::span<std::int32_t> vord, std::int32_t& nvch, std::int32_t llinew, bool& doneok,
           termination::status_ref errmes);

// Goes through every variable with components of the old status and asks all,
// some, none or which (a/s/n/w).
// Arguments (in, out or in-out; size; meaning):
//   olddes  in      text             description of the old status (messages)
//   newdes  in      text             description of the new status (messages)
//   nvar    in      scalar           number of variables
//   var     in      nvar names       variable names
//   vectle  in      array of nvar    components of each variable
//   colbf   in      array of nvar    column offset of each variable in the letter arrays
//   orignu  in      array of nvar    components of each variable with the old status
//   mmlist  in      scalar           capacity of origli (for the "w" answer)
//   totino  in      scalar           entries used in origli
//   origli  in      array of mmlist  component list of the old status (for the "w" answer)
//   dbset   in      scalar           unused here: capacity of bset, passed on to chai1v (the span bounds it)
//   bset    in      dbset letters    "y": the component has the old status
//   dsset   in      scalar           unused here: capacity of sset, passed on to chai1v (the span bounds it)
//   sset    in-out  dsset letters    "y": the component has the new status
//   llinew  in      scalar           width of input and report lines
//   finaln  out     array of nvar    components of each variable given the new status
//   mmcomp  in      scalar           capacity of comps
//   dname   in      text             name of that capacity, for messages
//   skcomp  in      scalar           positions of comps before the list
//   comps   out     array of mmcomp  work list: the component numbers typed
//   doneok  out     flag             the choice succeeded
//   errmes  out     status text      blank, or "E-..." on failure
// Stops, tag "CHSOME": a choice that fails with an error in errmes, with that
// text (user error); otherwise one that fails in non-recovery mode, with the
// caller's status text (unacceptable input in non-recovery mode). Either
// ends the run.
void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const krdup1::name_list& var,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf,
            std::span<const std::int32_t> orignu, std::int32_t mmlist, std::int32_t totino,
            std::span<const std::int32_t> origli, std::int32_t dbset, std::span<const char> bset, std::int32_t dsset,
            std::span<char> sset, std::int32_t llinew, std::span<std::int32_t> finaln, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, bool& doneok,
            termination::status_ref errmes);

// Reads the subtotal ("subtotal", one statement a call, its description into
// sbtdes) or retained-list statements (newdes, all of them merged) and builds
// the new list (newcom, newlis, nnewls; total totalc) out of the old list
// (oldcom, oldlis). deflt: 'a' old list, 'n' empty, 'd' the default list,
// '?' a statement is required, when there is none. bset and sset are work
// arrays of at least the total number of components. vcnind, vcstn: the
// number of arguments of each variable and their sets (for "%macro"). tables
// is null when the set and variable-argument tables are not available
// (stvaav false).
// Arguments (in, out or in-out; size; meaning):
//   olddes  in   text                 description of the list to choose from
//   newdes  in   text                 description of the new list, also the statement's keyword
//   deflt   in   letter               'a', 'n', 'd' or '?': the answer when there is no statement
//   nvar    in   scalar               number of variables
//   var     in   nvar names           variable names
//   vectle  in   array of nvar        components of each variable
//   mmlist  in   scalar               capacity of the component lists
//   name1   in   text                 name of that capacity, for messages
//   oldcom  in   array of nvar        list to choose from: count per variable
//   noldls  in   scalar               list to choose from: entries used in oldlis
//   oldlis  in   array of mmlist      list to choose from: component numbers
//   defcom  in   array of nvar        default list: count per variable
//   ndefls  in   scalar               default list: entries used in deflis
//   deflis  in   array of mmlist      default list: component numbers
//   newcom  out  array of nvar        new list: count per variable
//   nnewls  out  scalar               new list: entries used in newlis
//   newlis  out  array of mmlist      new list: component numbers
//   totalc  out  scalar               number of components chosen
//   llinew  in   scalar               unused here: Command-file lines are reported max_line wide
//   dbset   in   scalar               capacity of bset
//   bset    out  dbset letters        work: "y" where the component is in the list to choose from
//   dsset   in   scalar               capacity of sset
//   sset    out  dsset letters        work: "y" where the component is chosen
//   mmcomp  in   scalar               capacity of comps
//   dname   in   text                 name of that capacity, for messages
//   comps   out  array of mmcomp      work list of component numbers
//   vcnind  in   array of nvar        number of arguments of each variable (for "%macro")
//   vcstn   in   sum of vcnind        argument sets, variable after variable (for "%macro")
//   tables  in   pointer              set, subset and variable tables, or null when not available
//   sbtdes  out  text field           the description the statement gives (subtotals)
//   ssinav  in   flag                 the subset tables are available (argument lists need them)
//   levok   in   flag                 levels names of variables are accepted
//   cvclvn  in   pointer, nvar names  levels names of the variables, or null
//   cm      in   store                the stored Command file the statements are read from
//   errmes  out  status text          blank, or "E-..." on failure
// Stops, tag "CMCHSS": "E-Unexpected DEFLT", "E-CHAI1V error",
// "E-CLCMPA error" (internal errors); "E-set not specified",
// "E-Unknown % command", "E-No macros chosen",
// "E-None chosen from set specification",
// "E-Set or variable info not available" (an argument list without the
// tables), "E-Subtotal too long", and components named twice,
// "E-NOTNEW > 0 after CHAI1V called." or "E-NOTNEW > 0 after CLCMPA called."
// (user errors), each with the statement shown and marked where it has one;
// and those of the routines it calls. Each ends the run.
void cmchss(std::string_view olddes, std::string_view newdes, char deflt, std::int32_t nvar,
            const krdup1::name_list& var, std::span<const std::int32_t> vectle, std::int32_t mmlist,
            std::string_view name1, std::span<const std::int32_t> oldcom, std::int32_t noldls,
            std::span<const std::int32_t> oldlis, std::span<const std::int32_t> defcom, std::int32_t ndefls,
            std::span<const std::int32_t> deflis, std::span<std::int32_t> newcom, std::int32_t& nnewls,
            std::span<std::int32_t> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
            std::span<char> bset, std::int32_t dsset, std::span<char> sset, std::int32_t mmcomp,
            std::string_view dname, std::span<std::int32_t> comps, std::span<const std::int32_t> vcnind,
            std::span<const std::int32_t> vcstn, const component_statements::model_tables* tables,
            krrun::field_ref sbtdes, bool ssinav, bool levok, const krdup1::name_list* cvclvn,
            const krcm::cmf_store& cm, termination::status_ref errmes);
