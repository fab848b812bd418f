// Named operations of module m_str: constructors, assignments, concatenation,
// comparisons, lengths, transformations, search, hash and the lifetime of
// shared objects. Included at the end of m_str.h (after the class core).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/m_str.h"  // the class these operations are of (it includes this header at its end)

namespace m_str {

using opt_text = std::optional<std::string_view>;
using opt_int = std::optional<std::int32_t>;
using opt_bool = std::optional<bool>;

// Case tables indexed by character code: only "A".."Z" <-> "a".."z" are folded.
inline constexpr std::array<std::int32_t, 256> lower_map = [] {
  std::array<std::int32_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = (i >= 65 && i <= 90) ? i + 32 : i;
  return t;
}();
inline constexpr std::array<std::int32_t, 256> upper_map = [] {
  std::array<std::int32_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = (i >= 97 && i <= 122) ? i - 32 : i;
  return t;
}();

// ---- Construction (each result is a new value with ref_count 1) ----
str str_from_line_char(std::string_view text);  // the text exactly, trailing blanks kept
str str_from_str(const str& s);                 // a copy (always set)
// Decimal form; fmt "I", "Iw" or "Iw.m". A second format without the first is
// an internal error; with both the second is ignored.
str str_from_int(std::int32_t value, opt_text fmt = std::nullopt, opt_text fmt2 = std::nullopt);
// Formatted with "I0" unless a format is given (the second wins).
str str_from_int8(std::int64_t value, opt_text fmt = std::nullopt, opt_text fmt2 = std::nullopt);
// Formatted with "1PG15.7E2" unless a format is given (the second wins).
str str_from_re(float value, opt_text fmt = std::nullopt, opt_text fmt2 = std::nullopt);
str str_from_re8(double value, opt_text fmt = std::nullopt, opt_text fmt2 = std::nullopt);
str str_from_bool(bool value);  // "True" / "False"

// ---- Assignments (target first; replaced) ----
void char_to_str(str& target, std::string_view text);
void str_to_str(str& target, const str& source);
void str_vec_to_str(str& target, std::span<const str> source);
void char_vec_to_str(str& target, std::span<const std::string> source);
// text = str: the target keeps its own length, blank-padded or cut.
void str_to_char(std::string& target, const str& source);
template <std::size_t N>
void str_to_char(fixed_text::text<N>& target, const str& source) {
  target = source.view();
}
std::string s2c(const str& s);  // exactly ilen(s) characters
// Every element set to blanks; element j receives character j in its first position.
void str_to_char_vec(std::span<std::string> target, const str& source);
// Every element reset to never set; a one-element vector receives a copy.
void str_to_str_vec(std::span<str> target, const str& source);
void char_to_str_vec(std::span<str> target, std::string_view text);

// ---- Concatenation (both operands must have been given a value) ----
str concat_str_str(const str& a, const str& b);
str concat_str_char(const str& a, std::string_view b);
str concat_char_str(std::string_view a, const str& b);

// ---- Comparisons ----
// Equality ignores the case of A..Z only; lengths must be equal.
bool equals(const str& a, const str& b);
// The same rule for two texts held elsewhere (no text value made of either).
bool equals_text(std::string_view a, std::string_view b);
bool nequals(const str& a, const str& b);
bool equals_str_char(const str& a, std::string_view b);
bool equals_char_str(std::string_view a, const str& b);
bool nequals_str_char(const str& a, std::string_view b);
bool nequals_char_str(std::string_view a, const str& b);
// Ordering by unsigned character codes, no case folding; a prefix is lesser.
bool lesser(const str& a, const str& b);
bool lesser_eq(const str& a, const str& b);
bool greater(const str& a, const str& b);
bool greater_eq(const str& a, const str& b);

inline bool operator==(const str& a, const str& b) { return equals(a, b); }
inline bool operator!=(const str& a, const str& b) { return nequals(a, b); }
inline bool operator<(const str& a, const str& b) { return lesser(a, b); }
inline bool operator<=(const str& a, const str& b) { return lesser_eq(a, b); }
inline bool operator>(const str& a, const str& b) { return greater(a, b); }
inline bool operator>=(const str& a, const str& b) { return greater_eq(a, b); }
// Concatenation operator (concat_str_str).
inline str operator+(const str& a, const str& b) { return concat_str_str(a, b); }

// ---- Lengths ----
std::int32_t ilen(const str& s);
std::int32_t ilen_trim(const str& s);  // without trailing blanks (code 32 only)
std::int32_t ilen_str_vec(std::span<const str> v);

// ---- Transformations ----
str str_trim(const str& s);  // an all-blank text gives a set, empty text
str lower(const str& s);
str upper(const str& s);
// Characters start..end (end defaults to the length), blank-padded past the end.
str slice(const str& s, std::int32_t start, opt_int end = std::nullopt, opt_int step = std::nullopt);
str repeat_str_int(const str& s, std::int32_t n);
str repeat_int_str(std::int32_t n, const str& s);
// Removes one pair of enclosing double quotes or apostrophes.
void unquote_string(const str& in, str& out);
str adj_l(const str& s);

// ---- Search (1-based position, -1 when absent) ----
using bmh_table = std::array<std::int32_t, 256>;
std::int32_t lindex_str(const str& s, const str& pattern, opt_int start = std::nullopt,
                        opt_bool ignore_case = std::nullopt);
std::int32_t rindex_str(const str& s, const str& pattern, opt_int start = std::nullopt,
                        opt_bool ignore_case = std::nullopt);
std::int32_t lindex_char(const str& s, std::string_view pattern, opt_int start = std::nullopt,
                         opt_bool ignore_case = std::nullopt);
std::int32_t rindex_char(const str& s, std::string_view pattern, opt_int start = std::nullopt,
                         opt_bool ignore_case = std::nullopt);
void init_bmh_table_forward(const str& pattern, bmh_table& table);
void init_bmh_table_backward(const str& pattern, bmh_table& table);
std::int32_t bmh_search_forward(const str& text, const str& pattern, const bmh_table& table,
                                std::int32_t start);
std::int32_t bmh_search_backward(const str& text, const str& pattern, const bmh_table& table,
                                 std::int32_t start);
// Replace family: puts the substitute in place of up to max_count (default 1)
// matches of the pattern, found forward from start (default 1) or, when
// reversed, backward from start (default the length); matches do not overlap
// and the text put in is not searched again. An empty pattern changes nothing.
str replace_str_str(const str& s, const str& pattern, const str& substitute,
                    opt_int max_count = std::nullopt, opt_bool reverse = std::nullopt,
                    opt_int start = std::nullopt, opt_bool ignore_case = std::nullopt);
str replace_str_char(const str& s, const str& pattern, std::string_view substitute,
                     opt_int max_count = std::nullopt, opt_bool reverse = std::nullopt,
                     opt_int start = std::nullopt, opt_bool ignore_case = std::nullopt);
str replace_char_str(const str& s, std::string_view pattern, const str& substitute,
                     opt_int max_count = std::nullopt, opt_bool reverse = std::nullopt,
                     opt_int start = std::nullopt, opt_bool ignore_case = std::nullopt);
str replace_char_char(const str& s, std::string_view pattern, std::string_view substitute,
                      opt_int max_count = std::nullopt, opt_bool reverse = std::nullopt,
                      opt_int start = std::nullopt, opt_bool ignore_case = std::nullopt);

// ---- Hash: Jenkins one-at-a-time over the lower-cased codes, 0..4294967295 ----
std::int64_t joaat_hash_str(const str& s);

// ---- Lifetime ----
// Length 0 and no text (never set again); ref_count unchanged.
void str_destroy(str& s);
// Shared objects (created with new): ref refers to obj afterwards and obj's
// count grows by one; ref's previous object is released first.
void str_retain(str*& ref, str* obj);
// Drops the count; at 1 the object is freed and ref emptied.
void str_release(str*& ref);

}  // namespace m_str
