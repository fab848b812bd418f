// Block m00032: utility, consumption, saving, the regional price index and
// the market clearing of domestic and margin goods, UTILITELASTIC to
// MKTCLTRD_MARG (equations 93 to 101, condensed 67 to 75). PRICEINDEXREG and
// UTILITY divide by GOVEXP and UTILELAS; UTILITY takes the logarithms of the
// utilities of private, government and saving demand.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/region_rows.h"
#include "model/equations/trade_rows.h"
#include "model/model_arrays.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;
using model_arrays::cs;

constexpr std::array<routine_frames::loop_index, 2> idx_priceindexreg{{{"r", 1}, {"i", 2}}};
constexpr std::array<routine_frames::loop_index, 1> idx_utility{{{"r", 1}}};

// PRICEINDEXREG(r): -VGA(i,r) XSHRGOV(r)/GOVEXP(r) times the government's
// share of domestic or imported good i.
void government_index(submatrix_frame& f, bool imported, std::int32_t divno) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto govexp = cs<1>(35), xshrgov = cs<1>(104);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t i = 1; i <= n2; ++i) {
        government_share(f, gmshr, imported, i, r, f.divide(-(vga(i, r) * xshrgov(r)), govexp(r), divno, {r, i}));
      }
    });
  }
}

void s00754(submatrix_frame& f) { government_index(f, false, 1); }

void s00755(submatrix_frame& f) { government_index(f, true, 3); }

// UTILITY(r): over UTILELAS(r), and the logarithms of the utilities.
void s00758(submatrix_frame& f) { per_utilelas(f, 114, -1.0F, 1); }

void s00759(submatrix_frame& f) { per_utilelas(f, 114, 1.0F, 3); }

void s00760(submatrix_frame& f) { log_utility(f, 115, 118, 1); }

void s00761(submatrix_frame& f) { log_utility(f, 116, 119, 3); }

void s00762(submatrix_frame& f) { log_utility(f, 117, 120, 5); }

void s00763(submatrix_frame& f) { per_utilelas(f, 114, 1.0F, 5); }

// MKTCLTRD_MARG(m, r), m over the margin goods (set 3).

void s00774(submatrix_frame& f) { goods_constant(f, margin_goods, true, 1.0F); }

void s00775(submatrix_frame& f) { goods_per_destination(f, margin_goods, 126, true); }

void s00777(submatrix_frame& f) { goods_at_good(f, margin_goods, 124, true, true); }

void s00778(submatrix_frame& f) { goods_constant(f, margin_goods, false, -1.0F); }

const std::array<equation_blocks::block_row, 52> m00032_table{{
    equation("UTILITELASTIC"), library(), library(), library(),
    equation("PRIVCONSEXP"), library(), library(), library(), library(), library(),
    equation("GOVCONSEXP"), library(), library(), library(), library(),
    equation("SAVING"), library(), library(), library(), library(), library(),
    equation("PRICEINDEXREG"), library(),
    compiled({"PRICEINDEXREG", 97, 619, "pm", 5, 71, 4, false, idx_priceindexreg}, s00754),
    compiled({"PRICEINDEXREG", 97, 619, "pim", 8, 71, 5, false, idx_priceindexreg}, s00755), library(), library(),
    equation("UTILITY"),
    compiled({"UTILITY", 98, 643, "y", 31, 72, 18, false, idx_utility}, s00758),
    compiled({"UTILITY", 98, 643, "pop", 32, 72, 19, false, idx_utility}, s00759),
    compiled({"UTILITY", 98, 643, "dppriv", 129, 72, 97, false, idx_utility}, s00760),
    compiled({"UTILITY", 98, 643, "dpgov", 130, 72, 98, false, idx_utility}, s00761),
    compiled({"UTILITY", 98, 643, "dpsave", 131, 72, 99, false, idx_utility}, s00762),
    compiled({"UTILITY", 98, 643, "p", 139, 72, 107, false, idx_utility}, s00763), library(), library(),
    equation("DISTPARSUM"), library(), library(), library(), library(),
    equation("MKTCLDOM"), library(), library(), library(), library(),
    equation("MKTCLTRD_MARG"),
    compiled({"MKTCLTRD_MARG", 101, 660, "qo", 14, 75, 8}, s00774),
    compiled({"MKTCLTRD_MARG", 101, 660, "qxs", 27, 75, 16}, s00775), library(),
    compiled({"MKTCLTRD_MARG", 101, 660, "qds", 143, 75, 111}, s00777),
    compiled({"MKTCLTRD_MARG", 101, 660, "tradslack", 144, 75, 112}, s00778),
}};

}  // namespace

equation_blocks::block m00032_rows() { return m00032_table; }

}  // namespace trov_equations
