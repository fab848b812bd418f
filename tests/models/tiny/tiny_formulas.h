// The tiny test model's reads-and-formulas code, written as the model
// compiler would generate it: one statement block (m00001) over the model's
// statements and one statement routine per formula. Test equipment only.
//
// Model (tiny.json): sets COM (1), REG (2), TRAD (3); coefficients VOUT (1),
// VEXP (2), ELAS (3), TOT (4), SHARE (5).
//   statement 8, line 14:  TOT(r) = SUM(c, COM, VOUT(c,r))         (all,r,REG)
//   statement 9, line 15:  SHARE(c,r) = VOUT(c,r) / TOT(r)          (all,c,COM)(all,r,REG)
//                          [0/0:Z] [x/0:E4]
#pragma once

#include <span>
#include <vector>

#include "statements/statement_blocks.h"

namespace tiny_model {

// The model's coefficient storage (single precision, column-major).
struct storage {
  std::vector<float> c00001;  // VOUT(COM,REG)
  std::vector<float> c00002;  // VEXP(TRAD,REG)
  std::vector<float> c00003;  // ELAS(COM)
  std::vector<float> c00004;  // TOT(REG)
  std::vector<float> c00005;  // SHARE(COM,REG)
};
storage& store();

// Statement routines.
void s00001(const statement_blocks::routine_args& a, std::span<const float> vout, std::span<float> tot);
void s00002(const statement_blocks::routine_args& a, std::span<const float> vout, std::span<const float> tot,
            std::span<float> share);

// Fills the statement and coefficient tables of qbqgcom1 from the model's
// description (tiny.json): kinds, coefficient lists (main coefficient first,
// then those used), numbers within each kind, set sizes from the elements.
void load_tables();

// The statement table of block m00001 (statements 1 to 10) and the block.
std::span<const statement_blocks::block_row> m00001_rows();
void m00001(const statement_blocks::block_context& ctx);

}  // namespace tiny_model
