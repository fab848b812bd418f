/*
 * Checks the routines that reset, copy, print and measure two records: one of array sizes and one
 * of a coefficient's name, its arguments and their element names. A test builds a record, often
 * with labelled, changes the fields it is about, calls one routine and compares the resulting
 * record or text. Calls expected to print or to stop go through run_captured, which hands back the
 * output, the exit status and whether the run stopped. Argument arrays are indexed from 0 here but
 * numbered from 1 in printed text.
 */
#include "har/har_setinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using krbas1_procedures::tphabasicinfo;
using krbas1_procedures::tphasetandeltinfo;
using test_support::lines_of;
using test_support::run_captured;

class HarSetinfoTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st = std::string(70, ' ');
};

// A record with the coefficient name and the given (set name, status) arguments.
tphasetandeltinfo labelled(std::string_view name, std::vector<std::pair<std::string, char>> args) {
  // Element names are left unset, so an argument of status 'e' prints a blank element unless the
  // test fills argeltnames itself. coeffdim follows the length of args, and an empty list gives a
  // known coefficient of 0 arguments.
  tphasetandeltinfo rec;
  rec.coeffdimknown = true;
  rec.setinfoknown = true;
  rec.csname = name;
  rec.coeffdim = static_cast<std::int32_t>(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    rec.setnames[i] = args[i].first;
    rec.argstatus[i] = args[i].second;
  }
  return rec;
}

TEST_F(HarSetinfoTest, CoefficientAndArgumentsText) {
  struct row {
    tphasetandeltinfo rec;
    std::size_t width;
    std::string expected;
  };
  tphasetandeltinfo with_element = labelled("CNAME", {{"SET1", 'k'}, {"SET2", 'u'}, {"SET3", 'e'}});
  with_element.argeltnames[0] = "EL1";
  tphasetandeltinfo blank_element = labelled("C", {{"SET3", 'e'}});
  tphasetandeltinfo unknown;  // fresh: nothing known
  tphasetandeltinfo no_args = labelled("CNAME", {});
  // Statuses 'k' and 'u' print the set name, 'e' prints the quoted element, a colon and the set. A
  // width of 5 cuts "ABC(SET1)" to "ABC(S", and an empty name still takes one blank before the
  // bracket.
  const std::vector<row> rows = {
      {labelled("CNAME", {{"SET1", 'k'}, {"SET2", 'k'}}), 128, "CNAME(SET1,SET2)"},
      {with_element, 128, "CNAME(SET1,SET2,\"EL1\":SET3)"},
      {blank_element, 128, "C(\" \":SET3)"},
      {labelled("ABC", {{"SET1", 'k'}}), 5, "ABC(S"},
      {labelled("", {{"SET1", 'k'}}), 128, " (SET1)"},
      {no_args, 128, "CNAME"},
      {unknown, 128, ""},
  };
  for (const row& r : rows) {
    // Filled with '#' so that a routine which left the tail unpadded would fail the comparison.
    std::string out(r.width, '#');
    krbas1_procedures::workoutcoeffplusargsasstring(r.rec, out, st);
    EXPECT_EQ(out, fixed_text::pad(r.expected, r.width)) << r.expected;
  }
}

