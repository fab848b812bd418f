/*
 * Checks the two lists that decide how a run ends: the chain of registered files and the list of
 * open error contexts. The chain is owned from its first record onward, with a second pointer to
 * its last one for appending, and the tests make sure that both agree after each kind of removal.
 * Contexts are kept by name, and a scope object adds its name when opened and takes one entry away
 * when it closes. Which context takes a stop depends on the stop's class and, for one of them, on
 * its text. Both lists belong to the whole process, so each test starts from a reset.
 */
#include "base/termination_types.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "support/stop_capture.h"

namespace {

using termination_types::file_termination;
using test_support::run_captured;

// Walks the chain from its front, following the owning links. It does not look at ft_last, which
// is why the tests check that pointer on its own.
std::vector<std::int32_t> units() {
  std::vector<std::int32_t> out;
  for (const file_termination* p = termination_types::vars().ft_start.get(); p; p = p->next.get()) {
    out.push_back(p->unit_nr);
  }
  return out;
}

// The items are numbered from 1. When no list exists its size is -1, so the loop does not run and
// the result is empty, the same as for a list without items.
std::vector<std::string> contexts() {
  std::vector<std::string> out;
  const auto& list = termination_types::vars().extra_output;
  for (std::int32_t i = 1; i <= kr_list_str::list_str_size(list); ++i) {
    out.push_back(kr_list_str::list_str_get(list, i).to_string());
  }
  return out;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
};

// Text wider than its field is cut without notice: 60 characters of description become 50 and 100
// of file name become 80. Shorter text is filled up with blanks, as "keep" is.
TEST_F(RegistryTest, RecordsAreAppendedInOrderAndCutToTheirWidths) {
  termination_types::add_file_handle(60, std::string(60, 'd'), "keep", std::string(100, 'n'));
  termination_types::add_file_handle(61, "created", "delete", "b.har");
  EXPECT_EQ(units(), (std::vector<std::int32_t>{60, 61}));
  const file_termination* first = termination_types::find_file_handle(60);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->file_description.view(), std::string(50, 'd'));
  EXPECT_EQ(first->fname.view(), std::string(80, 'n'));
  EXPECT_EQ(first->faction.view(), "keep      ");
  EXPECT_EQ(termination_types::vars().ft_last->unit_nr, 61);
}

// A unit may be registered twice. Removal takes the older record and leaves the newer one, so two
// removals are needed to clear the unit.
TEST_F(RegistryTest, RemovingTakesTheFirstRecordOfAUnit) {
  termination_types::add_file_handle(60, "first", "keep", "a");
  termination_types::add_file_handle(60, "second", "keep", "b");
  termination_types::delete_file_handle(60);
  ASSERT_EQ(units(), (std::vector<std::int32_t>{60}));
  EXPECT_EQ(termination_types::find_file_handle(60)->file_description.trimmed(), "second");
}

TEST_F(RegistryTest, RemovingOnlyAndLastRecordsKeepsTheChainSound) {
  termination_types::add_file_handle(60, "", "keep", "a");
  // Removing the only record has to clear both pointers; a last pointer left behind would refer to
  // a record that no longer exists.
  termination_types::delete_file_handle(60);
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  EXPECT_EQ(termination_types::vars().ft_last, nullptr);
  termination_types::add_file_handle(61, "", "keep", "b");
  termination_types::add_file_handle(62, "", "keep", "c");
  // Takes the record at the end, so the last pointer must step back to 61. The append of 63 that
  // follows proves it, as the new record is hung on the last one.
  termination_types::delete_file_handle(62);
  EXPECT_EQ(termination_types::vars().ft_last->unit_nr, 61);
  termination_types::add_file_handle(63, "", "keep", "d");
  EXPECT_EQ(units(), (std::vector<std::int32_t>{61, 63}));
  termination_types::delete_file_handle(99);  // not registered: nothing happens
  EXPECT_EQ(units(), (std::vector<std::int32_t>{61, 63}));
}

