// The shared work arrays: three large scratch arrays that a routine borrows
// for the length of one operation. The borrower allocates the array at the
// size it needs, uses it and frees it before it returns; an array is never
// grown in place and its contents never outlive the operation.
//   krcwk::cwork  lines of 1024 characters (the text-file copier)
//   kriwk::iwork  4-byte integers (mapping writer, display over subsets)
//   krrwk::rwork  4-byte reals, counted in 8 bytes (display over subsets,
//                 READ/WRITE/DISPLAY executor, shock values from files)
// The size variable is set from the request before the allocation is tried,
// so after a failed request it holds the size asked for. A request for 0
// entries or fewer gives an empty array, which must still be freed.
// Failures stop the run with the caller's status text: allocating an array
// that is allocated, or without memory, as an allocation failure (class
// alloc_err_id, status 5014); freeing cwork or iwork while not allocated as a
// deallocation failure (class dealloc_err_id, status 1). Freeing a free rwork does
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace krcwk {

// Width of one work line.
inline constexpr std::int32_t lcwork = 1024;
using work_line = fixed_text::text<lcwork>;

struct krcwk_state {
  std::optional<std::vector<work_line>> cwork;  // lines 1..dcwork (element 0 is line 1); absent when free
  std::int32_t dcwork = 0;                      // number of lines last asked for
};
krcwk_state& vars();

// Allocates cwork with n blank lines.
void kracw(std::int32_t n, termination::status_ref errmes);
// Frees cwork.
void krdcw(termination::status_ref errmes);

}  // namespace krcwk

namespace kriwk {

struct kriwk_state {
  std::optional<std::vector<std::int32_t>> iwork;  // entries 1..diwork; absent when free
  std::int32_t diwork = 0;                         // number of entries last asked for
};
kriwk_state& vars();

// Allocates iwork with n entries (0).
void kraiw(std::int32_t n, termination::status_ref errmes);
// Frees iwork.
void krdiw(termination::status_ref errmes);

}  // namespace kriwk

namespace krrwk {

// Largest count krarwi8 accepts (2 to the power 62 minus 1): beyond it the
// byte size would overflow.
inline constexpr std::int64_t max_entries = (std::int64_t{1} << 62) - 1;

struct krrwk_state {
  std::optional<std::vector<float>> rwork;  // entries 1..drwork; absent when free
  std::int64_t drwork = 0;                  // number of entries last asked for
};
krrwk_state& vars();

// Allocates rwork with n entries (0.0), by a 4-byte or an 8-byte count.
void krarw(std::int32_t n, termination::status_ref errmes);
void krarwi8(std::int64_t n, termination::status_ref errmes);
// Frees rwork when it is allocated.
void krdrw(termination::status_ref errmes);

}  // namespace krrwk