TEST_F(HarSetinfoTest, UnexpectedStatusStops) {
  tphasetandeltinfo rec = labelled("C", {{"SET1", 'x'}});
  std::string out(128, ' ');
  auto r = run_captured([&] { krbas1_procedures::workoutcoeffplusargsasstring(rec, out, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("E-Unexpected ArgStatus: x"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("WorkOutCoeffPlusArgsAsString"), std::string::npos);
}

TEST_F(HarSetinfoTest, InitKeepsStelAndCountsItsStorage) {
  tphasetandeltinfo rec = labelled("C", {{"S", 'k'}});
  rec.stel.emplace(24, 'x');
  rec.argelad[0] = 5;
  krbas1_procedures::inithasetandeltinfo(rec, st);
  EXPECT_FALSE(rec.coeffdimknown);
  // The counts go to -1, not 0, because 0 is a valid number of arguments.
  EXPECT_EQ(rec.coeffdim, -1);
  EXPECT_EQ(rec.numstringsinstel, -1);
  EXPECT_TRUE(rec.csname.blank());
  EXPECT_EQ(rec.argstatus[0], ' ');
  EXPECT_EQ(rec.argelad[0], 0);
  ASSERT_TRUE(rec.stel.has_value());
  EXPECT_EQ(rec.totalsizestel, 24);
}

TEST_F(HarSetinfoTest, CopyTakesStelOnlyWhenAsked) {
  tphasetandeltinfo old = labelled("C", {{"S", 'k'}});
  old.stel.emplace(std::vector<char>{'a', 'b', 'c', 'd'});
  // The size is set below the 4 characters stored, so the copy must follow totalsizestel and take
  // "abc" without the 'd'.
  old.totalsizestel = 3;
  tphasetandeltinfo copy;
  krbas1_procedures::copyhasetandeltinfo(old, false, copy, st);
  EXPECT_EQ(copy.csname, old.csname);
  EXPECT_FALSE(copy.stel.has_value());
  EXPECT_EQ(copy.totalsizestel, 0);
  krbas1_procedures::copyhasetandeltinfo(old, true, copy, st);
  ASSERT_TRUE(copy.stel.has_value());
  EXPECT_EQ(std::string(copy.stel->begin(), copy.stel->end()), "abc");
  EXPECT_EQ(copy.totalsizestel, 3);
}

TEST_F(HarSetinfoTest, SizeTestsAreStrictlyGreater) {
  tphabasicinfo b;
  b.numdims = 2;
  b.sizearrayi8[0] = 2147483647;
  b.sizearrayi8[1] = 2;
  // This is 2147483647 * 2. The limit is the largest 4-byte integer, and a total equal to it still
  // counts as fitting.
  b.totalarraysizei8 = 4294967294;
  EXPECT_TRUE(krbas1_procedures::hasizebiggerthani4(b, st));
  b.totalarraysizei8 = 2147483647;
  EXPECT_FALSE(krbas1_procedures::hasizebiggerthani4(b, st));
  b.numdims = 0;
  b.sizearrayi8[0] = 3000000000;
  EXPECT_FALSE(krbas1_procedures::hasizebiggerthani4(b, st));  // only the total is looked at

  tphasetandeltinfo s;
  s.totalsizestel = 2147483647;
  EXPECT_FALSE(krbas1_procedures::haeltsizebiggerthani4(s, st));
  s.totalsizestel = 2147483648;
  EXPECT_TRUE(krbas1_procedures::haeltsizebiggerthani4(s, st));
}

TEST_F(HarSetinfoTest, DumpWritesEveryArgumentAndName) {
  tphasetandeltinfo rec = labelled("C", {{"REG", 'k'}, {"COM", 'e'}});
  rec.argelno[1] = 3;
  rec.argelad[1] = 4;
  rec.argeltnames[0] = "food";
  rec.numstringsinstel = 2;
  rec.lenstringsinstel = 4;
  // Two strings of 4 characters lie end to end: "nort" and "sou ". The second is printed without
  // its trailing blank.
  rec.stel.emplace(std::vector<char>{'n', 'o', 'r', 't', 's', 'o', 'u', ' '});
  auto r = run_captured([&] { krbas1_procedures::dumphaseteltinfo("Start", rec, st); });
  EXPECT_FALSE(r.stopped);
  const auto lines = lines_of(r.out);
  for (const std::string& expected :
       {std::string(" Start:"), std::string("ThisHASetAndEltInfo%CoeffDimKnownTrue"), std::string("SetNames(1)=\"REG\""),
        std::string("ArgStatus(2)=\"e\""), std::string("ArgElNo(2)=3"), std::string("ArgELAD(2)=4 [I4]"),
        std::string("ArgEltNames(1)=\"food\""), std::string("STEL(1)=\"nort\""), std::string("STEL(2)=\"sou\""),
        std::string("End of: Start")}) {
    // Terminal lines begin with one blank.
    EXPECT_NE(test_support::find_line(lines, " " + expected), -1) << expected << "\n" << r.out;
  }
  EXPECT_EQ(test_support::find_line(lines, " SetNames(3)=\"\""), -1);  // only coeffdim arguments
}

}  // namespace
