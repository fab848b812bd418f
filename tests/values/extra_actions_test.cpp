#include "values/extra_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"

namespace {

using test_support::run_captured;
using test_support::run_result;

template <typename T>
std::optional<std::vector<T>> vec(std::initializer_list<T> v) {
  return std::vector<T>(v);
}

// Statements 1 WRITE, 2 READ, 3 DISPLAY, 4 SUBSET (subset 2 of sets 1 and 2),
// 5 SET (set 3), all switched off on this pass, so that the routines they go
// to return without work.
class ExtraActionsTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_before_each::SetUp();
    auto& t = qbqgcom1::vars();
    t.numig = t.mmnig = 5;
    t.igtp = vec<fixed_text::text<2>>({"wr", "rd", "ds", "ss", "st"});
    t.igtbn = vec<std::int32_t>({1, 1, 1, 2, 3});
    t.doig = vec<char>({'n', 'n', 'n', 'n', 'n'});
    t.igpostsim = vec<char>({'n', 'n', 'n', 'n', 'n'});
    t.igdone = std::vector<bool>(5, false);
    t.numwr = t.mmnwr = 1;
    t.wrcsn = vec<std::int32_t>({0});
    t.wrfln = vec<std::int32_t>({0});
    t.wrhd = vec<fixed_text::text<4>>({"    "});
    t.wrvar = std::vector<bool>(1, false);
    t.wrln = std::vector<fixed_text::text<70>>(1);
    t.wrtp = vec<char>({'c'});
    t.wrmaptp = vec<char>({' '});
    t.numrd = t.mmnrd = 1;
    t.rdcsn = vec<std::int32_t>({1});
    t.rdfln = vec<std::int32_t>({0});
    t.rdhd = vec<fixed_text::text<4>>({"    "});
    t.rdinit = vec<char>({'y'});
    t.numds = t.mmnds = 1;
    t.dscsn = vec<std::int32_t>({1});
    t.numcs = t.mmncs = 1;
    t.csnam = vec<fixed_text::text<12>>({"V"});
    t.csnind = vec<std::int32_t>({0});
    t.cstp = vec<char>({'r'});
    t.numst = t.mmnst = 3;
    t.sttp = vec<char>({'n', 'n', 'n'});
    t.numss = t.mmnss = 2;
    t.ssltsn = vec<std::int32_t>({1, 1});
    t.ssbgsn = vec<std::int32_t>({2, 2});
    t.sstp = vec<char>({'s', 's'});
    // Not the first pass and not the preliminary one: SUBSET statements are not due.
    qgrun1::vars().fstpas = false;
    mvinc1::sim().prelim = false;
    qgrun1::vars().calc1 = false;
  }

  run_result act(std::string_view actp, std::int32_t igno, bool lowmem = false) {
    return run_captured([&] {
      extra_actions::qgdeac("qg", actp, igno, lowmem, true, lsactp, lsacno, true, errmes);
    });
  }

  std::string lsactp = "  ";
  std::int32_t lsacno = 0;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ExtraActionsTest, TheLastActionIsRecorded) {
  // In order: each action and the last action afterwards.
  const struct {
    std::string actp;
    std::int32_t igno;
    std::string lsactp;
    std::int32_t lsacno;
    bool stops;
  } steps[] = {
      {"wr", 1, "wr", 1, false},
      {"rd", 2, "??", 1, false},  // a read keeps the write's number
      {"ds", 3, "??", 1, false},
      {"ss", 4, "ss", 2, false},  // the subset's number
      {"wr", 1, "wr", 1, false},
      // A transfer is recorded and keeps the number; statement 1 is no
      // TRANSFER, so the routine of TRANSFER statements refuses it.
      {"tr", 1, "tr", 1, true},
  };
  for (const auto& s : steps) {
    const run_result r = act(s.actp, s.igno);
    ASSERT_EQ(r.stopped, s.stops) << s.actp << r.out;
    EXPECT_EQ(lsactp, s.lsactp) << s.actp;
    EXPECT_EQ(lsacno, s.lsacno) << s.actp;
  }
}

// Each kind reaches its own routine: with the statement's own kind changed,
// the routine reached refuses it and names itself.
TEST_F(ExtraActionsTest, EachKindGoesToItsRoutine) {
  const struct {
    std::string actp;
    std::int32_t igno;
    char sstp, small_sttp;
    std::string routine, status;
  } cases[] = {
      {"wr", 1, 's', 'n', "QGDORWD", "E-Unexpected ACTP: zz"},
      {"rd", 2, 's', 'n', "QGDORWD", "E-Unexpected ACTP: zz"},
      {"ds", 3, 's', 'n', "QGDORWD", "E-Unexpected ACTP: zz"},
      {"st", 5, 's', 'n', "QGST", "E-Expect set here"},
      {"ss", 4, 'C', 'n', "QGSSC", "E-Unexpected IGTP: zz"},
      {"ss", 4, 's', 'n', "QGNISS", "E-Expect subset"},
      {"ss", 4, 's', 'i', "QGISS", "E-Expect subset"},
      {"ss", 4, 's', 'x', "QGDEAC", "E-Unexpected SETTP: x"},
      {"xx", 1, 's', 'n', "QGDEAC", "E-Unexpected ACTP: xx"},
      {"tr", 1, 's', 'n', "QGTRHD", "E-Expect transfer here"},
  };
  for (const auto& c : cases) {
    SetUp();
    auto& t = qbqgcom1::vars();
    if (static_cast<std::size_t>(c.igno) <= t.igtp->size()) (*t.igtp)[static_cast<std::size_t>(c.igno - 1)] = "zz";
    (*t.sstp)[1] = c.sstp;
    (*t.sttp)[0] = c.small_sttp;
    errmes.assign(70, ' ');
    const run_result r = act(c.actp, c.igno);
    EXPECT_TRUE(r.stopped) << c.actp;
    EXPECT_EQ(fixed_text::trim_right(errmes), c.status) << c.actp;
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:" + c.routine + ")"), std::string::npos) << c.actp << r.out;
  }
}

TEST_F(ExtraActionsTest, LowMemoryStopsBeforeAnythingIsDone) {
  lsactp = "wr";
  lsacno = 9;
  const run_result r = act("st", 5, true);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Cannot work when LOWMEM is true");
  EXPECT_EQ(lsactp, "wr");
  EXPECT_EQ(lsacno, 9);
  EXPECT_EQ(r.out.find("QGST"), std::string::npos);
}

}  // namespace
