// Writing and reading the component lists of the CND work file.
#include "multistep/cnd_work.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "closure/list_files.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/memory_sharing.h"

namespace cnd_work {

namespace {

cnd_work_state g;
// Registered during static initialisation, so that a reset of the run state also clears the flag
// left by an earlier run.
const bool registered = run_state::add_reset([] { g = cnd_work_state{}; });

// Opens the file on a unit from the pool; 0 after a stop.
std::int32_t open_file(std::string_view tag, std::string_view status, termination::status_ref errmes) {
  // Zero doubles as the failure value, so callers test the unit and not errmes. A unit whose open
  // failed is returned to the pool first.
  std::int32_t unit = 0;
  std::string desc = "CNDWKU";
  kruni2("new", unit, desc, errmes);
  if (errmes.is_error()) return 0;
  bool ok = false;
  const std::string name(fixed_text::trim_right(qgmemwf::vars().cndwkfil));
  opflpn(unit, name, status, "header", ok, errmes);
  if (!ok) {
    krunit("end", unit, errmes);
    termination::status_stop(tag, "E-Unable to open CND Work file", termination::user_err_id, errmes);
    return 0;
  }
  return unit;
}

void close_file(std::int32_t unit, termination::status_ref errmes) {
  // The file is closed before its unit is given back, so the pool cannot hand out a unit still in
  // use.
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace

cnd_work_state& vars() { return g; }

// CMND is always written, and SLXR only when a list is given.
void write_lists(std::string_view tag, std::int32_t numbvc, std::int32_t mmcomp, const component_list& cmnd,
                 const component_list* slxr, termination::status_ref errmes) {
  const std::int32_t unit = open_file(tag, "new", errmes);
  if (unit == 0) return;
  auto put = [&](std::string_view header, const component_list& l) {
    // One zero entry takes the place of an empty list, so the writer gets a span with an element
    // while the total still says how many count.
    const std::vector<std::int32_t> one(1, 0);
    closure_lists::wrptr(unit, header, "ha", " ", numbvc, std::max(mmcomp, numbvc), l.counts, l.total,
                         std::max<std::int32_t>(static_cast<std::int32_t>(l.entries.size()), l.total),
                         l.entries.empty() ? std::span<const std::int32_t>(one) : std::span<const std::int32_t>(l.entries),
                         errmes);
  };
  put("CMND", cmnd);
  if (errmes.is_error()) return;
  if (slxr) {
    put("SLXR", *slxr);
    if (errmes.is_error()) return;
  }
  // Both flags change only after the lists were written without error. slxoncndwk records whether
  // the file holds an SLXR list.
  g.slxoncndwk = slxr != nullptr;
  qgmemwf::vars().iscndwkfil = true;
  close_file(unit, errmes);
}

bool read_list(std::string_view tag, std::string_view header, std::string_view dname, std::int32_t numbvc,
               std::span<const std::int32_t> bvcncp, std::int32_t mmlist, component_list& out,
               termination::status_ref errmes) {
  const std::int32_t unit = open_file(tag, "old", errmes);
  if (unit == 0) return false;
  out.counts.assign(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
  // Sized to the capacity and at least one element. The total, not the size of entries, tells how
  // many are in use.
  out.entries.assign(static_cast<std::size_t>(std::max(mmlist, 1)), 0);
  out.total = 0;
  // A separate status keeps anything short of an error out of errmes; only an error is copied
  // across.
  std::string st(termination::status_width, ' ');
  closure_lists::rptrd(unit, header, true, "ha", numbvc, bvcncp, out.counts, out.total, std::max(mmlist, 1), dname,
                       out.entries, st);
  if (termination::is_error(st)) {
    errmes.set(st);
    return false;
  }
  close_file(unit, errmes);
  return !errmes.is_error();
}

}  // namespace cnd_work
