// Whether this build runs under the address sanitizer. The program's own
// memory pools then hand every block to the general allocator, so that the
// sanitizer still sees a block written past its end.
#pragma once

namespace sanitizer {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address = true;
#else
inline constexpr bool address = false;
#endif

}  // namespace sanitizer
