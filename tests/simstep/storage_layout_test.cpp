// The layout of the variable work store and the Data Work file, and the
// spreading of a compact results vector over the layout.
#include "simstep/storage_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

namespace sl = storage_layout;

// Checks how sizes and status letters become start positions, and how a compact vector is spread
// over those positions. The layout tests hand `layout_core` small hand-sized tables and compare
// the start arrays and returned totals. The spreading test feeds `spread_core` a vector without
// gaps and looks at which slots change. Outputs are prefilled with -1, so an untouched slot can be
// told from a written 0. Refused calls run under `run_captured`, and their message is read back
// from the blank-filled `st_`.
class StorageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(StorageLayoutTest, VariablesWithResultsLieOneAfterAnother) {
  // Sizes 4, 1 and 6 separated by an omitted variable.
  const std::vector<char> vcstat = {'c', 'b', 'o', 'B'};
  const std::vector<std::int64_t> vcsize = {4, 1, 9, 6};
  // Two updated coefficients (records 3 and 2), one not updated.
  const std::vector<char> csiufm = {'y', 'n', 'y'}, cspostsim = {'n', 'n', 'n'};
  const std::vector<std::int64_t> cssize = {10, 99, 7}, csrecords = {3, 5, 2};
  std::vector<std::int64_t> dwkpos(3, -1);
  // One entry more than there are variables: the last one receives the position just past the
  // final result.
  std::vector<std::int32_t> vcwkst(5, -1);
  sl::layout_flags f;
  f.xmnrow = 100;
  const auto t = sl::layout_core(f, {csiufm, cspostsim, cssize, csrecords, vcstat, vcsize}, dwkpos, vcwkst, st_);
  // Starts are 1-based running sums: 1, 1+4=5, 5+1=6, and 6+6=12 as the end. The omitted variable
  // gets 0 and its size 9 moves nothing.
  EXPECT_EQ(vcwkst, (std::vector<std::int32_t>{1, 5, 0, 6, 12}));
  // Positions advance by record counts, not sizes: the third coefficient starts at 1+3=4, and the
  // one not updated gets 0.
  EXPECT_EQ(dwkpos, (std::vector<std::int64_t>{1, 0, 4}));
  // Only updated coefficients count, 10+7; the 99 of the other also stays out of the maximum
  // below.
  EXPECT_EQ(t.tpucmi8, 17);
  EXPECT_EQ(t.maxucsize, 10);
  EXPECT_EQ(t.xsmresi8, 11);
  EXPECT_EQ(t.numcbval, 5);
  EXPECT_EQ(t.numrowbs, 101);

