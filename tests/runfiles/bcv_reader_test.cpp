// The set part of a BCV file read into the model tables: the version check,
// set and subset tables widened to 8 bytes, and the number of element names
// the file must supply.
#include "runfiles/bcv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace {

using test_support::run_captured;

// Builds a small BCV file of three sets in a temporary folder and reads it back through
// bcv_reader. The write helper fills a Header Array file and leaves it open for reading on the
// fixed unit, so a test can go straight on to qgrtb1, which fills the model tables, and then to
// qgrtb2, which uses those tables to read the element names. The tests set numss, and nssmp where
// it is needed, before calling the reader. A sequential file without element records and a file of
// another version cover the stops.
class BcvReaderTest : public test_support::unit_pool_fixture {
 protected:
  void ints(const char* h, std::vector<std::int32_t> v) {
    // The count is taken before the padding below, so an empty vector is still written with a
    // count of 0; the added 0 just gives putiv an element to point at, and the declared size stays
    // at least 1.
    const auto n = static_cast<std::int32_t>(v.size());
    if (v.empty()) v.push_back(0);
    putiv(unit, h, v, std::max(1, n), 1, n, 1, "", st_);
  }
  // Character arrays go out as one block of equal-width strings, so each entry is blank-padded to
  // len before it is joined on.
  void chars(const char* h, std::int32_t len, const std::vector<std::string>& v) {
    std::string arr;
    for (const auto& s : v) arr += fixed_text::pad(s, static_cast<std::size_t>(len));
    putcv(unit, h, arr, len, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()), len, "", st_);
  }
  void write(std::int32_t version, bool with_elements = false) {
    har_test::open_har(unit, dir_.file("old.slc"), true);
    std::string wt = "ha";
    krflwt("wr", unit, wt, st_);
    ints("VRNO", {version});
    ints("SZUB", {3, 5, 2});
    ints("SSZ ", {3, 5, 2});
    ints("SIST", {0, 0, 0});
    chars("STNM", 12, {"COM", "IND", "REG"});
    chars("STTP", 1, {"n", "n", "n"});
    ints("SSMP", {1, 2, 1, 3, 2});
    ints("SSIO", {7, 8, 9});
    // Start positions count from 1 and have one entry more than there are sets: the 5 entries of
    // SSMP fall into runs of 2, 1 and 2, starting at 1, 3 and 4, and the last value, 6, is one
    // past the end.
    ints("SSMS", {1, 3, 4, 6});
    ints("SSLS", {1, 1, 3});
    ints("SSBS", {2, 2, 2});
    chars("ELST", 1, {"k", "u", "k"});
    if (with_elements) chars("STEL", 12, {"food", "mfg", "svc", "north", "south"});
    har_test::close_har(unit);
    // Reopened as an existing file, so that the reader works from what is on disk.
    har_test::open_har(unit, dir_.file("old.slc"), false);
  }
  static constexpr std::int32_t unit = 1045;
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(BcvReaderTest, SetPartIsRead) {
  write(6);
  auto& t = qbqgcom1::vars();
  t.numss = 3;
  mvinc6::vars().nssmp = 5;
  std::vector<std::int32_t> szub(3, 0);
  std::int32_t neltf = 0;
  bcv_reader::qgrtb1(unit, 3, szub, false, neltf, st_);
  // Sets marked 'k' in ELST count and the one marked 'u' does not: 3 + 2 = 5, leaving out the 5
  // elements of the second set.
  EXPECT_EQ(neltf, 5);
  EXPECT_EQ(szub, (std::vector<std::int32_t>{3, 5, 2}));
  EXPECT_EQ(std::string(fixed_text::trim_right((*t.stnam)[2].view())), "REG");
  EXPECT_EQ((*t.ssmpst)[3], 6);
  EXPECT_EQ((*t.ssios)[2], 9);
  EXPECT_EQ((*mvinc6::vars().ssmp)[4], 2);
  // The 4-byte table must be gone once its values are in the 8-byte ssmp.
  EXPECT_FALSE(mvinc6::vars().ssmpi4.has_value());
  EXPECT_EQ((*t.stelst)[1], 'u');
  har_test::close_har(unit);
}

// After the set part, the element names of the sets with known elements, at
// addresses derived from the sizes (the file has no ELAD).
TEST_F(BcvReaderTest, ElementNamesAreRead) {
  write(6, true);
  auto& t = qbqgcom1::vars();
  t.numss = 3;
  mvinc6::vars().nssmp = 5;
  std::vector<std::int32_t> szub(3, 0);
  std::int32_t neltf = 0;
  bcv_reader::qgrtb1(unit, 3, szub, false, neltf, st_);
  std::int32_t numst = 0;
  // Filled with -1 so that the 0 expected for the second set proves that the reader wrote it.
  std::vector<std::int32_t> elad(3, -1);
  std::vector<fixed_text::text<12>> stel(8);
  bcv_reader::qgrtb2(unit, 3, numst, *t.ssz, szub, elad, *t.stelst, 8, stel, false, st_);
  EXPECT_EQ(numst, 3);
  // Addresses count from 1 through the names of the 'k' sets: the first set has 3 names and starts
  // at 1, the 'u' set gets 0, and the third starts at 1 + 3 = 4, which is stel[3] below.
  EXPECT_EQ(elad, (std::vector<std::int32_t>{1, 0, 4}));
  EXPECT_EQ(std::string(fixed_text::trim_right(stel[3].view())), "north");
  EXPECT_EQ(std::string(fixed_text::trim_right(stel[4].view())), "south");
  har_test::close_har(unit);
}

// An older sequential file whose element records are missing.
TEST_F(BcvReaderTest, MissingElementsStop) {
  fio::open_spec spec;
  spec.name = dir_.file("old4b.slc");
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
  const std::string name = "ELST";
  ASSERT_EQ(fio::write_record(unit, std::as_bytes(std::span<const char>(name.data(), name.size()))), 0);
  // The file ends after this ELST array. Its first set is 'k' with a size of 2, so qgrtb2 has
  // names to look for and finds none.
  wr1c1b(unit, 2, "ku", 1, 1, 2, 8000, "    ", st_);
  fio::close(unit);
  spec.status = fio::file_status::old;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::int32_t numst = 2;
  const std::vector<std::int32_t> ssz{2, 3}, szub(2, 0);
  std::vector<std::int32_t> elad(2, 0);
  std::string stelst(2, ' ');
  std::vector<fixed_text::text<12>> stel(4);
  const auto r = run_captured([&] {
    bcv_reader::qgrtb2(unit, 2, numst, ssz, szub, elad, {stelst.data(), 2}, 4, stel, false, st_);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(E-RDSTE2:Elements not on BCV file)"), std::string::npos) << r.out;
  fio::close(unit);
}

TEST_F(BcvReaderTest, OtherVersionIsRefused) {
  // All headers but VRNO match those of the readable file, so the version alone causes the stop.
  write(5);
  qbqgcom1::vars().numss = 3;
  std::vector<std::int32_t> szub(3, 0);
  std::int32_t neltf = 0;
  const auto r = run_captured([&] { bcv_reader::qgrtb1(unit, 3, szub, false, neltf, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("This BCV file cannot be used."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Not current BCV file)"), std::string::npos);
  // The captured stop returns control here with the unit still open, so the test closes it.
  har_test::close_har(unit);
}

}  // namespace
