// Printed arrays as paged matrices. wr2dmt prints a rectangular section of a
// two-dimensional single-precision, integer or double-precision array on pages
// of a given length and width: columns in blocks that fit the width, rows
// under a label (the row number, or number and element name), optional row and
// column totals, and runs of identical rows replaced by one line. The page
// check and the row writer (matrix_page.h) print around and in the rows; the
// page number and current line run on in pgefmt from one matrix to the next.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

// The arguments of wr2dmt by their names. Arrays are column-major; the sets
// are numbered from 1 (set s is entry s-1 of stelst and elad) and elad gives
// the 1-based position in stel of each set's first element name.
struct wr2dmt_args {
  std::string dtype = "r";               // "r", "i" or "d"
  std::span<const float> rarray;         // (d1, d2) when "r"
  std::span<const std::int32_t> iarray;  // (id1, id2) when "i"
  std::int32_t d1 = 1, d2 = 1, id1 = 1, id2 = 1, doubledim1 = 1, doubledim2 = 1;
  std::span<const double> doublearray;   // (doubledim1, doubledim2) when "d"
  std::int32_t n1 = 0, n2 = 0;           // rows and columns printed
  std::int32_t s1 = 1, s2 = 1;           // first row and column printed
  std::array<std::int32_t, 1> outfmt{1};
  // Page length, page width, page number (in/out), page mode (1 new page
  // first, 2 footer after, 3 both), current line (in/out), minimum lines.
  std::array<std::int32_t, 6> pgefmt{58, 132, 0, 0, 0, 5};
  // Totals code (1 to 5), number shown for the first row and the first column, reserved.
  std::array<std::int32_t, 4> cntfmt{2, 1, 1, 1};
  // Minimum value width, decimals, kind, shortest run of identical rows
  // reported as one line (0 never), unused.
  std::array<std::int32_t, 5> valfmt{10, 4, 1, 0, 1};
  std::int32_t mphead = 0, mpfoot = 0, mmhead = 0;
  std::int32_t nphead = 0, npfoot = 0, nmhead = 0;  // npfoot in/out
  const std::vector<std::string>* phead = nullptr;  // page header templates
  const std::vector<std::string>* pfoot = nullptr;  // page footer templates
  const std::vector<std::string>* mhead = nullptr;  // matrix header templates
  std::int32_t lout = 0;                            // output unit, 0 terminal and LOG
  std::string result = std::string(termination::status_width, ' ');  // user-level errors
  bool intflg = false;                              // in/out: pause at page breaks
  char intres = 'c';                                // out: the answer at the last break
  bool fpfm = true;                                 // first matrix of the printout
  std::int32_t nemhst = 0;                          // header lines of the first matrix only
  bool usesei = false;                              // label with set elements
  std::int32_t stn1 = 0, stn2 = 0, eln1 = 0, eln2 = 0;
  std::int32_t mmnst = 0;
  std::span<const char> stelst;
  std::span<const std::int32_t> elad;
  std::int64_t mmel = 0;
  std::span<const fixed_text::text<12>> stel;
};

// Prints the matrix. Errors stop the run (tag "WR2DMT"); the user-level ones
// ("E - Array dimensions non positive", "E - Sub array dimensions non
// positive", "E - Start positions non positive", "E-Page length too small")
// with class user_err_id, "E-Page length too small" also in result; the others with
// class prog_err_id.
void wr2dmt(wr2dmt_args& a, termination::status_ref errmes);

// The 17-character label of row number rowint: with set elements (usesei, a
// set stn1 whose names are known and no single element eln1) the number in
// columns 2-4 and the element name from two columns after it; otherwise the
// number right-justified in columns 6-10. rowint below 1 stops the run
// ("E-ROWINT problem", tag "WR2DRS").
void wr2drs(krrun::field_ref rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, bool usesei,
            std::int32_t mmnst, std::span<const char> stelst, std::span<const std::int32_t> elad,
            std::int64_t mmel, std::span<const fixed_text::text<12>> stel, termination::status_ref errmes);

// The steps wr2dmt and the array printer wrrimt share.
namespace printed_matrix {

// Puts text into errmes and stops the run with the routine's tag; under an
// error-handling context the stop returns, and so must the caller.
void stop_with_status(std::string_view tag, std::string_view text, int type, termination::status_ref errmes);

// A user-level error: text into result (cut or blank-padded to its length)
// and errmes, and the run stopped with class user_err_id.
void stop_with_result(std::string_view tag, std::string& result, std::string_view text,
                      termination::status_ref errmes);

// The note that an array with a count of 0 holds no data, mode "u" to lout.
void zero_dimension_note(std::int32_t lout);

}  // namespace printed_matrix
