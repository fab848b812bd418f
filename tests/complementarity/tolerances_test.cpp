/*
 * Checks how qgcpbt turns complementarity tolerance statements into an expression and a variable
 * tolerance for each of three complementarities. Each run fills the statement store, calls the
 * routine with stops caught, and reads the two tolerance arrays back from the shared mvcomp
 * tables. Named statements win over those for all, and the default of 2.0E-5 fills what is left.
 * Two statements that set the same kind of tolerance for the same target are a conflict and stop
 * the run.
 */
#include "complementarity/tolerances.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/complementarity_table.h"
#include "tables/krcm.h"

namespace {

using test_support::run_captured;
using test_support::run_result;

// Three complementarities: "C1", "Other" and "c3" (names in positions 4-23).
class CpToleranceTest : public test_support::reset_around_each {
 protected:
  // Both tolerances start at -1, which no case expects, so an entry that the routine fails to fill
  // shows up. The call to qgalcp has to precede the loop, which writes through the table pointers.
  void SetUp() override {
    reset_before_each::SetUp();
    std::string errmes(70, ' ');
    mvcomp::qgalcp("p", 3, errmes);
    auto& cp = mvcomp::vars();
    cp.numcp = 3;
    const std::array<std::string, 3> names{"C1", "Other", "c3"};
    for (std::size_t k = 0; k < 3; ++k) {
      (*cp.cpchar)[k] = "Lsa" + fixed_text::pad(names[k], 20) + "0.0";
      (*cp.cpeactol)[k] = -1.0f;
      (*cp.cpbactol)[k] = -1.0f;
    }
  }

  // The statements go into the store even when iscmdf is false, so that a test can tell statements
  // that are ignored from statements that are absent.
  run_result run(const std::vector<std::string>& statements, bool iscmdf = true) {
    test_support::fill_cmf_store(statements);
    return run_captured([&] { complementarity::qgcpbt(iscmdf, krcm::store(), errmes); });
  }

  // Copies the three values out, so that a case can compare them in one go.
  static std::array<float, 3> expr() {
    const auto& v = *mvcomp::vars().cpeactol;
    return {v[0], v[1], v[2]};
  }
  static std::array<float, 3> var() {
    const auto& v = *mvcomp::vars().cpbactol;
    return {v[0], v[1], v[2]};
  }

