// The narrower forms of the number-list reader.
#include "textdata/number_lists.h"

#include <gtest/gtest.h>

#include "base/kr_callinfo.h"
#include "support/stop_capture.h"
#include "textdata_fixture.h"

namespace {

using test_support::run_captured;

class NumberListsTest : public textdata_test::TextDataFixture {};

TEST_F(NumberListsTest, ReadsIntoEveryJumpthElement) {
  std::array<float, 9> a{};
  bool doneok = false;
  // Start 2, count 3 and step 3 fill the one-based positions 2, 5 and 8. The item 2*-3 stands for
  // two values of -3, and the elements between keep their zeros.
  krinra(text_file({"1.5, 2*-3", "! comment", ""}), "kr", 9, a, 2, 3, 3, doneok, st_);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(a, (std::array<float, 9>{0, 1.5f, 0, 0, -3, 0, 0, -3, 0}));
  std::array<double, 2> d{};
  std::array<float, 1> none{};
  // The flags switch the single-precision array off and the double one on. The value 1e300 is
  // beyond the range of a float, so it must reach the double array without passing through one.
  krinrda(text_file({"0.1 1e300"}), "kr", false, 1, none, true, 2, d, 1, 2, 1, doneok, st_);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(d, (std::array<double, 2>{0.1, 1e300}));
  // Nothing to read: no line is taken.
  krinra(text_file({}), "kr", 9, a, 1, 0, 1, doneok, st_);
  EXPECT_TRUE(doneok);
}

// One input line, how many numbers are asked of it, and a part of the message expected.
struct fault_case {
  std::string line;
  std::int32_t number;
  std::string message;
};

TEST_F(NumberListsTest, FaultsOfAFile) {
  // A repeat count yields as many numbers as it says, so 2*7 is already one too many when 1 is
  // asked for. A star needs a count before it and a value after it, and a comma must have a number
  // on both sides.
  const std::vector<fault_case> cases = {
      {"2*7", 1, "Expecting 1 numbers but found (at least) 2."},
      {"1 *5", 2, "Expecting one or more single precision real numbers."},
      {"1 5*", 2, "Expecting one or more single precision real numbers."},
      {", 1 2", 2, "Expecting one or more single precision real numbers."},
      {"1,,2", 2, "Expecting one or more single precision real numbers."},
      {"1 2 3", 2, "Expecting 2 numbers but found (at least) 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<float, 4> a{};
    // Starts as true, so the false checked below must have been set by krinra.
    bool doneok = true;
    const std::int32_t unit = text_file({c.line});
    const auto r = run_captured([&] { krinra(unit, "kr", 4, a, 1, c.number, 1, doneok, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(doneok);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // The early returns after a fault must also leave the call stack balanced.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
  // In non-recovery mode a fault stops the run.
  krsrec(false, st_);
  std::array<float, 4> a{};
  bool doneok = true;
  const std::int32_t unit = text_file({"x"});
  const auto r = run_captured([&] { krinra(unit, "kr", 4, a, 1, 1, 1, doneok, st_); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(NumberListsTest, OneRealTypedAtTheTerminal) {
  use_lines({"2.5"}, false);
  float v = 0;
  krinrl(v, st_);
  EXPECT_EQ(v, 2.5f);
  // A wrong answer is asked again.
  use_lines({"abc", "-4"}, false);
  // The first answer is not a number, so the prompt is repeated and v takes the second one.
  const auto r = run_captured([&] { krinrl(v, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(v, -4.0f);
  EXPECT_NE(r.out.find("Please input the number again."), std::string::npos) << r.out;
  // Misuse of the array stops the run through the narrower form's tag.
  std::array<float, 2> a{};
  bool doneok = false;
  // Two values from position 2 at step 1 would need position 3 of an array of 2.
  const auto bad = run_captured([&] { krinra(0, "kr", 2, a, 2, 2, 1, doneok, st_); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.out.find("E-DimSingleArray problem"), std::string::npos) << bad.out;
}

}  // namespace
