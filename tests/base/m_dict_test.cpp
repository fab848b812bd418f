/*
 * Checks two hash dictionaries, one from case-insensitive text to integers and one between integer
 * vectors, through their functions and by looking straight into hash_entries. The tests fill a
 * dictionary with set and compare size, get, haskey or items with values worked out beforehand.
 * Expected item order comes from model_order, a second and simpler version of the chains that has
 * to follow the same growth rule as the dictionary. Calls expected to print or to end the process
 * go through run_captured, which reports the stop flag, the exit status and both output streams.
 */
#include "base/m_dict.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using kr_dict_ivec_ivec::dict_ivec_ivec;
using kr_dict_ivec_ivec::ivec;
using kr_dict_str_int::dict_str_int;
using test_support::run_captured;
using test_support::run_result;

m_str::str key_n(int i) { return m_str::str("key" + std::to_string(i)); }

class DictTest : public test_support::reset_before_each {};

// ---------------------------------------------------------------------------
// Growth: 25 buckets to start, doubled before an insert when the load exceeds 0.666.

TEST_F(DictTest, DefaultDictionaryAndItsDoublings) {
  // The load is the item count before the insert divided by the buckets. Key 17 sees 16/25 = 0.64
  // and stays; key 18 sees 17/25 = 0.68 and doubles to 50. Likewise key 35 sees 34/50 and key 68
  // sees 67/100. Each pair of rows sits on the two sides of one such step.
  const struct {
    int keys;
    std::size_t buckets;
  } cases[] = {{0, 25}, {17, 25}, {18, 50}, {34, 50}, {35, 100}, {67, 100}, {68, 200}};
  for (const auto& c : cases) {
    dict_str_int d = kr_dict_str_int::create_dict();
    EXPECT_EQ(d.dict_name.view(), "UNKNOWN");
    for (int i = 1; i <= c.keys; ++i) kr_dict_str_int::dict_str_int_set(d, key_n(i), i);
    EXPECT_EQ(d.hash_entries->size(), c.buckets) << c.keys << " keys";
    EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), c.keys);
    for (int i = 1; i <= c.keys; ++i) EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, key_n(i)), i);
  }
}

TEST_F(DictTest, ReplacingAValueDoesNotGrow) {
  dict_str_int d = kr_dict_str_int::create_dict();
  for (int i = 1; i <= 17; ++i) kr_dict_str_int::dict_str_int_set(d, key_n(i), i);
  // With 17 items in 25 buckets the load is already 0.68, so a new key here would double the
  // table. Set has to find the existing key before it acts on the load; testing the load first
  // would give 50 buckets.
  kr_dict_str_int::dict_str_int_set(d, key_n(3), 33);  // existing key: no new item
  EXPECT_EQ(d.hash_entries->size(), 25u);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, key_n(3)), 33);
}

TEST_F(DictTest, BucketsStopDoublingAtOneMillion) {
  // Grown from 25 the last doubling gives 819,200 buckets (the next would exceed 1,000,000).
  dict_ivec_ivec from25 = kr_dict_ivec_ivec::create_dict(1, 1);
  // 25 doubled 15 times is 819,200. The load limit is passed at about 545,600 items, so the last
  // 14,000 or so inserts run above it and must still succeed, with longer chains instead of more
  // buckets.
  for (int i = 0; i < 560000; ++i) kr_dict_ivec_ivec::dict_ivec_ivec_set(from25, {i}, {i});
  EXPECT_EQ(from25.hash_entries->size(), 819200u);
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(from25), 560000);
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(from25, {559999}), ivec{559999});
  kr_dict_ivec_ivec::dict_ivec_ivec_destroy(from25);

  // A doubling that reaches exactly 1,000,000 buckets is still allowed.
  dict_ivec_ivec d = kr_dict_ivec_ivec::create_dict(1, 1, 500000, "big");
  for (int i = 0; i < 333001; ++i) kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {i}, {i});
  EXPECT_EQ(d.hash_entries->size(), 500000u);  // 333,000 / 500,000 is not above the limit
  // This insert finds 333,001 items, a load of 0.666002 and just over the limit, so the table
  // doubles.
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {333001}, {1});
  EXPECT_EQ(d.hash_entries->size(), 1000000u);
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(d), 333002);
  EXPECT_TRUE(kr_dict_ivec_ivec::dict_ivec_ivec_haskey(d, {123456}));
}