TEST_F(RegistryTest, SetChangesDescriptionAndActionOrReportsAnUnknownUnit) {
  termination_types::add_file_handle(60, "created", "keep", "a.slc");
  termination_types::set_file_handle(60, "AXS split", "delete");
  EXPECT_EQ(termination_types::find_file_handle(60)->file_description.trimmed(), "AXS split");
  EXPECT_EQ(termination_types::find_file_handle(60)->faction.trimmed(), "delete");
  // For a unit that is not in the list, the change is reported in the output together with the
  // unit and the description.
  const auto r = run_captured([] { termination_types::set_file_handle(70, "LOG", "keep"); });
  EXPECT_NE(r.out.find("Unit Number"), std::string::npos);
  EXPECT_NE(r.out.find("70 with description LOG not in list"), std::string::npos) << r.out;
}

TEST_F(RegistryTest, BrokenChainStopsWithFailure) {
  termination_types::add_file_handle(60, "", "keep", "a");
  // A last record that has a successor.
  termination_types::vars().ft_last->next = std::make_unique<file_termination>();
  const auto r = run_captured([] { termination_types::add_file_handle(61, "", "keep", "b"); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP FILE_TERMINATION: next of last should not be associated\n");

  // The pointer to the last record owns nothing, so clearing it frees no record and leaves a chain
  // with a start but no end. That is a different breach, with a message of its own.
  termination_types::vars().ft_last = nullptr;  // a first record without a last
  const auto r2 = run_captured([] { termination_types::add_file_handle(62, "", "keep", "c"); });
  ASSERT_TRUE(r2.stopped);
  EXPECT_EQ(r2.status, 1);
  EXPECT_EQ(r2.err, "STOP FILE_TERMINATION: start not be associated\n");
}

// The line holds the unit, the description filled to its 50 characters ("created" and 43 blanks)
// and the action. The file name is not printed.
TEST_F(RegistryTest, PrintAndDestroy) {
  termination_types::add_file_handle(60, "created", "keep", "a");
  const auto r = run_captured([] { termination_types::print_file_handles(); });
  EXPECT_EQ(r.out, "          60 created" + std::string(43, ' ') + "keep      \n");
  termination_types::destroy_file_termination_type();
  EXPECT_TRUE(units().empty());
  EXPECT_EQ(termination_types::vars().ft_last, nullptr);
}

TEST_F(RegistryTest, ContextsAreActivatedInOrderAndRemovedIgnoringCase) {
  // -1 means that there is no list yet, which is why closing a context at this point must be
  // accepted and do nothing.
  EXPECT_EQ(kr_list_str::list_str_size(termination_types::vars().extra_output), -1);
  termination_types::deactivate_error_handling("IsSlave");  // no list yet: nothing
  termination_types::activate_error_handling("IsSlave");
  termination_types::activate_error_handling("qgmven1clos");
  // The same name goes in a second time as an entry of its own. One removal takes only one of
  // them, so after both removals below a single "qgmven1clos" is left.
  termination_types::activate_error_handling("qgmven1clos");
  EXPECT_EQ(termination_types::vars().extra_output.list_name.view(), "extra_output");
  // Removal ignores letter case, unlike the search for open contexts, which needs the exact name.
  termination_types::deactivate_error_handling("ISSLAVE");
  termination_types::deactivate_error_handling("qgmven1clos");
  EXPECT_EQ(contexts(), (std::vector<std::string>{"qgmven1clos"}));
  termination_types::deactivate_error_handling("unknown");
  EXPECT_EQ(contexts(), (std::vector<std::string>{"qgmven1clos"}));
}

// Closes units as well as resetting the state, as the tests here go through real stops.
class ErrorContextTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }
};

