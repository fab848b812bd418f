/*
 * Exercises the allocation protocol shared by a group of parallel arrays: which action strings
 * allocate, enlarge, re-create or leave the arrays alone, and which ones stop the run. The tests
 * go mostly through the fixture's run(), which puts the three member arrays into a new group and
 * hands it to allocate_group with the maximum max_ and the status st_. The arrays and max_ carry
 * the state from one call to the next within a test, so the order of the run() calls matters.
 * Calls that may stop are wrapped in run_captured, which reports the stop and the output text.
 */
#include "tables/table_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using table_store::alloc_array;
using table_store::at;
using test_support::run_captured;

class TableStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // A group of three arrays: names (default "u"), sizes (default -1) and a
  // (2, entity, 3) array without default.
  table_store::group make_group() {
    // The group is built anew for each call but works on the fixture's own arrays, so a later call
    // finds what an earlier one allocated.
    table_store::group g;
    // The shaped array holds 2 x n x 3 numbers for a maximum of n, for example 24 for n = 4.
    g.add(names_, std::string("u")).add(sizes_, -1).add_shaped(shaped_, 2, 3);
    return g;
  }
  // After an allocation max_ equals des; min may be lower, as in run("d", 7, 4), which leaves 7.
  void run(const char* action, std::int64_t des, std::int64_t min, const table_store::rules& r) {
    auto g = make_group();
    table_store::allocate_group("QBTEST", action, g, max_, des, min, r, st_);
  }

  alloc_array<std::string> names_;
  alloc_array<std::int32_t> sizes_;
  alloc_array<double> shaped_;
  std::int32_t max_ = 0;
  std::string st_ = "E-caller's status";
};

TEST_F(TableStoreTest, ActionsIgnoreTrailingBlanksOnly) {
  using table_store::action_kind;
  using table_store::classify;
  EXPECT_EQ(classify("p"), action_kind::p);
  EXPECT_EQ(classify("p  "), action_kind::p);
  // The whole text must match, so a known letter at the front is not enough.
  EXPECT_EQ(classify("pq"), action_kind::other);
  EXPECT_EQ(classify(" p"), action_kind::other);
  EXPECT_EQ(classify("d"), action_kind::d);
  EXPECT_EQ(classify("dnc "), action_kind::dnc);
  EXPECT_EQ(classify("?p"), action_kind::query_p);
  EXPECT_EQ(classify(""), action_kind::other);
}

TEST_F(TableStoreTest, FirstAllocationGivesEveryEntryItsDefault) {
  run("p", 4, 4, table_store::keeping_core);
  EXPECT_EQ(max_, 4);
  ASSERT_TRUE(names_ && sizes_ && shaped_);
  EXPECT_EQ(names_->size(), 4u);
  EXPECT_EQ(shaped_->size(), 24u);
  for (std::int64_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(at(names_, k), "u");
    EXPECT_EQ(at(sizes_, k), -1);
  }
}

TEST_F(TableStoreTest, KeepingEnlargementKeepsEntriesAndDefaultsNewOnes) {
  run("p", 3, 3, table_store::keeping_core);
  for (std::int64_t k = 1; k <= 3; ++k) {
    at(names_, k) = "s" + std::to_string(k);
    at(sizes_, k) = static_cast<std::int32_t>(10 * k);
  }
  // shaped(r, e, c) = 100 e + 10 r + c at position r + 2 (e - 1 + 3 c)
  for (std::int64_t c = 0; c < 3; ++c)
    for (std::int64_t e = 1; e <= 3; ++e)
      for (std::int64_t r = 0; r < 2; ++r)
        (*shaped_)[static_cast<std::size_t>(r + 2 * (e - 1 + 3 * c))] = static_cast<double>(100 * e + 10 * r + c);

  // The call asks for 7 where 3 are in place, so the arrays are replaced by larger ones and the
  // old entries have to be carried over.
  run("d", 7, 4, table_store::keeping_core);
  EXPECT_EQ(max_, 7);
  ASSERT_EQ(names_->size(), 7u);
  for (std::int64_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(at(names_, k), "s" + std::to_string(k));
    EXPECT_EQ(at(sizes_, k), 10 * k);
  }
  for (std::int64_t k = 4; k <= 7; ++k) {
    EXPECT_EQ(at(names_, k), "u");
    EXPECT_EQ(at(sizes_, k), -1);
  }
  ASSERT_EQ(shaped_->size(), 42u);
  // The middle extent grew from 3 to 7, so the entries move: (0, 1, 1) was at position 2 * (0 + 3)
  // = 6 and is now at 2 * (0 + 7) = 14. A plain copy of the leading 18 numbers would fail here.
  for (std::int64_t c = 0; c < 3; ++c)
    for (std::int64_t e = 1; e <= 3; ++e)
      for (std::int64_t r = 0; r < 2; ++r)
        EXPECT_EQ((*shaped_)[static_cast<std::size_t>(r + 2 * (e - 1 + 7 * c))], 100 * e + 10 * r + c);
}

TEST_F(TableStoreTest, SizeNotAboveTheMaximumChangesNothingForAnyActionButP) {
  run("p", 5, 5, table_store::keeping_core);
  at(sizes_, 2) = 42;
  // Even the unknown "zz" passes, because the size is compared before the action is judged; with a
  // larger size an unknown action stops the run.
  for (const char* action : {"d", "dnc", "zz", "d  "}) {
    const auto r = run_captured([&] { run(action, 5, 5, table_store::keeping_core); });
    EXPECT_FALSE(r.stopped) << action;
    EXPECT_EQ(max_, 5);
    EXPECT_EQ(at(sizes_, 2), 42) << action;
  }
}

