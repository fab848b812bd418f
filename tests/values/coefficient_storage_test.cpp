// Coefficient storage: the memory bracket of statements in the normal, low-
// memory and minimum-memory modes, the reset before the first pass, and the
// scratch files of coefficients.
#include "values/coefficient_storage.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "har_array/numeric_headers.h"
#include "support/file_fixtures.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "startup/unit_pool.h"
#include "tables/tables_hooks.h"
#include "values/values_hooks.h"

namespace {

using test_support::current;
using test_support::run_captured;
using table_store::at;

struct stmt {
  const char* kind;
  std::vector<std::int32_t> list;
  std::int32_t tbn = 0;
  char flag = 'y';
};

class CoefficientStorageTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    current<CoefficientStorageTest>::test = this;
    auto& th = tables_hooks::hooks();
    th.qgal1cv2 = [](bool alloc, bool, std::int32_t cs, termination::status_ref) {
      log((alloc ? "alloc " : "fill ") + std::to_string(cs));
      at(qbqgcom1::vars().csisallocated, cs) = true;
    };
    th.qgda1c = [](std::int32_t cs, termination::status_ref) {
      log("free " + std::to_string(cs));
      at(qbqgcom1::vars().csisallocated, cs) = false;
    };
  }
  // The hook tables are put back as they were (by the members below): the
  // program's own entries serve the tests that run after these.
  void TearDown() override {
    current<CoefficientStorageTest>::test = nullptr;
    reset_around_each::TearDown();
  }
  static void log(std::string line) { current<CoefficientStorageTest>::test->log_.push_back(line); }
  test_support::keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};
  test_support::keep_table<values_hooks::table> kept_values_{values_hooks::hooks()};
  // Statements and four coefficients C1..C4 of 10 values, all allocated.
  void model(const std::vector<stmt>& st) {
    auto& c = qbqgcom1::vars();
    c.numig = c.mmnig = static_cast<std::int32_t>(st.size());
    c.igtp.emplace();
    c.igtbn.emplace();
    c.ncsrig.emplace();
    c.csrig.emplace();
    c.doig.emplace();
    for (const stmt& s : st) {
      c.igtp->push_back(s.kind);
      c.igtbn->push_back(s.tbn);
      c.ncsrig->push_back(static_cast<std::int32_t>(s.list.size()));
      c.csrig->insert(c.csrig->end(), s.list.begin(), s.list.end());
      c.doig->push_back(s.flag);
    }
    c.igpostsim = std::vector<char>(st.size(), 'n');
    c.igdone = std::vector<bool>(st.size(), false);
    c.numcs = c.mmncs = 4;
    c.csisallocated = std::vector<bool>(4, true);
    c.cssize = std::vector<std::int64_t>(4, 10);
    c.cstp = std::vector<char>(4, 'r');
    c.cspostsim = std::vector<char>(4, 'n');
    c.csmpdm = std::vector<std::int32_t>(4, 0);
    c.csmpcd = std::vector<std::int32_t>(4, 0);
    c.csvrp = std::vector<std::int32_t>(4, 0);
    c.csnam = std::vector<fixed_text::text<12>>{"C1", "C2", "C3", "X"};
    c.cslb = std::vector<fixed_text::text<80>>(4);
    c.wrfln = std::vector<std::int32_t>{1, 2};
    c.flfm = std::vector<char>{'h', 't'};
  }
  // The bracket, logging the memory total of normal coefficients when the
  // routine updates it.
  void before(std::int32_t ig) { with_memory([&] { coefficient_storage::qgchmembefig(ig, st_); }); }
  void after(std::int32_t ig) { with_memory([&] { coefficient_storage::qgchmemaftig(ig, st_); }); }
  template <typename F>
  void with_memory(F&& f) {
    auto& c = qbqgcom1::vars();
    c.totprecsmemnow = -1;
    f();
    if (c.totprecsmemnow != -1) log_.push_back("mem " + std::to_string(c.totprecsmemnow));
  }

  std::vector<std::string> log_;
  std::string st_ = std::string(70, ' ');
};

// 1 formula C1; 2 formula C2 from C1; 3 formula C3 from C2; 4 write C3 to a
// Header Array file; 5 write C2 to a text file.
const std::vector<stmt> chain = {
    {"fm", {1}, 1}, {"fm", {2, 1}, 2}, {"fm", {3, 2}, 3}, {"wr", {3}, 1}, {"wr", {2}, 2}};

TEST_F(CoefficientStorageTest, NormalModeOnlyAllocatesAMissingMainCoefficient) {
  model(chain);
  auto& c = qbqgcom1::vars();
  at(c.csisallocated, 2) = false;
  at(c.csisallocated, 1) = false;
  before(2);
  after(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"alloc 2", "mem 120"}));  // C1 (used) is not touched
  EXPECT_FALSE(at(c.igdone, 2));
}

