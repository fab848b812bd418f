// What the frames of the generated submatrix, backsolve and update routines
// share.
#include "model/routine_frames.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/action_times.h"
#include "diagnostics/aritherror.h"
#include "startup/startup_hooks.h"
#include "tables/condensed_tables.h"
#include "tables/qgrun1.h"

namespace routine_frames {

namespace {

// Both switches are read afresh on each call, so the start and the end of a timing each decide for
// themselves.
bool timing_asked() { return mvinc1::sim().echo1 && qgrun1::vars().rcpueachact; }

// The active indices of a failed operation: names, set numbers and values.
void record_indices(index_list active, std::span<const std::int32_t> positions) {
  auto& a = aritherror::vars();
  // The shortest of the three limits wins: with 3 routine indices and 2 positions, n is 2 and the
  // third index is left out. Entries past n are not cleared, so numactiveind tells how many belong
  // to this failure.
  const std::size_t n = std::min<std::size_t>({active.size(), positions.size(),
                                               static_cast<std::size_t>(aritherror::maxactiveind)});
  a.numactiveind = static_cast<std::int32_t>(n);
  auto value = positions.begin();
  for (std::size_t k = 0; k < n; ++k, ++value) {
    // The record counts from 1: active[0] goes to entry 1, and entry 0 is not written here.
    a.errorindname[k + 1] = active[k].name;
    a.errorindsetno[k + 1] = active[k].set;
    a.errorindval[k + 1] = *value;
  }
}

}  // namespace

text_line quoted(std::string_view before, std::string_view name) { return text_line{before, "\"", name, "\""}; }

// Members are initialised in the order the class declares them. start_timing() reads kind_ and
// errmes_, and guard_ takes a view into label_, so those must stay declared first.
frame_base::frame_base(std::string_view kind, std::string_view label, index_list indices, std::int32_t axtun,
                       termination::status_ref errmes)
    : kind_(kind), indices_(indices), axtun_(axtun), errmes_(errmes), start_(start_timing()), label_(label),
      guard_(label_.view()) {}

double frame_base::start_timing() {
  double start = 0.0;
  if (timing_asked()) qgicpu1act(kind_, start, errmes_);
  return start;
}

void frame_base::end_timing(std::int32_t igno, std::int32_t number) {
  if (timing_asked()) qgcpu1act(kind_, start_, igno, number, errmes_);
}

void frame_base::report_error() {
  if (ier_ != 0) startup_hooks::call(startup_hooks::hooks().qgier, "qgier", ier_, axtun_, errmes_);
}

void frame_base::division_failed() {
  // Nothing is reported here, unlike in loge_failed; qgier hears of a division only when
  // report_error runs.
  auto& a = aritherror::vars();
  a.errordivno = failure_.opno;
  a.errorrval1 = failure_.value1;
  a.errorrval2 = failure_.value2;
  record_indices(indices_, failure_.kept());
}

void frame_base::loge_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions) {
  // Must be set before report_error, which does nothing while the code is 0.
  ier_ = guarded_arithmetic::ier_loge;
  auto& a = aritherror::vars();
  a.errorlogeno = logno;
  a.errorrval1 = static_cast<float>(x);
  record_indices(indices_, std::span<const std::int32_t>(positions.begin(), positions.size()));
  report_error();
}

}  // namespace routine_frames
