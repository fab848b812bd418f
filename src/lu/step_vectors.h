// The vectors around the linear solve of a step. Before the solve, qgnwsh
// puts the shock of the Newton correction variable into the shock vector and
// lncirh turns the shocks of the exogenous components into one total column
// (the sum of each shocked component's left-hand-side column times its
// shock; the solve takes its negative as the right-hand side). After the
// solve, fulsln and qgfssb spread the endogenous solution and the shocks
// over all components of all variables (variable order), for the whole
// simulation or for one subtotal.
//
// Component lists are those of the closure routines: a count per variable
// and the listed component numbers in increasing order, with no entries for
// a variable whose count equals its number of components (all are meant).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace lu_vectors {

// action "add": the Newton shock becomes 1; "only": it becomes 1 and every
// other of the tshock shocks 0. The Newton variable is "$del_Newton" among the
// numcvc names of cvcnam; shcmp holds the shocked-component counts. Stops
// (internal errors, tag "QGNWSH") with "E-Newton variable not found",
// "E-NBEF problem" (its shock beyond tshock) or "E-Unexpected ACTION"; the stop
// ends the run.
void qgnwsh(std::string_view action, std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam,
            std::span<const std::int32_t> shcmp, std::int32_t tshock, std::span<float> shock,
            termination::status_ref errmes);

// sbtcol(1..nequat) = sum over shocked components of (their column of the
// left-hand side, compressed-column form a / irn / colptr over all
// components) times their shock, in single precision. nshuse: the shocks
// used; numrhs: 0. nshcol is work of one position per component of a variable.
void lncirh(std::int32_t nvar, std::span<const std::int32_t> vectle, std::int32_t nequat,
            std::span<const std::int32_t> shockc, std::int32_t tshlis, std::span<const std::int32_t> shockl,
            std::span<const float> shock, std::span<const float> a, std::span<const std::int32_t> irn,
            std::span<const std::int64_t> colptr, std::span<float> sbtcol, std::int32_t& nshuse,
            std::span<std::int32_t> nshcol, std::int32_t& numrhs, termination::status_ref errmes);

// The full solution of the whole simulation: endogenous components get the
// solution, exogenous ones 0, shocked ones their shock.
void fulsln(std::int32_t numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp,
            std::span<const std::int32_t> endlst, std::span<const std::int32_t> exlst,
            std::span<const std::int32_t> shlst, std::span<const float> shock, std::span<const float> endsol,
            std::span<float> fulsol);

// The full solution of the subtotal whose status column in shenv (mmncol
// rows, one letter per component) is ksubto: column 1 marks endogenous "n"
// and shocked "s" components; a shock counts only where column ksubto marks
// it "s" too. Stops (class 15500) when the letters do not account for exactly
// totrow endogenous and tshock shocked components.
void qgfssb(std::int32_t tshock, std::span<const float> shock, std::int32_t totrow, std::span<const float> endsol,
            std::int32_t mmncol, std::int32_t totcol, std::span<float> fulsol, std::int32_t ksubto,
            std::span<const char> shenv, termination::status_ref errmes);

}  // namespace lu_vectors
