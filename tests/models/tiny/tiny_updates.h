// The tiny test model's backsolve and update parts, written as the model
// compiler would generate them: a backsolve block (m00003) and an update
// block (m00004) with the update routine of VOUT (s00003). Test equipment
// only.
//
// Every variable of the tiny model is kept in the condensed system, so the
// backsolve block has no member and returns at once. The update block has
// one member:
//   UPDATE VOUT(c,r) = p(c) * x(c,r)   (all,c,COM)(all,r,REG), a product
//   update: the change of VOUT over the step is VOUT(c,r)*(p(c)/100 + x(c,r)/100),
// completed by qguda2 into the value after the step, then range-tested.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace tiny_model {

// What the main program hands the update blocks and these blocks use.
struct update_block_args {
  std::int32_t ksinta = 1;
  std::int32_t kmstsl = 1;
  bool autacc = false;
  double silen = 1.0;     // length of the current subinterval
  float minsil = 0.0f;    // the smallest subinterval length allowed
  char minsfl = ' ';
  char udrtst = 'n';      // range-test mode for updated values
  char inrtst = 'n';      // range-test mode for initial values
  std::int32_t dwkun = 0; // the Data Work file
  std::int32_t kstep = 1;
  std::int32_t nstep = 1;
  std::int32_t kstepa = 1;
  std::int32_t axtun = 0; // the Auxiliary Table file
  std::string_view method = "euler";
};

// The backsolve block: no member in this model.
void m00003(std::int32_t axtun, termination::status_ref errmes);

// The update block. contsi is set true by the caller before the call; a
// failed range test sets it false and ends the block.
void m00004(const update_block_args& a, bool& rtsiok, bool& contsi, termination::status_ref errmes);

// The update routine of VOUT: vout the values during the step, p and x the
// pass's variable values, u the update array (the change, then the value
// after the step).
void s00003(const update_block_args& a, std::span<const float> vout, std::span<const float> p,
            std::span<const float> x, std::span<float> u, termination::status_ref errmes);

}  // namespace tiny_model
