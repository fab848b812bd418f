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

// regional_factor multiplies before it divides: an INCOMEEV of 500 with variable 200 at 2 changes
// by 500 × 2 / 100 = 10. A region whose value is 0 gets the change 0 for any finite percentage.
constexpr std::array<update_statement, 1> st_incomeev{{{831, 33, 4053}}};
void s01800(update_frame& f) { regional_factor(f, 200); }

constexpr std::array<update_statement, 1> st_utilprivev{{{834, 34, 4060}}};
void s01801(update_frame& f) { regional_factor(f, 198); }

constexpr std::array<update_statement, 1> st_utilgovev{{{837, 35, 4067}}};
void s01802(update_frame& f) { regional_factor(f, 197); }

// The population's change is subtracted first: with variable 199 at 3 and the population at 1, a
// utility of 2 changes by 0.02 × 2 = 0.04, and equal percentages give 0. The current value is a
// factor here too, although the row's type is 'c'.
constexpr std::array<update_statement, 1> st_utilsaveev{{{840, 36, 4074}}};
void s01803(update_frame& f) { saving_utility(f, 199); }

// VPAEV(i,r), over (set 2, set 1).
constexpr std::array<update_statement, 1> st_vpaev{{{845, 37, 4103}}};
// The goods index rules out regional_factor, which loops over set 1 alone, so the loop is written
// out with the same factor_change. The result goes to the change array, not into c: a value of 40
// with v203 at -5 stores -2.
void s01804(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto v203 = vc<2>(203);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(2); ++i) u(i, r) = factor_change(c(i, r), v203(i, r));
  });
}

constexpr std::array<update_statement, 1> st_privexpev{{{862, 38, 4179}}};
void s01810(update_frame& f) { regional_factor(f, 201); }

constexpr std::array<update_statement, 1> st_govexpev{{{865, 39, 4190}}};
void s01811(update_frame& f) { regional_factor(f, 202); }

constexpr std::array<update_statement, 1> st_saveev{{{868, 40, 4198}}};
void s01812(update_frame& f) { regional_factor(f, 204); }

constexpr std::array<update_statement, 1> st_utilelasev{{{884, 41, 4262}}};
void s01816(update_frame& f) { regional_factor(f, 195); }

// A further row does not compile unless the array's length is raised with it. The type letter has
// to agree with the routine: 'c' stands at UTILSAVEEV alone, the one row here that goes through
// saving_utility.
const std::array<update_blocks::block_row, 9> m00062_table{{
    update({"INCOMEEV", 151, 'p', st_incomeev}, s01800),
    update({"UTILPRIVEV", 152, 'p', st_utilprivev}, s01801),
    update({"UTILGOVEV", 153, 'p', st_utilgovev}, s01802),
    update({"UTILSAVEEV", 154, 'c', st_utilsaveev}, s01803),
    update({"VPAEV", 155, 'p', st_vpaev}, s01804),
    update({"PRIVEXPEV", 161, 'p', st_privexpev}, s01810),
    update({"GOVEXPEV", 162, 'p', st_govexpev}, s01811),
    update({"SAVEEV", 163, 'p', st_saveev}, s01812),
    update({"UTILELASEV", 167, 'p', st_utilelasev}, s01816),
}};

}  // namespace

update_blocks::block m00062_rows() { return m00062_table; }

}  // namespace trov_backsolve_update
