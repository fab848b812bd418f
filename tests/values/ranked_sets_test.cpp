#include "values/ranked_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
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
    std::string st(70, ' ');
    krunit("begin", unit, st);
    kruni2("new", unit, "EL2   ", st);
    path = dir_.file("model.el2");
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::direct;
    spec.form = fio::file_form::formatted;
    spec.recl = 52;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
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
  ranked_sets::qgtem(3, 3, stelst, elad, szub, unit, errmes);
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
  ranked_sets::qgtem(3, 3, stelst, elad, szub, unit, errmes);
  EXPECT_EQ(slots(), (strings{"e1", "e2", "e3", "e4", "e5"}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
