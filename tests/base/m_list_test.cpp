/*
 * Checks three growable lists: one of texts, one of integers and one of references to 32-character
 * names owned by the caller. Positions run from 1 to the count, whereas list_p, the slot array the
 * tests look into, is indexed from 0. A size of -1 marks a list never created or already
 * destroyed. One parameter table drives the growth test for all three lists, and the items_of
 * helpers copy a list into a plain vector for comparison. Calls that should warn or end the
 * process run inside run_captured.
 */
#include "base/m_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using namespace kr_list_str;
using namespace kr_list_ch32;
using namespace kr_list_int;
using test_support::run_captured;
using test_support::run_result;

std::vector<std::string> items_of(const list_str& l) {
  std::vector<std::string> v;
  // The end position is included. For a list that does not exist the size is -1 and the loop never
  // runs, so an empty result alone does not tell such a list from an empty one.
  for (std::int32_t i = 1; i <= list_str_size(l); ++i) v.push_back(list_str_get(l, i).to_string());
  return v;
}

std::vector<std::int32_t> items_of(const list_int& l) {
  std::vector<std::int32_t> v;
  for (std::int32_t i = 1; i <= list_int_size(l); ++i) v.push_back(list_int_get(l, i));
  return v;
}

class ListTest : public test_support::reset_before_each {};

// ---------------------------------------------------------------------------
// Capacity: 20 by default; when full it becomes twice the item count.

struct growth_case {
  std::optional<std::int32_t> created_capacity;  // none: created without arguments
  int appends;
  // Growth happens when an append finds the list full. From 3, the fourth append gives 6 and the
  // seventh 12. From 0, twice the count would still be no room, so the first append gives 1 slot,
  // the second 2 and the third 4. A negative request behaves like 0, so two appends after -5 end
  // at 2.
  std::size_t capacity_after;
};

class ListGrowthTest : public ListTest, public ::testing::WithParamInterface<growth_case> {};

