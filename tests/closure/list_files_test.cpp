/*
 * Writes lists of component numbers with wrptr and reads them back with rptrd, in the Header Array
 * form and in the sequential form. The round_trip helper writes a list, closes the file, opens it
 * again and reads it into got_num, got_list and totlis, which the tests compare with what went in.
 * Some tests open the sequential file themselves, to look at its raw records or to place two lists
 * in it. All of them use the same unit number and a file in the test's own directory, and the file
 * is closed between writing and reading.
 */
#include "closure/list_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using closure_lists::rptrd;
using closure_lists::wrptr;
using test_support::run_captured;

constexpr std::int32_t unit = 9131;

// With fresh a file is created or replaced; without it the file must already exist. A failed
// ASSERT leaves only this helper, not the test that called it.
void open_sequential(const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
}

// Four variables of 3, 5, 1 and 4 components: all of the first, 2 and 4 of
// the second, the macro, none of the fourth.
class ListFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    har_test::close_har(unit);
    reset_run_state();
  }
  // Writes the list in the given form and reads it back.
  void round_trip(std::string_view form, const std::vector<std::int32_t>& numcom,
                                      const std::vector<std::int32_t>& list, std::string_view header = "OREX") {
    // The two forms are opened in different ways, and the reopening below has to make the same
    // choice as the writing.
    if (form == "ha") {
      har_test::open_har(unit, path, true);
    } else {
      open_sequential(path, true);
    }
    wrptr(unit, header, form, "exogenous components", 4, 4, numcom, static_cast<std::int32_t>(list.size()), 20,
          list, errmes);
    har_test::close_har(unit);
    if (form == "ha") {
      har_test::open_har(unit, path, false);
    } else {
      open_sequential(path, false);
    }
    // Filled with -1, which is neither a count nor a component number, so a place that rptrd did
    // not fill can be recognised.
    got_num.assign(4, -1);
    got_list.assign(20, -1);
    // The true says that the form is given by the caller. With false and a blank form, as in a
    // later test, rptrd finds it from the file.
    rptrd(unit, header, true, form, 4, vectle, got_num, totlis, 20, "MMLIST", got_list, errmes);
  }

  test_support::temp_dir dir;
  std::string path = dir.file("lists.bin");
  // Sizes of the variables, the measure for the counts: a variable has entries in the list only
  // when its count lies strictly between 0 and its size.
  std::vector<std::int32_t> vectle = {3, 5, 1, 4};
  std::vector<std::int32_t> got_num, got_list;
  std::int32_t totlis = -1;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ListFilesTest, ListsRoundTripInBothForms) {
  for (const char* form : {"ha", "4b"}) {
    // In the first case only the second variable is split, 2 of 5, so the list has two entries
    // although the counts add up to 6. None at all and all of everything both give an empty list;
    // the counts alone tell them apart.
    for (const auto& [numcom, list] : std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>{
             {{3, 2, 1, 0}, {2, 4}}, {{0, 0, 0, 0}, {}}, {{3, 5, 1, 4}, {}}}) {
      reset_run_state();
      errmes.assign(70, ' ');
      const auto res = run_captured([&] { round_trip(form, numcom, list); });
      ASSERT_FALSE(res.stopped) << form << res.out;
      EXPECT_EQ(got_num, numcom) << form;
      EXPECT_EQ(totlis, static_cast<std::int32_t>(list.size())) << form;
      EXPECT_EQ(std::vector<std::int32_t>(got_list.begin(), got_list.begin() + totlis), list) << form;
      EXPECT_EQ(errmes, std::string(70, ' ')) << form;
    }
  }
}

TEST_F(ListFilesTest, TheSequentialFormIsCountedBlocksAfterTheName) {
  run_captured([&] { round_trip("4b", {3, 2, 1, 0}, {2, 4}); });
  // round_trip leaves the file open after reading, so it is closed and opened again to start from
  // the first record.
  fio::close(unit);
  open_sequential(path, false);
  std::vector<std::byte> rec;
  ASSERT_EQ(fio::read_record(unit, rec), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), "OREX");
  ASSERT_EQ(fio::read_record(unit, rec), 0);  // the counts
  ASSERT_EQ(fio::read_record(unit, rec), 0);  // the entries: fill, 1 record, total 2, 2 here
  // 4 bytes of fill, three integers of 4 bytes and two entries of 4 bytes, 24 in all. The copy
  // below skips the fill and takes the five integers.
  ASSERT_EQ(rec.size(), 4u + 12u + 8u);
  std::int32_t v[5];
  std::memcpy(v, rec.data() + 4, sizeof v);
  EXPECT_EQ(std::vector<std::int32_t>(v, v + 5), (std::vector<std::int32_t>{1, 2, 2, 2, 4}));
}

