#include "har/har_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using namespace har_files;
using header_index_types::header_index;
using header_info_types::header_info;

std::vector<std::string> headers_of(std::int32_t unit) {
  kr_list_str::list_str list;
  get_headers_on_file(unit, list);
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= kr_list_str::list_str_size(list); ++i) {
    out.push_back(kr_list_str::list_str_get(list, i).to_string());
  }
  return out;
}

class HarFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  // Enters a header as the reader does, with its name-record position and,
  // optionally, a sub-header at a key-record position.
  void enter(std::int32_t unit, const char* name, std::int64_t pos, const char* key = nullptr,
             std::int64_t key_pos = -1) {
    header_index* h = nullptr;
    header_index_types::header_index_init(h);
    h->header_name = m_str::str(name);
    h->pos = pos;
    if (key != nullptr) {
      header_info* s = nullptr;
      header_info_types::header_info_init(s);
      s->pos = key_pos;
      m_dict_str_header_info::dict_str_header_info_set(h->hinfo_dict, m_str::str(key), s);
      header_info_types::header_info_release(s);
    }
    add_header_to_har_file(unit, h);
    header_index_types::header_index_release(h);
  }
};

TEST_F(HarFilesTest, AnEmptyFileHasNoHeaders) {
  EXPECT_EQ(vars().index, nullptr);
  ensure_har_file_index(51);
  ASSERT_NE(vars().index, nullptr);
  EXPECT_FALSE(file_has_header(51, "ABCD"));
  EXPECT_TRUE(headers_of(51).empty());
}

TEST_F(HarFilesTest, HeadersAreKeptInFileOrderAndFound) {
  ensure_har_file_index(51);
  enter(51, "AB", 1, "DATA", 40);
  enter(51, "CD", 200);
  enter(51, "ab", 500, "0001", 520);  // the same name again: replaces, keeps its place
  EXPECT_EQ(headers_of(51), (std::vector<std::string>{"AB", "CD"}));

  std::int64_t pos = -7;
  EXPECT_TRUE(file_has_header(51, "AB  ", std::nullopt, &pos));
  EXPECT_EQ(pos, 500);
  EXPECT_TRUE(file_has_header(51, "Ab", std::string_view("0001"), &pos));
  EXPECT_EQ(pos, 520);
  EXPECT_FALSE(file_has_header(51, "AB", std::string_view("DATA"), &pos));  // the first occurrence is gone
  EXPECT_EQ(pos, 0);
  EXPECT_FALSE(file_has_header(51, "ZZ", std::nullopt, &pos));
  EXPECT_EQ(pos, 0);

  header_info* s = nullptr;
  get_subheader_info(51, m_str::str("AB"), m_str::str("0001"), s);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pos, 520);
  EXPECT_EQ(s->ref_count, 2);
  header_info_types::header_info_release(s);

  // Indexing the unit again starts from nothing.
  ensure_har_file_index(51);
  enter(51, "EF", 1);
  EXPECT_EQ(headers_of(51), (std::vector<std::string>{"EF"}));
}

TEST_F(HarFilesTest, CreatesHeadersWithShortAndGeneratedNames) {
  ensure_har_file_index(52);
  header_index* h = nullptr;
  get_header_index(52, "AB  ", h, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->header_name.view(), "AB");
  header_index* again = nullptr;
  get_header_index(52, "ab", again, 1);
  EXPECT_EQ(again, h);
  EXPECT_EQ(headers_of(52).size(), 1u);
  header_index_types::header_index_release(again);
  header_index_types::header_index_release(h);

  for (int k = 1; k < 123; ++k) enter(52, ("H" + std::to_string(k)).c_str(), k);
  get_header_index(52, "LONGNAME", h, 1);
  EXPECT_EQ(h->header_name.to_string(), std::string("X") + '\x80' + '\x81' + '\x97');
  EXPECT_TRUE(file_has_header(52, "longname"));
  header_index_types::header_index_release(h);

  EXPECT_EQ(generated_header_name(0), std::string("X") + '\x80' + '\x80' + '\x80');
  EXPECT_EQ(generated_header_name(999999), std::string("X") + '\xe3' + '\xe3' + '\xe3');
}

