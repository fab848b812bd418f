/*
 * Exercises in-place sorts, precision-changing vector copies, operations on sections of
 * seven-dimensional arrays, and wrapping integer products and sums. A sort rearranges the list and
 * records in order the 1-based place each value came from, so list[i] must equal original[order[i]
 * - 1]. Section routines take the extents, the 1-based starts and the counts, with the first
 * subscript varying fastest in storage. Bad arguments end the run, so those calls go through
 * run_captured, and several tests then confirm that the data is unchanged.
 */
#include "base/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// Holds the status text that most routines here take as their last argument; the krqsort family
// does without it.
class SortingTest : public test_support::reset_around_each {
 protected:
  // Seventy blanks stand for no error, and tests compare against the same blanks afterwards. Each
  // test gets a fresh fixture object, so no text carries over between tests.
  std::string errmes = std::string(70, ' ');
};

// ---- Quicksort and ranking ----

struct sort_case {
  const char* name;
  std::vector<float> input;
  // True puts the largest value first.
  bool rankdown;
  std::vector<float> sorted;
  // Where each sorted value stood in the input, counted from 1: {3, 1, 2} sorts to {1, 2, 3} with
  // order {2, 3, 1}.
  std::vector<std::int32_t> order;
};

TEST_F(SortingTest, SmallListsGiveTheSpecifiedValuesAndOrder) {
  // In {2, 2, 1} the 1 at place 3 changes places with the 2 at place 1, which gives order {3, 2,
  // 1}. The descending result is that list read backwards, hence {1, 2, 3}. The sort is therefore
  // not stable, and these cases pin down the exact order of equal values.
  const std::vector<sort_case> cases = {
      {"ascending", {3, 1, 2}, false, {1, 2, 3}, {2, 3, 1}},
      {"descending", {3, 1, 2}, true, {3, 2, 1}, {1, 3, 2}},
      {"equal pair ascending", {5, 5}, false, {5, 5}, {1, 2}},
      {"equal pair descending", {5, 5}, true, {5, 5}, {2, 1}},
      {"one element", {7}, false, {7}, {1}},
      // The selection sort exchanges the smallest into place: the two equal
      // values change their relative order.
      {"selection sort moves equal values", {2, 2, 1}, false, {1, 2, 2}, {3, 2, 1}},
      // Descending is the ascending result reversed.
      {"descending reverses equal values", {2, 2, 1}, true, {2, 2, 1}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    std::vector<float> list = c.input;
    // -9 is not a valid position, so an entry the sort fails to write is noticed.
    std::vector<std::int32_t> order(list.size(), -9);
    krqsort(static_cast<std::int32_t>(list.size()), c.rankdown, list, order);
    EXPECT_EQ(list, c.sorted) << c.name;
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST_F(SortingTest, CountOfZeroOrLessChangesNothing) {
  // A count below 1 is accepted as nothing to do: no stop, and neither array is written.
  for (std::int32_t n : {0, -3}) {
    std::vector<float> list = {3, 1, 2};
    std::vector<std::int32_t> order = {-1, -1, -1};
    krqsort(n, false, list, order);
    EXPECT_EQ(list, (std::vector<float>{3, 1, 2}));
    EXPECT_EQ(order, (std::vector<std::int32_t>{-1, -1, -1}));
  }
}

TEST_F(SortingTest, RealsAreMovedUnchangedToTheLastBit) {
  std::vector<float> list = {1.1F, 0.5F, -2.0F};
  const std::vector<float> original = list;
  std::vector<std::int32_t> order(3);
  krqsort(3, false, list, order);
  EXPECT_EQ(order, (std::vector<std::int32_t>{3, 2, 1}));
  for (int i = 0; i < 3; ++i) {
    // Comparing the bits is stricter than ==, which for example treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(list[i]),
              std::bit_cast<std::uint32_t>(original[order[i] - 1]));
  }
}

// 4294967297, 1, 8589934593 and -4294967295 all have 1 in their low 32 bits, and 4294967296 has 0.
// A comparison that cut the values to 4 bytes would see four ties and put 4294967296 first.
TEST_F(SortingTest, EightByteSortUsesTheFullValue) {
  // Values equal in their low four bytes must still sort by the whole value.
  std::vector<std::int64_t> list = {4294967297LL, 1, 8589934593LL, 4294967296LL, -4294967295LL};
  std::vector<std::int32_t> order(list.size());
  krqsorti8(5, false, list, order);
  EXPECT_EQ(list, (std::vector<std::int64_t>{-4294967295LL, 1, 4294967296LL, 4294967297LL,
                                             8589934593LL}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{5, 2, 4, 1, 3}));
}

// Checks a sort result: ordered, order a permutation of 1..n and each value
// the one that stood at its order position.
template <typename T>
void expect_sorted_permutation(const std::vector<T>& original, const std::vector<T>& list,
                               const std::vector<std::int32_t>& order, bool rankdown,
                               const std::string& what) {
  const std::size_t n = original.size();
  // Works on a copy, because order itself is still needed in its original sequence below.
  std::vector<std::int32_t> seen(order);
  std::sort(seen.begin(), seen.end());
  std::vector<std::int32_t> expected(n);
  std::iota(expected.begin(), expected.end(), 1);
  // Must come before the loop: it proves that each position from 1 to n occurs exactly once, so
  // the lookups by order[i] - 1 stay inside original. A failure leaves only this helper, not the
  // calling test.
  ASSERT_EQ(seen, expected) << what;
  for (std::size_t i = 0; i < n; ++i) {
    // Ties the value to its recorded place without demanding a particular order among equal
    // values, which an unstable sort does not promise.
    ASSERT_EQ(list[i], original[static_cast<std::size_t>(order[i] - 1)]) << what << " at " << i;
    if (i > 0) {
      if (rankdown) {
        ASSERT_GE(list[i - 1], list[i]) << what << " at " << i;
      } else {
        ASSERT_LE(list[i - 1], list[i]) << what << " at " << i;
      }
    }
  }
}

TEST_F(SortingTest, RandomListsOfEveryTypeSortToAPermutation) {
  // The fixed seed makes the generator repeat the same sequence, so a failure can be reproduced.
  std::mt19937 gen(12345);
  // Lengths around the switch between partition and selection sort, and
  // larger ones; narrow value ranges make many equal values.
  for (int n : {2, 7, 8, 9, 10, 16, 17, 64, 1000}) {
    // Range 2 allows just the five values -2 to 2, so 1000 elements are mostly ties; the widest
    // range makes ties rare.
    for (int range : {2, 10, 1000000}) {
      for (bool rankdown : {false, true}) {
        const std::string what = "n=" + std::to_string(n) + " range=" + std::to_string(range) +
                                 (rankdown ? " down" : " up");
        std::uniform_int_distribution<int> dist(-range, range);
        std::vector<std::int32_t> i4(static_cast<std::size_t>(n));
        for (auto& v : i4) v = dist(gen);
        std::vector<float> r4(i4.begin(), i4.end());
        // Scaling by a quarter gives fractions without rounding, because whole numbers up to
        // 1000000 are exact in a float. Ties and order stay those of the integers.
        for (auto& v : r4) v *= 0.25F;
        std::vector<std::int64_t> i8(i4.begin(), i4.end());
        // Every non-zero value now lies outside the 32-bit range, while the largest, 1000000 x
        // 3000000000 = 3e15, is still well inside 64 bits.
        for (auto& v : i8) v *= 3000000000LL;

        // The sort overwrites its list, so it gets a copy and the unsorted values remain for the
        // check.
        auto l4 = i4;
        // One order vector serves all three sorts, so each call has to fill it anew without
        // relying on what it held.
        std::vector<std::int32_t> order(static_cast<std::size_t>(n));
        krqsorti4(n, rankdown, l4, order);
        expect_sorted_permutation(i4, l4, order, rankdown, "i4 " + what);

        auto lr = r4;
        krqsort(n, rankdown, lr, order);
        expect_sorted_permutation(r4, lr, order, rankdown, "r4 " + what);

        auto l8 = i8;
        krqsorti8(n, rankdown, l8, order);
        expect_sorted_permutation(i8, l8, order, rankdown, "i8 " + what);
      }
    }
  }
}

TEST_F(SortingTest, AlreadySortedAndReversedInputsAreHandled) {
  for (bool reversed : {false, true}) {
    // Sorted and reversed lists are the classic worst cases for a quicksort that takes its pivot
    // from one end, and 500 elements leave room for many partition steps.
    std::vector<std::int32_t> list(500);
    std::iota(list.begin(), list.end(), 1);
    if (reversed) std::reverse(list.begin(), list.end());
    const auto original = list;
    std::vector<std::int32_t> order(list.size());
    krqsorti4(500, false, list, order);
    expect_sorted_permutation(original, list, order, false, reversed ? "reversed" : "sorted");
  }
}

TEST_F(SortingTest, NotANumberNeverBreaksThePermutation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN compares false with everything, so no sorted sequence can be demanded. What must still
  // hold is that order is a permutation and that each value matches its recorded place.
  std::vector<float> list = {5, nan, 3, 9, 1, nan, 7, 2, 8, 4, 6, nan, 0};
  const auto original = list;
  std::vector<std::int32_t> order(list.size());
  krqsort(static_cast<std::int32_t>(list.size()), false, list, order);
  std::vector<std::int32_t> seen(order);
  std::sort(seen.begin(), seen.end());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<std::int32_t>(i + 1));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const float want = original[static_cast<std::size_t>(order[i] - 1)];
    // NaN is not equal to itself, so these entries need isnan. This is also why
    // expect_sorted_permutation cannot be used here.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(list[i]));
    } else {
      EXPECT_EQ(list[i], want);
    }
  }
}

