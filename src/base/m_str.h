// Module m_str: `str`, the variable-length text value of the whole program.
// The class core below is what every other module relies on; the module's
// named operations (constructors, concatenation, comparisons, search, hash,
// retain/release) are declared after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace m_str {

class str {
 public:
  // Never set: no text, length 0, ref_count 1.
  str() = default;
  // Construction from literal or fixed text keeps the text exactly, trailing
  // blanks included (str_from_line_char).
  str(std::string_view text) { set(text); }                // NOLINT(implicit)
  str(const char* text) : str(std::string_view(text)) {}   // NOLINT(implicit)
  str(const std::string& text) : str(std::string_view(text)) {}  // NOLINT(implicit)
  str(const str& other) {
    if (other.is_set()) set(other.view());
  }
  str(str&& other) noexcept
      : ch_vec(std::move(other.ch_vec)), length(other.length), ref_count(1) {
    other.length = 0;
  }
  str& operator=(const str& other) {
    if (this != &other) {
      if (other.is_set()) {
        set(other.view());
      } else {
        ch_vec.reset();
        length = 0;
      }
    }
    return *this;
  }
  str& operator=(str&& other) noexcept {
    if (this != &other) {
      ch_vec = std::move(other.ch_vec);
      length = other.length;
      ref_count = 1;
      other.length = 0;
    }
    return *this;
  }
  str& operator=(std::string_view text) {
    set(text);
    return *this;
  }

  bool is_set() const { return static_cast<bool>(ch_vec); }
  std::string_view view() const {
    return is_set() ? std::string_view(reinterpret_cast<const char*>(ch_vec.get()),
                                       static_cast<std::size_t>(length))
                    : std::string_view();
  }
  std::string to_string() const { return std::string(view()); }

  // Gives the value its own freshly allocated text (at least one byte, so an
  // assigned empty text counts as set).
  void set(std::string_view text) {
    auto buf = std::make_unique<unsigned char[]>(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) buf[i] = static_cast<unsigned char>(text[i]);
    ch_vec = std::move(buf);
    length = static_cast<std::int32_t>(text.size());
    ref_count = 1;
  }

  std::unique_ptr<unsigned char[]> ch_vec;  // absent until the value is first set
  std::int32_t length = 0;
  std::int32_t ref_count = 1;
};

}  // namespace m_str

// Named operations of the module.
#include "base/m_str_ops.h"
