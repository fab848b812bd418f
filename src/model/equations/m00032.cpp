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

const submatrix_info info_s00754{.equation = "PRICEINDEXREG", .eqno = 97, .statement = 619, .variable = "pm",
                                 .vcno = 5, .ceq = 71, .cvc = 4, .indices = idx_priceindexreg};
void s00754(submatrix_frame& f) { government_index(f, false, 1); }

const submatrix_info info_s00755{.equation = "PRICEINDEXREG", .eqno = 97, .statement = 619, .variable = "pim",
                                 .vcno = 8, .ceq = 71, .cvc = 5, .indices = idx_priceindexreg};
void s00755(submatrix_frame& f) { government_index(f, true, 3); }

// UTILITY(r): over UTILELAS(r), and the logarithms of the utilities.
const submatrix_info info_s00758{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "y", .vcno = 31,
                                 .ceq = 72, .cvc = 18, .indices = idx_utility};
void s00758(submatrix_frame& f) { per_utilelas(f, 114, -1.0F, 1); }

const submatrix_info info_s00759{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "pop",
                                 .vcno = 32, .ceq = 72, .cvc = 19, .indices = idx_utility};
void s00759(submatrix_frame& f) { per_utilelas(f, 114, 1.0F, 3); }

const submatrix_info info_s00760{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "dppriv",
                                 .vcno = 129, .ceq = 72, .cvc = 97, .indices = idx_utility};
void s00760(submatrix_frame& f) { log_utility(f, 115, 118, 1); }

const submatrix_info info_s00761{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "dpgov",
                                 .vcno = 130, .ceq = 72, .cvc = 98, .indices = idx_utility};
void s00761(submatrix_frame& f) { log_utility(f, 116, 119, 3); }

const submatrix_info info_s00762{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "dpsave",
                                 .vcno = 131, .ceq = 72, .cvc = 99, .indices = idx_utility};
void s00762(submatrix_frame& f) { log_utility(f, 117, 120, 5); }

const submatrix_info info_s00763{.equation = "UTILITY", .eqno = 98, .statement = 643, .variable = "p", .vcno = 139,
                                 .ceq = 72, .cvc = 107, .indices = idx_utility};
void s00763(submatrix_frame& f) { per_utilelas(f, 114, 1.0F, 5); }

// MKTCLTRD_MARG(m, r), m over the margin goods (set 3).

const submatrix_info info_s00774{.equation = "MKTCLTRD_MARG", .eqno = 101, .statement = 660, .variable = "qo",
                                 .vcno = 14, .ceq = 75, .cvc = 8};
void s00774(submatrix_frame& f) { goods_constant(f, margin_goods, true, 1.0F); }

const submatrix_info info_s00775{.equation = "MKTCLTRD_MARG", .eqno = 101, .statement = 660, .variable = "qxs",
                                 .vcno = 27, .ceq = 75, .cvc = 16};
void s00775(submatrix_frame& f) { goods_per_destination(f, margin_goods, 126, true); }

const submatrix_info info_s00777{.equation = "MKTCLTRD_MARG", .eqno = 101, .statement = 660, .variable = "qds",
                                 .vcno = 143, .ceq = 75, .cvc = 111};
void s00777(submatrix_frame& f) { goods_at_good(f, margin_goods, 124, true, true); }

const submatrix_info info_s00778{.equation = "MKTCLTRD_MARG", .eqno = 101, .statement = 660,
                                 .variable = "tradslack", .vcno = 144, .ceq = 75, .cvc = 112};
void s00778(submatrix_frame& f) { goods_constant(f, margin_goods, false, -1.0F); }

const std::array<equation_blocks::block_row, 52> m00032_table{{
    equation("UTILITELASTIC"), library(), library(), library(),
    equation("PRIVCONSEXP"), library(), library(), library(), library(), library(),
    equation("GOVCONSEXP"), library(), library(), library(), library(),
    equation("SAVING"), library(), library(), library(), library(), library(),
    equation("PRICEINDEXREG"), library(), compiled(info_s00754, s00754), compiled(info_s00755, s00755), library(),
    library(),
    equation("UTILITY"), compiled(info_s00758, s00758), compiled(info_s00759, s00759),
    compiled(info_s00760, s00760), compiled(info_s00761, s00761), compiled(info_s00762, s00762),
    compiled(info_s00763, s00763), library(), library(),
    equation("DISTPARSUM"), library(), library(), library(), library(),
    equation("MKTCLDOM"), library(), library(), library(), library(),
    equation("MKTCLTRD_MARG"), compiled(info_s00774, s00774), compiled(info_s00775, s00775), library(),
    compiled(info_s00777, s00777), compiled(info_s00778, s00778),
}};

}  // namespace

equation_blocks::block m00032_rows() { return m00032_table; }

}  // namespace trov_equations
