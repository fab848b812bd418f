/*
 * Declares small sets and subset pairs in the run's tables, carries out the SUBSET statements and
 * compares the resulting positions with ones worked out by hand. The fixture's subset() writes a
 * declaration and its statement under one number, carry_out() runs that statement with output and
 * stops captured, and map() reads the positions back from the shared ssmp storage. Intertemporal
 * pairs are judged by an offset in ssios instead. Sets must be listed before a subset refers to
 * their numbers, and a statement must have run before its map is read. Refused input shows as a
 * stopped run or an E- status in the captured text.
 */
#include "values/subset_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "har/har_reader_test_util.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "runfiles/logical_files.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "tables/ss_info.h"
#include "tables/tables_hooks.h"

namespace {

using table_store::at;
using test_support::run_captured;
using positions = std::vector<std::int64_t>;

// Subset q and statement q share one number, so a single q indexes the declaration tables, selects
// the statement to run and finds the map.
class SubsetStatementsTest : public test_support::set_tables {
 protected:
  void SetUp() override {
    set_tables::SetUp();
    tables(12, 10, 12);
    // With both flags on, the run is in its preliminary pass, where ordinary statements are
    // carried out. PassRule switches them off again to see statements held back.
    auto& run = mvinc1::sim();
    run.prelim = true;
    run.dopre = true;
  }
  // Subset q (statement q): small in big, of kind kind.
  void subset(std::int32_t q, std::int32_t small, std::int32_t big, char kind, char postsim = 'n') {
    auto& t = qbqgcom1::vars();
    // Takes the maximum so that declaring a lower number later cannot shrink the count and hide
    // higher declarations.
    t.numss = std::max(t.numss, q);
    at(t.ssltsn, q) = small;
    at(t.ssbgsn, q) = big;
    at(t.sstp, q) = kind;
    at(t.sspostsim, q) = postsim;
    statement(q, "ss", q, postsim);
  }
  // igno is a statement number; it equals the subset number because subset() registers them
  // together.
  test_support::run_result carry_out(std::int32_t igno) {
    return run_captured([&] { subset_statements::qgniss(igno, errmes); });
  }
  // Reads as many entries as the small set has elements, starting at ssmpst(q). With start 1 and
  // two elements these are ssmp 1 and 2; a set of size 0 gives an empty result without touching
  // the map.
  positions map(std::int32_t q) const {
    const auto& t = qbqgcom1::vars();
    const auto& m = mvinc6::vars();
    positions out;
    for (std::int32_t i = 0; i < at(t.ssz, at(t.ssltsn, q)); ++i) out.push_back(at(m.ssmp, at(t.ssmpst, q) + i));
    return out;
  }
};

TEST_F(SubsetStatementsTest, MapsByNamesAndThroughChains) {
  const auto a = listed("A", {"c", "A"});
  const auto b = listed("B", {"a", "b", "c", "d"});
  const auto c = listed("C", {"z", "d", "c", "b", "a", "y"});
  subset(1, a, b, 'e');
  subset(2, b, c, 'e');
  // No A in C pair is declared apart from this one, which has kind 's' because the inclusion
  // follows from A in B and B in C.
  subset(3, a, c, 's');
  const auto r = carry_out(1);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("'A' as a subset of 'B'"), std::string::npos);
  EXPECT_EQ(map(1), (positions{3, 1}));  // "A" found as "a"
  EXPECT_EQ(at(qbqgcom1::vars().ssmpst, 1), 1);
  ASSERT_FALSE(carry_out(2).stopped);
  // Order follows B, not C: a, b, c, d stand at 5, 4, 3, 2 of C.
  EXPECT_EQ(map(2), (positions{5, 4, 3, 2}));
  // Known names: the chain kind is checked by names.
  ASSERT_FALSE(carry_out(3).stopped);
  EXPECT_EQ(map(3), (positions{3, 5}));
  // The maps lie one after another in the same storage: 2 entries for A in B, 4 for B in C and 2
  // for A in C.
  EXPECT_EQ(mvinc6::vars().nssmp, 8);
  // Again: nothing done, nothing printed.
  const auto again = carry_out(1);
  EXPECT_EQ(again.out, "");
}

