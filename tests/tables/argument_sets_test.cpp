#include "tables/argument_sets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;
using work_memory_test::stopped_with;
using sets15 = std::array<std::int32_t, mvinc5::max_full_args>;
using args7 = std::array<std::int32_t, 7>;

// Sets: 1 REG = {usa, eu, row, chn, jpn}, 2 SUB = {chn, row, jpn} (a subset
// of REG), 3 COM = {food, mfg}. Coefficients: 1 without arguments, 2 over
// (REG, COM). Variables 1 to 4 without arguments, 5 over (COM, REG).
class ArgumentSetsTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    auto& t = qbqgcom1::vars();
    qbqgcom1::allst("p", 3, st_);
    t.numst = 3;
    *t.ssz = {5, 3, 2};
    *t.stadd = {1, 6, 9};
    *t.stnam = {"REG", "SUB", "COM"};
    mvinc3::allel("p", 10, st_);
    const char* names[] = {"usa", "eu", "row", "chn", "jpn", "CHN", "row", "jpn", "food", "mfg"};
    for (std::size_t i = 0; i < 10; ++i) (*mvinc3::vars().stel)[i] = names[i];
    qbqgcom1::allcs(2, st_);
    t.numcs = 2;
    *t.csnind = {0, 2};
    *t.csstnp = {1, 1};
    mvinc1::allcss(2, st_);
    *table::vars().csstn = {1, 3};
    qbqgcom1::allvc(5, st_);
    t.numvc = 5;
    for (std::size_t v = 0; v < 5; ++v) (*t.vcnind)[v] = 0;
    (*t.vcnind)[4] = 2;
    for (std::size_t v = 0; v < 5; ++v) (*t.vcstnp)[v] = 1;
    mvinc1::allvcs(2, st_);
    *table::vars().vcstn = {3, 1};
    qbqgcom1::qgalrd(1, st_);
    qbqgcom1::qgalwr(1, st_);
    qbqgcom1::qgalds(1, st_);
    t.numrd = t.numwr = t.numds = 1;
  }
  // Arguments k = 1, 2 of statement 1 of a (1, 7) table.
  static void put(table_store::alloc_array<std::int32_t>& a, std::int32_t k1, std::int32_t k2) {
    (*a)[0] = k1;
    (*a)[1] = k2;
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(ArgumentSetsTest, SetsAndSizesOfArguments) {
  std::int32_t n = -1;
  sets15 sets{}, sizes{};
  mvinc5::getfullargsetno("cs", 1, n, sets, st_);
  mvinc5::getsizesarray("cs", 1, sizes, st_);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sets, sets15{});
  sets15 ones;
  ones.fill(1);
  EXPECT_EQ(sizes, ones);
  mvinc5::getfullargsetno("vc", 5, n, sets, st_);
  mvinc5::getsizesarray("vc", 5, sizes, st_);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(sets[0], 3);
  EXPECT_EQ(sets[1], 1);
  EXPECT_EQ(sets[2], 0);
  EXPECT_EQ(sizes[0], 2);
  EXPECT_EQ(sizes[1], 5);
  EXPECT_EQ(sizes[14], 1);
}

