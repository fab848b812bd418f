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

#include "base/krdup1.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace how_much_data {
inline constexpr std::int32_t maxdimtextfile = 12;
}

// Reads one how-much-data line from the current position of unit actun and
// leaves the unit on the record after the one that held ";".
//   dimsz, numdim       the sizes found (entries beyond numdim 1)
//   knowtp, dattp       with knowtp, dattp is the expected type ('r', 'i',
//                       'c') and is compared; otherwise it receives the type
//                       ('x' after a failure)
//   dftopt              order code "row", "col", "sso" ("xxx" after a
//                       failure); a zero-length field is not filled
//   imeof               the file ended before any word of the line
//   isok                read and checked
//   lengthstrings       string length of character data, else 0
//   hdfnd/header, lnfnd/lname   quoted header and long name (their fields'
//                       lengths are the limits)
//   cfchk               check the coefficient's argument list against the
//                       sets dsstnm(1..ndstnm) of sizes dssetsize
//   cffnd/csname, argfound/argstring, argok/narg/arg/arge   the coefficient,
//                       its argument text and the result of the check
// A bad line prints the expected format and, in non-recovery mode, stops the
// run; in recovery mode isok is false. Tag "TXHMDF2".
void txhmdf2(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings,
             bool& hdfnd, krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
             std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm,
             std::span<const std::int64_t> dssetsize, krrun::field_ref csname, bool& argfound, bool& argok,
             std::int32_t& narg, std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge,
             krrun::field_ref argstring, termination::status_ref errmes);

// txhmdf2 without the coefficient check (cfchk true is refused).
void txhmdf(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
            std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm, krrun::field_ref csname,
            std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge, termination::status_ref errmes);

// Sizes and type only; a missing or bad line stops the run ("E-Error reading
// how much data is on text file", class user_err_id).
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
void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim,
             std::string& dftopt, std::string_view datsep, bool solnfl, bool wras,
             const std::array<std::int32_t, 15>& orsz, std::int32_t lengthstringsonfile, bool usesei,
             how_much_data::transfer_plan& plan, bool& doneok, bool wrhdln, std::string_view wrhead, std::string_view wrlnm,
             termination::status_ref errmes);

// Sets dftopt for values typed at the terminal: with rqdim above 1 the user
// is asked (row order the default), else "col".
void txortr(std::int32_t rqdim, std::string& dftopt, termination::status_ref errmes);
