// Arrays as announced submatrices. wrrimt prints a section of a
// single-precision, double-precision or integer array of up to 15 declared
// dimensions (at most 12 of them varying) as a series of two-dimensional
// submatrices: the first two dimensions printed at more than one position are
// the rows and columns, the further varying ones are stepped through (the
// first of them fastest). Before each submatrix one or two matrix header lines
// announce which part of the array follows; the matrix printer wr2dmt prints
// it. The display writer prints its arrays through this routine.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

// The arguments of wrrimt by their names. Sets are numbered from 1 (set s is
// entry s-1 of stnm, stelst and elad); elad gives the 1-based position in stel
// of each set's first element name.
struct wrrimt_args {
  std::int32_t adim = 0;  // dimensions of the array; 0 or less: taken from the section
  std::array<std::int64_t, 15> dimarray = ones();
  std::array<std::int64_t, 15> stposarray = ones();
  bool usesinglearray = false;
  std::int64_t sizesinglearray = 0;
  std::span<const float> singlearray;
  bool usedoublearray = false;
  std::int64_t sizedoublearray = 0;
  std::span<const double> doublearray;
  bool useintarray = false;
  std::int64_t sizeintarray = 0;
  std::span<const std::int32_t> intarray;
  std::array<std::int64_t, 15> hmtowritearray = ones();
  std::array<std::int32_t, 1> outfmt{1};
  std::array<std::int32_t, 6> pgefmt{58, 132, 0, 0, 0, 5};  // as wr2dmt; pages run on in 3 and 5
  std::array<std::int32_t, 4> cntfmt{2, 1, 1, 1};
  std::array<std::int32_t, 5> valfmt{10, 4, 1, 0, 1};
  std::int32_t mphead = 0, mpfoot = 0, mmhead = 0;
  std::int32_t nphead = 0, npfoot = 0, nmhead = 0;  // restored on return
  std::vector<std::string> phead, pfoot, mhead;     // templates; matrix header lines at least 70 long
  std::int32_t lout = 0;
  std::string result = std::string(termination::status_width, ' ');
  bool intflg = false;
  char intres = 'c';
  bool fpfm = true;  // first matrix of the printout; cleared after the first submatrix
  std::int32_t nemhst = 0;
  bool usesei = false;
  std::string cname;
  std::array<std::int32_t, 15> setnoarray{};
  std::array<std::int64_t, 15> eltnoarray{};
  std::int32_t lenstringsinstel = 12;
  std::int32_t mmnst = 0;
  std::span<const fixed_text::text<12>> stnm;
  std::span<const char> stelst;
  std::span<const std::int64_t> elad;
  std::int64_t mmel = 0;
  std::span<const fixed_text::text<12>> stel;
  bool d1drow = true;  // one varying dimension shown as one row

  static std::array<std::int64_t, 15> ones() {
    std::array<std::int64_t, 15> a{};
    a.fill(1);
    return a;
  }
};

// Prints the section. Errors stop the run with tag "WRRIMT";
// "E-Matrix headers too short" and "E-Too many matrix headers already defined"
// (class user_err_id) are also left in result. A failing submatrix ends the
// printout with the error-return trace; a "finish" answer at a page break ends
// it quietly. The other stops are internal errors: "E-NHERE problem",
// "E-Expect DimArray to be at least 0",
// "E-Expect HMToWRiteArray to be at least 0",
// "E-Expect StposArray to be at least 1", "E-Endpos/DimArray problem",
// "E-Not implemented for ACTDIM>12", "E-MDO(1) error"; and wr2dmt's. Each ends
// the run.
void wrrimt(wrrimt_args& a, termination::status_ref errmes);
