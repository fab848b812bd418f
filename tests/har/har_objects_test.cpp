/*
 * Tests the reference-counted header and sub-header objects: their starting values, ownership,
 * generated keys, attributes, dimension checks, friend lookup and copying. The fixture holds one
 * pointer of each kind, and the tests fill them through the init, set and add calls under test.
 * The fixture releases those two after each test, while a test releases the further pointers it
 * makes itself. Calls expected to stop the run go through run_captured, which hands back a stopped
 * flag and the printed text for checking.
 */
#include "har/har_objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using namespace header_info_types;
using namespace header_index_types;
using data_container_types::view1d;
using ivec = std::vector<std::int32_t>;

// Lists the keys in the order the dictionary returns them, turned into std::string so that a whole
// order can be compared with a literal in one check.
std::vector<std::string> subheader_order(header_index* h) {
  std::vector<m_str::str> keys;
  m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, keys);
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(k.to_string());
  return out;
}

class HeaderObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  // Either pointer may still be null here, since many tests fill only one; releasing null is
  // harmless, as CountedPointers checks. Both are let go before the run state is reset.
  void TearDown() override {
    header_info_release(hinfo);
    header_index_release(hindex);
    reset_run_state();
  }
  header_info* hinfo = nullptr;
  header_index* hindex = nullptr;
};

TEST_F(HeaderObjectsTest, NewObjectsHaveTheirInitialValues) {
  header_index_init(hindex);
  EXPECT_EQ(hindex->ref_count, 1);
  EXPECT_EQ(hindex->headerversion, 1);
  EXPECT_EQ(hindex->header_name.view(), "");
  EXPECT_EQ(hindex->nsubhead, 0);
  EXPECT_EQ(hindex->max_rec_len, 0);
  EXPECT_EQ(kr_list_str::list_str_size(hindex->sestructs), 0);
  ASSERT_NE(hindex->hinfo_dict, nullptr);
  EXPECT_EQ(hindex->hinfo_dict->hash_entries.size(), 14u);
  EXPECT_EQ(hindex->hinfo_dict->dict_name.view(), "HinfoDict");
  EXPECT_FALSE(hindex->hinfo_dict->ordereddict);

  header_info_init(hinfo);
  // A copy goes back to this -1 as well: CopiesAreDeep sets pos to 40 and still expects -1 in the
  // copy.
  EXPECT_EQ(hinfo->pos, -1);
  EXPECT_EQ(hinfo->data_pos, -1);
  EXPECT_EQ(hinfo->data_type, ' ');
  EXPECT_EQ(hinfo->transfer_type, 't');
  EXPECT_FALSE(hinfo->issparse);
  // The views are compared with their blanks, so the lengths, four and two, are part of the check.
  EXPECT_EQ(hinfo->onfile_storage.view(), "    ");
  EXPECT_EQ(hinfo->onfile_dtype.view(), "  ");
  // This tests that no dimensions are present at all, which differs from an empty list:
  // set_header_data fills them in on the first setting only while they are absent.
  EXPECT_FALSE(hinfo->onfile_dim);
  EXPECT_EQ(hinfo->in_data.thisdata, ' ');
  EXPECT_EQ(kr_list_str::list_str_size(hinfo->friends_list), 0);
}

// The friends and structure lists start without slots; appends make room and
// keep the order, and a copy takes every friend.
TEST_F(HeaderObjectsTest, EmptyListsGrowInOrderOnAppend) {
  header_index_init(hindex);
  header_info_init(hinfo);
  const std::vector<std::string> keys{"0001", "0002", "0003", "0004", "0005", "HNAM"};
  for (const auto& k : keys) {
    kr_list_str::list_str_append(hinfo->friends_list, m_str::str(k));
    kr_list_str::list_str_append(hindex->sestructs, m_str::str(k));
  }
  header_info* copy = nullptr;
  header_info_copy(hinfo, copy);
  // One loop serves both grown lists and the list in the copy, since all three must hold the same
  // six keys.
  for (const kr_list_str::list_str* list : {&hinfo->friends_list, &hindex->sestructs, &copy->friends_list}) {
    ASSERT_EQ(kr_list_str::list_str_size(*list), static_cast<std::int32_t>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // List positions count from 1 and the vector from 0, hence the + 1.
      EXPECT_EQ(kr_list_str::list_str_get(*list, static_cast<std::int32_t>(i) + 1).view(), keys[i]);
    }
  }
  header_info_release(copy);
}

