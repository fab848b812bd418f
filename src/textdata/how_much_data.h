// The "how much data" line of a text data file: free-form words before each
// array that give its sizes (1 to 12 unsigned integers, first), its type
// ("real", "integer", "strings length n"), the order of its values
// ("row_order", "col_order", "spreadsheet"), optionally a quoted header and
// long name and the coefficient it holds with its argument list, ended by
// ";". Keywords are matched in full without regard to letter case; the line
// may run over several records; "!" starts a comment.
//
// txhmdf2 reads and checks it (txhmdf and txhmd2 are its narrower forms);
// txphmd2 prepares one array transfer: on reading it reads the line and
// compares its sizes with the caller's, on writing it writes the layout
// comments and the line. txortr asks the terminal user for the order of
// typed values.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "textnum/krdup1.h"

namespace how_much_data {
inline constexpr std::int32_t maxdimtextfile = 12;
}

// Reads one how-much-data line from the current position of unit actun and
// leaves the unit on the record after the one that held ";".
// A bad line prints the expected format and, in non-recovery mode, stops the
// run; in recovery mode isok is false. Tag "TXHMDF2". Its own stops:
//   "E-Unexpected ACTUN"                        internal error  actun 0
//   "E-Unexpected input in non-recovery mode"   user error      a bad line
//   "E-Dimension and set size mismatch",        user errors     with cfchk, a
//   "E-set size mismatch for element argument"                  size not its
//                                                               argument's
// A record with control characters gives "W-Is this really a text file?"
// without a stop. A context that takes internal or user errors gives each
// stop back (base/termination_types.h); txhmdf2 then returns at once with the
// text in errmes and the outputs as far as the line was read (isok false
// after a bad line; after a size mismatch isok stays true: errmes tells).
// Arguments (in, out or in-out; size; meaning):
//   actun          in      scalar                    unit of the text file (not 0)
//   dimsz          out     array of 15               the sizes found (entries beyond numdim 1)
//   numdim         out     scalar                    number of sizes found
//   knowtp         in      flag                      the caller knows the type: dattp is compared, not filled
//   dattp          in-out  letter                    type 'r', 'i' or 'c' (expected or found; 'x' after a failure)
//   dftopt         out     text field                "row", "col" or "sso" ("xxx" after a failure; width 0: not filled)
//   imeof          out     flag                      the file ended before any word of the line
//   isok           out     flag                      the line was read and passed every check
//   lengthstrings  out     scalar                    string length of character data, else 0
//   hdfnd          out     flag                      a quoted header was found
//   header         out     text field                that header (blank if none); its width is the limit
//   lnfnd          out     flag                      a quoted long name was found
//   lname          out     text field                that long name (blank if none); its width is the limit
//   cfchk          in      flag                      check the coefficient's argument list against the sets below
//   cffnd          out     flag                      a coefficient was found
//   mdstnm         in      scalar                    capacity of the set list
//   ndstnm         in      scalar                    number of sets in the list
//   dsstnm         in      ndstnm names              set names
//   dssetsize      in      array of ndstnm (8-byte)  set sizes, compared with the sizes given
//   csname         out     text field                the coefficient's name
//   argfound       out     flag                      an argument list was found
//   argok          out     flag                      the arguments are valid sets or elements
//   narg           out     scalar                    number of arguments
//   arg            out     array of 15               set number, 0 an element alone, minus the set of an element
//   arge           out     15 texts                  element names of the arguments given as elements
//   argstring      out     text field                the argument list as typed, with its brackets
//   errmes         out     status text               blank, "W-..." or "E-..."
void txhmdf2(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings,
             bool& hdfnd, krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
             std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm,
             std::span<const std::int64_t> dssetsize, krrun::field_ref csname, bool& argfound, bool& argok,
             std::int32_t& narg, std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge,
             krrun::field_ref argstring, termination::status_ref errmes);

