// Fixed-width character fields. In memory texts are std::string; where a file
// format, a comparison or a routine's behaviour depends on the declared width,
// the text is cut or blank-padded to it with these helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace fixed_text {

// The text cut or blank-padded to exactly n characters.
inline std::string pad(std::string_view s, std::size_t n) {
  std::string r(n, ' ');
  r.replace(0, std::min(n, s.size()), s.substr(0, n));
  return r;
}

// The text without trailing blanks (only the blank, code 32, counts).
inline std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// The text without leading blanks.
inline std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

inline std::string_view trim(std::string_view s) { return trim_left(trim_right(s)); }

// The text in lower case.
inline std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Length without trailing blanks (Fortran LEN_TRIM).
inline int len_trim(std::string_view s) { return static_cast<int>(trim_right(s).size()); }

// Two texts compared as blank-padded fields of the longer length
// (Fortran character comparison).
inline bool equal_padded(std::string_view a, std::string_view b) {
  return trim_right(a) == trim_right(b);
}

// A character field whose width is part of its behaviour (names of 12
// characters, header names of 4, status texts of 70): always exactly N
// characters, blank-padded.
template <std::size_t N>
class text {
 public:
  text() { data_.fill(' '); }
  text(std::string_view s) { assign(s); }  // NOLINT: implicit like a Fortran assignment
  text(const char* s) : text(std::string_view(s)) {}
  text(const std::string& s) : text(std::string_view(s)) {}

  text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  text& operator=(const std::string& s) { return *this = std::string_view(s); }
  text& operator=(const char* s) { return *this = std::string_view(s); }

  static constexpr std::size_t width = N;
  std::string_view view() const { return {data_.data(), N}; }
  std::string str() const { return std::string(view()); }
  std::string_view trimmed() const { return trim_right(view()); }
  bool blank() const { return trimmed().empty(); }
  char& operator[](std::size_t i) { return data_[i]; }
  char operator[](std::size_t i) const { return data_[i]; }
  operator std::string_view() const { return view(); }  // NOLINT

  friend bool operator==(const text& a, const text& b) { return a.data_ == b.data_; }
  friend bool operator==(const text& a, std::string_view b) { return equal_padded(a.view(), b); }

 private:
  void assign(std::string_view s) {
    data_.fill(' ');
    for (std::size_t i = 0; i < N && i < s.size(); ++i) data_[i] = s[i];
  }
  std::array<char, N> data_{};
};

}  // namespace fixed_text
