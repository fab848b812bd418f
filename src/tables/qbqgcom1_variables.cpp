// Variable table: the core qbqgalvc (with the model compiler's extension
// qbalvc), the run-time allocator allvc, the argument sizes and multipliers
// of a variable and the layout of the variable work store (setupvcwkst).
#include <algorithm>
#include <string>

#include "tables/qbqgcom1.h"
#include "tables/tables_hooks.h"

namespace qbqgcom1 {

namespace {

constexpr std::string_view qbqgalvc_tag = "QBQGALVC";
constexpr std::string_view qbalvc_tag = "QBALVC";
constexpr std::string_view allvc_tag = "ALLVC ";
constexpr std::string_view setupvcwkst_tag = "SetupVCWKST";

// The variable cores: "d" frees and allocates again; every other action,
// known or not, allocates.
constexpr table_store::rules vc_core{false, false, false, false, false, false};

std::size_t pos2(std::int32_t entity, std::int32_t k, std::int32_t maximum) {
  return static_cast<std::size_t>(entity - 1) + static_cast<std::size_t>(maximum) * static_cast<std::size_t>(k - 1);
}

// Number of values of variable v (qgcvsizi8 of the value services).
std::int64_t values_of(std::int32_t v, termination::status_ref errmes) {
  return tables_hooks::call(tables_hooks::hooks().qgcvsizi8, "qgcvsizi8", "vc", v, errmes);
}

}  // namespace

void qbqgalvc(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.vcnam).add_extra(s.vcnind, 1).add(s.vctp).add(s.vcstnp).add(s.vcstat).add(s.vclb)
      .add(s.ncsmvc).add(s.vclev).add(s.vclevc).add(s.vcvpqtype).add(s.vchasios);
  table_store::allocate_group(qbqgalvc_tag, action, grp, s.mmnvc, desval, desval, vc_core, errmes);
}

void qbalvc(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  std::int32_t before = s.mmnvc;
  qbqgalvc(action, desval, errmes);
  table_store::group grp;
  grp.add(s.vclsbn).add(s.vcbseq).add(s.vcbsor).add(s.vcsm);
  table_store::allocate_group(qbalvc_tag, action, grp, before, s.mmnvc, s.mmnvc, vc_core, errmes);
}

void allvc(std::int32_t maximum, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  qbqgalvc("p", maximum, errmes);
  table_store::group grp;
  grp.add(s.ncp)
      .add_extra(s.vcwkst, 1)
      .add(s.colbf)
      .add_shaped(s.vcdim, 1, max_args)
      .add_shaped(s.vcmult, 1, max_args)
      .add(s.vcpgch)
      .add(s.smnd)
      .add(s.vcbseq);
  std::int32_t m = s.mmnvc;
  table_store::allocate_group(allvc_tag, "p", grp, m, s.mmnvc, s.mmnvc, table_store::recreating, errmes);
}

void set_vc_multipliers(std::int32_t v, std::span<const std::int32_t> vcstn) {
  qbqgcom1_state& s = vars();
  const std::int32_t n = std::min(table_store::at(s.vcnind, v), max_args);
  const std::int32_t first = table_store::at(s.vcstnp, v);
  std::int64_t mult = 1;
  for (std::int32_t k = 1; k <= max_args; ++k) {
    std::int32_t size = 1;
    if (k <= n) size = table_store::at(s.ssz, vcstn[static_cast<std::size_t>(first + k - 2)]);
    (*s.vcdim)[pos2(v, k, s.mmnvc)] = size;
    (*s.vcmult)[pos2(v, k, s.mmnvc)] = mult;
    if (k < n) mult *= size;
  }
}

void setupvcwkst(termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // The store's positions are 4-byte: the running sum is checked instead of
  // being let wrap.
  std::int64_t sum = 0;
  for (std::int32_t v = 1; v <= s.numvc; ++v) {
    const char st = table_store::at(s.vcstat, v);
    if (st == 'b' || st == 'c' || st == 'B') {
      table_store::at(s.vcwkst, v) = static_cast<std::int32_t>(sum + 1);
      sum += values_of(v, errmes);
      if (!table_store::fits_int32(setupvcwkst_tag, sum + 1, "Variable work store", errmes)) return;
    } else {
      table_store::at(s.vcwkst, v) = 0;
    }
  }
  table_store::at(s.vcwkst, s.numvc + 1) = static_cast<std::int32_t>(sum + 1);
}

}  // namespace qbqgcom1