TEST_F(HeaderObjectsTest, CountedPointers) {
  header_info_init(hinfo);
  header_info* other = nullptr;
  // Retain makes the first pointer share the second's object, so the count goes from 1 to 2 and
  // each holder must release once.
  header_info_retain(other, hinfo);
  EXPECT_EQ(hinfo->ref_count, 2);
  header_info_release(other);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(hinfo->ref_count, 1);
  // Source and target are the same pointer here. Dropping the target's old hold before taking the
  // new one would bring the count from 1 to 0 and free the object being assigned.
  header_info_retain(hinfo, hinfo);  // into its sole holder: kept
  ASSERT_NE(hinfo, nullptr);
  EXPECT_EQ(hinfo->ref_count, 1);
  header_info* none = nullptr;
  header_info_release(none);
  EXPECT_EQ(none, nullptr);

  // A header's sub-headers live as long as the dictionary holds them.
  header_index_init(hindex);
  // The dictionary takes a hold of its own beside the test's, giving 2. Releasing the header's
  // last hold frees its dictionary, which brings the count back to 1 and leaves hinfo usable.
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, m_str::str("DATA"), hinfo);
  EXPECT_EQ(hinfo->ref_count, 2);
  header_index_release(hindex);
  EXPECT_EQ(hindex, nullptr);
  EXPECT_EQ(hinfo->ref_count, 1);
}

TEST_F(HeaderObjectsTest, FreedObjectsLetGoOfTheirDataAndNewOnesStartAfresh) {
  // A header with a filled sub-header, freed whole: its array is let go, and
  // the next objects hold nothing of the old ones.
  header_index_init(hindex);
  hindex->headerversion = 3;
  hindex->nsubhead = 5;
  hindex->header_name = m_str::str("OLD");
  kr_list_str::list_str_append(hindex->sestructs, m_str::str("0002"));
  header_info_init(hinfo);
  hinfo->data_pos = 99;
  hinfo->data_type = 'r';
  // Set by hand to the same shape as the data below, so the dimension check in set_header_data
  // passes.
  hinfo->onfile_dim = ivec{2, 3};
  kr_list_str::list_str_append(hinfo->friends_list, m_str::str("0001"));
  set_header_info(hinfo, header_info_args{.role = "DATA"});
  auto made = data_container_types::make_owned<float>(6);
  data_container_types::data_args args;
  args.rdat = made.view;
  args.owner = made.owner;
  args.should_release = true;
  args.data_dim = ivec{2, 3};
  // The move matters for the count checked below: args is still alive at that point, so an owner
  // left behind in it would count as a second holder beside made.
  set_header_data(hinfo, true, std::move(args));
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, m_str::str("DATA"), hinfo);
  // The test gives up its own hold first, so the dictionary is the last holder and releasing the
  // header frees the sub-header too.
  header_info_release(hinfo);
  header_index_release(hindex);
  EXPECT_EQ(made.owner.use_count(), 1);  // the freed container let go of its array

  // The fields changed above, such as headerversion 3 and data_pos 99, must all read as their
  // defaults again.
  header_index_init(hindex);
  header_info_init(hinfo);
  EXPECT_EQ(hinfo->ref_count, 1);
  EXPECT_EQ(hinfo->data_pos, -1);
  EXPECT_EQ(hinfo->data_type, ' ');
  EXPECT_FALSE(hinfo->onfile_dim.has_value());
  EXPECT_EQ(kr_list_str::list_str_size(hinfo->friends_list), 0);
  EXPECT_EQ(hinfo->role.view(), "");
  EXPECT_EQ(hinfo->in_data.thisdata, ' ');
  EXPECT_EQ(hinfo->in_data.index, nullptr);
  EXPECT_EQ(hindex->ref_count, 1);
  EXPECT_EQ(hindex->headerversion, 1);
  EXPECT_EQ(hindex->nsubhead, 0);
  EXPECT_EQ(hindex->header_name.view(), "");
  EXPECT_EQ(kr_list_str::list_str_size(hindex->sestructs), 0);
  EXPECT_EQ(m_dict_str_header_info::dict_str_header_info_size(hindex->hinfo_dict), 0);

  // A sub-header kept by a caller outlives its header and a reset.
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, m_str::str("DATA"), hinfo);
  // The count falls from 2 to 1 as the dictionary goes. The reset that follows must not touch the
  // object, since the fixture still releases it in TearDown.
  header_index_release(hindex);
  reset_run_state();
  EXPECT_EQ(hinfo->ref_count, 1);
  EXPECT_EQ(hinfo->data_pos, -1);
}

