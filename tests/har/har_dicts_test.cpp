#include "har/har_dicts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "har/har_objects.h"
#include "support/stop_capture.h"

namespace {

using namespace m_dict_str_header_info;
using header_info_types::header_info;
using header_info_types::header_info_init;
using header_info_types::header_info_release;

std::vector<std::string> listed(dict_str_header_info* d) {
  std::vector<m_str::str> keys;
  dict_str_header_info_keys(d, keys);
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(k.to_string());
  return out;
}

class HeaderDictTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    dict_str_header_info_destroy(d);
    header_info_release(v1);
    header_info_release(v2);
    reset_run_state();
  }
  // Sets a fresh value under each key.
  void fill(const std::vector<std::string>& keys) {
    for (const auto& k : keys) {
      header_info* v = nullptr;
      header_info_init(v);
      dict_str_header_info_set(d, m_str::str(k), v);
      header_info_release(v);
    }
  }
  dict_str_header_info* d = nullptr;
  header_info* v1 = nullptr;
  header_info* v2 = nullptr;
};

TEST_F(HeaderDictTest, KeysFallIntoTheirBuckets) {
  const std::pair<const char*, std::int64_t> rows[] = {
      {"HNAM", 1}, {"0002", 1}, {"0004", 2},  {"0001", 3},  {"DATA", 6},  {"0008", 6},
      {"0009", 9}, {"0010", 10}, {"0003", 11}, {"0006", 11}, {"0005", 12}, {"0007", 14},
  };
  for (const auto& [key, bucket] : rows) {
    EXPECT_EQ(m_str::joaat_hash_str(m_str::str(key)) % 14 + 1, bucket) << key;
  }
}

TEST_F(HeaderDictTest, UnorderedListingFollowsBucketsAndChains) {
  struct row {
    std::vector<std::string> inserted;
    std::vector<std::string> listed;
  };
  const row rows[] = {
      {{"DATA", "0001", "0002"}, {"0002", "0001", "DATA"}},
      {{"DATA", "HNAM"}, {"HNAM", "DATA"}},
      {{"HNAM", "DATA", "0001"}, {"HNAM", "0001", "DATA"}},
      {{"0003", "0006"}, {"0006", "0003"}},  // one bucket: most recent first
      {{}, {}},
  };
  for (const row& r : rows) {
    dict_str_header_info_init(d, 14, "HinfoDict");
    fill(r.inserted);
    EXPECT_EQ(listed(d), r.listed);
    EXPECT_EQ(dict_str_header_info_size(d), static_cast<std::int32_t>(r.inserted.size()));
  }
}

TEST_F(HeaderDictTest, DoublesWhenTheLoadExceedsTheLimit) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  std::vector<std::string> keys;
  for (int k = 1; k <= 20; ++k) keys.push_back("K" + std::to_string(k));
  for (int k = 1; k <= 20; ++k) {
    fill({keys[static_cast<std::size_t>(k - 1)]});
    const std::size_t expected = k <= 10 ? 14 : (k <= 19 ? 28 : 56);
    EXPECT_EQ(d->hash_entries.size(), expected) << "after key " << k;
  }
  EXPECT_EQ(dict_str_header_info_size(d), 20);
  for (const auto& k : keys) EXPECT_TRUE(dict_str_header_info_haskey(d, m_str::str(k))) << k;
  // Listing after growth is bucket order of the new table.
  std::vector<std::string> expected;
  for (std::size_t b = 0; b < 56; ++b) {
    std::vector<std::string> chain;
    for (auto* it = d->hash_entries[b]; it != nullptr; it = it->next) {
      EXPECT_EQ(static_cast<std::size_t>(it->hash % 56), b);
      chain.push_back(it->key.to_string());
    }
    expected.insert(expected.end(), chain.begin(), chain.end());
  }
  EXPECT_EQ(listed(d), expected);
}

