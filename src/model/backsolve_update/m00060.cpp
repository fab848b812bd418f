// Block m00060: capital and the margin services by mode, each range-tested
// after its update.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/backsolve_update/update_loops.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using model_arrays::vc;
using update_blocks::update_frame;
using update_blocks::update_info;
using update_blocks::update_statement;
using update_blocks::update_tested;

// Variables 24 and 25 are the same pair that s01673 gives VDEP, so the two coefficients move by
// the same percentage in a region: with changes of 2 and 3, a VKB of 200 changes by (0.02 + 0.03)
// × 200 = 10.
constexpr std::array<update_statement, 1> st_vkb{{{486, 26, 2161}}};
void s01732(update_frame& f) { regional_product(f, 24, 25); }

// VTMFSD(m,i,r,s): pt of the mode m alone.
constexpr std::array<update_statement, 1> st_vtmfsd{{{535, 27, 2504}}};
void s01739(update_frame& f) {
  const auto c = f.value<4>(), u = f.change<4>();
  const auto qtmfsd = vc<4>(118);
  const auto pt = vc<1>(127);
  // pt has no i, r or s, so one price change per mode reaches every flow of that mode; r and s
  // both run over set 1, so r = s is included. With qtmfsd at 4, pt at -1 and a value of 50, the
  // change is (0.04 - 0.01) × 50 = 1.5.
  f.statement([&] {
    for (std::int32_t s = 1; s <= f.size(1); ++s)
      for (std::int32_t r = 1; r <= f.size(1); ++r)
        for (std::int32_t i = 1; i <= f.size(2); ++i)
          for (std::int32_t m = 1; m <= f.size(3); ++m)
            u(m, i, r, s) = product_change(qtmfsd(m, i, r, s), pt(m), c(m, i, r, s));
  });
}

const std::array<update_blocks::block_row, 2> m00060_table{{
    update_tested({"VKB", 83, 'p', st_vkb}, s01732),
    update_tested({"VTMFSD", 90, 'p', st_vtmfsd}, s01739),
}};

}  // namespace

update_blocks::block m00060_rows() { return m00060_table; }

}  // namespace trov_backsolve_update
