// Reading the values of one array from a text data file (or the terminal)
// after its "how much data" line: the order of the groups of values (one
// column in "col", one row in "row" and "sso", index 3 and up varying over
// the matrices), their positions in the flat target (first index fastest),
// and the prompts of values typed at the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

// Reads the rdsz(1..rddim) values (entries beyond rddim 1) in layout dftopt
// from actun (0 the terminal) into exactly one target array. Strings are read
// one a line into slots of lenstringsinmemory characters of chararray,
// characters charstpos .. charstpos+lenstringstoread-1 of each. doneok true
// when every value was read. Tag "RDRICVTX". Its stops, internal errors: for
// strings "E-MaxStringLength is too small" (more than 4096 characters),
// "E-When reading strings, DFTOPT cannot be \"sso\"" and
// "E-Bad string length integers"; "E-Unexpected RDSZ(2..)" (a one-dimensional
// read from a file with later sizes not 1, RDSZ(2) written first),
// "E-Bad value of data format option DFTOPT on file: " and the layout,
// "E-Not implemented for RDDIM>10 [1]" ("col") or
// "E-Not implemented for RDDIM>10 [2]"; besides those of the readers of each
// type (krinca below). The stop ends the run.
// Arguments (in, out or in-out; size; meaning):
//   actun                in      scalar               unit of the text file, after the array's line (0: the terminal)
//   dftopt               in      text                 layout "row", "col" or "sso"
//   rdsz                 in      array of 15          values to read in each dimension (1 beyond rddim)
//   rddim                in      scalar               number of dimensions
//   readintosinglearray  in      flag                 the target is singlearray
//   sizesinglearray      in      8-byte scalar        declared size of singlearray
//   singlearray          out     sizesinglearray      4-byte real target, first index fastest
//   readintodoublearray  in      flag                 the target is doublearray
//   sizedoublearray      in      8-byte scalar        declared size of doublearray
//   doublearray          out     sizedoublearray      8-byte real target
//   readintointarray     in      flag                 the target is intarray
//   sizeintarray         in      8-byte scalar        declared size of intarray
//   intarray             out     sizeintarray         integer target
//   readintochararray    in      flag                 the target is chararray (strings, not "sso")
//   sizechararray        in      8-byte scalar        characters of chararray
//   lenstringsinmemory   in      scalar               characters of one slot of chararray
//   charstpos            in      scalar               first character of a slot that a string fills
//   lenstringstoread     in      scalar               characters of each string read (at most 4096)
//   doneok               out     flag                 every value was read
//   errmes               out     status text          blank, or "E-..." on failure
//   chararray            in-out  sizechararray chars  string slots; characters outside the strings read are kept
void rdricvtx(std::int32_t actun, std::string_view dftopt, const std::array<std::int32_t, 15>& rdsz,
              std::int32_t rddim, bool readintosinglearray, std::int64_t sizesinglearray,
              std::span<float> singlearray, bool readintodoublearray, std::int64_t sizedoublearray,
              std::span<double> doublearray, bool readintointarray, std::int64_t sizeintarray,
              std::span<std::int32_t> intarray, bool readintochararray, std::int64_t sizechararray,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok,
              termination::status_ref errmes, std::span<char> chararray);

// Reads number strings, one a line, into slots st, st+jump, ... of stringarray
// (maxnumstrings slots). style must be "kr". Tag "KRINCA". Stops (internal
// errors) with "E-Unexpected STYLE: " and the style,
// "E-Bad string length integers" (the characters read not within a slot) and
// "E-Not room to read strings" (a slot beyond the array); the stop ends the
// run.
void krinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, termination::status_ref errmes,
            std::span<char> stringarray);

// The single-precision form for up to 7 dimensions, into work from position
// workst on (dwork its declared length). Tag "R7RVTX". Stops (internal errors)
// with "E-Unexpected RDSZ(2..7)" (a one-dimensional read from a file with later
// sizes not 1) and "E- Bad value of data format option DFTOPT on file" (a
// layout other than "row", "col" or "sso"); a context that takes the class
// gives the stop back, and r7rvtx returns with doneok false and nothing read.
void r7rvtx(std::int32_t actun, std::string_view dftopt, const std::array<std::int32_t, 7>& rdsz, std::int32_t rddim,
            std::span<float> work, std::int32_t dwork, std::int32_t workst, bool& doneok,
            termination::status_ref errmes);