TEST_F(HeaderDictTest, SetGetAndDeleteKeepCountsRight) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  header_info_init(v1);
  header_info_init(v2);
  dict_str_header_info_set(d, m_str::str("Data"), v1);
  EXPECT_EQ(v1->ref_count, 2);
  fill({"0001"});

  // Another spelling replaces the value, keeping the first spelling, place and size.
  dict_str_header_info_set(d, m_str::str("DATA"), v2);
  EXPECT_EQ(v1->ref_count, 1);
  EXPECT_EQ(v2->ref_count, 2);
  EXPECT_EQ(dict_str_header_info_size(d), 2);
  EXPECT_EQ(listed(d), (std::vector<std::string>{"0001", "Data"}));
  // Setting the value already held leaves its count.
  dict_str_header_info_set(d, m_str::str("data"), v2);
  EXPECT_EQ(v2->ref_count, 2);

  header_info* got = nullptr;
  dict_str_header_info_get(d, m_str::str("dAtA"), got);
  EXPECT_EQ(got, v2);
  EXPECT_EQ(v2->ref_count, 3);
  // A miss releases what the result held and leaves it empty.
  dict_str_header_info_get(d, m_str::str("NONE"), got);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(v2->ref_count, 2);
  EXPECT_FALSE(dict_str_header_info_haskey(d, m_str::str("NONE")));
  dict_str_header_info_del(d, m_str::str("NONE"));
  EXPECT_EQ(dict_str_header_info_size(d), 2);

  dict_str_header_info_del(d, m_str::str("DATA"));
  EXPECT_EQ(v2->ref_count, 1);
  EXPECT_EQ(dict_str_header_info_size(d), 1);
  EXPECT_EQ(listed(d), (std::vector<std::string>{"0001"}));

  // Items hand out references; releasing them gives them back.
  dict_str_header_info_set(d, m_str::str("DATA"), v1);
  std::vector<str_header_info_key_val> items;
  dict_str_header_info_items(d, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].key.to_string(), "DATA");
  EXPECT_EQ(items[1].val, v1);
  EXPECT_EQ(v1->ref_count, 3);
  dict_str_header_info_items_release(items);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(v1->ref_count, 2);

  // Clearing releases every value and keeps the buckets.
  dict_str_header_info_clear(d);
  EXPECT_EQ(v1->ref_count, 1);
  EXPECT_EQ(dict_str_header_info_size(d), 0);
  EXPECT_TRUE(listed(d).empty());
  EXPECT_EQ(d->hash_entries.size(), 14u);
}

TEST_F(HeaderDictTest, ClearingAndDestroyingReleaseEveryValueOnce) {
  // More sub-headers than are freed in one batch, some keys sharing a
  // chain, some values held twice by the dictionary and one without data
  // parts; the test holds a reference to each value as well.
  for (const bool destroy : {false, true}) {
    dict_str_header_info_init(d, 3, "HinfoDict");
    std::vector<header_info*> held;
    for (int k = 0; k < 75; ++k) {
      header_info* v = nullptr;
      if (k % 10 == 9) {
        header_info_retain(v, held.back());  // the previous value under a second key
      } else {
        header_info_init(v);
        if (k % 7 == 0) {
          v->onfile_dim = std::vector<std::int32_t>{k, 2};
          kr_list_str::list_str_append(v->friends_list, m_str::str("0001"));
        }
      }
      dict_str_header_info_set(d, m_str::str("K" + std::to_string(k)), v);
      held.push_back(v);
    }
    EXPECT_EQ(dict_str_header_info_size(d), 75);
    if (destroy) {
      dict_str_header_info_destroy(d);
      EXPECT_EQ(d, nullptr);
    } else {
      dict_str_header_info_clear(d);
      EXPECT_EQ(dict_str_header_info_size(d), 0);
      EXPECT_TRUE(listed(d).empty());
      for (auto* head : d->hash_entries) EXPECT_EQ(head, nullptr);
      dict_str_header_info_destroy(d);
    }
    for (int k = 0; k < 75; ++k) {
      // The test's references (two on a value set under two keys) remain.
      const int expected = (k % 10 == 8 || k % 10 == 9) ? 2 : 1;
      EXPECT_EQ(held[static_cast<std::size_t>(k)]->ref_count, expected) << "value " << k;
    }
    for (header_info*& v : held) header_info_release(v);
  }
}

