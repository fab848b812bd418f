#include "values/subset_relations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"

namespace {

using subset_relations::chain_caller;
using subset_relations::qbsmis;
using test_support::run_captured;

class SubsetRelationsTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
  std::vector<std::int32_t> chain = std::vector<std::int32_t>(6, -1);

  struct result {
    bool answer = false;
    std::int32_t level = -1;
  };
  result ask(std::int32_t s1, std::int32_t s2, const std::vector<std::int32_t>& small,
             const std::vector<std::int32_t>& big, std::string_view dname, bool ignore = false) {
    result r;
    const auto n = static_cast<std::int32_t>(small.size());
    qbsmis(s1, s2, ignore, n, n, small, big, r.answer, r.level, 6, dname, 1, chain, errmes);
    return r;
  }
};

// Sets 1 = A, 2 = B, 3 = C.
TEST_F(SubsetRelationsTest, SameSetDeclaredPairAndChains) {
  const auto same = ask(2, 2, {1}, {2}, "other");
  EXPECT_TRUE(same.answer);
  EXPECT_EQ(same.level, 0);
  EXPECT_EQ(chain, std::vector<std::int32_t>(6, -1));

  // A in B (declaration 1), B in C (declaration 2).
  const auto pair = ask(2, 3, {1, 2}, {2, 3}, "other");
  EXPECT_TRUE(pair.answer);
  EXPECT_EQ(pair.level, 1);
  EXPECT_EQ(chain[1], 2);  // after the one skipped entry

  // A in C only through B: found by the chain caller alone.
  EXPECT_FALSE(ask(1, 3, {1, 2}, {2, 3}, "other").answer);
  const auto through = ask(1, 3, {1, 2}, {2, 3}, chain_caller);
  EXPECT_TRUE(through.answer);
  EXPECT_EQ(through.level, 2);
  EXPECT_EQ(chain[1], 1);
  EXPECT_EQ(chain[2], 2);
  EXPECT_EQ(chain[0], -1);

  // A in B, B in A, B in C: the walk never returns to A and finds A in C through B.
  const auto loop = ask(1, 3, {1, 2, 2}, {2, 1, 3}, chain_caller);
  EXPECT_TRUE(loop.answer);
  EXPECT_EQ(loop.level, 2);
  EXPECT_EQ(chain[1], 1);
  EXPECT_EQ(chain[2], 3);

  // A declaration with big set 0 is never used; no path: false.
  EXPECT_FALSE(ask(1, 3, {1, 2}, {0, 3}, chain_caller).answer);
  // A dead end first (A in D, D nowhere), then A in B, B in C.
  const auto backtrack = ask(1, 3, {1, 1, 2}, {4, 2, 3}, chain_caller);
  EXPECT_TRUE(backtrack.answer);
  EXPECT_EQ(chain[1], 2);
  EXPECT_EQ(chain[2], 3);
}

TEST_F(SubsetRelationsTest, PostSimDeclarationsAreLeftOutWhenAsked) {
  auto& t = qbqgcom1::vars();
  t.sspostsim.emplace(std::vector<char>{'y', 'n'});
  // Declarations 1 and 2 both say A in B; 1 is of the post-sim part.
  auto r = ask(1, 2, {1, 1}, {2, 2}, "other", true);
  EXPECT_TRUE(r.answer);
  EXPECT_EQ(chain[1], 2);
  r = ask(1, 2, {1, 1}, {2, 2}, "other", false);
  EXPECT_EQ(chain[1], 1);
  // A flag that is neither y nor n stops the run.
  t.sspostsim.emplace(std::vector<char>{'?', 'n'});
  const auto res = run_captured([&] { ask(1, 2, {1, 1}, {2, 2}, "other", true); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), "E-Invalid value for SSPOSTSIM");
}

TEST_F(SubsetRelationsTest, AChainLongerThanTheArrayStops) {
  // A in B, B in C, C in D; ask A in D with room for two steps only.
  std::vector<std::int32_t> small = {1, 2, 3};
  std::vector<std::int32_t> big = {2, 3, 4};
  std::vector<std::int32_t> shortc(2, 0);
  bool answer = false;
  std::int32_t level = 0;
  const auto res = run_captured([&] {
    qbsmis(1, 4, false, 3, 3, small, big, answer, level, 2, chain_caller, 0, shortc, errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("MSSDEC declared in KRBAS1"), std::string::npos) << res.out;
}

}  // namespace
