/*
 * Feeds short command-file statements to qgcexs and checks the seven counts it hands back. The
 * statement store is the state both sides share: a test fills it with fill_cmf_store, calls
 * count(), and compares the resulting array with a literal in the order given at counts. Further
 * tests cover entries already taken, a run without a command file, and the printout that a debug
 * switch turns on.
 */
#include "cmdfile/extra_counts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/qgdebg.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::cmst;
using test_support::fill_cmf_store;

// nexfl, nexst, nexss, nexwr, nexds, nextr, nexig.
using counts = std::array<std::int32_t, 7>;

class ExtraCountsTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');

  // Starts from -9, which no count can be, so a count that qgcexs leaves unwritten shows up in the
  // comparison. The call passes c[6] before c[5] because qgcexs takes nexig ahead of nextr, the
  // reverse of the array order.
  counts count(bool iscmdf = true) {
    counts c;
    c.fill(-9);
    const auto& debg = qgdebg::vars().debg;
    qgcexs(iscmdf, krcm::store(), c[0], c[1], c[2], c[3], c[4], c[6], c[5], qgdebg::mmdebg, debg, errmes);
    return c;
  }
};

TEST_F(ExtraCountsTest, StatementsAreCountedByKind) {
  struct row {
    std::string name;
    std::vector<std::string> statements;
    counts expected;
  };
  // The last count is the sum of the other six: "every kind" gives 2+0+1+2+1+1 = 7, with nothing
  // added for xpostsim. The last row shows that a capital X or a longer word such as xfiles is not
  // counted.
  const std::vector<row> rows = {
      {"union", {"xset new = a union b ;"}, {0, 1, 2, 0, 0, 0, 3}},
      {"range", {"xset s2 # text # (c1-c3) ;"}, {0, 1, 1, 0, 0, 0, 2}},
      {"read", {"xset s3 read elements from file f header \"H1\" ;"}, {0, 1, 0, 0, 0, 0, 1}},
      {"union word", {"xset s4 # t # Union b c ;"}, {0, 1, 2, 0, 0, 0, 3}},
      {"intersect word", {"xset s5 # t # INTERSECTION b c ;"}, {0, 1, 2, 0, 0, 0, 3}},
      {"short words", {"xset s6 # t # uni inter ;"}, {0, 1, 0, 0, 0, 0, 1}},
      {"= met first", {"xset s7 (a-b) ;", "xset s8 = c ;"}, {0, 2, 3, 0, 0, 0, 5}},
      {"every kind",
       {"xfile f1 = \"a.har\" ;", "xsubset s1 is subset of s2 ;", "xwrite x to file f1 ;",
        "xdisplay x ;", "xtransfer XX from file f1 to updated file ;", "xfile f2 ;",
        "xpostsim ( begin ) ;", "xwrite y to terminal ;"},
       {2, 0, 1, 2, 1, 1, 7}},
      {"not extra", {"method = euler ;", "steps = 2 ;", "Xfile f ;", "xfiles ;"},
       {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    fill_cmf_store(r.statements);
    errmes.assign(70, ' ');
    const std::vector<std::int32_t> before(cmst().begin(), cmst().end());
    EXPECT_EQ(count(), r.expected) << r.name;
    EXPECT_EQ(std::vector<std::int32_t>(cmst().begin(), cmst().end()), before)
        << r.name << ": counting marks nothing";
    EXPECT_EQ(fixed_text::trim_right(errmes), "") << r.name;
  }
}

TEST_F(ExtraCountsTest, TakenStatementsAreSkipped) {
  fill_cmf_store({"xfile f1 ;", "xset s = a union b ;", "xwrite c ;"});
  // A negative entry marks a statement as taken. Index 1 is the xset statement, so its one set and
  // two subsets drop out and the total falls from 5 to 2.
  cmst()[1] = -cmst()[1];
  EXPECT_EQ(count(), (counts{1, 0, 0, 1, 0, 0, 2}));
}

TEST_F(ExtraCountsTest, WithoutCommandFileAllAreZero) {
  fill_cmf_store({"xfile f1 ;", "xset s = a union b ;"});
  EXPECT_EQ(count(false), (counts{0, 0, 0, 0, 0, 0, 0}));
  // The store is not looked at: an empty store with a statement count does no harm.
  counts c;
  c.fill(-9);
  qgcexs(false, krcm::cmf_store{.ncm = 5}, c[0], c[1], c[2], c[3], c[4], c[6], c[5], 0, {}, errmes);
  EXPECT_EQ(c, (counts{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ExtraCountsTest, DebugSwitch81PrintsTheCounts) {
  fill_cmf_store({"xfile f1 ;", "xset s = a union b ;", "xdisplay d ;", "xtransfer T ;"});
  auto quiet = test_support::run_captured([&] { count(); });
  EXPECT_EQ(quiet.out, "");

  qgdebg::set(qgdebg::table_capacities, 1);
  const auto res = test_support::run_captured([&] { count(); });
  ASSERT_FALSE(res.stopped);
  auto lines = test_support::lines_of(res.out);
  for (auto& l : lines) {
    if (!l.empty() && l[0] == ' ') l.erase(0, 1);  // the blank that begins each terminal record
    l = std::string(fixed_text::trim_right(l));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{" NEXFL=1, NEXIG=6", " NEXST=1, NEXSS=2",
                                             " NEXWR=0, NEXDS=1", " NEXTR=1"}));
}

}  // namespace
