// The multi-step solutions' entry in the hook table of the simulation step:
// the report of the Newton error terms after the equations part of a pass
// (qgrele over the condensed system's variables and the error terms the
// equation blocks left in newterr, each row named by its equation and
// elements). Filled when the program is loaded.
#include <algorithm>
#include <span>

#include "closure/step_data.h"
#include "cmdfile/cmf_settings.h"
#include "lu/report_labels.h"
#include "multistep/newton_steps.h"
#include "simstep/step_file_hooks.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"

namespace {

// The equation and elements that own a row, as the LU reports name it.
void equation_of_row(std::int32_t row, krrun::field_ref text, std::int32_t& length, termination::status_ref errmes) {
  const std::string label = lu_labels::row_label(row, errmes);
  length = static_cast<std::int32_t>(std::min(label.size(), text.size()));
  text.set(label);
}

void newton_errors_of_step(char newtan, const step_data::step_columns& step, termination::status_ref errmes) {
  const auto& sim = mvinc1::sim();
  const auto& r = qgrun1::vars();
  newton_steps::rele_args a;
  a.kstep = r.kstep;
  a.ksint = r.ksint;
  a.newtan = newtan;
  const auto ncvc = static_cast<std::size_t>(sim.numcvc);
  a.cvcnam = std::span<const fixed_text::text<15>>(*sim.cvcnam).first(ncvc);
  a.cvcncp = std::span<const std::int32_t>(*sim.cvcncp).first(ncvc);
  const std::span<const float> newterr = step.newterr();
  a.newterr = newterr.first(std::min(newterr.size(), static_cast<std::size_t>(std::max(sim.totrow, 0))));
  a.nwtres = cmf_settings::vars().nwtres;
  a.postsimjob = psimmod1::vars().postsimjob;
  a.equation_label = &equation_of_row;
  newton_steps::qgrele(a, errmes);
}

const bool g_hooks = [] {
  step_file_hooks::hooks().newton_errors = &newton_errors_of_step;
  return true;
}();

}  // namespace
