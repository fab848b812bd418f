// The hook tables of the program: every entry is filled once the program is
// loaded (and the model's storage entered), and an empty entry stops the run
// with the one message naming it, whichever table it is in.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/base_hooks.h"
#include "closure/closure_hooks.h"
#include "lu/lu_hooks.h"
#include "model/storage_hooks.h"
#include "runfiles/runfiles_hooks.h"
#include "simstep/step_file_hooks.h"
#include "startup/startup_hooks.h"
#include "statements/statement_blocks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/tables_hooks.h"
#include "textdata/textdata_hooks.h"
#include "values/values_hooks.h"

namespace {

using test_support::keep_table;
using test_support::run_captured;

// Tests here write straight into the program-wide hook tables, so the fixture holds one keeper for
// each table that entries() reads. gtest builds a new fixture object for each test, which means
// the keepers are constructed before SetUp and the test body, and destroyed after TearDown. A
// table added to entries() or emptied in a test belongs here too.
class HookTablesTest : public test_support::reset_around_each {
 protected:
  // Each keeper is handed the table that hooks() returns, at construction and so before a test
  // body can assign to an entry. Members are destroyed in reverse order, so this one goes last.
  keep_table<base_hooks::table> kept_base_{base_hooks::hooks()};
  keep_table<startup_hooks::table> kept_startup_{startup_hooks::hooks()};
  keep_table<textdata_hooks::table> kept_textdata_{textdata_hooks::hooks()};
  keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};
  keep_table<runfiles_hooks::table> kept_runfiles_{runfiles_hooks::hooks()};
  keep_table<statement_blocks::table> kept_blocks_{statement_blocks::hooks()};
  keep_table<values_hooks::table> kept_values_{values_hooks::hooks()};
  keep_table<closure_hooks::table> kept_closure_{closure_hooks::hooks()};
  keep_table<step_file_hooks::table> kept_step_files_{step_file_hooks::hooks()};
  keep_table<lu_hooks::table> kept_lu_{lu_hooks::hooks()};
};

// Every entry of every table, by name, as "filled or not".
std::vector<std::pair<std::string, bool>> entries() {
  // Bound by reference to read the tables as they stand at the call. The returned flags are a
  // snapshot: filling or emptying an entry afterwards does not change a list already returned.
  const auto& b = base_hooks::hooks();
  const auto& s = startup_hooks::hooks();
  const auto& x = textdata_hooks::hooks();
  const auto& t = tables_hooks::hooks();
  const auto& r = runfiles_hooks::hooks();
  const auto& k = statement_blocks::hooks();
  const auto& v = values_hooks::hooks();
  const auto& c = closure_hooks::hooks();
  const auto& sf = step_file_hooks::hooks();
  const auto& l = lu_hooks::hooks();
  // The entries have different function types, so each is reduced to a comparison with nullptr,
  // which lets them share one list. The rows are written by hand, so a new hook is checked only
  // once it has a row here. The prefix before the dot tells apart equal names in different tables,
  // such as values.qgwcvva and closure.qgwcvva.
  return {
      {"base.error_stop", b.error_stop != nullptr},
      {"base.out_of_memory", b.out_of_memory != nullptr},
      {"base.end_of_run", b.end_of_run != nullptr},
      {"base.krtun", b.krtun != nullptr},
      {"base.end_servants", b.end_servants != nullptr},
      {"base.release_locks", b.release_locks != nullptr},
      {"startup.create_har_file_index", s.create_har_file_index != nullptr},
      {"startup.remove_har_file_index", s.remove_har_file_index != nullptr},
      {"startup.setishaifmaybe", s.setishaifmaybe != nullptr},
      {"startup.rcrepw", s.rcrepw != nullptr},
      {"startup.krtclf", s.krtclf != nullptr},
      {"startup.krlahtbf", s.krlahtbf != nullptr},
      {"startup.krinrdia", s.krinrdia != nullptr},
      {"startup.krtoac", s.krtoac != nullptr},
      {"startup.krcta2", s.krcta2 != nullptr},
      {"startup.qgier", s.qgier != nullptr},
      {"startup.kept_seed", s.kept_seed != nullptr},
      {"textdata.krcdt", x.krcdt != nullptr},
      {"textdata.krchmd", x.krchmd != nullptr},
      {"textdata.rprwhsv3", x.rprwhsv3 != nullptr},
      {"textdata.clas", x.clas != nullptr},
      {"textdata.qgtricss", x.qgtricss != nullptr},
      {"tables.qgcvsizi8", t.qgcvsizi8 != nullptr},
      {"tables.qgctp", t.qgctp != nullptr},
      {"tables.qgvtp", t.qgvtp != nullptr},
      {"tables.qgutp", t.qgutp != nullptr},
      {"tables.qgal1cv2", t.qgal1cv2 != nullptr},
      {"tables.qgda1c", t.qgda1c != nullptr},
      {"tables.qbsmis", t.qbsmis != nullptr},
      {"runfiles.rmodel", r.rmodel != nullptr},
      {"runfiles.qgwhs", r.qgwhs != nullptr},
      {"runfiles.rdste2", r.rdste2 != nullptr},
      {"runfiles.cvl_values", r.cvl_values != nullptr},
      {"statements.qgdorwd", k.qgdorwd != nullptr},
      {"statements.qgst", k.qgst != nullptr},
      {"statements.qgniss", k.qgniss != nullptr},
      {"statements.qgchmembefig", k.qgchmembefig != nullptr},
      {"statements.qgchmemaftig", k.qgchmemaftig != nullptr},
      {"statements.qgincpi8", k.qgincpi8 != nullptr},
      {"statements.record_action", k.record_action != nullptr},
      {"statements.record_division_error", k.record_division_error != nullptr},
      {"statements.qbedz", k.qbedz != nullptr},
      {"statements.qgicpu1act", k.qgicpu1act != nullptr},
      {"statements.qgcpu1act", k.qgcpu1act != nullptr},
      {"statements.qgasf1", k.qgasf1 != nullptr},
      {"statements.qgasf2", k.qgasf2 != nullptr},
      {"values.qgwcvva", v.qgwcvva != nullptr},
      {"values.qgwcuvv", v.qgwcuvv != nullptr},
      {"values.qgwse", v.qgwse != nullptr},
      {"values.qgwase", v.qgwase != nullptr},
      {"values.qgwmap", v.qgwmap != nullptr},
      {"values.qgwctxa", v.qgwctxa != nullptr},
      {"values.gams_write", v.gams_write != nullptr},
      {"closure.wmodel", c.wmodel != nullptr},
      {"closure.rmodel", c.rmodel != nullptr},
      {"closure.tmodel", c.tmodel != nullptr},
      {"closure.wrvars", c.wrvars != nullptr},
      {"closure.rdvars", c.rdvars != nullptr},
      {"closure.lnusp", c.lnusp != nullptr},
      {"closure.qgnwsh", c.qgnwsh != nullptr},
      {"closure.qgcpbc", c.qgcpbc != nullptr},
      {"simstep.eqs_empty_rows", sf.eqs_empty_rows != nullptr},
      {"simstep.wreq4", sf.wreq4 != nullptr},
      {"simstep.row_text", sf.row_text != nullptr},
      {"simstep.column_text", sf.column_text != nullptr},
      {"closure.qgwcvva", c.qgwcvva != nullptr},
      {"lu.eqrcz2", l.eqrcz2 != nullptr},
      {"lu.wreqi", l.wreqi != nullptr},
      {"lu.row_label", l.row_label != nullptr},
  };
}

