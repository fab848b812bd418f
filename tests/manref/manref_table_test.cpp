// The built-in manual-reference table: what the five routines deliver and the
// rules that every row of the table must follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "manref/manref_table.h"

namespace {

// The table fills 1387 of these 2000 entries, so each column keeps an unused tail in which a write
// past the last row shows up.
constexpr std::size_t capacity = 2000;
constexpr std::size_t id_w = 20;
constexpr std::size_t sec_w = 12;
constexpr std::size_t text_w = 70;

// Strips blanks only, so an entry that was never filled comes back as its NUL bytes, while an
// all-blank one becomes the empty string.
std::string trim_right(const std::string& s) {
  const auto n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

// Splits a section number into integers so that numbers compare by value: "3.0.1" gives {3, 0, 1}.
// An empty or non-numeric piece makes stoi throw, so the text must already have the form of a
// section number.
std::vector<int> components(const std::string& secno) {
  std::vector<int> c;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t dot = secno.find('.', pos);
    // For the last piece dot is npos and the length is far too large; substr cuts it at the end of
    // the text.
    c.push_back(std::stoi(secno.substr(pos, dot - pos)));
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  return c;
}

// The columns as the loader holds them: 2000 entries each, NUL until filled.
struct columns {
  std::vector<char> id = std::vector<char>(capacity * id_w, '\0');
  std::vector<char> sec = std::vector<char>(capacity * sec_w, '\0');
  std::vector<char> text = std::vector<char>(capacity * text_w, '\0');
  std::int32_t count = 0;

  // The routines get the address of a local copy of the count, so the member count cannot change
  // here. len_delta alters only the length that is passed; the buffers keep their real widths.
  void fill(std::int32_t count_arg, std::int32_t len_delta = 0) {
    setmanref_id(id.data(), &count_arg, static_cast<std::int32_t>(id_w) + len_delta);
    setmanref_sectionno(sec.data(), &count_arg, static_cast<std::int32_t>(sec_w) + len_delta);
    setmanref_text(text.data(), &count_arg, static_cast<std::int32_t>(text_w) + len_delta);
  }
  // The width is given explicitly because entries have no terminator. i counts from 0: the second
  // section number is bytes 12 to 23.
  static std::string raw(const std::vector<char>& c, std::size_t w, std::size_t i) {
    return std::string(c.data() + i * w, w);
  }
  std::string id_of(std::size_t i) const { return trim_right(raw(id, id_w, i)); }
  std::string sec_of(std::size_t i) const { return trim_right(raw(sec, sec_w, i)); }
  std::string text_of(std::size_t i) const { return trim_right(raw(text, text_w, i)); }
};

class ManrefTable : public testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // The count has to be fetched before the fill, and rows() relies on it in the tests.
    getnhelpid(&c.count);
    c.fill(c.count);
  }
  std::size_t rows() const { return static_cast<std::size_t>(c.count); }
  columns c;
};

TEST_F(ManrefTable, CountAndDateOfThisEdition) {
  std::int32_t date = 0;
  gethelpdate(&date);
  EXPECT_EQ(c.count, 1387);
  EXPECT_EQ(date, 20191217);
}

TEST_F(ManrefTable, FillsExactlyTheRowsOfTheTableAndNothingAfterThem) {
  for (const auto& [col, w] : {std::pair{&c.id, id_w}, {&c.sec, sec_w}, {&c.text, text_w}}) {
    // Every byte of entries 1..count is printable (the one 0x96 byte aside).
    for (std::size_t k = 0; k < rows() * w; ++k) {
      // Where char is signed, 0x96 would be negative and match neither test without this cast.
      const auto b = static_cast<unsigned char>((*col)[k]);
      EXPECT_TRUE((b >= 0x20 && b <= 0x7E) || b == 0x96) << "byte " << k;
    }
    // For the titles this covers bytes 97090 to 139999.
    EXPECT_TRUE(std::all_of(col->begin() + static_cast<std::ptrdiff_t>(rows() * w), col->end(),
                            [](char ch) { return ch == '\0'; }));
  }
}

TEST_F(ManrefTable, CountAndLengthArgumentsDoNotChangeWhatIsWritten) {
  // Zero, negative and too large counts must all still give the full 1387 rows and leave the tail
  // NUL, since whole buffers are compared.
  for (std::int32_t count : {0, 1, 2000, -5, 1387}) {
    // The passed widths become 17, 9 and 67 for -3, and 37, 29 and 87 for 17.
    for (std::int32_t delta : {0, -3, 17}) {
      // New columns for each combination, so that bytes from an earlier fill cannot hide a missing
      // write.
      columns again;
      again.fill(count, delta);
      EXPECT_EQ(again.id, c.id) << count << " " << delta;
      EXPECT_EQ(again.sec, c.sec);
      EXPECT_EQ(again.text, c.text);
    }
  }
  c.fill(c.count);  // a second call into the same columns changes nothing
  columns fresh;
  fresh.fill(1387);
  EXPECT_EQ(fresh.text, c.text);
}

