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
const submatrix_info info_s00974{.equation = "PREGEX_ir_NMRG", .eqno = 135, .statement = 777, .variable = "pm",
                                 .vcno = 5, .ceq = 107, .cvc = 4};
void s00974(submatrix_frame& f) { goods_at_pm(f, nonmargin_goods, 354); }

const submatrix_info info_s00975{.equation = "PREGEX_ir_NMRG", .eqno = 135, .statement = 777, .variable = "tx",
                                 .vcno = 113, .ceq = 107, .cvc = 85};
void s00975(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 355, false, false); }

const submatrix_info info_s00976{.equation = "PREGEX_ir_NMRG", .eqno = 135, .statement = 777, .variable = "txs",
                                 .vcno = 114, .ceq = 107, .cvc = 86};
void s00976(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, false); }

const submatrix_info info_s00977{.equation = "PREGEX_ir_NMRG", .eqno = 135, .statement = 777, .variable = "pxw",
                                 .vcno = 169, .ceq = 107, .cvc = 135};
void s00977(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

// PREGIM_is(i, s): a sum over the source regions r.
const submatrix_info info_s00984{.equation = "PREGIM_is", .eqno = 139, .statement = 785, .variable = "pm",
                                 .vcno = 5, .ceq = 111, .cvc = 4};
void s00984(submatrix_frame& f) { imports_by_region(f, import_at::pm); }

const submatrix_info info_s00985{.equation = "PREGIM_is", .eqno = 139, .statement = 785, .variable = "tx",
                                 .vcno = 113, .ceq = 111, .cvc = 85};
void s00985(submatrix_frame& f) { imports_by_region(f, import_at::tx); }

const submatrix_info info_s00986{.equation = "PREGIM_is", .eqno = 139, .statement = 785, .variable = "txs",
                                 .vcno = 114, .ceq = 111, .cvc = 86};
void s00986(submatrix_frame& f) { imports_by_region(f, import_at::txs); }

const submatrix_info info_s00987{.equation = "PREGIM_is", .eqno = 139, .statement = 785, .variable = "atm",
                                 .vcno = 120, .ceq = 111, .cvc = 90};
void s00987(submatrix_frame& f) { imports_at_atm(f); }

const submatrix_info info_s00989{.equation = "PREGIM_is", .eqno = 139, .statement = 785, .variable = "ats",
                                 .vcno = 122, .ceq = 111, .cvc = 92};
void s00989(submatrix_frame& f) { imports_by_region(f, import_at::ats); }

// PWLDUSE(i).
const submatrix_info info_s00999{.equation = "PWLDUSE", .eqno = 143, .statement = 793, .variable = "pm", .vcno = 5,
                                 .ceq = 115, .cvc = 4};
void s00999(submatrix_frame& f) { world_by_region(f, 253, false); }

const submatrix_info info_s01002{.equation = "PWLDUSE", .eqno = 143, .statement = 793, .variable = "tfd",
                                 .vcno = 99, .ceq = 115, .cvc = 71};
void s01002(submatrix_frame& f) { world_use(f, use_at::tfd); }

const submatrix_info info_s01003{.equation = "PWLDUSE", .eqno = 143, .statement = 793, .variable = "tfm",
                                 .vcno = 100, .ceq = 115, .cvc = 72};
void s01003(submatrix_frame& f) { world_use(f, use_at::tfm); }

// QREGEX_ir_MARG(i, r) and QREGEX_ir_NMRG(i, r): -VXWD at qxs, VXW at qxw.
const submatrix_info info_s01005{.equation = "QREGEX_ir_MARG", .eqno = 144, .statement = 795, .variable = "qxs",
                                 .vcno = 27, .ceq = 116, .cvc = 16};
void s01005(submatrix_frame& f) { goods_per_destination(f, margin_goods, 27, true); }

const submatrix_info info_s01007{.equation = "QREGEX_ir_MARG", .eqno = 144, .statement = 795, .variable = "qxw",
                                 .vcno = 183, .ceq = 116, .cvc = 149};
void s01007(submatrix_frame& f) { goods_at_good(f, margin_goods, 136, true, false); }

const submatrix_info info_s01008{.equation = "QREGEX_ir_NMRG", .eqno = 145, .statement = 796, .variable = "qxs",
                                 .vcno = 27, .ceq = 117, .cvc = 16};
void s01008(submatrix_frame& f) { goods_per_destination(f, nonmargin_goods, 27, true); }

const submatrix_info info_s01009{.equation = "QREGEX_ir_NMRG", .eqno = 145, .statement = 796, .variable = "qxw",
                                 .vcno = 183, .ceq = 117, .cvc = 149};
void s01009(submatrix_frame& f) { goods_at_good(f, nonmargin_goods, 136, true, false); }

const std::array<equation_blocks::block_row, 47> m00038_table{{
    equation("PREGEX_ir_NMRG"), compiled(info_s00974, s00974), compiled(info_s00975, s00975),
    compiled(info_s00976, s00976), compiled(info_s00977, s00977),
    equation("PREGEX_r"), library(), library(),
    equation("PWLDEX_i"), library(), library(),
    equation("PWLDEX"), library(), library(),
    equation("PREGIM_is"), compiled(info_s00984, s00984), compiled(info_s00985, s00985),
    compiled(info_s00986, s00986), compiled(info_s00987, s00987), library(), compiled(info_s00989, s00989),
    library(), library(), library(),
    equation("PREGIM_s"), library(), library(),
    equation("PWLDIM_i"), library(), library(),
    equation("PWLDOUT"), library(), library(),
    equation("PWLDUSE"), compiled(info_s00999, s00999), library(), library(), compiled(info_s01002, s01002),
    compiled(info_s01003, s01003), library(),
    equation("QREGEX_ir_MARG"), compiled(info_s01005, s01005), library(), compiled(info_s01007, s01007),
    equation("QREGEX_ir_NMRG"), compiled(info_s01008, s01008), compiled(info_s01009, s01009),
}};

}  // namespace

equation_blocks::block m00038_rows() { return m00038_table; }

}  // namespace trov_equations
