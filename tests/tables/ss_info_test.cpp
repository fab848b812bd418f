/*
 * Tests the lookup of declared subset pairs and the string-keyed dictionary of reference-counted
 * records beneath it. a_subset_b enters newly declared pairs from the qbqgcom1 tables into the
 * dictionary, then answers from what has been entered. The dictionary holds one reference for each
 * stored value, and get and items hand out further references that the caller has to release. The
 * tests therefore follow ref_count through every kind of change, and each release also nulls the
 * pointer passed to it.
 */
#include "tables/ss_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "tables/qbqgcom1.h"

namespace {

using namespace m_dict_str_ss_info_type;
using ss_info_types::ss_info_type;

class SsInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = fixed_text::text<70>("").str();
};

TEST_F(SsInfoTest, DeclaredPairsOnly) {
  // Starting from true shows that the call writes its answer even with no pairs declared; it also
  // creates the dictionary.
  bool is = true;
  ss_info::a_subset_b(2, 7, 'n', 0, is, st_);
  EXPECT_FALSE(is);
  ASSERT_NE(ss_info::vars().subset_dict, nullptr);
  EXPECT_EQ(bucket_count(ss_info::vars().subset_dict), 200);

  qbqgcom1::allss("p", 4, st_);
  auto& s = qbqgcom1::vars();
  // Read column by column, the declared pairs are 2 in 4, 4 in 7, 2 in 7 and 9 in 1. So 2 in 7
  // holds as the third pair and says nothing about chaining the first two.
  const std::int32_t small[] = {2, 4, 2, 9}, big[] = {4, 7, 7, 1};
  for (int i = 1; i <= 4; ++i) {
    table_store::at(s.ssltsn, i) = small[i - 1];
    table_store::at(s.ssbgsn, i) = big[i - 1];
  }
  ss_info::a_subset_b(2, 7, 'n', 3, is, st_);
  EXPECT_TRUE(is);
  ss_info::a_subset_b(7, 2, 'n', 3, is, st_);
  EXPECT_FALSE(is);
  // A set counts as a subset of itself only if that pair was declared.
  ss_info::a_subset_b(2, 2, 'n', 3, is, st_);
  EXPECT_FALSE(is);
  ss_info::a_subset_b(9, 1, 'n', 2, is, st_);  // a smaller count enters nothing
  EXPECT_FALSE(is);
  // This is a high-water mark: the call with 2 leaves it at 3, and the call with 4 then has just
  // the pair 9 in 1 to enter.
  EXPECT_EQ(ss_info::vars().nssbefchecked, 3);
  ss_info::a_subset_b(9, 1, 'n', 4, is, st_);
  EXPECT_TRUE(is);
  ss_info::a_subset_b(4, 7, 'n', 1, is, st_);  // earlier pairs stay
  EXPECT_TRUE(is);
}

TEST_F(SsInfoTest, DictionaryGrowsAboveTwoThirdsLoad) {
  dict_ptr d = nullptr;
  dict_str_ss_info_type_init(d);
  EXPECT_EQ(bucket_count(d), 25);
  ss_info_type* rec = nullptr;
  ss_info_types::ss_info_init(rec);
  for (int k = 1; k <= 17; ++k) dict_str_ss_info_type_set(d, std::to_string(k) + "TO1", rec);
  EXPECT_EQ(bucket_count(d), 25);  // 16/25 before the 17th
  dict_str_ss_info_type_set(d, "18TO1", rec);
  EXPECT_EQ(bucket_count(d), 50);  // 17/25 before the 18th
  EXPECT_EQ(dict_str_ss_info_type_size(d), 18);
  // One reference is held here and 18 by the dictionary, one per key, although the record is the
  // same.
  EXPECT_EQ(rec->ref_count, 19);
  // Key lookup ignores case: the stored key is 3TO1.
  EXPECT_TRUE(dict_str_ss_info_type_haskey(d, "3to1"));
  std::optional<std::vector<std::string>> keys;
  dict_str_ss_info_type_keys(d, keys);
  EXPECT_EQ(keys->size(), 18u);
  dict_str_ss_info_type_del(d, "3TO1");
  EXPECT_FALSE(dict_str_ss_info_type_haskey(d, "3TO1"));
  EXPECT_EQ(rec->ref_count, 18);
  dict_str_ss_info_type_destroy(d);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(rec->ref_count, 1);
  ss_info_types::ss_info_type_release(rec);
  EXPECT_EQ(rec, nullptr);

  dict_ptr big = nullptr;
  dict_str_ss_info_type_init(big, 600000, "big");
  ss_info_type* r2 = nullptr;
  ss_info_types::ss_info_init(r2);
  // 400001 items load it beyond two thirds; doubling would pass 1000000 buckets.
  for (int k = 1; k <= 400002; ++k) dict_str_ss_info_type_set(big, std::to_string(k), r2);
  EXPECT_EQ(bucket_count(big), 600000);
  dict_str_ss_info_type_release(big);
  EXPECT_EQ(big, nullptr);
  EXPECT_EQ(r2->ref_count, 1);
  ss_info_types::ss_info_type_release(r2);
}

