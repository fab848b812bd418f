// Empty rows and columns of a matrix given in triplet form (eqrcz2): the
// equations with no entry or only zero entries and the variable components
// likewise, reported by name when the tables that name them are available.
// Type "lhs" is the left-hand side of one step (every finding is serious);
// type "eqs" the full matrix of the Equations file (empty columns are
// information only: those components must be exogenous). The check reports
// and sets four flags; each caller decides what follows.
//
// kreqn0 names a row (the equation block's component), eqdvlh a column (the
// variable's component); both also serve the messages of the LU layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace empty_rows_columns {

// The tables that name rows and columns, with their availability.
struct name_tables {
  // Sets and elements.
  bool stav = false, stelav = false;
  std::int32_t mmnst = 0, numst = 0;
  std::span<const std::int32_t> ssz;
  std::span<const char> stelst;
  std::span<const std::int32_t> elad;
  std::int32_t mmel = 0;
  std::span<const fixed_text::text<12>> stel;
  // Equation blocks: names, numbers of quantifier sets and their set numbers
  // (one stretch per block), status letters; with useqst only the blocks of
  // status "c" hold rows.
  bool eqav = false;
  std::int32_t numeq = 0;
  std::span<const fixed_text::text<20>> eqnam;
  std::span<const std::int32_t> eqnind;
  std::span<const char> eqstat;
  bool useqst = false;
  std::int32_t deqstn = 0;
  std::span<const std::int32_t> eqstn;
  // Variables: names, numbers of components, numbers of their components
  // that are columns and the listed column components of the variables with
  // some but not all; with vcarav their argument counts and set numbers.
  std::int32_t nvar = 0;
  std::span<const fixed_text::text<15>> vnam;
  std::span<const std::int32_t> ncomp, endcmp, endlst;
  bool vcarav = false;
  std::span<const std::int32_t> vcnind;
  std::int32_t dvcstn = 0;
  std::span<const std::int32_t> vcstn;
};

// The name of row eqnum. Tag "KREQN0". A row in no equation block stops the
// run with "E-EQBLNO problem no 1" (internal error); it ends the run.
std::string kreqn0(std::int32_t eqnum, const name_tables& t, termination::status_ref errmes);

// The name of column colno. Tag "EQDVLH". A column of no variable stops the
// run with "E-variable number not found" (internal error); it ends the run.
std::string eqdvlh(std::int32_t colno, const name_tables& t, termination::status_ref errmes);

struct findings {
  bool rowne = false, rowaez = false, colne = false, colaez = false;
};

// type "eqs" or "lhs"; eqcoef, eqrow and eqcol hold eqnz entries; dmrwpt and
// dmclpt (the sizes of the caller's pointer arrays) must exceed totrow + 1
// and totcol + 1. Tag "EQRCZ2". Its own stops: "E-Unexpected type",
// "E-MMNVR2 problem" (internal errors), "DMRWPT too small", "DMCLPT too
// small" (user errors; these two texts have no "E-" in front, which the stop
// puts before them, in errmes too). Each ends the run.
findings eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int64_t eqnz,
                std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
                std::span<const std::int32_t> eqcol, const name_tables& t, std::int32_t dmrwpt, std::int32_t dmclpt,
                termination::status_ref errmes);

}  // namespace empty_rows_columns