TEST_F(SubsetStatementsTest, ChainMethodComposesTheMaps) {
  // This switch makes kind 's' build its map from the maps along the chain, where the previous
  // test matched names.
  qgdebg::set(qgdebg::keep_subset_chain, 1);
  const auto a = listed("A", {"c", "a"});
  const auto b = listed("B", {"a", "b", "c", "d"});
  const auto c = listed("C", {"z", "d", "c", "b", "a", "y"});
  subset(1, a, b, 'e');
  subset(2, b, c, 'e');
  subset(3, a, c, 's');
  subset(4, a, b, 's');
  // The order matters: statement 3 is composed from the maps that statements 1 and 2 leave behind.
  for (std::int32_t k = 1; k <= 3; ++k) ASSERT_FALSE(carry_out(k).stopped);
  // First element c: 3 in B, then entry 3 of B's map, giving 3 in C. Second element a: 1 in B,
  // then entry 1, giving 5.
  EXPECT_EQ(map(3), (positions{3, 5}));
  // A declared pair has a chain of one step: the kind was wrong.
  const auto r = carry_out(4);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Expect LEVEL>1 ThisSSTP=\"s\" case"), std::string::npos) << r.out;
}

TEST_F(SubsetStatementsTest, ElementNotInTheBigSetStops) {
  const auto b = listed("B", {"a", "b"});
  const auto s = listed("S", {"a", "zz"});
  // A set with @ in its name and element gets an extra explanation in the message; the plain set S
  // must not get it.
  const auto q = listed("S@Q", {"S@q"});
  subset(1, s, b, 'e');
  subset(2, q, b, 'e');
  const auto r = carry_out(1);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Must stop because set 'S' is not"), std::string::npos);
  EXPECT_NE(r.out.find("element 'zz' of set 'S' is not"), std::string::npos);
  EXPECT_NE(r.out.find("an element of set 'B'."), std::string::npos);
  EXPECT_NE(r.out.find("E-Subset declaration not satisfied"), std::string::npos);
  EXPECT_EQ(r.out.find("introduced by QORVA"), std::string::npos);
  const auto r2 = carry_out(2);
  EXPECT_TRUE(r2.stopped);
  EXPECT_NE(r2.out.find("introduced by QORVA to handle the quoted element"), std::string::npos) << r2.out;
  // The simple cross-check agrees with the hash method.
  reset_run_state();
  // After the reset the tables have to be sized and the pass flags set again before new sets can
  // be listed, and the set numbers from above no longer apply.
  SetUp();
  qgdebg::set(qgdebg::subset_name_cross_check, 1);
  const auto b2 = listed("B", {"a", "b", "c"});
  const auto s2 = listed("S", {"c", "a"});
  // b is found in B but x is not, so one missing element is enough to refuse the whole
  // declaration.
  const auto s3 = listed("T", {"b", "x"});
  subset(1, s2, b2, 'e');
  subset(2, s3, b2, 'e');
  ASSERT_FALSE(carry_out(1).stopped);
  EXPECT_EQ(map(1), (positions{3, 1}));
  const auto r3 = carry_out(2);
  EXPECT_NE(r3.out.find("E-Subset declaration not satisfied"), std::string::npos) << r3.out;
}

TEST_F(SubsetStatementsTest, PassRule) {
  auto& run = mvinc1::sim();
  auto& ps = psimmod1::vars();
  const auto b = listed("B", {"a", "b"});
  const auto s = listed("S", {"b"});
  subset(1, s, b, 'e', 'y');
  // Same pair as subset 1, differing in the post-sim flag alone, so any difference in behaviour
  // comes from the pass rule.
  subset(2, s, b, 'e', 'n');
  // A post-sim statement waits for the second post-sim pass.
  EXPECT_EQ(carry_out(1).out, "");
  // Carrying out a subset prints a line, so non-empty output shows that the statement was acted on
  // and empty output that it was passed over.
  ps.postsimpass2 = true;
  EXPECT_FALSE(carry_out(1).out.empty());
  ps.postsimpass2 = false;
  // Outside the preliminary pass of a run that has one: not now.
  run.prelim = false;
  qgrun1::vars().fstpas = true;
  EXPECT_EQ(carry_out(2).out, "");
  // Without a preliminary pass in the run, the statement has not been dealt with earlier, so it is
  // carried out now.
  run.dopre = false;
  EXPECT_FALSE(carry_out(2).out.empty());
  EXPECT_EQ(map(2), (positions{2}));
  // Not a SUBSET statement.
  statement(3, "st", 1);
  EXPECT_NE(carry_out(3).out.find("E-Expect subset"), std::string::npos);
}

