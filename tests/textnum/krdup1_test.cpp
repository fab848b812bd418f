/*
 * Checks a hash table that finds duplicate names, and the store that can hold the names. The table
 * holds no text: a slot has either -1 for empty or the one-based number of a name in the caller's
 * list, so a look-up needs both the table and that list. krhashpr only searches; the caller enters
 * the number in the slot it returns. Table and store live in the module state behind
 * krdup1::vars(), where allhst and alldup1 allocate, dallhst and dalldup1 free, and kredp1 frees
 * both.
 */
#include "textnum/krdup1.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// Table and name store are module state, so one left allocated by a test would make the next "p"
// allocation stop the run; the base fixture's reset keeps tests apart.
class Krdup1Test : public test_support::reset_around_each {
 protected:
  static std::int32_t home(std::string_view value, std::int32_t size) {
    std::string st(70, ' ');
    // No slot can be -99, as slots count from 1, so a result that was never set would show.
    std::int32_t slot = -99;
    krdup1::krelfhsh(value, size, slot, st);
    EXPECT_EQ(st, std::string(70, ' '));  // the status is never touched
    return slot;
  }

  struct probe {
    std::int32_t pos = -7;
    std::int32_t stat = -7;
    std::int32_t skips = 0;
  };

  // Looks s up in the module's table over names, width 12.
  static probe look(std::string_view s, const std::vector<std::string>& names, bool ignorecase,
                    std::int32_t lenstringstocheck = 12, std::int32_t skips = 0) {
    // The meaning of pos depends on stat. With stat 1 it is the number of the equal name in the
    // list; with stat 0 it is the one-based empty slot where the name can be entered. The start
    // value -7 is neither.
    probe p;
    p.skips = skips;
    std::string st(70, ' ');
    // The optional is dereferenced below without a test, so allhst must have run before look is
    // called.
    const auto& t = krdup1::vars();
    krdup1::krhashpr(s, names, static_cast<std::int32_t>(names.size()), 12, lenstringstocheck,
                     ignorecase, *t.hashtable, t.lenhashtable, p.pos, p.stat, p.skips, st);
    return p;
  }

  // Builds the table over names the way the callers do; returns false at a duplicate.
  static bool build(const std::vector<std::string>& names, bool ignorecase,
                    std::int32_t lenstringstocheck = 12) {
    std::string st(70, ' ');
    // Three slots per name keep the table at most one third full, so a probe always meets an empty
    // slot. Three names give 9 slots.
    krdup1::allhst("p", 3 * static_cast<std::int32_t>(names.size()), st);
    for (std::size_t k = 0; k < names.size(); ++k) {
      // The whole list is passed, but a name can be found only once its number is in the table.
      // Thus names[k] never matches itself, only an earlier equal name.
      const probe p = look(names[k], names, ignorecase, lenstringstocheck);
      // The table stays allocated on this return as on the other, so a second build needs a reset
      // first or its "p" stops the run.
      if (p.stat == 1) return false;
      (*krdup1::vars().hashtable)[static_cast<std::size_t>(p.pos - 1)] =
          static_cast<std::int32_t>(k + 1);
    }
    return true;
  }
};

