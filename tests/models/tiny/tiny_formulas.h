// The tiny test model's reads-and-formulas code, written as the model
// compiler would generate it: one statement block (m00001) over the model's
// statements and one statement routine per formula. Test equipment only.
//
// Model (tiny.json): sets COM (1), REG (2), TRAD (3); coefficients VOUT (1),
// VEXP (2), ELAS (3), TOT (4), SHARE (5).
//   statement 8, line 14:  TOT(r) = SUM(c, COM, VOUT(c,r))         (all,r,REG)
//   statement 9, line 15:  SHARE(c,r) = VOUT(c,r) / TOT(r)          (all,c,COM)(all,r,REG)
//                          [0/0:Z] [x/0:E4]
// and, in the post-sim part (statements 14 to 17), coefficients PTOT (6)
// and PT (7):
//   statement 14, line 30: PTOT(r) = SUM(c, COM, VOUT(c,r))        (all,r,REG)
//   statement 15, line 31: PT(r) = t(r)                            (all,r,REG)
//   statements 16, 17:     WRITE PTOT and PT to the summary file
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "statements/statement_blocks.h"

namespace tiny_model {

// One coefficient's values (single precision, column-major) in the model's
// storage (the registry, tiny_model::coefficient): a handle by coefficient
// number, for tests.
class coefficient_values {
 public:
  explicit constexpr coefficient_values(std::int32_t csno) : csno_(csno) {}
  std::vector<float>& values() const;
  operator std::vector<float>&() const { return values(); }  // NOLINT(implicit)
  coefficient_values& operator=(std::initializer_list<float> v) {
    values() = v;
    return *this;
  }
  coefficient_values& operator=(const std::vector<float>& v) {
    values() = v;
    return *this;
  }
  void assign(std::size_t n, float v) const { values().assign(n, v); }
  float& operator[](std::size_t i) const { return values()[i]; }
  std::size_t size() const { return values().size(); }
  std::vector<float>::iterator begin() const { return values().begin(); }
  std::vector<float>::iterator end() const { return values().end(); }
  friend bool operator==(const coefficient_values& a, const std::vector<float>& b) { return a.values() == b; }

 private:
  std::int32_t csno_;
};

// The model's coefficients by name.
struct model_coefficients {
  coefficient_values c00001{1};  // VOUT(COM,REG)
  coefficient_values c00002{2};  // VEXP(TRAD,REG)
  coefficient_values c00003{3};  // ELAS(COM)
  coefficient_values c00004{4};  // TOT(REG)
  coefficient_values c00005{5};  // SHARE(COM,REG)
  coefficient_values c00006{6};  // PTOT(REG), post-sim
  coefficient_values c00007{7};  // PT(REG), post-sim
};
model_coefficients& store();

// Statement routines, each reaching its arrays by number. The post-sim
// formulas: PTOT from the values VOUT has after the simulation, PT from the
// simulation's results of the variable t.
void s00001(const statement_blocks::routine_args& a);
void s00002(const statement_blocks::routine_args& a);
void s00004(const statement_blocks::routine_args& a);
void s00005(const statement_blocks::routine_args& a);

// Fills the statement and coefficient tables of qbqgcom1 from the model's
// description (tiny.json): kinds, coefficient lists (main coefficient first,
// then those used), numbers within each kind, set sizes from the elements.
void load_tables();

// The statement table of block m00001 (statements 1 to 11 and 14 to 17) and
// the block.
std::span<const statement_blocks::block_row> m00001_rows();
void m00001(const statement_blocks::block_context& ctx);

}  // namespace tiny_model
