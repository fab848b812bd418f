// The last section of the Closure Information file and of the Set/Variable
// Information file, "#NCVARIABLES": the variables that are neither in the
// condensed system nor backsolved (status letter other than "c" and "b"),
// with their number in the model, name, number of components and of
// arguments, status and label, and a line of their argument sets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

namespace closure_info {

// Writes the section to the formatted file open on sviun. action "svi", or
// "min" (-1 in place of every number of components). Stops, tag "VNCSVI":
// another action, "E-Unexpected ACTION" (internal error); a listed variable of
// more than 7 arguments, "E-Internal write problem" (internal write failed).
// The stop ends the run.
void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t numvc, const krdup1::name_list& vcnam,
            std::span<const std::int32_t> vcnind, const krdup1::name_list& vclb, std::span<const std::int32_t> vcncp,
            std::span<const char> vcstat, std::span<const std::int32_t> vcstn, termination::status_ref errmes);

}  // namespace closure_info
