// Levels values around a simulation: which variables have them, the
// pre-simulation values from constants (1.0E10 in levres where a variable
// has none) and the post-simulation values by variable type, checked against
// the closed forms pre x (1 + r/100) and pre + r.
#include "multistep/levels_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

class LevelsValuesTest : public test_support::reset_around_each {
 protected:
  // Variables: a (2 components, levels 50, "p"), o (omitted), b (1, no
  // levels), c (2, levels 100, "c").
  void SetUp() override {
    reset_around_each::SetUp();
    auto& q = qbqgcom1::vars();
    q.numvc = q.mmnvc = 4;
    q.vcstat = std::vector<char>{'c', 'o', 'b', 'c'};
    q.ncp = std::vector<std::int32_t>{2, 5, 1, 2};
    q.vclev = std::vector<std::int32_t>{-1, -1, 0, -1};
    q.vclevc = std::vector<fixed_text::text<16>>{"50", "7", "", "100"};
  }
};

TEST_F(LevelsValuesTest, PreAndPostLevels) {
  std::vector<char> vclvc1(3, ' ');
  std::int32_t tlval = 0;
  std::string st(70, ' ');
  auto r = run_captured([&] { levels_values::qglevc(3, vclvc1, tlval, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(std::string(vclvc1.begin(), vclvc1.end()), "yny");
  EXPECT_EQ(tlval, 4);

  std::vector<float> levres(5, -1.0f), prelev(4, -1.0f), pstlev(4, -1.0f);
  r = run_captured([&] { levels_values::qgorlv(false, 6, 5, levres, 4, prelev, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(levres, (std::vector<float>{50, 50, 1.0E10f, 100, 100}));
  EXPECT_EQ(prelev, (std::vector<float>{50, 50, 100, 100}));

  // Results per column: a 10, -20; b 3; c 10, -20.
  const std::vector<float> endsol{10, -20, 3, 10, -20};
  const std::vector<char> bvctp{'p', 'c', 'c'};
  r = run_captured([&] { levels_values::qgfnlv(true, "post", bvctp, endsol, 4, prelev, pstlev, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(pstlev, (std::vector<float>{55, 40, 110, 80}));

  // Only the post call with jstpst is accepted.
  for (const auto& [jst, which, msg] : std::vector<std::tuple<bool, std::string, std::string>>{
           {true, "change", "E-Unexpected call to QGFNLV"}, {false, "post", "E-Unexpected call to QGFNLV"},
           {true, "pre ", "E-Unexpected WHICH"}}) {
    std::string s(70, ' ');
    r = run_captured([&] { levels_values::qgfnlv(jst, which, bvctp, endsol, 4, prelev, pstlev, s); });
    EXPECT_NE(r.out.find(msg), std::string::npos) << which << r.out;
  }
}

TEST_F(LevelsValuesTest, ConstantThatIsNoNumber) {
  qbqgcom1::vars().vclevc = std::vector<fixed_text::text<16>>{"fifty", "7", "", "100"};
  std::vector<float> levres(5), prelev(4);
  std::string st(70, ' ');
  const auto r = run_captured([&] { levels_values::qgorlv(false, 6, 5, levres, 4, prelev, st); });
  EXPECT_NE(r.out.find("E-VCLEVC conversion error"), std::string::npos) << r.out;
}

// The cumulative results into the variables' storage of the interpreting
// solver: a variable substituted out ("B") has a place there but no result,
// and gets zeros; a start position out of step stops.
TEST_F(LevelsValuesTest, ResultsIntoStorage) {
  auto& q = qbqgcom1::vars();
  q.vcstat = std::vector<char>{'c', 'B', 'b', 'c'};
  q.vcwkst = std::vector<std::int32_t>{1, 3, 8, 9, 11};
  qgbas1::vars().ismovrik = true;
  const std::vector<float> endsol{10, -20, 3, 10, -20};
  std::vector<float> simres(10, -1.0f);
  std::string st(70, ' ');
  auto r = run_captured([&] { levels_values::qgetsp(endsol, 10, simres, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(simres, (std::vector<float>{10, -20, 0, 0, 0, 0, 0, 3, 10, -20}));
  (*q.vcwkst)[2] = 7;
  r = run_captured([&] { levels_values::qgetsp(endsol, 10, simres, st); });
  EXPECT_NE(r.out.find("E-VCWKST/SimResStart problem"), std::string::npos) << r.out;
}

}  // namespace