TEST_F(ArgumentSetsTest, ElementArgumentsAreCountedInTheArraysOwnSets) {
  auto& t = qbqgcom1::vars();
  // READ of coefficient 2: element 3 of SUB ("jpn") and the whole of COM.
  *t.rdcsn = {2};
  put(t.rdarg, -3, 3);
  put(t.rdseteltisin, 2, 0);
  args7 sets{}, elts{};
  mvinc5::getrwdseteltargno("rd", "cs", 1, sets, elts, st_);
  EXPECT_EQ(sets, (args7{1, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(elts, (args7{5, 0, 0, 0, 0, 0, 0}));
  // The same name in another letter case ("CHN", element 1 of SUB).
  put(t.rdarg, -1, 3);
  mvinc5::getrwdseteltargno("rd", "cs", 1, sets, elts, st_);
  EXPECT_EQ(elts[0], 4);

  // WRITE inside a loop: argument 1 is the index of loop 7 over REG, now at element 2.
  *t.wrcsn = {2};
  put(t.wrarg, 7, 3);
  put(t.wrseteltisin, 1, 0);
  t.loopigarray[6].loopvalue = 2;
  mvinc5::getrwdseteltargno("wr", "cs", 1, sets, elts, st_);
  EXPECT_EQ(sets, (args7{1, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(elts, (args7{2, 0, 0, 0, 0, 0, 0}));

  // DISPLAY of variable 5, stored negated: element 2 of COM, the whole of REG.
  *t.dscsn = {-5};
  put(t.dsarg, -2, 1);
  put(t.dsseteltisin, 3, 0);
  mvinc5::getrwdseteltargno("ds", "vc", 1, sets, elts, st_);
  EXPECT_EQ(sets, (args7{3, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(elts, (args7{2, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ArgumentSetsTest, Failures) {
  auto& t = qbqgcom1::vars();
  std::int32_t n = 0;
  sets15 sets{};
  args7 s7{}, e7{};
  struct stop_case {
    std::string tag, text;
    std::function<void()> call;
  };
  *t.rdcsn = {2};
  *t.wrcsn = {2};
  *t.dscsn = {-5};
  put(t.rdarg, -9, 3);  // element 9 of SUB: outside the set, no name
  put(t.rdseteltisin, 2, 0);
  put(t.wrarg, 0, 3);
  put(t.dsarg, -1, 1);
  put(t.dsseteltisin, 1, 0);  // "usa" of REG is not in COM
  const std::vector<stop_case> cases = {
      {"GetFullArgSetNo", "E-CSVCNO out of range (cs)", [&] { mvinc5::getfullargsetno("cs", 3, n, sets, st_); }},
      {"GetSizesArray", "E-CSVCNO out of range (vc)", [&] { mvinc5::getsizesarray("vc", 0, sets, st_); }},
      {"GetSizesArray", "E-Unexpected CSVCTP: xx", [&] { mvinc5::getsizesarray("xx", 1, sets, st_); }},
      {"GetRWDSetEltArgNo", "E-Unexpected ACTP: tr", [&] { mvinc5::getrwdseteltargno("tr", "cs", 1, s7, e7, st_); }},
      {"GetRWDSetEltArgNo", "E-Expect ArgEltNo positive here wr",
       [&] { mvinc5::getrwdseteltargno("wr", "cs", 1, s7, e7, st_); }},
      {"GetRWDSetEltArgNo", "E-Element              not found in REG",
       [&] { mvinc5::getrwdseteltargno("rd", "cs", 1, s7, e7, st_); }},
      {"GetRWDSetEltArgNo", "E-Element usa          not found in COM",
       [&] { mvinc5::getrwdseteltargno("ds", "vc", 1, s7, e7, st_); }},
  };
  for (const auto& c : cases) {
    const auto r = run_captured(c.call);
    EXPECT_TRUE(stopped_with(r, c.tag, " (" + c.text + ")")) << c.text;
  }
  put(t.wrarg, 2, 3);
  put(t.wrseteltisin, -1, 0);
  const auto r = run_captured([&] { mvinc5::getrwdseteltargno("wr", "cs", 1, s7, e7, st_); });
  EXPECT_TRUE(stopped_with(r, "GetRWDSetEltArgNo", " (E-Expect wrSetEltIsIn to be non-negative)"));
  put(t.wrarg, 0, 3);
  const auto r0 = run_captured([&] { mvinc5::getrwdseteltargno("wr", "cs", 1, s7, e7, st_); });
  EXPECT_NE(r0.out.find("ArgEltNo(1)=0"), std::string::npos) << r0.out;
}

}  // namespace
