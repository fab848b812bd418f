// Coefficient-value work files (which coefficients, under which headers, on
// which files) and the element work file.
#include "values/value_work_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "startup/direct_records.h"
#include "startup/file_open.h"
#include "support/hook_tables.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/coefficient_storage.h"
#include "values/values_hooks.h"

namespace {

using test_support::run_captured;

// Six coefficients with one value each, chosen so that every rule for leaving one out of a work
// file has its own example. The hooks set here replace storage and writer: values are read into
// values_, and each write is logged and put on the file as a plain real header.
class ValueWorkFilesTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    // Coefficients: 1 updated, 2 not needed by updates, 3 a set mapping,
    // 4 post-sim, 5 updated and kept on the UC5/6/7 files, 6 "csow".
    auto& c = qbqgcom1::vars();
    c.numcs = c.mmncs = 6;
    c.csnam = std::vector<fixed_text::text<12>>{"VOUT", "ELAS", "MAP", "PSIM", "VFM", "OWN"};
    // MAP has n here like ELAS, so where the two are treated differently, csmpdm is the reason.
    c.csnud = std::vector<char>{'y', 'n', 'n', 'y', 'y', 'y'};
    c.csmpdm = std::vector<std::int32_t>{0, 0, 1, 0, 0, 0};
    c.csiufm = std::vector<char>{'n', 'n', 'n', 'n', 'y', 'n'};
    c.cspostsim = std::vector<char>{'n', 'n', 'n', 'y', 'n', 'n'};
    c.csow = std::vector<bool>{false, false, false, false, false, true};
    c.cscalc = std::vector<char>(6, 'y');
    // Each coefficient holds one real value, in storage of the test's own.
    c.cstp = std::vector<char>(6, 'r');
    // No arguments and a size of 1 make each coefficient a scalar, which is why a single value
    // under its header is enough.
    c.csnind = std::vector<std::int32_t>(6, 0);
    c.csstnp = std::vector<std::int32_t>(6, 1);
    table::vars().csstn = std::vector<std::int32_t>{};
    c.csdim = std::vector<std::int32_t>(6 * 7, 1);
    c.cssize = std::vector<std::int64_t>(6, 1);
    c.csisallocated = std::vector<bool>(6, true);
    test_support::current<ValueWorkFilesTest>::test = this;
    tables_hooks::hooks().qgctp = [](std::int32_t cs, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                                     qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
      auto& self = *test_support::current<ValueWorkFilesTest>::test;
      // The pointers lead into the test's own arrays, so a read from a file changes values_
      // directly and the tests can see which coefficients were touched. The arrays have seven
      // entries because coefficient numbers start at 1 and entry 0 stays unused.
      r.prvalues1 = {&self.values_[static_cast<std::size_t>(cs)], {1}};
      d.pdvalues1 = {&self.dvalues_[static_cast<std::size_t>(cs)], {1}};
    };
    // The writer of the result files, as far as a work file needs it: the
    // coefficient's one value under the header, logged.
    values_hooks::hooks().qgwcuvv = [](std::string_view kind, std::int32_t cs, std::string_view, std::int32_t unit,
                                       std::string_view header, std::string_view, bool, bool,
                                       termination::status_ref st) {
      // An entry reads "w", kind, number and header, such as "w cs 5 0005". It keeps the order of
      // the writes as well as their choice.
      log("w " + std::string(kind) + " " + std::to_string(cs) + " " + std::string(header));
      const float v = test_support::current<ValueWorkFilesTest>::test->values_[static_cast<std::size_t>(cs)];
      putrv(unit, header, std::span<const float>(&v, 1), 1, 1, 1, 1, "value", st);
    };
    // Coefficient 5 holds 50, so a value read back names the coefficient it belongs to.
    for (std::size_t cs = 1; cs <= 6; ++cs) values_[cs] = 10.0f * static_cast<float>(cs);
  }
  void TearDown() override {
    test_support::current<ValueWorkFilesTest>::test = nullptr;
    unit_pool_fixture::TearDown();
  }
  // Static because the hooks capture nothing; it finds the test through the current pointer, which
  // has to be set while a hook can run.
  static void log(std::string line) { test_support::current<ValueWorkFilesTest>::test->log_.push_back(line); }
  // Both hook tables are handed over while the fixture is being built, before SetUp changes
  // entries in them.
  test_support::keep_table<values_hooks::table> kept_{values_hooks::hooks()};
  test_support::keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};
  std::vector<std::string> log_;
  std::array<float, 7> values_{};
  std::array<double, 7> dvalues_{};
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(ValueWorkFilesTest, UpdateWorkFileRoundTripWithTheCoefficientsUpdatesNeed) {
  const std::string uwk = dir_.file("run.uwk");
  const std::int32_t unit = take_unit();
  bool uwkop = false;
  // The flag before the status limits the file to the coefficients that updates need; that keeps
  // out ELAS.
  auto res = run_captured([&] { value_work_files::qgrwcv('w', 'u', unit, uwk, 1, 1, uwkop, true, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find(" (Writing the Update Work file.)"), std::string::npos);
  // uwkop follows the file: on once it is written, off again after the read below has used it up.
  EXPECT_TRUE(uwkop);
  // The set mapping (3) is not needed by updates, the post-sim (4) and
  // "csow" (6) coefficients never go to a work file.
  EXPECT_EQ(log_, (std::vector<std::string>{"w cs 1 0001", "w cs 5 0005"}));
  EXPECT_TRUE(std::filesystem::exists(uwk));
  // Reading it back restores the values of exactly those coefficients.
  values_.fill(-1.0f);
  res = run_captured([&] { value_work_files::qgrwcv('r', 'u', unit, uwk, 1, 1, uwkop, true, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(values_, (std::array<float, 7>{-1, 10, -1, -1, -1, 50, -1}));
  EXPECT_FALSE(uwkop);
  EXPECT_FALSE(std::filesystem::exists(uwk));  // deleted after reading
}

TEST_F(ValueWorkFilesTest, IntervalWorkFileKeepsSetMappings) {
  const std::string iwk = dir_.file("run.iwk");
  const std::int32_t unit = take_unit();
  bool uwkop = false;
  // The Interval Work file replaces the file open on the unit.
  std::string st = st_;
  bool ok = false;
  // Puts another file on the unit first. The call must remove it and carry on with the new name on
  // the same unit, which the check for old.iwk confirms.
  opflpn(unit, dir_.file("old.iwk"), "new", "header", ok, st);
  ASSERT_TRUE(ok);
  auto res = run_captured([&] { value_work_files::qgrwcv('w', 'b', unit, iwk, 2, 1, uwkop, true, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  // MAP goes to this file although its csnud is n, in contrast to the update work file, which is
  // written under the same restriction.
  EXPECT_EQ(log_, (std::vector<std::string>{"w cs 1 0001", "w cs 3 0003", "w cs 5 0005"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("old.iwk")));
  // Without the restriction every normal coefficient goes.
  log_.clear();
  res = run_captured([&] { value_work_files::qgrwcv('w', 'b', unit, iwk, 2, 1, uwkop, false, st_); });
  // ELAS now joins, but PSIM and OWN stay out: the flag does not govern them.
  EXPECT_EQ(log_, (std::vector<std::string>{"w cs 1 0001", "w cs 2 0002", "w cs 3 0003", "w cs 5 0005"}));
}

TEST_F(ValueWorkFilesTest, RefusedCombinations) {
  struct row {
    char act, cfhtp;
    std::int32_t ksint;
    std::string message;
  };
  // An unknown file type, an interval file written in interval 1, a read of the multi-step file,
  // which can only be written, and an unknown action. Type b in interval 1 is refused for writing
  // alone; reading with it is how values come from an old SLC file.
  const std::vector<row> rows = {
      {'w', 'x', 2, "E-Unexpected CFHTP: x"},
      {'w', 'b', 1, "E-Should not be called here"},
      {'r', 'U', 2, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=r"},
      {'z', 'u', 2, "E-Unexpected ACT"},
  };
  for (const row& r : rows) {
    bool uwkop = false;
    auto res = run_captured(
        [&] { value_work_files::qgrwcv(r.act, r.cfhtp, 1003, dir_.file("x.uwk"), r.ksint, 1, uwkop, false, st_); });
    EXPECT_TRUE(res.stopped) << r.message;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << res.out;
  }
}

TEST_F(ValueWorkFilesTest, ElementWorkFileHoldsNamesAtTheSetsRecords) {
  // Table file: two sets with element names (3 and 2 elements, 'f'), one of
  // size only; ELAD gives their first records.
  const std::string axt = dir_.file("m.axt");
  har_test::open_har(1004, axt, true);
  // The first set starts at record 1 with three elements, the third at record 4 with two. The set
  // known by size alone has 0, as it takes no records.
  const std::vector<std::int32_t> elad{1, 0, 4};
  putiv(1004, "ELAD", elad, 3, 1, 3, 1, "first records", st_);
  // Five names of 12 characters each in one string, so the padding has to be exact or the later
  // names shift.
  putcv(1004, "STEL", "a           bb          c           x1          x2          ", 12, 5, 1, 5, 12, "names", st_);
  std::string longn;
  for (const char* l : {"alpha", "beta", "gamma", "ex one", "ex two"}) longn += fixed_text::pad(l, 40);
  putcv(1004, "LSTL", longn, 40, 5, 1, 5, 40, "long names", st_);
  // Closed after writing and opened again for reading, as qgrfe takes the names from the file on
  // this unit.
  har_test::close_har(1004);
  har_test::open_har(1004, axt, false);
  auto& c = qbqgcom1::vars();
  c.numst = c.mmnst = 3;
  c.stelst = std::vector<char>{'f', 'u', 'f'};
  // The 7 belongs to the set without names and must not enter the total, which is 3 + 2 = 5.
  c.stszub = std::vector<std::int32_t>{3, 7, 2};
  std::int32_t el2un = 0;
  const auto cwd = std::filesystem::current_path();
  // qgrfe is given no path, so a file it creates under a relative name ends up in the temporary
  // directory. The old directory is restored before the ASSERT below, because a failing ASSERT
  // leaves the test at once and would keep the changed directory for the tests after it.
  std::filesystem::current_path(dir_.path());
  auto res = run_captured([&] { value_work_files::qgrfe(1004, el2un, st_); });
  std::filesystem::current_path(cwd);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(mvinc1::sim().tpstel, 5);
  std::vector<std::string> recs;
  // Records count from 1 and are 52 bytes long: the 12 characters of the short name followed by
  // the 40 of the long one.
  for (std::int32_t r = 1; r <= 5; ++r) {
    std::string rec(52, ' ');
    std::vector<std::byte> b(52);
    ASSERT_EQ(fio::read_direct(el2un, r, b), 0);
    rec.assign(reinterpret_cast<const char*>(b.data()), 52);
    recs.push_back(rec);
  }
  EXPECT_EQ(recs[0], fixed_text::pad("a", 12) + fixed_text::pad("alpha", 40));
  EXPECT_EQ(recs[2], fixed_text::pad("c", 12) + fixed_text::pad("gamma", 40));
  // The second element of the third set is at record 4 + 2 - 1 = 5, which is recs[4].
  EXPECT_EQ(recs[4], fixed_text::pad("x2", 12) + fixed_text::pad("ex two", 40));
  fio::close(el2un, false);
  har_test::close_har(1004);
}

}  // namespace

namespace {

TEST_F(ValueWorkFilesTest, MultiStepFileHoldsTheUpdatedValuesOfItsCoefficients) {
  // No unit or name is passed for this file. Its name comes from the command file: sim.cmf with
  // the numbers 2 and 3 gives sim-2-3.uc7, next to the command file.
  krbas1::vars().cmdfil = dir_.file("sim.cmf");
  bool uwkop = false;
  auto res = run_captured([&] { value_work_files::qgrwcv('w', 'U', 0, "", 2, 3, uwkop, false, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find(" (Writing the UC5/6/7 file.)"), std::string::npos);
  // Only the coefficients kept on these files, with their updated values.
  EXPECT_EQ(log_, (std::vector<std::string>{"w uc 5 0005"}));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("sim-2-3.uc7")));
}

}  // namespace

namespace {

TEST_F(ValueWorkFilesTest, PreSimValuesFromAnOldSlcFile) {
  const std::string slc = dir_.file("old.slc");
  har_test::open_har(1006, slc, true);
  putcv(1006, "RDTX", "yn", 1, 2, 1, 2, 1, "reads", st_);
  putcv(1006, "RDLN", fixed_text::pad("first read", 70) + fixed_text::pad("second read", 70), 70, 2, 1, 2, 70, "lines",
        st_);
  // One letter per coefficient: the n in second place says that the file has no values for ELAS,
  // and the loop below writes no header 0002.
  putcv(1006, "CSCL", "ynyyyy", 1, 6, 1, 6, 1, "on file", st_);
  // The pre-sim values of the coefficients the file holds.
  for (std::int32_t cs : {1, 3, 4, 5, 6}) {
    const float v = 1000.0f + static_cast<float>(cs);
    putrv(1006, std::string("000") + std::to_string(cs), std::span<const float>(&v, 1), 1, 1, 1, 1, "value", st_);
  }
  har_test::close_har(1006);
  values_.fill(-1.0f);
  const std::int32_t unit = take_unit();
  bool ok = false;
  // The file must already be open on the unit, since the call below gets an empty name and reads
  // from whatever the unit holds.
  opflpn(unit, slc, "old", "header", ok, st_);
  ASSERT_TRUE(ok);
  auto& c = qbqgcom1::vars();
  c.numrd = c.mmnrd = 2;
  // The read tables start blank but with room for two entries, so the letters and lines compared
  // below must come from the file.
  c.rdtxor = std::vector<char>(2, ' ');
  c.rdlnm = std::vector<fixed_text::text<70>>(2);
  bool uwkop = false;
  // Reading type b in interval 1 selects the old SLC file. The restriction to coefficients needed
  // by updates is off, so MAP is read as well.
  auto res = run_captured([&] { value_work_files::qgrwcv('r', 'b', unit, "", 1, 1, uwkop, false, st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find(" (Reading pre-sim values from the old SLC file.)"), std::string::npos);
  EXPECT_EQ(std::string(c.rdtxor->begin(), c.rdtxor->end()), "yn");
  EXPECT_EQ((*c.rdlnm)[1].trimmed(), "second read");
  // Coefficient 2 is not on the file; post-sim and "csow" ones are never read.
  EXPECT_EQ(values_, (std::array<float, 7>{-1, 1001, -1, 1003, -1, 1005, -1}));
}

}  // namespace
