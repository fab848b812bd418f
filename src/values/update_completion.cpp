// Completion of coefficient updates.
#include "values/update_completion.h"

#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har/har_flatten.h"
#include "har_array/work_files.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"
#include "values/values_hooks.h"

namespace update_completion {

namespace {

// Only these two names lead to the midpoint rules in combine; with any other method every step
// uses the plain sum of current value and change.
bool midpoint_method(std::string_view method) {
  return fixed_text::equal_padded(method, "gragg") || fixed_text::equal_padded(method, "midpt");
}

// The step of the pass and where the values of the step before it lie on the
// direct-access work file (unit dwkun, from position dwkpos).
struct step_of_pass {
  std::int32_t dwkun;
  std::int64_t dwkpos;
  std::int32_t kstep;
  std::int32_t nstep;
  std::string_view method;
};

// The combination in the precision T of the values; px is read only when a
// midpoint rule needs it.
template <typename T>
void combine(std::string_view tag, const step_of_pass& s, std::int64_t n, std::span<const T> cx, std::span<T> ux,
             bool pcshm, char udtype, termination::status_ref errmes) {
  // The guard carries the tag of the public entry point, QGUDA2 or QGUDA2DBL, so both precisions
  // share this body and still report under their own names.
  kr_callinfo::guard g(tag);
  const std::int32_t dwkun = s.dwkun, kstep = s.kstep, nstep = s.nstep;
  const std::int64_t dwkpos = s.dwkpos;
  const std::string_view method = s.method;
  if (!pcshm) {
    termination::status_stop(tag, "E-Expect PCSHM true", termination::prog_err_id, errmes);
    return;
  }
  // The first step has no earlier step to start from, so even a midpoint method uses the plain sum
  // there and the work file is not touched.
  const bool previous = kstep >= 2 && midpoint_method(method);
  std::vector<T> px;
  if (previous) {
    // Room for the previous values is taken only when a midpoint rule will read them. A failed
    // allocation is turned into the program's own allocation stop instead of letting the exception
    // leave the routine.
    try {
      px.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      termination::error_stop(tag, errmes.view(), termination::alloc_err_id, table_store::alloc_status);
      return;
    }
    // rdvda takes a single and a double destination together with a flag for each. The one for the
    // other precision is switched off and gets a one-element dummy, so the values arrive directly
    // in the type T of the update.
    if constexpr (std::is_same_v<T, float>) {
      double unused = 0.0;
      rdvda(dwkun, dwkpos, n, true, n, px, false, 1, std::span<double>(&unused, 1), errmes);
    } else {
      float unused = 0.0F;
      rdvda(dwkun, dwkpos, n, false, 1, std::span<float>(&unused, 1), true, n, px, errmes);
    }
  }
  // The replacement of negative results applies only to updates of type 'p', and only while the
  // debug switch for it is on.
  const bool guard_negative = qgdebg::is_on(qgdebg::guard_percent_updates) && udtype == 'p';
  const T half = static_cast<T>(0.5);
  const T two = static_cast<T>(2);
  const T hundred = static_cast<T>(100);
  // Writes one result over the change it came from, so running the routine twice on the same array
  // would treat an updated value as a change. The test is written as not (v >= 0) so that a NaN is
  // caught along with negative values. With the guard on, a current value of 50 and a change of
  // -60 give -10, and 0.5 is stored instead.
  auto store = [&](std::size_t i, T v) { ux[i] = (guard_negative && !(v >= T(0))) ? cx[i] / hundred : v; };
  // cx and ux must both hold n elements, as the loops below index them without a further check.
  const auto m = static_cast<std::size_t>(n);
  // The three rules with a previous value of 10, a current value of 12 and a change of 3: the
  // plain sum gives 15; step 2 of 4 gives 10 + 2 * 3 = 16; the extra pass, step 5 of 4, gives (10
  // + 12 + 3) / 2 = 12.5.
  if (!previous) {
    for (std::size_t i = 0; i < m; ++i) store(i, cx[i] + ux[i]);
  } else if (kstep <= nstep) {
    for (std::size_t i = 0; i < m; ++i) store(i, px[i] + two * ux[i]);
  } else {
    for (std::size_t i = 0; i < m; ++i) store(i, half * (px[i] + cx[i] + ux[i]));
  }
}

}  // namespace

void qguda2(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
            std::int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux, bool pcshm, char udtype,
            termination::status_ref errmes) {
  combine<float>("QGUDA2", {dwkun, dwkpos, kstep, nstep, method}, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}

void qguda2dbl(std::int32_t dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
               std::string_view method, std::int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux,
               bool pcshm, char udtype, termination::status_ref errmes) {
  combine<double>("QGUDA2DBL", {dwkun, dwkpos, kstep, nstep, method}, totalsizecoeff, cx, ux, pcshm, udtype,
                  errmes);
}

void qgutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGUTCA";
  const auto& c = qbqgcom1::vars();
  using table_store::at;
  // All three conditions must hold: update formulas present, real type, and the normal part. The
  // name is printed before the stop because the stop text does not say which coefficient it was.
  if (at(c.csiufm, csno) != 'y' || at(c.cstp, csno) != 'r' || at(c.cspostsim, csno) != 'n') {
    kr_output::kr_to_out("t", 0, "Coefficient is \"", std::string(fixed_text::trim(at(c.csnam, csno).view())),
                         "\" - not updated");
    termination::status_stop(tag, "E-Invalid CSNO", termination::prog_err_id, errmes);
    return;
  }
  auto& th = tables_hooks::hooks();
  const std::int64_t n = array_sizes::qgcvsizi8("cs", csno, errmes);
  qgbas1::tpcsvcrpointers cvrp;
  qgbas1::tpcsvcdpointers cvdp;
  qgbas1::tpcsvcipointers cvip;
  qgbas1::tpcscpointers cscp;
  // Fetches the records of the current values, which are the destination here; the updated values
  // are the source and are picked by writeupdatedvalues further down.
  tables_hooks::call(th.qgctp, "qgctp", csno, cvrp, cvdp, cvip, cscp, errmes);
  // The flat views of the coefficient's values at the rank of its storage:
  // the members of the other ranks point at the one-element dummies.
  arrays::array_view<float, 1> r;
  arrays::array_view<double, 1> d;
  arrays::array_view<std::int32_t, 1> iv;
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, r, d, iv, array_sizes::qgptrdim("cs", csno, errmes));
  // The value writer copies the updated values into the coefficient's own
  // flat value arrays, each value at its place.
  values_hooks::qgwcvva_args q;
  q.csvctp = "cs";
  q.csvcno = csno;
  q.writeupdatedvalues = true;
  q.writeto = "arr-gaps";
  q.usearginfo = usearginfo;
  q.argsetno = argsetno;
  q.argeltno = argeltno;
  q.ignorepostsimss = ignorepostsimss;
  q.numsstouse = numsstouse;
  // The length is kept at one or more, which matches the one-element dummies that stand in for an
  // array without values.
  const auto size = static_cast<std::size_t>(n > 0 ? n : 1);
  // The precision in use for coefficients decides which output span is filled in. A view without
  // data gives an empty span, so the writer is never handed a length with a null pointer.
  if (qgbas1::vars().usedoublec) {
    q.copytooutarraydbl = true;
    q.outarraydbl = std::span<double>(d.data(), d.data() ? size : 0);
  } else {
    q.outarray = std::span<float>(r.data(), r.data() ? size : 0);
  }
  values_hooks::call(values_hooks::hooks().qgwcvva, "qgwcvva", q, errmes);
}

void qgutcall(termination::status_ref errmes) {
  kr_callinfo::guard g("QGUTCAll");
  kr_output::kr_to_out("t", 0, " [Copying all updated values for use in this pass.]");
  const auto& c = qbqgcom1::vars();
  // These arrays only fill the argument positions of qgutca, which is told through usearginfo =
  // false that no selection is made.
  const std::array<std::int32_t, 15> none{};
  for (std::int32_t cs = 1; cs <= c.numcs; ++cs) {
    // Coefficients without update formulas are passed over quietly, since qgutca would stop the
    // run on them. The type and the part are not tested here, so a coefficient with formulas that
    // fails either test still ends in that stop.
    if (table_store::at(c.csiufm, cs) != 'y') continue;
    qgutca(cs, false, none, none, true, c.numss, errmes);
  }
}

}  // namespace update_completion