// The scope object of a context: a stop the context gives back ends as the
// status its opener sees, one it does not give back ends the run; either
// way, and when the opener's block is left by any other exception, the
// context is closed and a context opened before it stays open.
TEST_F(ErrorContextTest, GivesBackWhatItsContextDoesAndClosesOnEveryExit) {
  using termination_types::context;
  // given_back tells the two outcomes apart: the status arrives in the opener's variable, or the
  // run ends.
  struct stop_case {
    context which;
    const char* status;
    int error_type;
    bool given_back;
  };
  // The first LU store and expression walk pairs keep the context and the text and change only the
  // class. The singular step pair keeps the class and changes only the text, dropping "LHS".
  const stop_case cases[] = {
      {context::closure_analysis, "E-Closure problem", termination::prog_err_id, true},
      {context::closure_analysis, "E-Unreadable closure", termination::read_err_id, true},
      {context::first_lu_store, "E-No LU store", termination::alloc_err_id, true},
      {context::first_lu_store, "E-No LU store", termination::prog_err_id, false},
      {context::expression_walk, "E-Walk failed", termination::user_err_id, true},
      {context::expression_walk, "E-Walk failed", termination::write_err_id, false},
      {context::singular_step, "E-LHS numerically singular", termination::user_err_id, true},
      {context::singular_step, "E-Matrix numerically singular", termination::user_err_id, false},
  };
  for (const auto& c : cases) {
    const std::string name(termination_types::name_of(c.which));
    SCOPED_TRACE(name + " " + c.status);
    reset_run_state();
    // A plain name that belongs to no context, so it takes no stop. It marks the entry that must
    // still be there after the inner context has closed.
    termination_types::activate_error_handling("outer");
    std::string seen(termination::status_width, ' ');
    bool open_inside = false;
    const auto r = run_captured([&] {
      termination_types::error_context open(c.which);
      // Taken down inside the call, because the context is closed by the time run_captured
      // returns.
      open_inside = contexts() == std::vector<std::string>{"outer", name};
      termination::status_stop("KRTEST", c.status, c.error_type, seen);
    });
    EXPECT_TRUE(open_inside);
    EXPECT_EQ(r.stopped, !c.given_back) << r.out;
    if (c.given_back) {
      // The variable has the full status width, so the blanks behind the text are removed before
      // comparing.
      EXPECT_EQ(fixed_text::trim_right(seen), c.status);
    } else {
      // Stops that are not given back keep their usual exit status: 4 for the internal error in
      // the first LU store, 1 for the write error and the user's error.
      EXPECT_EQ(r.status, c.error_type == termination::prog_err_id ? 4 : 1);
    }
    EXPECT_EQ(contexts(), std::vector<std::string>{"outer"});
  }

  // Left by an exception that is no stop; a context not opened closes none.
  reset_run_state();
  // The exception leaves the block while the context is open, so only the destructor can close it.
  EXPECT_THROW(
      {
        termination_types::error_context open(context::closure_analysis);
        throw std::runtime_error("failed");
      },
      std::runtime_error);
  EXPECT_TRUE(contexts().empty());
  // Stays open to the end of the test. The objects below use the same context on purpose: if one
  // of them removed an entry too many, this one's name would vanish from the list.
  termination_types::error_context outer(context::singular_step);
  { termination_types::error_context none(context::singular_step, false); }
  EXPECT_EQ(contexts(), std::vector<std::string>{"qgmveqb1_sing"});
  // Closed early: once only, the destructor closes nothing more.
  {
    termination_types::error_context inner(context::singular_step);
    // The list holds the name twice before this call and once after it. The destructor that runs
    // next must know that its entry is gone, or it would take the outer one.
    inner.close();
    EXPECT_EQ(contexts(), std::vector<std::string>{"qgmveqb1_sing"});
  }
  EXPECT_EQ(contexts(), std::vector<std::string>{"qgmveqb1_sing"});
  // Opened for the rest of the run: nothing closes it.
  termination_types::error_context::open_for_run(context::servant);
  // The reset in TearDown clears this entry, as no object stands behind it.
  EXPECT_EQ(contexts(), (std::vector<std::string>{"qgmveqb1_sing", "IsSlave"}));
}