// Element numbers from a Header Array file.
class SubsetNumbersFromFile : public SubsetStatementsTest {
 protected:
  static constexpr std::int32_t unit = 1047;
  test_support::temp_dir dir_;
  // The base set-up comes first because it prepares the run state; the unit pool is started on top
  // of it.
  void SetUp() override {
    SubsetStatementsTest::SetUp();
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
  }
  // Closes the unit here so that it is released even when a failed ASSERT leaves the test early,
  // and before the base class tears down.
  void TearDown() override {
    har_test::close_har(unit);
    SubsetStatementsTest::TearDown();
  }
};

TEST_F(SubsetNumbersFromFile, NumbersChecked) {
  // The headers are written first, then the file is closed and opened again for reading, as the
  // statements expect to find it.
  har_test::open_har(unit, dir_.file("nums.har"), true);
  std::string wt = "ha";
  krflwt("wr", unit, wt, errmes);
  const auto vec = [&](const char* h, std::vector<std::int32_t> v) {
    putiv(unit, h, v, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()), 1, "", errmes);
  };
  vec("OKAY", {3, 1, 2});
  vec("TWIC", {1, 2, 2});
  vec("HIGH", {1, 5, 2});
  vec("FOUR", {1, 2, 3, 4});
  const std::vector<std::int32_t> m = {1, 2, 3, 4, 1, 2};
  putim(unit, "MATR", m, 2, 3, 2, 3, "", errmes);
  har_test::close_har(unit);
  har_test::open_har(unit, dir_.file("nums.har"), false);
  auto& u = logical_files::vars();
  // The declarations below name logical file 1 in ssenfn; this ties their reads to the unit just
  // opened.
  u.rdun = unit;
  u.lfnord = 1;

  auto& t = qbqgcom1::vars();
  const auto b = listed("B", {"a", "b", "c", "d"});
  // None of these names occurs in B, so matching by name would fail and the map can come from the
  // header alone. S fixes the expected count at 3, B the upper limit at 4.
  const auto s = listed("S", {"x", "y", "z"});
  struct kase {
    const char* header;
    const char* message;
    const char* status;
  };
  // Each bad header breaks one rule: 2 occurs twice, 5 exceeds the 4 elements of B, four numbers
  // are given for three elements, and a matrix stands where a vector belongs.
  const std::vector<kase> cases = {
      {"OKAY", "", ""},
      {"TWIC", "expected numbers to be distinct,but", "E-Values not distinct"},
      {"HIGH", "expected numbers between one and 4", "E-Value out of range"},
      {"FOUR", "At header 'FOUR' expected 3 integers but found 4.", "E-Size mismatch"},
      {"MATR", "found a matrix of size 2 by 3.", "E-Matrix found when vector expected"},
  };
  std::int32_t q = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    ++q;
    // A new number for each header, since a statement already carried out is not done a second
    // time.
    subset(q, s, b, 'n');
    at(t.ssenfn, q) = 1;
    at(t.ssenhd, q) = c.header;
    const auto r = carry_out(q);
    if (std::string(c.status).empty()) {
      ASSERT_FALSE(r.stopped) << r.out;
      // The vector itself becomes the map: x, y, z are elements 3, 1, 2 of B.
      EXPECT_EQ(map(q), (positions{3, 1, 2}));
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.status), std::string::npos);
    }
  }
}

TEST_F(SubsetStatementsTest, ComplementSubsets) {
  auto& t = qbqgcom1::vars();
  const auto b = listed("B", {"a", "b", "c", "d", "e"});
  const auto k = listed("K", {"d", "b"});
  const auto s = new_set("S");
  at(t.stelst, s) = 'u';
  // The size must be known beforehand, because the number of elements found is compared with it.
  at(t.ssz, s) = 3;
  at(t.stisin, s) = b;
  at(t.stiscn, s) = at(t.stiecn, s) = -100;
  // stisin names the set to take from and stiein the set to leave out, so S is B without K.
  at(t.stiein, s) = k;
  subset(1, k, b, 'e');
  subset(2, s, b, 'C');
  ASSERT_FALSE(carry_out(1).stopped);
  const auto r = run_captured([&] { subset_statements::qgssc(2, errmes); });
  ASSERT_FALSE(r.stopped) << r.out;
  // K holds positions 4 and 2 of B, which leaves 1, 3 and 5 in B's order. With K's own two entries
  // the storage then counts 5.
  EXPECT_EQ(map(2), (positions{1, 3, 5}));
  EXPECT_EQ(mvinc6::vars().nssmp, 5);
  // The complement of the big set itself is empty.
  const auto e = new_set("EMPTY");
  at(t.stelst, e) = 'u';
  at(t.ssz, e) = 0;
  at(t.stisin, e) = b;
  at(t.stiscn, e) = at(t.stiecn, e) = -100;
  at(t.stiein, e) = b;
  subset(3, e, b, 'C');
  // Nothing is left over, which agrees with the size 0, so an empty complement is accepted.
  ASSERT_FALSE(run_captured([&] { subset_statements::qgssc(3, errmes); }).stopped);
  EXPECT_EQ(map(3), positions{});
  // A wrong size is the user's error.
  at(t.ssz, s) = 2;
  subset(4, s, b, 'C');
  // Three elements are found but the size now says 2, so the comparison fails.
  const auto r4 = run_captured([&] { subset_statements::qgssc(4, errmes); });
  EXPECT_NE(r4.out.find("ssz(litstn) /= nfound"), std::string::npos);
}

