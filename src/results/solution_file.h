// The top part of the Solution file (qgssim): the details of every variable
// of the model, the model identity, the verbal description, the variables
// of the results with the closure, the shocks and the retained components,
// the sets, and the information on the variables of the results; and the
// argument lists of the condensed and backsolved variables (qgbvc1).
//
// Actions: "all" writes everything; "notstss" everything but the set
// headers (a model with a post-simulation part writes those later);
// "juststss" only the set headers. The top part is written once per run.
// The cumulatively-retained list (and, when one is chosen, the XAC-retained
// list) also goes to the CND work file, where the end-of-simulation writers
// read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "multistep/cnd_work.h"

namespace solution_file {

// What the run's dialogues settled before the top part is written: the
// pivot threshold, the number of subtotals, the verbal description and the
// chosen lists over the variables of the results (counts per variable,
// then the component numbers of the partly listed ones). Without a
// cumulatively-retained list every endogenous component is retained.
struct top_choices {
  float uma28 = 0.1f;
  std::int32_t nsubtoac = 0;
  std::vector<std::string> description;  // lines of 79 characters
  std::optional<cnd_work::component_list> cumulatively_retained;
  std::optional<cnd_work::component_list> xac_retained;
};

struct solution_file_state {
  bool wrtpsl = false;  // the top part has been written
};
solution_file_state& vars();

// action "all", "notstss" or "juststss"; ssl the letter of "SSL = ... ;"
// ("n" for NONE). Writes on the Solution file's unit (qgun1) in the run's
// layout. Tag "QGSSIM".
void qgssim(std::string_view action, char ssl, const top_choices& choices, termination::status_ref errmes);

// The argument counts (bvcnin) and set numbers (bvcstn) of the condensed and
// backsolved variables, from the model's variables. Tag "QGBVC1".
void qgbvc1(termination::status_ref errmes);

}  // namespace solution_file
