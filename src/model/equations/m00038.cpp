// Block m00038: the prices of regional and world exports and imports, of
// world output and use, and the quantities of regional exports,
// PREGEX_ir_NMRG to QREGEX_ir_NMRG (equations 135 to 145, condensed 107 to
// 117). QREGEX_ir_MARG and QREGEX_ir_NMRG are twins over the margin and the
// non-margin goods.
#include <array>

#include "model/equations/equation_blocks_trov.h"
#include "model/equations/trade_rows.h"

namespace trov_equations {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;

// PREGEX_ir_NMRG(i, r) over the non-margin goods.
void s00974(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 354); }

void s00975(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 355, false, false); }

void s00976(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, false); }

void s00977(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

// PREGIM_is(i, s): a sum over the source regions r.
void s00984(submatrix_frame& f) { imports_by_region(f, import_at::pm); }

void s00985(submatrix_frame& f) { imports_by_region(f, import_at::tx); }

void s00986(submatrix_frame& f) { imports_by_region(f, import_at::txs); }

void s00987(submatrix_frame& f) { imports_at_atm(f); }

void s00989(submatrix_frame& f) { imports_by_region(f, import_at::ats); }

// PWLDUSE(i).
void s00999(submatrix_frame& f) { world_by_region(f, 253, false); }

void s01002(submatrix_frame& f) { world_use(f, use_at::tfd); }

void s01003(submatrix_frame& f) { world_use(f, use_at::tfm); }

// QREGEX_ir_MARG(i, r) and QREGEX_ir_NMRG(i, r): -VXWD at qxs, VXW at qxw.
void s01005(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, true); }

void s01007(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

void s01008(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, true); }

void s01009(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

const std::array<equation_blocks::block_row, 47> m00038_table{{
    equation("PREGEX_ir_NMRG"),
    compiled({"PREGEX_ir_NMRG", 135, 777, "pm", 5, 107, 4}, s00974),
    compiled({"PREGEX_ir_NMRG", 135, 777, "tx", 113, 107, 85}, s00975),
    compiled({"PREGEX_ir_NMRG", 135, 777, "txs", 114, 107, 86}, s00976),
    compiled({"PREGEX_ir_NMRG", 135, 777, "pxw", 169, 107, 135}, s00977),
    equation("PREGEX_r"), library(), library(),
    equation("PWLDEX_i"), library(), library(),
    equation("PWLDEX"), library(), library(),
    equation("PREGIM_is"),
    compiled({"PREGIM_is", 139, 785, "pm", 5, 111, 4}, s00984),
    compiled({"PREGIM_is", 139, 785, "tx", 113, 111, 85}, s00985),
    compiled({"PREGIM_is", 139, 785, "txs", 114, 111, 86}, s00986),
    compiled({"PREGIM_is", 139, 785, "atm", 120, 111, 90}, s00987), library(),
    compiled({"PREGIM_is", 139, 785, "ats", 122, 111, 92}, s00989), library(), library(), library(),
    equation("PREGIM_s"), library(), library(),
    equation("PWLDIM_i"), library(), library(),
    equation("PWLDOUT"), library(), library(),
    equation("PWLDUSE"),
    compiled({"PWLDUSE", 143, 793, "pm", 5, 115, 4}, s00999), library(), library(),
    compiled({"PWLDUSE", 143, 793, "tfd", 99, 115, 71}, s01002),
    compiled({"PWLDUSE", 143, 793, "tfm", 100, 115, 72}, s01003), library(),
    equation("QREGEX_ir_MARG"),
    compiled({"QREGEX_ir_MARG", 144, 795, "qxs", 27, 116, 16}, s01005), library(),
    compiled({"QREGEX_ir_MARG", 144, 795, "qxw", 183, 116, 149}, s01007),
    equation("QREGEX_ir_NMRG"),
    compiled({"QREGEX_ir_NMRG", 145, 796, "qxs", 27, 117, 16}, s01008),
    compiled({"QREGEX_ir_NMRG", 145, 796, "qxw", 183, 117, 149}, s01009),
}};

}  // namespace

equation_blocks::block m00038_rows() { return m00038_table; }

}  // namespace trov_equations