TEST_F(HeaderObjectsTest, GeneratedKeysAndSubheaderOrder) {
  header_index_init(hindex);
  header_info* data = nullptr;
  header_info_init(data);
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, m_str::str("DATA"), data);
  // From here the dictionary alone keeps this sub-header alive.
  header_info_release(data);
  m_str::str key;
  // hinfo is null on entry: the call makes the sub-header, stores it under the new key and hands
  // back a shared pointer, so the count is 2.
  add_generic_subheader(hindex, hinfo, key);
  EXPECT_EQ(key.view(), "0001");
  EXPECT_EQ(hinfo->ref_count, 2);
  // hinfo is used again without a release, so it moves from the first sub-header to the second.
  // The first lives on in the dictionary, as the order below shows.
  add_generic_subheader(hindex, hinfo, key);
  EXPECT_EQ(key.view(), "0002");
  // Without "HNAM" a new key goes to the front: DATA, then 0001 DATA, then 0002 0001 DATA.
  EXPECT_EQ(subheader_order(hindex), (std::vector<std::string>{"0002", "0001", "DATA"}));

  // With "HNAM": the order on disk is HNAM, 0001, DATA.
  header_index* named = nullptr;
  header_index_init(named);
  for (const char* k : {"HNAM", "DATA"}) {
    header_info* s = nullptr;
    header_info_init(s);
    m_dict_str_header_info::dict_str_header_info_set(named->hinfo_dict, m_str::str(k), s);
    header_info_release(s);
  }
  header_info* s = nullptr;
  // "HNAM" keeps the first place, so the generated key goes in directly behind it instead of at
  // the front.
  add_generic_subheader(named, s, key);
  header_info_release(s);
  EXPECT_EQ(subheader_order(named), (std::vector<std::string>{"HNAM", "0001", "DATA"}));

  // A copy continues the key counter.
  header_index* copy = nullptr;
  header_index_copy(named, copy);
  // The source has generated one key, "0001", which the copy holds too. Starting the counter
  // afresh would produce that key a second time.
  add_generic_subheader(copy, s, key);
  header_info_release(s);
  EXPECT_EQ(key.view(), "0002");
  header_index_release(copy);
  header_index_release(named);
}

TEST_F(HeaderObjectsTest, GeneratedKeysAgreeWithTheI44Rendering) {
  // The keys written directly and those rendered through the general
  // formatter, across the digit boundaries and past four digits.
  const struct {
    std::int32_t n;
    const char* key;
  } cases[] = {{1, "0001"}, {9, "0009"}, {10, "0010"}, {99, "0099"}, {100, "0100"},
               {999, "0999"}, {1000, "1000"}, {4711, "4711"}, {9999, "9999"}};
  for (const auto& c : cases) {
    EXPECT_EQ(generated_key(c.n).view(), c.key) << c.n;
    EXPECT_EQ(generated_key(c.n).view(), m_str::str_from_int(c.n, "I4.4").view()) << c.n;
  }
  // Zero has no literal in the table; it is only required that both ways of making the key give
  // the same text.
  EXPECT_EQ(generated_key(0).view(), m_str::str_from_int(0, "I4.4").view());
  // Past four digits the general rendering's refusal holds.
  const auto past = test_support::run_captured([] { generated_key(10000); });
  EXPECT_TRUE(past.stopped);
  EXPECT_NE(past.out.find("too short for int"), std::string::npos) << past.out;
}

