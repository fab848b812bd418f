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
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/krcwk.h"
#include "base/kriwk.h"
#include "base/krrwk.h"
