// What trov's run says about the shocks it has read (shock_notes.h).

#include "model/shock_notes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "closure/list_forms.h"
#include "closure/run_tables.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace trov::shock_notes {
namespace {

constexpr std::string_view tax_variable = "to";
constexpr std::string_view capital_goods = "CAPGOODS";

// The number (from 1) of the name among the first n of names, 0 when it is
// not there (letter case ignored, as in every name of the model).
std::int32_t number_of(std::string_view name, const krdup1::name_list& names, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i) {
    if (m_str::equals_text(fixed_text::trim_right(names(i)), name)) return i;
  }
  return 0;
}

}  // namespace

void capital_goods_tax(const step_data::step_columns& step, termination::status_ref st) {
  const closure_run_tables::run_tables run;
  const component_statements::model_tables* t = run.tables();
  if (t == nullptr) return;
  const std::int32_t v = number_of(tax_variable, t->vcnam, t->numvc);
  const std::int32_t cap = number_of(capital_goods, t->stnam, t->numst);
  const auto shcomp = step.shcomp();
  if (v == 0 || cap == 0 || shcomp.size() < static_cast<std::size_t>(v) || shcomp[v - 1] == 0) return;
  if (t->vcnind[v - 1] < 1) return;
  // The set of the variable's first argument, the good.
  std::int32_t off = 0;
  for (std::int32_t u = 1; u < v; ++u) off += t->vcnind[u - 1];
  const std::int32_t goods = t->vcstn[off];
  const std::int32_t ngoods = t->ssz[goods - 1];
  if (ngoods < 1) return;
  // The shocked columns of the condensed system, then those of the variable:
  // the condensed system's sizes and the capacity of the list of shocked
  // components are the record's, as are the shocks themselves.
  const auto& c = step.condensed();
  const auto ncomp = table_store::whole(c.cvcncp);
  std::int32_t ncol = 0, before = 0;
  for (std::int32_t u = 1; u <= c.numcvc; ++u) {
    if (u == v) before = ncol;
    ncol += ncomp[u - 1];
  }
  std::vector<char> shocked(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
  closure_lists::ssltc('y', 'n', shcomp, step.shlst(), ncomp, ncol, c.numcvc,
                       static_cast<std::int32_t>(step.shlst().size()),
                       static_cast<std::int32_t>(shocked.size()), 1, shocked, st);
  if (st.is_error()) return;
  const auto element = [&](std::int32_t set, std::int32_t e) {
    return std::string(fixed_text::trim_right(t->stel(t->elad[set - 1] + e - 1)));
  };
  std::vector<std::string> named;
  for (std::int32_t k = 1; k <= ncomp[v - 1]; ++k) {
    if (shocked[static_cast<std::size_t>(before + k - 1)] != 'y') continue;
    const std::string good = element(goods, (k - 1) % ngoods + 1);
    bool capital = false;
    for (std::int32_t e = 1; e <= t->ssz[cap - 1] && !capital; ++e) capital = m_str::equals_text(element(cap, e), good);
    if (capital && std::find(named.begin(), named.end(), good) == named.end()) named.push_back(good);
  }
  if (named.empty()) return;
  std::string list;
  for (const std::string& g : named) list += (list.empty() ? "\"" : ", \"") + kr_output::literal_text(g) + "\"";
  kr_output::kr_to_out_1("t", 0, "\\\\n %%WARNING. The shock to '" + std::string(tax_variable) +
                                     "' of the capital goods (" + list + ") moves only");
  kr_output::kr_to_out_1("t", 0, "  'to', 'ato' and the market price 'pm' of these goods: their sales are their");
  kr_output::kr_to_out_1("t", 0, "  costs, so their output tax raises no revenue and changes no other price or");
  kr_output::kr_to_out_1("t", 0, "  quantity.");
  termination::krwrn("in", 1);
  st.set("W-Shock to 'to' of capital goods moves only to, ato and pm");
}

}  // namespace trov::shock_notes