TEST_F(DictTest, CreatedWithNoBucketsStillWorks) {
  dict_str_int d = kr_dict_str_int::create_dict(0, "none");
  // A request for 0 buckets gives one, since a bucket index is a remainder by the bucket count.
  // The first insert then sees a load of 0/1 and stays; the second sees 1/1 and doubles to 2.
  EXPECT_EQ(d.hash_entries->size(), 1u);
  kr_dict_str_int::dict_str_int_set(d, "a", 1);
  kr_dict_str_int::dict_str_int_set(d, "b", 2);
  EXPECT_EQ(d.hash_entries->size(), 2u);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "a"), 1);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "b"), 2);
}

// ---------------------------------------------------------------------------
// Keys.

TEST_F(DictTest, TextKeysIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  dict_str_int d = kr_dict_str_int::create_dict(20, "WARNINGS");
  kr_dict_str_int::dict_str_int_set(d, "general", 1);
  kr_dict_str_int::dict_str_int_set(d, "GENERAL", 2);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), 1);
  EXPECT_TRUE(kr_dict_str_int::dict_str_int_haskey(d, "General"));
  // Only letter case is ignored; the trailing blank still counts, so this is a different key.
  EXPECT_FALSE(kr_dict_str_int::dict_str_int_haskey(d, "general "));
  const auto items = kr_dict_str_int::dict_str_int_items(d);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key.view(), "general");
  EXPECT_EQ(items[0].val, 2);
}

TEST_F(DictTest, GetWithDefaultNeverInserts) {
  dict_str_int d = kr_dict_str_int::create_dict();
  kr_dict_str_int::dict_str_int_set(d, "x", 5);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "missing", 0), 0);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "missing", -3), -3);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "X", 0), 5);
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), 1);

  // The first two arguments give the key length and the value length. The value length matters for
  // a missing key: the single default is repeated to fill it, so 7 comes back as four sevens.
  dict_ivec_ivec v = kr_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(v, {1, 2}, 0), (ivec{0, 0, 0, 0}));
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(v, {1, 2}, 7), (ivec{7, 7, 7, 7}));
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(v), 0);
}

TEST_F(DictTest, IntegerVectorKeysCompareElementByElement) {
  dict_ivec_ivec d = kr_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {1, 2}, {1, 10, 20, 30});
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {2, 1}, {2, 0, 0, 0});
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {1, 2}, {2, 11, 21, 31});  // replaces
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(d), 2);
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(d, {1, 2}), (ivec{2, 11, 21, 31}));
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(d, {2, 1}), (ivec{2, 0, 0, 0}));
  EXPECT_FALSE(kr_dict_ivec_ivec::dict_ivec_ivec_haskey(d, {1}));  // a shorter key is another key
  EXPECT_FALSE(kr_dict_ivec_ivec::dict_ivec_ivec_haskey(d, {1, 2, 0}));
}

TEST_F(DictTest, IntegerVectorHashIsOneAtATimeOverWholeIntegers) {
  // Reference values of the 32-bit Jenkins one-at-a-time hash, one step per integer.
  const struct {
    ivec key;
    // The hash is an unsigned 32-bit value held in 64 bits: 2925896852 is above 2147483647 and
    // would turn negative in a signed 32-bit field, which would spoil the remainder that picks the
    // bucket.
    std::int64_t hash;
  } cases[] = {
      {{}, 0},
      {{1}, 307143837},
      {{1, 2}, 1166838264},
      {{2, 1}, 2016013842},
      {{-1}, 2925896852},
      {{2147483647, -2147483647 - 1}, 2973239301},
  };
  for (const auto& c : cases) EXPECT_EQ(kr_dict_ivec_ivec::joaat_hash_ivec(c.key), c.hash);
}