TEST_F(HeaderObjectsTest, AttributesAreStoredAsGiven) {
  // An empty text that is given counts as a value: it turns transfer_type from its initial 't'
  // into a blank. Trailing blanks of the role are dropped.
  set_header_info(hinfo, {.data_type = "", .role = "LongName   ", .transfer = ""});
  ASSERT_NE(hinfo, nullptr);  // made when the pointer held nothing
  EXPECT_EQ(hinfo->data_type, ' ');
  EXPECT_EQ(hinfo->transfer_type, ' ');
  EXPECT_EQ(hinfo->role.view(), "LongName");
  // Only the first letter of the data type is stored, so "char" becomes 'c'.
  set_header_info(hinfo, {.data_type = "char", .onfile_dim = ivec{3, 1, 4}, .onfile_clen = 12});
  EXPECT_EQ(hinfo->data_type, 'c');
  EXPECT_EQ(hinfo->onfile_dim, (ivec{3, 1, 4}));
  EXPECT_EQ(hinfo->onfile_clen, 12);
  EXPECT_EQ(hinfo->role.view(), "LongName");  // not given: kept
  // The dimensions on file were already given in the call before. Giving them again stops the run
  // and leaves the earlier {3, 1, 4} in place.
  auto result = test_support::run_captured([&] { set_header_info(hinfo, {.onfile_dim = ivec{2}}); });
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(hinfo->onfile_dim, (ivec{3, 1, 4}));
}

// Shapes agree when they are equal in order once dimensions of 1 are left out. {3, 1, 4} reduces
// to {3, 4}, so it matches {1, 3, 4} but not {4, 3}, nor {12}, although the number of values is
// the same. No dimensions and {1, 1} both reduce to nothing and agree.
TEST_F(HeaderObjectsTest, DimensionsOnFileAgainstMemory) {
  struct row {
    ivec f, m;
    bool agree;
  };
  // The last two false rows rule out comparing sizes alone: {0, 3} and {0, 5} both hold nothing,
  // and 65536 x 65536 is 2^32, which does not fit in 32 bits.
  const row rows[] = {
      {{3, 1, 4}, {3, 4}, true},    {{3, 1, 4}, {1, 3, 4}, true}, {{3, 1, 4}, {3, 4, 1}, true},
      {{3, 1, 4}, {4, 3}, false},   {{3, 1, 4}, {12}, false},     {{2, 3}, {2, 1, 3}, true},
      {{2, 3}, {2, 3, 1, 1}, true}, {{2, 3}, {3, 2}, false},      {{6}, {2, 3}, false},
      {{}, {}, true},               {{}, {1, 1}, true},           {{}, {2}, false},
      {{1, 1}, {}, true},           {{0, 3}, {0, 5}, false},      {{65536, 65536}, {1}, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(dims_agree(r.f, r.m), r.agree) << ::testing::PrintToString(r.f) << " vs " << ::testing::PrintToString(r.m);
  }
}

TEST_F(HeaderObjectsTest, SettingDataChecksDimensionsAndChoosesStorage) {
  header_info_init(hinfo);
  // One value in twelve is not zero, which is few enough for the sparse choice below and gives
  // nnon_zero 1.
  std::vector<float> a(12, 0.0f);
  a[0] = 1.0f;
  // First setting: on-file dimensions copied, no check.
  set_header_data(hinfo, true, {.rdat = view1d<float>(a.data(), 12), .data_dim = ivec{3, 1, 4}});
  EXPECT_EQ(hinfo->onfile_dim, (ivec{3, 1, 4}));
  EXPECT_TRUE(hinfo->issparse);
  EXPECT_EQ(hinfo->in_data.nnon_zero, 1);
  // Compatible shapes pass; has_data false keeps the storage choice.
  hinfo->issparse = false;
  set_header_data(hinfo, false, {.rdat = view1d<float>(a.data(), 12), .data_dim = ivec{3, 4}});
  EXPECT_FALSE(hinfo->issparse);
  // The sparse-output option off: never sparse.
  krbas1::vars().writesparseha = false;
  set_header_data(hinfo, true, {.rdat = view1d<float>(a.data(), 12), .data_dim = ivec{1, 3, 4}});
  EXPECT_FALSE(hinfo->issparse);
  // The option is shared state outside hinfo, so it is put back before the next call.
  krbas1::vars().writesparseha = true;

  // A mismatch: three lines and a user error.
  auto result = test_support::run_captured(
      [&] { set_header_data(hinfo, true, {.rdat = view1d<float>(a.data(), 12), .data_dim = ivec{4, 3}}); });
  EXPECT_TRUE(result.stopped);
  const auto lines = test_support::lines_of(result.out);
  const int first = test_support::find_line(lines, "    Mismatch between Header dimensions on file and coefficient dimensions.");
  // Ends the test if the heading was not found, because the next two checks index the lines that
  // follow it.
  ASSERT_GE(first, 0) << result.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(first) + 1], "    Dimensions on file       : 3 x 1 x 4");
  EXPECT_EQ(lines[static_cast<std::size_t>(first) + 2], "    Dimensions of coefficient: 4 x 3");
  EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:set_header_data)"), std::string::npos);
  EXPECT_NE(result.out.find("Mismatch between on file dimensions and coefficient dimensions"), std::string::npos);
  // The refused call must not have replaced the on-file dimensions with those of the data.
  EXPECT_EQ(hinfo->onfile_dim, (ivec{3, 1, 4}));
}