  std::string errmes = std::string(70, ' ');
};

TEST_F(CpToleranceTest, EachToleranceComesFromTheMostSpecificStatement) {
  constexpr float d = 2.0E-5f;
  // In the row with OTHER, the combined statement gives the second entry 7e-7 twice. The
  // expression statement for all then fills only the first and third with 2e-2. C3 has its own
  // variable tolerance of 1e-2, and nothing sets the one of C1, which gets the default.
  const struct {
    std::vector<std::string> statements;
    std::array<float, 3> expression, variable;
  } cases[] = {
      {{}, {d, d, d}, {d, d, d}},
      {{"complementarity tolerance = 1.0E-6 ;"}, {1e-6f, 1e-6f, 1e-6f}, {1e-6f, 1e-6f, 1e-6f}},
      // A named expression statement is taken after the combined one for all.
      {{"complementarity expression_tolerance = 1.0E-4 C1 ;", "complementarity tolerance = 1.0E-6 ;"},
       {1e-4f, 1e-6f, 1e-6f},
       {1e-6f, 1e-6f, 1e-6f}},
      // Expression and variable statements for all do not conflict; the
      // combined default fills neither.
      {{"complementarity expression_tolerance = 3e-3 ;", "complementarity variable_tolerance = 4e-3 ;"},
       {3e-3f, 3e-3f, 3e-3f},
       {4e-3f, 4e-3f, 4e-3f}},
      // Only one kind for all: the other kind keeps the default.
      {{"complementarity variable_tolerance = 0.5 ;"}, {d, d, d}, {0.5f, 0.5f, 0.5f}},
      // Names match ignoring case; a combined named statement sets both.
      {{"complementarity tolerance = 7e-7 OTHER ;", "complementarity variable_tolerance = 1e-2 C3 ;",
        "complementarity expression_tolerance = 2e-2 ;"},
       {2e-2f, 7e-7f, 2e-2f},
       {d, 7e-7f, 1e-2f}},
      // Statements with other words are not looked at.
      {{"complementarity redo_steps = no ;", "complementarity tolerance = 1 ;"}, {1, 1, 1}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    // Puts the tolerances back to -1, so that no row passes on values left by the row before.
    SetUp();
    const run_result r = run(c.statements);
    ASSERT_FALSE(r.stopped) << r.out;
    // Compared exactly: the number read from the text has to give the same single precision value
    // as the literal.
    EXPECT_EQ(expr(), c.expression) << testing::PrintToString(c.statements);
    EXPECT_EQ(var(), c.variable) << testing::PrintToString(c.statements);
  }
}

TEST_F(CpToleranceTest, WithoutCommandFileNoStatementIsTaken) {
  const run_result r = run({"complementarity tolerance = 1.0E-6 ;"}, false);
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(expr(), (std::array<float, 3>{2e-5f, 2e-5f, 2e-5f}));
  EXPECT_EQ(var(), (std::array<float, 3>{2e-5f, 2e-5f, 2e-5f}));
  // A value above zero marks the statement as still waiting in the store.
  EXPECT_GT((*krcm::vars().cmst)[0], 0) << "the statement was taken";
}

TEST_F(CpToleranceTest, WrongStatementsStopWithTheirMessages) {
  // A combined statement counts as setting both kinds, so an expression statement for the same
  // name conflicts with it. The message names the kind that was already set and spells the name as
  // the table does: "other" in the statement is reported as "Other". A name that is not found is
  // shown as it was typed.
  const struct {
    std::vector<std::string> statements;
    std::string status, message;
  } cases[] = {
      {{"complementarity expression_tolerance = 1e-3 ;", "complementarity expression_tolerance = 1e-4 ;"},
       "E-conflict in setting complementarity tolerance",
       " Complementarity expression_tolerance has already been set."},
      {{"complementarity variable_tolerance = 1e-3 ;", "complementarity tolerance = 1e-4 ;"},
       "E-conflict in setting complementarity tolerance",
       " Complementarity variable_tolerance has already been set."},
      {{"complementarity tolerance = 1e-3 ;", "complementarity tolerance = 1e-4 ;"},
       "E-conflict in setting complementarity tolerance", " Complementarity tolerance has already been set."},
      {{"complementarity tolerance = 1e-3 c1 ;", "complementarity expression_tolerance = 1e-4 C1 ;"},
       "E-conflict in setting complementarity tolerance",
       " Complementarity expression_tolerance for complementarity C1 has already been set."},
      {{"complementarity variable_tolerance = 1e-3 Other ;", "complementarity variable_tolerance = 1e-4 other ;"},
       "E-conflict in setting complementarity tolerance",
       " Complementarity variable_tolerance for complementarity Other has already been set."},
      {{"complementarity tolerance = small ;"}, "E-real value complementarity tolerance not valid",
       " Expected real value for complementarity tolerance"},
      {{"complementarity expression_tolerance = ;"}, "E-real value complementarity tolerance not valid",
       " Expected real value for complementarity tolerance"},
      {{"complementarity variable_tolerance = 1e-3 nosuch ;"}, "E-Complementarity name not found",
       " Complementarity name \"nosuch\" not in model"},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp does not touch this member, so the status of the previous row is blanked here.
    errmes.assign(70, ' ');
    const run_result r = run(c.statements);
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(fixed_text::trim_right(errmes), c.status);
    // The added line end makes sure that nothing follows the message on its line.
    EXPECT_NE(r.out.find(c.message + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("QGCPBT"), std::string::npos) << r.out;
  }
}

}  // namespace
