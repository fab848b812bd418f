#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "values/subset_relations.h"

namespace {

using subset_relations::qgords;
using subset_relations::qgss2bs;
using test_support::run_captured;

// Sets 1 COM (4 elements), 2 C24 (c2 c4) in COM, 3 T (type "i"), 4 T2 in T
// with offset 5, 5 ONE (c4) in C24.
class SubsetPositionsTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
  void SetUp() override {
    reset_run_state();
    auto& t = qbqgcom1::vars();
    t.numst = 5;
    t.stnam.emplace();
    for (const char* n : {"COM", "C24", "T", "T2", "ONE"}) t.stnam->emplace_back(n);
    t.sttp = std::vector<char>{'n', 'n', 'i', 'i', 'n'};
    t.stpostsim = std::vector<char>{'n', 'n', 'n', 'n', 'n'};
    t.numss = 3;
    t.ssltsn = std::vector<std::int32_t>{2, 4, 5};
    t.ssbgsn = std::vector<std::int32_t>{1, 3, 2};
    t.ssmpst = std::vector<std::int64_t>{1, 3, 3, 4};
    t.ssios = std::vector<std::int64_t>{0, 5, 0};
    mvinc6::vars().ssmp = std::vector<std::int64_t>{2, 4, 2};
  }
};

TEST_F(SubsetPositionsTest, PositionsInTheBigSet) {
  struct row {
    std::int32_t pos, small, big;
    std::int64_t expected;
  };
  const std::vector<row> rows = {
      {2, 2, 1, 4},  // c4 of C24 is the fourth element of COM
      {1, 2, 1, 2},
      {3, 4, 3, 8},  // an intertemporal subset: its offset
      {1, 5, 2, 2},  // c4 of ONE is the second of C24
      {3, 1, 1, 3},  // the same set
  };
  for (const auto& r : rows) {
    std::int64_t p = 0;
    const auto res = run_captured([&] { qgss2bs(r.pos, r.small, r.big, 3, p, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(p, r.expected) << r.small << " " << r.pos;
  }
}

TEST_F(SubsetPositionsTest, OnlyDeclaredPairsCount) {
  std::int64_t p = 0;
  // ONE is in COM only through C24: not a declared pair.
  auto res = run_captured([&] { qgss2bs(1, 5, 1, 3, p, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_NE(res.out.find("Set \"ONE\" is not a subset of set \"COM\"."), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("E-Not a subset"), std::string::npos) << res.out;
  // Declarations beyond the number to use are not looked at.
  reset_run_state();
  SetUp();
  errmes.assign(70, ' ');
  res = run_captured([&] { qgss2bs(1, 5, 2, 2, p, errmes); });
  EXPECT_TRUE(res.stopped);
}

TEST_F(SubsetPositionsTest, SetNumbersWithoutThePostSimSets) {
  std::vector<std::int32_t> ord(4, -1);
  qgords(4, 4, std::vector<char>{'n', 'y', 'n', 'n'}, ord, errmes);
  EXPECT_EQ(ord, (std::vector<std::int32_t>{1, 0, 2, 3}));
  const auto res = run_captured([&] { qgords(2, 2, std::vector<char>{'n', 'x'}, ord, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Unexpected STPOSTSIM: x"), std::string::npos) << res.out;
}

}  // namespace
