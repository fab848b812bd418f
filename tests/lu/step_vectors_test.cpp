// The vectors around a step's solve: the Newton shock, the total column of
// the shocked components, and the full solution vectors of the simulation
// and of a subtotal.
#include "lu/step_vectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "closure/closure_hooks.h"
#include "support/stop_capture.h"

namespace step_vectors_test {

using name = fixed_text::text<15>;

// The tests cover the vectors on both sides of a solve: qgnwsh sets the shock of the Newton
// variable, lncirh adds up shocked columns into one, and fulsln and qgfssb spread a solution over
// all components. The routines share a packed layout, in which each variable has a count and the
// values or component numbers of all variables follow one another. A value's place is therefore
// found by adding up the counts before it. Components and columns are numbered from 1.
class StepVectorsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepVectorsTest, NewtonShockAddedOrAlone) {
  const std::vector<name> names = {name("p"), name("$DEL_newton"), name("x")};
  // Variable 1 takes shocks 1 and 2, so the Newton variable, second in the list, owns shock 3,
  // which is index 2 of the array.
  const std::vector<std::int32_t> shcmp = {2, 1, 1};
  struct tc {
    std::string action;
    std::vector<name> names;
    std::vector<std::int32_t> shcmp;
    std::vector<float> want;
  };
  // "add" sets the Newton shock to 1 and keeps the others; the old 0.25 is replaced, not added to.
  // "only" also clears the others. The last row has the name in other letter case and in first
  // place, so index 0 changes.
  const tc cases[] = {
      {"add", names, shcmp, {0.5f, -1.0f, 1.0f, 7.0f}},
      {"only", names, shcmp, {0.0f, 0.0f, 1.0f, 0.0f}},
      {"add", {name("$del_Newton"), name("p")}, {1, 3}, {1.0f, -1.0f, 0.25f, 7.0f}},
  };
  for (const auto& c : cases) {
    std::vector<float> shock = {0.5f, -1.0f, 0.25f, 7.0f};
    if (c.names.front().trimmed() == "$del_Newton") shock[0] = 0.25f;
    // The call goes through the hook table, so this test also needs the hook to be filled in. The
    // refusals below call the routine directly.
    closure_hooks::call(closure_hooks::hooks().qgnwsh, "qgnwsh", c.action,
                        static_cast<std::int32_t>(c.names.size()), std::span<const name>(c.names),
                        std::span<const std::int32_t>(c.shcmp), 4, std::span<float>(shock), st_);
    EXPECT_EQ(shock, c.want) << c.action;
  }
  struct bad {
    std::string action;
    std::vector<name> names;
    std::int32_t tshock;
    const char* text;
  };
  // In the second row the Newton variable's shock 3 lies beyond the stated total of 2. In the
  // third the names and the total are good, so it is the unknown action that is refused.
  const bad refusals[] = {
      {"add", {name("p"), name("x")}, 4, "E-Newton variable not found"},
      {"add", names, 2, "E-NBEF problem"},
      {"drop", names, 4, "E-Unexpected ACTION"},
  };
  for (const auto& b : refusals) {
    std::vector<float> shock(4, 0.0f);
    const auto r = test_support::run_captured([&] {
      lu_vectors::qgnwsh(b.action, static_cast<std::int32_t>(b.names.size()), b.names, shcmp, b.tshock, shock, st_);
    });
    EXPECT_TRUE(r.stopped) << b.text;
    EXPECT_EQ(r.status, 4) << b.text;
    EXPECT_EQ(st_.substr(0, std::string(b.text).size()), b.text);
  }
}

