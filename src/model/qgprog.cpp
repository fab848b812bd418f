#include "model/qgprog.h"

#include <string_view>

#include "subs/base/kr_callinfo.h"
#include "subs/base/termination.h"

namespace trov {
namespace {
constexpr std::string_view qgprog_tag = "QG_PROGRAM";
}  // namespace

void qgprog() {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(qgprog_tag);
  kr_callinfo::callinfo_pop(qgprog_tag);
  kr_callinfo::print_time_summary();
  termination::krstop("");
}

}  // namespace trov