TEST_F(SsInfoTest, SettingAnExistingKeyReleasesTheOldRecord) {
  dict_ptr d = nullptr;
  dict_str_ss_info_type_init(d, 5, "t");
  ss_info_type* a = nullptr;
  ss_info_type* b = nullptr;
  ss_info_types::ss_info_init(a);
  ss_info_types::ss_info_init(b);
  dict_str_ss_info_type_set(d, "1TO2", a);
  // The release below nulls a, so a second pointer is needed to look at the record. It takes no
  // reference and must not be read once the key is set to b.
  ss_info_type* watch = a;
  ss_info_types::ss_info_type_release(a);  // only the dictionary holds it now
  EXPECT_EQ(watch->ref_count, 1);
  b->is_ss = true;
  dict_str_ss_info_type_set(d, "1TO2", b);
  ss_info_type* got = nullptr;
  dict_str_ss_info_type_get(d, "1TO2", got);
  EXPECT_EQ(got, b);
  // The holders are b itself, the dictionary and got.
  EXPECT_EQ(b->ref_count, 3);
  ss_info_types::ss_info_type_release(got);
  ss_info_types::ss_info_type_release(b);
  dict_str_ss_info_type_release(d);
}

// Clear keeps the buckets and releases the values; items hands out retained
// values; extend copies every item of the other dictionary; retain shares a
// dictionary that the last release destroys.
TEST_F(SsInfoTest, ClearItemsExtendAndSharing) {
  dict_ptr d = nullptr;
  dict_ptr e = nullptr;
  dict_str_ss_info_type_init(d, 7, "d");
  dict_str_ss_info_type_init(e, 3, "e");
  ss_info_type* a = nullptr;
  ss_info_type* b = nullptr;
  ss_info_types::ss_info_init(a);
  ss_info_types::ss_info_init(b);
  dict_str_ss_info_type_set(e, "1TO2", a);
  dict_str_ss_info_type_set(e, "3TO4", b);
  dict_str_ss_info_type_set(d, "3TO4", a);  // replaced by extend
  dict_str_ss_info_type_set(d, "5TO6", a);
  // One for a itself, one for 1TO2 in e, and two for 3TO4 and 5TO6 in d.
  EXPECT_EQ(a->ref_count, 4);
  // For a, the new 1TO2 adds a reference and the replaced 3TO4 takes one away, so its count stays
  // at 4. For b the count rises from 2 to 3.
  dict_str_ss_info_type_extend(d, e);
  EXPECT_EQ(dict_str_ss_info_type_size(d), 3);
  EXPECT_EQ(dict_str_ss_info_type_size(e), 2);
  ss_info_type* got = nullptr;
  dict_str_ss_info_type_get(d, "3TO4", got);
  EXPECT_EQ(got, b);
  ss_info_types::ss_info_type_release(got);
  EXPECT_EQ(a->ref_count, 4);  // e: 1TO2; d: 1TO2, 5TO6; and our own
  EXPECT_EQ(b->ref_count, 3);

  std::optional<std::vector<key_val>> pairs;
  dict_str_ss_info_type_items(d, pairs);
  ASSERT_EQ(pairs->size(), 3u);
  std::vector<std::string> keys;
  for (auto& kv : *pairs) {
    keys.push_back(kv.key);
    EXPECT_TRUE(kv.val == a || kv.val == b) << kv.key;
  }
  // Items come out in no promised order, so the keys are sorted before comparing.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"1TO2", "3TO4", "5TO6"}));
  EXPECT_EQ(a->ref_count, 6);
  EXPECT_EQ(b->ref_count, 4);
  // The pairs do not give up their references by themselves. Without this loop the counts after
  // the clear would be too high by 2 for a and 1 for b.
  for (auto& kv : *pairs) ss_info_types::ss_info_type_release(kv.val);

  dict_str_ss_info_type_clear(d);
  EXPECT_EQ(dict_str_ss_info_type_size(d), 0);
  EXPECT_EQ(bucket_count(d), 7);
  EXPECT_FALSE(dict_str_ss_info_type_haskey(d, "1TO2"));
  EXPECT_EQ(a->ref_count, 2);
  EXPECT_EQ(b->ref_count, 2);

  dict_ptr shared = nullptr;
  dict_str_ss_info_type_retain(shared, e);
  EXPECT_EQ(shared, e);
  // This nulls e and drops one holder; the dictionary lives on through shared.
  dict_str_ss_info_type_release(e);
  EXPECT_EQ(e, nullptr);
  EXPECT_TRUE(dict_str_ss_info_type_haskey(shared, "3TO4"));  // still held
  dict_str_ss_info_type_release(shared);
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(b->ref_count, 1);
  dict_str_ss_info_type_release(d);
  ss_info_types::ss_info_type_release(a);
  ss_info_types::ss_info_type_release(b);
}

}  // namespace
