// Labels of the rows of the model's left-hand side: the equation component
// that owns a row, as the name of the equation and its elements.
#pragma once

#include <cstdint>
#include <span>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

// The label of row eqnum (from 1): the equations are taken in order (with
// useqst, only those whose status letter is "c" own rows); each owns the
// product of the sizes of its index sets (eqstn lists the index sets of all
// equations one after another), one row without indices. The label is the
// equation's name and, with indices, the component's elements in brackets
// separated by commas: the quoted name for a set with known elements
// (stelst "k", names at elad in stel), else the position. Without the set,
// element or equation tables (stav, stelav, eqav) the label is "number "
// and the row. A row no equation owns stops with "E-EQBLNO problem no 1".
// Arguments (in, out or in-out; size; meaning):
//   eqnum   in   scalar             the row to name (from 1)
//   stav    in   flag               the set tables are available
//   mmnst   in   scalar             unused here: capacity of the set tables; the spans carry their sizes
//   numst   in   scalar             number of sets
//   ssz     in   array of numst     size of each set
//   stelst  in   numst letters      "k": the set's element names are known
//   elad    in   array of numst     position in stel of each set's first element
//   stelav  in   flag               the element names are available
//   mmel    in   scalar             entries of stel
//   stel    in   mmel texts of 12   element names
//   eqav    in   flag               the equation tables are available
//   mmneq   in   scalar             unused here: capacity of the equation tables; the spans carry their sizes
//   numeq   in   scalar             number of equations
//   eqnam   in   numeq texts of 20  equation names
//   eqnind  in   array of numeq     number of index sets of each equation
//   eqstat  in   numeq letters      status of each equation ("c": owns rows, with useqst)
//   useqst  in   flag               only equations of status "c" own rows
//   deqstn  in   scalar             entries of eqstn
//   eqstn   in   array of deqstn    index sets of all equations, one after another
//   char_   out  text field         the label
//   lchar   out  scalar             length of the label
//   errmes  out  status text        blank, or "E-..." on failure
void kreqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t numst, std::span<const std::int32_t> ssz,
            std::span<const char> stelst, std::span<const std::int32_t> elad, bool stelav, std::int32_t mmel,
            std::span<const fixed_text::text<12>> stel, bool eqav, std::int32_t mmneq, std::int32_t numeq,
            std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqnind,
            std::span<const char> eqstat, bool useqst, std::int32_t deqstn, std::span<const std::int32_t> eqstn,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);