TEST_F(HarFilesTest, MissingUnitsAndHeadersStop) {
  struct row {
    const char* routine;
    const char* message;
    std::function<void()> call;
  };
  header_index* h = nullptr;
  header_info* s = nullptr;
  const row rows[] = {
      {"get_header_index", "Unit not in Index", [&] { get_header_index(53, "AB", h, 1); }},
      {"get_header_index", "Header AB not on file",
       [&] {
         ensure_har_file_index(53);
         get_header_index(53, "AB  ", h, 0);
       }},
      {"get_subheader_info", "Subheader does not exist",
       [&] {
         ensure_har_file_index(53);
         enter(53, "AB", 1);
         get_subheader_info(53, m_str::str("AB"), s);
       }},
      {"file_has_header", "File not in index", [&] { file_has_header(53, "AB"); }},
      {"get_headers_on_file", "File not in index", [&] { headers_of(53); }},
      {"add_header_to_HAR_file", "Problem hindex not associated",
       [&] {
         ensure_har_file_index(53);
         add_header_to_har_file(53, nullptr);
       }},
  };
  for (const row& r : rows) {
    reset_run_state();
    auto result = test_support::run_captured(r.call);
    EXPECT_TRUE(result.stopped) << r.message;
    EXPECT_NE(result.out.find(std::string("(ERROR RETURN FROM ROUTINE:") + r.routine + ")"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(r.message), std::string::npos) << result.out;
  }
}

TEST_F(HarFilesTest, DroppingUnits) {
  drop_har_file_index(51);  // no index at all: nothing
  EXPECT_EQ(vars().index, nullptr);
  ensure_har_file_index(51);
  ensure_har_file_index(52);
  enter(52, "AB", 1, "DATA", 9);
  header_info* kept = nullptr;
  get_subheader_info(52, m_str::str("AB"), kept);
  drop_har_file_index(60);  // a unit without entry: nothing changes
  drop_har_file_index(51);
  ASSERT_NE(vars().index, nullptr);
  EXPECT_FALSE(file_has_header(52, "CD"));
  drop_har_file_index(52);
  EXPECT_EQ(vars().index, nullptr);
  // A reference handed out earlier stays valid after its file leaves the index.
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ref_count, 1);
  EXPECT_EQ(kept->pos, 9);
  header_info_types::header_info_release(kept);
  ensure_har_file_index(51);
  EXPECT_NE(vars().index, nullptr);
}

TEST_F(HarFilesTest, AUnitLookedUpAgainFindsItsCurrentEntry) {
  // Calls alternate between units, and a unit's entry is replaced or dropped
  // between calls on it: each call sees the entry the index holds then.
  ensure_har_file_index(51);
  ensure_har_file_index(52);
  enter(51, "ONE", 1);
  enter(52, "TWO", 1);
  EXPECT_TRUE(file_has_header(51, "ONE"));
  EXPECT_FALSE(file_has_header(51, "TWO"));
  EXPECT_TRUE(file_has_header(52, "TWO"));
  EXPECT_TRUE(file_has_header(51, "ONE"));

  ensure_har_file_index(51);  // the unit starts afresh
  EXPECT_FALSE(file_has_header(51, "ONE"));
  enter(51, "NEW", 1);
  EXPECT_EQ(headers_of(51), (std::vector<std::string>{"NEW"}));

  drop_har_file_index(51);
  auto gone = test_support::run_captured([] { file_has_header(51, "NEW"); });
  EXPECT_TRUE(gone.stopped);
  EXPECT_NE(gone.out.find("File not in index"), std::string::npos) << gone.out;
  EXPECT_TRUE(file_has_header(52, "TWO"));

  // The last entry leaves and the index goes; a new index for the same unit
  // holds none of the old headers.
  drop_har_file_index(52);
  EXPECT_EQ(vars().index, nullptr);
  ensure_har_file_index(52);
  EXPECT_FALSE(file_has_header(52, "TWO"));
  reset_run_state();
  ensure_har_file_index(52);
  EXPECT_TRUE(headers_of(52).empty());
}

TEST_F(HarFilesTest, AHeaderAskedForAgainIsTheOneTheIndexHoldsThen) {
  // The same header asked for by name in a row, and between the calls its
  // entry replaced, its unit started afresh or dropped, or the same name
  // asked for on another unit: each call gets what the index holds then.
  ensure_har_file_index(51);
  ensure_har_file_index(52);
  enter(51, "AB", 10);
  enter(52, "AB", 20);
  auto pos_of = [](std::int32_t unit, const char* name) {
    header_index* h = nullptr;
    get_header_index(unit, name, h, 0);
    const std::int64_t pos = h == nullptr ? -1 : h->pos;
    header_index_types::header_index_release(h);
    return pos;
  };
  EXPECT_EQ(pos_of(51, "AB"), 10);
  EXPECT_EQ(pos_of(51, "AB  "), 10);
  EXPECT_EQ(pos_of(52, "AB"), 20);
  EXPECT_EQ(pos_of(51, "AB"), 10);
  enter(51, "ab", 30);  // replaces the header found last
  EXPECT_EQ(pos_of(51, "AB"), 30);

  // A header made by the call is the one the next call finds, with one
  // reference for the index and one for each holder.
  header_index* made = nullptr;
  get_header_index(51, "NEW", made, 1);
  header_index* again = nullptr;
  get_header_index(51, "NEW", again, 0);
  EXPECT_EQ(again, made);
  EXPECT_EQ(made->ref_count, 3);
  header_index_types::header_index_release(again);
  header_index_types::header_index_release(made);

  ensure_har_file_index(51);  // the unit starts afresh: its headers are gone
  auto missing = test_support::run_captured([&] { pos_of(51, "NEW"); });
  EXPECT_TRUE(missing.stopped);
  EXPECT_NE(missing.out.find("Header NEW not on file"), std::string::npos) << missing.out;

  EXPECT_EQ(pos_of(52, "AB"), 20);
  drop_har_file_index(52);
  auto dropped = test_support::run_captured([&] { pos_of(52, "AB"); });
  EXPECT_TRUE(dropped.stopped);
  EXPECT_NE(dropped.out.find("Unit not in Index"), std::string::npos) << dropped.out;
}

