/*
 * Labels a header with sets and elements, then checks the sub-headers this leaves behind. The
 * fixture holds one header, and label turns a list of arguments into the parallel arrays the
 * labelling call takes, giving back the key of the resulting structure. That key leads on: table
 * reads the structure's strings, and the keys found among them lead to the sub-headers of the
 * single sets, whose roles and names are then checked. Labels build up on the same header, so a
 * second call within a test sees the sets and structures of the first. Calls expected to warn or
 * stop run inside run_captured, which gives back their output and whether they stopped.
 */
#include "har/har_labels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "support/stop_capture.h"

namespace {

using header_index_types::header_index;
using header_info_types::header_info;
using test_support::run_captured;

// The unit whose header index holds the headers; these tests open no file on it.
constexpr std::int32_t unit = 9701;

// One argument of the array being labelled. Status 'k' takes count names starting at first, 'e'
// takes the single name at first together with position, and 'u' has no names, so the zero
// defaults serve.
struct arg {
  std::string set;
  char status;
  std::int32_t first = 0;     // index of its first name in the element list
  std::int32_t count = 0;     // elements ("k")
  std::int32_t position = 0;  // the element's position ("e")
};

// Each test starts from a reset run state with an index that SetUp makes for the unit, so no sets
// or structures carry over from one test to the next.
class HarLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    har_files::ensure_har_file_index(unit);
    har_files::get_header_index(unit, "COEF", h, 1);
  }
  void TearDown() override {
    // The header reference is given back before the run state it belongs to is reset.
    header_index_types::header_index_release(h);
    reset_run_state();
  }

  // Labels the header with the arguments over the element list (names of 8 characters).
  m_str::str label(const std::vector<arg>& args, const std::vector<std::string>& elements) {
    // These are views into the strings of args, so args must outlive the labelling call; a braced
    // list at the call site lasts long enough.
    std::vector<std::string_view> sets;
    std::string statuses, joined;
    std::vector<std::int32_t> first, count, position;
    for (const arg& a : args) {
      sets.push_back(a.set);
      statuses += a.status;
      first.push_back(a.first);
      count.push_back(a.count);
      position.push_back(a.position);
    }
    // Every name fills exactly 8 characters, so name n starts at offset 8 * (n - 1): with "north"
    // and "south" the list is 16 characters long and an argument with first 2 starts at offset 8.
    for (const auto& e : elements) joined += fixed_text::pad(e, 8);
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hindex(h, sets, statuses, joined, 8, first, count, position, key);
    return key;
  }
  // Looks a sub-header up by key and gives null when none was found. The caller holds a reference
  // to the result and must release it, as table and role_of do.
  header_info* sub(const m_str::str& key) {
    header_info* s = nullptr;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, key, s);
    return s;
  }
  // Copies the strings of a sub-header, which count from 1 there and from 0 in the result. For a
  // structure they come in pairs, one per argument: t[2 * i] is the set's name and t[2 * i + 1]
  // the key of its sub-header. For a set they are the element names. A missing sub-header gives an
  // empty list.
  std::vector<std::string> table(const m_str::str& key) {
    header_info* s = sub(key);
    std::vector<std::string> out;
    for (std::int64_t k = 1; s != nullptr && k <= s->in_data.str_dat.size; ++k) out.push_back(s->in_data.str_dat(k).to_string());
    header_info_types::header_info_release(s);
    return out;
  }
  // A missing sub-header gives an empty role, so a comparison with an expected role fails instead
  // of reading through null.
  std::string role_of(const std::string& key) {
    header_info* s = sub(m_str::str(key));
    std::string r = s ? s->role.to_string() : "";
    header_info_types::header_info_release(s);
    return r;
  }

  // Holds one reference at a time. A test that puts another header here must release the old one
  // first; TearDown releases the last.
  header_index* h = nullptr;
};

