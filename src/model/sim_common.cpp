// Small pieces the parts of a simulation share: the timing of a stretch of
// the run and its report lines.

#include <string>

#include "base/fortran_format.h"
#include "model/sim_parts.h"
#include "startup/clocks.h"

namespace trov::run_control::sim {

void stamp::take(termination::status_ref st) {
  krcpu(cpu);
  krielaps(year, dayno, secondsno, st);
}

float stamp::seconds() const {
  float now = 0.0f;
  krcpu(now);
  return now - cpu;
}

void stamp::elapsed(std::string_view what, termination::status_ref st) const {
  krrelaps("Elapsed time for " + std::string(what) + " is:", "", "", "", year, dayno, secondsno, st);
}

std::string cpu_line(std::string_view what, float seconds) {
  const auto v = ffmt::format_real(static_cast<double>(seconds), "F12.2").value_or(std::string(12, '*'));
  return "[CPU for " + std::string(what) + " is " + v + " seconds.]";
}

}  // namespace trov::run_control::sim
