// The SLC and CVL files: the letter headers of updated values, the table
// part (CSCL one entry per coefficient even when LCNH says fewer), and an
// "slc" call without an SLC file and without a CVL file writing nothing.
#include "results/slc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "runfiles/qgun1.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/element_names.h"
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
  auto r = run_captured([&] { slc_file::qgwacv("all", "slc", 2, false, true, 0, false, false, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<std::string> head(60, std::string(40, ' '));
  std::int32_t n = -1;
  lsthd2(unit, false, true, 60, "MMHEAD", head, n, st);
  EXPECT_EQ(n, 0);

  // The CVL file: the top part, then the file is closed.
  r = run_captured([&] { slc_file::qgwacv("all", "slc", 2, true, true, 0, true, false, st); });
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

}  // namespace
