// Module m_str: `str`, the variable-length text value of the whole program.
// The class core below is what every other module relies on; the module's
// named operations (constructors, concatenation, comparisons, search, hash,
// retain/release) are declared after it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace m_str {

class str {
 public:
  // Never set: no text, length 0, ref_count 1.
  str() noexcept {}  // NOLINT(modernize-use-equals-default): the inline buffer stays unfilled
  // Construction from literal or fixed text keeps the text exactly, trailing
  // blanks included (str_from_line_char).
  str(std::string_view text) { set(text); }                // NOLINT(implicit)
  str(const char* text) : str(std::string_view(text)) {}   // NOLINT(implicit)
  str(const std::string& text) : str(std::string_view(text)) {}  // NOLINT(implicit)
  str(const str& other) {
    if (other.is_set()) set(other.view());
  }
  str(str&& other) noexcept : length(other.length), ref_count(1) { take(other); }
  ~str() { free_heap(); }
  str& operator=(const str& other) {
    if (this != &other) {
      if (other.is_set()) {
        set(other.view());
      } else {
        reset();
      }
    }
    return *this;
  }
  str& operator=(str&& other) noexcept {
    if (this != &other) {
      free_heap();
      length = other.length;
      ref_count = 1;
      take(other);
    }
    return *this;
  }
  str& operator=(std::string_view text) {
    set(text);
    return *this;
  }
  bool is_set() const { return text_ != nullptr; }
  std::string_view view() const {
    return is_set() ? std::string_view(reinterpret_cast<const char*>(text_), static_cast<std::size_t>(length))
                    : std::string_view();
  }
  std::string to_string() const { return std::string(view()); }
  // The characters of a set value, to change in place (length of them).
  unsigned char* chars() { return text_; }
  // Gives the value its own copy of the text (at least one byte, so an
  // assigned empty text counts as set). Short texts - names of headers, sets
  // and elements, most keys - are held inside the value without a heap
  // allocation; longer ones get a buffer of their own. The text may be a
  // part of this value's own text.
  void set(std::string_view text) {
    const std::size_t n = text.size();
    unsigned char* buf = n < inline_bytes ? inline_ : heap_text(n);
    if (n >= 4 && n <= 16) {
      // A short text (a name, an element) in two overlapping moves, both
      // read before either is stored, so that a text of the value itself
      // comes out as a move would leave it.
      if (n >= 8) {
        move_ends<std::uint64_t>(buf, text.data(), n);
      } else {
        move_ends<std::uint32_t>(buf, text.data(), n);
      }
    } else if (n > 0) {
      std::memmove(buf, text.data(), n);
    }
    buf[n] = 0;
    if (text_ != buf) free_heap();
    text_ = buf;
    length = static_cast<std::int32_t>(n);
    ref_count = 1;
  }
  // Back to never set (the count is left as it is).
  void reset() {
    free_heap();
    text_ = nullptr;
    length = 0;
  }

 private:
  static constexpr std::size_t inline_bytes = 24;
  // A heap buffer for a text of n characters and its terminator (kept out of
  // line: callers check n against the 4-byte length limit).
  [[gnu::noinline]] static unsigned char* heap_text(std::size_t n) { return new unsigned char[n + 1]; }
  // The first and the last word of N bytes (N from the word's size to twice
  // it) moved from FROM to TO, both read before either is stored.
  template <class Word>
  static void move_ends(unsigned char* to, const char* from, std::size_t n) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
  }
  bool on_heap() const { return text_ != nullptr && text_ != inline_; }
  void free_heap() {
    if (on_heap()) delete[] text_;
  }
  // Takes other's text, leaving other never set.
  void take(str& other) noexcept {
    if (other.on_heap()) {
      text_ = other.text_;
    } else if (other.text_ != nullptr) {
      std::memcpy(inline_, other.inline_, static_cast<std::size_t>(other.length) + 1);
      text_ = inline_;
    } else {
      text_ = nullptr;
    }
    other.text_ = nullptr;
    other.length = 0;
  }

  unsigned char* text_ = nullptr;  // absent until the value is first set
  unsigned char inline_[inline_bytes];

 public:
  std::int32_t length = 0;
  std::int32_t ref_count = 1;
};

}  // namespace m_str

// Named operations of the module.
#include "base/m_str_ops.h"
