// Applying a choice of components of one variable for a purpose (exogenous,
// endogenous, shocked, summed over in a subtotal, retained in a result list).
//
// The purpose keeps its choice in a status-letter array, the subset: one
// letter per component of all variables, component c of variable v at
// position skip + colbf(v) + c. A second array, the big set, marks with
// bigval the components that may be chosen. cai1v2 checks a choice of all or
// some components of one variable, marks them, reports what was chosen in
// fixed words and keeps the per-variable counts; chai1v is the same for
// callers without the model's set tables and without a statement position.
//
// Shock form: for the purpose "shocked" with the temporary letter "?" and the
// new letter "a" or "t" (the ashock and tshock statements), the letters
// change by their own table and end as "N" (newly shocked) and "A" or "T".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/krcm.h"
#include "textnum/krdup1.h"

namespace component_choice {

// The variable-argument and set-element tables by which a component is
// labelled with its elements (see krcta2).
struct label_tables {
  std::int32_t numvc = 0;
  krdup1::name_list vcnam;
  std::span<const std::int32_t> vcnind;
  std::span<const std::int32_t> vcstn;
  krdup1::name_list stelst;
  std::span<const std::int32_t> ssz;
  std::span<const std::int32_t> elad;
  krdup1::name_list stel;
};

// Where the variable stands in a Command-file statement (for marking it).
struct statement_position {
  std::int32_t cmdnum = 0;
  std::int32_t cmdpos = 0;  // absolute position in the statement store
  const krcm::cmf_store& cm;  // the stored Command file the statement is in
};

// Widest report line and longest purpose description.
inline constexpr std::int32_t max_line = 80;
inline constexpr std::size_t max_description = 80;

}  // namespace component_choice

// Applies the choice of variable vname (found among vnam, or with levok among
// cvclvn): which 'a' all its components, 's' the `number` components listed
// in comps after skcomp positions. Chosen components get newval (tmpval marks
// them until the report is written); with chkbig only components that carry
// bigval in bigset may be chosen. bgcomp(v): components of v carrying bigval;
// sscomp(v): components of v chosen (kept up to date). Results: vnum, nadd
// (newly chosen), notnew (already chosen), doneok. labels (or null) allows
// element labels in reports; pos (or null) marks the statement. A failure
// changes nothing; it returns doneok false in recovery mode and otherwise
// stops the run (class inp_non_recov_err_id). Its other stops, tag "CAI1V2",
// are internal errors: "E-LINE not long enough", "E-SSDSC2 not long enough",
// "E-Unexpected WHICH", "E-Unexpected SUBSET case 0",
// "E-Unexpected SUBSET case 1", "E-BGCOMP,BIGSET,BIGVAL problem". A context
// that takes the class gives each back, and cai1v2 returns with doneok false.
// Arguments (in, out or in-out; size; meaning):
//   nvar    in      scalar               number of variables
//   ncomp   in      array of nvar        components of each variable
//   vnam    in      nvar names           variable names
//   colbf   in      array of nvar        column offset of each variable in the letter arrays
//   bsdesc  in      text                 description of the big set (messages)
//   ssdesc  in      text                 the purpose, at most 80 characters ("shocked": shock form)
//   dbset   in      scalar               unused here: capacity of bigset; callers dimension by it, the span holds it
//   skbset  in      scalar               positions of bigset before the first letter
//   bigset  in      dbset letters        bigval: the component may be chosen
//   dsset   in      scalar               unused here: capacity of subset; callers dimension by it, the span holds it
//   sksset  in      scalar               positions of subset before the first letter
//   subset  in-out  dsset letters        status letters of the purpose
//   vname   in      text                 name of the variable chosen
//   which   in      letter               'a' all components, 's' those listed in comps
//   newval  in      letter               letter given to chosen components
//   tmpval  in      letter               letter marking them until the report is written
//   vnum    out     scalar               number of the variable (0 when not found)
//   mmcomp  in      scalar               unused here: capacity of comps; only the number listed are read
//   skcomp  in      scalar               positions of comps before the list
//   number  in      scalar               entries of the list (which 's')
//   comps   in      array of mmcomp      component numbers chosen (which 's')
//   chkbig  in      flag                 only components carrying bigval may be chosen
//   bigval  in      letter               the letter of the big set
//   bgcomp  in      array of nvar        components of each variable carrying bigval
//   sscomp  in-out  array of nvar        components of each variable chosen (grows by the new ones)
//   llinew  in      scalar               width of report lines (at most 80)
//   nadd    out     scalar               components newly chosen
//   notnew  out     scalar               components chosen already
//   levok   in      flag                 the name may be a levels name (looked up in cvclvn)
//   cvclvn  in      pointer, nvar names  levels names of the variables, or null
//   labels  in      pointer              tables for element labels in messages, or null
//   pos     in      pointer              the statement position to mark in messages, or null
//   doneok  out     flag                 the choice was made
//   errmes  out     status text          blank, or "E-..." on failure
void cai1v2(std::int32_t nvar, std::span<const std::int32_t> ncomp, const krdup1::name_list& vnam,
            std::span<const std::int32_t> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, std::span<const char> bigset, std::int32_t dsset,
            std::int32_t sksset, std::span<char> subset, std::string_view vname, char which, char newval,
            char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew,
            bool levok, const krdup1::name_list* cvclvn, const component_choice::label_tables* labels,
            const component_choice::statement_position* pos, bool& doneok, termination::status_ref errmes);