TEST_F(HarLabelsTest, SetsAreSharedAndRolesGiveTheStatus) {
  const m_str::str se = label({{"REG", 'k', 1, 2}, {"REG", 'k', 1, 2}, {"COM", 'u'}}, {"north", "south"});
  const auto t = table(se);
  // Three arguments give three pairs; a shorter table would make the indexing below run past its
  // end, so the test ends here if the size is wrong.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], "REG");
  EXPECT_EQ(t[1], t[3]);  // one ElementSet for both arguments
  EXPECT_EQ(role_of(t[1]), "ElementSet");
  EXPECT_EQ(t[4], "COM");
  EXPECT_EQ(role_of(t[5]), "IntegerSet");
  EXPECT_EQ(table(m_str::str(t[1])), (std::vector<std::string>{"north", "south"}));
  EXPECT_EQ(role_of(se.to_string()), "SetElStruc");
  EXPECT_EQ(kr_list_str::list_str_size(h->sestructs), 1);
  EXPECT_EQ(h->headerversion, 1);
}

TEST_F(HarLabelsTest, ElementsGetTheirOwnPairs) {
  // Both arguments name REG but pick different elements: name 1, "east", at position 4 and name 2,
  // "west", at position 7.
  const m_str::str se = label({{"REG", 'e', 1, 0, 4}, {"REG", 'e', 2, 0, 7}, {"REG", 'u'}}, {"east", "west"});
  const auto t = table(se);
  ASSERT_EQ(t.size(), 6u);
  EXPECT_NE(t[1], t[3]);
  for (const std::string& key : {t[1], t[3]}) {
    header_info* ind = sub(m_str::str(key));
    EXPECT_EQ(ind->role.to_string(), "ElementInd");
    EXPECT_EQ(table(m_str::str(key)), std::vector<std::string>{key == t[1] ? "east" : "west"});
    // The position is not kept in the element's own sub-header: its only friend is an ElAddress
    // whose first integer holds it, 4 for "east" and 7 for "west".
    ASSERT_EQ(kr_list_str::list_str_size(ind->friends_list), 1);
    header_info* address = sub(kr_list_str::list_str_get(ind->friends_list, 1));
    EXPECT_EQ(address->role.to_string(), "ElAddress");
    EXPECT_EQ(address->in_data.i_dat(1), key == t[1] ? 4 : 7);
    header_info_types::header_info_release(address);
    header_info_types::header_info_release(ind);
  }
  EXPECT_EQ(table(m_str::str(t[1])), (std::vector<std::string>{"east"}));
  // The "u" argument passes over the element pairs and gets a new IntegerSet.
  EXPECT_EQ(role_of(t[5]), "IntegerSet");
}

