#include "values/ranked_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
#include "support/element_file.h"
#include "support/file_fixtures.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"

namespace {

using table_store::at;
using test_support::run_captured;
using strings = std::vector<std::string>;

class RankedSetsTest : public test_support::set_tables {
 protected:
  void SetUp() override {
    set_tables::SetUp();
    tables(4);
  }
};

TEST_F(RankedSetsTest, RankingUpAndDown) {
  struct kase {
    std::vector<float> values;
    bool down;
    strings expected;
  };
  const std::vector<kase> cases = {
      {{3, 1, 2}, false, {"B", "C", "A"}},
      {{3, 1, 2}, true, {"A", "C", "B"}},
      {{-1.5f, 7, 0}, false, {"A", "C", "B"}},
  };
  for (const auto& c : cases) {
    reset_run_state();
    tables(4);
    const auto base = listed("BASE", {"A", "B", "C"});
    auto& t = qbqgcom1::vars();
    at(mvinc3::vars().longstel, 2) = "the B";
    const auto r = new_set("RANKED");
    at(t.ssz, r) = 3;
    at(t.stadd, r) = 4;
    room(6);
    ranked_sets::qgstrnk(3, c.down, at(t.stadd, base), 4, mvinc3::vars().mmel, *mvinc3::vars().stel, c.values,
                         errmes);
    EXPECT_EQ(names(r), c.expected);
    // The long names travel with the names.
    const auto longs = long_names(r);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(longs[k], c.expected[k] == "B" ? "the B" : c.expected[k]);
  }
  // One element is copied.
  reset_run_state();
  tables(4);
  listed("ONE", {"only"});
  room(2);
  const std::vector<float> v = {5};
  ranked_sets::qgstrnk(1, true, 1, 2, mvinc3::vars().mmel, *mvinc3::vars().stel, v, errmes);
  EXPECT_EQ(at(mvinc3::vars().stel, 2).trimmed(), "only");
}

TEST_F(RankedSetsTest, SizeBoundsOfAnEarlierRun) {
  std::int32_t numst = 2;
  const std::vector<std::int32_t> ssz = {3, 4, 5};
  std::vector<std::int32_t> szub = {9, 9, 9};
  ranked_sets::qgszub("o", 3, numst, 3, ssz, szub, std::vector<std::int32_t>{3, 4, 6}, errmes);
  EXPECT_EQ(szub, (std::vector<std::int32_t>{9, 9, 5}));
  EXPECT_EQ(numst, 3);
  numst = 2;
  ranked_sets::qgszub("e", 3, numst, 3, ssz, szub, std::vector<std::int32_t>{3, 4, 6}, errmes);
  EXPECT_EQ(szub, (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(numst, 3);

  const auto above = run_captured([&] {
    ranked_sets::qgszub("e", 3, numst, 3, ssz, szub, std::vector<std::int32_t>{3, 3, 6}, errmes);
  });
  EXPECT_TRUE(above.stopped);
  EXPECT_NE(above.out.find("SZUBF(2)=3"), std::string::npos);
  EXPECT_NE(above.out.find("SSZ(2)=4"), std::string::npos);
  EXPECT_NE(above.out.find("E-SZUBF/SSZ problem"), std::string::npos);
  numst = 4;
  EXPECT_NE(run_captured([&] {
              ranked_sets::qgszub("e", 4, numst, 3, ssz, szub, std::vector<std::int32_t>{3, 4, 6}, errmes);
            }).out.find("E-NUMST,NUMSTF problem"),
            std::string::npos);
  numst = 3;
  EXPECT_NE(run_captured([&] {
              ranked_sets::qgszub("x", 3, numst, 3, ssz, szub, std::vector<std::int32_t>{3, 4, 6}, errmes);
            }).out.find("E-Unexpected ACTION x"),
            std::string::npos);
}

// The element file: slot k in record k, name and long name.
class ElementFileTest : public RankedSetsTest {
 protected:
  test_support::temp_dir dir_;
  std::int32_t unit = 0;
  std::string path;
  void SetUp() override {
    RankedSetsTest::SetUp();
    path = dir_.file("model.el2");
    ASSERT_EQ(test_support::open_element_file(unit, path), "");
    for (int k = 1; k <= 5; ++k) {
      qbptrc(unit, k, fixed_text::pad("e" + std::to_string(k), 12) + fixed_text::pad("long " + std::to_string(k), 40),
             errmes);
    }
  }
  strings slots() const {
    strings out;
    for (const auto& n : *mvinc3::vars().stel) out.emplace_back(n.trimmed());
    return out;
  }
};

TEST_F(ElementFileTest, ListedSetsReadTheirReservedSlots) {
  mvinc3::vars().stel.reset();
  mvinc3::vars().longstel.reset();
  mvinc1::sim().tpstel = 5;
  const std::vector<char> stelst = {'f', 'r', 'f'};
  const std::vector<std::int32_t> elad = {1, 3, 5}, szub = {2, 2, 1};
  ranked_sets::qgtem(3, 3, stelst, elad, szub, unit, 3, 0, errmes);
  EXPECT_EQ(slots(), (strings{"e1", "e2", "", "", "e5"}));
  EXPECT_EQ(at(mvinc3::vars().longstel, 5).trimmed(), "long 5");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ElementFileTest, RunTimeSetsReadEverySlot) {
  mvinc3::vars().stel.reset();
  mvinc3::vars().longstel.reset();
  auto& run = mvinc1::sim();
  run.tpstel = 5;
  run.dopre = true;
  run.runtel = true;
  const std::vector<char> stelst = {'f', 'r', 'f'};
  const std::vector<std::int32_t> elad = {1, 3, 5}, szub = {2, 2, 1};
  ranked_sets::qgtem(3, 3, stelst, elad, szub, unit, 3, 0, errmes);
  EXPECT_EQ(slots(), (strings{"e1", "e2", "e3", "e4", "e5"}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The names the Table file gives its listed sets must not contradict one
// another: a name twice in a set (case aside, as every look-up of a name
// ignores it), or a name of a subset that its big set lacks, stops the run as
// a user error naming the set and the element. Set COM takes slots 1 to 3,
// its subset TRAD slots 4 and 5.
TEST_F(ElementFileTest, ContradictoryNamesOfTheTableFileAreRefused) {
  struct kase {
    strings slots;
    std::string status;  // empty: the names are taken
    std::string line;
  };
  const std::vector<kase> cases = {
      {{"food", "mfg", "svc", "food", "mfg"}, "", ""},
      {{"food", "mfg", "svc", "FOOD", "Mfg"}, "", ""},
      {{"food", "mfg", "Food", "food", "mfg"}, "(E-Duplicate element \"food\" in set COM)",
       "set \"COM\" holds the element \"food\" twice (elements 1 and 3)."},
      {{"food", "mfg", "svc", "oil", "oil"}, "(E-Duplicate element \"oil\" in set TRAD)",
       "set \"TRAD\" holds the element \"oil\" twice (elements 1 and 2)."},
      {{"food", "mfg", "svc", "food", "oil"}, "(E-Element \"oil\" of subset TRAD not in set COM)",
       "set \"TRAD\" is a subset of set \"COM\", yet holds the element \"oil\" that \"COM\" lacks."},
  };
  for (const auto& c : cases) {
    reset_run_state();
    tables(2);
    new_set("COM");
    new_set("TRAD");
    auto& t = qbqgcom1::vars();
    t.numss = 1;
    at(t.ssltsn, 1) = 2;
    at(t.ssbgsn, 1) = 1;
    std::string st(70, ' ');
    std::int32_t u = 0;
    ASSERT_EQ(test_support::open_element_file(u, path), "");
    for (std::int32_t k = 1; k <= 5; ++k) {
      qbptrc(u, k, fixed_text::pad(c.slots[static_cast<std::size_t>(k - 1)], 52), st);
    }
    mvinc3::vars().stel.reset();
    mvinc3::vars().longstel.reset();
    mvinc1::sim().tpstel = 5;
    const std::vector<char> stelst = {'f', 'f'};
    const std::vector<std::int32_t> elad = {1, 4}, szub = {3, 2};
    const auto r = run_captured([&] { ranked_sets::qgtem(2, 2, stelst, elad, szub, u, 2, 1, st); });
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(st, std::string(70, ' ')) << c.slots[2];
      continue;
    }
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("The Auxiliary Table file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.status), std::string::npos) << r.out;
  }
}

// Sets and subsets added by the Command file's extra statements come after
// the Table file's own: their names are not the Table file's, so they are
// left to their statements (a subset is checked when it is carried out). Set
// EXTRA (slots 6 and 7) holds "oil" twice in one case and, as a subset of
// COM, a name COM lacks in the other; counted as the Table file's they stop
// the run, counted as extra they do not.
TEST_F(ElementFileTest, NamesOfExtraSetsAreLeftToTheirStatements) {
  struct kase {
    std::string seventh;
    std::int32_t own_sets, own_subsets;
    std::string status;  // empty: the names are taken
  };
  const std::vector<kase> cases = {
      {"oil", 2, 1, ""},
      {"oil", 3, 2, "(E-Duplicate element \"oil\" in set EXTRA)"},
      {"svc2", 2, 1, ""},
      {"svc2", 3, 1, ""},
      {"svc2", 3, 2, "(E-Element \"oil\" of subset EXTRA not in set COM)"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    tables(3, 2);
    new_set("COM");
    new_set("TRAD");
    new_set("EXTRA");
    auto& t = qbqgcom1::vars();
    t.numss = 2;
    at(t.ssltsn, 1) = 2;
    at(t.ssbgsn, 1) = 1;
    at(t.ssltsn, 2) = 3;
    at(t.ssbgsn, 2) = 1;
    std::string st(70, ' ');
    std::int32_t u = 0;
    ASSERT_EQ(test_support::open_element_file(u, path), "");
    const strings slots = {"food", "mfg", "svc", "food", "mfg", "oil", c.seventh};
    for (std::int32_t k = 1; k <= 7; ++k) qbptrc(u, k, fixed_text::pad(slots[static_cast<std::size_t>(k - 1)], 52), st);
    mvinc3::vars().stel.reset();
    mvinc3::vars().longstel.reset();
    mvinc1::sim().tpstel = 7;
    const std::vector<char> stelst = {'f', 'f', 'f'};
    const std::vector<std::int32_t> elad = {1, 4, 6}, szub = {3, 2, 2};
    const auto r = run_captured(
        [&] { ranked_sets::qgtem(3, 3, stelst, elad, szub, u, c.own_sets, c.own_subsets, st); });
    SCOPED_TRACE(c.seventh + " " + std::to_string(c.own_sets) + " " + std::to_string(c.own_subsets));
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(st, std::string(70, ' '));
      EXPECT_EQ(at(mvinc3::vars().stel, 7).trimmed(), c.seventh);
      continue;
    }
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(c.status), std::string::npos) << r.out;
  }
}

}  // namespace
