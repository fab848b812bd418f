// The set part of a BCV file (the Solution Coefficients file of an earlier
// run): qgrtb1 checks the file's version and reads set sizes, names, types,
// size bounds, the subset tables and the element-status letters into the
// model tables; qgrtb2 reads the element names and addresses.
#pragma once

#include <cstdint>
#include <span>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace bcv_reader {

// The version of the BCV file this program reads.
inline constexpr std::int32_t bcv_version = 6;

// numstf: the file's number of sets (at most the allocated number); tempszub
// receives "SZUB"; neltf the number of element names the file must supply
// (the sizes of the sets whose letter is "k"). echo1 decides the Header
// Array echo left behind. Stops, tag "QGRTB1": "E-Not current BCV file" (user error: a file of another version);
// "E-NMSTF/NUMSSF problem", "E-Set size should not be negative", "E-N1/NUMSTF problem" (internal errors). Each ends
// the run.
void qgrtb1(std::int32_t bcvun, std::int32_t numstf, std::span<std::int32_t> tempszub, bool echo1,
            std::int32_t& neltf, termination::status_ref errmes);

// Reads the element names and the element addresses of the sets: numst
// becomes the file's number of sets, elad receives the address of each set's
// first element and stel the names (mmel of them at most). A file without
// the element names stops with "E-RDSTE2:Elements not on BCV file", and a failure of the reading with its own text
// (user errors, tag "QGRTB2"); it ends the run. szub is not used.
void qgrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t& numst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> szub, std::span<std::int32_t> elad, std::span<char> stelst,
            std::int32_t mmel, std::span<fixed_text::text<12>> stel, bool echo1, termination::status_ref errmes);

}  // namespace bcv_reader
