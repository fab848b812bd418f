// The tiny test model's equations part, written as the model compiler would
// generate it: one equation block (m00002) walking the model's equations in
// order. Every submatrix of the tiny model is a plain coefficient or a
// constant, so each is built by the library from its description records in
// the Auxiliary Statement file's equations section (qgcsm2w). Test equipment
// only.
//
//   E_x(c,r): x(c,r) - ELAS(c)*p(c) = 0                       submatrices x, p
//   E_t(r):   TOT(r)*t(r) - SUM(k,COM, VOUT(k,r)*p(k))
//                         - SUM(k,COM, VOUT(k,r)*x(k,r)) = 0  submatrices t, p, x
#pragma once

#include <cstdint>

#include "base/termination.h"

namespace tiny_model {

// What the main program hands every equation block and this block uses.
struct equation_block_args {
  std::int32_t ewkun = 0;   // unit receiving the entry records of shocked columns
  std::int32_t kstep = 1;   // the current step
  std::int32_t kstepa = 1;
  std::int32_t axsun = 0;   // the Auxiliary Statement file, positioned in "BEQS"
  bool strhs = false;       // entries of shocked columns also go to the work file
  bool pgdoeq = true;       // the program carries out its equations
  bool ndewk = false;
};

// The equation block: for each equation an echo line (when the equations
// are carried out and echo is on), a call-stack entry "Equation <name>", and
// one qgcsm2w call per submatrix; the records are consumed on every pass.
// strhnz counts the entries of shocked columns written to the work file.
void m00002(const equation_block_args& a, std::int32_t& strhnz, termination::status_ref errmes);

}  // namespace tiny_model
