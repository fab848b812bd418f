// Pages and rows of a printed matrix. Before each row of numbers the matrix
// printer calls chknpg, the page check: it decides whether a page must begin,
// ends the page with its footer, begins the next one (a form-feed record in a
// file, a pause or a blank line at the terminal) with its header, and prints
// the matrix header, the two column-heading lines and the element-name line.
// wr2d1r prints one row of numbers under its label.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

// The arguments of the page check, by their names in the matrix printer. The
// members marked in/out are page state that the caller keeps between calls.
struct chknpg_args {
  std::int32_t luout = 0;   // output unit, 0 the terminal
  std::int32_t row = 1;     // the row about to be printed
  std::int32_t s1 = 1;      // first row of the matrix
  std::int32_t e1 = 1;      // last row of the matrix
  std::int32_t chkpft = 0;  // in/out: 1 when the current page owes its footer
  std::int32_t pgelen = 0;  // usable lines of a page
  std::int32_t pgewid = 0;  // page width, the line width of the templates
  std::int32_t minlin = 2;  // least number of lines worth starting a page with
  std::int32_t pgenum = 0;  // in/out: page number
  std::string ffch;         // page-break text written to a file
  std::int32_t mphead = 0, nphead = 0;
  const std::vector<std::string>* phead = nullptr;  // page header templates
  std::int32_t mmhead = 0, nmhead = 0;
  const std::vector<std::string>* mhead = nullptr;  // matrix header templates
  std::int32_t mpfoot = 0;
  std::int32_t npfoot = 0;                          // in/out
  const std::vector<std::string>* pfoot = nullptr;  // page footer templates
  std::int32_t conten = 1;                          // totals code 1 to 5
  std::int32_t lastcl = 0;                          // 1: the block holds the row-totals column
  std::int32_t rowoff = 0, coloff = 0;              // added to the numbers shown
  std::int32_t firstc = 1, lastc = 1;               // columns of this block
  std::int32_t ncleft = 0;                          // columns of the last block (codes 1 and 5)
  std::string fclnt, fcln2, fclt;                   // column-heading templates
  std::int32_t lfclnt = 0, lfcln2 = 0, lfclt = 0;   // their used lengths
  std::int32_t sloop = 0;                           // 1: a block of row totals only
  std::int32_t newpge = 0;                          // in/out: 0 decide, 1 new page, 2 close the page
  std::int32_t curlin = 0;                          // in/out: lines used on the page
  bool intflg = false;                              // in/out: pause at the terminal at each new page
  char intres = 'c';                                // out: "c", "f" finish, "n" no more pauses
  bool lfpfm = false;                               // in/out: the matrix header is still due in full
  std::int32_t nemhst = 0;                          // header lines printed on the first page only
  std::string chhead;                               // element-name line under the headings
};

// The page check made before each printed row and once more at the end (newpge
// 2). Stops the run (tag "CHKNPG", class prog_err_id, the text put in errmes)
// with "E-Invalid format mix with last column" or "E-Invalid format mix" when
// no heading template fits the totals code and block; the stop ends the run.
void chknpg(chknpg_args& a, termination::status_ref errmes);

// Writes one row of a printed matrix, mode "u" to lout: rowst (its whole
// length), then each of the nval values of rval ("r"), dval ("d") or ival
// ("i") right-justified in valwid characters and one blank; reals in Fw.ndec,
// or Gw.ndec when they are at least 10**(valwid-ndec-1)-1, at most a tenth of
// that negated, or of magnitude at most 30/that; an exact zero is marked by
// "*". Stops the run (tag "WR2D1R", the text put in errmes) on
// "E-VALWID problem", "E-Unexpected DTYPE: " and the type, "E-NVAL problem"
// (more values than the array passed), "E-Expect 0", "E-Expect blank",
// "E-TMPLIN too short" (class prog_err_id) and "E-INTERNAL WRITE ERROR" (class
// int_write_err_id). The stop ends the run.
void wr2d1r(std::string_view dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid,
            std::string_view rowst, std::int32_t mmval, std::span<const float> rval,
            std::span<const std::int32_t> ival, std::span<const double> dval, std::int32_t nval,
            termination::status_ref errmes);

// Lays out a column-heading template such as "(2X,'COLUMN',9X,3(4X,I4,5X),/,2X,'ROW')"
// with the numbers given: quoted text, nX blanks, Iw numbers, n(...) repeats
// and / for the second line. Output stops at the first Iw without a number
// left. Gives the two lines, trailing blanks removed.
std::vector<std::string> heading_lines(std::string_view format, std::span<const std::int32_t> numbers);
