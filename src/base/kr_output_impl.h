// Template definitions of kr_output.
#pragma once

#include <string_view>
#include <type_traits>

#include "base/m_str.h"

namespace kr_output {

namespace detail {
// A piece as a str: a str as it is (set or not), any text turned into a str.
template <typename T>
decltype(auto) as_str(const T& piece) {
  if constexpr (std::is_same_v<T, m_str::str>) {
    return (piece);
  } else {
    return m_str::str_from_line_char(std::string_view(piece));
  }
}

// Joins the pieces left to right with concat_str_str, so that a piece that was
// never given a value is the internal error of the text value.
template <typename First, typename... Rest>
m_str::str join(const First& first, const Rest&... rest) {
  m_str::str joined = as_str(first);
  ((joined = m_str::concat_str_str(joined, as_str(rest))), ...);
  return joined;
}
}  // namespace detail

template <typename... Pieces>
void kr_to_out(std::string_view mode, std::int32_t unit, const Pieces&... pieces) {
  static_assert(sizeof...(Pieces) >= 1 && sizeof...(Pieces) <= 15, "1 to 15 pieces");
  if constexpr (sizeof...(Pieces) == 1) {
    kr_to_out_1(mode, unit, detail::as_str(pieces...));
  } else {
    kr_to_out_1(mode, unit, detail::join(pieces...));
  }
}

template <typename... Pieces>
void kr_to_debug(const Pieces&... pieces) {
  static_assert(sizeof...(Pieces) >= 1 && sizeof...(Pieces) <= 15, "1 to 15 pieces");
  if constexpr (sizeof...(Pieces) == 1) {
    kr_to_debug1(detail::as_str(pieces...));
  } else {
    kr_to_debug1(detail::join(pieces...));
  }
}

}  // namespace kr_output