// txhmdf2 without the coefficient check. Tag "TXHMDF". Its own stops: cfchk
// true, "E-Expect to call TXHMDF2 directly when CFCHK is true" (internal
// error); no memory for the set-size list, an allocation failure with the
// caller's status text. A context that takes the class gives either back,
// and txhmdf returns without reading; txhmdf2's stops come back as there.
// Arguments (in, out or in-out; size; meaning):
//   actun          in      scalar        unit of the text file (not 0)
//   dimsz          out     array of 15   the sizes found (entries beyond numdim 1)
//   numdim         out     scalar        number of sizes found
//   knowtp         in      flag          the caller knows the type: dattp is compared, not filled
//   dattp          in-out  letter        type 'r', 'i' or 'c' (expected or found; 'x' after a failure)
//   dftopt         out     text field    order "row", "col" or "sso" ("xxx" after a failure; width 0: not filled)
//   imeof          out     flag          the file ended before any word of the line
//   isok           out     flag          the line was read and passed every check
//   lengthstrings  out     scalar        string length of character data, else 0
//   hdfnd          out     flag          a quoted header was found
//   header         out     text field    that header (blank if none); its width is the limit
//   lnfnd          out     flag          a quoted long name was found
//   lname          out     text field    that long name (blank if none); its width is the limit
//   cfchk          in      flag          must be false (the check belongs to txhmdf2)
//   cffnd          out     flag          a coefficient was found
//   mdstnm         in      scalar        capacity of the set list (sizes the set-size list made here)
//   ndstnm         in      scalar        unused here: passed on, but only the refused check reads it
//   dsstnm         in      ndstnm names  unused here: passed on, but only the refused check reads it
//   csname         out     text field    the coefficient's name
//   arg            out     array of 15   cleared: no argument check here
//   arge           out     15 texts      cleared: no argument check here
//   errmes         out     status text   blank, "W-..." or "E-..."
void txhmdf(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
            std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm, krrun::field_ref csname,
            std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge, termination::status_ref errmes);

// Sizes and type only; a missing or bad line stops the run
// ("E-Error reading how much data is on text file", class user_err_id, tag
// "TXHMD2"), after txhmdf2's own stop for a bad line in non-recovery mode. A
// context that takes user errors gives it back; txhmd2 then returns with the
// text in errmes.
void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            termination::status_ref errmes);

namespace how_much_data {
// What txphmd2 hands back about a transfer.
struct transfer_plan {
  bool isrd = false, iswr = false, isterm = false;
  std::array<std::int32_t, 15> rqsz{};  // sizes to transfer
  std::int32_t rqdim = 0;
  std::array<std::int32_t, 15> rqmap{};  // position in orsz of each
  std::int32_t lengthstringsonfile = 0;
  bool perfm = false;  // the sizes on the file match orsz exactly
};
}  // namespace how_much_data

// Prepares one transfer: acttp "r" reads the line from actun (0: only the
// prompt of the terminal), "w" writes the comments and the line to actun (0
// the terminal). rqdtp 'r', 'i' or 'c'; orsz the caller's 15 sizes (used when
// knowsz); fixdim keeps sizes of 1; dftopt the order ("row", "col", "sso",
// "sse"; on reading it receives the order found); datsep the spreadsheet separator (blank when empty); solnfl
// solution-style comments; wras the "Showing this as an array" comment;
// usesei a caller that labels values; lengthstringsonfile the string length
// written ("w"). doneok false when the transfer cannot go on. Tag "TXPHMD2".
// Its own stops, all internal errors: "E-Unexpected ACTTP",
// "E-Unexpected RQDTP", "E-Unexpected KNOWSZ" (sizes unknown for writing or the
// terminal), "E-Unexpected DFTOPT" (an order other than "row", "col", "sso" or
// "sse" for writing); reading stops as txhmdf2 does. A context that takes
// internal errors gives them back, and txphmd2 returns at once with the text in
// errmes.
void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim,
             std::string& dftopt, std::string_view datsep, bool solnfl, bool wras,
             const std::array<std::int32_t, 15>& orsz, std::int32_t lengthstringsonfile, bool usesei,
             how_much_data::transfer_plan& plan, bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm,
             termination::status_ref errmes);

// Sets dftopt for values typed at the terminal: with rqdim above 1 the user
// is asked (row order the default), else "col". Stops only as the answer
// routine (ansck) does.
void txortr(std::int32_t rqdim, std::string& dftopt, termination::status_ref errmes);