TEST_F(StepVectorsTest, TotalColumnOfShockedComponents) {
  // Three variables of 2, 3 and 1 components (columns 1..6) over 3 rows.
  // Variable 1: no shock; variable 2: components 1 and 3 shocked; variable 3: all.
  const std::vector<std::int32_t> vectle = {2, 3, 1};
  const std::vector<std::int32_t> shockc = {0, 2, 1};
  // The list names components of variable 2 only. Variable 3 has a count equal to its size, which
  // means all its components, so it has no entry here. The three shocks belong in turn to columns
  // 3, 5 and 6.
  const std::vector<std::int32_t> shockl = {1, 3};
  const std::vector<float> shock = {2.0f, -1.0f, 0.5f};
  // Column j: entries (row, value).
  const std::vector<std::vector<std::pair<std::int32_t, float>>> cols = {
      {{1, 9.0f}}, {{2, 9.0f}}, {{1, 1.0f}, {3, 4.0f}}, {{2, 5.0f}}, {{1, 3.0f}}, {{1, 2.0f}, {2, 8.0f}}};
  std::vector<float> a;
  std::vector<std::int32_t> irn;
  // Column j owns the entries from colptr[j] up to but not including colptr[j + 1], counted from
  // 1. The six columns give 1, 2, 3, 5, 6, 7, 9.
  std::vector<std::int64_t> colptr = {1};
  for (const auto& c : cols) {
    for (const auto& [r, v] : c) {
      irn.push_back(r);
      a.push_back(v);
    }
    colptr.push_back(static_cast<std::int64_t>(a.size()) + 1);
  }
  // The 99s must be overwritten, not added to: the totals are 2 - 3 + 1 = 0, then 4 and 8.
  std::vector<float> sbtcol(3, 99.0f);
  std::vector<std::int32_t> nshcol(3);
  std::int32_t nshuse = -1, numrhs = -1;
  lu_vectors::lncirh(3, vectle, 3, shockc, 2, shockl, shock, a, irn, colptr, sbtcol, nshuse, nshcol, numrhs, st_);
  // Column 3 (variable 2, component 1) x 2; column 5 (component 3) x -1; column 6 x 0.5.
  EXPECT_EQ(sbtcol, (std::vector<float>{2.0f * 1.0f - 3.0f + 0.5f * 2.0f, 0.5f * 8.0f, 2.0f * 4.0f}));
  EXPECT_EQ(nshuse, 3);
  EXPECT_EQ(numrhs, 0);
  const std::vector<std::int32_t> none = {0, 0, 0};
  // With no shocks the column still has to be cleared, as it holds the 4 and 8 of the call before.
  lu_vectors::lncirh(3, vectle, 3, none, 0, {}, shock, a, irn, colptr, sbtcol, nshuse, nshcol, numrhs, st_);
  EXPECT_EQ(sbtcol, (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(nshuse, 0);
}

TEST_F(StepVectorsTest, FullSolutionOfTheSimulationAndOfASubtotal) {
  // Variable 1 (3 components): all endogenous. Variable 2 (4 components):
  // components 2 and 4 endogenous, 1 and 3 exogenous, 3 shocked.
  const std::vector<std::int32_t> ncomp = {3, 4}, endcmp = {3, 2}, excmp = {0, 2}, shcmp = {0, 1};
  // Variable 1 is wholly endogenous and so has no entries in endlst.
  const std::vector<std::int32_t> endlst = {2, 4}, exlst = {1, 3}, shlst = {3};
  // Solution values 1 to 3 go to variable 1, and 4 and 5 to components 2 and 4 of variable 2. Its
  // component 3 gets the shock 9, and component 1, exogenous without a shock, gets 0.
  const std::vector<float> endsol = {1, 2, 3, 4, 5}, shock = {9};
  std::vector<float> fulsol(7, -1.0f);
  lu_vectors::fulsln(2, ncomp, endcmp, excmp, shcmp, endlst, exlst, shlst, shock, endsol, fulsol);
  EXPECT_EQ(fulsol, (std::vector<float>{1, 2, 3, 0, 4, 9, 5}));

  // The same from the status letters: column 1 the simulation, column 2 a
  // subtotal that takes the shock, column 3 one that does not.
  const std::string c1 = "nnnxnsn", c2 = "xxxxxsx", c3 = "xxxxxxx";
  // The letters lie column after column, seven to each. The n's of column 1 say where the five
  // solution values go, as the other columns have none. The s in place 6 of column 2 brings in the
  // shock; column 3 has x there and gives 0.
  const std::string shenv = c1 + c2 + c3;
  for (std::int32_t ksub : {2, 3}) {
    std::vector<float> sub(7, -1.0f);
    lu_vectors::qgfssb(1, shock, 5, endsol, 7, 7, sub, ksub, shenv, st_);
    EXPECT_EQ(sub, (std::vector<float>{1, 2, 3, 0, 4, ksub == 2 ? 9.0f : 0.0f, 5})) << ksub;
  }
  std::vector<float> sub(7);
  // Six endogenous components are claimed, but column 1 has five n's.
  const auto r = test_support::run_captured([&] { lu_vectors::qgfssb(1, shock, 6, endsol, 7, 7, sub, 2, shenv, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Two unequal integers should have been equal"), std::string::npos) << r.out;
}

}  // namespace step_vectors_test
