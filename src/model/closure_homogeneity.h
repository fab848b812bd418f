// The closure checked against the homogeneity of the model's equations.
// trov's equations hold when every price and value moves by one proportion
// and the quantities stay put (the nominal movement of the homogeneity
// check). A closure whose exogenous components all stay put under that
// movement leaves the price level free: the movement of the endogenous
// components then solves the linear system with every exogenous component
// held fixed, so the left-hand side is singular (its rank at least one
// short) and every price and value in the results is whatever rounding makes
// it. Such a closure is refused before anything is solved.
//
// Only what is certain is said. A component moves as the homogeneity check
// moves it: a percentage-change price or value by 1 per cent, a quantity or
// a variable of type "n" not at all. A component whose movement is not known
// counts as one that fixes the price level: a variable of unspecified type,
// a change variable that is a price or a value (it moves by its level over
// 100, not known at the closure), a variable omitted from the model that the
// movement moves (leaving it out of the equations breaks their homogeneity).
// A model that names no price anchor in its descriptor is not checked.
//
// The closure alone cannot see everything: an exogenous component whose
// column has no nonzero entry fixes nothing, although the movement moves it
// (trov's closures hold such prices exogenous, those of earnings sources
// that no equation holds). So the check is made twice: once the closure is
// settled, knowing nothing of the equations' entries, and once the first
// pass has made its submatrices, knowing which columns have a nonzero entry.
// Both come before the first solve. A singular left-hand side that neither
// can see is left to the step's own test of its factors.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "model/model_descriptor.h"

namespace trov::closure_homogeneity {

// The movement of a component of a condensed variable of VPQ type vpq ("v",
// "p", "q", "n" or "u") and change type tp ("p" percentage, "c" ordinary
// change).
enum class movement : std::uint8_t { none, moves, unknown };
movement component_movement(char vpq, char tp);

// The condensed system as the check sees it: the status letter of every
// column ("n" endogenous, "x" exogenous, "s" shocked), the number of columns
// of every condensed variable and its VPQ and change types.
struct columns {
  std::span<const char> letters;
  std::span<const std::int32_t> ncp;
  std::span<const char> vpq;
  std::span<const char> tp;
};

// True when the closure certainly leaves the price level free: an
// endogenous component moves, and no exogenous component fixes it (one whose
// movement is not known to be none, and whose column may have a nonzero
// entry: filled(col) nonzero, or filled empty when nothing is known of the
// entries). omitted: a variable omitted from the model may move.
bool leaves_free(const columns& c, std::span<const std::uint8_t> filled, bool omitted);

// Once the closure is settled (closure_point): a closure that leaves the
// price level free stops the run with "E-LHS numerically singular" (user
// error, tag "QGCLHOMO") after the words that say why and what to do; a
// closure analysis (analysis true) only says it, as its run ends with its own
// error.
void check_closure(const model_descriptor& md, bool analysis, termination::status_ref st);

// Whether the equations part of this pass notes the filled columns for
// check_columns: the first step of the first pass of a simulation by a
// model with a price anchor.
bool columns_wanted(const model_descriptor& md, bool fstpas, std::int32_t kstepa, std::int32_t kmstsl,
                    std::int32_t ksint, bool pgdsim);

// After the first pass's submatrices: noted(col), col 1 .. totcol, nonzero
// where a submatrix gave the column a nonzero entry. The columns of a
// variable whose submatrices were not made (no component endogenous or
// shocked) count as filled. The same stop as check_closure.
void check_columns(const model_descriptor& md, std::span<const std::uint8_t> noted, termination::status_ref st);

}  // namespace trov::closure_homogeneity
