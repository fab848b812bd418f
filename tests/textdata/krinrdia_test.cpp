/*
 * Drives krinrdia, which reads numbers from a text file, the terminal or an unformatted file into
 * one of three arrays, placing them from a start position at a fixed jump. The fixture writes
 * small input files and its read() turns a kind letter into the three array switches. Faults in
 * the data are reported through the done flag and a printed message, except in batch mode, where
 * terminal input that cannot be read stops the run. Wrong arguments stop the run as well.
 */
#include "textdata/krinrdia.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "startup/answers_fixture.h"
#include "support/stop_capture.h"

namespace {

using answers_test::AnswersFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// The three arrays are members, so values from one read stay there for the next read in the same
// test; tests that compare whole arrays depend on the other elements being zero.
class KrinrdiaTest : public AnswersFixture {
 protected:
  // A text file holding the lines, open on a unit.
  std::int32_t text_file(const std::vector<std::string>& lines) {
    // The counter gives each file its own name, so a test can have several open at once without
    // one replacing another.
    const auto path = dir_ / ("data" + std::to_string(++files_) + ".txt");
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << '\n';
    f.close();
    return open_file(path, fio::file_status::old, fio::file_action::read);
  }

  // Reads into the chosen array of 10 elements (kind 's', 'd' or 'i').
  bool read(std::int32_t unit, char kind, std::int64_t st, std::int64_t number, std::int64_t jump,
            const char* style = "kr") {
    bool done = false;
    // All three arrays are always passed; only the switch that matches kind is on, so an unknown
    // letter would select none.
    krinrdia(unit, style, kind == 's', 10, singles, kind == 'd', 10, doubles, kind == 'i', 10, ints, st,
             number, jump, done, st_);
    return done;
  }

