// The output of the tearing (lu/tearing.h): two files beside the Solution
// file for a solver or an analysis outside the program, never read back.
//   <stem>.LHS   a Header Array file with the left-hand side before and
//                after permutation, the right-hand side before and after,
//                the column permutation and its inverse, the store as it is
//                and the permuted matrix sorted by rows;
//   <stem>.SBBD  a text file with the permuted system in compressed row
//                storage, the row count of each diagonal block, the column
//                permutation and its inverse, the names of the variables of
//                the condensed system and the number of cumulatively retained
//                components of each (read from the CND work file).
// The stem is the Solution file's name without its quotes and its suffix.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "lu/tearing.h"

namespace lu_tear {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhs_file_not_opened = "E-Unable to open LHS file";

struct output_inputs {
  std::string_view slnfil;    // the Solution file's name
  std::string_view cndwkfil;  // the CND work file's name
  std::int32_t totrow = 0;
  std::span<const float> rhs;  // the first cumulative right-hand-side column, TOTROW rows
  // Model variables' status letters ("b" or "c": with results, "c": in the
  // condensed system), the condensed variables' names, and the variables
  // with results: their number and components, with the capacity of the
  // component list.
  std::span<const char> vcstat;
  std::span<const fixed_text::text<15>> cvcnam;
  std::int32_t numbvc = 0;
  std::span<const std::int32_t> bvcncp;
  std::int32_t mmlist = 0;
  // The nonzero store.
  std::span<const std::int32_t> eqrow, eqcol;
  std::span<const float> eqcoef;
};

// The stem of the output files' names. Tag "QGTearCVE".
std::string tear_file_stem(std::string_view slnfil, termination::status_ref errmes);

// One record of the SBBD file: each item after a blank, integers in decimal,
// reals with nine significant digits.
std::string sbbd_record(std::span<const std::int32_t> items);
std::string sbbd_record(std::span<const float> items);

// Writes both files; t's copies are sorted by permuted row on the way (rowptr,
// eqcolcopy, eqcoefcopy; eqrowcopy rebuilt) and permutedrhs set. Tag
// "QGTearCVE". Its stops: "E-Unable to open LHS file" and
// "E-Unable to open SBBD file" (internal errors, the unit given back first),
// "E-Unable to open CND Work file" (user error, likewise),
// "E-KCVC/KBVC problem" (internal error: the counts of condensed variables
// among those with results differ from the tables'), and a failed line of the
// SBBD file with the status text errmes holds (write error, no line written
// after it). The singular-step context gives back the one whose text names
// the LHS ("E-Unable to open LHS file"), and write_tear_files then returns
// with the files as far as written; the others end the run.
void write_tear_files(tear_result& t, const output_inputs& in, termination::status_ref errmes);

}  // namespace lu_tear