TEST_F(CoefficientStorageTest, LowMemoryFreesWhatLaterStatementsDoNotNeed) {
  qgbas1::vars().datamaniplowmem = true;
  struct row {
    const char* name;
    std::vector<stmt> st;
    std::int32_t ig;
    std::vector<std::string> log;
  };
  std::vector<stmt> scalar = chain;
  std::vector<stmt> skipped = chain;
  skipped[2].flag = 'n';  // statement 3 does not run: C2 is needed only by the text write 5
  std::vector<stmt> in_loop = {{"lp", {}, 1}, {"fm", {1}, 1}, {"fm", {2, 1}, 2}, {"lp", {}, 2}, {"fm", {3, 2}, 3}};
  const std::vector<row> rows = {
      // C2 is used by statement 3, C1 by nobody after statement 2.
      {"chain", chain, 2, {"free 1", "mem 120"}},
      // C3 is needed later only by the Header Array write: the routine ends at
      // once and C2, listed after it, stays too.
      {"har write", chain, 3, {}},
      {"text write", skipped, 2, {"free 1", "mem 120"}},
      {"inside a loop", in_loop, 3, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    log_.clear();
    model(r.st);
    auto& c = qbqgcom1::vars();
    c.loopigarray[0] = qbqgcom1::tploopig{1, 'b', 0, 0, 4};
    c.loopigarray[1] = qbqgcom1::tploopig{4, 'e', 0, 0, 1};
    after(r.ig);
    EXPECT_EQ(log_, r.log);
    EXPECT_TRUE(at(c.igdone, r.ig));
  }
  // A scalar coefficient and a set mapping stay allocated.
  log_.clear();
  model(chain);
  at(qbqgcom1::vars().cssize, 1) = 1;
  after(2);
  EXPECT_TRUE(log_.empty());
}

TEST_F(CoefficientStorageTest, MinimumMemoryKeepsCoefficientsInScratchFiles) {
  test_support::temp_dir dir;
  std::int32_t pool = 0;
  krunit("begin", pool, st_);
  qgbas1::vars().datamanipminmem = true;
  qgbas1::vars().progscratchdir = dir.path().string();
  model(chain);
  // Each coefficient's 10 values live in storage of the test's own.
  static std::array<std::array<float, 10>, 5> values;
  for (std::size_t cs = 1; cs <= 4; ++cs)
    for (std::size_t k = 0; k < 10; ++k) values[cs][k] = static_cast<float>(100 * cs + k);
  auto& c = qbqgcom1::vars();
  // Each ranges over the one set, of 10 elements.
  c.numst = c.mmnst = 1;
  c.ssz = std::vector<std::int32_t>{10};
  c.stnam = std::vector<fixed_text::text<12>>{"ALL"};
  c.sttp = std::vector<char>{'n'};
  c.csnind = std::vector<std::int32_t>(4, 1);
  c.csstnp = std::vector<std::int32_t>(4, 1);
  table::vars().csstn = std::vector<std::int32_t>{1};
  c.csdim = std::vector<std::int32_t>(4 * 7, 1);
  for (std::size_t k = 0; k < 4; ++k) (*c.csdim)[k] = 10;
  tables_hooks::hooks().qgctp = [](std::int32_t cs, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers&,
                                   qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
    r.prvalues1 = {values[static_cast<std::size_t>(cs)].data(), {10}};
  };
  // The writer of the result files, as far as a scratch file needs it: the
  // coefficient's values under the header, logged.
  static std::vector<std::string> io;
  io.clear();
  values_hooks::hooks().qgwcuvv = [](std::string_view kind, std::int32_t cs, std::string_view, std::int32_t unit,
                                     std::string_view header, std::string_view lname, bool, bool,
                                     termination::status_ref st) {
    io.push_back("write " + std::string(kind) + " " + std::to_string(cs) + " " + std::string(header) + " " +
                 std::string(fixed_text::trim(lname)));
    putrv(unit, header, values[static_cast<std::size_t>(cs)], 10, 1, 10, 1, "values", st);
  };
  // After statement 2: C1 freed as unneeded, C2 written to its scratch file and freed.
  after(2);
  EXPECT_EQ(io, (std::vector<std::string>{"write cs 2 2 C2"}));
  EXPECT_EQ(log_, (std::vector<std::string>{"free 1", "free 2", "mem 80"}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "C2.har"));
  // Before statement 3: C3 allocated, C2 allocated and its values read back.
  log_.clear();
  io.clear();
  const auto kept = values[2];
  values[2].fill(-1.0f);
  at(qbqgcom1::vars().csisallocated, 3) = false;
  before(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"alloc 3", "alloc 2", "mem 120"}));
  EXPECT_TRUE(io.empty());
  EXPECT_EQ(values[2], kept);
}

