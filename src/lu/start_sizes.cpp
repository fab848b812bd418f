// The start sizes of the LU nonzero store from the "start with MMNZ..."
// statements (qgsnz), made to agree with the LU routines in use and reported.

#include "lu/start_sizes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/statement_access.h"
#include "tables/memory_sharing.h"
#include "textnum/numconv.h"

namespace qgstmnz {
namespace {
qgstmnz_state g;
const bool registered = run_state::add_reset([] { g = qgstmnz_state{}; });
}  // namespace
qgstmnz_state& vars() {
  (void)registered;
  return g;
}
}  // namespace qgstmnz

namespace start_sizes {
namespace {
constexpr std::string_view tag = "QGSNZ ";

using kr_output::out;
}  // namespace

void qgsnz(std::string_view caller, bool use48, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const bool ln = caller == "ln";
  if (caller != "qg" && caller != "mv" && !ln) {
    termination::status_stop(tag, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  stmnz = stmnz1 = stmnz2 = -1;
  std::string st(termination::status_width, ' ');
  if (!krcmdf(st)) return;

  auto look = [&](std::string_view keyword, std::int32_t& value) {
    bool found = false;
    std::string cval(80, ' ');
    std::int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keyword, "i", 5, found, cval, ival, rval, cm, errmes);
    if (found) value = ival;
    return found;
  };
  bool found2 = false;
  if (!ln) found2 = look("start with MMNZ2 =", stmnz2);
  const bool found1 = look("start with MMNZ1 =", stmnz1);
  std::int32_t given = -1;
  const bool found0 = look("start with MMNZ =", given);
  if (found0) {
    stmnz = given;
    stmnz1 = std::max(stmnz1, given);
  }
  if (found0 || found1 || found2) {
    if (!found2) stmnz2 = use48 ? stmnz : stmnz1;
    if (qg48or::vars().use48orig) {
      if (found2) out(R"(\\n(Ignoring "start with mmnz2" statement since are using original MA48 routines.))");
      stmnz2 = std::max(stmnz, stmnz1);
    }
    if (use48) {
      stmnz = stmnz1 = std::max(stmnz, stmnz1);
    } else {
      stmnz1 = stmnz2 = std::max(stmnz1, stmnz2);
    }
    // MMNZ2 taken from a size that was not given (MA48 with only MMNZ1, or
    // the published MA48 with only MMNZ2) starts at the larger of the others.
    if (stmnz2 < 0) stmnz2 = std::max(stmnz, stmnz1);
    // A size that stays unset (MMNZ under MA28 with only MMNZ1) prints as -1.
    auto number = [&](std::int32_t v) {
      if (v < 0) return std::to_string(v);
      std::string c(12, ' ');
      std::int32_t len = 0;
      krpitc(v, c, len, errmes);
      return c.substr(0, static_cast<std::size_t>(std::max(0, len)));
    };
    if (ln) {
      out(R"(\\n (Starting with MMNZ=)" + number(stmnz) + ", MMNZ1=" + number(stmnz1) + ".)");
    } else {
      const std::string lead = qgmemwf::vars().nzshm ? R"(\\n (Will start with MMNZ=)" : R"(\\n (Starting with MMNZ=)";
      out(lead + number(stmnz) + ", MMNZ1=" + number(stmnz1) + ", MMNZ2=" + number(stmnz2) + ".)");
    }
  }
  // Any other "start with" statement is refused.
  std::int32_t other = 0;
  cmgnck("start with", other, cm, errmes);
  if (other > 0) {
    cmsep("sm", other, std::abs(cm.cmst[static_cast<std::size_t>(other - 1)]), cm, errmes);
    out(R"(\\n Unexpected statement.)");
    termination::status_stop(tag, R"(E-Unexpected "start with" statement)", termination::user_err_id, errmes);
  }
}

}  // namespace start_sizes
