// The names of a header table: entered, replaced in place and found whatever
// the case of their letters and their trailing blanks, against a plain map of
// the names folded by the test itself, over enough names to make the table
// grow many times, and with names whose hashes are the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "har/har_files.h"

namespace {

using har_files::header_table;

std::string folded(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The 32-bit FNV-1a hash of the folded name: two names found to share it
// share any hash of the folded name of that kind; others they still probe
// past each other.
std::uint32_t fnv(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (const char c : folded(s)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Name k of a family of names of 1 to 12 characters, letters in both cases,
// digits and blanks inside.
std::string name_of(std::uint32_t k) {
  static const char chars[] = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789 _";
  std::string s;
  std::uint32_t v = k;
  do {
    s += chars[v % 38];
    v /= 38;
  } while (v != 0);
  s[0] = s[0] == ' ' ? 'Q' : s[0];
  return s;
}

TEST(HeaderTableNames, EnteredReplacedAndFoundAsAMapOfFoldedNames) {
  header_table t;
  std::map<std::string, std::int64_t> oracle;  // folded name -> the pos of its latest entry
  std::map<std::string, std::size_t> place;    // folded name -> its first position in the table
  std::int64_t serial = 0;
  auto enter = [&](const std::string& name) {
    header_table::entry e;
    e.pos = ++serial;
    const std::size_t k = t.add(std::move(e), name);
    const std::string f = folded(name);
    const auto [it, fresh] = place.emplace(f, k);
    EXPECT_EQ(k, it->second) << "'" << name << "'";  // a name entered again keeps its place
    oracle[f] = serial;
    (void)fresh;
  };
  for (std::uint32_t k = 0; k < 5000; ++k) enter(name_of(k * 7919u + 3u));
  // The same names again in other cases and with trailing blanks: replaced in place.
  for (std::uint32_t k = 0; k < 5000; k += 3) {
    std::string n = name_of(k * 7919u + 3u);
    for (char& c : n) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      } else if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    enter(n + std::string(k % 4, ' '));
  }
  // Two names of the same hash (a pair the test's own hash shows alike),
  // entered apart and found apart.
  const std::string a = "akshif2", b = "22QSVDT";
  ASSERT_EQ(fnv(a), fnv(b));
  enter(a);
  enter(b);
  enter(a);  // replaced, b kept
  EXPECT_EQ(t.entries.size(), place.size());
  EXPECT_GT(t.slots.size(), 2 * t.entries.size() - 1);  // at most half full
  for (const auto& [f, pos] : oracle) {
    const std::int32_t k = t.find(f);
    ASSERT_GE(k, 0) << f;
    EXPECT_EQ(t.entries[static_cast<std::size_t>(k)].pos, pos) << f;
    EXPECT_EQ(static_cast<std::size_t>(k), place[f]) << f;
    EXPECT_EQ(folded(std::string(t.name(t.entries[static_cast<std::size_t>(k)]))), f);
    // Found whatever the case and trailing blanks.
    std::string upper = f;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    EXPECT_EQ(t.find(upper + "   "), k) << f;
  }
  // Names not entered are not found.
  for (std::uint32_t k = 0; k < 2000; ++k) {
    const std::string n = "zz" + name_of(k) + "x";
    if (oracle.count(folded(n)) == 0) {
      EXPECT_EQ(t.find(n), -1) << n;
    }
  }
  EXPECT_EQ(t.find(a + "0"), -1);
}

TEST(HeaderTableNames, AnEmptyTableFindsNothing) {
  header_table t;
  EXPECT_EQ(t.find("DATA"), -1);
  EXPECT_EQ(t.find(""), -1);
}

}  // namespace