// Which stops each context takes, by class: a signal's stop none, the
// servant's context none, the closure analysis every other, the first LU
// store allocation failures, the expression walk internal and user errors,
// the singular step those whose text holds "LHS" (letter case counts).
TEST_F(ErrorContextTest, EachContextTakesTheStopsOfItsRule) {
  using termination_types::context;
  const int classes[] = {termination::prog_err_id,    termination::user_err_id,   termination::inp_non_recov_err_id,
                         termination::int_write_err_id, termination::end_in_read_err_id, termination::write_err_id,
                         termination::read_err_id,    termination::alloc_err_id,  termination::dealloc_err_id,
                         termination::signal_err_id};
  for (const int k : classes) {
    SCOPED_TRACE(k);
    const bool signal = k == termination::signal_err_id;
    // Three spellings for each class, to show that the first four contexts go by class alone and
    // give the same answer whatever the text.
    for (const char* text : {"E-LHS singular", "E-lhs singular", "E-Left-hand side singular"}) {
      EXPECT_FALSE(termination_types::takes(context::servant, k, text));
      EXPECT_EQ(termination_types::takes(context::closure_analysis, k, text), !signal);
      EXPECT_EQ(termination_types::takes(context::first_lu_store, k, text), k == termination::alloc_err_id);
      EXPECT_EQ(termination_types::takes(context::expression_walk, k, text),
                k == termination::prog_err_id || k == termination::user_err_id);
    }
    EXPECT_EQ(termination_types::takes(context::singular_step, k, "E-LHS singular"), !signal);
    // "LHS" is looked for anywhere in the text, so it also counts as part of the longer word
    // "LHSNZ".
    EXPECT_EQ(termination_types::takes(context::singular_step, k, "E-Bad LHSNZ"), !signal);
    EXPECT_FALSE(termination_types::takes(context::singular_step, k, "E-lhs singular"));
    EXPECT_FALSE(termination_types::takes(context::singular_step, k, "E-Left-hand side singular"));
  }
}

// The list names the open contexts: each item taken as 30 characters and
// compared with its case; a name that is no context's is left out, one
// opened twice is there twice.
TEST_F(ErrorContextTest, TheOpenContextsAreTheListsNamesOfContexts) {
  using termination_types::context;
  EXPECT_TRUE(termination_types::open_contexts().empty());
  termination_types::activate_error_handling("IsSlave");
  termination_types::activate_error_handling("outer");
  termination_types::activate_error_handling("QGMVEN1CLOS");
  termination_types::activate_error_handling("qgier_walk   ");
  // The name has 13 characters and the blanks bring it to 30, so the "x" stands at place 31, is
  // cut off, and the entry still counts as the singular step.
  termination_types::activate_error_handling("qgmveqb1_sing" + std::string(17, ' ') + "x");
  termination_types::activate_error_handling("qgprog_first_lu_store");
  termination_types::activate_error_handling("IsSlave");
  // Five of the seven entries remain, in the order they were activated: "outer" and the name in
  // capitals are left out, and the servant appears at both ends.
  EXPECT_EQ(termination_types::open_contexts(),
            (std::vector<context>{context::servant, context::expression_walk, context::singular_step,
                                  context::first_lu_store, context::servant}));
  // Goes the other way round: the name that opening each context enters in the list must lead back
  // to that same context and to no other.
  for (const context c : {context::servant, context::closure_analysis, context::first_lu_store,
                          context::expression_walk, context::singular_step}) {
    reset_run_state();
    termination_types::error_context open(c);
    EXPECT_EQ(termination_types::open_contexts(), std::vector<context>{c}) << termination_types::name_of(c);
  }
}

}  // namespace
