// Reading and writing one array block of a text data file: an integer,
// single-precision, double-precision or character array of up to ten
// dimensions, whole or a rectangular region of it (a start and an amount in
// each dimension), in the layouts "row", "col", "sso" (spreadsheet) and
// "sse" (spreadsheet with element labels, written only).
//
// rwrictx moves one block: the "how much data" line through txphmd2, the
// values through rdricvtx (reading) or the listings, spreadsheet lines and
// string lines (writing). rwrictxss stands in front of it: it checks the
// choice of array, decides whether a write can be handed over in place, and
// gathers or scatters regions whose dimensions run over subset maps through
// a work vector. txsmhd writes the heading comment of each matrix.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "textdata/positions.h"

namespace textdata {

// The arguments of one transfer (arrays of 15 entries are indexed by
// dimension; only the first csdim matter).
struct text_array {
  std::string acttp = "r";  // "r" read, "w" write
  std::int32_t actun = 0;   // 0 the terminal
  bool knosz = true;        // reading: the amounts are known
  bool fixdim = false;      // keep dimensions of size 1
  std::int32_t csdim = 0;
  std::array<std::int64_t, 15> dimarray = ones();
  std::array<std::int64_t, 15> stposarray = ones();
  bool usesinglearray = false;
  std::int64_t sizesinglearray = 1;
  std::span<float> singlearray;
  bool usedoublearray = false;
  std::int64_t sizedoublearray = 1;
  std::span<double> doublearray;
  bool useintarray = false;
  std::int64_t sizeintarray = 1;
  std::span<std::int32_t> intarray;
  bool usechararray = false;
  std::int64_t sizechararray = 1;
  std::span<char> chararray;
  std::int32_t lenstringsinmemory = 1, charstpos = 1, lenstringstoreadorwrite = 1;
  std::array<std::int64_t, 15> hmtoreadorwritearray = ones();
  std::string dftopt = "row";  // on reading from a file: the layout found
  std::string datsep = ",";
  bool solnfl = false;
  std::int32_t mcprow = 0;
  bool neltx = false, usesei = false;
  std::string csname;
  std::array<std::int32_t, 15> setnoarray{};
  std::array<std::int64_t, 15> eltnoarray{};
  set_tables sets;
  std::int32_t lenstringsinstel = 12;
  bool report = false;
  bool wrhdln = false;
  std::string wrhead, wrlnm;

  static std::array<std::int64_t, 15> ones() {
    std::array<std::int64_t, 15> a{};
    a.fill(1);
    return a;
  }
};

// The subset maps of the dimensions of a region: nssmap(k) the number of maps
// of dimension k (0 none); ssmpsk per chain entry the subset number or the
// start of its map in ssmp less 1 (see textdata_hooks::tricss_args).
struct subset_maps {
  std::array<std::int32_t, 15> nssmap{};
  std::int32_t mxmpsk = 60;
  std::span<const std::int64_t> ssmpsk;
};

}  // namespace textdata

// One block; readwritedirectly: the region is the caller's array as one run.
// Tag "RWRICTX". Its own stops:
//   internal errors     "E-Problem with logicals" (not exactly one of the
//                       four arrays), "E - bad call to RWRICTX" (an order not
//                       allowed for writing, or a spreadsheet order to the
//                       terminal), "E-Unexpected ACTTP", "E-Start pos error",
//                       "E-Not implemented for CSDIM>10" (reading),
//                       "E-Not implemented for CSDIM>10 [1]" (writing),
//                       "E-Not implemented for RQDIM>10 [2]",
//                       "E-Expect ORSZ=1", "E-Expect ORST=1"
//   user error          the status of the size check of the array's
//                       dimensions (krcmultarr)
//   allocation failure  no memory for the block's positions or its work copy
// besides those of the unit check (krflatun) and of txphmd2. Each ends the run.
void rwrictx(textdata::text_array& a, bool readwritedirectly, bool& doneok, termination::status_ref errmes);

// The front end with subset maps. Tag "RWRICTXSS". Its own stops:
// "E-Problem with logicals",
// "E-Not implemented (read char strings when USESSMAP is true)" (internal
// errors), no memory for its work vectors (allocation failure, with the status
// text errmes holds), and a block that rwrictx could not transfer,
// "E-Stop because of RWRICTX error [1]" on reading,
// "E-Stop because of RWRITX error [2]" on writing (user errors). Each ends the
// run.
void rwrictxss(textdata::text_array& a, const textdata::subset_maps& maps, bool& doneok,
               termination::status_ref errmes);

// Writes one string line: the string blank-padded to the file length, "!"
// and its element label. Tag "WrOneString". Stops with
// "E-Expect SkipPosCharArray at least 0" or "E-SizeStringCharArray problem"
// (internal errors) for positions outside the strings; they end the run.
void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::span<const char> stringchararray,
                 std::int32_t charstpos, std::int32_t lenstringsinmemory, std::int32_t lenstringstoreadorwrite,
                 std::int32_t csdim, const std::array<std::int64_t, 15>& thisargposarray,
                 const std::array<std::int32_t, 15>& setnoarray, const textdata::set_tables& sets,
                 std::int32_t llstel, termination::status_ref errmes);

// The heading comment of the matrix at the current elements meln (matrix
// dimensions rqmap(1), rqmap(2)); with usesei csexp receives the coefficient
// expression (its length in lcsexp). Tag "TXSMHD". Stops with "E-Line too long"
// (the heading comment longer than 70 characters) or "E-CSEXP too short"
// (internal errors); a context that takes internal errors gives them back, and
// txsmhd returns with the text in errmes.
void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname, char sep,
            const std::array<std::int32_t, 15>& stn, std::array<std::int64_t, 15>& meln,
            const std::array<std::int32_t, 15>& rqmap, const std::array<std::int32_t, 15>& rqsz,
            const textdata::set_tables& sets, krrun::field_ref csexp, std::int32_t& lcsexp,
            termination::status_ref errmes);
