// Size texts of arrays (krcxsz2i8, krcxsz3) and the position of an element in a
// column-major vector (krarrposi4).

#include "textdata/krcxsz.h"

#include <string>
#include <string_view>

#include "base/kr_callinfo.h"
#include "textnum/numconv.h"

namespace {

// Turns a list of array sizes into text, and separately computes an element's place in a
// column-major vector. Both size entry points wrap their sizes in a 1-based accessor and hand it
// to one shared template, which settles the dimension count before it writes anything. The
// position routine shares no state with them.
constexpr std::string_view krcxsz2i8_tag = "KRCXSZ2I8";
constexpr std::string_view krcxsz3_tag = "KRCXSZ3";

// The size text of sizes 1..n (size(k) gives size k, 8-byte). Shared by the
// 8-byte and 4-byte forms; wide chooses the 8-byte number writer. Returns
// false when a refusal stopped the run and the stop returned.
template <typename SizeOf>
bool size_text(std::string_view tag, std::int32_t& acdim, std::int32_t n, SizeOf size, bool wide,
               krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  if (acdim > n) {
    termination::status_stop(tag, "E-ACDIM is out of range", termination::prog_err_id, errmes);
    return false;
  }
  // The scan runs down from the last size, so only trailing ones are dropped: sizes 3, 1, 4, 1, 1
  // give acdim 3 and the text 3x1x4.
  if (acdim < 0) {
    acdim = 0;
    for (std::int32_t k = n; k >= 1; --k) {
      const std::int64_t s = size(k);
      if (s == 0 || s > 1) {
        acdim = k;
        break;
      }
    }
  }
  if (acdim == 0) {
    char_.set("1");
    acdim = 1;
    lchar = 1;
    return true;
  }

  // The text grows in a local copy as wide as the field, so a failure part way leaves char_ and
  // lchar as they were; acdim may already have changed.
  const std::size_t len = char_.size();
  std::string text(len, ' ');
  std::size_t used = 0;  // characters written so far
  for (std::int32_t k = 1; k <= acdim; ++k) {
    if (used + 1 > len) {
      termination::status_stop(tag, "E-CHAR is not long enough (case 2)", termination::prog_err_id, errmes);
      return false;
    }
    // The buffer is exactly the room left, which makes the number writer refuse a size that would
    // overrun the field.
    std::string digits(len - used, ' ');
    std::int32_t ndigits = 0;
    std::string st(termination::status_width, ' ');
    if (wide) {
      krpi8tc(size(k), false, digits, ndigits, st);
    } else {
      krpitc(static_cast<std::int32_t>(size(k)), digits, ndigits, st);
    }
    if (termination::is_error(st)) {
      errmes.set(st);
      return false;
    }
    text.replace(used, static_cast<std::size_t>(ndigits), digits, 0, static_cast<std::size_t>(ndigits));
    used += static_cast<std::size_t>(ndigits);
    // For sizes 3, 4, 5 a field of 3 characters fails here after 3x4 (case 1), while one of 4
    // fails at the next size after 3x4x (case 2).
    if (k < acdim) {
      if (used + 1 > len) {
        termination::status_stop(tag, "E-CHAR is not long enough (case 1)", termination::prog_err_id, errmes);
        return false;
      }
      text[used++] = 'x';
    }
  }
  char_.set(text);
  lchar = static_cast<std::int32_t>(used);
  return true;
}

}  // namespace

void krcxsz2i8(std::int32_t& acdim, const std::array<std::int64_t, 15>& dimarray, krrun::field_ref char_,
               std::int32_t& lchar, termination::status_ref errmes) {
  kr_callinfo::guard g(krcxsz2i8_tag);
  size_text(
      krcxsz2i8_tag, acdim, 15, [&](std::int32_t k) { return dimarray[static_cast<std::size_t>(k - 1)]; }, true,
      char_, lchar, errmes);
}

void krcxsz3(std::int32_t& acdim, std::int32_t dimsizearray, std::span<const std::int32_t> sizearray,
             krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  kr_callinfo::guard g(krcxsz3_tag);
  const auto size = [&](std::int32_t k) -> std::int64_t {
    const auto i = static_cast<std::size_t>(k - 1);
    return i < sizearray.size() ? sizearray[i] : 1;
  };
  // With a negative dimsizearray taken as 0, a positive acdim is refused and a negative one yields
  // "1".
  size_text(krcxsz3_tag, acdim, dimsizearray < 0 ? 0 : dimsizearray, size, false, char_, lchar, errmes);
}

void krarrposi4(std::int32_t acdim, std::int32_t /*sizearrays*/, std::span<const std::int32_t> argarray,
                std::span<const std::int32_t> dimarray, std::int32_t& arrposition,
                termination::status_ref /*errmes*/) {
  // 4-byte wrap-around done in unsigned arithmetic.
  std::uint32_t pos = 1;
  std::uint32_t mult = 1;
  const auto n = static_cast<std::size_t>(acdim < 0 ? 0 : acdim);
  // The walk ends at the shorter span, so missing entries add nothing.
  for (std::size_t k = 0; k < n && k < argarray.size() && k < dimarray.size(); ++k) {
    // Element (2,3) of a 4 by 5 array: pos becomes 1+1=2, mult 4, then pos 2+2*4=10.
    pos += (static_cast<std::uint32_t>(argarray[k]) - 1U) * mult;
    mult *= static_cast<std::uint32_t>(dimarray[k]);
  }
  arrposition = static_cast<std::int32_t>(pos);
}