TEST_F(SubsetStatementsTest, IntertemporalSubsets) {
  auto& t = qbqgcom1::vars();
  const auto big = listed("T", {"t1", "t2", "t3", "t4", "t5", "t6"}, 'i');
  struct kase {
    std::vector<std::string> elements;
    std::int64_t offset;  // -1: refused
  };
  std::int32_t q = 0;
  // The offset is the big-set position of the first element less one: t3, t4, t5 stand at 3, 4, 5
  // and give 2. T1 matches t1 regardless of case. The third set skips t4 and the fourth runs
  // backwards, so no single offset describes them.
  for (const auto& c : {kase{{"t3", "t4", "t5"}, 2}, kase{{"T1", "t2"}, 0}, kase{{"t3", "t5", "t6"}, -1},
                        kase{{"t4", "t3"}, -1}}) {
    ++q;
    const auto s = listed("S" + std::to_string(q), c.elements, 'i');
    subset(q, s, big, 'e');
    const auto r = run_captured([&] { subset_statements::qgiss(q, errmes); });
    if (c.offset >= 0) {
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(at(t.ssios, q), c.offset);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find("have gaps or do not respect the order of T."), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("E-Not an intertemporal subset"), std::string::npos);
    }
  }
  // Stem names: by the first index numbers.
  const auto stemmed = [&](const std::string& name, std::int32_t first, std::int32_t n) {
    const auto s = new_set(name, 'i');
    at(t.stelstorig, s) = 'i';
    at(t.stist, s) = first;
    at(t.ssz, s) = n;
    return s;
  };
  const auto y = stemmed("Y", 2000, 10);
  struct stem_case {
    std::int32_t first, n;
    std::int64_t offset;
    const char* message;
  };
  // Y covers 2000 to 2009. A start of 2003 gives offset 3; 1999 lies before the first element; six
  // elements from 2005 end at 2010, one past the last.
  for (const auto& c : {stem_case{2003, 4, 3, ""}, stem_case{2000, 10, 0, ""},
                        stem_case{1999, 2, -1, "The first element of"}, stem_case{2005, 6, -1, "The last element of"}}) {
    ++q;
    const auto s = stemmed("P" + std::to_string(q), c.first, c.n);
    subset(q, s, y, 'e');
    const auto r = run_captured([&] { subset_statements::qgiss(q, errmes); });
    if (c.offset >= 0) {
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(at(t.ssios, q), c.offset);
    } else {
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("E-Not a subset"), std::string::npos);
    }
  }
}

TEST_F(SubsetStatementsTest, MapStorageGrows) {
  auto& m = mvinc6::vars();
  mvinc6::allssm("d", 10, errmes);
  // A marker in the last old slot, which must survive each enlargement.
  at(m.ssmp, 10) = 77;
  struct kase {
    std::int64_t need, expect;
  };
  // A need of 10 fits and changes nothing; 12 gives 15, leaving some room to spare; 40 gives
  // exactly 40.
  for (const auto c : {kase{10, 10}, kase{12, 15}, kase{40, 40}}) {
    subset_statements::qgincpi8(c.need, m.dssmp, "DSSMP", errmes);
    EXPECT_EQ(m.dssmp, c.expect);
    EXPECT_EQ(at(m.ssmp, 10), 77);
  }
  // The size passed in must agree with the recorded one. 3 does not match the 40 reached above, so
  // the call is refused.
  EXPECT_NE(run_captured([&] { subset_statements::qgincpi8(99, 3, "DSSMP", errmes); }).out.find("E-curval/DSSMP problem"),
            std::string::npos);
}

