// Reading coefficient values from a Header Array file written by the
// program's own writer: whole coefficients, parts through subset maps (also a
// subset of a subset), single elements, the precision of the storage, and the
// refusals.
#include "values/coefficient_reads.h"

#include <gtest/gtest.h>

#include "har_array/char_headers.h"
#include "reads_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class CoefficientReadsTest : public reads_test::reads_fixture {
 protected:
  void read(std::string_view header, std::int32_t cs, std::array<std::int32_t, 7> sets,
            std::array<std::int32_t, 7> elts = {}, std::string_view chstel = "wfnn") {
    std::string txoo(3, '?');
    coefficient_reads::qgrdpcu(reads_test::unit, 'h', header, "cs", cs, sets, elts, false, chstel, false, txoo, st_);
    EXPECT_EQ(txoo, "   ");
  }
};

TEST_F(CoefficientReadsTest, WholeCoefficientAndPartsThroughSubsetMaps) {
  open_fresh();
  write_real("VALL", 1, {3, 2}, {1, 2, 3, 4, 5, 6});
  // V over (SUB,REG): SUB's elements c1 and c3 are positions 1 and 3 of COM.
  write_real("VSUB", 1, {2, 2}, {10, 30, 40, 60}, {3, 2}, {}, true);
  // S over SUB2, a subset of SUB, itself a subset of COM: c3 is position 3.
  write_real("SS2 ", 3, {1}, {7}, {4}, {}, true);
  // V("c2",REG): one row.
  write_real("VROW", 1, {1, 2}, {22, 55}, {1, 2}, {2, 0}, true);
  reopen();

  read("VALL", 1, {1, 2});
  EXPECT_EQ(real_[1], (std::vector<float>{1, 2, 3, 4, 5, 6}));

  real_[1].assign(6, -1.0f);
  read("VSUB", 1, {3, 2});
  EXPECT_EQ(real_[1], (std::vector<float>{10, -1, 30, 40, -1, 60}));

  read("VROW", 1, {1, 2}, {2, 0});
  EXPECT_EQ(real_[1], (std::vector<float>{10, 22, 30, 40, 55, 60}));

  read("SS2 ", 3, {4});
  EXPECT_EQ(real_[3], (std::vector<float>{-9, -9, 7}));  // allocated with the fixture's marker
}

TEST_F(CoefficientReadsTest, DoublePrecisionStorageAndIntegers) {
  open_fresh();
  write_real("VALL", 1, {3, 2}, {1.5f, 2, 3, 4, 5, 6});
  reopen();
  qgbas1::vars().usedoublec = true;
  read("VALL", 1, {1, 2});
  EXPECT_EQ(dbl_[1], (std::vector<double>{1.5, 2, 3, 4, 5, 6}));
  EXPECT_EQ(real_[1], std::vector<float>(6, -9.0f));  // single-precision store untouched
}