TEST_F(HookTablesTest, EveryEntryIsFilledOnceTheModelStorageIsEntered) {
  // Must come before entries(), which records at once whether each entry is filled.
  model_storage::install_hooks();
  // EXPECT rather than ASSERT lets the loop go on after an empty entry, so one run names all that
  // are missing.
  for (const auto& [name, filled] : entries()) EXPECT_TRUE(filled) << name;
}

// An empty entry, whatever its table and its result type, stops the run as
// an internal program error (exit status 4) with the message naming it.
TEST_F(HookTablesTest, AnEmptyEntryStopsWithTheOneMessageNamingIt) {
  // Status text of 70 blanks, passed to the calls that take one. The lambdas below capture it by
  // reference, which holds because they run in this same scope.
  std::string st(70, ' ');
  // std::function<void()> hides the differing arguments and result types of the hooks, so one loop
  // can run them all. The text in entry has to equal the name given to call(), since the expected
  // message is built from it.
  struct empty_case {
    std::string entry;
    std::function<void()> call;
  };
  const std::vector<empty_case> cases = {
      {"krtun",
       [] {
         // The entry is emptied inside the lambda, so nothing changes until the loop runs this
         // case. It stays empty for the following cases, which is harmless because each uses a
         // different entry.
         base_hooks::hooks().krtun = nullptr;
         base_hooks::call(base_hooks::hooks().krtun, "krtun", 77);
       }},
      {"kept_seed",
       [] {
         startup_hooks::hooks().kept_seed = nullptr;
         // A hook without arguments: only the entry and its name are passed.
         startup_hooks::call(startup_hooks::hooks().kept_seed, "kept_seed");
       }},
      {"qgcvsizi8",
       [&] {
         tables_hooks::hooks().qgcvsizi8 = nullptr;
         tables_hooks::call(tables_hooks::hooks().qgcvsizi8, "qgcvsizi8", "cs", 1, st);
       }},
      {"qgniss",
       [&] {
         statement_blocks::hooks().qgniss = nullptr;
         statement_blocks::call(statement_blocks::hooks().qgniss, "qgniss", 3, st);
       }},
      {"qgwmap",
       [&] {
         values_hooks::hooks().qgwmap = nullptr;
         // A default-built mapping_args is enough, as the stop is expected before any hook could
         // read it.
         values_hooks::call(values_hooks::hooks().qgwmap, "qgwmap", values_hooks::mapping_args{}, st);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // Runs the case under capture, so that the stop comes back as a result to inspect and the loop
    // can reach the next case.
    const auto r = run_captured(c.call);
    // ASSERT ends the test here, because status and message mean nothing if the call did not stop.
    ASSERT_TRUE(r.stopped) << r.out;
    EXPECT_EQ(r.status, 4);
    // The parentheses are part of the searched text, so the name must match in full. For the first
    // case it is "(E-Service not linked: krtun)".
    EXPECT_NE(r.out.find("(E-Service not linked: " + c.entry + ")"), std::string::npos) << r.out;
  }
}

// A filled entry is called with the arguments given and hands back its result.
TEST_F(HookTablesTest, AFilledEntryIsCalledAndGivesItsResult) {
  tables_hooks::hooks().qgcvsizi8 = [](std::string_view kind, std::int32_t number, termination::status_ref) {
    return static_cast<std::int64_t>(kind == "vc" ? 1000 + number : -1);
  };
  std::string st(70, ' ');
  // With "vc" and 7 the lambda returns 1000 + 7 = 1007, which call() has to pass back unchanged.
  EXPECT_EQ(tables_hooks::call(tables_hooks::hooks().qgcvsizi8, "qgcvsizi8", "vc", 7, st), 1007);
}

}  // namespace