TEST_F(HeaderDictTest, AnOrderedDictionaryReleasesEveryHeaderOnceWhenCleared) {
  // Headers of a file (with sub-headers of their own), one of them under two
  // names and one deleted before: clearing and destroying release each once.
  using namespace m_dict_str_header_index;
  for (const int count : {1, 2, 3, 12}) {
    dict_str_header_index* files = nullptr;
    dict_str_header_index_init(files, 4, "HINDEX", true);
    std::vector<header_index_types::header_index*> held;
    for (int k = 0; k < count; ++k) {
      header_index_types::header_index* h = nullptr;
      header_index_types::header_index_init(h);
      header_info* sub = nullptr;
      header_info_init(sub);
      dict_str_header_info_set(h->hinfo_dict, m_str::str("DATA"), sub);
      header_info_release(sub);
      dict_str_header_index_set(files, m_str::str("H" + std::to_string(k)), h);
      held.push_back(h);
    }
    dict_str_header_index_set(files, m_str::str("AGAIN"), held.front());
    dict_str_header_index_del(files, m_str::str("H0"));
    dict_str_header_index_clear(files);
    EXPECT_EQ(dict_str_header_index_size(files), 0);
    EXPECT_EQ(files->ord_first, nullptr);
    for (auto* head : files->hash_entries) EXPECT_EQ(head, nullptr);
    for (auto* h : held) EXPECT_EQ(h->ref_count, 1) << count;
    for (std::size_t k = 0; k < held.size(); ++k) {
      dict_str_header_index_set(files, m_str::str("G" + std::to_string(k)), held[k]);
    }
    dict_str_header_index_destroy(files);
    EXPECT_EQ(files, nullptr);
    for (auto*& h : held) {
      EXPECT_EQ(h->ref_count, 1) << count;
      header_index_types::header_index_release(h);
    }
  }
}

TEST_F(HeaderDictTest, OrderedDictionaryKeepsInsertionOrder) {
  using namespace m_dict_str_header_index;
  dict_str_header_index* files = nullptr;
  dict_str_header_index_init(files, 20, "HINDEX", true);
  auto names = [&] {
    std::vector<m_str::str> keys;
    dict_str_header_index_keys(files, keys);
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k.to_string());
    return out;
  };
  auto add = [&](const char* key) {
    header_index_types::header_index* h = nullptr;
    header_index_types::header_index_init(h);
    dict_str_header_index_set(files, m_str::str(key), h);
    header_index_types::header_index_release(h);
  };
  add("ZZZ");
  EXPECT_EQ(files->ord_first, files->ord_last);
  dict_str_header_index_del(files, m_str::str("zzz"));
  EXPECT_EQ(files->ord_first, nullptr);
  EXPECT_EQ(files->ord_last, nullptr);
  add("ZZZ");
  EXPECT_NE(files->ord_first, nullptr);
  EXPECT_EQ(files->ord_first, files->ord_last);
  for (const char* k : {"AAA", "MMM", "BBB", "CCC"}) add(k);
  EXPECT_EQ(names(), (std::vector<std::string>{"ZZZ", "AAA", "MMM", "BBB", "CCC"}));
  dict_str_header_index_del(files, m_str::str("MMM"));
  add("mmm");
  add("aaa");  // present: keeps its place and spelling
  EXPECT_EQ(names(), (std::vector<std::string>{"ZZZ", "AAA", "BBB", "CCC", "mmm"}));
  // The chain stays intact across a doubling (14 inserts into 20 buckets).
  for (int k = 0; k < 14; ++k) add(("N" + std::to_string(k)).c_str());
  EXPECT_EQ(files->hash_entries.size(), 40u);
  const auto all = names();
  ASSERT_EQ(all.size(), 19u);
  EXPECT_EQ(all.back(), "N13");
  EXPECT_EQ(all[4], "mmm");
  dict_str_header_index_destroy(files);
  EXPECT_EQ(files, nullptr);
}

