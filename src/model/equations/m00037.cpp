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
void s00943(submatrix_frame& f) { imports_by_region(f, import_at::pm); }

void s00945(submatrix_frame& f) { imports_by_region(f, import_at::tx); }

void s00946(submatrix_frame& f) { imports_by_region(f, import_at::txs); }

void s00947(submatrix_frame& f) { imports_at_atm(f); }

void s00949(submatrix_frame& f) { imports_by_region(f, import_at::ats); }

// VWLDOUT(i).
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

void s00960(submatrix_frame& f) { world_government_use(f, false, 251, 1); }

void s00961(submatrix_frame& f) { world_government_use(f, true, 252, 3); }

void s00966(submatrix_frame& f) { world_use(f, use_at::qf); }

void s00967(submatrix_frame& f) { world_use(f, use_at::tfd); }

void s00968(submatrix_frame& f) { world_use(f, use_at::tfm); }

// PREGEX_ir_MARG(i, r) over the margin goods.
void s00970(submatrix_frame& f) { goods_at_pm(f, margin_goods, 352); }

void s00971(submatrix_frame& f) { goods_at_good(f, margin_goods, 353, false, false); }

void s00972(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, false); }

void s00973(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

const std::array<equation_blocks::block_row, 46> m00037_table{{
    equation("VREGEX_r"), library(), library(),
    equation("VWLDEX_i"), library(), library(),
    equation("VWLDEX"), library(), library(),
    equation("VREGIM_is"),
    compiled({"VREGIM_is", 129, 768, "pm", 5, 101, 4}, s00943), library(),
    compiled({"VREGIM_is", 129, 768, "tx", 113, 101, 85}, s00945),
    compiled({"VREGIM_is", 129, 768, "txs", 114, 101, 86}, s00946),
    compiled({"VREGIM_is", 129, 768, "atm", 120, 101, 90}, s00947), library(),
    compiled({"VREGIM_is", 129, 768, "ats", 122, 101, 92}, s00949), library(), library(), library(),
    equation("VREGIM_s"), library(), library(),
    equation("VWLDIM_i"), library(), library(),
    equation("VWLDOUT"),
    compiled({"VWLDOUT", 132, 773, "qo", 14, 104, 8}, s00957), library(), library(),
    equation("VWLDOUTUSE"),
    compiled({"VWLDOUTUSE", 133, 775, "pm", 5, 105, 4, true, idx_vwldoutuse}, s00960),
    compiled({"VWLDOUTUSE", 133, 775, "pim", 8, 105, 5, true, idx_vwldoutuse}, s00961), library(), library(), library(),
    library(),
    compiled({"VWLDOUTUSE", 133, 775, "qf", 68, 105, 45}, s00966),
    compiled({"VWLDOUTUSE", 133, 775, "tfd", 99, 105, 71}, s00967),
    compiled({"VWLDOUTUSE", 133, 775, "tfm", 100, 105, 72}, s00968), library(),
    equation("PREGEX_ir_MARG"),
    compiled({"PREGEX_ir_MARG", 134, 776, "pm", 5, 106, 4}, s00970),
    compiled({"PREGEX_ir_MARG", 134, 776, "tx", 113, 106, 85}, s00971),
    compiled({"PREGEX_ir_MARG", 134, 776, "txs", 114, 106, 86}, s00972),
    compiled({"PREGEX_ir_MARG", 134, 776, "pxw", 169, 106, 135}, s00973),
}};

}  // namespace

equation_blocks::block m00037_rows() { return m00037_table; }

}  // namespace trov_equations
