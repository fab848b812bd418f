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
void kreqn0(std::int32_t eqnum, bool stav, std::int32_t mmnst, std::int32_t numst, std::span<const std::int32_t> ssz,
            std::span<const char> stelst, std::span<const std::int32_t> elad, bool stelav, std::int32_t mmel,
            std::span<const fixed_text::text<12>> stel, bool eqav, std::int32_t mmneq, std::int32_t numeq,
            std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqnind,
            std::span<const char> eqstat, bool useqst, std::int32_t deqstn, std::span<const std::int32_t> eqstn,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);