// Items beyond the few a dictionary holds inside itself have their own
// blocks; deleting and setting keys in any mix keeps every key, value count
// and the insertion order right, and reuses the freed room.
TEST_F(HeaderDictTest, ItemsInsideAndOutsideTheDictionaryMix) {
  dict_str_header_info_init(d, 14, "HinfoDict", true);
  std::vector<header_info*> vals(12, nullptr);
  for (auto*& v : vals) header_info_init(v);
  auto key = [](int k) { return m_str::str("K" + std::to_string(k)); };
  for (int k = 0; k < 10; ++k) dict_str_header_info_set(d, key(k), vals[static_cast<std::size_t>(k)]);
  // Two of the first items and one later item go; two new keys take their room.
  for (int k : {1, 4, 8}) dict_str_header_info_del(d, key(k));
  EXPECT_EQ(vals[1]->ref_count, 1);
  EXPECT_EQ(vals[8]->ref_count, 1);
  dict_str_header_info_set(d, key(10), vals[10]);
  dict_str_header_info_set(d, key(11), vals[11]);
  dict_str_header_info_set(d, key(1), vals[1]);
  EXPECT_EQ(dict_str_header_info_size(d), 10);
  EXPECT_EQ(listed(d), (std::vector<std::string>{"K0", "K2", "K3", "K5", "K6", "K7", "K9", "K10", "K11", "K1"}));
  for (int k = 0; k < 12; ++k) {
    const bool present = k != 4 && k != 8;
    EXPECT_EQ(dict_str_header_info_haskey(d, key(k)), present) << k;
    EXPECT_EQ(vals[static_cast<std::size_t>(k)]->ref_count, present ? 2 : 1) << k;
    header_info* got = nullptr;
    dict_str_header_info_get(d, key(k), got);
    EXPECT_EQ(got, present ? vals[static_cast<std::size_t>(k)] : nullptr) << k;
    header_info_release(got);
  }
  // Cleared and filled again, the dictionary starts from its own room.
  dict_str_header_info_clear(d);
  for (const header_info* v : vals) EXPECT_EQ(v->ref_count, 1);
  dict_str_header_info_set(d, key(3), vals[3]);
  EXPECT_EQ(listed(d), (std::vector<std::string>{"K3"}));
  dict_str_header_info_destroy(d);
  for (auto*& v : vals) {
    EXPECT_EQ(v->ref_count, 1);
    header_info_release(v);
  }
}

TEST_F(HeaderDictTest, DictionaryReferenceCounting) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  header_info_init(v1);
  dict_str_header_info_set(d, m_str::str("DATA"), v1);
  dict_str_header_info* other = nullptr;
  dict_str_header_info_retain(other, d);
  EXPECT_EQ(d->ref_count, 2);
  // A release that leaves other references does not empty the pointer.
  dict_str_header_info_release(other);
  EXPECT_EQ(other, d);
  EXPECT_EQ(d->ref_count, 1);
  EXPECT_EQ(v1->ref_count, 2);
  // Retaining into the sole holder keeps the dictionary.
  dict_str_header_info_retain(d, d);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ref_count, 1);
  // The last release destroys the dictionary and releases its values.
  dict_str_header_info_release(d);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(v1->ref_count, 1);
}

TEST_F(HeaderDictTest, ExtendCopiesEveryItem) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  fill({"DATA", "0001"});
  dict_str_header_info* more = nullptr;
  dict_str_header_info_init(more, 5, "More");
  header_info_init(v1);
  dict_str_header_info_set(more, m_str::str("0002"), v1);
  dict_str_header_info_set(more, m_str::str("data"), v1);
  dict_str_header_info_extend(d, more);
  EXPECT_EQ(dict_str_header_info_size(d), 3);
  EXPECT_EQ(listed(d), (std::vector<std::string>{"0002", "0001", "DATA"}));
  EXPECT_EQ(v1->ref_count, 5);
  dict_str_header_info_destroy(more);
  EXPECT_EQ(v1->ref_count, 3);
}

TEST_F(HeaderDictTest, UninitialisedDictionaries) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  d->hash_entries.reset();  // a record without its bucket array

  // Listing stops the process at once with exit status 1 (never 0).
  auto listing = test_support::run_captured([&] { listed(d); });
  EXPECT_TRUE(listing.stopped);
  EXPECT_EQ(listing.status, 1);
  EXPECT_EQ(listing.err, "STOP ERROR: dict is not initialized\n");
  auto extending = test_support::run_captured([&] { dict_str_header_info_extend(d, d); });
  EXPECT_EQ(extending.status, 1);

  // Clearing or destroying only says so on standard output.
  auto clearing = test_support::run_captured([&] {
    dict_str_header_info_clear(d);
    dict_str_header_info_destroy(d);
  });
  EXPECT_FALSE(clearing.stopped);
  EXPECT_EQ(clearing.out,
            " Check the code. Tried to destroy HinfoDict but it did not exist\n"
            " Check the code. Tried to destroy HinfoDict but it did not exist\n");
  EXPECT_NE(d, nullptr);
  EXPECT_FALSE(dict_str_header_info_haskey(d, m_str::str("DATA")));
  EXPECT_EQ(dict_str_header_info_size(d), 0);
  // Its bucket array back, the record is destroyed as any other.
  d->hash_entries.assign(14);
  dict_str_header_info_destroy(d);
  EXPECT_EQ(d, nullptr);
}

