#include "subs/base/termination_close.h"

#include "modules/fileio/fio.h"
#include "subs/base/termination_types.h"
#include "subs/startup/krbas1.h"

namespace termination {

int close_registered_unit(std::int32_t unit, bool delete_file) {
  auto& pool = krbas1::vars();
  const bool in_pool = unit >= krbas1::krunit_first && unit <= krbas1::krunit_last;
  const auto slot = static_cast<std::size_t>(unit - krbas1::krunit_first);
  const bool temporary_copy = in_pool && pool.istempcopyopen[slot] == 'y';
  const int ios = fio::close(unit, delete_file || temporary_copy);
  if (ios != 0) return ios;
  if (temporary_copy) pool.istempcopyopen[slot] = 'n';
  termination_types::delete_file_handle(unit);
  return 0;
}

}  // namespace termination
