// Block m00062: the coefficients of the equivalent variation, each the
// percentage change of one variable but UTILSAVEEV, a change update from the
// variable 199 and the population (the twin of UTILSAVE); no range tests.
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

constexpr std::array<update_statement, 1> st_incomeev{{{831, 33, 4053}}};
const update_info info_s01800{.coefficient = "INCOMEEV", .csno = 151, .statements = st_incomeev};
void s01800(update_frame& f) { regional_factor(f, 200); }

constexpr std::array<update_statement, 1> st_utilprivev{{{834, 34, 4060}}};
const update_info info_s01801{.coefficient = "UTILPRIVEV", .csno = 152, .statements = st_utilprivev};
void s01801(update_frame& f) { regional_factor(f, 198); }

constexpr std::array<update_statement, 1> st_utilgovev{{{837, 35, 4067}}};
const update_info info_s01802{.coefficient = "UTILGOVEV", .csno = 153, .statements = st_utilgovev};
void s01802(update_frame& f) { regional_factor(f, 197); }

constexpr std::array<update_statement, 1> st_utilsaveev{{{840, 36, 4074}}};
const update_info info_s01803{.coefficient = "UTILSAVEEV", .csno = 154, .kind = 'c', .statements = st_utilsaveev};
void s01803(update_frame& f) { saving_utility(f, 199); }

// VPAEV(i,r), over (set 2, set 1).
constexpr std::array<update_statement, 1> st_vpaev{{{845, 37, 4103}}};
const update_info info_s01804{.coefficient = "VPAEV", .csno = 155, .statements = st_vpaev};
void s01804(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto v203 = vc<2>(203);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(2); ++i) u(i, r) = factor_change(c(i, r), v203(i, r));
  });
}

constexpr std::array<update_statement, 1> st_privexpev{{{862, 38, 4179}}};
const update_info info_s01810{.coefficient = "PRIVEXPEV", .csno = 161, .statements = st_privexpev};
void s01810(update_frame& f) { regional_factor(f, 201); }

constexpr std::array<update_statement, 1> st_govexpev{{{865, 39, 4190}}};
const update_info info_s01811{.coefficient = "GOVEXPEV", .csno = 162, .statements = st_govexpev};
void s01811(update_frame& f) { regional_factor(f, 202); }

constexpr std::array<update_statement, 1> st_saveev{{{868, 40, 4198}}};
const update_info info_s01812{.coefficient = "SAVEEV", .csno = 163, .statements = st_saveev};
void s01812(update_frame& f) { regional_factor(f, 204); }

constexpr std::array<update_statement, 1> st_utilelasev{{{884, 41, 4262}}};
const update_info info_s01816{.coefficient = "UTILELASEV", .csno = 167, .statements = st_utilelasev};
void s01816(update_frame& f) { regional_factor(f, 195); }

const std::array<update_blocks::block_row, 9> m00062_table{{
    update(info_s01800, s01800),
    update(info_s01801, s01801),
    update(info_s01802, s01802),
    update(info_s01803, s01803),
    update(info_s01804, s01804),
    update(info_s01810, s01810),
    update(info_s01811, s01811),
    update(info_s01812, s01812),
    update(info_s01816, s01816),
}};

}  // namespace

update_blocks::block m00062_rows() { return m00062_table; }

}  // namespace trov_backsolve_update