TEST_F(SubsetStatementsTest, PairMapsOfTheModelTables) {
  const auto a = listed("A", {"c", "a"});
  const auto b = listed("B", {"a", "b", "c", "d"});
  const auto c = listed("C", {"z", "d", "c", "b", "a", "y"});
  const auto d = listed("D", {"q"});
  subset(1, a, b, 'e');
  subset(2, b, c, 'e');
  ASSERT_FALSE(carry_out(1).stopped);
  ASSERT_FALSE(carry_out(2).stopped);
  ss_info_types::ss_info_type* rec = nullptr;
  // No A in C pair is declared, so the map has to be found through B.
  ss_info::compute_subset_map(a, c, 'n', 2, rec, true, errmes);
  ASSERT_TRUE(rec && rec->is_ss && rec->map);
  EXPECT_EQ(*rec->map, (std::vector<std::int32_t>{3, 5}));
  // A set paired with itself needs no declaration and gives the identity map.
  ss_info::compute_subset_map(b, b, 'n', 2, rec, true, errmes);
  EXPECT_EQ(*rec->map, (std::vector<std::int32_t>{1, 2, 3, 4}));
  // With the flag false, a missing relation is reported through is_ss and the run goes on; the
  // same pair with true stops it further down.
  ss_info::compute_subset_map(d, c, 'n', 2, rec, false, errmes);
  EXPECT_FALSE(rec->is_ss);
  ss_info_types::ss_info_type_release(rec);
  const auto r = run_captured([&] {
    // A stop leaves this call before a release by hand could be reached, so a holder owns the
    // record.
    ss_info_types::ss_info_holder held;
    ss_info::compute_subset_map(d, c, 'n', 2, held.p, true, errmes);
  });
  EXPECT_NE(r.out.find("%% Set 'D' is not a subset of set 'C'."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-Not a subset [2]"), std::string::npos);

  // A set mapping from B to A (coefficient 1).
  auto& t = qbqgcom1::vars();
  qbqgcom1::allcs(4, errmes);
  at(t.csmpdm, 1) = b;
  at(t.csmpcd, 1) = a;
  // Static because the hook below is a lambda without captures and could not reach an ordinary
  // local.
  static std::vector<std::int32_t> values;
  values = {2, 1, 1, 2};  // a->a, b->c, c->c, d->a
  const auto saved = tables_hooks::hooks().qgctp;
  // Supplies the mapping's values directly, one for each of B's four elements, each a position in
  // A.
  tables_hooks::hooks().qgctp = [](std::int32_t, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&,
                                    qgbas1::tpcsvcipointers& iv, qgbas1::tpcscpointers&, termination::status_ref) {
    iv.pivalues1 = arrays::array_view<std::int32_t, 1>(values.data(), {4});
  };
  std::optional<std::vector<std::int32_t>> index;
  const std::int32_t maps[] = {1};
  const std::int32_t offsets[] = {0};
  // A's elements into B, through the mapping to A, then into C.
  ss_info::get_map_from_to(a, c, 0, maps, offsets, 'n', 2, index, errmes);
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, (std::vector<std::int32_t>{3, 5}));  // c -> c -> C(3); a -> a -> C(5)
  // The offset is added to the position in B before the mapping is looked up: 3 + 5 = 8 and 1 + 5
  // = 6 both lie beyond its 4 elements.
  const std::int32_t far[] = {5};
  const auto r2 = run_captured([&] { ss_info::get_map_from_to(a, c, 0, maps, far, 'n', 2, index, errmes); });
  EXPECT_NE(r2.out.find("E-Argument out of range"), std::string::npos) << r2.out;
  tables_hooks::hooks().qgctp = saved;

  // Intertemporal sets of one stem are matched by their first index numbers.
  const auto periods = [&](const std::string& name, const std::string& stem, std::int32_t first, std::int32_t n) {
    const auto s = new_set(name, 'i');
    at(t.stistm, s) = stem;
    at(t.stist, s) = first;
    at(t.ssz, s) = n;
    return s;
  };
  const auto all = periods("ALLY", "y", 2000, 5);
  const auto some = periods("SOMEY", "y", 2001, 3);
  const auto other = periods("Z", "z", 2001, 3);
  // These sets have no subset declaration. The indexes 2001 to 2003 within 2000 to 2004 give
  // positions 2, 3, 4; Z has the same indexes but another stem and is refused.
  ss_info::get_map_from_to(some, all, 0, {}, {}, 'n', 2, index, errmes);
  EXPECT_EQ(*index, (std::vector<std::int32_t>{2, 3, 4}));
  const auto r3 = run_captured([&] { ss_info::get_map_from_to(other, all, 0, {}, {}, 'n', 2, index, errmes); });
  EXPECT_NE(r3.out.find("E-Not a subset [1]"), std::string::npos) << r3.out;
}

}  // namespace
