// The narrower forms of the number-list reader krinrdia: real arrays only
// (krinrda), single-precision arrays with 4-byte positions (krinra), and one
// real typed at the terminal (krinrl).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

// krinrdia without the integer array; a status beginning "E" afterwards
// stops the run (tag "KRINRDA", class user_err_id).
void krinrda(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
             std::span<float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
             std::span<double> doublearray, std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok,
             termination::status_ref errmes);

// krinrda for a single-precision array with 4-byte sizes and positions.
void krinra(std::int32_t readun, std::string_view style, std::int32_t dim, std::span<float> arr, std::int32_t st,
            std::int32_t number, std::int32_t jump, bool& doneok, termination::status_ref errmes);

// One real typed at the terminal; a read that is not done stops the run
// ("E-DONEOK error", tag "KRINRL", class prog_err_id).
void krinrl(float& real0, termination::status_ref errmes);
