// The tiny test model's equations part, written as the model compiler would
// generate it: one equation block (m00002) walking the model's equations in
// order, with the submatrix of p in each equation compiled and the others,
// a constant or a plain coefficient each, built by the library from their
// record groups in the Auxiliary Statement file's equations section. Test
// equipment only.
//
//   E_x(c,r): x(c,r) - ELAS(c)*p(c) = 0                       submatrices x, p (s00007)
//   E_t(r):   TOT(r)*t(r) - SUM(k,COM, VOUT(k,r)*p(k))
//                         - SUM(k,COM, VOUT(k,r)*x(k,r)) = 0  submatrices t, p (s00009), x
#pragma once

#include "model/equation_blocks.h"

namespace tiny_model {

// The compiled submatrices: p in E_x, one entry -ELAS(c) per row; p in E_t,
// a row per region with the entries -VOUT(k,r) of every commodity.
extern const equation_blocks::submatrix_info info_s00007, info_s00009;
void s00007(equation_blocks::submatrix_frame& f);
void s00009(equation_blocks::submatrix_frame& f);

// The equation block.
equation_blocks::block m00002();

}  // namespace tiny_model
