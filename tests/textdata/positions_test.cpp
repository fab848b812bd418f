// Array positions, component labels, set-element, argument, size and
// position texts.
#include "textdata/positions.h"

#include <gtest/gtest.h>

#include "base/kr_callinfo.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class PositionsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // Sets 1 REG (usa eu) named, 2 COM (3 elements without names).
  const std::vector<fixed_text::text<12>> stnm{"REG", "COM"};
  // A set marked k has names in stel, and its entry in elad is the one-based place of its first
  // name. A set marked u has none, so its elements appear as numbers.
  const std::vector<char> stelst{'k', 'u'};
  const std::vector<std::int64_t> elad{1, 0};
  const std::vector<fixed_text::text<12>> stel{"usa", "eu"};
  // Must stay below the four tables it is built from, because members are initialised in the order
  // of their declaration.
  const textdata::set_tables sets{stnm, stelst, elad, stel};
  std::string st_ = std::string(70, ' ');
};

TEST_F(PositionsTest, PositionsAndComponents) {
  std::int64_t pos = 0;
  const std::vector<std::int64_t> d{3, 4, 5}, a{2, 3, 4};
  // The first index runs fastest: 2 + (3 - 1) * 3 + (4 - 1) * 12 = 44. With no dimensions the
  // position is 1.
  krarrposi8(3, 15, a, d, pos, st_);
  EXPECT_EQ(pos, 44);
  krarrposi8(0, 15, a, d, pos, st_);
  EXPECT_EQ(pos, 1);
  std::array<std::int32_t, 7> arg{};
  const std::vector<std::int32_t> setsz{3, 4, 5};
  // The way back from a position to its indices: 43 = 3 * 12 + 2 * 3 + 1, and adding one to each
  // part gives 4, 3 and 2.
  krcnta(44, 3, 7, setsz, arg, st_);
  EXPECT_EQ((std::vector<std::int32_t>(arg.begin(), arg.begin() + 3)), (std::vector<std::int32_t>{2, 3, 4}));
  // The array has 3 * 4 * 5 = 60 elements, so 61 is the first position refused.
  const auto big = run_captured([&] { krcnta(61, 3, 7, setsz, arg, st_); });
  EXPECT_TRUE(big.stopped);
  EXPECT_NE(big.out.find("E-CMPNO too big"), std::string::npos);
  // Multipliers and base positions give the same position.
  std::array<std::int64_t, 15> dims{}, mult{}, apos{};
  dims.fill(1);
  apos.fill(1);
  dims[0] = 3, dims[1] = 4, dims[2] = 5;
  apos[0] = 2, apos[1] = 3, apos[2] = 4;
  krcmultarr(3, dims, mult, st_);
  EXPECT_EQ(mult[2], 12);
  std::array<std::int64_t, 16> base{};
  // Runs from the last dimension down to the first. base[1] ends as 2 * 3 + 3 * 12 = 42, the share
  // of the second and third index, so adding the first index is enough to get the position.
  for (std::int32_t k = 3; k >= 1; --k) krcbpbase(k, 3, apos, mult, base, st_);
  EXPECT_EQ(apos[0] + base[1], 44);
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(PositionsTest, Labels) {
  // The same addresses as elad in the fixture, in the 32-bit form passed to kratc2.
  const std::vector<std::int32_t> elad4{1, 0};
  struct label_case {
    std::vector<std::int32_t> arg, argset;
    bool addquo;
    std::string text;
  };
  // No argument gives 1, a single one stands without brackets and several are bracketed. Quotes go
  // round names alone, so element 3 of the unnamed set stays a bare 3.
  const std::vector<label_case> cases = {
      {{}, {}, false, "1"},
      {{2}, {1}, true, "\"eu\""},
      {{2}, {1}, false, "eu"},
      {{1, 3}, {1, 2}, true, "(\"usa\",3)"},
      {{2, 1}, {1, 1}, false, "(eu,usa)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out(20, '.');
    std::int32_t len = 0;
    kratc2(static_cast<std::int32_t>(c.arg.size()), 7, c.arg, c.argset, 2, stelst, elad4, 2, stel, ",", c.addquo,
           out, len, st_);
    // The buffer began as dots, so just the first len characters are compared.
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(len)), c.text);
  }
  std::string tiny(5, ' ');
  std::int32_t len = 0;
  const std::vector<std::int32_t> arg{1, 2}, argset{1, 1};
  // The full label with both names quoted takes 12 characters, and the buffer has 5.
  const auto r = run_captured([&] { kratc2(2, 7, arg, argset, 2, stelst, elad4, 2, stel, ",", true, tiny, len, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-CHAR too short"), std::string::npos);
}

TEST_F(PositionsTest, SetElementArgumentAndSizeTexts) {
  std::string sech(40, ' ');
  std::int32_t len = 0;
  // Element number 0 stands for the whole set and gives its name, a positive number picks one
  // element, and -1 gives a numbered placeholder such as %1.
  krses2(2, ",", {1, 1}, {0, 2}, sets, sech, len, st_);
  EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(len)), "(REG,\"eu\")");
  krses2(3, ",", {1, 1, 2}, {-1, -1, 3}, sets, sech, len, st_);
  EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(len)), "(%1,%2,3)");
  std::string small(6, ' ');
  // The text needs 10 characters and the buffer has 6.
  const auto r = run_captured([&] { krses2(2, ",", {1, 1}, {0, 2}, sets, small, len, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-SECH too small"), std::string::npos);

  std::string args(20, ' ');
  const std::vector<std::int32_t> agsetn{9, 1, 2};
  // Reading starts at the second entry of agsetn, so the leading 9, which is no set of stnm, is
  // not looked up.
  kragst(2, 3, agsetn, 2, 2, stnm, ",", args, len, st_);
  EXPECT_EQ(args.substr(0, static_cast<std::size_t>(len)), "(REG,COM)");

  struct size_case {
    std::int32_t acdim;
    std::array<std::int32_t, 7> d;
    std::string text;
    std::int32_t acdim_after;
  };
  // With acdim -1 the number of dimensions is worked out from the last size above 1, so the 1
  // inside 3x1x4 is kept and the ones after it are dropped. Zero dimensions count as a single
  // value whatever the sizes say, and a size of 0 is printed as it is.
  const std::vector<size_case> cases = {
      {-1, {3, 1, 4, 1, 1, 1, 1}, "3x1x4", 3},
      {-1, {1, 1, 1, 1, 1, 1, 1}, "1", 1},
      {0, {5, 1, 1, 1, 1, 1, 1}, "1", 1},
      {2, {5, 0, 1, 1, 1, 1, 1}, "5x0", 2},
  };
  for (const auto& c : cases) {
    std::string text(20, ' ');
    // A copy, because krcxsz2 writes the number of dimensions it settled on back into this
    // argument.
    std::int32_t acdim = c.acdim;
    krcxsz2(acdim, c.d, text, len, st_);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(len)), c.text);
    EXPECT_EQ(acdim, c.acdim_after);
  }
  std::string text(20, ' ');
  // The sizes after the first two are not looked at, so the nines do not show.
  krcxsz(2, {3, 1, 9, 9, 9, 9, 9}, text, len, st_);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(len)), "3x1");
  const auto eight = run_captured([&] { krcxsz(8, {}, text, len, st_); });
  EXPECT_TRUE(eight.stopped);
  EXPECT_NE(eight.out.find("E-Cannot handle ACDIM>7. Use KRCXSZ3 instead?"), std::string::npos);
}