TEST_F(DictTest, KeysLiveInTheBucketOfTheirHash) {
  dict_str_int d = kr_dict_str_int::create_dict(7, "placed");
  for (const char* k : {"abc", "ABD", "a", "general"}) kr_dict_str_int::dict_str_int_set(d, k, 1);
  for (std::size_t b = 0; b < d.hash_entries->size(); ++b) {
    for (auto* item = (*d.hash_entries)[b].get(); item; item = item->next.get()) {
      // The hash is stored with the item, so it must agree with one computed afresh from the
      // stored key text. Its remainder by the 7 buckets must name the chain the item is in, or a
      // lookup would search the wrong chain.
      EXPECT_EQ(item->hash, m_str::joaat_hash_str(item->key));
      EXPECT_EQ(static_cast<std::size_t>(item->hash % 7), b);
    }
  }
}

TEST_F(DictTest, DeleteUnlinksOnlyTheMatchingItem) {
  dict_str_int d = kr_dict_str_int::create_dict(1, "one bucket");  // every key in one chain
  kr_dict_str_int::dict_str_int_del(d, "absent");  // nothing to delete: nothing changes
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), 0);
  kr_dict_str_int::dict_str_int_set(d, "solo", 1);
  // The delete has to change the head of the chain itself, because there is no earlier item whose
  // link could be redirected.
  kr_dict_str_int::dict_str_int_del(d, "SOLO");  // the only item of its chain
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), 0);
  EXPECT_EQ((*d.hash_entries)[0], nullptr);

  dict_str_int m = kr_dict_str_int::create_dict(100, "chain");
  const std::vector<std::string> keys = {"k1", "k2", "k3", "k4", "k5"};
  for (std::size_t i = 0; i < keys.size(); ++i)
    kr_dict_str_int::dict_str_int_set(m, m_str::str(keys[i]), static_cast<std::int32_t>(i));
  kr_dict_str_int::dict_str_int_del(m, "k3");
  kr_dict_str_int::dict_str_int_del(m, "nope");
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(m), 4);
  EXPECT_FALSE(kr_dict_str_int::dict_str_int_haskey(m, "k3"));
  for (const char* k : {"k1", "k2", "k4", "k5"}) EXPECT_TRUE(kr_dict_str_int::dict_str_int_haskey(m, k));
}

// ---------------------------------------------------------------------------
// Items come out in bucket order, each chain from its front. A plain model of
// the chains (new items in front; growing takes the old buckets in order and
// each old chain from its front, putting every item in front of its new chain)
// gives the expected order.

template <class Key>
std::vector<Key> model_order(const std::vector<Key>& inserts, std::size_t nbuckets,
                             const std::function<std::int64_t(const Key&)>& hash) {
  // One deque per bucket, front first. nbuckets must be at least 1, as it is a divisor, and the
  // inserts must be distinct: a repeated key would be added twice here, while the dictionary only
  // replaces its value.
  std::vector<std::deque<Key>> chains(nbuckets);
  std::size_t count = 0;
  for (const Key& k : inserts) {
    // The limit is the float 0.666f widened to double, compared with a double division. From 3
    // buckets the third insert sees 2/3 and grows to 6; the fifth sees 4/6 and grows to 12. The
    // count must still exclude the new key at this point.
    if (static_cast<double>(count) / static_cast<double>(chains.size()) > static_cast<double>(0.666f)) {
      std::vector<std::deque<Key>> grown(chains.size() * 2);
      // Moving items from front to front reverses those that land in the same new chain: an old
      // chain C, B, A that stays together becomes A, B, C. Copying chains whole would predict the
      // wrong order.
      for (const auto& chain : chains)
        for (const Key& old : chain) grown[hash(old) % grown.size()].push_front(old);
      chains = std::move(grown);
    }
    chains[hash(k) % chains.size()].push_front(k);
    ++count;
  }
  std::vector<Key> order;
  for (const auto& chain : chains) order.insert(order.end(), chain.begin(), chain.end());
  return order;
}

