// Block m00037: the values of regional and world exports and imports, world
// output and its use, and the export prices of the margin goods, VREGEX_r to
// PREGEX_ir_MARG (equations 126 to 134, condensed 98 to 106). VWLDOUTUSE
// divides by GOVEXP and merges its own-good term with the sum over all goods
// and regions.
#include <array>

#include "model/equations/equation_blocks_trov.h"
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

// VREGIM_is(i, s): a sum over the source regions r.
const submatrix_info info_s00943{.equation = "VREGIM_is", .eqno = 129, .statement = 768, .variable = "pm",
                                 .vcno = 5, .ceq = 101, .cvc = 4};
void s00943(submatrix_frame& f) { imports_by_region(f, import_at::pm); }

const submatrix_info info_s00945{.equation = "VREGIM_is", .eqno = 129, .statement = 768, .variable = "tx",
                                 .vcno = 113, .ceq = 101, .cvc = 85};
void s00945(submatrix_frame& f) { imports_by_region(f, import_at::tx); }

const submatrix_info info_s00946{.equation = "VREGIM_is", .eqno = 129, .statement = 768, .variable = "txs",
                                 .vcno = 114, .ceq = 101, .cvc = 86};
void s00946(submatrix_frame& f) { imports_by_region(f, import_at::txs); }

const submatrix_info info_s00947{.equation = "VREGIM_is", .eqno = 129, .statement = 768, .variable = "atm",
                                 .vcno = 120, .ceq = 101, .cvc = 90};
void s00947(submatrix_frame& f) { imports_at_atm(f); }

const submatrix_info info_s00949{.equation = "VREGIM_is", .eqno = 129, .statement = 768, .variable = "ats",
                                 .vcno = 122, .ceq = 101, .cvc = 92};
void s00949(submatrix_frame& f) { imports_by_region(f, import_at::ats); }

// VWLDOUT(i).
const submatrix_info info_s00957{.equation = "VWLDOUT", .eqno = 132, .statement = 773, .variable = "qo",
                                 .vcno = 14, .ceq = 104, .cvc = 8};
void s00957(submatrix_frame& f) { world_by_region(f, 147, true); }

// VWLDOUTUSE(i): the own-good term A(i,r) for every region r, then for every
// region s and good XX01 -VGA(XX01,s) VGA(i,s)/GOVEXP(s) times the
// government's share of XX01, merged where s = r and XX01 = i.
constexpr std::array<routine_frames::loop_index, 3> idx_vwldoutuse{{{"i", 2}, {"XX01", 2}, {"s", 1}}};

void world_government_use(submatrix_frame& f, bool imported, std::int32_t own, std::int32_t divno) {
  const auto vga = cs<2>(34), gmshr = cs<2>(63), a = cs<2>(own);
  const auto govexp = cs<1>(35);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t i = 1; i <= n2; ++i) {
    f.row(i, [&] {
      for (std::int32_t r = 1; r <= n1; ++r) f.add(imported ? i + n2 * (r - 1) : f.ss(13, i) + n9 * (r - 1), a(i, r));
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t x = 1; x <= n2; ++x) {
          government_share(f, gmshr, imported, x, s,
                           f.divide(-(vga(x, s) * vga(i, s)), govexp(s), divno, {i, x, s}));
        }
      }
    });
  }
}

const submatrix_info info_s00960{.equation = "VWLDOUTUSE", .eqno = 133, .statement = 775, .variable = "pm",
                                 .vcno = 5, .ceq = 105, .cvc = 4, .merging = true, .indices = idx_vwldoutuse};
void s00960(submatrix_frame& f) { world_government_use(f, false, 251, 1); }

const submatrix_info info_s00961{.equation = "VWLDOUTUSE", .eqno = 133, .statement = 775, .variable = "pim",
                                 .vcno = 8, .ceq = 105, .cvc = 5, .merging = true, .indices = idx_vwldoutuse};
void s00961(submatrix_frame& f) { world_government_use(f, true, 252, 3); }

const submatrix_info info_s00966{.equation = "VWLDOUTUSE", .eqno = 133, .statement = 775, .variable = "qf",
                                 .vcno = 68, .ceq = 105, .cvc = 45};
void s00966(submatrix_frame& f) { world_use(f, use_at::qf); }

const submatrix_info info_s00967{.equation = "VWLDOUTUSE", .eqno = 133, .statement = 775, .variable = "tfd",
                                 .vcno = 99, .ceq = 105, .cvc = 71};
void s00967(submatrix_frame& f) { world_use(f, use_at::tfd); }

const submatrix_info info_s00968{.equation = "VWLDOUTUSE", .eqno = 133, .statement = 775, .variable = "tfm",
                                 .vcno = 100, .ceq = 105, .cvc = 72};
void s00968(submatrix_frame& f) { world_use(f, use_at::tfm); }

// PREGEX_ir_MARG(i, r) over the margin goods.
const submatrix_info info_s00970{.equation = "PREGEX_ir_MARG", .eqno = 134, .statement = 776, .variable = "pm",
                                 .vcno = 5, .ceq = 106, .cvc = 4};
void s00970(submatrix_frame& f) { goods_at_pm(f, margin_goods, 352); }

const submatrix_info info_s00971{.equation = "PREGEX_ir_MARG", .eqno = 134, .statement = 776, .variable = "tx",
                                 .vcno = 113, .ceq = 106, .cvc = 85};
void s00971(submatrix_frame& f) { goods_at_good(f, margin_goods, 353, false, false); }

const submatrix_info info_s00972{.equation = "PREGEX_ir_MARG", .eqno = 134, .statement = 776, .variable = "txs",
                                 .vcno = 114, .ceq = 106, .cvc = 86};
void s00972(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, false); }

const submatrix_info info_s00973{.equation = "PREGEX_ir_MARG", .eqno = 134, .statement = 776, .variable = "pxw",
                                 .vcno = 169, .ceq = 106, .cvc = 135};
void s00973(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

const std::array<equation_blocks::block_row, 46> m00037_table{{
    equation("VREGEX_r"), library(), library(),
    equation("VWLDEX_i"), library(), library(),
    equation("VWLDEX"), library(), library(),
    equation("VREGIM_is"), compiled(info_s00943, s00943), library(), compiled(info_s00945, s00945),
    compiled(info_s00946, s00946), compiled(info_s00947, s00947), library(), compiled(info_s00949, s00949),
    library(), library(), library(),
    equation("VREGIM_s"), library(), library(),
    equation("VWLDIM_i"), library(), library(),
    equation("VWLDOUT"), compiled(info_s00957, s00957), library(), library(),
    equation("VWLDOUTUSE"), compiled(info_s00960, s00960), compiled(info_s00961, s00961), library(), library(),
    library(), library(), compiled(info_s00966, s00966), compiled(info_s00967, s00967),
    compiled(info_s00968, s00968), library(),
    equation("PREGEX_ir_MARG"), compiled(info_s00970, s00970), compiled(info_s00971, s00971),
    compiled(info_s00972, s00972), compiled(info_s00973, s00973),
}};

}  // namespace

equation_blocks::block m00037_rows() { return m00037_table; }

}  // namespace trov_equations
