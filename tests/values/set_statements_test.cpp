/*
 * Runs SET statements through qgst and checks the sizes, names and positions they leave in the
 * shared set tables. A test fills in a set's fields by hand, with stelstorig telling how the
 * elements come about, then registers the statement, calls qgst with its output captured and reads
 * the tables back. Known elements of the sets lie in one element table in set order, with tpstel
 * as the number in use, so running one set can move others. Coefficient values come from a
 * replaced hook, and file-based sets from Header Array files the tests write themselves.
 */
#include "values/set_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/seq_layout.h"
#include "runfiles/logical_files.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"

namespace {

using table_store::at;
using test_support::run_captured;
using strings = std::vector<std::string>;

class SetStatementsTest : public test_support::set_tables {
 protected:
  void SetUp() override {
    set_tables::SetUp();
    tables(8, 2, 8);
    // qgst works only in the right pass. With prelim and fstpas both false it leaves the set
    // alone, as StatementOutsideTheSetUpPassDoesNothing checks.
    mvinc1::sim().prelim = true;
  }
  // Statement k carries out the SET statement of set s.
  test_support::run_result run(std::int32_t s, bool sertab = true) {
    statement(s, "st", s);
    // A stop inside qgst comes back as stopped, with the text in out, so the test itself goes on.
    return run_captured([&] { set_statements::qgst("qg", s, sertab, errmes); });
  }
  // For a stem set, stisin and stiein hold the first and last index and stistm the stem. Other
  // kinds reuse the same fields for set or coefficient numbers, so their meaning depends on
  // stelstorig. The size is last - first + 1.
  std::int32_t stem_set(const std::string& name, const std::string& stem, std::int32_t first, std::int32_t last) {
    auto& t = qbqgcom1::vars();
    const std::int32_t s = new_set(name, 'i');
    at(t.stelstorig, s) = 'i';
    at(t.stszst, s) = 'i';
    at(t.stistm, s) = stem;
    at(t.stisin, s) = first;
    at(t.stiein, s) = last;
    return s;
  }
  // ssz is -1 until the set has been set up, which differs from 0 for an empty set.
  static std::int32_t size(std::int32_t s) { return at(qbqgcom1::vars().ssz, s); }
};

TEST_F(SetStatementsTest, IntertemporalStemNames) {
  auto& t = qbqgcom1::vars();
  const auto s = stem_set("TIME", "t", 0, 10);
  const auto r = run(s);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(size(s), 11);
  EXPECT_EQ(names(s).front(), "t[0]");
  EXPECT_EQ(names(s).back(), "t[10]");
  // stist keeps the first index, and stszub is brought to the size reached, 10 - 0 + 1 = 11.
  EXPECT_EQ(at(t.stist, s), 0);
  EXPECT_EQ(at(t.stszub, s), 11);
  EXPECT_NE(r.out.find("Set 'TIME'"), std::string::npos);
  EXPECT_NE(r.out.find("[Set has size 11.]"), std::string::npos);

  // A range that ends one below its start is a valid empty set: 4 - 5 + 1 = 0.
  const auto empty = stem_set("NONE", "t", 5, 4);
  const auto r2 = run(empty);
  ASSERT_FALSE(r2.stopped) << r2.out;
  EXPECT_EQ(size(empty), 0);
  EXPECT_NE(r2.out.find("[Set has size 0.]"), std::string::npos);
}

TEST_F(SetStatementsTest, LongStemsDropTheBracketsOrStop) {
  // A name has 12 characters. abcdef[10000] would need 13, so the brackets go for the whole set,
  // even for abcdef1, and abcdef10000 fits with 11.
  const auto s = stem_set("Y", "abcdef", 1, 10000);
  ASSERT_FALSE(run(s).stopped);
  EXPECT_EQ(names(s).front(), "abcdef1");
  EXPECT_EQ(names(s).back(), "abcdef10000");
  // abcdef1000000 takes 13 characters even without brackets, so neither form fits.
  const auto big = stem_set("Z", "abcdef", 1, 1000000);
  const auto r = run(big);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-ISTEM too long"), std::string::npos);
}

TEST_F(SetStatementsTest, CopyOfAnIntertemporalSetDropsTheBrackets) {
  auto& t = qbqgcom1::vars();
  // The source has to be run first, because the copy takes its names from it.
  const auto time = stem_set("TIME", "t", 0, 2);
  ASSERT_FALSE(run(time).stopped);
  const auto copy = new_set("PERIODS");
  at(t.stelstorig, copy) = '=';
  at(t.stiscn, copy) = at(t.stiecn, copy) = -130;
  // For a copy, stisin is the number of the source set, not an index.
  at(t.stisin, copy) = time;
  const auto r = run(copy);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(names(copy), (strings{"t0", "t1", "t2"}));
  EXPECT_EQ(long_names(copy), (strings{"t[0]", "t[1]", "t[2]"}));
  EXPECT_NE(r.out.find("[Converting intertemporal set to non-intertemporal]"), std::string::npos);
}

TEST_F(SetStatementsTest, ConditionSetCompactsTheFlagsAndTakesTheNames) {
  auto& t = qbqgcom1::vars();
  auto& m = mvinc6::vars();
  const auto a = listed("A", {"a1", "a2", "a3", "a4", "a5"});
  mvinc6::allssm("d", 10, errmes);
  // Entry 1 of ssmpst says where in ssmp the flags begin, so a1 to a5 use entries 3 to 7.
  at(t.ssmpst, 1) = 3;
  const std::vector<std::int64_t> flags = {0, 1, 1, 0, 1};
  for (std::size_t k = 0; k < flags.size(); ++k) at(m.ssmp, 3 + static_cast<std::int64_t>(k)) = flags[k];
  const auto f = new_set("SEL");
  at(t.stelstorig, f) = 'F';
  at(t.stiscn, f) = at(t.stiecn, f) = -200;
  at(t.stisin, f) = a;
  at(t.stiein, f) = 1;
  // Before the run the bound is the size of the base set, the most that can be chosen.
  at(t.stszub, f) = 5;
  const auto r = run(f);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(size(f), 3);
  EXPECT_EQ(names(f), (strings{"a2", "a3", "a5"}));
  // The flags 0 1 1 0 1 are overwritten in place by the base-set positions of the chosen elements,
  // 2 3 5, and the rest is zeroed. begin() + 2 is entry 3, as at counts from 1.
  EXPECT_EQ((std::vector<std::int64_t>(m.ssmp->begin() + 2, m.ssmp->begin() + 7)),
            (std::vector<std::int64_t>{2, 3, 5, 0, 0}));
  EXPECT_EQ(m.nssmp, 3);
}

TEST_F(SetStatementsTest, ProductNames) {
  auto& t = qbqgcom1::vars();
  const auto a = listed("A", {"a", "b"});
  const auto b = listed("B", {"x", "y", "z"});
  const auto p = new_set("AB");
  at(t.stelstorig, p) = 'p';
  at(t.stiscn, p) = at(t.stiecn, p) = -140;
  at(t.stisin, p) = a;
  at(t.stiein, p) = b;
  ASSERT_FALSE(run(p).stopped);
  // The first set varies fastest: a and b are both run through for x before y begins, which gives
  // 2 * 3 = 6 names.
  EXPECT_EQ(names(p), (strings{"a_x", "b_x", "a_y", "b_y", "a_z", "b_z"}));

  // Names that agree once shortened: both sets have long names, so the
  // first set's names become "C", the position and the name, of which 6
  // characters are kept; those of positions 1 and 11 both begin "C11ABc"
  // (letter case ignored).
  std::vector<std::string> cn = {"1ABcdef"};
  // Nine fillers put abcxxxx at position 11. Position 1 gives C, 1 and 1ABcdef, position 11 gives
  // C, 11 and abcxxxx; cut to 6 characters they are C11ABc and C11abc.
  for (int k = 2; k <= 10; ++k) cn.push_back("n" + std::to_string(k) + "xxxxx");
  cn.push_back("abcxxxx");
  const auto c = listed("C", cn);
  const auto d = listed("D", {"second1", "second2"});
  const auto q = new_set("CD");
  at(t.stelstorig, q) = 'p';
  at(t.stiscn, q) = at(t.stiecn, q) = -140;
  at(t.stisin, q) = c;
  at(t.stiein, q) = d;
  const auto r = run(q);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("Unable to assign names for elements of Set product."), std::string::npos);
  EXPECT_NE(r.out.find("truncated to \"C11ABc\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-Product not set up"), std::string::npos);
}

