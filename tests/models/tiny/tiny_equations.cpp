// The tiny test model's equation block and its compiled submatrices.
#include "models/tiny/tiny_equations.h"

#include <array>

#include "model/model_arrays.h"

namespace tiny_model {

namespace {
using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using routine_frames::loop_index;

constexpr std::int32_t s_com = 1, s_reg = 2;
constexpr std::int32_t cs_vout = 1, cs_elas = 3;

constexpr std::array<loop_index, 2> idx_e_x{{{"c", s_com}, {"r", s_reg}}};
constexpr std::array<loop_index, 2> idx_e_t{{{"r", s_reg}, {"k", s_com}}};
}  // namespace

const equation_blocks::submatrix_info info_s00007{.equation = "E_x", .eqno = 1, .statement = 12, .variable = "p",
                                                  .vcno = 1, .ceq = 1, .cvc = 1, .indices = idx_e_x};
const equation_blocks::submatrix_info info_s00009{.equation = "E_t", .eqno = 2, .statement = 13, .variable = "p",
                                                  .vcno = 1, .ceq = 2, .cvc = 1, .indices = idx_e_t};

// E_x(c,r), p: row c + |COM|(r - 1) holds -ELAS(c) in column c.
void s00007(equation_blocks::submatrix_frame& f) {
  const auto elas = model_arrays::cs<1>(cs_elas);
  const std::int32_t ncom = f.size(s_com), nreg = f.size(s_reg);
  for (std::int32_t r = 1; r <= nreg; ++r) {
    for (std::int32_t c = 1; c <= ncom; ++c) f.row(c + ncom * (r - 1), [&] { f.add(c, -elas(c)); });
  }
}

// E_t(r), p: row r holds -VOUT(k,r) in column k, for every k of COM.
void s00009(equation_blocks::submatrix_frame& f) {
  const auto vout = model_arrays::cs<2>(cs_vout);
  const std::int32_t ncom = f.size(s_com), nreg = f.size(s_reg);
  for (std::int32_t r = 1; r <= nreg; ++r) {
    f.row(r, [&] {
      for (std::int32_t k = 1; k <= ncom; ++k) f.add(k, -vout(k, r));
    });
  }
}

namespace {
// x, p; then t, p, x.
const std::array<equation_blocks::block_row, 7> m00002_rows{{
    equation("E_x"),
    library(),
    compiled(info_s00007, s00007),
    equation("E_t"),
    library(),
    compiled(info_s00009, s00009),
    library(),
}};
}  // namespace

equation_blocks::block m00002() { return m00002_rows; }

}  // namespace tiny_model
