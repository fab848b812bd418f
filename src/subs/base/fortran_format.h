// The one formatting helper for the edit descriptors the program uses:
// Iw, Iw.m, I0, Fw.d, Ew.d, kPGw.dEe / kPGw.dDe and list-directed output.
// Callers never format numbers by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ffmt {

// Formats an integer by an I edit descriptor ("I5", "I4.4", "I0"). A value that
// does not fit gives w asterisks, as formatted output does. nullopt when the
// descriptor is not a valid I descriptor.
std::optional<std::string> format_int(std::int64_t value, std::string_view descriptor);

// Formats a real by an F, E, G (with optional scale factor "1P", and "Ee"/"De"
// exponent width) or I descriptor. nullopt when the descriptor is invalid.
std::optional<std::string> format_real(double value, std::string_view descriptor);

// List-directed (free-form) output of single values.
std::string list_directed(std::int64_t value);
std::string list_directed(float value);
std::string list_directed(double value);
std::string list_directed(bool value);

}  // namespace ffmt