// With 'k' before 'u' on the same name, the second argument takes over the ElementSet of the
// first, and the call only warns. After 'e' arguments, by contrast, a 'u' gets a set of its own.
TEST_F(HarLabelsTest, InconsistentStatusWarnsAndUsesTheSetFound) {
  const auto r = run_captured([&] {
    const m_str::str se = label({{"REG", 'k', 1, 2}, {"REG", 'u'}}, {"north", "south"});
    const auto t = table(se);
    EXPECT_EQ(t[1], t[3]);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find(" Set 'REG' on File was defined multiple times but elements status is inconsistent"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Program will continue but you might want to investigate Header 'COEF'."), std::string::npos);
}

TEST_F(HarLabelsTest, EqualStructuresAreShared) {
  const m_str::str first = label({{"REG", 'k', 1, 2}, {"COM", 'u'}}, {"north", "south"});
  const m_str::str second = label({{"REG", 'k', 1, 2}, {"COM", 'u'}}, {"north", "south"});
  EXPECT_EQ(second.to_string(), first.to_string());
  // The second call finds the structure of the first and gives back its key, so the list does not
  // grow.
  EXPECT_EQ(kr_list_str::list_str_size(h->sestructs), 1);
  // With an element argument the structures differ (its pair is new): both kept.
  const m_str::str third = label({{"REG", 'e', 1, 0, 1}}, {"north"});
  const m_str::str fourth = label({{"REG", 'e', 1, 0, 1}}, {"north"});
  EXPECT_NE(third.to_string(), fourth.to_string());
  // One shared structure from the first two calls plus one each from the third and fourth.
  EXPECT_EQ(kr_list_str::list_str_size(h->sestructs), 3);
}

TEST_F(HarLabelsTest, LongNamesNeedVersion3) {
  label({{"REG", 'k', 1, 1}}, {"abcdefgh"});
  EXPECT_EQ(h->headerversion, 1);
  std::vector<std::string_view> sets{"SETNAMEOF13CH"};
  m_str::str key;
  create_header_methods::set_header_setel_info_via_hindex(h, sets, "u", "", 8, std::vector<std::int32_t>{0},
                                                          std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0},
                                                          key);
  // The set name alone, at 13 characters, raises the version: the argument is 'u' and has no
  // elements.
  EXPECT_EQ(h->headerversion, 3);
  // Put back to 1, since the 3 left by the call above would satisfy the last check even if the
  // element name had no effect.
  h->headerversion = 1;
  // An element name of 13 characters (element names of 13 characters each).
  sets = {"RG2"};
  create_header_methods::set_header_setel_info_via_hindex(h, sets, "k", "elementname13", 13,
                                                          std::vector<std::int32_t>{1}, std::vector<std::int32_t>{1},
                                                          std::vector<std::int32_t>{0}, key);
  EXPECT_EQ(h->headerversion, 3);
}

TEST_F(HarLabelsTest, ElementNamesLoseTheirTrailingBlanksAtEveryLength) {
  // Names of 0 to 30 characters in fields of 30, some with blanks inside or
  // in front: each is stored without its trailing blanks alone.
  constexpr std::int32_t width = 30;
  std::vector<std::string> names;
  // The closing 'z' differs from the filling, so a name cut short by one character shows up as a
  // difference.
  for (std::size_t n = 1; n <= 30; ++n) names.push_back(std::string(n - 1, 'a') + "z");
  names.push_back("a b     c");
  names.push_back("        x");
  names.push_back(" ");
  std::string joined;
  for (const auto& e : names) joined += fixed_text::pad(e, width);
  const auto count = static_cast<std::int32_t>(names.size());
  const std::vector<std::string_view> sets{"SET"};
  const std::vector<std::int32_t> first{1}, dims{count}, position{0};
  m_str::str key;
  create_header_methods::set_header_setel_info_via_hindex(h, sets, "k", joined, width, first, dims, position, key);
  const auto t = table(key);
  ASSERT_EQ(t.size(), 2u);
  std::vector<std::string> expected = names;
  // The last name is a single blank, which is all trailing blank and so is stored empty.
  expected.back() = "";
  EXPECT_EQ(table(m_str::str(t[1])), expected);
  EXPECT_EQ(h->headerversion, 3);  // names longer than 12 characters
}

TEST_F(HarLabelsTest, ElementNamesOfEveryWidthAroundTheWordPath) {
  // Widths 8 to 16 are read a word at a time, the others name by name: at
  // each width every name length from 0 to the width (blanks inside and in
  // front too) is kept exactly without its trailing blanks, from a set that
  // starts after other names and ends at the end of the list; the header
  // becomes version 3 exactly when a kept name is longer than 12 characters.
  for (std::size_t width : {7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u}) {
    for (bool long_name : {false, true}) {
      SCOPED_TRACE("width " + std::to_string(width) + (long_name ? " with a long name" : ""));
      // The header is shared by all rounds, so the version raised by an earlier width must be
      // undone before this one is judged.
      h->headerversion = 1;
      std::vector<std::string> names;
      for (std::size_t n = 1; n <= width; ++n) {
        // The short round stops at 12 characters even in wider fields. At width 13 it has 12 + 3 =
        // 15 names and the long round 13 + 3 = 16.
        if (!long_name && n > 12) break;
        names.push_back(std::string(n - 1, 'a') + "z");
      }
      names.push_back(" b c");
      names.push_back(std::string(width, ' '));
      names.push_back("");
      std::string joined = std::string(2 * width, 'q');  // two names of another set before
      for (const auto& e : names) joined += fixed_text::pad(e, width);
      const auto count = static_cast<std::int32_t>(names.size());
      // A name of its own for each round, such as W13S and W13L, keeps the set from being matched
      // with one of an earlier round whose elements differ, which would stop the call.
      const std::string set_name = "W" + std::to_string(width) + (long_name ? "L" : "S");
      const std::vector<std::string_view> sets{set_name};
      // Starts at name 3, just past the two names of 'q'. At width 13 the set begins at offset 26,
      // so a wrong start would bring 'q' into the names.
      const std::vector<std::int32_t> first{3}, dims{count}, position{0};
      m_str::str key;
      create_header_methods::set_header_setel_info_via_hindex(h, sets, "k", joined, static_cast<std::int32_t>(width),
                                                              first, dims, position, key);
      const auto t = table(key);
      ASSERT_EQ(t.size(), 2u);
      header_info* set = sub(m_str::str(t[1]));
      ASSERT_NE(set, nullptr);
      ASSERT_EQ(set->in_data.str_dat.size, count);
      for (std::int32_t k = 0; k < count; ++k) {
        const m_str::str& got = set->in_data.str_dat(k + 1);
        const std::string want(fixed_text::trim_right(names[static_cast<std::size_t>(k)]));
        // A blank name must be stored as a set string of length 0, not left unset.
        EXPECT_TRUE(got.is_set());
        EXPECT_EQ(got.to_string(), want) << "name " << k;
        EXPECT_EQ(m_str::ilen(got), static_cast<std::int32_t>(want.size())) << "name " << k;
        EXPECT_EQ(m_str::equals(got, m_str::str(want)), true) << "name " << k;
      }
      header_info_types::header_info_release(set);
      // The names decide, not the field: at width 13 the short round keeps nothing longer than 12
      // characters and stays at version 1.
      EXPECT_EQ(h->headerversion, long_name && width > 12 ? 3 : 1);
    }
  }
}

TEST_F(HarLabelsTest, Refusals) {
  struct row {
    std::vector<arg> args;
    std::vector<std::string> elements;
    std::string message;
  };
  // In order: the same set with names a, b and then b, c; an element of a set already known as an
  // IntegerSet; a first index below 1; names 2 to 3 out of a list of 2; element 3 out of 2; and a
  // status letter that is none of 'k', 'u' and 'e'.
  const std::vector<row> rows = {
      {{{"REG", 'k', 1, 2}, {"REG", 'k', 2, 2}}, {"a", "b", "c"}, "Elements in set do not match"},
      {{{"REG", 'u'}, {"REG", 'e', 1, 0, 1}}, {"a"}, "Can not have element of IntegerSet"},
      {{{"REG", 'k', 0, 2}}, {"a", "b"}, "Bad Dim for elements"},
      {{{"REG", 'k', 2, 2}}, {"a", "b"}, "Bad Dim for elements"},
      {{{"REG", 'e', 3, 0, 1}}, {"a", "b"}, "Bad Dim for elements"},
      {{{"REG", 'x'}}, {}, "Unknown Argument status x"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const row& r = rows[i];
    // A header of its own for each case.
    header_index_types::header_index_release(h);
    har_files::get_header_index(unit, "C" + std::to_string(i), h, 1);
    const auto res = run_captured([&] { label(r.args, r.elements); });
    EXPECT_TRUE(res.stopped) << r.message;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << r.message << "\n" << res.out;
  }
}

// A structure without its table cannot be scanned: the process ends at once,
// and with a failure status.
TEST_F(HarLabelsTest, StructureWithoutTableStopsWithFailure) {
  header_info* broken = nullptr;
  m_str::str key;
  // Builds by hand a sub-header that has the role of a structure but is never given any strings.
  header_index_types::add_generic_subheader(h, broken, key);
  header_info_types::set_type_and_role(broken, 'c', "SetElStruc");
  header_info_types::header_info_release(broken);
  // Listing the key among the structures is what makes the next labelling call come across it
  // while looking for an equal structure.
  kr_list_str::list_str_append(h->sestructs, key);
  const auto res = run_captured([&] { label({{"REG", 'u'}}, {}); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  // The whole error output is compared, so any further text on it fails the test as well.
  EXPECT_EQ(res.err, "STOP  BASD\n");
}

}  // namespace
