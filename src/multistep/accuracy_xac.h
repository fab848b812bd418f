// The Extrapolation Accuracy file (".xac") and the convergence summaries of
// the results.
//
//   qgexsl  once per solution slot at the end of each subinterval: the
//           method line and code table (first subinterval), a heading, per
//           variable with retained components its title and per component
//           the solutions of the calculations, the extrapolated value and,
//           with three calculations, the convergence code and figures; the
//           convergence summary of the retained components; the accuracy
//           record of each retained column and the mark of diverging ones;
//   qgwoas  at the end of the run: the summaries of the overall results and
//           of the overall updated data from the accuracy records, with the
//           face numbers.
//
// Only the components of the XAC-retained list (SLXR of the CND work file)
// are written and counted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "multistep/cnd_work.h"
#include "multistep/result_columns.h"
#include "textnum/array_view.h"

namespace accuracy_xac {

struct exsl_args {
  std::int32_t slxun = 0;
  bool slxop = false;
  std::int32_t nmstsl = 3;
  std::span<const std::int32_t> mstsl;
  std::string_view method;  // "euler", "midpt" or "gragg"
  arrays::array_view<const float, 3> mstsol;  // (column, slot, calculation)
  std::span<const float> extsol;
  const cnd_work::component_list* retained = nullptr;  // the SLXR list
  std::int32_t tsxlst = 0;
  // Debug option 193: the shocked components of the condensed variables,
  // per result variable (0 for a backsolved one), and their list.
  std::span<const std::int32_t> shocked_counts;
  std::span<const std::int32_t> shlst;
  std::int32_t ksint = 1, nsint = 1;
  bool autacc = false;
  bool scshm = false;
  std::int32_t nsubto = 0, ksubto = 1;
  // Per result variable: its name with its argument sets and its label, as
  // the variable heading shows them.
  std::span<const std::string> titles;
  // Per result column.
  std::span<char> mvxtpc;
  std::span<fixed_text::text<6>> vnfga;
  // The total slot's counts by code and by levels figures, for the faces.
  std::span<std::int32_t> vsum, vnpfig;
};

// The titles of the result variables from the model's tables: the name with
// its argument sets and the variable's label ("E-Problem finding label" when
// no variable of that name has one: internal error, tag "QGEXSL", which ends
// the run).
std::vector<std::string> titles_from_model(termination::status_ref errmes);

// Tag "QGEXSL". Stops: "E-Unexpected method" (internal error: a method other
// than the three, on the first subinterval with the file open),
// "E-SCSHM should not be true" (internal error), "tsxlst /= listus" (user
// error, no "E-" in front: the retained list not used up), and those of qgwexs
// and of the classification (qgtds). Each ends the run.
void qgexsl(const exsl_args& a, const result_columns::tables& t, termination::status_ref errmes);

struct woas_args {
  std::int32_t slxun = 0;
  bool slxop = false;
  std::int32_t nmstsl = 3;
  bool autacc = false;
  std::int32_t nsint = 1;
  const cnd_work::component_list* retained = nullptr;  // read from the CND work file when null
  std::span<const fixed_text::text<6>> vnfga;
  std::span<const fixed_text::text<4>> datnfga;
};

// Tag "QGWOAS". Stops: "E-Expect SLXONCNDWK to be true" (internal error: no
// list given and none on the CND work file), "E-LISTUS problem" (internal
// error: the list not used up), those of reading the list from the CND work
// file, and those of qgwexs and qgface. Each ends the run.
void qgwoas(const woas_args& a, const result_columns::tables& t, termination::status_ref errmes);

}  // namespace accuracy_xac
