// Element names of a product set: the pairs of names, the shortening of one
// or both sets when their names are too long together, and the clash of two
// shortened names, each case with the names its rules give, written by hand.
#include "statements/product_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "tables/element_names.h"

namespace {

class ProductNamesTest : public test_support::reset_around_each {
 protected:
  struct result {
    bool doneok = false;
    std::vector<std::string> names, long_names;
    std::string prbel1, prbel2, orig1, orig2;
    std::int64_t prben1 = 0, prben2 = 0;
    std::int32_t probsetno = 0;
  };
  // The names of the product of set1 (named n1) and set2 (named n2), kept in
  // memory after the two sets.
  result product(const std::string& n1, const std::vector<std::string>& set1, const std::string& n2,
                 const std::vector<std::string>& set2) {
    const auto s1 = static_cast<std::int64_t>(set1.size()), s2 = static_cast<std::int64_t>(set2.size());
    const std::int64_t n = s1 + s2 + s1 * s2;
    std::string st(70, ' ');
    auto& e = mvinc3::vars();
    mvinc3::allel(e.stel ? "d" : "p", static_cast<std::int32_t>(std::max<std::int64_t>(n, 1)), st);
    for (std::int64_t i = 0; i < s1; ++i) (*e.stel)[static_cast<std::size_t>(i)] = set1[static_cast<std::size_t>(i)];
    for (std::int64_t i = 0; i < s2; ++i) (*e.stel)[static_cast<std::size_t>(s1 + i)] = set2[static_cast<std::size_t>(i)];
    result r;
    std::string p1(12, ' '), p2(12, ' '), o1(12, ' '), o2(12, ' ');
    qgelpr(0, e.mmel, *e.stel, n1, n2, "PROD", 1, s1 + 1, s1 + s2 + 1, s1, s2, r.doneok, p1, p2, r.prben1, r.prben2,
           r.probsetno, o1, o2, st);
    EXPECT_FALSE(termination::is_error(st)) << st;
    for (std::int64_t k = 0; r.doneok && k < s1 * s2; ++k) {
      r.names.emplace_back((*e.stel)[static_cast<std::size_t>(s1 + s2 + k)].trimmed());
      r.long_names.emplace_back((*e.longstel)[static_cast<std::size_t>(s1 + s2 + k)].trimmed());
    }
    r.prbel1 = std::string(fixed_text::trim_right(p1));
    r.prbel2 = std::string(fixed_text::trim_right(p2));
    r.orig1 = std::string(fixed_text::trim_right(o1));
    r.orig2 = std::string(fixed_text::trim_right(o2));
    return r;
  }
};

TEST_F(ProductNamesTest, NamesOfThePairs) {
  // Twelve names of seven characters, the last beginning with its own prefix.
  std::vector<std::string> twelve;
  for (int k = 1; k <= 11; ++k) twelve.push_back("elem0" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  twelve.push_back("c12x");
  struct row {
    std::string n1;
    std::vector<std::string> set1;
    std::string n2;
    std::vector<std::string> set2;
    std::vector<std::string> names, long_names;
  };
  const std::vector<row> rows = {
      // Short names: both kept whole, the first set varying fastest.
      {"s", {"a", "b"}, "t", {"x", "y"}, {"a_x", "b_x", "a_y", "b_y"}, {"a.x", "b.x", "a.y", "b.y"}},
      // 5 + 7 > 11: the second set (comm) is shortened to 6 characters.
      {"reg", {"wheat", "rice"}, "comm", {"grains1", "meat"},
       {"wheat_C1grai", "rice_C1grai", "wheat_C2meat", "rice_C2meat"},
       {"wheat.grains1", "rice.grains1", "wheat.meat", "rice.meat"}},
      // 7 + 4 > 11 would not hold: 11 exactly keeps both.
      {"reg", {"abcdefg"}, "comm", {"hijk"}, {"abcdefg_hijk"}, {"abcdefg.hijk"}},
      // 8 + 4: the first set is shortened to 7.
      {"reg", {"abcdefgh"}, "comm", {"hijk"}, {"R1abcde_hijk"}, {"abcdefgh.hijk"}},
      // 6 and 6: both shortened, to 6 and 5 characters.
      {"reg", {"abcdef", "ghijkl"}, "comm", {"mnopqr"}, {"R1abcd_C1mno", "R2ghij_C1mno"},
       {"abcdef.mnopqr", "ghijkl.mnopqr"}},
      // A name that begins with its prefix keeps it once, in capitals.
      {"reg", {"wheat"}, "comm", twelve, {}, {}},
      // An empty factor: no names, and done.
      {"reg", {}, "comm", {"x"}, {}, {}},
  };
  for (const auto& r : rows) {
    const auto got = product(r.n1, r.set1, r.n2, r.set2);
    ASSERT_TRUE(got.doneok) << r.set1.size();
    EXPECT_EQ(got.probsetno, 0);
    if (r.set2.size() == 12) {
      ASSERT_EQ(got.names.size(), 12u);
      EXPECT_EQ(got.names[0], "wheat_C1elem");
      EXPECT_EQ(got.names[9], "wheat_C10ele");
      EXPECT_EQ(got.names[11], "wheat_C12x");
      EXPECT_EQ(got.long_names[11], "wheat.c12x");
      continue;
    }
    EXPECT_EQ(got.names, r.names);
    EXPECT_EQ(got.long_names, r.long_names);
  }
}

// Shortened names of the second set that agree in their first 5 characters,
// letter case ignored, once the position takes two digits: C11ABcde and
// C11abxxxx. No names are made.
TEST_F(ProductNamesTest, ShortenedNamesThatClash) {
  std::vector<std::string> set2 = {"1ABcde"};
  for (int k = 2; k <= 10; ++k) set2.push_back("n" + std::to_string(k) + "xxxxx");
  set2.push_back("abxxxx");
  const auto got = product("reg", {"abcdef"}, "comm", set2);
  EXPECT_FALSE(got.doneok);
  EXPECT_EQ(got.probsetno, 2);
  EXPECT_EQ(got.prben1, 1);
  EXPECT_EQ(got.prben2, 11);
  EXPECT_EQ(got.prbel1, "C11AB");
  EXPECT_EQ(got.prbel2, "C11ab");
  EXPECT_EQ(got.orig1, "1ABcde");
  EXPECT_EQ(got.orig2, "abxxxx");
}

}  // namespace