// Reference values from an independent implementation of the ELF step with
// the characters taken last to first.
TEST_F(Krdup1Test, HomeSlotFollowsTheReversedElfHash) {
  struct row {
    std::string value;
    std::int32_t size;
    std::int32_t slot;
  };
  // Worked for "abc" and 36 slots, starting at the last character: 99, then 99*16+98 = 1682, then
  // 1682*16+97 = 27009. The remainder by 36 is 9, and slots count from 1, giving 10. An all-blank
  // value hashes to 0 and so lands in slot 1.
  const std::vector<row> rows = {
      {"abc", 36, 10},
      {"abc      ", 36, 10},  // trailing blanks do not count
      {"ABC", 36, 22},
      {" abc", 36, 33},  // leading blanks do
      {"   ", 7, 1},
      {"", 7, 1},
      {"commodities_and_services", 1000003, 992458},  // high bits fold back
      {"zzzzzzzzzzzz", 97, 71},
      {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", 101, 44},  // bytes above 127 are unsigned
  };
  for (const auto& r : rows) EXPECT_EQ(home(r.value, r.size), r.slot) << r.value;
}

// Sizes of 0 and below still give one slot holding -1, so a look-up has an empty slot to end on.
TEST_F(Krdup1Test, AllocationMakesAtLeastOneEmptySlot) {
  std::string st(70, ' ');
  for (std::int32_t n : {0, -4, 1, 36}) {
    krdup1::allhst("p", n, st);
    const auto& t = krdup1::vars();
    ASSERT_TRUE(t.hashtable.has_value());
    EXPECT_EQ(t.lenhashtable, std::max(n, 1));
    EXPECT_EQ(t.hashtable->size(), static_cast<std::size_t>(std::max(n, 1)));
    for (auto slot : *t.hashtable) EXPECT_EQ(slot, -1);
    // Needed before the next round, because "p" on an allocated table stops the run.
    krdup1::dallhst(st);
    EXPECT_FALSE(krdup1::vars().hashtable.has_value());
    EXPECT_EQ(krdup1::vars().lenhashtable, 0);
  }
  krdup1::dallhst(st);  // nothing to free: no effect
  EXPECT_EQ(krdup1::vars().lenhashtable, 0);
}

// Nothing is carried over to the new table. A home slot is a remainder by the table size, so an
// entry placed for 4 slots would be in the wrong place among 9.
TEST_F(Krdup1Test, ActionDReplacesTheTableWithAnEmptyOne) {
  std::string st(70, ' ');
  krdup1::allhst("p", 4, st);
  (*krdup1::vars().hashtable)[2] = 3;
  krdup1::allhst("d ", 9, st);  // trailing blanks allowed
  EXPECT_EQ(krdup1::vars().lenhashtable, 9);
  EXPECT_EQ(*krdup1::vars().hashtable, std::vector<std::int32_t>(9, -1));
}

TEST_F(Krdup1Test, LookUpFindsEarlierNamesByTheirNumber) {
  const std::vector<std::string> names = {"agr", "mnfcs", "svces"};
  ASSERT_TRUE(build(names, false));
  for (std::size_t k = 0; k < names.size(); ++k) {
    const probe p = look(names[k], names, false);
    EXPECT_EQ(p.stat, 1);
    EXPECT_EQ(p.pos, static_cast<std::int32_t>(k + 1));
  }
  // A miss returns a slot that can be filled at once: it lies within the 3*3 slots and still holds
  // -1.
  const probe miss = look("food", names, false);
  EXPECT_EQ(miss.stat, 0);
  EXPECT_GE(miss.pos, 1);
  EXPECT_LE(miss.pos, 9);
  EXPECT_EQ((*krdup1::vars().hashtable)[static_cast<std::size_t>(miss.pos - 1)], -1);
}

TEST_F(Krdup1Test, ComparisonRulesDecideWhatIsADuplicate) {
  struct row {
    std::vector<std::string> names;
    bool ignorecase;
    std::int32_t lenstringstocheck;
    bool all_distinct;
  };
  // The hash has to follow the same cut and case rule as the comparison, or equal names would
  // start from different slots. With length 0, hashing the full text would start "x" (code 120) at
  // slot 1 of 6 and "y" (121) at slot 2, which is empty, and the duplicate would be missed.
  const std::vector<row> rows = {
      {{"abc", "ABC"}, true, 12, false},
      {{"abc", "ABC"}, false, 12, true},
      {{"abcdefX", "abcdefY"}, false, 6, false},  // agree in the checked part
      {{"abcdefX", "abcdefY"}, false, 7, true},
      {{"abc", "abc   "}, false, 12, false},  // trailing blanks do not count
      {{"abc", " abc"}, false, 12, true},     // leading blanks do
      {{"x", "y"}, false, 0, false},          // nothing checked: all equal
      {{"x", "y"}, false, -3, false},         // a negative length counts as 0
  };
  for (const auto& r : rows) {
    reset_run_state();
    EXPECT_EQ(build(r.names, r.ignorecase, r.lenstringstocheck), r.all_distinct)
        << r.names[0] << " / " << r.names[1] << " len " << r.lenstringstocheck;
  }
  // With ignorecase both spellings are hashed as upper case.
  reset_run_state();
  std::string st(70, ' ');
  krdup1::allhst("p", 36, st);
  // The table is still empty here, so pos is the home slot itself: 22 for the upper-case spelling
  // and 10 for the lower-case one, as in the reference rows above.
  const std::vector<std::string> one = {"abc"};
  EXPECT_EQ(look("abc", one, true).pos, 22);
  EXPECT_EQ(look("ABC", one, false).pos, 22);
  EXPECT_EQ(look("abc", one, false).pos, 10);
}

TEST_F(Krdup1Test, EmptyListIsNotFoundAtSlotOne) {
  std::string st(70, ' ');
  // With no names the table is not consulted. Had it been, 5 or 9 would be numbers outside the
  // list, which stop the run; instead pos is 1 and skips keeps its 4.
  const std::vector<std::int32_t> garbage = {5, 9, -3};
  const std::vector<std::string> none;
  std::int32_t pos = -1, stat = -1, skips = 4;
  krdup1::krhashpr("abc", none, 0, 12, 12, false, garbage, 3, pos, stat, skips, st);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(skips, 4);
}

TEST_F(Krdup1Test, CollisionsProbeOnwardAndWrapToSlotOne) {
  // Table of 5 slots; find names that share the last slot, by the hash itself.
  const std::int32_t size = 5;
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'z' && names.size() < 2; ++c) {
    for (char d = 'a'; d <= 'z' && names.size() < 2; ++d) {
      // For two letters the hash is 16 times the second code plus the first. "aa" gives 1649 and
      // "af" gives 1729; both leave 4 when divided by 5, hence slot 5, and these are the two names
      // found.
      std::string s{c, d};
      if (home(s, size) == size) names.push_back(s);
    }
  }
  ASSERT_EQ(names.size(), 2u);
  std::string st(70, ' ');
  krdup1::allhst("p", size, st);
  auto& table = *krdup1::vars().hashtable;
  probe first = look(names[0], names, false);
  EXPECT_EQ(first.stat, 0);
  EXPECT_EQ(first.pos, size);
  EXPECT_EQ(first.skips, 0);
  // Entering number 1 in slot 5 makes the second name collide: slot 5 holds a different name, so
  // one skip is counted and the probe goes on.
  table[static_cast<std::size_t>(size - 1)] = 1;
  probe second = look(names[1], names, false);
  EXPECT_EQ(second.stat, 0);
  EXPECT_EQ(second.pos, 1);  // after the last slot comes the first
  EXPECT_EQ(second.skips, 1);
  table[0] = 2;
  probe again = look(names[1], names, false, 12, 10);
  EXPECT_EQ(again.stat, 1);
  EXPECT_EQ(again.pos, 2);
  EXPECT_EQ(again.skips, 11);  // adds to the count handed in
}

