/*
 * Checks the listings that kroardie and its shorter forms krtoar, krtoai, krtoardi, kroare and
 * kroaie write for slices of real, double and integer arrays. Calls name a start, a number of
 * values and a jump, and an output code sends the text to the terminal, a file or both. The
 * fixture supplies the file unit, and written() returns what has gathered in it, so most tests
 * make several calls and compare the whole text at once. The last test covers calls that must stop
 * the run.
 */
#include "textdata/kroardie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stop_capture.h"
#include "textdata/printed_unit.h"

namespace {

using test_support::run_captured;

std::string lines(const std::vector<std::string>& l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

class KroardieTest : public test_support::printed_unit {
 protected:
  // Chosen to bring out both number forms: 0.5 is printed plainly, while 0.00001 and -123456789
  // need an exponent.
  std::vector<float> reals_{1.5f, 0.5f, 0.00001f, -123456789.0f, 0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::int32_t> ints_{0, 0, 7, 0, -12, 0, 300};
  // Sets 1 (USA, EU, ROW) and 2 (AGR, MNF, SVC) with named elements, set 3 numbered.
  std::vector<char> stelst_{'k', 'k', 'u'};
  // Start of each set's names in stel_; the numbered set has none there, hence the 0.
  std::vector<std::int32_t> elad_{1, 4, 0};
  std::vector<fixed_text::text<12>> stel_{"USA", "EU", "ROW", "AGR", "MNF", "SVC"};
};

TEST_F(KroardieTest, UnlabelledListingsFiveALine) {
  // Twelve values give lines of 5, 5 and 2.
  krtoar("f", out_unit, 12, reals_, 1, 12, 1, st_);
  // Elements 3, 5 and 7; two blanks before each integer.
  krtoai("f", out_unit, 7, ints_, 3, 3, 2, st_);
  const std::vector<double> doubles{1.5, 1e-20, -2.5e11};
  // The two switched-off arrays are passed empty with a declared length of 1.
  krtoardi("f", out_unit, false, 1, {}, true, 3, doubles, false, 1, {}, 1, 3, 1, st_);
  // Zero values write nothing, not even an empty line.
  krtoar("f", out_unit, 12, reals_, 1, 0, 1, st_);
  EXPECT_EQ(written(), lines({
                           "  1.5000000      0.50000000      1.00000000E-05 -1.23456792E+08   0.0000000",
                           "  1.0000000       2.0000000       3.0000000       4.0000000       5.0000000",
                           "  6.0000000       7.0000000",
                           "  7  -12  300",
                           "   1.5000000000        1.00000000000E-020  -2.50000000000E+011",
                       }));
}

TEST_F(KroardieTest, RoutingByOutputCode) {
  struct routing_case {
    const char* act;
    std::int32_t unit;
    bool terminal, file;
  };
  // Code "u" follows the unit: 0 means the terminal, another unit the file. Code "x" writes
  // nowhere and does not stop the run.
  for (const auto& c : {routing_case{"t", out_unit, true, false}, routing_case{"f", out_unit, false, true},
                        routing_case{"b", out_unit, true, true}, routing_case{"u", 0, true, false},
                        routing_case{"u", out_unit, false, true}, routing_case{"x", out_unit, false, false}}) {
    SCOPED_TRACE(c.act);
    // The file keeps growing over the cases, so each one is compared with what was there before
    // it.
    const std::string before = written();
    const auto r = run_captured([&] { krtoai(c.act, c.unit, 7, ints_, 3, 1, 1, st_); });
    // Terminal lines carry one more leading blank than file lines.
    EXPECT_EQ(r.out, c.terminal ? "   7\n" : "");
    EXPECT_EQ(written(), before + (c.file ? "  7\n" : ""));
  }
}

// After the two codes come the row's set, its element in that set, the column set and the number
// of sets. So 1, 2, 3, 3 labels the row EU and numbers the columns, as set 3 has no names.
// Labelled real lines hold four values, not five, which leaves room for the row label.
TEST_F(KroardieTest, LabelledSlices) {
  // Named columns under "! %2=", the named row at the end of the first line.
  kroare("f", out_unit, 12, reals_, 1, 3, 1, true, true, true, "1", "2", 1, 1, 2, 3, stelst_, elad_, 6, stel_, st_);
  // Numbered columns: nine values on three lines, each with its column line,
  // the row label on the first only.
  kroare("f", out_unit, 12, reals_, 1, 9, 1, true, true, false, "1", "2", 1, 2, 3, 3, stelst_, elad_, 6, stel_,
         st_);
  // Integers under a blank column code; the row set is numbered.
  kroaie("f", out_unit, 7, ints_, 3, 3, 2, true, true, true, "1", " ", 3, 2, 2, 3, stelst_, elad_, 6, stel_, st_);
  // Four values without begmat: no column line. Without usesei: numbers only.
  kroare("f", out_unit, 12, reals_, 5, 4, 1, true, true, false, "1", "2", 1, 3, 2, 3, stelst_, elad_, 6, stel_,
         st_);
  // The slice starts at array position 5, yet its column is numbered 1: columns count from the
  // start of the slice.
  kroare("f", out_unit, 12, reals_, 5, 1, 1, true, false, true, "1", "2", 1, 3, 2, 3, stelst_, elad_, 6, stel_,
         st_);
  EXPECT_EQ(written(),
            lines({
                "",
                "! %2=AGR             MNF             SVC",
                "  1.5000000      0.50000000      1.00000000E-05! %1=USA",
                "",
                "! %2=      1              2               3               4",
                "  1.5000000      0.50000000      1.00000000E-05 -1.23456792E+08! %1=EU",
                "! %2=      5              6               7               8",
                "  0.0000000       1.0000000       2.0000000       3.0000000",
                "! %2=      9",
                "  4.0000000",
                "",
                "!   AGR         MNF         SVC",
                "  7  -12  300 ! %1=2",
                "  0.0000000       1.0000000       2.0000000       3.0000000    ! %1=ROW",
                "",
                "! %2=      1",
                "  0.0000000    ! %1=3",
            }));
}

TEST_F(KroardieTest, Refusals) {
  struct refusal {
    // Held as a function so that the call runs inside run_captured, where its stop can be caught.
    std::function<void()> call;
    const char* status;
    const char* terminal;
  };
  // The bounds messages show the last position used: 10 + 2 x 2 = 14 exceeds 12. In the double
  // case position 3 is within the declared 9 but beyond the two values passed.
  const std::vector<refusal> cases = {
      {[&] {
         kroardie("t", 0, true, 12, reals_, true, 1, {}, false, 1, {}, 1, 1, 1, false, false, false, " ", " ", 0, 0, 0,
                  1, {}, {}, 1, {}, st_);
       },
       "E-Problem with logicals", ""},
      {[&] { krtoar("t", 0, 12, reals_, 10, 3, 2, st_); }, "E-Bounds problem, SingleArray case",
       " START=10, FINISH=14\n DimSingleArray=12\n"},
      {[&] { krtoai("t", 0, 7, ints_, 0, 1, 1, st_); }, "E-Bounds problem, IntArray case",
       " START=0, FINISH=0\n DimIntArray=7\n"},
      // A declared length beyond the values passed is not trusted.
      {[&] {
         krtoardi("t", 0, false, 1, {}, true, 9, std::vector<double>{1, 2}, false, 1, {}, 2, 2, 1, st_);
       },
       "E-Bounds problem, DoubleArray case", " START=2, FINISH=3\n DimDoubleArray=9\n"},
      {[&] {
         kroare("t", 0, 12, reals_, 1, 1, 1, true, true, false, "1", "2", -1, 1, 2, 3, stelst_, elad_, 6, stel_, st_);
       },
       "E-Bad SETNO", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Each case ends in a stop, so the next one needs a new state.
    fresh();
    const auto r = run_captured(c.call);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.status);
    // Only the beginning is compared, so rows with an empty text make no demand on the terminal
    // output.
    EXPECT_EQ(r.out.substr(0, std::string(c.terminal).size()), c.terminal);
  }
}

}  // namespace
