// The records of formatted writes by whole format texts. The expected lines
// were taken once from a formatted WRITE of the same formats and items.
#include "textnum/format_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"

namespace {

class FormatRecords : public test_support::reset_before_each {};

using ffmt::item;
using lines = std::vector<std::string>;

std::vector<item> ints(int from, int count) {
  std::vector<item> v;
  for (int i = 0; i < count; ++i) v.emplace_back(static_cast<std::int32_t>((from + i) * 7 - 20));
  return v;
}

TEST_F(FormatRecords, ControlOfTheFormat) {
  const std::vector<float> r = {1.5f, -0.000123f, 12345.678f, 0.0f, 3.0f, -2.5e10f, 1.0e-30f};
  std::vector<item> entries;
  for (int i = 0; i < 5; ++i) {
    entries.emplace_back(r[i]);
    entries.emplace_back(static_cast<std::int32_t>((i + 1) * 7 - 20));
    entries.emplace_back(static_cast<std::int32_t>((i + 2) * 7 - 20));
  }
  std::vector<item> col = {" Column", 3};
  for (const item& it : ints(1, 13)) col.push_back(it);
  std::vector<item> row7 = {7};
  for (float v : r) row7.emplace_back(v);
  std::vector<item> row6(row7.begin(), row7.end() - 1);
  std::vector<item> info = {" Leaving MA48A with", " INFO  ="};
  for (const item& it : ints(1, 12)) info.push_back(it);
  info.emplace_back(" RINFO =");
  info.emplace_back(12345.6f);
  std::vector<item> upairs = {" Column", 2, " of U"};
  for (int i = 0; i < 4; ++i) {
    upairs.emplace_back(r[i]);
    upairs.emplace_back(static_cast<std::int32_t>((i + 1) * 7 - 20));
  }
  const struct {
    const char* format;
    std::vector<item> items;
    lines expected;
  } cases[] = {
      // Record breaks, a scale factor, widths.
      {"(/A/A,I7,A,I6,A,I7,A,I2,A,I7/A,1P,4E12.4/A,4I8/A,3I8)",
       {" Entering MA48A with", " M =", 5, "     N =", 5, "     NE =", 12, "     JOB =", 1, "     LA =", 100,
        " CNTL (1:4) =", 0.4f, 0.1f, 0.0f, 0.05f, " ICNTL(1:4) = ", 51, 51, 3, 3, " ICNTL(6:8)attempt_reuse = ", 1, 1,
        0},
       {"", " Entering MA48A with", " M =      5     N =     5     NE =     12     JOB = 1     LA =    100",
        " CNTL (1:4) =  4.0000E-01  1.0000E-01  0.0000E+00  5.0000E-02", " ICNTL(1:4) =       51      51       3       3",
        " ICNTL(6:8)attempt_reuse =        1       1       0"}},
      // Reversion to the last group, with its repeat count.
      {"(' Entries:'/3 (1PE12.4,2I6))", entries,
       {" Entries:", "  1.5000E+00   -13    -6 -1.2300E-04    -6     1  1.2346E+04     1     8",
        "  0.0000E+00     8    15  3.0000E+00    15    22"}},
      // A tab inside the group that the write reverts to.
      {"(A,I5,(T13,10I6))", col,
       {" Column    3   -13    -6     1     8    15    22    29    36    43    50", "                57    64    71"}},
      {"(' JCN (MAP) ='/ (6X,10I6))", ints(1, 12),
       {" JCN (MAP) =", "         -13    -6     1     8    15    22    29    36    43    50", "          57    64"}},
      // No items: the write ends at the first data edit, blanks of nX unwritten.
      {"(' A ='/ (4X,1P,5E12.4))", {}, {" A =", ""}},
      {"(10I6)", {}, {""}},
      // The list end ":" stops before the record break when nothing is left.
      {"(I4,1P,6E12.4:/(4X,1P,6E12.4))", row7,
       {"   7  1.5000E+00 -1.2300E-04  1.2346E+04  0.0000E+00  3.0000E+00 -2.5000E+10", "      1.0000E-30"}},
      {"(I4,1P,6E12.4:/(4X,1P,6E12.4))", row6,
       {"   7  1.5000E+00 -1.2300E-04  1.2346E+04  0.0000E+00  3.0000E+00 -2.5000E+10"}},
      {"(/A/A,I5,11I6/A,F12.1)", info,
       {"", " Leaving MA48A with", " INFO  =  -13    -6     1     8    15    22    29    36    43    50    57    64",
        " RINFO =     12345.6"}},
      {"(/A/2(A,I8))", {" **** Error return from MA50C ****", " M =", 0, " N =", 3},
       {"", " **** Error return from MA50C ****", " M =       0 N =       3"}},
      {"(/2(A,I6),A,I4,A,L2)", {" Entering MA50C with M=", 3, " N =", 3, " NP =", 2, " TRANS =", item::logical(true)},
       {"", " Entering MA50C with M=     3 N =     3 NP =   2 TRANS = T"}},
      // Quoted pieces written together; blanks inside the format text are not significant.
      {"(' Error return from MA48A/AD because LA is',I10/' and mu','st be at least',I10)", {10, 24},
       {" Error return from MA48A/AD because LA is        10", " and must be at least        24"}},
      {"(A,I5,A,(T18,3(1PE12.4,I5)))", upairs,
       {" Column    2 of U  1.5000E+00  -13 -1.2300E-04   -6  1.2346E+04    1", "                   0.0000E+00    8"}},
      // The scale factor holds for F edits too (the value times ten).
      {"(A,1P,3E12.4,2F8.2)", {"x", 1.0f, 2.0f, 3.0f, 4.5f, 0.25f},
       {"x  1.0000E+00  2.0000E+00  3.0000E+00   45.00    2.50"}},
      {"(A8,A3,I3.2,I2)", {"ab", "abcdef", 5, 123}, {"      ababc 05**"}},
      {"(' Error return from MA48B/BD because M =',I10,' and N =',          I10)", {0, 4},
       {" Error return from MA48B/BD because M =         0 and N =         4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ffmt::write_records(c.format, c.items), c.expected) << c.format;
}

TEST_F(FormatRecords, FaultsOfTheFormatAreNamed) {
  // The whole format is read before anything is written: one empty record,
  // then the line that names the fault.
  const lines got = ffmt::write_records("(A/A,Q5)", {"one", "two", 3});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "");
  EXPECT_NE(got[1].find("unknown edit"), std::string::npos);
  // Items left over by a format with no data edit cannot loop for ever.
  const lines loop = ffmt::write_records("('x')", {1});
  ASSERT_EQ(loop.size(), 3u);
  EXPECT_EQ(loop[0], "x");
  EXPECT_NE(loop[2].find("no data edit"), std::string::npos);
}

}  // namespace