// Ranked by the values of coefficient 7 over the base set: 3, 1, 2.
TEST_F(SetStatementsTest, RankedSetsUpDownAndBadDirection) {
  auto& t = qbqgcom1::vars();
  const auto base = listed("BASE", {"A", "B", "C"});
  // Coefficient 7 gets one index that runs over the base set: csstnp points to entry 1 of csstn,
  // which holds the base set's number.
  qbqgcom1::allcs(8, errmes);
  t.numcs = 7;
  at(t.csnam, 7) = "RANKBY";
  at(t.cstp, 7) = 'r';
  at(t.csnind, 7) = 1;
  at(t.csstnp, 7) = 1;
  table::vars().csstn.emplace(std::vector<std::int32_t>{base});
  // Being static, the vector can be used by the lambda below without a capture, and it outlives
  // the view that the lambda hands out.
  static std::vector<float> values;
  values = {3.0f, 1.0f, 2.0f};
  const auto saved = tables_hooks::hooks().qgctp;
  tables_hooks::hooks().qgctp = [](std::int32_t, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers&,
                                    qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
    r.prvalues1 = arrays::array_view<float, 1>(values.data(), {3});
  };
  struct kase {
    const char* dir;
    strings expected;
  };
  // The values are A = 3, B = 1, C = 2, so "u" ranks upwards as B, C, A and "d" downwards as A, C,
  // B.
  for (const auto& c : {kase{"u", {"B", "C", "A"}}, kase{"d", {"A", "C", "B"}}}) {
    const auto s = new_set(std::string("R") + c.dir);
    at(t.stelstorig, s) = 'R';
    at(t.stiscn, s) = at(t.stiecn, s) = -210;
    at(t.stisin, s) = base;
    // stiein is the number of the ranking coefficient, and stistm below carries the direction in
    // place of a stem.
    at(t.stiein, s) = 7;
    at(t.stistm, s) = c.dir;
    const auto r = run(s);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(names(s), c.expected);
  }
  const auto bad = new_set("RX");
  at(t.stelstorig, bad) = 'R';
  at(t.stiscn, bad) = at(t.stiecn, bad) = -210;
  at(t.stisin, bad) = base;
  at(t.stiein, bad) = 7;
  at(t.stistm, bad) = "x";
  const auto r = run(bad);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ISTEM value for Set Ranked:x"), std::string::npos);
  tables_hooks::hooks().qgctp = saved;
}