TEST_F(DictTest, ItemsInBucketOrderThroughGrowth) {
  // From 3 buckets, 9 keys end at 24 buckets, 30 at 48 and 90 at 192, so the order is checked
  // after up to six doublings; 0 keys must give no items.
  for (const int n : {0, 1, 9, 30, 90}) {
    std::vector<std::string> keys;
    dict_str_int d = kr_dict_str_int::create_dict(3, "ordered");
    for (int i = 0; i < n; ++i) {
      // 7919 shares no factor with 1000, so the remainders (0, 919, 838, ...) do not repeat for i
      // below 1000. model_order relies on such distinct keys.
      keys.push_back("Item" + std::to_string(i * 7919 % 1000));
      kr_dict_str_int::dict_str_int_set(d, m_str::str(keys.back()), i);
    }
    const auto expected = model_order<std::string>(
        keys, 3, [](const std::string& k) { return m_str::joaat_hash_str(m_str::str(k)); });
    const auto items = kr_dict_str_int::dict_str_int_items(d);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].key.view(), expected[i]) << n << " keys, item " << i;
      // The order check compares keys alone; this one ties each value to its own key.
      EXPECT_EQ(items[i].val, kr_dict_str_int::dict_str_int_get(d, items[i].key));
    }
  }
}

TEST_F(DictTest, VectorItemsInBucketOrderAndCountLine) {
  std::vector<ivec> keys;
  dict_ivec_ivec d = kr_dict_ivec_ivec::create_dict(2, 1, 4, "pairs");
  for (int i = 0; i < 25; ++i) {
    // The second element is i, so the keys are distinct although the first repeats every five, and
    // the value i * 10 can be worked out again from an item's key.
    keys.push_back({i % 5, i});
    kr_dict_ivec_ivec::dict_ivec_ivec_set(d, keys.back(), {i * 10});
  }
  // Starting at 4 buckets, the table doubles at inserts 4, 7, 12 and 23 and ends with 64.
  const auto expected = model_order<ivec>(keys, 4, kr_dict_ivec_ivec::joaat_hash_ivec);
  std::vector<kr_dict_ivec_ivec::ivec_ivec_key_val> items;
  const run_result r = run_captured([&] { items = kr_dict_ivec_ivec::dict_ivec_ivec_items(d); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "                   25\n");  // the item count, free format
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].key, expected[i]);
    EXPECT_EQ(items[i].val, ivec{items[i].key[1] * 10});
  }
}

TEST_F(DictTest, ItemsOfAnEmptyDictionary) {
  dict_str_int d = kr_dict_str_int::create_dict();
  EXPECT_TRUE(kr_dict_str_int::dict_str_int_items(d).empty());
}

// ---------------------------------------------------------------------------
// Lifecycle.

TEST_F(DictTest, DestroyAndCreateAgain) {
  dict_str_int d = kr_dict_str_int::create_dict(10, "cycle");
  kr_dict_str_int::dict_str_int_set(d, "a", 1);
  kr_dict_str_int::dict_str_int_destroy(d);
  EXPECT_FALSE(d.is_created());
  // Size, haskey and get with a default accept a dictionary that does not exist, whereas set and
  // items end the process on one, as FailuresStopWithStatusOne checks.
  EXPECT_EQ(kr_dict_str_int::dict_str_int_size(d), 0);
  // A dictionary that does not exist reads as empty.
  EXPECT_FALSE(kr_dict_str_int::dict_str_int_haskey(d, "a"));
  EXPECT_EQ(kr_dict_str_int::dict_str_int_get(d, "a", 9), 9);
  // This overload fills an existing object; the items from before the destroy must not come back.
  kr_dict_str_int::create_dict(d, 10, "cycle");
  EXPECT_TRUE(d.is_created());
  EXPECT_FALSE(kr_dict_str_int::dict_str_int_haskey(d, "a"));

  dict_str_int moved = std::move(d);
  EXPECT_FALSE(d.is_created());  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(moved.is_created());
  EXPECT_EQ(moved.dict_name.view(), "cycle");
}

