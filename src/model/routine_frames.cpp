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

bool timing_asked() { return mvinc1::sim().echo1 && qgrun1::vars().rcpueachact; }

// The active indices of a failed operation: names, set numbers and values.
void record_indices(index_list active, std::initializer_list<std::int32_t> positions) {
  auto& a = aritherror::vars();
  const std::size_t n = std::min<std::size_t>({active.size(), positions.size(),
                                               static_cast<std::size_t>(aritherror::maxactiveind)});
  a.numactiveind = static_cast<std::int32_t>(n);
  auto value = positions.begin();
  for (std::size_t k = 0; k < n; ++k, ++value) {
    a.errorindname[k + 1] = active[k].name;
    a.errorindsetno[k + 1] = active[k].set;
    a.errorindval[k + 1] = *value;
  }
}

}  // namespace

text_line quoted(std::string_view before, std::string_view name) { return text_line{before, "\"", name, "\""}; }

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

void frame_base::zero_divisor(float num, float den, std::int32_t divno, index_list active,
                              std::initializer_list<std::int32_t> positions) {
  if (ier_ != 0) return;
  ier_ = ier_division;
  auto& a = aritherror::vars();
  a.errordivno = divno;
  a.errorrval1 = num;
  a.errorrval2 = den;
  record_indices(active, positions);
}

double frame_base::loge(float arg, std::int32_t logno, std::initializer_list<std::int32_t> positions) {
  if (arg <= 0.0F) {
    ier_ = ier_loge;
    auto& a = aritherror::vars();
    a.errorlogeno = logno;
    a.errorrval1 = arg;
    record_indices(indices_, positions);
    report_error();
  }
  return std::log(static_cast<double>(arg));
}

}  // namespace routine_frames