TEST_F(SetStatementsTest, SetExpressionAndKnownUnknownComplement) {
  auto& t = qbqgcom1::vars();
  const auto a = listed("A", {"a", "b", "c"});
  const auto b = listed("B", {"b", "d"});
  const auto e = new_set("E");
  at(t.stelstorig, e) = 'E';
  at(t.stiscn, e) = at(t.stiecn, e) = -150;
  at(t.stszst, e) = 'e';
  // A size-only set and its complement in A.
  const auto little = new_set("L");
  at(t.stelst, little) = 'u';
  at(t.stelstorig, little) = 'u';
  at(t.ssz, little) = 1;
  const auto ku = new_set("KU");
  at(t.stelst, ku) = 'u';
  at(t.stelstorig, ku) = 'u';
  at(t.stiscn, ku) = at(t.stiecn, ku) = -100;
  at(t.stszst, ku) = 'e';
  // The codes -3 and -6 are union and complement, as in the expression tests. E gets the names of
  // A u B, while KU, whose elements are unknown, gets only the size 3 - 1 = 2.
  expressions({{e, {{a, -3, b}, {}}}, {ku, {{a, -6, little}, {}}}});
  ASSERT_FALSE(run(e).stopped);
  EXPECT_EQ(names(e), (strings{"a", "b", "c", "d"}));
  // Taken after E has stored its names, so an unchanged count shows that KU used no slots.
  const auto tp = mvinc1::sim().tpstel;
  const auto r = run(ku);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(size(ku), 2);
  EXPECT_EQ(at(t.stadd, ku), 0);
  EXPECT_EQ(mvinc1::sim().tpstel, tp);
}