TEST_F(ManrefTable, EntriesAreValuesPaddedWithBlanks) {
  int full_ids = 0;
  int full_titles = 0;
  for (std::size_t i = 0; i < rows(); ++i) {
    const std::string id = columns::raw(c.id, id_w, i);
    const std::string sec = columns::raw(c.sec, sec_w, i);
    const std::string text = columns::raw(c.text, text_w, i);
    for (const std::string* e : {&id, &sec, &text}) {
      // Only trailing blanks are trimmed later, so a leading one would become part of the value.
      ASSERT_NE((*e)[0], ' ') << "row " << i + 1 << " begins with a blank";
    }
    EXPECT_EQ(sec.substr(9), "   ") << "row " << i + 1;  // section numbers have at most 9 characters
    if (id.back() != ' ') ++full_ids;
    if (text.back() != ' ') ++full_titles;
    EXPECT_GE(c.text_of(i).size(), 3u);
  }
  // This identifier takes all 20 characters and has no padding. It must be one of the krd
  // identifiers, as the others are held to 15 characters.
  EXPECT_EQ(full_ids, 1);
  EXPECT_EQ(full_titles, 7);
}

TEST_F(ManrefTable, TitleBytesAreDeliveredAsStored) {
  int en_dash = 0;
  int runs_of_blanks = 0;
  bool amp_seen = false;
  // The caret is not first in the class, so it stands for itself. Angle brackets may appear only
  // as character references.
  const std::regex forbidden(R"([!*@^`{}|~<>])");
  for (std::size_t i = 0; i < rows(); ++i) {
    const std::string t = c.text_of(i);
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (static_cast<unsigned char>(t[k]) == 0x96) {
        ++en_dash;
        EXPECT_TRUE(k > 0 && t[k - 1] == ' ' && k + 1 < t.size() && t[k + 1] == ' ') << t;
      }
    }
    // The padding is already trimmed, so this finds blanks inside the title; it counts titles, not
    // runs.
    if (t.find("  ") != std::string::npos) ++runs_of_blanks;
    if (t.find("&amp;") != std::string::npos) amp_seen = true;
    EXPECT_FALSE(std::regex_search(t, forbidden)) << t;
    EXPECT_EQ(std::count(t.begin(), t.end(), '"') % 2, 0) << t;
    // The literal is two backslashes; a single one is accepted.
    EXPECT_EQ(t.find("\\\\"), std::string::npos) << t;
    // A semicolon only closes a character reference.
    for (std::size_t k = t.find(';'); k != std::string::npos; k = t.find(';', k + 1)) {
      const std::string before = t.substr(0, k + 1);
      EXPECT_TRUE(before.ends_with("&amp;") || before.ends_with("&lt;") || before.ends_with("&gt;")) << t;
    }
  }
  EXPECT_EQ(en_dash, 1);
  EXPECT_TRUE(amp_seen);
  EXPECT_GT(runs_of_blanks, 0);
}

TEST_F(ManrefTable, TopicIdentifiersAreDistinctLowerCaseKeysOfTheThreeForms) {
  const std::regex doc(R"(krd[1-689](\.(0|[1-9][0-9]*)){1,4}[a-z]?)");
  // Up to three further numbers, then a required suffix: a dotted word, three to five letters, or
  // two numbers led by underscores, so krd1_2_3 would match.
  const std::regex suffixed(R"(krd[1-689](\.(0|[1-9][0-9]*)){0,3}(\.[a-z]+[0-9]?|[a-z]{3,5}|_[0-9]+_[0-9]+))");
  const std::regex free_form(R"([a-z][a-z0-9]*([-.][a-z0-9]+){0,2})");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < rows(); ++i) {
    const std::string id = c.id_of(i);
    // Uniqueness matters to lookups by identifier: a map filled row by row would silently keep
    // only the last section.
    EXPECT_TRUE(seen.insert(id).second) << "duplicate " << id;
    EXPECT_GE(id.size(), 4u);
    EXPECT_FALSE(id.size() >= 17 && id.size() <= 19) << id;
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) { return std::isupper(ch) == 0; })) << id;
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(id.back()))) << id;
    if (id.starts_with("krd")) {
      EXPECT_TRUE(std::regex_match(id, doc) || std::regex_match(id, suffixed)) << id;
    } else {
      EXPECT_TRUE(std::regex_match(id, free_form)) << id;
      EXPECT_LE(id.size(), 15u) << id;
      // The pattern alone would accept a mix such as a-b.c.
      EXPECT_FALSE(id.find('-') != std::string::npos && id.find('.') != std::string::npos) << id;
    }
  }
}