// The check-on-read compares the header's own dimensions: X(SUB2,COM), whose
// first set has one element, matches a header over COM alone.
TEST_F(CoefficientReadsTest, CheckOnReadSeesTheDimensionsOfTheHeader) {
  open_fresh();
  write_real("SALL", 3, {3}, {4, 5, 6});
  reopen();
  const auto r = run_captured([&] { read("SALL", 5, {4, 1}); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  EXPECT_EQ(real_[5], (std::vector<float>{4, 5, 6}));
  // With the coefficient name checked too, the first mismatch is the name
  // (the sets, compared before it, agree).
  const auto w = run_captured([&] { read("SALL", 5, {4, 1}, {}, "wfwn"); });
  EXPECT_FALSE(w.stopped);
  EXPECT_NE(w.out.find("(%%WARNING. Coefficient info mismatch reading from header 'SALL')"), std::string::npos)
      << w.out;
}

TEST_F(CoefficientReadsTest, NamedSetThatIsNoSubsetStops) {
  open_fresh();
  write_real("VALL", 1, {3, 2}, {1, 2, 3, 4, 5, 6});
  reopen();
  const auto r = run_captured([&] { read("VALL", 1, {2, 2}); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("RDArgSetNo set is \"REG\" 2, CS set is \"COM\" 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-Expect subset"), std::string::npos);
  EXPECT_EQ(real_[1], std::vector<float>(6, -9.0f));
}

TEST_F(CoefficientReadsTest, HeaderOfWrongSizeOrTypeStopsWithoutReading) {
  open_fresh();
  write_real("VBIG", 1, {3, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, false, false);
  putcv(reads_test::unit, "VCHR", "abc", 1, 3, 1, 3, 1, "letters", st_);
  reopen();
  // V (3x2) from 9 values; S (3 reals) from 3 strings.
  struct row {
    std::string header;
    std::int32_t cs;
    std::array<std::int32_t, 7> sets;
    std::string expected;
  };
  for (const auto& c : std::vector<row>{
           {"VBIG", 1, {1, 2}, "Header \"VBIG\" holds 9 values, but the region of the array to read it into has 6 positions."},
           {"VCHR", 3, {1}, "E-incompatible data types on file and demanded by user"}}) {
    SCOPED_TRACE(c.header);
    const auto r = run_captured([&] { read(c.header, c.cs, c.sets); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_EQ(real_[static_cast<std::size_t>(c.cs)], std::vector<float>(c.cs == 1 ? 6 : 3, -9.0f));
  }
}

TEST_F(CoefficientReadsTest, RefusedArguments) {
  struct row {
    char filetype;
    std::string_view actp;
    std::string_view status;
  };
  const row rows[] = {{'x', "cs", "E-Unexpected FileType: x"}, {'h', "zz", "E-Unexpected ACTP: zz"}};
  for (const auto& c : rows) {
    SCOPED_TRACE(std::string(c.status));
    std::string txoo(3, ' ');
    const auto r = run_captured([&] {
      coefficient_reads::qgrdpcu(reads_test::unit, c.filetype, "VALL", c.actp, 1, {1, 2}, {}, false, "nnnn", false,
                                 txoo, st_);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(std::string(c.status)), std::string::npos) << r.out;
  }
}

}  // namespace

namespace {

// Coefficient values from a text data file: the same values as from the
// Header Array file, in each layout, for a single element and into double
// storage.
class CoefficientTextReadsTest : public CoefficientReadsTest {
 protected:
  void text(const std::vector<std::string>& lines) {
    if (open_) har_test::close_har(reads_test::unit);
    open_ = false;
    const std::string path = dir_.file("data" + std::to_string(++files_) + ".txt");
    test_support::write_lines(path, lines);
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::old;
    spec.action = fio::file_action::read;
    ASSERT_EQ(fio::open(reads_test::unit, spec), 0);
  }
  test_support::run_result read_text(std::array<std::int32_t, 7> sets, std::array<std::int32_t, 7> elts = {}) {
    txoo_.assign(3, '?');
    auto r = run_captured([&] {
      coefficient_reads::qgrdpcu(reads_test::unit, 't', "    ", "cs", 1, sets, elts, false, "nnnn", false, txoo_, st_);
    });
    fio::close(reads_test::unit);
    return r;
  }
  std::string txoo_;
  int files_ = 0;
};

TEST_F(CoefficientTextReadsTest, SameValuesAsFromTheHeaderArrayFile) {
  open_fresh();
  write_real("VALL", 1, {3, 2}, {1.5f, -2, 3e-8f, 4, 5, 6e9f});
  reopen();
  read("VALL", 1, {1, 2});
  const std::vector<float> from_har = real_[1];
  ASSERT_EQ(from_har, (std::vector<float>{1.5f, -2, 3e-8f, 4, 5, 6e9f}));

  struct layout_case {
    std::vector<std::string> lines;
    std::string layout;
  };
  const std::vector<layout_case> cases = {
      {{"3 2 real row_order ;", "1.5 4", "-2 5", "3e-8 6e9"}, "row"},
      {{"! V over COM and REG", "3 2 real col_order ;", "1.5 -2 3.0E-08", "4,5,6.0E+09"}, "col"},
      {{"3 2", "real spreadsheet ;", "1.5,4", "-2,5", "3E-8,6E9"}, "sso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    real_[1].assign(6, -1.0f);
    text(c.lines);
    const auto r = read_text({1, 2});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(real_[1], from_har);
    EXPECT_EQ(txoo_, c.layout);
  }

  // V("c2",REG): one row at positions 2 and 5.
  text({"2 real ;", "22 55"});
  ASSERT_FALSE(read_text({1, 2}, {2, 0}).stopped);
  EXPECT_EQ(real_[1], (std::vector<float>{1.5f, 22, 3e-8f, 4, 55, 6e9f}));

  // Double-precision storage.
  qgbas1::vars().usedoublec = true;
  text({"3 2 real ;", "0.1 4", "2 5", "3 6"});
  ASSERT_FALSE(read_text({1, 2}).stopped);
  EXPECT_EQ(dbl_[1], (std::vector<double>{0.1, 2, 3, 4, 5, 6}));
}

// V over (SUB,REG): the rows of SUB's elements c1 and c3 go to positions 1
// and 3 of COM, as from the Header Array file; a subset of a subset too.
TEST_F(CoefficientTextReadsTest, ThroughSubsetMaps) {
  open_fresh();
  write_real("VSUB", 1, {2, 2}, {10, 30, 40, 60}, {3, 2}, {}, true);
  reopen();
  read("VSUB", 1, {3, 2});  // allocates V, marked -9
  const std::vector<float> from_har = real_[1];
  ASSERT_EQ(from_har, (std::vector<float>{10, -9, 30, 40, -9, 60}));
  real_[1].assign(6, -9.0f);
  text({"2 2 real ;", "10 40", "30 60"});
  const auto r = read_text({3, 2});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(real_[1], from_har);
  EXPECT_EQ(txoo_, "row");
  // S over SUB2, a subset of SUB, itself a subset of COM: c3 is position 3.
  text({"1 real ;", "7"});
  txoo_.assign(3, '?');
  const auto s2 = run_captured([&] {
    coefficient_reads::qgrdpcu(reads_test::unit, 't', "    ", "cs", 3, {4}, {}, false, "nnnn", false, txoo_, st_);
  });
  ASSERT_FALSE(s2.stopped) << s2.out;
  EXPECT_EQ(real_[3], (std::vector<float>{-9, -9, 7}));
}

TEST_F(CoefficientTextReadsTest, DataThatDoNotFitStop) {
  struct bad_case {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<bad_case> cases = {
      {{"2 3 real ;", "1 2 3", "4 5 6"}, "Expecting data of size 3x2 but found"},
      {{"3 2 real ;", "1 2 3", "4 5 6"}, "Expecting 2 numbers but found (at least) 3."},
      {{"3 2 integer ;", "1 2", "3 4", "5 6"}, "data but found"},
      {{}, "There is no \"how much data\" information on the file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    real_[1].assign(6, -1.0f);
    st_.assign(70, ' ');
    text(c.lines);
    const auto r = read_text({1, 2});
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("E-Error from RWRI[C]TXSS"), std::string::npos) << r.out;
  }
}

}  // namespace
