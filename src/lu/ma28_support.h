// Small helpers shared by the MA28 family's sources: 1-based access to the
// caller's arrays and the writing of one message line to the terminal/LOG.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "lu/lu_common.h"

namespace ma28_support {

// The 1-based view of a span (element 1 is its first); the spans have been
// checked by the caller.
template <typename T>
using one_based = lu::v1<T>;

template <typename T>
lu::v1<T> one(std::span<T> s) {
  return lu::v1<T>(s.data());
}

// Column c (from 1) of an n-row column-major array held in s.
template <typename T>
std::span<T> column(std::span<T> s, std::int32_t n, std::int32_t c) {
  return s.subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n),
                   static_cast<std::size_t>(n));
}

// One message in mode "t", trailing blanks dropped.
inline void say(std::string_view text) {
  lu::out_t(m_str::str(fixed_text::trim_right(text)));
}

// An integer right-aligned in w columns (asterisks when it does not fit).
inline std::string iw(std::int64_t value, int w) {
  return *ffmt::format_int(value, "I" + std::to_string(w));
}

}  // namespace ma28_support
