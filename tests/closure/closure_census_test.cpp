// The census of closure, shock and subtotal statements: a table of Command
// files with what each tells the main program, and the statements left
// unmarked for the readers that come later.
#include "closure/closure_census.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "support/cmf_store_fixture.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace {

class ClosureCensusTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(ClosureCensusTest, ClosureShocksAndValuesTheyNeed) {
  struct tc {
    std::vector<std::string> statements;
    bool doclos, doshck, isfnlv;
  };
  const tc cases[] = {
      {{"method = euler ;", "shock p = 1 ;"}, false, false, false},  // no closure: shocks not looked at
      {{"exogenous p ;", "rest endogenous ;"}, true, false, false},
      {{"take p ;", "shock p = 1 ;"}, true, true, false},
      {{"swap p = x ;", "ashock p = 2 ;"}, true, true, false},
      {{"exogenous p ;", "final_level p = 3 ;"}, true, true, true},
      {{"exogenous p ;", "tpercent_change p = 3 ;"}, true, true, true},
      {{"exogenous p ;", "shock p = 2 RATE% ;"}, true, true, true},
      {{"exogenous p ;", "shock p = 2 % ;"}, true, true, false},
      {{"exogenous p ;", "shock p = 1 ;", "tshock x = Coefficient C ;"}, true, true, true},
      {{"exogenous p ;", "shock p = select from coefficient C ;"}, true, true, true},
      {{"exogenous p ;", "shock p = select from file f ;"}, true, true, false},
      {{"exogenous p ;", "shock p coefficient ;"}, true, true, false},  // no "=": passed over
      // The value part ends before the words looked for: nothing read past ";".
      {{"exogenous p ;", "shock p = select ;"}, true, true, false},
      {{"exogenous p ;", "shock p = select from ;"}, true, true, false},
      {{"exogenous p ;", "shock p = ;"}, true, true, false},
      {{"exogenous p ;", "ashock p = \"a b\" coefficient ;"}, true, true, false},  // a quoted word is one word
  };
  for (const auto& c : cases) {
    reset_run_state();
    test_support::fill_cmf_store(c.statements);
    auto& cm = krcm::vars();
    const std::vector<std::int32_t> before(cm.cmst->begin(), cm.cmst->begin() + cm.ncm);
    bool doclos = false, doshck = false, isfnlv = false;
    closure_census::qgclos(doclos, doshck, isfnlv, krcm::store(), st_);
    const std::string what = c.statements.back();
    EXPECT_EQ(doclos, c.doclos) << what;
    EXPECT_EQ(doshck, c.doshck) << what;
    EXPECT_EQ(isfnlv, c.isfnlv) << what;
    // Every statement is left for the readers.
    EXPECT_EQ(std::vector<std::int32_t>(cm.cmst->begin(), cm.cmst->begin() + cm.ncm), before) << what;
  }
}

TEST_F(ClosureCensusTest, AutomaticHomogeneitySimulationNeedsAll) {
  test_support::fill_cmf_store({"method = euler ;"});
  qgbas1::vars().autohomosimtodo = 'r';
  bool doclos = false, doshck = false, isfnlv = false;
  closure_census::qgclos(doclos, doshck, isfnlv, krcm::store(), st_);
  EXPECT_TRUE(doclos && doshck && isfnlv);
}

TEST_F(ClosureCensusTest, SubtotalsCountedOnlyInASimulationWithACommandFile) {
  test_support::fill_cmf_store(
      {"subtotal p = food price ;", "exogenous p ;", "SUBTOTAL x = other ;", "subtotal p = taken ;"});
  auto& cm = krcm::vars();
  (*cm.cmst)[3] = -(*cm.cmst)[3];  // a statement already taken is not counted
  qgdebg::set(qgdebg::table_capacities, 1);
  struct tc {
    bool iscmdf, pgdsim;
    std::int32_t count;
  };
  for (const tc c : {tc{true, true, 2}, tc{false, true, 0}, tc{true, false, 0}}) {
    std::int32_t nsubto = -1;
    const auto r = test_support::run_captured([&] {
      closure_census::qgcsbt(c.iscmdf, c.pgdsim, krcm::store(), nsubto, qgdebg::mmdebg, qgdebg::vars().debg, st_);
    });
    EXPECT_EQ(nsubto, c.count);
    EXPECT_NE(r.out.find(" NSUBTO=" + std::to_string(c.count)), std::string::npos) << r.out;
  }
  EXPECT_GT((*cm.cmst)[0], 0);  // looking at the first word takes nothing
}

}  // namespace