TEST_F(ManrefTable, HoldsEveryIdentifierThatMessagesCite) {
  const char* cited[] = {
      "krd1.2.8.1",  "krd1.2.13.2", "krd1.5.3",    "krd1.5.3.3",  "krd1.5.4",    "krd2.3.1",   "krd2.3.1f",
      "krd2.4.2.1",  "krd2.4.2.4",  "krd2.4.6.9",  "krd2.4.6.10", "krd2.4.14",   "krd2.7.2.1", "krd2.7.4",
      "krd3.2",      "krd3.2.7",    "krd3.4.4",    "krd3.5.2.4",  "krd3.5.2.6",  "krd3.5.5.3", "krd3.5.5.4b",
      "krd3.5.8",    "krd3.5.8b",   "krd3.6.1",    "krd3.7.2.3",  "krd3.7.2.4",  "krd3.7.3",   "krd3.7.5",
      "krd3.7.6",    "krd3.7.7.1",  "krd3.12.1",   "krd3.12.2",   "krd3.12.3",   "krd3.12.5",  "krd3.12.6.1",
      "krd3.12.6.2", "krd3.13.3",   "krd3.14",     "krd3.14.2",   "krd3.14.4",   "krd3.15.1",  "krd3.15.2",
      "krd3.16.5.6", "krd3.18",     "krd4.6",      "krd5.5.2.1",  "krd5.5.2.2",  "krd9.4.1.1", "krd9.4.1.2",
      "krd9.5.2",    "krd9.5.4",    "krd9.7.4",    "krd9.7.6",    "cmfparm",     "newcmf"};
  std::map<std::string, std::string> sec_of_id;
  for (std::size_t i = 0; i < rows(); ++i) sec_of_id[c.id_of(i)] = c.sec_of(i);
  // count leaves the map unchanged, whereas the [] used below adds an empty section for an unknown
  // identifier. Those identifiers are therefore in the cited list too, so that a missing one is
  // reported here.
  for (const char* id : cited) EXPECT_TRUE(sec_of_id.count(id)) << id;
  // Whole chapters of the older documents are cited as chapters here too.
  for (const char* id : {"krd3.2", "krd3.14", "krd3.18", "krd4.6"}) {
    EXPECT_EQ(sec_of_id[id].find('.'), std::string::npos) << id;
  }
  EXPECT_NE(sec_of_id["krd3.5.8"], sec_of_id["krd3.5.8b"]);
}

TEST_F(ManrefTable, SectionNumbersFollowTheManualsOrder) {
  const std::regex form(R"([1-9][0-9]*(\.(0|[1-9][0-9]*)){0,3})");
  std::set<std::vector<int>> earlier;
  std::vector<std::vector<int>> all;
  std::vector<std::string> texts;
  std::map<std::vector<int>, std::set<std::string>> titles_under;
  for (std::size_t i = 0; i < rows(); ++i) {
    const std::string s = c.sec_of(i);
    // Stops the test before components can throw on a malformed number.
    ASSERT_TRUE(std::regex_match(s, form)) << s;
    const std::vector<int> p = components(s);
    // A zero only fills a skipped level: 3.0.1 may occur, 3.0 may not.
    EXPECT_NE(p.back(), 0) << s;
    if (i == 0) {
      EXPECT_EQ(p, std::vector<int>{1});
    } else {
      const std::vector<int>& q = all.back();
      // The first subsection of the row before (.1, .0.1 or .0.0.1), or the
      // next section at its level or up to two levels above.
      bool ok = false;
      for (const std::vector<int>& opening : {std::vector<int>{1}, {0, 1}, {0, 0, 1}}) {
        std::vector<int> v = q;
        v.insert(v.end(), opening.begin(), opening.end());
        ok = ok || v == p;
      }
      for (std::size_t level = q.size() >= 3 ? q.size() - 2 : 1; level <= q.size(); ++level) {
        std::vector<int> v(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(level));
        ++v.back();
        ok = ok || v == p;
      }
      EXPECT_TRUE(ok) << c.sec_of(i - 1) << " -> " << s;
      // Vectors compare number by number, so {9} comes before {10}; the strict order also rules
      // out repeated section numbers.
      EXPECT_TRUE(q < p) << c.sec_of(i - 1) << " -> " << s;
    }
    for (std::size_t j = 1; j < p.size(); ++j) {
      const std::vector<int> prefix(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(j));
      // For 3.0.1 the prefix 3 must have had its own row, but 3.0 is skipped because no row may
      // end in zero.
      if (prefix.back() != 0) {
        EXPECT_TRUE(earlier.count(prefix)) << s;
      }
    }
    // Chapters share the empty parent, so their titles must differ from each other. The parent of
    // 3.0.1 is {3, 0}, apart from the {3} of 3.1.
    const std::vector<int> parent(p.begin(), p.end() - 1);
    EXPECT_TRUE(titles_under[parent].insert(c.text_of(i)).second) << "siblings share the title of " << s;
    earlier.insert(p);
    // Added only after the checks, which read all.back() as the row before.
    all.push_back(p);
    // Kept as text for the closing check: "10" sorts before "9".
    texts.push_back(s);
  }
  EXPECT_EQ(all.back(), std::vector<int>{83});
  // The last three rows are chapters without subsections.
  EXPECT_EQ(all[rows() - 3], std::vector<int>{81});
  EXPECT_EQ(all[rows() - 2], std::vector<int>{82});
  // Compared as texts the numbers are not in order.
  EXPECT_FALSE(std::is_sorted(texts.begin(), texts.end()));
}

}  // namespace