  // No variable with results, no updated coefficient.
  const std::vector<char> none = {'o', 's'}, no = {'n'};
  std::vector<std::int32_t> w(3, -1);
  std::vector<std::int64_t> d(1, -1);
  const auto t0 = sl::layout_core(f, {no, no, std::vector<std::int64_t>{5}, std::vector<std::int64_t>{1}, none,
                                      std::vector<std::int64_t>{2, 3}},
                                  d, w, st_);
  // With nothing laid out the end entry is still written, as 1, so end minus 1 gives zero results.
  EXPECT_EQ(w, (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(d, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(t0.tpucmi8, 0);
  EXPECT_EQ(t0.maxucsize, 0);
}

TEST_F(StorageLayoutTest, GatesAndRefusals) {
  const std::vector<char> vcstat = {'c'}, csiufm = {'y'}, post = {'n'}, postsim = {'y'};
  const std::vector<std::int64_t> one = {3};
  std::vector<std::int64_t> dwkpos(1, -1);
  std::vector<std::int32_t> vcwkst(2, -1);
  // runtcs false for "qg": totals, no positions.
  sl::layout_flags f;
  f.runtcs = false;
  f.didpre = false;
  const auto t = sl::layout_core(f, {csiufm, post, one, one, vcstat, one}, dwkpos, vcwkst, st_);
  EXPECT_EQ(t.tpucmi8, 3);
  EXPECT_EQ(t.xsmresi8, 3);
  // Both entries keep their prefill, which shows that the start array was not written.
  EXPECT_EQ(vcwkst, (std::vector<std::int32_t>{-1, -1}));

  struct tc {
    const char* what;
    sl::layout_flags flags;
    std::vector<char> cspostsim;
    std::vector<std::int64_t> vcsize;
    const char* text;
    int status;
  };
  // Same switches as the accepted call above; only the caller differs, and that alone turns it
  // into a refusal.
  sl::layout_flags mv_nopre;
  mv_nopre.caller = "mv";
  mv_nopre.didpre = false;
  mv_nopre.runtcs = false;
  sl::layout_flags share;
  share.ucshm = true;
  const tc cases[] = {
      {"mv without preliminary pass", mv_nopre, post, one, "E-Expect DIDPRE to be true here", 4},
      {"shared updated coefficients", share, post, one, "E-Expect UCSHM to be false", 4},
      {"post-simulation update", {}, postsim, one, "E-Expect TPUCMI8=XUCMEM", 4},
      // Results past the 4-byte range are refused, not wrapped round.
      {"results beyond 4 bytes", {}, post, {std::int64_t{std::numeric_limits<std::int32_t>::max()}},
       "exceeds the 4-byte integer range", 1},
  };
  // The overflow case has one variable of 2147483647 results: that count still fits in 4 bytes,
  // but the end entry, one higher, does not.
  for (const auto& c : cases) {
    reset_run_state();
    // Blanked again so that a message left by the previous case cannot satisfy the search.
    st_ = std::string(70, ' ');
    const auto r = test_support::run_captured(
        [&] { sl::layout_core(c.flags, {csiufm, c.cspostsim, one, one, vcstat, c.vcsize}, dwkpos, vcwkst, st_); });
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_NE(st_.find(c.text), std::string::npos) << c.what << ": " << st_;
  }
}

// The layout has 2+3+1+2=8 slots: 1-2, 3-5, 6 and 7-8. The 'x' variable takes none, despite its
// size 7.
TEST_F(StorageLayoutTest, SpreadingACompactVector) {
  const std::vector<char> vcstat = {'c', 'b', 'x', 'c', 'B'};
  const std::vector<std::int64_t> vcsize = {2, 3, 7, 1, 2};
  const std::vector<float> orig = {1, 2, 3, 4, 5, 6};
  struct tc {
    const char* action;
    std::vector<float> want;
  };
  // Action "c" fills only the 'c' variables, so the third value lands in slot 6 beyond the 'b'
  // gap. Action "b" fills 'c' and 'b' alike and uses all six values. Neither touches the 'B'
  // slots.
  const tc cases[] = {
      {"c", {1, 2, -1, -1, -1, 3, -1, -1}},
      {"b", {1, 2, 3, 4, 5, 6, -1, -1}},
  };
  for (const auto& c : cases) {
    std::vector<float> final(8, -1.0f);
    sl::spread_core(c.action, vcstat, vcsize, orig, final, st_);
    EXPECT_EQ(final, c.want) << c.action;
  }
  struct bad {
    const char* action;
    std::size_t orig_len, final_len;
    const char* text;
  };
  // Action "b" needs six input values, so five are too few; five output slots cannot hold them
  // either.
  for (const auto& b : {bad{"x", 6, 8, "E-Unexpected ACTION"}, bad{"b", 5, 8, "E-Results vector too short"},
                        bad{"b", 6, 5, "E-Results vector too short"}}) {
    reset_run_state();
    st_ = std::string(70, ' ');
    // Two spare elements lie behind the span that is passed, so a write past its end would show up
    // in the last check.
    std::vector<float> final(b.final_len + 2, -1.0f);
    const auto r = test_support::run_captured([&] {
      sl::spread_core(b.action, vcstat, vcsize, std::span<const float>(orig).first(b.orig_len),
                      std::span<float>(final).first(b.final_len), st_);
    });
    EXPECT_TRUE(r.stopped) << b.action << b.orig_len << b.final_len;
    EXPECT_NE(st_.find(b.text), std::string::npos) << st_;
    EXPECT_EQ(final[b.final_len], -1.0f);
  }
}

}  // namespace
