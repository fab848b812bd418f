// The label of one component of a variable: the variable's name followed by
// the names of the elements that the component stands for.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

// Builds in char_ the label of component cmpno of variable vcno and in lchar
// its length without trailing blanks. The tables, all numbered from 1:
//   vcnam(1..numvc)   variable names (up to 20 characters are used);
//   vcnind(v)         number of arguments of variable v;
//   vcstn             set numbers of the arguments, variable after variable;
//   stelst(s)         "k" when the element names of set s are known;
//   ssz(s), elad(s)   size of set s and position of its first element in stel;
//   stel              element names.
// mmnvc, dvcstn, mmnst and mmel are the declared sizes of those tables. Element
// names are joined by sep, each between double quotes when addquo is true; a
// variable of two or more arguments gets "(...)" around its elements, one of a
// single argument "(" and ")" around the element, one without arguments its
// name alone. A vcno outside 1..numvc stops the run ("E-VCNO out of range").
void krcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc,
            const krdup1::name_list& vcnam, std::span<const std::int32_t> vcnind,
            std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
            std::string_view sep, bool addquo, termination::status_ref char_,
            std::int32_t& lchar, termination::status_ref errmes);
