// The value dump of a debugging run at every step (qgdcuvalls), each array
// under a header that says where in the run it was taken (header_prefix).

#include "values/value_dump.h"

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "tables/cplog.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"
#include "values/values_hooks.h"

namespace value_dump {

namespace {

// Turns one kind of table entry into a series of calls to the qgwcuvv hook, one per array that
// passes the filters. The run position is built once per dump, so headers within a dump differ by
// letter and number alone. The loops go in ascending number and stop at the first error set in
// errmes.
constexpr std::string_view tag = "QGDCUVAllS";
// Width of the header name handed to the writer.
constexpr std::size_t header_width = 40;

}  // namespace

std::string header_prefix() {
  const auto& run = qgrun1::vars();
  // The post-sim job drops the interval and calculation numbers but still gets the step part: pass
  // 3 gives "PSJS3", or "PSJAP3" when cpdoap is set.
  std::string prefix = psimmod1::vars().postsimjob
                           ? std::string("PSJ")
                           : "I" + std::to_string(run.ksinta) + "M" + std::to_string(run.kmstsl);
  prefix += cplog::vars().cpdoap ? "AP" : "S";
  prefix += std::to_string(run.kstepa);
  return prefix;
}

void qgdcuvalls(std::string_view csvctp, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  if (csvctp != "cs" && csvctp != "uc" && csvctp != "vc") {
    termination::status_stop(tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const std::string prefix = header_prefix();
  const std::int32_t unit = qgrun1::vars().dumpcuvallstepsunit;
  const auto dump = [&](char letter, std::int32_t number, std::string_view name) {
    const std::string header = fixed_text::pad(prefix + letter + std::to_string(number), header_width);
    values_hooks::call(values_hooks::hooks().qgwcuvv, "qgwcuvv", csvctp, number, "har", unit, std::string_view(header),
                       fixed_text::trim_right(name), false, false, errmes);
  };

  if (csvctp == "vc") {
    for (std::int32_t v = 1; v <= t.numvc; ++v) {
      const char stat = at(t.vcstat, v);
      // Status 'B' is a different letter from 'b' and is passed over here.
      if (stat != 'b' && stat != 'c') continue;
      dump('V', v, at(t.vcnam, v).view());
      if (errmes.is_error()) return;
    }
    return;
  }
  const bool updated = csvctp == "uc";
  // Matched against cspostsim below, so a "cs" dump covers one part of the coefficients, never
  // both.
  const char part = psimmod1::vars().postsimpass3 ? 'y' : 'n';
  for (std::int32_t c = 1; c <= t.numcs; ++c) {
    if (at(t.cssmch, c) == 'n') continue;
    if (updated) {
      // Updated values are chosen by csiufm alone; neither allocation nor the post-sim part is
      // tested for them.
      if (at(t.csiufm, c) != 'y') continue;
    } else if (!at(t.csisallocated, c) || at(t.cspostsim, c) != part) {
      continue;
    }
    dump(updated ? 'U' : 'C', c, at(t.csnam, c).view());
    if (errmes.is_error()) return;
  }
}

}  // namespace value_dump