TEST_F(SetStatementsTest, RuntimeSetPlacedBeforeLaterSlotsMovesThem) {
  auto& t = qbqgcom1::vars();
  const auto time = stem_set("TIME", "t", 1, 2);  // set 1, no slot yet
  const auto later = listed("LATER", {"p", "q", "r"});
  ASSERT_EQ(at(t.stadd, later), 1);
  // Slots follow set order, so TIME's two names go to slots 1 and 2, and LATER moves from slots
  // 1-3 to 3-5 together with its names. tpstel ends at 2 + 3 = 5.
  const auto r = run(time);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(at(t.stadd, time), 1);
  EXPECT_EQ(at(t.stadd, later), 3);
  EXPECT_EQ(names(time), (strings{"t[1]", "t[2]"}));
  EXPECT_EQ(names(later), (strings{"p", "q", "r"}));
  EXPECT_EQ(mvinc1::sim().tpstel, 5);
}

// Sizes and stem ranges from integer coefficients (1: 4, 2: 2000).
TEST_F(SetStatementsTest, SizesFromIntegerCoefficients) {
  auto& t = qbqgcom1::vars();
  static std::vector<std::int32_t> values;
  values = {4, 2000};
  const auto saved = tables_hooks::hooks().qgctp;
  tables_hooks::hooks().qgctp = [](std::int32_t cn, qgbas1::tpcsvcrpointers&, qgbas1::tpcsvcdpointers&,
                                    qgbas1::tpcsvcipointers& iv, qgbas1::tpcscpointers&, termination::status_ref) {
    // The coefficient number picks a single value: coefficient 1 gives 4 and coefficient 2 gives
    // 2000.
    iv.pivalues1 = arrays::array_view<std::int32_t, 1>(&values[static_cast<std::size_t>(cn - 1)], {1});
  };
  const auto u = new_set("SIZED");
  at(t.stelst, u) = 'u';
  at(t.stelstorig, u) = 'u';
  at(t.stszst, u) = 'c';
  // stszst 'c' takes the size from the coefficient numbered in stszcn. As the elements are
  // unknown, no slot is used and stadd is 0.
  at(t.stszcn, u) = 1;
  ASSERT_FALSE(run(u).stopped);
  EXPECT_EQ(size(u), 4);
  EXPECT_EQ(at(t.stadd, u), 0);
  // Years: 2000 + 1 to 2000 + 3.
  const auto y = stem_set("YEARS", "y", 1, 3);
  // The value of the coefficient in stiscn or stiecn is added to the index in stisin or stiein, so
  // the range 1 to 3 becomes 2001 to 2003.
  at(t.stiscn, y) = 2;
  at(t.stiecn, y) = 2;
  ASSERT_FALSE(run(y).stopped);
  EXPECT_EQ(names(y), (strings{"y[2001]", "y[2002]", "y[2003]"}));
  EXPECT_EQ(at(t.stist, y), 2001);
  // A fixed-size stem set whose range disagrees with its size.
  const auto f = stem_set("FIXED", "f", 1, 3);
  // stszst 'f' fixes the size at stszub, here 4, but the range 1 to 3 has 3 elements.
  at(t.stszst, f) = 'f';
  at(t.stszub, f) = 4;
  EXPECT_NE(run(f).out.find("E-Size and Max size expected equal"), std::string::npos);
  const auto bad = new_set("BAD");
  at(t.stszst, bad) = 'c';
  // Coefficient numbers start at 1, so 0 refers to none and is refused.
  at(t.stszcn, bad) = 0;
  EXPECT_NE(run(bad).out.find("E-Unexpected SZCN"), std::string::npos);
  tables_hooks::hooks().qgctp = saved;
}

