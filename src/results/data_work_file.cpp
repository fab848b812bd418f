// The Data Work file writer.
#include "results/data_work_file.h"

#include <span>
#include <string_view>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_flatten.h"
#include "har_array/work_files.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"

namespace data_work_file {

namespace {

// Copies coefficient values from memory to direct-access records, one block per coefficient. For
// each number with a place on the file, qgwdwk gets the value pointers through a hook, flattens
// them to one dimension and writes the view that matches the run's precision at the position held
// in dwkpos. Since the places are fixed beforehand, skipping a coefficient does not shift the
// others.
constexpr std::string_view tag = "QGWDWK";

// Largest rank of a coefficient's value array that the writer takes.
constexpr std::int32_t max_pointer_dim = 11;

}  // namespace

void qgwdwk(std::int32_t dwkun, bool pcshm, std::int32_t /*mmrdr*/, bool echo1, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  // With pcshm false a message is printed whatever echo1 says, just before the stop below.
  if (echo1 || !pcshm) {
    kr_output::kr_to_out("t", 0,
                         pcshm ? "\\\\n (Writing the Data Work file.)"
                               : "\\\\n (Storing coefficient values for update at next step.)");
  }
  if (!pcshm) {
    termination::status_stop(tag, "E-Expect PCSHM to be true", termination::prog_err_id, errmes);
    return;
  }
  const auto& q = qbqgcom1::vars();
  const bool dbl = qgbas1::vars().usedoublec;
  for (std::int32_t i = 1; i <= q.numcs; ++i) {
    const std::int64_t pos = table_store::at(q.dwkpos, i);
    // Positions count from 1, so 0 or less means that the coefficient has no place on the file.
    if (pos < 1) continue;
    if (table_store::at(q.csow, i)) {
      termination::status_stop(tag, "E-Expect CSOW false", termination::prog_err_id, errmes);
      return;
    }
    qgbas1::tpcsvcrpointers rp;
    qgbas1::tpcsvcdpointers dp;
    qgbas1::tpcsvcipointers ip;
    qgbas1::tpcscpointers cp;
    tables_hooks::call(tables_hooks::hooks().qgctp, "qgctp", i, rp, dp, ip, cp, errmes);
    if (errmes.is_error()) return;
    const std::int32_t dim = array_sizes::qgptrdim("cs", i, errmes);
    if (errmes.is_error()) return;
    // Checked before the flattening, which relies on dim; a rank of 0 stops with the same text as
    // a rank of 12.
    if (dim < 1 || dim > max_pointer_dim) {
      termination::status_stop(tag, "E-Not implemented for PointerDim > 11", termination::prog_err_id, errmes);
      return;
    }
    const std::int64_t n = array_sizes::qgcvsizi8("cs", i, errmes);
    if (errmes.is_error()) return;
    arrays::array_view<float, 1> r;
    arrays::array_view<double, 1> d;
    arrays::array_view<std::int32_t, 1> iv;
    array_utils::flatten_ptr_array(rp, dp, ip, r, d, iv, dim);
    if (dbl) {
      // wrvda takes a float and a double array together. The one not in use is a single dummy
      // value, passed with its flag false and length 1.
      const float unused = 0.0F;
      wrvda(dwkun, pos, n, false, 1, std::span<const float>(&unused, 1), true, n,
            std::span<const double>(d.data(), static_cast<std::size_t>(d.size())), errmes);
    } else {
      const double unused = 0.0;
      wrvda(dwkun, pos, n, true, n, std::span<const float>(r.data(), static_cast<std::size_t>(r.size())), false, 1,
            std::span<const double>(&unused, 1), errmes);
    }
    if (errmes.is_error()) return;
  }
}

}  // namespace data_work_file
