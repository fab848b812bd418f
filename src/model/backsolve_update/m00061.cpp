// Block m00061: the factor use, the sum of demand parameters and the
// utilities of the regional household; no range tests.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/backsolve_update/update_loops.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using model_arrays::vc;
using update_blocks::update;
using update_blocks::update_frame;
using update_blocks::update_info;
using update_blocks::update_statement;

// QFE_L(e,j,r): the percentage change of one factor, qfe.
constexpr std::array<update_statement, 1> st_qfe_l{{{594, 28, 2794}}};
void s01758(update_frame& f) {
  const auto c = f.value<3>(), u = f.change<3>();
  const auto qfe = vc<3>(16);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t j = 1; j <= f.size(7); ++j)
        for (std::int32_t e = 1; e <= f.size(6); ++e) u(e, j, r) = factor_change(c(e, j, r), qfe(e, j, r));
  });
}

constexpr std::array<update_statement, 1> st_dparsum{{{624, 29, 3022}}};
void s01762(update_frame& f) { regional_factor(f, 141); }

constexpr std::array<update_statement, 1> st_utilpriv{{{635, 30, 3050}}};
void s01767(update_frame& f) { regional_factor(f, 41); }

constexpr std::array<update_statement, 1> st_utilgov{{{638, 31, 3057}}};
void s01768(update_frame& f) { regional_factor(f, 37); }

// UTILSAVE(r): a change update, from the variable 2 and the population.
constexpr std::array<update_statement, 1> st_utilsave{{{641, 32, 3064}}};
void s01769(update_frame& f) { saving_utility(f, 2); }

const std::array<update_blocks::block_row, 5> m00061_table{{
    update({"QFE_L", 109, 'p', st_qfe_l}, s01758),
    update({"DPARSUM", 113, 'p', st_dparsum}, s01762),
    update({"UTILPRIV", 118, 'p', st_utilpriv}, s01767),
    update({"UTILGOV", 119, 'p', st_utilgov}, s01768),
    update({"UTILSAVE", 120, 'c', st_utilsave}, s01769),
}};

}  // namespace

update_blocks::block m00061_rows() { return m00061_table; }

}  // namespace trov_backsolve_update
