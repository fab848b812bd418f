// The pattern that the own path's reuse of pivots keeps: what widen appends
// and remembers over a sequence of steps, against sets of positions kept
// here step by step.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "lu/reuse_pattern.h"
#include "support/run_state_fixture.h"

namespace {

using position = std::pair<std::int32_t, std::int32_t>;  // (row, column)

class ReusePattern : public test_support::reset_around_each {};

// One step: the left-hand side's entries, the zeros the equations noted, and
// the arrays widen works on (room for `room` entries).
struct step {
  std::vector<position> entries, zeros;
  bool reuse = true;
  std::vector<std::int32_t> matching;
  std::int64_t room = 1000;
};

struct result {
  std::int32_t ne = 0;
  std::vector<position> appended;
  bool zero_values = true;
};

result run(std::int32_t n, const step& s) {
  std::vector<float> a(static_cast<std::size_t>(s.room) + 1, 7.0f);
  std::vector<std::int32_t> irn(a.size(), -1), jcn(a.size(), -1);
  for (std::size_t k = 0; k < s.entries.size(); ++k) {
    a[k] = 1.0f + static_cast<float>(k);
    irn[k] = s.entries[k].first;
    jcn[k] = s.entries[k].second;
  }
  reuse_pattern::forget_zeros();
  for (const auto& z : s.zeros) reuse_pattern::note_zero(z.first, z.second);
  const auto ne0 = static_cast<std::int32_t>(s.entries.size());
  result r;
  r.ne = reuse_pattern::widen(n, ne0, s.room, a.data(), irn.data(), jcn.data(), s.reuse, s.matching);
  for (std::int32_t k = ne0; k < r.ne; ++k) {
    r.appended.emplace_back(irn[static_cast<std::size_t>(k)], jcn[static_cast<std::size_t>(k)]);
    if (a[static_cast<std::size_t>(k)] != 0.0f) r.zero_values = false;
  }
  // The entries themselves are left as they were.
  for (std::size_t k = 0; k < s.entries.size(); ++k) EXPECT_EQ(a[k], 1.0f + static_cast<float>(k));
  return r;
}

std::set<position> as_set(const std::vector<position>& v) { return {v.begin(), v.end()}; }

TEST_F(ReusePattern, AppendsTheRememberedAndNotedPositionsTheStepLacksOnce) {
  // Order 4. Each step lists what widen must append, worked out by hand from
  // the union of the patterns since reuse (re)started.
  struct row {
    const char* what;
    step s;
    std::set<position> expect;
  };
  const std::vector<position> base = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 2}};
  const row rows[] = {
      {"first step: nothing appended, its noted zeros remembered (repeats, entries and positions out of "
       "range left out)",
       {base, {{3, 1}, {3, 1}, {2, 2}, {0, 1}, {5, 2}, {2, 9}}, false, {}},
       {}},
      {"an entry vanished and a new one appeared: the vanished one comes back",
       {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 1}}, {}, true, {}},
       {{1, 2}, {3, 1}}},
      {"a remembered position on the saved matching is not put back",
       {{{1, 1}, {3, 3}, {4, 4}, {1, 2}}, {}, true, {1, 2, 3, 4}},
       {{3, 1}, {4, 1}}},
      {"reuse not attempted: nothing appended, the union restarts with the noted zeros",
       {{{1, 1}, {3, 3}, {4, 4}, {1, 2}}, {{2, 2}}, false, {1, 2, 3, 4}},
       {}},
      {"after the restart only that step's pattern is remembered",
       {{{1, 1}, {3, 3}, {4, 4}}, {}, true, {}},
       {{1, 2}, {2, 2}}},
  };
  for (const auto& r : rows) {
    const auto got = run(4, r.s);
    EXPECT_EQ(as_set(got.appended), r.expect) << r.what;
    EXPECT_EQ(got.appended.size(), r.expect.size()) << r.what;  // each once
    EXPECT_EQ(got.ne, static_cast<std::int32_t>(r.s.entries.size() + r.expect.size())) << r.what;
    EXPECT_TRUE(got.zero_values) << r.what;
    EXPECT_EQ(reuse_pattern::vars().appended, static_cast<std::int64_t>(r.expect.size())) << r.what;
  }
}

TEST_F(ReusePattern, WithoutRoomNothingIsAppendedButTheUnionIsRemembered) {
  run(3, {{{1, 1}, {2, 2}, {3, 3}}, {{1, 3}, {2, 1}}, false, {}, 5});  // 3 + 2 fit in 5
  const auto tight = run(3, {{{1, 1}, {2, 2}, {3, 3}}, {{3, 2}}, true, {}, 5});  // 3 + 3 do not
  EXPECT_EQ(tight.ne, 3);
  EXPECT_TRUE(tight.appended.empty());
  const auto roomy = run(3, {{{1, 1}, {2, 2}, {3, 3}}, {}, true, {}, 100});
  EXPECT_EQ(as_set(roomy.appended), (std::set<position>{{1, 3}, {2, 1}, {3, 2}}));
}

TEST_F(ReusePattern, TheZerosOfATransposedLeftHandSideAreTransposed) {
  std::vector<float> a(10, 1.0f);
  std::vector<std::int32_t> irn = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, jcn = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
  reuse_pattern::note_zero(1, 3);  // (1, 3) of the left-hand side is (3, 1) of its transpose
  const auto ne = reuse_pattern::widen(3, 3, 10, a.data(), irn.data(), jcn.data(), true, {}, true);
  ASSERT_EQ(ne, 4);
  EXPECT_EQ(irn[3], 3);
  EXPECT_EQ(jcn[3], 1);
  EXPECT_EQ(a[3], 0.0f);
}

TEST_F(ReusePattern, AnotherOrderStartsAfresh) {
  run(3, {{{1, 1}, {2, 2}, {3, 3}}, {{1, 3}}, false, {}});
  const auto other = run(4, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}, true, {}});
  EXPECT_TRUE(other.appended.empty());
}

}  // namespace