TEST_F(PositionsTest, PositionTexts) {
  struct pos_case {
    std::int32_t acdim;
    std::array<std::int32_t, 7> start, size;
    std::string text;
  };
  // A range ends at start + size - 1, so start 0 with size 3 gives 0-2, while size 1 shows the
  // start alone and size 0 shows 0. A start of -1 gives a placeholder numbered among the
  // placeholders, not by dimension: in the last case the fourth dimension is %2.
  const std::vector<pos_case> cases = {
      {2, {1, 2}, {3, 1}, "(1-3, 2)"},
      {2, {2, 1}, {1, 4}, "(2, 1-4)"},
      {3, {-1, -1, 4}, {5, 7, 1}, "(%1, %2, 4)"},
      {1, {7}, {1}, "(7)"},
      {2, {5, 2}, {0, 1}, "(0, 2)"},
      {1, {0}, {3}, "(0-2)"},
      {4, {3, -1, 1, -1}, {1, 9, 1, 9}, "(3, %1, 1, %2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text(110, ' ');
    std::int32_t len = 0;
    krcpsz(c.acdim, c.start, c.size, text, len, st_);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(len)), c.text);
    // Exactly as long as its text: fits; one less: refused.
    std::string exact(c.text.size(), ' ');
    krcpsz(c.acdim, c.start, c.size, exact, len, st_);
    EXPECT_EQ(exact, c.text);
    // Together with the exact fit above, this pins the length check to the character.
    std::string shorter(c.text.size() - 1, ' ');
    const auto r = run_captured([&] { krcpsz(c.acdim, c.start, c.size, shorter, len, st_); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("E-CHAR not long enough"), std::string::npos) << r.out;
  }
  std::string text(110, ' ');
  std::int32_t len = 0;
  const auto eight = run_captured([&] { krcpsz(8, {}, {}, text, len, st_); });
  EXPECT_NE(eight.out.find("E-Cannot handle ACDIM>7. Use KRCPSZ2 instead?"), std::string::npos);
  std::vector<std::int32_t> starts(15, 1), sizes(15, 1);
  sizes[9] = 2;
  // Ten dimensions go through the form that takes longer lists; the size of 2 in the tenth makes
  // just the last entry a range.
  krcpsz2(10, 15, starts, sizes, text, len, st_);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(len)), "(1, 1, 1, 1, 1, 1, 1, 1, 1, 1-2)");
}

}  // namespace