TEST_F(HarFilesTest, ManyHeadersOfTheSameNamesOnTwoUnitsMadeInTurn) {
  // Two units make headers of the same names in turn, far more than a
  // header dictionary starts with; names are asked for in other spellings,
  // and names neither unit has stop the look-up. Then one unit starts afresh
  // and makes the names again while the caller still holds the first
  // objects: each look-up gives the object made last under its name on its
  // unit, the listing follows the order of making, and the references kept
  // stay the caller's own.
  constexpr int count = 300;
  auto name_of = [](int k) {
    std::string n = "H";
    n += static_cast<char>('a' + k % 26);
    n += std::to_string(k / 26 % 10);
    n += static_cast<char>('a' + k / 260);
    return n;
  };
  auto upper = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
  };
  ensure_har_file_index(51);
  ensure_har_file_index(52);
  std::vector<header_index*> made[2];
  for (int k = 0; k < count; ++k) {
    for (int u = 0; u < 2; ++u) {
      header_index* h = nullptr;
      get_header_index(51 + u, name_of(k), h, 1);
      ASSERT_NE(h, nullptr);
      h->pos = 1000 * (u + 1) + k;
      made[u].push_back(h);  // the caller's reference, kept
    }
  }
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(name_of(k));
  for (int u = 0; u < 2; ++u) EXPECT_EQ(headers_of(51 + u), names);
  for (int k = count - 1; k >= 0; k -= 7) {
    for (int u = 1; u >= 0; --u) {
      header_index* h = nullptr;
      get_header_index(51 + u, upper(name_of(k)) + "  ", h, 0);
      EXPECT_EQ(h, made[u][static_cast<std::size_t>(k)]) << name_of(k);
      header_index_types::header_index_release(h);
    }
  }
  for (const char* absent : {"Hz9z", "HA0", "Q", "Ha0aa"}) {
    auto missing = test_support::run_captured([&] {
      header_index* h = nullptr;
      get_header_index(52, absent, h, 0);
      header_index_types::header_index_release(h);
    });
    EXPECT_TRUE(missing.stopped) << absent;
    EXPECT_NE(missing.out.find("not on file"), std::string::npos) << missing.out;
    EXPECT_FALSE(file_has_header(51, absent)) << absent;
  }

  ensure_har_file_index(51);  // unit 51 afresh; the caller still holds its old headers
  std::vector<header_index*> again;
  for (int k = count - 1; k >= 0; --k) {
    EXPECT_FALSE(file_has_header(51, name_of(k))) << name_of(k);
    header_index* h = nullptr;
    get_header_index(51, name_of(k), h, 1);
    again.push_back(h);
  }
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  EXPECT_EQ(headers_of(51), reversed);
  EXPECT_EQ(headers_of(52), names);
  for (int k = 0; k < count; ++k) {
    header_index* h = nullptr;
    get_header_index(51, name_of(k), h, 0);
    EXPECT_EQ(h, again[static_cast<std::size_t>(count - 1 - k)]);
    EXPECT_NE(h, made[0][static_cast<std::size_t>(k)]);
    header_index_types::header_index_release(h);
    get_header_index(52, name_of(k), h, 0);
    EXPECT_EQ(h, made[1][static_cast<std::size_t>(k)]);
    header_index_types::header_index_release(h);
    // The first objects of unit 51 are the caller's alone now, as they were made.
    EXPECT_EQ(made[0][static_cast<std::size_t>(k)]->ref_count, 1);
    EXPECT_EQ(made[0][static_cast<std::size_t>(k)]->pos, 1000 + k);
  }
  drop_har_file_index(51);
  drop_har_file_index(52);
  for (auto& list : made) {
    for (header_index*& h : list) header_index_types::header_index_release(h);
  }
  for (header_index*& h : again) header_index_types::header_index_release(h);
}

}  // namespace
