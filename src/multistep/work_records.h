// The records of the multi-step work files (ENS, PNS, the subtotal work
// file): a header record of the four-blank fill text and a few 4-byte
// integers, and vectors of reals as counted blocks with the fill text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace work_records {

// Writes fill and the integers; a failed write stops (write class, then a
// user error) and returns false.
bool write_header(std::string_view tag, std::int32_t unit, std::initializer_list<std::int32_t> values,
                  termination::status_ref errmes);

// Reads a header record of fill and n integers into values; a failed read
// stops (read or end-of-file class) and returns false.
bool read_header(std::string_view tag, std::int32_t unit, std::int32_t n, std::vector<std::int32_t>& values,
                 termination::status_ref errmes);

// A header record of fill and a text of width characters.
bool write_text(std::string_view tag, std::int32_t unit, std::string_view text, std::size_t width,
                termination::status_ref errmes);
bool read_text(std::string_view tag, std::int32_t unit, std::size_t width, std::string& text,
               termination::status_ref errmes);

// v(1..n) as counted real blocks of mmr values (fill text of four blanks).
void write_vector(std::int32_t unit, std::int32_t dim, std::span<const float> v, std::int32_t n, std::int32_t mmr,
                  termination::status_ref errmes);
// A counted real vector into v (capacity dim, named "MBNCOL"); n its length.
void read_vector(std::int32_t unit, std::int32_t dim, std::span<float> v, std::int32_t& n,
                 termination::status_ref errmes, std::string_view dimname = "MBNCOL");

}  // namespace work_records