TEST_F(SetStatementsTest, LayoutFaultIsReported) {
  auto& t = qbqgcom1::vars();
  const auto a = listed("A", {"a", "b"});
  at(t.stadd, a) = 2;  // should be 1
  const auto s = new_set("F");
  // F is made empty and unknown, which leaves A's position as the only thing out of line.
  at(t.ssz, s) = 0;
  at(t.stszub, s) = 0;
  at(t.stadd, s) = 0;
  at(t.stelst, s) = 'u';
  const auto r = run(s);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("ELAD is 2 but it should be 1."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-ELAD,SSZ,STELST not consistent"), std::string::npos);
}

TEST_F(SetStatementsTest, StatementOutsideTheSetUpPassDoesNothing) {
  // With both switches false the statement is skipped without any output, and the size keeps its
  // starting value -1.
  mvinc1::sim().prelim = false;
  qgrun1::vars().fstpas = false;
  const auto s = stem_set("TIME", "t", 0, 3);
  const auto r = run(s);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(size(s), -1);
}

TEST_F(SetStatementsTest, PostSimSetsRunInTheirOwnPass) {
  auto& t = qbqgcom1::vars();
  mvinc1::sim().prelim = false;
  const auto s = stem_set("LATE", "p", 1, 2);
  // The last argument marks the statement as post-sim. run() would register it again without that
  // mark, so qgst is called directly below.
  statement(s, "st", s, 'y');
  const auto call = [&] { return run_captured([&] { set_statements::qgst("qg", s, true, errmes); }); };
  EXPECT_EQ(call().out, "");  // not the post-sim set pass
  // Nothing else changes between the two calls, so this switch is what lets the statement through.
  psimmod1::vars().postsimpass2 = true;
  ASSERT_FALSE(call().stopped);
  EXPECT_EQ(at(t.stadd, s), 1);
  EXPECT_EQ(names(s), (strings{"p[1]", "p[2]"}));
}

TEST_F(SetStatementsTest, GrowingTheElementTable) {
  auto& e = mvinc3::vars();
  mvinc3::allel("d", 100, errmes);
  // A marker in the last entry shows whether a larger table keeps its old contents.
  at(e.stel, 100) = "last";
  struct kase {
    std::int32_t need, expect;
  };
  // The cases build on each other, as mmel keeps its growth. A need within the current size
  // changes nothing. The other results fit growth by half, or to the need if that is larger: 100
  // becomes 150 for 120, 150 becomes 225 for 200, and 225 goes straight to 500, which is above
  // 337.
  for (const auto c : {kase{100, 100}, kase{50, 100}, kase{120, 150}, kase{200, 225}, kase{500, 500}}) {
    set_statements::qgincp(c.need, e.mmel, "MMEL", errmes);
    EXPECT_EQ(e.mmel, c.expect) << c.need;
    EXPECT_EQ(at(e.stel, 100).trimmed(), "last");
  }
  // The second argument has to agree with the current table size, which is 500 by now, so 7 is
  // refused.
  const auto r = run_captured([&] { set_statements::qgincp(9999, 7, "MMEL", errmes); });
  EXPECT_NE(r.out.find("E-curval/MMEL problem"), std::string::npos);
  const auto r2 = run_captured([&] { set_statements::qgincp(9999, e.mmel, "XX", errmes); });
  EXPECT_NE(r2.out.find("E-Unexpected DNAME 'XX'"), std::string::npos);
}

TEST_F(SetStatementsTest, ElementListCodesBecomeKnownOrUnknown) {
  // The codes are rewritten in place: f, r and E end as k for known, while u and = stay as they
  // are.
  std::vector<char> codes = {'f', 'r', 'E', 'k', 'u', '='};
  set_statements::qgmels(6, 5, codes, errmes);
  EXPECT_EQ(codes, (std::vector<char>{'k', 'k', 'k', 'k', 'u', '='}));
}

// Sets read from a Header Array file written with the project's writer.
class SetsFromFile : public test_support::set_tables {
 protected:
  std::int32_t unit = 0;
  test_support::temp_dir dir_;

  void SetUp() override {
    set_tables::SetUp();
    std::string st(70, ' ');
    krunit("begin", unit, st);
    kruni2("new", unit, "DATA  ", st);
    tables(16, 1, 16);
    mvinc1::sim().prelim = true;
  }
  // Closing comes first, so the file in dir_ is no longer open when the base fixture is torn down
  // and dir_ is destroyed.
  void TearDown() override {
    har_test::close_har(unit);
    set_tables::TearDown();
  }
  void write(const std::vector<std::pair<std::string, strings>>& headers, std::int32_t len = 40) {
    har_test::open_har(unit, dir_.file("sets.har"), true);
    std::string wt = "ha";
    krflwt("wr", unit, wt, errmes);
    for (const auto& [h, v] : headers) {
      std::string arr;
      // putcv takes one string with the elements end to end, so each is padded to exactly len
      // characters.
      for (const auto& s : v) arr += fixed_text::pad(s, static_cast<std::size_t>(len));
      putcv(unit, h, arr, len, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()), len, "",
            errmes);
    }
    har_test::close_har(unit);
    har_test::open_har(unit, dir_.file("sets.har"), false);
    // Records that logical file 1 is the one open on this unit for reading, which is the file
    // from_file puts into stelfn.
    auto& u = logical_files::vars();
    u.rdun = unit;
    u.lfnord = 1;
  }
  // szst 'e' takes the size from the header, while 'f' demands exactly szub names.
  std::int32_t from_file(const std::string& name, const std::string& header, char szst, std::int32_t szub = 0) {
    auto& t = qbqgcom1::vars();
    const auto s = new_set(name);
    at(t.stelstorig, s) = 'r';
    at(t.stelfn, s) = 1;
    at(t.stelhd, s) = header;
    at(t.stszst, s) = szst;
    at(t.stszub, s) = szub;
    return s;
  }
  test_support::run_result run(std::int32_t s, bool sertab) {
    statement(s, "st", s);
    return run_captured([&] { set_statements::qgst("qg", s, sertab, errmes); });
  }
};

