// The closure rules of the complementarity variables: every model starts its
// closure with every letter "u" and every count 0; the variables added for a
// complementarity take their fixed places; such a model needs a Command file.
#include "complementarity/closure_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/complementarity_table.h"

namespace {

using test_support::run_captured;
using text15 = fixed_text::text<15>;

class ComplementarityClosureTest : public test_support::reset_around_each {
 protected:
  // Model variables 1 p, 2 cdum, 3 cexp, 4 lbd, 5 sub (substituted out).
  std::vector<text15> vcnam = {text15("p"), text15("cdum"), text15("cexp"), text15("lbd"), text15("sub")};
  std::vector<char> vcstat = {'c', 'c', 'c', 'c', 's'};
  // Condensed: cexp (2), p (3), cdum (2), lbd (2), $del_Comp (1).
  std::vector<text15> cvcnam = {text15("cexp"), text15("P"), text15("cdum"), text15("lbd"), text15("$del_Comp")};
  std::vector<std::int32_t> cvcncp = {2, 3, 2, 2, 1};
  std::vector<std::int32_t> excmp = std::vector<std::int32_t>(5, 7), endcmp = std::vector<std::int32_t>(5, 7);
  std::string subset = std::string(12, '#');
  std::string errmes = std::string(70, ' ');

  test_support::run_result rules(bool iscmdf, std::int32_t dsset = 12) {
    return run_captured([&] {
      complementarity_closure::qgcpbc(5, vcnam, vcstat, 5, cvcnam, cvcncp, excmp, endcmp, dsset, 1, subset, iscmdf,
                                      errmes);
    });
  }
  // One complementarity: dummy cdum, expression cexp, lower bound lbd, no upper.
  void one_complementarity(std::int32_t dummy = 2) {
    mvcomp::qgalcp("p", 1, errmes);
    auto& cp = mvcomp::vars();
    cp.numcp = 1;
    auto v = mvcomp::cpint_view();
    v(7, 1) = dummy;
    v(4, 1) = 3;
    v(9, 1) = 4;
    v(11, 1) = 0;
  }
};

TEST_F(ComplementarityClosureTest, WithoutComplementaritiesEveryLetterIsUndecided) {
  const auto res = rules(false);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(subset, "#uuuuuuuuuu#");  // the first sksset letters and those past ncol stay
  EXPECT_EQ(excmp, std::vector<std::int32_t>(5, 0));
  EXPECT_EQ(endcmp, std::vector<std::int32_t>(5, 0));
  EXPECT_EQ(res.out, "");
  // sksset + ncol beyond dsset.
  const auto small = rules(false, 10);
  EXPECT_TRUE(small.stopped);
  EXPECT_EQ(errmes.substr(0, 24), "E-DSSET not large enough");
}

TEST_F(ComplementarityClosureTest, ComplementarityVariablesTakeTheirPlaces) {
  one_complementarity();
  const auto res = rules(true);
  ASSERT_FALSE(res.stopped) << res.out;
  // cexp n, p u, cdum x, lbd n, $del_Comp x.
  EXPECT_EQ(subset, "#nnuuuxxnnx#");
  EXPECT_EQ(excmp, (std::vector<std::int32_t>{0, 0, 2, 0, 1}));
  EXPECT_EQ(endcmp, (std::vector<std::int32_t>{2, 0, 0, 2, 0}));
  EXPECT_NE(res.out.find(" (All components of complementarity variable \"cdum\"\n   automatically set exogenous.)"),
            std::string::npos)
      << res.out;

  reset_run_state();
  one_complementarity();
  const auto batch = rules(false);
  EXPECT_TRUE(batch.stopped);
  EXPECT_EQ(errmes.substr(0, 27), "E-Command file must be used");

  reset_run_state();
  one_complementarity(5);  // a dummy variable substituted out
  const auto out = rules(true);
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("But variable \"sub\" is not in the condensed system."), std::string::npos) << out.out;
}

}  // namespace
