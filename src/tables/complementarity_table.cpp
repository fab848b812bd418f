// The complementarity table (qgalcp), the results of variables without storage
// of their own (allsmr) and the lines of the accuracy summaries (qgacsall).

#include "tables/complementarity_table.h"

#include "base/run_state.h"
#include "tables/table_store.h"
#include "tables/work_memory_detail.h"

namespace mvcomp {

namespace {
mvcomp_state g;
const bool registered = run_state::add_reset([] { g = mvcomp_state{}; });
}  // namespace

mvcomp_state& vars() { return g; }

arrays::array_view<std::int32_t, 2> cpint_view() { return {g.cpint->data(), {11, g.mmncp}}; }

void qgalcp(std::string_view action, std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "QGALCP";
  table_store::group grp;
  grp.add_shaped(g.cpint, 11, 1, std::optional<std::int32_t>(0))
      .add_shaped(g.cpreal, 2, 1, std::optional<float>(0.0f))
      .add(g.cpchar, text63{})
      .add(g.cpeactol, 0.0f)
      .add(g.cpbactol, 0.0f);
  table_store::allocate_group(tag, action, grp, g.mmncp, n, n, table_store::recreating, errmes);
}

}  // namespace mvcomp

namespace simres0 {

namespace {
simres0_state g;
const bool registered = run_state::add_reset([] { g = simres0_state{}; });
}  // namespace

simres0_state& vars() { return g; }

void allsmr(std::int32_t n, termination::status_ref errmes) {
  g.dsmres = n;
  work_memory::get(g.simres, n, 0.0f, "ALLSMR", errmes);
}

}  // namespace simres0

namespace kraccsum {

namespace {
kraccsum_state g;
const bool registered = run_state::add_reset([] { g = kraccsum_state{}; });
}  // namespace

kraccsum_state& vars() { return g; }

void qgacsall(std::string_view kind, std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "QGACSALL";
  const std::string_view k = fixed_text::trim_right(kind);
  const bool var = k == "v";
  if (!var && k != "d") {
    termination::error_stop(tag, "E-Unexpected SumType", termination::prog_err_id);
    return;
  }
  auto& lines = var ? g.varaccsumstrings : g.dataaccsumstrings;
  lines.reset();
  if (!work_memory::get(lines, n, line132{}, tag, errmes)) return;
  (var ? g.varaccsumtype : g.dataaccsumtype) = ' ';
  (var ? g.numvarsumstrings : g.numdatasumstrings) = 0;
}

}  // namespace kraccsum
