// The value routines' entries in the hook tables of the lower groups (their
// own table is in values_hook_table.cpp): the statement blocks carry out READ,
// WRITE, DISPLAY, SET and SUBSET statements, bracket compiled statements by the memory checks and
// enlarge the subset map through theirs; the model tables size a
// coefficient's or variable's values and test whether one set lies in another
// through theirs; the run files tell whether released coefficients go to the
// CVL file through theirs. Filled when the program is loaded.
#include "values/values_hooks.h"

#include <span>

#include "runfiles/runfiles_hooks.h"
#include "statements/statement_blocks.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"
#include "values/coefficient_storage.h"
#include "values/read_write_display.h"
#include "values/set_expressions.h"
#include "values/set_statements.h"
#include "values/subset_relations.h"
#include "values/subset_statements.h"

namespace {

// Enlarges the subset map of the model tables.
void enlarge_subset_map(std::int64_t minsiz, termination::status_ref errmes) {
  subset_statements::qgincpi8(minsiz, mvinc6::vars().dssmp, "DSSMP", errmes);
}

// The subset test with the chain search, over the model tables' subset
// declarations (a set lies in itself when there are none).
void subset_test(std::int32_t setno1, std::int32_t setno2, bool ignore, std::int32_t numss, bool& answer,
                 std::int32_t& level, std::span<std::int32_t> chain, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  answer = false;
  level = 0;
  if (!t.ssltsn || !t.ssbgsn) {
    answer = setno1 == setno2;
    return;
  }
  subset_relations::qbsmis(setno1, setno2, ignore, t.mmnss, numss, *t.ssltsn, *t.ssbgsn, answer, level,
                           static_cast<std::int32_t>(chain.size()), subset_relations::chain_caller, 0, chain, errmes);
}

const bool g_hooks = [] {
  auto& s = statement_blocks::hooks();
  s.qgdorwd = &read_write_display::qgdorwd;
  s.qgst = &set_statements::qgst;
  s.qgstexp = &set_expressions::qgstexp;
  s.qgniss = &subset_statements::qgniss;
  s.qgchmembefig = &coefficient_storage::qgchmembefig;
  s.qgchmemaftig = &coefficient_storage::qgchmemaftig;
  s.qgincpi8 = &enlarge_subset_map;
  auto& t = tables_hooks::hooks();
  t.qgcvsizi8 = &array_sizes::qgcvsizi8;
  t.qbsmis = &subset_test;
  runfiles_hooks::hooks().cvl_values = [](bool wrcvl) { coefficient_storage::vars().wrcvl = wrcvl; };
  return true;
}();

}  // namespace
