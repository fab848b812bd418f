// Closing one registered file as the fatal stop or the end of run finds it
// (close_at_end): through the ordinary closers for a unit of the pool, directly
// for any other.

#include "startup/termination_close.h"

#include "base/krbas1.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/file_close.h"

namespace termination {
namespace {

// The unit was handed out by the pool and not yet given back.
bool pool_unit_in_use(std::int32_t unit) {
  if (unit < krbas1::krunit_first || unit > krbas1::krunit_last) return false;
  const auto slot = static_cast<std::size_t>(unit - krbas1::krunit_first);
  const auto& pool = krbas1::vars();
  return pool.unitalloc[slot] && pool.krunitnumber[slot] == unit;
}

}  // namespace

void close_at_end(std::int32_t unit, std::string_view status, close_kind kind, status_ref errmes) {
  if (!fio::is_open(unit)) {
    termination_types::delete_file_handle(unit);
    return;
  }
  if (pool_unit_in_use(unit)) {
    if (kind == close_kind::sequential) {
      clseq(unit, status, errmes);
    } else {
      clfile(unit, status, errmes);
    }
    return;
  }
  if (fio::close(unit, status == "delete") == 0) termination_types::delete_file_handle(unit);
}

}  // namespace termination
