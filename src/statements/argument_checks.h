// The argument-set checks of the expression walker. With the checks on, the
// walker (qbrwov2) asks, at every coefficient, variable and $POS it meets,
// whether each argument ranges over a subset of the set its declaration
// expects: the argument's set (from the index stack, an enclosing loop, or
// the element's set) is followed through the mappings applied to it, and at
// each step the actual set must equal the expected one, be an intertemporal
// set of the same stem, or be a declared subset of it. A condition "index IN
// set" narrows the index's set while its conditional expression lasts (the
// pair index, earlier set is kept on ncsk); an argument that fails may still
// pass when the set a condition replaced fits. For the model compiler
// (checkfornewmfactions) the mapping actions such narrowed arguments need
// are added or looked up and marked. A failure prints the statement so far
// and the sets involved, and stops the run.
//
// qbrwovc runs one statement of the statement table through the walker in
// this checking mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "statements/tokens.h"

namespace argument_checks {

// What a check needs of the walk in progress.
struct walk_context {
  std::string_view caller = "qorva";  // "qorva" prints the statement's text on a failure
  bool checkfornewmfactions = false;
  bool ignorepostsimss = true;  // subset pairs of the post-sim part left out
  std::int32_t inskip = 1;      // the walker's part of the index stack: inskip+1 .. localtpinsk
  std::int32_t localtpinsk = 1;
  const tokens::stream* src = nullptr;  // the statement's tokens, rdst .. the current token's end
  std::int32_t rdst = 1, tokenend = 0;
  std::string_view igtype = "fm";
  const tokens::model_view* m = nullptr;
};

// The step test: actual set a lies in expected set e (equal, intertemporal
// sets of one stem, or a declared subset pair; no chains of pairs).
bool step_passes(const walk_context& c, std::int32_t a, std::int32_t e);

// Checks the arguments of an operand token: "rv" (coefficient g.tkint), "vv" (variable g.tkint) or "$p" (its one
// index against g.tksetn). Tag "QBRWOV2". Its stops, all internal errors: "E-Argument not in expected set",
// "E-$POS index not in expected set" (after the statement so far and the sets are printed), "E-Unexpected ISINEL: "
// and the letter, "E-Did not find index on index stack [$p]", "E-Did not find index on stack [3]",
// "E-Did not find matching mf action [1]", "E-Did not find matching mf action [2]",
// "E-Did not find IINS_FirstSetNo [1]". A context that takes internal errors gives each back, and check_operand
// returns with the text in errmes.
void check_operand(const walk_context& c, std::string_view tktp, const tokens::token_group& g,
                   termination::status_ref errmes);

// A completed test "index IN testset": the pair (index, its set) is pushed on ncsk and the index ranges over testset
// from now on. Stops (tag "QBRWOV2", internal errors) with "E-Did not find index on stack [2]",
// "E-Did not find matching mf action [3]", "E-Did not find matching mf action [4]" or
// "E-Did not find IINS_FirstSetNo [2]"; a context that takes internal errors gives each back, and record_condition
// returns with the text in errmes.
void record_condition(const walk_context& c, std::int32_t index, std::int32_t testset,
                      termination::status_ref errmes);

// The conditional expression of the latest test closes: the index gets its earlier set back. An index not on the
// stack stops the run with "E-Did not find index on stack [1]" (tag "QBRWOV2", internal error), which a context that
// takes internal errors gives back; release_condition then returns with the index's set as it was.
void release_condition(const walk_context& c, termination::status_ref errmes);

// Walks statement igno (its tokens rdst .. rdend of vesk when rdunit is 0,
// else of the token file on rdunit) with the argument checks on, for the
// model compiler's caller "qorva". Tag "QBRWOVC".
void qbrwovc(std::int32_t igno, std::int32_t rdunit, std::int32_t rdst, std::int32_t rdend, std::int32_t veskip,
             std::int32_t inskip, termination::status_ref errmes);

}  // namespace argument_checks