TEST_F(Krdup1Test, LookUpFailuresStopAsInternalErrors) {
  struct row {
    std::string label;
    std::vector<std::int32_t> table;
    std::int32_t sizhash;
    std::string message;
  };
  const std::vector<std::string> names = {"a", "b"};
  // Valid numbers here are 1 and 2, and only -1 means empty, so 0 is an error and not a free slot.
  // In the last row "zz" hashes to 2074, which gives slot 3 of the claimed 4, beyond the single
  // slot that exists.
  const std::vector<row> rows = {
      {"full", {1, 2}, 2, "E-Hash table full"},  // neither slot holds "zz"
      {"bad number", {7, 7, 7}, 3, "E-Q out of range"},
      {"zero number", {0, 0, 0}, 3, "E-Q out of range"},
      {"no slots", {}, 0, "E-Inx out of range"},
      {"size beyond table", {-1}, 4, "E-Inx out of range"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::string st(70, ' ');
    std::int32_t pos = 0, stat = 0, skips = 0;
    const auto res = run_captured([&] {
      krdup1::krhashpr("zz", names, 2, 12, 12, false, r.table, r.sizhash, pos, stat, skips, st);
    });
    EXPECT_TRUE(res.stopped) << r.label;
    EXPECT_EQ(res.status, 4) << r.label;  // internal program error
    EXPECT_NE(res.out.find("(ERROR RETURN FROM ROUTINE:KRHashPr)"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(" + r.message + ")"), std::string::npos) << r.label << res.out;
    EXPECT_EQ(fixed_text::trim_right(st), r.message);
  }
}

TEST_F(Krdup1Test, AllocatorMisuseStops) {
  struct row {
    std::string label;
    std::function<void(std::string&)> call;
    // This can differ from the routine called: freeing a table that is not there is reported under
    // KRDERR, not ALLHST.
    std::string tag;      // routine named by the common error format
    std::string message;  // expected in the status line of the common format
  };
  const std::vector<row> rows = {
      {"p twice",
       [](std::string& st) {
         krdup1::allhst("p", 3, st);
         krdup1::allhst("p", 3, st);
       },
       "ALLHST", ""},
      // The deallocation report stops the run itself for "not allocated".
      {"d without table", [](std::string& st) { krdup1::allhst("d", 3, st); }, "KRDERR",
       "(E-Trying to deallocate something not allocated)"},
      {"unknown action", [](std::string& st) { krdup1::allhst("x", 3, st); }, "ALLHST",
       "(E-Unexpected ACTION)"},
      {"store unknown action", [](std::string& st) { krdup1::alldup1("q", 3, st); }, "ALLDUP1",
       "(E-Unexpected ACTION)"},
      {"store p twice",
       [](std::string& st) {
         krdup1::alldup1("p", 3, st);
         krdup1::alldup1("p", 3, st);
       },
       "ALLDUP1", ""},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::string st(70, ' ');
    const auto res = run_captured([&] { r.call(st); });
    EXPECT_TRUE(res.stopped) << r.label;
    EXPECT_NE(res.status, 0) << r.label;
    EXPECT_NE(res.out.find("(ERROR RETURN FROM ROUTINE:" + r.tag + ")"), std::string::npos)
        << r.label << res.out;
    // An empty message means that the row checks the stop and the routine name alone.
    if (!r.message.empty()) {
      EXPECT_NE(res.out.find(r.message), std::string::npos) << res.out;
    }
  }
}

TEST_F(Krdup1Test, NameStoreKeepsItsNamesWhenResized) {
  std::string st(70, ' ');
  krdup1::alldup1("p", 3, st);
  // The reference is used across every resize below, so vars() must keep returning the same object
  // while its members are replaced.
  auto& v = krdup1::vars();
  ASSERT_TRUE(v.dupteststrings.has_value());
  EXPECT_EQ(v.dimdupteststrings, 3);
  (*v.dupteststrings)[0] = "first       ";
  (*v.dupteststrings)[2] = "third       ";
  // Unlike the hash table, the name store is copied on "d", up to the smaller of the two sizes.
  // Added entries are 12 blanks, and the helper array dupteststrings2 is released again.
  krdup1::alldup1("d", 5, st);
  ASSERT_EQ(v.dupteststrings->size(), 5u);
  EXPECT_EQ((*v.dupteststrings)[0], "first       ");
  EXPECT_EQ((*v.dupteststrings)[2], "third       ");
  EXPECT_EQ((*v.dupteststrings)[4], std::string(12, ' '));
  EXPECT_FALSE(v.dupteststrings2.has_value());
  krdup1::alldup1("d", 1, st);
  ASSERT_EQ(v.dupteststrings->size(), 1u);
  EXPECT_EQ((*v.dupteststrings)[0], "first       ");

  krdup1::allhst("p", 4, st);
  krdup1::kredp1(st);
  EXPECT_FALSE(v.dupteststrings.has_value());
  EXPECT_FALSE(v.hashtable.has_value());
  EXPECT_EQ(v.lenhashtable, 0);
  krdup1::kredp1(st);  // nothing left to free
  krdup1::dalldup1(st);
  // The counter therefore cannot tell whether the store exists; test the optional instead.
  // lenhashtable, by contrast, goes back to 0.
  EXPECT_EQ(v.dimdupteststrings, 1);  // the size counter is kept
}

// The list may hold fixed-width texts as well as std::string. The first pos is a slot and receives
// number 1; the second pos is that number, because "AGR" equals "agr" when case is ignored.
TEST_F(Krdup1Test, AcceptsFixedWidthNames) {
  const std::vector<fixed_text::text<12>> names = {"agr", "AGR", "mnfcs"};
  std::string st(70, ' ');
  krdup1::allhst("p", 9, st);
  std::int32_t pos = 0, stat = 0, skips = 0;
  krdup1::krhashpr(names[0].view(), names, 3, 12, 12, true, *krdup1::vars().hashtable, 9, pos, stat,
                   skips, st);
  ASSERT_EQ(stat, 0);
  (*krdup1::vars().hashtable)[static_cast<std::size_t>(pos - 1)] = 1;
  krdup1::krhashpr(names[1].view(), names, 3, 12, 12, true, *krdup1::vars().hashtable, 9, pos, stat,
                   skips, st);
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(pos, 1);
}

}  // namespace
