// Reading and writing a single-precision real array of up to 7 dimensions,
// or a plain vector, on a text data file or at the terminal (rwr7tx), in the
// layouts "row", "col", "sso" and "sse". The values always pass through a
// work vector; the array region is copied in and out of it in column order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "textdata/positions.h"

// acttp "r"/"w"; actun the unit (0 the terminal); avch 'a' the region
// arr(s1:s1+n1-1, ...) of an array of declared sizes d, 'v' the vector only;
// knosz the sizes n are known (reading; otherwise they come from the file and
// are returned); vect the work vector of dvect values from vectst on, dvname
// the name of the setting that sizes it; stn / eln the set numbers and fixed
// elements of the arguments for labels (usesei). doneok false when the
// transfer was not done. Tag "RWR7TX". Its own stops, all internal errors:
// "E-Unexpected AVCH", "E-Unexpected ACTTP", "E - bad call to RWR7TX" (an
// order not allowed for writing, or a spreadsheet order to the terminal),
// "E-Start pos error" (a start position below 1), and with labels
// "E-Expect ORSZ=1" (an argument fixed to one element with a size other
// than 1) and "E-Expect ORST=1" (another argument starting elsewhere than
// at 1); besides those of the unit check (krflatun, user error) and of
// txphmd2. A context that takes the class gives each back, and rwr7tx
// then returns at once with the text in errmes.
// Arguments (in, out or in-out; size; meaning):
//   acttp   in      text               "r" read, "w" write
//   actun   in      scalar             unit of the text file (0: the terminal)
//   avch    in      letter             'a' the region of arr, 'v' the vector only
//   knosz   in      flag               the sizes n are known (reading)
//   fixdim  in      flag               keep dimensions of size 1
//   csdim   in      scalar             number of dimensions of the coefficient
//   d       in      7 sizes            declared sizes of arr
//   arr     in-out  product of d       the array (written on reading, read on writing)
//   s       in      7 positions        start of the region in each dimension
//   dvect   in      scalar             declared length of vect
//   dvname  in      text               name of the setting that gives that length (messages)
//   vect    in-out  array of dvect     work vector of the values, from vectst on
//   vectst  in      scalar             first position used in vect
//   n       in-out  7 sizes            sizes of the region (from the file when not knosz)
//   dftopt  in-out  text               layout "row", "col", "sso" or "sse" (the file's on reading)
//   datsep  in      text               separator of spreadsheet values
//   solnfl  in      flag               the data are solution data
//   mcprow  in      scalar             most characters of a spreadsheet line (0 or less: no limit)
//   neltx   in      flag               no element labels in listings
//   usesei  in      flag               label with the sets' elements, by stn and eln
//   csname  in      text               name of the coefficient the data belong to
//   stn     in      7 set numbers      set of each argument (usesei)
//   eln     in      7 element numbers  element of each argument fixed at one element (usesei)
//   sets    in      record             the model's set and element tables for labels
//   report  in      flag               echo the transfer
//   doneok  out     flag               the transfer was done
//   wrhdln  in      flag               write header and long name on the how-much-data line
//   wrhead  in      text               that header
//   wrlnm   in      text               that long name
//   errmes  out     status text        blank, or "E-..." on failure
void rwr7tx(std::string_view acttp, std::int32_t actun, char avch, bool knosz, bool fixdim, std::int32_t csdim,
            const std::array<std::int32_t, 7>& d, std::span<float> arr, const std::array<std::int32_t, 7>& s,
            std::int32_t dvect, std::string_view dvname, std::span<float> vect, std::int32_t vectst,
            std::array<std::int32_t, 7>& n, std::string& dftopt, std::string_view datsep, bool solnfl,
            std::int32_t mcprow, bool neltx, bool usesei, std::string_view csname,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            const textdata::set_tables& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
            std::string_view wrlnm, termination::status_ref errmes);