TEST_F(DictTest, DestroyOfADictionaryThatDoesNotExist) {
  dict_str_int d;
  d.dict_name = m_str::str("WARNINGS");
  const run_result r = run_captured([&] { kr_dict_str_int::dict_str_int_destroy(d); });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find("Check the code. Tried to destroy WARNINGS but it did not exist"), std::string::npos)
      << r.out;
  EXPECT_EQ(d.dict_name.view(), "WARNINGS");  // left unchanged

  dict_ivec_ivec v;
  const run_result rv = run_captured([&] { kr_dict_ivec_ivec::dict_ivec_ivec_destroy(v); });
  EXPECT_FALSE(rv.stopped);
  // No name was set, so nothing is printed between the two blanks around it, hence the double
  // space.
  EXPECT_NE(rv.out.find("Check the code. Tried to destroy  but it did not exist"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Failures end the process at once with exit status 1.

TEST_F(DictTest, FailuresStopWithStatusOne) {
  const std::string key_stop =
      "STOP ERROR: key not in dict, check before use with the haskey function or provide default\n";
  const std::string not_init = "STOP ERROR: dict is not initialized\n";
  // A missing key puts the key on standard output and the reason on standard error; a dictionary
  // never created gives only the second. Both streams are compared in full, so extra text in
  // either fails the case.
  const struct {
    const char* what;
    std::function<void()> call;
    std::string out;
    std::string err;
  } cases[] = {
      {"text key missing",
       [] {
         dict_str_int d = kr_dict_str_int::create_dict();
         kr_dict_str_int::dict_str_int_get(d, "Absent");
       },
       " KEY ERROR: Absent\n", key_stop},
      {"vector key missing",
       [] {
         dict_ivec_ivec d = kr_dict_ivec_ivec::create_dict(2, 1);
         kr_dict_ivec_ivec::dict_ivec_ivec_get(d, {3, -4});
       },
       " KEY ERROR:            3          -4\n", key_stop},
      {"text items never created", [] { dict_str_int d; kr_dict_str_int::dict_str_int_items(d); }, "",
       not_init},
      {"vector items never created", [] { dict_ivec_ivec d; kr_dict_ivec_ivec::dict_ivec_ivec_items(d); },
       "", not_init},
      {"text set never created", [] { dict_str_int d; kr_dict_str_int::dict_str_int_set(d, "k", 1); }, "",
       not_init},
      {"vector set never created",
       [] { dict_ivec_ivec d; kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {1}, {1}); }, "", not_init},
  };
  for (const auto& c : cases) {
    const run_result r = run_captured(c.call);
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST_F(DictTest, VectorKeyDeleteUnlinksOnlyTheMatchingItem) {
  dict_ivec_ivec d = kr_dict_ivec_ivec::create_dict(2, 1, 1, "one bucket");  // one chain
  kr_dict_ivec_ivec::dict_ivec_ivec_del(d, {1, 2});  // nothing to delete
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(d), 0);
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {1, 2}, {10});
  // The load is 1/1 before this insert and 2/2 before the next, so the table doubles to 2 and then
  // to 4 buckets while these keys go in.
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {2, 1}, {20});
  kr_dict_ivec_ivec::dict_ivec_ivec_set(d, {1, 3}, {30});
  kr_dict_ivec_ivec::dict_ivec_ivec_del(d, {2, 1});  // the middle of the chain
  kr_dict_ivec_ivec::dict_ivec_ivec_del(d, {3, 1});  // absent: the order of elements counts
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(d), 2);
  EXPECT_FALSE(kr_dict_ivec_ivec::dict_ivec_ivec_haskey(d, {2, 1}));
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(d, {1, 2}), ivec{10});
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_get(d, {1, 3}), ivec{30});
  kr_dict_ivec_ivec::dict_ivec_ivec_del(d, {1, 3});
  kr_dict_ivec_ivec::dict_ivec_ivec_del(d, {1, 2});
  EXPECT_EQ(kr_dict_ivec_ivec::dict_ivec_ivec_size(d), 0);
  EXPECT_EQ((*d.hash_entries)[0], nullptr);
  kr_dict_ivec_ivec::dict_ivec_ivec_destroy(d);
}

}  // namespace
