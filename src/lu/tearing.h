// Tearing the left-hand side into singly-bordered block-diagonal form
// (qgtearcve). One set of the model, the tear set, is chosen by the
// statement "tear-case = <case> ;"; each of its elements gets one diagonal
// block made of the rows and columns that belong to that element (the
// components of the element's run of the last argument), and the columns of
// the variables that link the blocks go to a border behind all blocks. The
// rows of equations not indexed over the tear set join the last block. The
// permutations are checked to be permutations, every stored entry is checked
// to lie in its block or in the border, the block sizes are reported, and the
// permuted system goes to the output files (lu/tearing_output.h). Nothing of
// the model tables, the nonzero store or the right-hand side changes.
//
// tear() is the reordering and its checks over the tables it is given;
// qgtearcve binds it to the run's tables and the Command file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/krcm.h"

namespace lu_tear {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view stored_outside_the_lhs = "E-Stored row or column outside the LHS";

// The tables the tearing reads; element k-1 of a span holds item k.
struct tear_inputs {
  // Sets: names, sizes, position of the first element in stel, element names.
  std::span<const fixed_text::text<12>> stnam;
  std::span<const std::int32_t> ssz, stadd;
  std::span<const fixed_text::text<12>> stel;
  // Variables of the model: names, status letters ("c": in the condensed
  // system, "b": backsolved), link flags ("y"), numbers of arguments and
  // their sets (vcstn from position vcstnp(v)).
  std::span<const fixed_text::text<15>> vcnam;
  std::span<const char> vcstat, vchasios;
  std::span<const std::int32_t> vcnind, vcstnp, vcstn;
  // Equation blocks likewise, with their numbers of rows.
  std::span<const fixed_text::text<20>> eqnam;
  std::span<const char> eqstat;
  std::span<const std::int32_t> eqnind, eqstnp, eqstn, neq;
  // The condensed system: components of each condensed variable, the order
  // TOTROW of the left-hand side, all components TOTCOL, and the left-hand
  // side column of each component (0 or less: not a column).
  std::span<const std::int32_t> cvcncp;
  std::int32_t totrow = 0, totcol = 0;
  std::span<const std::int32_t> lhsmap;
  // The stored nonzeros (rows and columns in 1..TOTROW).
  std::span<const std::int32_t> eqrow, eqcol;
  std::span<const float> eqcoef;
  // Whether set small lies in set big (a set lies in itself).
  std::function<bool(std::int32_t small, std::int32_t big)> in_set;
  // Descriptions of a row and of a column for the report of a misplaced entry.
  std::function<std::string(std::int32_t)> row_label, col_label;
};

// What the tearing finds; permutations and copies indexed like the store
// (element k-1 for item k), pointers of NS + 1 entries.
struct tear_result {
  std::int32_t tearsetno = 0;
  std::int32_t ns = 0;  // size of the tear set: the number of diagonal blocks
  std::vector<std::int32_t> cvcperm, cvcinverseperm, ceqperm, ceqinverseperm;
  std::vector<std::int32_t> numcolteargroup, numeqteargroup, colpointer, eqpointer;
  std::vector<std::int32_t> eqrowcopy, eqcolcopy;
  std::vector<float> eqcoefcopy;
  // Filled by the output step: the start of each permuted row in the copies
  // sorted by rows (TOTROW + 1 entries), and the permuted right-hand side.
  std::vector<std::int32_t> rowptr;
  std::vector<float> permutedrhs;
};

// The tear case's marks, the reordering, its checks and the report (tag
// "QGTearCVE"). Returns true when the permuted system is in SBBD form; after a
// stop that returns (an error-handling context) it returns false. An equation
// indexed outside the tear set is no error: the status text gets
// "W-Last set argument not subset of TearSet [ceq]" and the walk goes on. Its
// stops: the user errors "E-Unexpected Tear-Case: " followed by the case, and
// the status text of a failed look-up of the tear set's or qxs's name; the
// internal errors "E-TearSetNo not found", "E-CVCNCP too short",
// "E-Last set argument not subset of TearSet [cvc]",
// "E-NumRowSkip/NewRowPos problem", "E-NumColSkip/newColPos problem [2]",
// "E-CEQPerm is not a permutation", "E-CVCPerm is not a permutation",
// "E-Stored row or column outside the LHS", "E-Not SBBD form". The
// singular-step context gives back the text that names the LHS; the others end
// the run.
bool tear(std::string_view tearcase, const tear_inputs& in, tear_result& out, termination::status_ref errmes);

}  // namespace lu_tear

namespace step_data {
class step_columns;
}

namespace lu_tear {

// The tearing of the run's left-hand side (debug option 259 on the first
// pass): the case from "tear-case = <case> ;" of the stored Command file cm, the
// model tables, the nonzero store and the step's record (the left-hand-side
// column of every endogenous column, the first right-hand side), then the
// output files. Rows and columns of a misplaced entry are named by number. Tag
// "QGTearCVE". Stops with
// "E-Expect \"tear-case = <TearCase> ;\" in Command file" (user error) when the
// statement is missing and "E-Right-hand side shorter than TOTROW" (internal
// error), besides the stops of tear() and of the output files; the stop ends the
// run.
void qgtearcve(const step_data::step_columns& step, const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace lu_tear
