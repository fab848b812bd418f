// The allocators of the condensed-system, backsolved-variable and occurrence
// tables, and the state of the flat argument-set lists.

#include "tables/condensed_tables.h"

#include <algorithm>

#include "base/run_state.h"
#include "tables/table.h"
#include "tables/work_memory_detail.h"

namespace qbqgcom1 {

namespace {
arg_lists_state a;
const bool registered = run_state::add_reset([] { a = arg_lists_state{}; });
}  // namespace

arg_lists_state& arg_lists() { return a; }

}  // namespace qbqgcom1

namespace mvinc1 {

namespace {
sim_tables_state g;
const bool registered = run_state::add_reset([] { g = sim_tables_state{}; });
using work_memory::get;
}  // namespace

sim_tables_state& sim() { return g; }

void alloccinfo(std::int32_t m, std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "AllOccInfo";
  table::table_state& a = table::vars();
  a.dimeqoccinfo = std::max(m, 1);
  a.dimvcoccinfo = std::max(n, 1);
  if (!get(a.eqoccinfo, a.dimeqoccinfo, 0, tag, errmes) || !get(a.vcoccinfo, a.dimvcoccinfo, 0, tag, errmes)) return;
  get(a.vcoccsinfo, a.dimvcoccinfo, 0, tag, errmes);
}

void allcmv(std::int32_t n, termination::status_ref errmes) {
  table::vars().dcsmvc = n;
  get(table::vars().csmvc, n, 0, "ALLCMV", errmes);
}

void allvcs(std::int32_t n, termination::status_ref errmes) {
  qbqgcom1::arg_lists().dvcstn = n;
  get(table::vars().vcstn, n, 0, "ALLVCS", errmes);
}

void alcsvr(std::int32_t n, termination::status_ref errmes) {
  table::vars().dcsvrs = n;
  get(table::vars().csvrst, n, ' ', "ALCSVR", errmes);
}

void allcss(std::int32_t n, termination::status_ref errmes) {
  g.dcsstn = n;
  get(table::vars().csstn, n, 0, "ALLCSS", errmes);
}

void allbvc(std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLBVC";
  g.mmnbvc = n;
  if (!get(g.bvcncp, n, 0, tag, errmes) || !get(g.bvcnin, n, 0, tag, errmes) ||
      !get(g.bvcnam, n, text15{}, tag, errmes) || !get(g.bvctp, n, ' ', tag, errmes) ||
      !get(g.vclvc1, n, ' ', tag, errmes) || !get(g.sbcomp, n, 0, tag, errmes))
    return;
  get(g.bvclvn, n, text12{}, tag, errmes);
}

void allcvc(std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLCVC";
  g.mmncvc = n;
  for (auto* a : {&g.cvcncp, &g.cvcnin, &g.excmp, &g.endcmp, &g.shcomp, &g.oncomp, &g.colbfc}) {
    if (!get(*a, n, 0, tag, errmes)) return;
  }
  if (!get(g.cvcnam, n, text15{}, tag, errmes) || !get(g.ovname, n, text15{}, tag, errmes) ||
      !get(g.cvctp, n, ' ', tag, errmes) || !get(g.cvclvn, n, text12{}, tag, errmes))
    return;
  get(g.cvcvpqtype, n, ' ', tag, errmes);
}

void allbvs(std::int32_t n, termination::status_ref errmes) {
  g.dbvcsn = n;
  get(g.bvcstn, n, 0, "ALLBVS", errmes);
}

void allcvs(std::int32_t n, termination::status_ref errmes) {
  g.dcvcsn = n;
  get(g.cvcstn, n, 0, "ALLCVS", errmes);
}

}  // namespace mvinc1
