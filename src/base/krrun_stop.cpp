// The run-control record and the run setting that the stop itself sets and
// reads: the program is stopping (position 21 of the run-control string).
// Apart from the other settings because the stop calls them: no check of
// theirs stops the run (the stopping letter is written here only, so none is
// needed), while the other settings' checks stop through the stop.
#include <cstddef>

#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "base/run_state.h"

namespace krrun {

namespace {
krrun_state g;
const bool reg = run_state::add_reset([] { g = krrun_state{}; });
}  // namespace

krrun_state& vars() { return g; }

}  // namespace krrun

namespace {

using krrun::field_ref;

constexpr std::size_t stopping_position = 21;
char& stopping() { return krrun::vars().krrcon[stopping_position - 1]; }

constexpr std::string_view tag_krsstp = "KRSSTP";
constexpr std::string_view tag_kristp = "KRISTP";

}  // namespace

void krsstp(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krsstp);
  stopping() = on ? 'y' : 'n';
}

bool kristp(field_ref errmes) {
  kr_callinfo::guard g(tag_kristp);
  return stopping() == 'y';
}