TEST_F(CoefficientStorageTest, ScratchNamesAndActions) {
  EXPECT_EQ(coefficient_storage::scratch_file_name("X           "), "X.har");
  EXPECT_EQ(coefficient_storage::scratch_file_name("VFM         "), "VFM.har");
  model(chain);
  auto res = run_captured([&] { coefficient_storage::qgrwcsscr('x', 1, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Unexpected ACTION: x"), std::string::npos);
}

TEST_F(CoefficientStorageTest, ResetBeforeTheFirstPass) {
  auto& c = qbqgcom1::vars();
  c.numcs = c.mmncs = 2;
  c.csnind = std::vector<std::int32_t>{2, 0};
  c.csdim = std::vector<std::int32_t>(2 * 7, 5);
  c.numss = 1;
  c.ssmpst = std::vector<std::int64_t>{4, 9};
  mvinc6::vars().nssmp = 12;
  mvinc1::sim().tprcm = 3;
  coefficient_storage::qgbpre(st_);
  // Column-major (coefficient, dimension): coefficient 1 has two arguments.
  EXPECT_EQ(*c.csdim, (std::vector<std::int32_t>{-1, 1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(mvinc6::vars().nssmp, 0);
  EXPECT_EQ(at(c.ssmpst, 1), 0);
  EXPECT_EQ(mvinc1::sim().tprcm, 0);
}

}  // namespace

namespace {

TEST_F(CoefficientStorageTest, InterpreterStacksFollowTheLargestNormalSet) {
  auto& c = qbqgcom1::vars();
  c.numst = c.mmnst = 3;
  c.stpostsim = std::vector<char>{'n', 'n', 'y'};
  auto& b = mvinc1b::vars();
  mvinc1b::allril(2, 3, 1, st_);
  struct row {
    std::vector<std::int32_t> ssz;
    std::int32_t dmmtog;
  };
  // A post-sim set does not count; a largest set above 100 changes nothing.
  for (const row& r : {row{{7, 4, 500}, 7}, row{{0, -1, 9}, 1}, row{{101, 4, 1}, 1}}) {
    c.ssz = r.ssz;
    coefficient_storage::qgchmmtog(st_);
    EXPECT_EQ(b.dmmtog, r.dmmtog);
    ASSERT_TRUE(b.rs.has_value());
    EXPECT_EQ(b.rs->size(), static_cast<std::size_t>(r.dmmtog) * 2);
    EXPECT_EQ(b.is->size(), static_cast<std::size_t>(r.dmmtog) * 3);
  }
}

}  // namespace

namespace {

// Range tests before freeing, on the value model's storage: VFM (3 x 2) must
// be non-negative.
class LowMemoryRangeTest : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {"r1", "r2", "r3"}}, {"COM", 2, {"c1", "c2"}}},
          {{"VFM", 'r', {1, 2}, 'n', 'n', "GE0"}, {"TOT", 'r', {1}}});
    allocate(1);
    allocate(2);
    auto& c = qbqgcom1::vars();
    // 1 formula TOT from VFM; nothing after it.
    c.numig = c.mmnig = 1;
    c.igtp = std::vector<fixed_text::text<2>>{"fm"};
    c.igtbn = std::vector<std::int32_t>{1};
    c.ncsrig = std::vector<std::int32_t>{2};
    c.csrig = std::vector<std::int32_t>{2, 1};
    c.doig = std::vector<char>{'y'};
    c.igpostsim = std::vector<char>{'n'};
    c.igdone = std::vector<bool>{false};
    c.csmpdm = std::vector<std::int32_t>{0, 0};
    c.csmpcd = std::vector<std::int32_t>{0, 0};
    current<LowMemoryRangeTest>::test = this;
    tables_hooks::hooks().qgda1c = [](std::int32_t cs, termination::status_ref) {
      current<LowMemoryRangeTest>::test->freed.push_back(cs);
      at(qbqgcom1::vars().csisallocated, cs) = false;
    };
    qgbas1::vars().datamaniplowmem = true;
  }
  std::vector<std::int32_t> freed;
  std::string st_ = std::string(70, ' ');
};

TEST_F(LowMemoryRangeTest, ValuesAreTestedBeforeTheyAreFreed) {
  cs_store[0].r = {1, 2, 3, 4, 5, 6};
  cs_store[1].r = {1, 2, 3};
  auto res = run_captured([&] { coefficient_storage::qgchmemaftig(1, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("(Checking that values of 'VFM' are in the required range.)"), std::string::npos);
  EXPECT_EQ(freed, (std::vector<std::int32_t>{2, 1}));
}

TEST_F(LowMemoryRangeTest, FailedTestStops) {
  cs_store[0].r = {1, 2, -3, 4, 5, 6};
  auto res = run_captured([&] { coefficient_storage::qgchmemaftig(1, st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Range test failed"), std::string::npos) << res.out;
  EXPECT_EQ(freed, (std::vector<std::int32_t>{2}));  // TOT, before VFM, was freed already
}

}  // namespace
