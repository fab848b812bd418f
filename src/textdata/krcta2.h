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
// name alone. A vcno outside 1..numvc stops the run ("E-VCNO out of range",
// internal error, tag "KRCTA2", the text put in errmes). Its other stops:
// "E-Table position out of range" (a table entry beyond what the caller passes,
// tag "KRCTA2"), "E-NARG too big", "E-Cannot divide by DIV here",
// "E-CMPNO too big" and "E-Argument out of range" (as krcnta gives them, tag
// "KRCNTA"), all internal errors, and "E-CHAR too short" (user error, tag
// "KRATC2") when the label is too long. A context that takes the class gives
// the stop back, and krcta2 returns with char_ and lchar unchanged.
void krcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc,
            const krdup1::name_list& vcnam, std::span<const std::int32_t> vcnind,
            std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
            std::string_view sep, bool addquo, termination::status_ref char_,
            std::int32_t& lchar, termination::status_ref errmes);
