// The SLC and CVL files: the letter headers of updated values, the table
// part (CSCL one entry per coefficient even when LCNH says fewer), and an
// "slc" call without an SLC file and without a CVL file writing nothing.
#include "results/slc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "results/tiny_run.h"
#include "runfiles/qgslc.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"

namespace {

using test_support::blank70;
using test_support::run_captured;

class SlcFileTest : public test_support::unit_pool_fixture {};

TEST_F(SlcFileTest, ValueHeaders) {
  struct row {
    std::int32_t csno;
    bool letter;
    std::string header;
  };
  const std::vector<row> rows = {{1, false, "0001"}, {9999, false, "9999"}, {1, true, "U001"},
                                 {1000, true, "V000"}, {6000, true, "[000"}, {6999, true, "[999"},
                                 {7000, true, "A000"}, {23999, true, "Q999"}, {24000, true, "T000"}};
  for (const auto& r : rows) {
    std::string st = blank70();
    EXPECT_EQ(slc_file::slc_value_header(r.csno, r.letter, st), r.header) << r.csno;
  }
  std::string st = blank70();
  const auto out = run_captured([&] { slc_file::slc_value_header(25000, true, st); });
  EXPECT_NE(out.out.find("E-Not enough headers"), std::string::npos) << out.out;
}

TEST_F(SlcFileTest, CvlTablePart) {
  auto& q = qbqgcom1::vars();
  q.numst = q.mmnst = 1;
  q.stnam = std::vector<fixed_text::text<12>>{"REG"};
  q.ssz = std::vector<std::int32_t>{2};
  q.stszub = std::vector<std::int32_t>{2};
  q.stist = std::vector<std::int32_t>{0};
  q.sttp = std::vector<char>{'n'};
  q.stistm = std::vector<fixed_text::text<6>>(1);
  q.stelst = std::vector<char>{'k'};
  q.stlb = std::vector<fixed_text::text<80>>{"regions"};
  q.stadd = std::vector<std::int32_t>{1};
  q.stpostsim = std::vector<char>{'n'};
  mvinc3::vars().stel = std::vector<fixed_text::text<12>>{"north", "south"};
  mvinc3::vars().mmel = 2;
  q.numcs = q.mmncs = 3;
  q.csnam = std::vector<fixed_text::text<12>>{"A", "B", "C"};
  q.csnind = std::vector<std::int32_t>{1, 0, 1};
  table::vars().csstn = std::vector<std::int32_t>{1, 1};
  q.cslb = std::vector<fixed_text::text<80>>(3);
  q.cstp = std::vector<char>{'r', 'r', 'i'};
  q.csmpdm = std::vector<std::int32_t>{0, 0, 0};
  q.csmpcd = std::vector<std::int32_t>{0, 0, 0};
  q.cspostsim = std::vector<char>{'n', 'n', 'n'};
  q.cscalc = std::vector<char>{'n', 'n', 'n'};  // no values in this run
  q.csisallocated = std::vector<bool>(3, false);
  q.csow = std::vector<bool>(3, false);
  const std::int32_t unit = take_unit();
  har_test::open_har(unit, dir.file("run.cvl"), true);
  qgslc::vars().slcun = unit;
  qgslc::vars().slcop = false;

  // No SLC file and no CVL file wanted: nothing is written.
  std::string st = blank70();
  auto r = run_captured([&] { slc_file::qgwacv("all", "slc", 0, " ", 0, 1, 2, false, true, 0, false, false, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<std::string> head(60, std::string(40, ' '));
  std::int32_t n = -1;
  lsthd2(unit, false, true, 60, "MMHEAD", head, n, st);
  EXPECT_EQ(n, 0);

  // The CVL file: the top part, then the file is closed.
  r = run_captured([&] { slc_file::qgwacv("all", "slc", 0, " ", 0, 1, 2, true, true, 0, true, false, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Writing the Coefficient Values (CVL) file.)"), std::string::npos) << r.out;
  har_test::open_har(unit, dir.file("run.cvl"), false);
  lsthd2(unit, false, true, 60, "MMHEAD", head, n, st);
  ASSERT_GT(n, 0);
  EXPECT_EQ(head[0].substr(0, 4), "VRNO");
  EXPECT_EQ(head[static_cast<std::size_t>(n - 1)].substr(0, 4), "CSCL");
  std::string letters(10, ' ');
  std::int32_t nread = 0, chl = 0;
  std::string ln(70, ' ');
  getcvn(unit, "CSCL", std::span<char>(letters.data(), letters.size()), 1, 10, 1, nread, chl, ln, st);
  EXPECT_EQ(nread, 3);
  std::vector<std::int32_t> lcnh(1);
  std::int32_t nr = 0, nc = 0;
  getivn(unit, "LCNH", lcnh, 1, 1, nr, nc, ln, st);
  EXPECT_EQ(lcnh[0], 3);
  std::vector<std::int32_t> cssn(4);
  getivn(unit, "CSSN", cssn, 4, 1, nr, nc, ln, st);
  EXPECT_EQ(nr, 2);
  har_test::close_har(unit);
}

// The tiny model's coefficient files: its values under their numbers, the
// unallocated coefficients left out.
class SlcTinyTest : public tiny_run::tiny_run_fixture {
 protected:
  void SetUp() override {
    tiny_run_fixture::SetUp();
    auto& q = qbqgcom1::vars();
    q.cscalc = std::vector<char>(static_cast<std::size_t>(q.mmncs), 'y');
    q.csow = std::vector<bool>(static_cast<std::size_t>(q.mmncs), false);
    unit_ = take_unit();
  }
  std::vector<std::string> headers(std::int32_t unit) {
    std::vector<std::string> head(80, std::string(40, ' '));
    std::int32_t n = 0;
    std::string st = test_support::blank70();
    lsthd2(unit, false, true, 80, "MMHEAD", head, n, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back(head[static_cast<std::size_t>(k)].substr(0, 4));
    return out;
  }
  // A real header of rows x cols values.
  std::vector<float> reals(std::int32_t unit, const std::string& h, std::int32_t rows, std::int32_t cols = 1) {
    std::vector<float> v(static_cast<std::size_t>(rows * cols));
    std::string ln(70, ' '), st = test_support::blank70();
    getrmc(unit, h, v, rows, cols, rows, cols, ln, st);
    return v;
  }
  std::int32_t unit_ = 0;
};

// A run without simulation: the CVL file gets the coefficients' values and
// is closed at once.
TEST_F(SlcTinyTest, CvlFileHoldsTheValues) {
  har_test::open_har(unit_, dir.file("data.cvl"), true);
  qgslc::vars().slcun = unit_;
  qgslc::vars().slcop = false;
  std::string st = test_support::blank70();
  const auto r = run_captured([&] { slc_file::qgwacv("all", "slc", 0, " ", 0, 1, 0, true, true, 0, true, true, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(fio::is_open(unit_));
  const std::int32_t u = take_unit();
  har_test::open_har(u, dir.file("data.cvl"), false);
  const auto h = headers(u);
  EXPECT_EQ(std::vector<std::string>(h.end() - 3, h.end()), (std::vector<std::string>{"0001", "0003", "0004"}));
  EXPECT_EQ(reals(u, "0001", 3, 2), data_["VOUT"]);
  EXPECT_EQ(reals(u, "0003", 3), data_["ELAS"]);
  EXPECT_EQ(reals(u, "0004", 2), tot_);
  har_test::close_har(u);
}

// The UDC file holds the first numucs coefficients, LCNH says so, while
// CSCL keeps one entry per coefficient; it is closed after the last
// post-sim pass.
TEST_F(SlcTinyTest, UdcFileOfTheFirstCoefficients) {
  har_test::open_har(unit_, dir.file("sim.udc"), true);
  psimmod1::vars().postsimpass1 = true;
  std::string st = test_support::blank70();
  const auto r =
      run_captured([&] { slc_file::qgwacv("all", "udc", unit_, " ", 0, 1, 3, true, false, 0, false, false, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Writing post-simulation values of all Coefficients to UDC file.)"), std::string::npos);
  EXPECT_FALSE(fio::is_open(unit_));
  const std::int32_t u = take_unit();
  har_test::open_har(u, dir.file("sim.udc"), false);
  std::vector<std::int32_t> lcnh(1);
  std::int32_t nr = 0, nc = 0;
  std::string ln(70, ' ');
  getivn(u, "LCNH", lcnh, 1, 1, nr, nc, ln, st);
  EXPECT_EQ(lcnh[0], 3);
  std::string letters(10, ' ');
  std::int32_t nread = 0, chl = 0;
  getcvn(u, "CSCL", std::span<char>(letters.data(), letters.size()), 1, 10, 1, nread, chl, ln, st);
  EXPECT_EQ(nread, qbqgcom1::vars().numcs);
  const auto h = headers(u);
  EXPECT_EQ(std::vector<std::string>(h.end() - 2, h.end()), (std::vector<std::string>{"0001", "0003"}));
  har_test::close_har(u);
}

// The temporary UDC file of calculation 2: the values only, under the UDC
// file's name with the suffix ".uc6", made and closed in the call.
TEST_F(SlcTinyTest, TemporaryUdcFileOfACalculation) {
  std::string st = test_support::blank70();
  const std::string udc = dir.file("sim.udc");
  const auto r =
      run_captured([&] { slc_file::qgwacv("all", "udctmp", 0, udc, 0, 2, 3, false, false, 0, false, false, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Writing Coefficient values to temporary UDC file.)"), std::string::npos);
  const std::int32_t u = take_unit();
  har_test::open_har(u, dir.file("sim.uc6"), false);
  EXPECT_EQ(headers(u), (std::vector<std::string>{"0001", "0003"}));
  EXPECT_EQ(reals(u, "0001", 3, 2), data_["VOUT"]);
  har_test::close_har(u);
}

}  // namespace
