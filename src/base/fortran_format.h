// The one formatting helper for the edit descriptors the program uses:
// Iw, Iw.m, I0, Fw.d, Ew.d, Dw.d, ENw.dEe, ESw.dEe, kPGw.dEe / kPGw.dDe and
// list-directed output.
// Callers never format numbers by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ffmt {

// Formats an integer by an I edit descriptor ("I5", "I4.4", "I0"). A value that
// does not fit gives w asterisks, as formatted output does. nullopt when the
// descriptor is not a valid I descriptor.
std::optional<std::string> format_int(std::int64_t value, std::string_view descriptor);

// Formats a real by an F, E, G (with optional scale factor "1P", and "Ee"/"De"
// exponent width), D, EN, ES or I descriptor. nullopt when the descriptor is
// invalid (among others Dw.d with an exponent width).
std::optional<std::string> format_real(double value, std::string_view descriptor);

// A single-precision real: its digits are those of the shortest decimal that
// reads back as the same value (1.0E-5 gives "1.0000000E-05" by "1PG15.7E2",
// not the digits of its binary neighbour 9.99999975E-06).
std::optional<std::string> format_real_single(float value, std::string_view descriptor);

// format_real of a float argument is format_real_single (integers still go to
// the double overload).
template <typename T>
  requires std::is_same_v<T, float>
std::optional<std::string> format_real(T value, std::string_view descriptor) {
  return format_real_single(value, descriptor);
}

// List-directed (free-form) output of single values: the record a
// list-directed write of the one value gives, leading blank included. Integers
// take 11 (4-byte) or 20 (8-byte) positions, reals 9 (single) or 17 (double)
// significant digits in the form 1PG16.9E2 / 1PG25.17E3, logicals " T" / " F".
std::string list_directed(std::int64_t value);
std::string list_directed(std::int32_t value);
std::string list_directed(float value);
std::string list_directed(double value);
std::string list_directed(bool value);

}  // namespace ffmt