// cai1v2 without levels names, element labels and statement position.
// Arguments (in, out or in-out; size; meaning):
//   nvar    in      scalar           number of variables
//   ncomp   in      array of nvar    components of each variable
//   vnam    in      nvar names       variable names
//   colbf   in      array of nvar    column offset of each variable in the letter arrays
//   bsdesc  in      text             description of the big set (messages)
//   ssdesc  in      text             the purpose (messages; "shocked" selects the shock form)
//   dbset   in      scalar           unused here: passed on to cai1v2, which does not use it
//   skbset  in      scalar           positions of bigset before the first letter
//   bigset  in      dbset letters    bigval: the component may be chosen
//   dsset   in      scalar           unused here: passed on to cai1v2, which does not use it
//   sksset  in      scalar           positions of subset before the first letter
//   subset  in-out  dsset letters    status letters of the purpose
//   vname   in      text             name of the variable chosen
//   which   in      letter           'a' all components, 's' those listed in comps
//   newval  in      letter           letter given to chosen components
//   tmpval  in      letter           letter marking them until the report is written
//   vnum    out     scalar           number of the variable (0 when not found)
//   mmcomp  in      scalar           unused here: passed on to cai1v2, which does not use it
//   skcomp  in      scalar           positions of comps before the list
//   number  in      scalar           entries of the list (which 's')
//   comps   in      array of mmcomp  component numbers chosen (which 's')
//   chkbig  in      flag             only components carrying bigval may be chosen
//   bigval  in      letter           the letter of the big set
//   bgcomp  in      array of nvar    components of each variable carrying bigval
//   sscomp  in-out  array of nvar    components of each variable chosen
//   llinew  in      scalar           width of report lines (at most 80)
//   nadd    out     scalar           components newly chosen
//   notnew  out     scalar           components chosen already
//   doneok  out     flag             the choice was made
//   errmes  out     status text      blank, or "E-..." on failure
void chai1v(std::int32_t nvar, std::span<const std::int32_t> ncomp, const krdup1::name_list& vnam,
            std::span<const std::int32_t> colbf, std::string_view bsdesc, std::string_view ssdesc,
            std::int32_t dbset, std::int32_t skbset, std::span<const char> bigset, std::int32_t dsset,
            std::int32_t sksset, std::span<char> subset, std::string_view vname, char which, char newval,
            char tmpval, std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew,
            bool& doneok, termination::status_ref errmes);
