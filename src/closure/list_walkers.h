// Walking component lists: the position map and the setting of values at the
// selected components of one variable, the complement of a list, and 0/1
// flags of one list within another.
//
// A walker handles one variable a call and keeps the caller's cursor nlistu
// (the list entries of the variables already passed); a caller that walks all
// variables starts it at 0 and calls once per variable in variable order.
// Lists follow the rules of list_forms.h: a variable whose count is 0 or its
// size has no entries.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace closure_lists {

// positi(k), k = 1..lenvar: the place of component k among the variable's
// selected components, 0 when it is not selected. A count above lenvar
// changes nothing.
void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t mmlist, std::int32_t totinl,
            std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> positi,
            termination::status_ref errmes);

// setval(k) = value at every selected component k of a variable of ntot
// components with count nset; the others are left as they were.
void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t mmlist, std::int32_t totinl,
           std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> setval,
           termination::status_ref errmes);

// The list of the components not selected by (orignu, origli) over number
// variables of maxnum(j) components: finaln, finall(1..totinf), capacity
// mmlist. workin holds at least the largest maxnum. A list with a repeated
// component stops the run ("E-addition check failed").
void opptr(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> orignu,
           std::int32_t totino, std::span<const std::int32_t> origli, std::int32_t mmlist, std::int32_t dmwork,
           std::span<std::int32_t> finaln, std::int32_t& totinf, std::span<std::int32_t> finall,
           std::span<std::int32_t> workin, termination::status_ref errmes);

// One flag per component of the big selection (bignum, biglis) into
// fun(1..tbigse), capacity maxfun: 1 when the component is in the sub list
// (subnum, sublis), else 0; tsubse counts the 1s. workin has dmwork entries.
void sbset(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> bignum,
           std::int32_t mmlist, std::int32_t tbigli, std::span<const std::int32_t> biglis,
           std::span<const std::int32_t> subnum, std::int32_t tsubli, std::span<const std::int32_t> sublis,
           std::int32_t maxfun, std::int32_t dmwork, std::span<std::int32_t> fun, std::int32_t& tbigse,
           std::int32_t& tsubse, std::span<std::int32_t> workin, termination::status_ref errmes);

}  // namespace closure_lists
