// Newton corrections of Euler steps (models whose equations are all levels
// equations carry a variable $del_Newton holding each equation's error).
//
//   qgnewt  before each Euler step: usual shocks ("u"), usual shocks plus a
//           Newton correction ("c") or no Newton choice ("n", the step is
//           not done), and how many correction passes follow the step
//           (newtca), which lengthen the calculation (npassa);
//   qgrele  the Newton error terms of the equations: those above the
//           reporting threshold one by one, their sum of absolute values,
//           norm and the largest.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace newton_steps {

// ksint and nsint are accepted and not read. Tag "QGNEWT". Newton's method
// with a method other than Euler's stops with "E - Newton solution needs Euler
// method" (user error, after saying what to choose; the text has spaces round
// its dash); it ends the run.
void qgnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca,
            std::int32_t kstepa, std::int32_t& npassa, std::string_view method, std::int32_t kmstsl,
            std::int32_t nmstsl, std::int32_t ksint, std::int32_t nsint, bool prelim, bool pgdsim,
            termination::status_ref errmes);

// The label of equation row i (the model's kreqn1): text and its length.
using equation_label_fn = void (*)(std::int32_t row, krrun::field_ref text, std::int32_t& length,
                                   termination::status_ref errmes);

struct rele_args {
  std::int32_t kstep = 1;
  std::int32_t ksint = 1;
  char newtan = 'u';
  std::span<const fixed_text::text<15>> cvcnam;  // the numcvc variables of the condensed system
  std::span<const std::int32_t> cvcncp;
  std::span<const float> newterr;  // totrow error terms
  float nwtres = 0.0f;             // terms above this are listed one by one
  bool postsimjob = false;
  equation_label_fn equation_label = nullptr;
};

// Tag "QGRELE".
void qgrele(const rele_args& a, termination::status_ref errmes);

}  // namespace newton_steps