TEST_F(ListFilesTest, TheWriteTypeMayComeFromTheFile) {
  // A sequential file without XXWT is of the older layout; the list is found
  // after another list written before it.
  open_sequential(path, true);
  // The list first has a total of 0, so it adds no entries; it is there to be passed over when
  // OREX is looked for by name.
  const std::vector<std::int32_t> first = {1, 1, 1, 1}, numcom = {3, 2, 1, 0}, list = {2, 4};
  wrptr(unit, "SHCK", "4b", " ", 4, 4, first, 0, 20, list, errmes);
  wrptr(unit, "OREX", "4b", " ", 4, 4, numcom, 2, 20, list, errmes);
  fio::close(unit);
  open_sequential(path, false);
  got_num.assign(4, -1);
  got_list.assign(20, -1);
  const auto res = run_captured(
      [&] { rptrd(unit, "OREX", false, "  ", 4, vectle, got_num, totlis, 20, "MMLIST", got_list, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(got_num, numcom);
  ASSERT_EQ(totlis, 2);
  EXPECT_EQ(got_list[1], 4);
}

TEST_F(ListFilesTest, EntriesOutOfOrderAreAWarningOnly) {
  // Equal neighbours count as out of order too: the entries of one variable must rise strictly.
  const auto res = run_captured([&] { round_trip("ha", {3, 2, 1, 0}, {4, 4}); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(errmes.substr(0, 36), "W-Components not in increasing order");
  EXPECT_NE(res.out.find(" Components in list for variable number  2"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find(" N3= 4 and N4= 4"), std::string::npos) << res.out;
}

TEST_F(ListFilesTest, BadListsStopTheRun) {
  struct row {
    std::vector<std::int32_t> numcom, list;
    std::string header, status;
  };
  // Sizes are 3, 5, 1 and 4. The rows have an entry below 1, an entry 6 in a variable of 5, a
  // count of 4 for a variable of 3, and three entries where the counts call for two. The last row
  // has counts and entries in order, so the name ORNL alone is the cause.
  const std::vector<row> rows = {
      {{3, 2, 1, 0}, {0, 4}, "OREX", "(E-N3 < 1)"},
      {{3, 2, 1, 0}, {2, 6}, "OREX", "(E-N1 < N3)"},
      {{4, 2, 1, 0}, {2, 3}, "OREX", "(E-VECTLE(I) < NUMCOM(I))"},
      {{3, 2, 1, 0}, {2, 3, 4}, "OREX", "(E-TOTLIS /= NLISTU)"},
      {{3, 2, 1, 0}, {2, 3}, "ORNL", "E-Headers must not agree"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    errmes.assign(70, ' ');
    const auto res = run_captured([&] { round_trip("ha", r.numcom, r.list, r.header); });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_NE(res.out.find(r.status), std::string::npos) << r.status << res.out;
    // A stop leaves round_trip before its remaining steps, so the unit may still be open when the
    // next row begins.
    har_test::close_har(unit);
  }
}

}  // namespace

namespace {

// The counted blocks of the sequential form hold at most 7996 values a
// record: a list of 7996 entries takes one record, one of 7997 two, the first
// saying two records are to come and the second one.
TEST_F(ListFilesTest, LongListsSpillIntoASecondRecordAfter7996Entries) {
  for (const std::int32_t n : {7996, 7997}) {
    reset_run_state();
    errmes.assign(70, ' ');
    // The size is above both values of n, so the variable is split and its entries are written;
    // with a size equal to n the list would be empty.
    const std::vector<std::int32_t> size = {9000}, numcom = {n};
    std::vector<std::int32_t> list(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) list[static_cast<std::size_t>(k)] = k + 1;
    open_sequential(path, true);
    auto res = run_captured([&] { wrptr(unit, "OREX", "4b", " ", 1, 1, numcom, n, n, list, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    fio::close(unit);
    open_sequential(path, false);
    std::vector<std::byte> rec;
    ASSERT_EQ(fio::read_record(unit, rec), 0);  // the name
    ASSERT_EQ(fio::read_record(unit, rec), 0);  // the counts
    // Each entry record: fill, records to come, total, count here, values.
    std::vector<std::vector<std::int32_t>> heads;
    std::int32_t values = 0;
    for (;;) {
      ASSERT_EQ(fio::read_record(unit, rec), 0);
      std::int32_t h[3];
      std::memcpy(h, rec.data() + 4, sizeof h);
      heads.push_back({h[0], h[1], h[2]});
      // 4 bytes of fill and three integers make 16, then 4 for each entry. A full record is 16 + 4
      // * 7996 = 32000 bytes.
      EXPECT_EQ(rec.size(), 16u + 4u * static_cast<std::size_t>(h[2]));
      values += h[2];
      // The number of records to come includes the present one, so 1 marks the last.
      if (h[0] == 1) break;
    }
    const std::vector<std::vector<std::int32_t>> want =
        n == 7996 ? std::vector<std::vector<std::int32_t>>{{1, 7996, 7996}}
                  : std::vector<std::vector<std::int32_t>>{{2, 7997, 7996}, {1, 7997, 1}};
    EXPECT_EQ(heads, want) << n;
    EXPECT_EQ(values, n);
    fio::close(unit);
    // And both read back whole.
    open_sequential(path, false);
    // Zeros, while the entries written run from 1 to n, so a gap where the two records join would
    // show.
    std::vector<std::int32_t> got(static_cast<std::size_t>(n), 0), gotnum(1, 0);
    std::int32_t tot = 0;
    res = run_captured([&] { rptrd(unit, "OREX", true, "4b", 1, size, gotnum, tot, n, "MMLIST", got, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(tot, n);
    EXPECT_EQ(got, list);
  }
}

// Entries 5, 3 of one variable: a warning naming the pair, the list kept as
// read, in both layouts.
TEST_F(ListFilesTest, EntriesFiveThenThreeWarnAndAreKept) {
  for (const char* form : {"ha", "4b"}) {
    reset_run_state();
    errmes.assign(70, ' ');
    const auto res = run_captured([&] { round_trip(form, {3, 2, 1, 0}, {5, 3}); });
    ASSERT_FALSE(res.stopped) << form << res.out;
    EXPECT_EQ(errmes, "W-Components not in increasing order" + std::string(34, ' ')) << form;
    EXPECT_NE(res.out.find(" When J= 1"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(" N3= 5 and N4= 3"), std::string::npos) << res.out;
    EXPECT_EQ(totlis, 2);
    EXPECT_EQ(got_list[0], 5);
    EXPECT_EQ(got_list[1], 3);
    har_test::close_har(unit);
  }
}

}  // namespace
