// The tiny test model's backsolve and update blocks.
#include "models/tiny/tiny_updates.h"

#include <array>

#include "model/model_arrays.h"

namespace tiny_model {

namespace {
constexpr std::int32_t s_com = 1, s_reg = 2;
constexpr std::int32_t vc_p = 1, vc_x = 2;

// The description lists no statement for the update: statement number 0,
// update 1, line 26.
constexpr std::array<update_blocks::update_statement, 1> statements_s00003{{{0, 1, 26}}};
}  // namespace

const update_blocks::update_info info_s00003{.coefficient = "VOUT", .csno = 1, .kind = 'p',
                                             .statements = statements_s00003};

// u(c,r) = (p(c)/100 + x(c,r)/100) * VOUT(c,r), c innermost.
void s00003(update_blocks::update_frame& f) {
  const auto vout = f.value<2>();
  const auto u = f.change<2>();
  const auto p = model_arrays::vc<1>(vc_p);
  const auto x = model_arrays::vc<2>(vc_x);
  f.statement([&] {
    const std::int32_t ncom = f.size(s_com), nreg = f.size(s_reg);
    for (std::int32_t r = 1; r <= nreg; ++r) {
      for (std::int32_t c = 1; c <= ncom; ++c) u(c, r) = (p(c) / 100.0f + x(c, r) / 100.0f) * vout(c, r);
    }
  });
}

backsolve_blocks::block m00003() { return {}; }

namespace {
const std::array<update_blocks::block_row, 1> m00004_rows{{update_blocks::update_tested(info_s00003, s00003)}};
}  // namespace

update_blocks::block m00004() { return m00004_rows; }

}  // namespace tiny_model