TEST_F(TableStoreTest, RecreationLosesContents) {
  run("p", 2, 2, table_store::keeping_core);
  at(sizes_, 1) = 7;
  // "dnc" drops the contents even under the rules that keep them for "d".
  run("dnc", 4, 4, table_store::keeping_core);
  EXPECT_EQ(max_, 4);
  EXPECT_EQ(at(sizes_, 1), -1);
  // A recreating group: "d" frees and allocates again without contents.
  at(sizes_, 1) = 7;
  run("d", 6, 6, table_store::recreating);
  EXPECT_EQ(max_, 6);
  EXPECT_EQ(at(sizes_, 1), -1);
}

TEST_F(TableStoreTest, KeepingShrinkCopiesOnlyWhatFits) {
  table_store::rules r = table_store::keeping_core;
  // With the early return left on, asking for 2 when 5 are in place would change nothing and the
  // shrink would never be reached.
  r.return_when_large_enough = false;  // as the coefficient core
  run("p", 5, 5, r);
  for (std::int64_t k = 1; k <= 5; ++k) at(sizes_, k) = static_cast<std::int32_t>(k);
  run("d", 2, 2, r);
  EXPECT_EQ(max_, 2);
  ASSERT_EQ(sizes_->size(), 2u);
  EXPECT_EQ(at(sizes_, 1), 1);
  EXPECT_EQ(at(sizes_, 2), 2);
}

TEST_F(TableStoreTest, MaximumOfZeroOrLessGivesEmptyArrays) {
  run("p", 0, 0, table_store::keeping_core);
  // Allocated with no entries differs from not allocated: the optional has a value, and the vector
  // in it is empty.
  ASSERT_TRUE(names_.has_value());
  EXPECT_TRUE(names_->empty());
  EXPECT_EQ(max_, 0);
}

TEST_F(TableStoreTest, QueryPAllocatesOrRecreatesOnlyWhenTooSmall) {
  table_store::rules r = table_store::recreating;
  // "?p" has to be switched on in the rules; the other rules stay those of a recreating group.
  r.accepts_query_p = true;
  run("?p", 3, 3, r);
  EXPECT_EQ(max_, 3);
  at(sizes_, 1) = 9;
  run("?p", 2, 2, r);  // large enough: untouched
  EXPECT_EQ(max_, 3);
  EXPECT_EQ(at(sizes_, 1), 9);
  run("?p", 8, 8, r);  // too small: re-created
  EXPECT_EQ(max_, 8);
  EXPECT_EQ(at(sizes_, 1), -1);
}

TEST_F(TableStoreTest, FailuresStopWithTheirClass) {
  struct row {
    const char* what;
    const char* first;   // action of a first call (or "" for none)
    const char* second;  // the failing call
    table_store::rules rules;
    const char* expected;
  };
  table_store::rules no_test = table_store::recreating;
  no_test.check_unknown = false;
  const row rows[] = {
      {"second p", "p", "p", table_store::keeping_core, "(IOSTAT value is 5014.)"},
      {"second p of a recreating group", "p", "p", table_store::recreating, "(IOSTAT value is 5014.)"},
      {"d on an absent group", "", "d", table_store::keeping_core, "(IOSTAT value is 1.)"},
      {"unknown action", "p", "x", table_store::keeping_core, "E-Unexpected ACTION"},
      {"unknown action of a recreating group", "", "pq", table_store::recreating, "E-Unexpected ACTION"},
  };
  for (const row& c : rows) {
    // Each row starts with no arrays and a maximum of 0, so that nothing left by the row before
    // decides its outcome.
    reset_run_state();
    names_.reset();
    sizes_.reset();
    shaped_.reset();
    max_ = 0;
    if (*c.first) run(c.first, 2, 2, c.rules);
    // The size 3 is above the 2 of the first call, otherwise the early return could hide the
    // expected failure.
    const auto r = run_captured([&] { run(c.second, 3, 3, c.rules); });
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << "\n" << r.out;
  }
  // Without the test an unknown action is a first allocation.
  reset_run_state();
  names_.reset();
  sizes_.reset();
  shaped_.reset();
  const auto r = run_captured([&] { run("x", 3, 3, no_test); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(max_, 3);
}

TEST_F(TableStoreTest, DeallocationFailureHasClass24300) {
  // Nothing was allocated before, and "dnc" frees first, so the run stops at the freeing.
  const auto r = run_captured([&] { run("dnc", 3, 3, table_store::keeping_core); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Trying to deallocate something not allocated"), std::string::npos) << r.out;
}

TEST_F(TableStoreTest, FourByteCountsAreChecked) {
  EXPECT_TRUE(table_store::fits_int32("QBTEST", 2147483647, "Count", st_));
  // 2147483647 is the largest 32-bit signed value; one more has to stop.
  const auto r = run_captured([&] { table_store::fits_int32("QBTEST", 2147483648LL, "Count", st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Count too large"), std::string::npos) << r.out;
  // The check applies to des although min is only 1, and it comes before the allocation, so the
  // arrays stay absent.
  const auto big = run_captured([&] { run("p", 3000000000LL, 1, table_store::keeping_core); });
  EXPECT_TRUE(big.stopped);
  EXPECT_FALSE(names_.has_value());
}

}  // namespace
