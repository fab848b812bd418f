// The condensed system described in files. qgwcei hands the equation blocks
// of the condensed system (names, sizes, quantifier sets, labels) to the
// Equations file's writer when the step writes that file.
//
// The submatrix nonzeros information file (qgwceqinfo): a Header Array file
// describing the condensed system that the step solves - the size of every
// submatrix (one value per condensed equation and condensed variable, with
// the sizes never recorded written as 0), the names of the condensed
// equations and variables, the number of rows of each condensed equation
// block and of components of each variable. The generated program writes it
// on the first pass when the Command file asks for it ("submatrix nonzeros
// information file = <name> ;" gives <name>-CEQNZ.har); the model compiler's
// kind ("qorva") writes expression lengths under the model's name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace lu_ceq {

// The equation blocks of status "c" (the condensed system) out of the numeq
// blocks of the model's tables (status eqstat, names eqnam, sizes eqsz,
// numbers of quantifier sets eqnind with their set numbers eqstn, block
// after block, labels eqlb) go to the Equations file on lunit, in the run's
// Equations-file layout. With ignorepostsimsets the set numbers are those among
// the sets outside the post-sim part (0 for a post-sim set; stpostsim holds the
// numst sets' flags). Tag "QGWCEI". Its stops, all internal errors:
// "E-Equation tables shorter than NUMEQ", "E-Negative EQNIND",
// "E-EQSTN shorter than its sets", "E-Expected EQSZ > 0" (a condensed block of
// negative size), "E-Expected EQSZ = 0" (a block neither condensed nor
// backsolved of nonzero size), "E-Count problem",
// "E-Set tables shorter than NUMST", "E-Set number out of range",
// "E-Unexpected TempNUMEQ2" (no condensed block). Each ends the run.
void qgwcei(std::int32_t lunit, std::int32_t numeq, std::span<const char> eqstat,
            std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqsz,
            std::span<const std::int32_t> eqnind, std::span<const std::int32_t> eqstn,
            std::span<const fixed_text::text<80>> eqlb, bool ignorepostsimsets, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> stpostsim, termination::status_ref errmes);

// caller "qg" or "qorva"; reads the run's tables (qbqgcom1, mvinc1, qgrun1,
// qbcddec). Tag "QGWCEQInfo". Stops with "E-Unexpected CALLER: " and the
// caller, "E-Condensed-system tables too short" (internal errors) or
// "E-Unable to open CEQInfo file" (user error, its unit given back first); it
// ends the run.
void qgwceqinfo(std::string_view caller, termination::status_ref errmes);

}  // namespace lu_ceq