TEST_F(HeaderObjectsTest, FriendsAreFoundByRole) {
  header_index_init(hindex);
  m_str::str lname_key, sname_key;
  header_info* lname = nullptr;
  header_info* sname = nullptr;
  add_generic_subheader(hindex, lname, lname_key);
  set_header_info(lname, {.role = "LongName"});
  add_generic_subheader(hindex, sname, sname_key);
  set_header_info(sname, {.role = "SymName"});
  kr_list_str::list_str friends = kr_list_str::create_list_str(4, "FriendsList");
  kr_list_str::list_str_append(friends, m_str::str("XXXX"));  // names no sub-header: passed over
  kr_list_str::list_str_append(friends, lname_key);
  kr_list_str::list_str_append(friends, sname_key);

  header_info* found = nullptr;
  m_str::str key;
  // The search goes through the friend keys to their sub-headers and compares roles without regard
  // to letter case, so "symname" finds "SymName".
  get_header_friend_by_role(hindex, friends, "symname", found, key);
  EXPECT_EQ(found, sname);
  EXPECT_EQ(key.view(), "0002");
  // Three holders: the dictionary, sname and found.
  EXPECT_EQ(sname->ref_count, 3);
  // No friend has this role, so the results of the earlier search are cleared: found lets go of
  // its sub-header, the count drops from 3 to 2, and the key becomes empty.
  get_header_friend_by_role(hindex, friends, "ElementSet", found, key);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(key.view(), "");
  EXPECT_EQ(sname->ref_count, 2);
  header_info_release(lname);
  header_info_release(sname);
}

TEST_F(HeaderObjectsTest, CopiesAreDeep) {
  header_info_init(hinfo);
  std::vector<std::int32_t> a{1, 0, 2};
  set_header_info(hinfo, {.data_type = "i", .role = "DATA"});
  hinfo->onfile_storage = "SPSE";
  hinfo->pos = 40;
  kr_list_str::list_str_append(hinfo->friends_list, m_str::str("0001"));
  // This first setting gives the source on-file dimensions {3}. The copy must come without them,
  // just as it comes without the position.
  set_header_data(hinfo, true, {.idat = view1d<std::int32_t>(a.data(), 3), .data_dim = ivec{3}});
  header_info* copy = nullptr;
  header_info_copy(hinfo, copy);
  EXPECT_EQ(copy->data_type, 'i');
  EXPECT_EQ(copy->role.view(), "DATA");
  EXPECT_EQ(copy->onfile_storage.view(), "SPSE");
  EXPECT_EQ(copy->pos, -1);
  EXPECT_FALSE(copy->onfile_dim);
  EXPECT_EQ(kr_list_str::list_str_size(copy->friends_list), 1);
  // A different address shows that the copy has its own array. Changing a[0] from 1 to 7
  // afterwards confirms it, as element 1 of the copy, counted from 1, still reads 1.
  EXPECT_NE(copy->in_data.i_dat.base, a.data());
  EXPECT_EQ(copy->in_data.nnon_zero, 2);
  a[0] = 7;
  EXPECT_EQ(copy->in_data.i_dat(1), 1);
  header_info_release(copy);
}

}  // namespace