TEST_F(SetsFromFile, NamesSizesAndChecks) {
  write({{"COM", {"food", "mnfcs::manufactures", "svces:::services"}},
         {"NUM", {"1abc", "x-y"}},
         {"SPC", {"ab cd"}},
         {"DUP", {"Abc", "aBC"}},
         {"BLK", {"a", ""}},
         {"FIX", {"a", "b", "c"}},
         {"MIN", {"ab", "x-y"}}});
  auto& t = qbqgcom1::vars();
  const auto com = from_file("COM", "COM", 'e');
  const auto r = run(com, true);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(at(t.ssz, com), 3);
  EXPECT_EQ(names(com), (strings{"food", "mnfcs", "svces"}));
  // A plain name is its own long name. After two colons the long name is the name, one colon and
  // the text; after three it is the text alone.
  EXPECT_EQ(long_names(com), (strings{"food", "mnfcs:manufactures", "services"}));

  struct kase {
    const char* header;
    bool sertab;
    char szst;
    std::int32_t szub;
    const char* message;  // empty: accepted
    const char* status;
  };
  // With sertab true, NUM fails on 1abc, SPC on its space and MIN on the hyphen of x-y, while NUM
  // and SPC pass with sertab false. Duplicates are refused in both modes, and a blank name is
  // refused even in the flexible one. FIX holds 3 names, so it fails for size 4 and passes for 3.
  const std::vector<kase> cases = {
      {"NUM", false, 'e', 0, "", ""},
      {"NUM", true, 'e', 0, "does not begin with a letter.", "E-Illegal element name (QORVA style)"},
      {"SPC", true, 'e', 0, "has a space in its name.", "E-Illegal element name (QORVA style)"},
      {"SPC", false, 'e', 0, "", ""},
      {"DUP", false, 'e', 0, "are the same 'Abc' (ignoring case).", "E-Duplicate names"},
      {"DUP", true, 'e', 0, "are the same 'Abc' (ignoring case).", "E-Duplicate names"},
      {"BLK", false, 'e', 0, "is all blanks.", "E-One name blank"},
      {"FIX", true, 'f', 4, "At header 'FIX' expected 4 names but found 3.", "E-Unexpected number of names"},
      {"FIX", true, 'f', 3, "", ""},
      {"MIN", true, 'e', 0, "contains character \"-\"", "E-Illegal element name (QORVA style)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header) + (c.sertab ? " strict" : " flexible"));
    // A fresh set each time, placed after the sets already done.
    const auto s = from_file(std::string("S") + c.header, c.header, c.szst, c.szub);
    const auto rr = run(s, c.sertab);
    if (std::string(c.status).empty()) {
      EXPECT_FALSE(rr.stopped) << rr.out;
    } else {
      EXPECT_TRUE(rr.stopped);
      EXPECT_NE(rr.out.find(c.message), std::string::npos) << rr.out;
      EXPECT_NE(rr.out.find(c.status), std::string::npos) << rr.out;
      // A refused set leaves the later cases a consistent table.
      at(t.ssz, s) = 0;
      at(t.stadd, s) = 0;
      at(t.stelst, s) = 'u';
      // Counted afresh from the known sets, so that nothing of the refused set stays in the total.
      // After the second case, COM's 3 names and the 2 of the accepted NUM give 5.
      mvinc1::sim().tpstel = 0;
      for (std::int32_t k = 1; k <= t.numst; ++k)
        if (at(t.stelst, k) == 'k' && at(t.ssz, k) > 0) mvinc1::sim().tpstel += at(t.ssz, k);
    }
  }
}

TEST_F(SetsFromFile, AnotherLogicalFileIsOpenedForReading) {
  write({{"COM", {"food"}}});
  // Logical file 2: a second Header Array file.
  const std::string other = dir_.file("other.har");
  // The second file is written on a unit of its own and closed before the run, so qgst has to open
  // it by the name in afn.
  har_test::open_har(1048, other, true);
  std::string wt = "ha";
  krflwt("wr", 1048, wt, errmes);
  putcv(1048, "OTH", fixed_text::pad("p", 12) + fixed_text::pad("q", 12), 12, 2, 1, 2, 12, "", errmes);
  har_test::close_har(1048);
  auto& t = qbqgcom1::vars();
  qbqgcom1::allfl(2, errmes);
  t.numfl = 2;
  at(t.afn, 2) = other;
  const auto s = from_file("OTHER", "OTH", 'e');
  at(t.stelfn, s) = 2;
  const auto r = run(s, true);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(names(s), (strings{"p", "q"}));
  // lfnord was 1 after write(), so the 2 shows that reading switched to the other file.
  EXPECT_EQ(logical_files::vars().lfnord, 2);
}

}  // namespace