TEST_F(HeaderDictTest, FilledKeyArrayIsRefused) {
  dict_str_header_info_init(d, 14, "HinfoDict");
  std::vector<m_str::str> keys{m_str::str("x")};
  auto result = test_support::run_captured([&] { dict_str_header_info_keys(d, keys); });
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.out.find("dict_str_header_info_keys"), std::string::npos) << result.out;
}

}  // namespace

namespace {

// A key as the dictionaries compare it: letters folded to lower case.
std::string folded(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

}  // namespace

TEST_F(HeaderDictTest, LookUpsAgreeWithAPlainMapThroughGrowthDeletionAndClearing) {
  // A file's headers in an ordered dictionary and sub-headers in an unordered
  // one, both started small enough to grow many times, driven by a random
  // run of sets (new keys and other spellings of present ones), gets, key
  // tests and deletions of present and absent keys, and two clearings. Every
  // answer is checked against a map of the folded keys kept apart; absent
  // keys far outnumber present ones, as when the headers of a new file are
  // looked up before they are entered.
  using namespace m_dict_str_header_index;
  for (const bool ordered : {true, false}) {
    for (const std::int32_t volume : {1, 14, 15, 25}) {
      dict_str_header_index* dh = nullptr;
      dict_str_header_index_init(dh, volume, "HINDEX", ordered);
      std::map<std::string, header_index_types::header_index*> model;  // folded key -> value
      std::vector<std::string> order;                                 // first spellings, in insertion order
      std::vector<std::string> pool;
      for (int k = 0; k < 1500; ++k) pool.push_back((k % 3 == 0 ? "Hd" : "XY") + std::to_string(k * 7919 % 10007));
      std::mt19937_64 rng(static_cast<std::uint64_t>(volume) * 2 + (ordered ? 1 : 0));
      auto spelling = [&](const std::string& key) {
        std::string s = key;
        for (char& c : s) {
          if ((rng() & 1) != 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return s;
      };
      for (int step = 0; step < 6000; ++step) {
        const std::string key = spelling(pool[rng() % pool.size()]);
        const std::string f = folded(key);
        const auto at = model.find(f);
        switch (rng() % 8) {
          case 0:
          case 1:
          case 2: {
            header_index_types::header_index* h = nullptr;
            header_index_types::header_index_init(h);
            // Half of the sets hand over the key's hash as the look-ups of headers do.
            if ((rng() & 1) != 0) {
              dict_str_header_index_set(dh, m_str::str(key), h, m_str::joaat_hash_str(m_str::str(key)));
            } else {
              dict_str_header_index_set(dh, m_str::str(key), h);
            }
            if (at == model.end()) {
              model.emplace(f, h);
              order.push_back(key);
            } else {
              at->second = h;
            }
            header_index_types::header_index_release(h);
            break;
          }
          case 3: {
            dict_str_header_index_del(dh, m_str::str(key));
            if (at != model.end()) {
              model.erase(at);
              std::erase_if(order, [&](const std::string& s) { return folded(s) == f; });
            }
            break;
          }
          default: {
            header_index_types::header_index* got = nullptr;
            dict_str_header_index_get(dh, m_str::str(key), got);
            ASSERT_EQ(got, at == model.end() ? nullptr : at->second) << key << " at step " << step;
            ASSERT_EQ(dict_str_header_index_haskey(dh, m_str::str(key)), at != model.end()) << key;
            header_index_types::header_index_release(got);
            break;
          }
        }
        if (step == 2500 || step == 4500) {
          dict_str_header_index_clear(dh);
          model.clear();
          order.clear();
        }
        ASSERT_EQ(dict_str_header_index_size(dh), static_cast<std::int32_t>(model.size()));
      }
      EXPECT_GT(dh->hash_entries.size(), static_cast<std::size_t>(std::max(volume, 1)));  // it has grown
      // Every key of the pool, present or not, in every spelling tried.
      for (const std::string& key : pool) {
        for (const std::string& s : {key, folded(key), spelling(key)}) {
          EXPECT_EQ(dict_str_header_index_haskey(dh, m_str::str(s)), model.count(folded(s)) == 1) << s;
        }
      }
      std::vector<m_str::str> keys;
      dict_str_header_index_keys(dh, keys);
      ASSERT_EQ(keys.size(), model.size());
      if (ordered) {
        for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k].to_string(), order[k]);
      }
      dict_str_header_index_destroy(dh);
    }
  }
}
