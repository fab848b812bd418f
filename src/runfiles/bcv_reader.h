// The set part of a BCV file (the Solution Coefficients file of an earlier
// run): qgrtb1 checks the file's version and reads set sizes, names, types,
// size bounds, the subset tables and the element-status letters into the
// model tables. (The element names are read by the set-element reader.)
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace bcv_reader {

// The version of the BCV file this program reads.
inline constexpr std::int32_t bcv_version = 6;

// numstf: the file's number of sets (at most the allocated number); tempszub
// receives "SZUB"; neltf the number of element names the file must supply
// (the sizes of the sets whose letter is "k"). echo1 decides the Header
// Array echo left behind.
void qgrtb1(std::int32_t bcvun, std::int32_t numstf, std::span<std::int32_t> tempszub, bool echo1,
            std::int32_t& neltf, termination::status_ref errmes);

}  // namespace bcv_reader