TEST_P(ListGrowthTest, CapacityOfAllThreeListsAfterAppends) {
  const growth_case c = GetParam();
  // Without a value the overload with no arguments is called, so the default of 20 comes from the
  // list code and not from the table.
  list_str ls = c.created_capacity ? create_list_str(*c.created_capacity) : create_list_str();
  list_int li = c.created_capacity ? create_list_int(*c.created_capacity) : create_list_int();
  list_ch32 lc = c.created_capacity ? create_list_ch32(*c.created_capacity) : create_list_ch32();
  // The name list keeps references, so all names are allocated before the first append. Growing
  // this vector inside the loop could move its elements and leave earlier entries referring to
  // freed storage.
  std::vector<name32> names(static_cast<std::size_t>(c.appends));
  for (int i = 0; i < c.appends; ++i) {
    list_str_append(ls, m_str::str(std::to_string(i + 1)));
    list_int_append(li, i + 1);
    // Each item needs its own element: one variable reused for all would make every entry read the
    // last number.
    names[i] = name32(std::to_string(i + 1));
    list_ch32_append(lc, names[i]);
  }
  EXPECT_EQ(ls.list_p->size(), c.capacity_after);
  EXPECT_EQ(li.list_p->size(), c.capacity_after);
  EXPECT_EQ(lc.list_p->size(), c.capacity_after);
  EXPECT_EQ(static_cast<std::size_t>(lc.list_vol), c.capacity_after);
  // Growing keeps every item in its place.
  ASSERT_EQ(list_int_size(li), c.appends);
  for (int i = 1; i <= c.appends; ++i) {
    EXPECT_EQ(list_int_get(li, i), i);
    EXPECT_EQ(list_str_get(ls, i).view(), std::to_string(i));
    EXPECT_EQ(list_ch32_get(lc, i).trimmed(), std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Capacities, ListGrowthTest,
                         ::testing::Values(growth_case{std::nullopt, 0, 20}, growth_case{std::nullopt, 20, 20},
                                           growth_case{std::nullopt, 21, 40}, growth_case{std::nullopt, 40, 40},
                                           growth_case{std::nullopt, 41, 80}, growth_case{3, 3, 3},
                                           growth_case{3, 4, 6}, growth_case{3, 7, 12},
                                           // A list created without room still takes items.
                                           growth_case{0, 1, 1}, growth_case{0, 3, 4},
                                           growth_case{-5, 2, 2}));

TEST_F(ListTest, FullListGrowsToTwiceItsItemCountOnInsert) {
  list_int li = create_list_int(5, "five");
  for (int i = 1; i <= 5; ++i) list_int_append(li, i);
  // The list is full, so this insert has to make room (2 x 5 = 10 slots) as well as shift all five
  // items up by one.
  list_int_insert(li, 0, 1);
  EXPECT_EQ(li.list_p->size(), 10u);
  EXPECT_EQ(items_of(li), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ListTest, DefaultsAndSizesOverTheLifecycle) {
  list_str never;
  EXPECT_EQ(list_str_size(never), -1);
  list_int never_int;
  EXPECT_EQ(list_int_size(never_int), -1);

  list_str ls = create_list_str();
  EXPECT_EQ(ls.list_name.view(), "UKNOWN");
  EXPECT_EQ(list_str_size(ls), 0);
  list_str_append(ls, "a");
  list_str_append(ls, "b");
  list_str_clear(ls);
  EXPECT_EQ(list_str_size(ls), 0);
  EXPECT_EQ(ls.list_p->size(), 20u);  // clear keeps capacity and name
  EXPECT_EQ(ls.list_name.view(), "UKNOWN");
  list_str_destroy(ls);
  EXPECT_EQ(list_str_size(ls), -1);
  EXPECT_FALSE(ls.list_p.has_value());

  // A destroyed list may be created again.
  create_list_str(ls, 2, "again");
  list_str_append(ls, "x");
  EXPECT_EQ(items_of(ls), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ls.list_name.view(), "again");

  list_int li = create_list_int(4, "ints");
  EXPECT_EQ(li.list_name.view(), "ints");
  list_ch32 lc = create_list_ch32();
  EXPECT_EQ(lc.list_name.view(), "UKNOWN");
  EXPECT_EQ(lc.list_vol, 20);
}

TEST_F(ListTest, MovedFromListIsNeverCreated) {
  list_str a = create_list_str(4, "a");
  list_str_append(a, "one");
  list_str b = std::move(a);
  // A plain memberwise move would copy the integer count and leave the source claiming one item,
  // so the move has to set it back to -1.
  EXPECT_EQ(list_str_size(a), -1);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(items_of(b), (std::vector<std::string>{"one"}));
}

// ---------------------------------------------------------------------------
// Insert, delete, set, get, top, pop.

TEST_F(ListTest, StrInsertDeleteSetKeepOrder) {
  list_str l = create_list_str(2, "ops");
  list_str_append(l, "b");
  list_str_insert(l, "a", 1);  // at 1: everything shifts up (and the list grows)
  // a and b use up the capacity of 2, so this insert grows the list to 4 slots. Position 3 is the
  // highest that insert accepts here.
  list_str_insert(l, "d", 3);  // at count+1: same as append
  list_str_insert(l, "c", 3);
  EXPECT_EQ(items_of(l), (std::vector<std::string>{"a", "b", "c", "d"}));
  list_str_delete(l, 2);
  EXPECT_EQ(items_of(l), (std::vector<std::string>{"a", "c", "d"}));
  // Index 3 is position 4, which d held before the delete moved it down to position 3. Without the
  // emptying, a stale text would stay above the count.
  EXPECT_FALSE((*l.list_p)[3].is_set());  // the slot after the last item is emptied
  list_str_set(l, "C", 2);
  list_str_delete(l, 3);
  EXPECT_EQ(items_of(l), (std::vector<std::string>{"a", "C"}));
}

TEST_F(ListTest, StrGetGivesAnIndependentCopy) {
  list_str l = create_list_str();
  m_str::str v = "keep";
  list_str_append(l, v);
  // The source is changed after the append and the result after the get, so text shared at either
  // end would show in the last check.
  v = m_str::str("changed");
  m_str::str got = list_str_get(l, 1);
  got = m_str::str("also changed");
  EXPECT_EQ(list_str_get(l, 1).view(), "keep");
}

TEST_F(ListTest, StrTopAndPop) {
  list_str l = create_list_str();
  // Empty list: an empty text, nothing changes.
  EXPECT_EQ(list_str_top(l).view(), "");
  m_str::str popped = list_str_pop(l);
  // An unset text is a different state from an empty one, and pop has to give the empty one. The
  // integer and name lists end the process here instead.
  EXPECT_TRUE(popped.is_set());
  EXPECT_EQ(popped.view(), "");
  EXPECT_EQ(list_str_size(l), 0);

  list_str_append(l, "x");
  list_str_append(l, "y");
  EXPECT_EQ(list_str_top(l).view(), "y");
  EXPECT_EQ(list_str_size(l), 2);
  EXPECT_EQ(list_str_pop(l).view(), "y");
  EXPECT_EQ(list_str_pop(l).view(), "x");
  EXPECT_EQ(list_str_size(l), 0);
}

TEST_F(ListTest, IntOperationsMirrorTheTextList) {
  list_int l = create_list_int(2, "ints");
  list_int_append(l, 20);
  // The item comes first and the position second; with integers, swapped arguments would still
  // compile. The list becomes 10, 20, then 10, 20, 40, and inserting 30 at position 3 pushes 40 to
  // 4.
  list_int_insert(l, 10, 1);
  list_int_insert(l, 40, 3);
  list_int_insert(l, 30, 3);
  EXPECT_EQ(items_of(l), (std::vector<std::int32_t>{10, 20, 30, 40}));
  list_int_delete(l, 1);
  list_int_set(l, -7, 2);
  EXPECT_EQ(items_of(l), (std::vector<std::int32_t>{20, -7, 40}));
  EXPECT_EQ(list_int_top(l), 40);
  EXPECT_EQ(list_int_pop(l), 40);
  EXPECT_EQ(list_int_pop(l), -7);
  EXPECT_EQ(list_int_size(l), 1);
  list_int_clear(l);
  EXPECT_EQ(list_int_size(l), 0);
}

TEST_F(ListTest, JoinListStr) {
  const struct {
    std::vector<std::string> items;
    char sep;
    std::string joined;
  } cases[] = {
      {{}, ',', ""},
      {{"only"}, ',', "only"},
      {{"a", "b", "c"}, ',', "a,b,c"},
      {{"", "x", ""}, '/', "/x/"},
  };
  for (const auto& c : cases) {
    list_str l = create_list_str(1, "join");
    for (const auto& s : c.items) list_str_append(l, m_str::str(s));
    // Separators go only between items, so n items give n - 1 of them, and empty items count too:
    // an empty text, x and another empty text joined by a slash give /x/. An empty list gives a
    // text that is set but empty.
    const m_str::str joined = join_list_str(l, c.sep);
    EXPECT_TRUE(joined.is_set());
    EXPECT_EQ(joined.view(), c.joined);
  }
}

// ---------------------------------------------------------------------------
// The list of 32-character names: references, not copies.

TEST_F(ListTest, Ch32HoldsReferencesToTheCallersNames) {
  name32 first = "alpha";
  name32 second = "beta";
  list_ch32 l = create_list_ch32(1, "names");
  list_ch32_append(l, first);
  list_ch32_append(l, second);
  // Addresses are compared, since equal contents could also come from a copy.
  EXPECT_EQ(&list_ch32_get(l, 1), &first);
  first = name32("ALPHA");  // nothing was copied: the list sees the change
  EXPECT_EQ(list_ch32_get(l, 1).trimmed(), "ALPHA");

  name32 third = "gamma";
  list_ch32_set(l, third, 2);
  EXPECT_EQ(&list_ch32_top(l), &third);
  // The entries go from first, third to second, first, third. Deleting position 2 then drops the
  // entry for first, while the name itself stays with the caller.
  list_ch32_insert(l, second, 1);
  EXPECT_EQ(&list_ch32_get(l, 1), &second);
  EXPECT_EQ(&list_ch32_get(l, 2), &first);
  EXPECT_EQ(&list_ch32_get(l, 3), &third);
  list_ch32_delete(l, 2);
  EXPECT_EQ(list_ch32_size(l), 2);
  EXPECT_EQ(&list_ch32_get(l, 2), &third);
}

TEST_F(ListTest, Ch32AppendAfterPopReusesTheItemRecord) {
  name32 a = "a";
  name32 b = "b";
  list_ch32 l = create_list_ch32(4, "reuse");
  list_ch32_append(l, a);
  // A slot holds a record that refers to a name. Pop lowers the count but leaves the record in its
  // slot, and the next append points that same record at the new name.
  const list_item* record = (*l.list_p)[0].get();
  EXPECT_EQ(&list_ch32_pop(l), &a);
  EXPECT_EQ(list_ch32_size(l), 0);
  EXPECT_EQ((*l.list_p)[0].get(), record);  // the record stays above the count
  list_ch32_append(l, b);
  EXPECT_EQ((*l.list_p)[0].get(), record);  // and is reused
  EXPECT_EQ(&list_ch32_get(l, 1), &b);

  // An insert that finds a left-over record just above the count reuses it too.
  list_ch32_append(l, a);
  const list_item* second = (*l.list_p)[1].get();
  list_ch32_pop(l);
  // The list holds b, with a spare record in the second slot. The spare is pointed at a and takes
  // the first slot while b moves to position 2. Shifting b up without first taking the spare out
  // would overwrite it.
  list_ch32_insert(l, a, 1);
  EXPECT_EQ((*l.list_p)[0].get(), second);
  EXPECT_EQ(&list_ch32_get(l, 1), &a);
  EXPECT_EQ(&list_ch32_get(l, 2), &b);

  list_ch32_destroy(l);
  EXPECT_EQ(list_ch32_size(l), -1);
  EXPECT_EQ(l.list_vol, 0);
  EXPECT_FALSE(l.list_p.has_value());
}

// ---------------------------------------------------------------------------
// Destroy.

TEST_F(ListTest, DestroyOfAListNeverCreated) {
  const std::string warning = " WARNING: list is not in use check code for destructor \n";
  // A text list never created is destroyed silently, whereas the integer and name lists warn. The
  // warning goes to standard output and the process carries on.
  const struct {
    const char* what;
    std::function<void()> destroy;
    std::string out;
  } cases[] = {
      {"str", [] { list_str l; list_str_destroy(l); }, ""},
      {"int", [] { list_int l; list_int_destroy(l); EXPECT_EQ(list_int_size(l), -1); }, warning},
      {"ch32", [] { list_ch32 l; list_ch32_destroy(l); EXPECT_EQ(list_ch32_size(l), -1); }, warning},
      // A text list with a count but no slot array is warned about and completed.
      {"str without slots",
       [] {
         list_str l;
         l.list_size = 0;
         l.list_name = m_str::str("odd");
         list_str_destroy(l);
         EXPECT_EQ(list_str_size(l), -1);
         EXPECT_FALSE(l.list_name.is_set());
       },
       warning},
  };
  for (const auto& c : cases) {
    const run_result r = run_captured(c.destroy);
    EXPECT_FALSE(r.stopped) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// ---------------------------------------------------------------------------
// Uses out of bounds end the process at once, with exit status 1.

struct stop_case {
  const char* what;
  std::function<void()> call;
  // Compared with the beginning of the output, not with any part of it, so a row may leave out the
  // tail that holds the position and size.
  std::string out_contains;  // "" : nothing on standard output
  std::string err;           // exact standard error
};

TEST_F(ListTest, OutOfBoundsAndUninitialisedUsesStopWithStatusOne) {
  // Each call builds a fresh list and returns it by value, so no case depends on what an earlier
  // one did.
  auto str3 = [] {
    list_str l = create_list_str(20, "BadEQ");
    for (const char* s : {"a", "b", "c"}) list_str_append(l, s);
    return l;
  };
  auto int2 = [] {
    list_int l = create_list_int(20, "ints");
    list_int_append(l, 1);
    list_int_append(l, 2);
    return l;
  };
  // The name list keeps a reference, so a name local to ch1 would be gone once ch1 returns. Static
  // storage also lets the lambdas use n1 without capturing it.
  static name32 n1 = "n1";
  auto ch1 = [] {
    list_ch32 l = create_list_ch32(20, "names");
    list_ch32_append(l, n1);
    return l;
  };
  const std::string uninit = "STOP list is not initialized\n";
  // The lists report differently. A bad position in get, delete or insert on a text list gives
  // only a line on standard output, and set adds a stop text; the integer and name lists give the
  // stop text alone. Limits differ too: with three texts, insert accepts position 4 and stops at
  // 5, while delete and set already stop at 4.
  const stop_case cases[] = {
      {"str get above count", [&] { list_str l = str3(); list_str_get(l, 5); },
       " Get List 'BadEQ' out of bounds at pos            5 size=           3\n", ""},
      {"str get below 1", [&] { list_str l = str3(); list_str_get(l, 0); },
       " Get List 'BadEQ' out of bounds at pos ", ""},
      {"str delete above count", [&] { list_str l = str3(); list_str_delete(l, 4); },
       " Delete List 'BadEQ' out of bounds at pos            4 size=           3\n", ""},
      {"str insert above count+1", [&] { list_str l = str3(); list_str_insert(l, "x", 5); },
       " Insert List 'BadEQ' out of bounds at pos            5 size=           3\n", ""},
      {"str set above count", [&] { list_str l = str3(); list_str_set(l, "x", 4); },
       " Set List 'BadEQ' out of bounds at pos            4 size=           3\n",
       "STOP entry out of bounds\n"},
      {"str append uninitialised", [] { list_str l; list_str_append(l, "x"); }, "", uninit},
      {"str join destroyed", [&] { list_str l = str3(); list_str_destroy(l); join_list_str(l, ','); }, "",
       uninit},
      {"int get above count", [&] { list_int l = int2(); list_int_get(l, 3); }, "",
       "STOP list_get out of bounds\n"},
      {"int pop empty", [] { list_int l = create_list_int(); list_int_pop(l); }, "",
       "STOP list out of bounds\n"},
      {"int top empty", [] { list_int l = create_list_int(); list_int_top(l); }, "",
       "STOP list out of bounds\n"},
      {"int set above count", [&] { list_int l = int2(); list_int_set(l, 9, 3); }, "",
       "STOP entry out of bounds\n"},
      {"int delete above count", [&] { list_int l = int2(); list_int_delete(l, 3); }, "",
       "STOP entry out of bounds\n"},
      {"int insert above count+1", [&] { list_int l = int2(); list_int_insert(l, 9, 4); }, "",
       "STOP entry out of bounds\n"},
      {"int append uninitialised", [] { list_int l; list_int_append(l, 1); }, "", uninit},
      {"ch32 get above count", [&] { list_ch32 l = ch1(); list_ch32_get(l, 2); }, "",
       "STOP list_get out of bounds\n"},
      {"ch32 pop empty", [] { list_ch32 l = create_list_ch32(); list_ch32_pop(l); }, "",
       "STOP list out of bounds\n"},
      {"ch32 insert above count+1", [&] { list_ch32 l = ch1(); list_ch32_insert(l, n1, 3); }, "",
       "STOP entry out of bounds\n"},
      {"ch32 top uninitialised", [] { list_ch32 l; list_ch32_top(l); }, "", uninit},
  };
  for (const auto& c : cases) {
    const run_result r = run_captured(c.call);
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    if (c.out_contains.empty()) {
      EXPECT_EQ(r.out, "") << c.what;
    } else {
      // Searching backwards from 0 can match only at position 0, which makes this a starts-with
      // test.
      EXPECT_EQ(r.out.rfind(c.out_contains, 0), 0u) << c.what << ": " << r.out;
      // The first newline has to be the last character, so nothing may follow the message.
      EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.what << ": one line";
    }
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST_F(ListTest, Ch32ClearEmptiesTheListAndLeavesTheNames) {
  name32 a = "a";
  name32 b = "b";
  name32 c = "c";
  list_ch32 l = create_list_ch32(2, "clear");
  list_ch32_append(l, a);
  list_ch32_append(l, b);
  list_ch32_append(l, c);  // grown past its first capacity
  // The third append doubled 2 slots to 4; clear must leave that capacity alone.
  const std::int32_t capacity = l.list_vol;
  list_ch32_clear(l);
  EXPECT_EQ(list_ch32_size(l), 0);
  EXPECT_EQ(l.list_vol, capacity);
  EXPECT_EQ(a.trimmed(), "a");
  EXPECT_EQ(b.trimmed(), "b");
  list_ch32_append(l, c);
  EXPECT_EQ(list_ch32_size(l), 1);
  // After clear the next append starts again at position 1, not behind the three old entries.
  EXPECT_EQ(&list_ch32_get(l, 1), &c);
  EXPECT_EQ(&list_ch32_top(l), &c);
  list_ch32_destroy(l);
}

}  // namespace
