// The allocators of the statement parser's stacks (qbstack, qbmvim, qbcddec).

#include "tables/parser_stacks.h"

#include "base/run_state.h"

namespace {
// "p" and "d" only; "d" keeps what fits and falls back to minval.
constexpr table_store::rules stack_rules{false, true, false, false, true, true};
}  // namespace

namespace qbstack {

namespace {
qbstack_state g;
const bool registered = run_state::add_reset([] { g = qbstack_state{}; });
}  // namespace

qbstack_state& vars() {
  (void)registered;
  return g;
}

void qbaopk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.opsk).add(g.opbrsk).add(g.opisk2).add_shaped(g.rpopsk, 2, 1).add(g.oelsk);
  table_store::allocate_group("QBAOPK", action, grp, g.mmopsk, desval, minval, stack_rules, errmes);
}

void qbaoek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.oesk);
  table_store::allocate_group("QBAOEK", action, grp, g.mmoesk, desval, minval, stack_rules, errmes);
}

void qbavek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.vesk);
  table_store::allocate_group("QBAVEK", action, grp, g.mmvesk, desval, minval, stack_rules, errmes);
}

void qbavtk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.vtsk).add(g.velsk).add(g.nsvesk).add(g.ecsk).add(g.eisk);
  table_store::allocate_group("QBAVTK", action, grp, g.mmvtsk, desval, minval, stack_rules, errmes);
}

void qbaink(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.inisk).add(g.innisk).add(g.stisk).add(g.stnisk).add(g.xxused);
  table_store::allocate_group("QBAINK", action, grp, g.mminsk, desval, minval, stack_rules, errmes);
}

void qbanck(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.ncsk);
  table_store::allocate_group("QBANCK", action, grp, g.mmncsk, desval, minval, stack_rules, errmes);
}

void qbamok(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mosk);
  table_store::allocate_group("QBAMOK", action, grp, g.mmmosk, desval, minval, stack_rules, errmes);
}

void qbaxvk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.xvesk);
  table_store::allocate_group("QBAXVK", action, grp, g.mxvesk, desval, minval, stack_rules, errmes);
}

void qbavnk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.vnsk);
  table_store::allocate_group("QBAVNK", action, grp, g.mmvnsk, desval, minval, stack_rules, errmes);
}

void qbalbk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.xlbsk).add(g.xlbsklgno);
  table_store::allocate_group("QBALBK", action, grp, g.mmlbsk, desval, minval, stack_rules, errmes);
}

}  // namespace qbstack

namespace qbmvim {

namespace {
qbmvim_state g;
const bool registered = run_state::add_reset([] { g = qbmvim_state{}; });
}  // namespace

qbmvim_state& vars() {
  (void)registered;
  return g;
}

void qbafsk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.fnsk).add(g.fnnask);
  table_store::allocate_group("QBAFSK", action, grp, g.mmfsk, desval, minval, stack_rules, errmes);
}

void qbafskqbrwof(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.fnskqbrwof).add(g.fnnaskqbrwof).add(g.fnvtskqbrwof);
  table_store::allocate_group("QBAFSKQBRWOF", action, grp, g.mmfskqbrwof, desval, minval, stack_rules, errmes);
}

void qbafxk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.fnvtsk).add(g.fnrssk).add(g.fnlnsk);
  table_store::allocate_group("QBAFXK", action, grp, g.mmfxsk, desval, minval, stack_rules, errmes);
}

void qbamvk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mvvtsk).add(g.mvrssk).add(g.mvlnsk);
  table_store::allocate_group("QBAMVK", action, grp, g.mmmvsk, desval, minval, stack_rules, errmes);
}

void qbagic(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mvic);
  table_store::allocate_group("QBAGIC", action, grp, g.mmmvic, desval, minval, stack_rules, errmes);
}

void qbagrc(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mvrc);
  table_store::allocate_group("QBAGRC", action, grp, g.mmmvrc, desval, minval, stack_rules, errmes);
}

void qbagin(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mvint);
  table_store::allocate_group("QBAGIN", action, grp, g.mmmvin, desval, minval, stack_rules, errmes);
}

void qbagop(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.mvop);
  table_store::allocate_group("QBAGOP", action, grp, g.mmmvop, desval, minval, stack_rules, errmes);
}

}  // namespace qbmvim

namespace qbcddec {

namespace {
qbcddec_state g;
const bool registered = run_state::add_reset([] { g = qbcddec_state{}; });
}  // namespace

qbcddec_state& vars() {
  (void)registered;
  return g;
}

void qbaitv(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.iitval);
  table_store::allocate_group("QBAITV", action, grp, g.mmiitv, desval, minval, stack_rules, errmes);
}

void qbanit(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.iitnm).add(g.iitos).add(g.iitsn1).add(g.iitsn2).add(g.iitvst);
  table_store::allocate_group("QBANIT", action, grp, g.mmniit, desval, minval, stack_rules, errmes);
}

void qbaclk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.clsk).add(g.cdecsk);
  table_store::allocate_group("QBACLK", action, grp, g.mmclsk, desval, minval, stack_rules, errmes);
}

void qbacek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.cesk);
  table_store::allocate_group("QBACEK", action, grp, g.mmcesk, desval, minval, stack_rules, errmes);
}

void qbacdl(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.codeln);
  table_store::allocate_group("QBACDL", action, grp, g.mmcdln, desval, minval, stack_rules, errmes);
}

}  // namespace qbcddec
