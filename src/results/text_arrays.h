// Text forms of a WRITE statement that the text data-file writer does not
// cover.
//
//   qgwctxa  one coefficient (or variable, the first column of a table) as
//            a text data-file array in column order, each value followed by
//            "!" and its element label.
//   qgwrig   one real or integer array of up to 7 dimensions as a GAMS
//            PARAMETER (or SCALAR) block, after the GAMS set blocks of its
//            sets not yet written to that file.
//   gams_write  a WRITE of a coefficient to a GAMS file: its values copied
//            without gaps into a real work array and written by qgwrig.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace text_arrays {

// csno: a coefficient's number, or minus a variable's. thiswrarg(i): a set number (the argument ranges over it), or 0 or minus an
// element position in set thiswrseteltisin(i). Tag "QGWCTXA". A dimargarrays over 15 stops with
// "E-DimArgArrays too large" (nothing written), a coefficient of more than 11 arguments with
// "E-Not implemented NIND>1" (after the array's header line is written), internal errors; the stop ends the
// run.
void qgwctxa(std::int32_t csno, std::int32_t dimargarrays, const std::array<std::int32_t, 15>& thiswrarg,
             const std::array<std::int32_t, 15>& thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
             termination::status_ref errmes);

// dattp 'r' (arr) or 'i' (iarr), values in column order over the csdim sizes
// d; stn the argument sets. setdn: 'n' or 'w' per set (sets already written
// to this file). Tag "QGWRIG". Its stops, all internal errors: "E-Unexpected DATTP", "E-MMNST2 problem" (setdn not of
// mmnst letters), "E-SETNO problem", "E-The elements of one of the sets have not been specified" (all before
// anything is written), "E-SETDN problem" (a mark other than "n" or "w", after the set blocks before it are written).
// Each ends the run.
void qgwrig(std::int32_t actun, char dattp, std::int32_t csdim, const std::array<std::int32_t, 7>& d,
            std::span<const float> arr, std::span<const std::int32_t> iarr, std::string_view csname,
            const std::array<std::int32_t, 7>& stn, bool report, bool wrsets, std::string& setdn, bool gmshsa,
            std::string_view gmdesc, termination::status_ref errmes);

// The marks of the sets written to the GAMS file on each unit.
struct gams_state {
  std::map<std::int32_t, std::string> setdn;
};
gams_state& vars();

void gams_write(std::int32_t csno, std::int32_t unit, const std::array<std::int32_t, 15>& sizes,
                termination::status_ref errmes);

}  // namespace text_arrays