  std::array<float, 10> singles{};
  std::array<double, 10> doubles{};
  std::array<std::int32_t, 10> ints{};
  int files_ = 0;
};

TEST_F(KrinrdiaTest, ReadsValuesWithRepeatCountsAndSeparators) {
  // Blanks, tabs and single commas are equivalent; count*value repeats.
  for (const char* line : {"3*1.5, 2", "3*1.5 2", "3*1.5\t2", "1.5,1.5 ,1.5,2"}) {
    SCOPED_TRACE(line);
    // The comparison below covers all ten elements, so leftovers from the previous line must go;
    // the six elements not read have to stay 0.
    singles.fill(0);
    const std::int32_t unit = text_file({line});
    bool done = false;
    const auto r = run_captured([&] { done = read(unit, 's', 1, 4, 1); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(done);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(singles, (std::array<float, 10>{1.5f, 1.5f, 1.5f, 2.0f}));
  }
  // Values spread over lines, a blank line and a comment; every jump-th element.
  const std::int32_t unit = text_file({"7", "", "-12 ! a comment", "0*5 300"});
  // Start 2 with jump 3 fills positions 2, 5 and 8, which are indexes 1, 4 and 7. The item 0*5
  // supplies no value, so 300 is the third one.
  EXPECT_TRUE(read(unit, 'i', 2, 3, 3));
  EXPECT_EQ(ints, (std::array<std::int32_t, 10>{0, 7, 0, 0, -12, 0, 0, 300, 0, 0}));
  // Double precision keeps its digits.
  const std::int32_t dunit = text_file({"0.1234567890123"});
  EXPECT_TRUE(read(dunit, 'd', 1, 1, 1));
  EXPECT_EQ(doubles[0], 0.1234567890123);
  // Nothing to read: no line is taken.
  const std::int32_t none = text_file({"99"});
  // A request for zero values succeeds at once; that the file was not advanced is shown by reading
  // its first line afterwards.
  EXPECT_TRUE(read(none, 'i', 1, 0, 1));
  std::string first;
  EXPECT_EQ(fio::read_line(none, first), 0);
  EXPECT_EQ(first, "99");
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

struct fault_case {
  std::string line;
  char kind;
  std::int64_t number;
  std::string marker;  // the line under the shown text
  std::string mes;
};

TEST_F(KrinrdiaTest, MalformedItemsAreShownWithTheirPosition) {
  // The mark stands under the character where reading failed, or under the end of an item that
  // supplies too many values. A tab in the line is repeated in the marker, so both lines stay
  // aligned whatever the tab width. In the last case 1500*1 offers 1,500 values where one is
  // wanted.
  const std::vector<fault_case> cases = {
      {"1 *5", 'i', 2, "   ?", " Expecting one or more integers."},
      {"5*", 's', 2, "  ?", " Expecting one or more single precision real numbers."},
      {"x*5", 'd', 2, " ?", " Expecting one or more double precision real numbers."},
      {",3", 'i', 1, " ?", " Expecting one or more integers."},
      {"1,,3", 'i', 2, "   ?", " Expecting one or more integers."},
      {"2*7", 'i', 1, "   ?", " Expecting 1 numbers but found (at least) 2."},
      {"1\t2 zz", 'i', 3, "  \t  ?", " Expecting one or more integers."},
      {"1500*1", 'i', 1, "      ?", " Expecting 1 numbers but found (at least) 1,500."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::int32_t unit = text_file({c.line});
    // Starts as true, so the check below passes only if the routine itself clears it.
    bool done = true;
    const auto r = run_captured([&] { done = read(unit, c.kind, 1, c.number, 1); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(done);
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{" ", "  " + c.line, " " + c.marker, " " + c.mes}));
  }
}

TEST_F(KrinrdiaTest, LongLinesFromAFile) {
  // A fault beyond column 78 shows only the item, "?" under its last character.
  const std::int32_t unit = text_file({std::string(80, ' ') + "12 abc"});
  bool done = true;
  auto r = run_captured([&] { done = read(unit, 'i', 1, 2, 1); });
  EXPECT_FALSE(done);
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{" ", "  abc", "    ?", "  Expecting one or more integers."}));
  // More than 500 characters on a line.
  const std::string line = std::string(498, ' ') + "1 2 3";
  const std::int32_t big = text_file({line});
  r = run_captured([&] { done = read(big, 'i', 1, 3, 1); });
  EXPECT_FALSE(done);
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, "  (Reading real data from a text file.)"), 0) << r.out;
  EXPECT_GE(find_line(lines, "  %% Line is too long. Line length should not exceed 500."), 0) << r.out;
  EXPECT_GE(find_line(lines, "  Positions 460 to 510 in this line are "), 0) << r.out;
  EXPECT_GE(find_line(lines, "  '" + std::string(39, ' ') + "1 2 3'"), 0) << r.out;
}

TEST_F(KrinrdiaTest, TerminalAsksAgainInRecoveryModeAndStopsInBatch) {
  // The first line gives two of three values and "zz" spoils the third. Input then starts over, so
  // the result is 4 5 6 and the 1 and 2 already typed are dropped.
  use_lines({"1 2", "zz 3", "4 5 6"}, false);
  bool done = false;
  auto r = run_captured([&] { done = read(0, 'i', 1, 3, 1); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(done);
  EXPECT_EQ(ints[0], 4);
  EXPECT_EQ(ints[2], 6);
  EXPECT_GE(find_line(lines_of(r.out), "  Please input the 3 numbers again."), 0) << r.out;

  reset_run_state();
  // The same kind of fault in batch mode has nobody to ask again, so the run stops, with status 1
  // and not the 4 that wrong arguments give.
  use_lines({"1 x"}, true);
  r = run_captured([&] { read(0, 'i', 1, 2, 1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_GE(find_line(lines_of(r.out), " (E-Unexpected input in non-recovery mode)"), 0) << r.out;
}

TEST_F(KrinrdiaTest, FortranStyleFromFormattedAndUnformattedFiles) {
  // Four values are asked for: 1.5, then 2.5 twice, then the 4 that opens the second line. The 9s
  // after it are ignored.
  const std::int32_t unit = text_file({"1.5, 2*2.5", "4 9 9"});
  EXPECT_TRUE(read(unit, 's', 1, 4, 1, "ft"));
  EXPECT_EQ(singles, (std::array<float, 10>{1.5f, 2.5f, 2.5f, 4.0f}));
  // The end of the file before all values.
  const std::int32_t shortfile = text_file({"1"});
  bool done = true;
  auto r = run_captured([&] { done = read(shortfile, 'i', 1, 2, 1, "ft"); });
  EXPECT_FALSE(done);
  EXPECT_GE(find_line(lines_of(r.out), "   End of file reached unexpectedly while reading data from a text file."), 0);
  // An unformatted record of integers.
  std::int32_t bunit = 0;
  krunit("new", bunit, st_);
  fio::open_spec spec;
  spec.name = (dir_ / "ints.bin").string();
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(bunit, spec), 0);
  const std::int32_t vals[3] = {5, -6, 7};
  // Three 4-byte integers take 12 bytes, written as a single record.
  std::array<std::byte, 12> bytes{};
  std::memcpy(bytes.data(), vals, 12);
  ASSERT_EQ(fio::write_record(bunit, bytes), 0);
  // Writing leaves the unit behind the record, so it must go back to the start before the read.
  ASSERT_EQ(fio::rewind(bunit), 0);
  // Clears what the short file may have left, so the checks see only values from the record.
  ints.fill(0);
  EXPECT_TRUE(read(bunit, 'i', 1, 3, 1, "ft"));
  EXPECT_EQ(ints[1], -6);
  EXPECT_EQ(ints[2], 7);
}

struct misuse_case {
  // Shown by SCOPED_TRACE to tell which row failed.
  const char* name;
  int unit;
  const char* style;
  bool s, d, i;
  // dim is passed as the declared length of all three arrays, whose real length stays 10.
  std::int64_t dim, st, number, jump;
  std::vector<std::string> lines;  // expected lines, the last the status line
};

TEST_F(KrinrdiaTest, MisuseStopsTheRun) {
  // The last position is st + (number - 1) x jump. "too small" needs 2 + 2 x 4 = 10 of 9, and "too
  // small single" needs 10 + 1 = 11 of 10. In "overflowing position" the number is 2 to the power
  // 62, so the product with 4 passes the 64-bit range; wrapped around it would be -4 and look as
  // if it fitted.
  const std::vector<misuse_case> cases = {
      {"no array", 0, "kr", false, false, false, 10, 1, 1, 1, {" (E-Problem with logicals)"}},
      {"two arrays", 0, "kr", true, false, true, 10, 1, 1, 1, {" (E-Problem with logicals)"}},
      {"terminal ft", 0, "ft", false, false, true, 10, 1, 1, 1, {" (E-Bad terminal STYLE)"}},
      {"style", 0, "xx", false, false, true, 10, 1, 1, 1, {" (E-Unexpected STYLE)"}},
      {"start", 0, "kr", false, false, true, 10, 0, 1, 1, {" (E-ST/NUMBER/JUMP problem)"}},
      {"number", 0, "kr", false, false, true, 10, 1, -1, 1, {" (E-ST/NUMBER/JUMP problem)"}},
      {"jump", 0, "kr", false, false, true, 10, 1, 1, 0, {" (E-ST/NUMBER/JUMP problem)"}},
      {"too small", 0, "kr", false, false, true, 9, 2, 3, 4,
       {" ST=2, NUMBER=3", " DimIntArray=9, JUMP=4", " (E-DimIntArray problem)"}},
      {"too small single", 0, "kr", true, false, false, 10, 10, 2, 1,
       {" ST=10, NUMBER=2", " DimSingleArray=10, JUMP=1", " (E-DimSingleArray problem)"}},
      {"overflowing position", 0, "kr", false, true, false, 10, 1, 4611686018427387904LL, 4,
       {" DimDoubleArray=10, JUMP=4", " (E-DimDoubleArray problem)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    bool done = false;
    const auto r = run_captured([&] {
      krinrdia(c.unit, c.style, c.s, c.dim, singles, c.d, c.dim, doubles, c.i, c.dim, ints, c.st, c.number,
               c.jump, done, st_);
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    const auto lines = lines_of(r.out);
    // Each expected line may stand anywhere in the output; their order is not checked.
    for (const auto& l : c.lines) EXPECT_GE(find_line(lines, l), 0) << l << "\n" << r.out;
  }
}

}  // namespace