TEST_F(SortingTest, ACountBeyondTheCallersStorageStopsInsteadOfWritingPastIt) {
  std::vector<float> list = {3, 1, 2};
  std::vector<std::int32_t> order(3);
  // The count of 4 exceeds the three elements supplied. The stop has status 4, and the list must
  // still hold its values in the input order.
  const auto r = run_captured([&] { krqsort(4, false, list, order); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(list, (std::vector<float>{3, 1, 2}));
}

TEST_F(SortingTest, RankSortsACopyAndLeavesTheRankingValues) {
  const std::vector<float> values = {0.3F, -1.0F, 2.5F, 0.3F};
  std::vector<float> ranked(4, 0.0F);
  std::vector<std::int32_t> order(4, 0);
  // Descending reverses the ascending order {2, 1, 4, 3} into {3, 4, 1, 2}, so of the two values
  // 0.3 the one from place 4 comes before the one from place 1. The input stays as it was because
  // the sorted values go to ranked.
  krrank(4, true, values, ranked, order, errmes);
  EXPECT_EQ(values, (std::vector<float>{0.3F, -1.0F, 2.5F, 0.3F}));
  EXPECT_EQ(ranked, (std::vector<float>{2.5F, 0.3F, 0.3F, -1.0F}));
  EXPECT_EQ(order, (std::vector<std::int32_t>{3, 4, 1, 2}));
  EXPECT_EQ(errmes, std::string(70, ' '));
}

// ---- Vector copies ----

TEST_F(SortingTest, VectorCopiesConvertBetweenPrecisions) {
  const std::vector<double> d = {0.1, 1.0 / 3.0, -2.5, 1e300};
  std::vector<float> r(4, -7.0F);
  // The count is 3, so 1e300, which no float can hold, is not converted; the -7 in the last slot
  // shows whether it was touched.
  krcdtr(3, d, r, errmes);
  EXPECT_EQ(r[0], 0.1F);  // rounded to nearest
  EXPECT_EQ(r[1], static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(r[2], -2.5F);
  EXPECT_EQ(r[3], -7.0F);  // beyond totalsize: untouched

  const std::vector<float> f = {0.1F, 3.0F};
  std::vector<double> dd(2, 0.0);
  krcrtd(2, f, dd, errmes);
  // Widening keeps the float's own value, which is not the double 0.1, so the expected number has
  // to start from 0.1F.
  EXPECT_EQ(dd[0], static_cast<double>(0.1F));
  EXPECT_EQ(dd[1], 3.0);

  std::vector<float> ff(2, 0.0F);
  krcrtr(2, f, ff, errmes);
  EXPECT_EQ(ff, f);
  std::vector<double> d2(4, 0.0);
  // Double to double has no range limit to avoid, so this time 1e300 is copied too.
  krcdtd(4, d, d2, errmes);
  EXPECT_EQ(d2, d);
}

// ---- Characters into a character array ----

TEST_F(SortingTest, CharactersAreCopiedAfterTheSkippedPositions) {
  std::vector<char> array(8, '.');
  // Skipping 2 puts the three characters in places 3 to 5. The trailing blank is copied like any
  // other character, and the dots around them stay.
  krcsca("ab ", 8, "ARR", array, 2, errmes);
  EXPECT_EQ(std::string(array.begin(), array.end()), "..ab ...");
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(SortingTest, CharactersBeyondTheDeclaredSizeStopInTheParameterCheck) {
  std::vector<char> array(6, '.');
  // Three skipped places plus four characters need 7, one more than the declared 6. The message
  // must give both numbers and the array name passed in.
  const auto r = run_captured([&] { krcsca("wxyz", 6, "MYARRAY", array, 3, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Parameter problem with 'MYARRAY'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Current value is 6 but should be at least 7"), std::string::npos) << r.out;
  EXPECT_EQ(std::string(array.begin(), array.end()), "......");
}

TEST_F(SortingTest, NegativeSkipStopsAtTheFirstCheck) {
  std::vector<char> array(6, '.');
  // The skip is rejected before the size is considered; the code with position 110 identifies this
  // check.
  const auto r = run_captured([&] { krcsca("a", 6, "ARR", array, -1, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E--TYPE: 1  POSITION: 110"), std::string::npos) << r.out;
}

// ---- Section operations ----

// Column-major position (0-based) of 1-based subscripts in extents d.
std::size_t pos7(const sorting::dims7& d, const std::array<int, 7>& i) {
  // Each subscript contributes its distance from 1 times the product of the earlier extents. With
  // extents 3 and 4, subscripts (2, 3) give 1 x 1 + 2 x 3 = 7.
  std::size_t p = 0, stride = 1;
  for (int k = 0; k < 7; ++k) {
    p += static_cast<std::size_t>(i[k] - 1) * stride;
    stride *= static_cast<std::size_t>(d[k]);
  }
  return p;
}

TEST_F(SortingTest, FillSetsExactlyTheSectionOfA3By4Array) {
  const sorting::dims7 d{3, 4, 1, 1, 1, 1, 1};
  std::vector<float> arr(12, 0.0F);
  // Starts {2, 2} and counts {2, 3} cover rows 2 to 3 and columns 2 to 4: a section ends at start
  // + count - 1.
  krcvar(d, arr, 9.5F, {2, 2, 1, 1, 1, 1, 1}, {2, 3, 1, 1, 1, 1, 1}, errmes);
  int set = 0;
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 3; ++i) {
      const float v = arr[pos7(d, {i, j, 1, 1, 1, 1, 1})];
      const bool inside = i >= 2 && i <= 3 && j >= 2 && j <= 4;
      EXPECT_EQ(v, inside ? 9.5F : 0.0F) << i << "," << j;
      // A true value adds 1. The total of 2 x 3 = 6 checks that the test's own inside condition
      // describes the intended section.
      set += inside;
    }
  }
  EXPECT_EQ(set, 6);
}

TEST_F(SortingTest, SevenDimensionalSectionsMatchTheSubscriptLayout) {
  const sorting::dims7 d{2, 3, 2, 2, 3, 2, 2};
  const sorting::dims7 s{2, 2, 1, 2, 2, 1, 2};
  // Start + count - 1 equals the extent in every dimension, so each section runs up to the edge of
  // the array, where an end check that is off by one would stop the run.
  const sorting::dims7 n{1, 2, 2, 1, 2, 2, 1};
  std::size_t total = 1;
  for (auto e : d) total *= static_cast<std::size_t>(e);
  std::vector<double> arr(total, -1.0);
  // The fill value is a float even for a double array, so the elements are expected to hold 0.1F
  // widened, not the double 0.1.
  krcvardbl(d, arr, 0.1F, s, n, errmes);
  std::vector<float> src(total);
  // Each element gets a different number, so a value copied from the wrong place cannot match by
  // chance.
  std::iota(src.begin(), src.end(), 1.0F);
  std::vector<float> dst(total, 0.0F);
  kreqar(d, src, dst, s, n, errmes);

  std::size_t inside_count = 0;
  std::array<int, 7> i{};
  // The last subscript is outermost and the first innermost, so the loops visit the elements in
  // storage order.
  for (i[6] = 1; i[6] <= d[6]; ++i[6])
    for (i[5] = 1; i[5] <= d[5]; ++i[5])
      for (i[4] = 1; i[4] <= d[4]; ++i[4])
        for (i[3] = 1; i[3] <= d[3]; ++i[3])
          for (i[2] = 1; i[2] <= d[2]; ++i[2])
            for (i[1] = 1; i[1] <= d[1]; ++i[1])
              for (i[0] = 1; i[0] <= d[0]; ++i[0]) {
                bool inside = true;
                for (int k = 0; k < 7; ++k) inside = inside && i[k] >= s[k] && i[k] < s[k] + n[k];
                const std::size_t p = pos7(d, i);
                EXPECT_EQ(arr[p], inside ? static_cast<double>(0.1F) : -1.0);
                EXPECT_EQ(dst[p], inside ? src[p] : 0.0F);
                inside_count += inside;
              }
  // The counts multiply to 1 x 2 x 2 x 1 x 2 x 2 x 1 = 16 of the 288 elements.
  EXPECT_EQ(inside_count, 16U);
}

TEST_F(SortingTest, CopyWithACountOfZeroCopiesNothingAndRaisesNoError) {
  const sorting::dims7 d{3, 2, 1, 1, 1, 1, 1};
  const std::vector<float> src(6, 4.0F);
  std::vector<float> dst(6, 0.0F);
  const auto r = run_captured([&] {
    // The second count is 0, so the section is empty. The copy accepts that silently, while the
    // fill routine krcvar stops on a count of zero.
    kreqar(d, src, dst, {1, 1, 1, 1, 1, 1, 1}, {3, 0, 1, 1, 1, 1, 1}, errmes);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(dst, std::vector<float>(6, 0.0F));
  EXPECT_EQ(errmes, std::string(70, ' '));
}

struct bound_case {
  const char* name;
  sorting::dims7 s;
  sorting::dims7 n;
  const char* code;  // the failing check, spelled out in the status text
};

TEST_F(SortingTest, FillBoundFailuresStopAtTheCheckOfTheirDimension) {
  const sorting::dims7 d{3, 4, 2, 1, 1, 1, 1};
  // In these cases the hundreds digit of the position tells start, count or end, and the tens
  // digit the dimension. Start 3 with count 2 ends at 3 + 2 - 1 = 4, beyond the extent 3, hence
  // 310. A start of 2147483647 with count 2 ends at 2147483648, which no longer fits in 4 bytes,
  // so the check must not compute the end in 32 bits.
  const std::vector<bound_case> cases = {
      {"start below 1", {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 120"},
      {"count of zero", {1, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 230"},
      {"end beyond extent", {3, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 310"},
      {"end beyond 4 bytes", {1, 1, 2147483647, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1},
       "E--TYPE: 1  POSITION: 330"},
  };
  for (const auto& c : cases) {
    // The run state and the status text are renewed for each case, so a stop in one case cannot
    // influence the next.
    reset_run_state();
    errmes = std::string(70, ' ');
    std::vector<float> arr(24, 0.0F);
    const auto r = run_captured([&] { krcvar(d, arr, 1.0F, c.s, c.n, errmes); });
    ASSERT_TRUE(r.stopped) << c.name;
    EXPECT_NE(r.out.find(c.code), std::string::npos) << c.name << "\n" << r.out;
    // The bounds have to be checked before the first element is written.
    EXPECT_EQ(arr, std::vector<float>(24, 0.0F)) << c.name;
  }
}

TEST_F(SortingTest, WholeArrayCopyCopiesEveryElement) {
  const std::vector<float> src = {1, 2, 3, 4, 5};
  std::vector<float> dst(5, 0.0F);
  kreqr7({5, 1, 1, 1, 1, 1, 1}, src, dst, errmes);
  EXPECT_EQ(dst, src);

  const sorting::dims7 d{2, 3, 1, 1, 1, 1, 1};
  const std::vector<double> s8 = {1, 2, 3, 4, 5, 6};
  std::vector<double> t8(6, 0.0);
  // Two rows starting at column 2 of a 2 by 3 array are columns 2 and 3, the last four elements in
  // storage; the first column keeps its zeros.
  kreqardbl(d, s8, t8, {1, 2, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1}, errmes);
  EXPECT_EQ(t8, (std::vector<double>{0, 0, 3, 4, 5, 6}));
}

TEST_F(SortingTest, AnArraySmallerThanItsExtentsStops) {
  // Extents of 3 by 2 describe six elements, one more than the storage holds, although the section
  // itself fits the extents.
  std::vector<float> arr(5, 0.0F);
  const auto r = run_captured([&] {
    krcvar({3, 2, 1, 1, 1, 1, 1}, arr, 1.0F, {1, 1, 1, 1, 1, 1, 1}, {3, 2, 1, 1, 1, 1, 1}, errmes);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(arr, std::vector<float>(5, 0.0F));
}

// ---- Integer product and sum ----

TEST_F(SortingTest, ProductAndSumWrapInFourBytes) {
  struct prod_case {
    std::vector<std::int32_t> v;
    std::int32_t numint;
    std::int32_t want;
  };
  // Results are kept modulo 2^32 and read as signed: 46341 x 46341 = 2147488281, less 4294967296,
  // is -2147479015, and 65536 x 65536 is exactly 2^32, so 0. A count of zero or below gives 1, the
  // empty product.
  const std::vector<prod_case> prods = {
      {{2, 3, 7}, 3, 42},
      {{2, 3, 7}, 0, 1},
      {{2, 3, 7}, -2, 1},
      {{65536, 65536}, 2, 0},
      {{46341, 46341}, 2, -2147479015},
      {{-3, 5}, 2, -15},
  };
  for (const auto& c : prods) {
    // Starts at a value no case expects, so a call that leaves its result unwritten fails.
    std::int32_t product = -99;
    intprod(c.numint, c.v, product, errmes);
    EXPECT_EQ(product, c.want);
  }
  struct sum_case {
    std::vector<std::int32_t> v;
    std::int32_t n;
    std::int32_t want;
  };
  // Count 2 leaves the 6 out of the sum, and count 0 gives 0. The smallest 32-bit integer is
  // written as a subtraction because 2147483648 does not fit an int literal.
  const std::vector<sum_case> sums = {
      {{4, 5, 6}, 3, 15},
      {{4, 5, 6}, 2, 9},
      {{4, 5, 6}, 0, 0},
      {{2147483647, 1}, 2, -2147483647 - 1},
  };
  for (const auto& c : sums) {
    std::int32_t total = -99;
    inttot(0, c.n, c.v, total, errmes);
    EXPECT_EQ(total, c.want);
  }
}

TEST_F(SortingTest, SumWithANegativeCountStops) {
  const std::vector<std::int32_t> v = {1, 2};
  std::int32_t total = -99;
  // A negative count stops the sum, whereas intprod accepts one and returns 1.
  const auto r = run_captured([&] { inttot(2, -1, v, total, errmes); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E--TYPE: 1  POSITION: 110"), std::string::npos) << r.out;
}

}  // namespace
