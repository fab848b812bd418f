/*
 * Tests the model's tables (sets, subsets, coefficients, variables, equations, statements, files,
 * mappings) and the small calculations on them. Tables are allocated in the shared qbqgcom1 state
 * and later regrown; some keep their entries then and others start afresh, and the tests pin down
 * which. Counts such as numst and numvc are set by hand after allocation, because the calculations
 * go by them and not by the capacities. The fixture resets the state before and after each test,
 * and expected stops run inside run_captured.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"
#include "tables/allocator_probe.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"

namespace {

using table_store::at;
using test_support::run_captured;

class ModelTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // Built from the hook table before each test, because VariableWorkStoreLayout overwrites the
  // shared qgcvsizi8 hook.
  test_support::keep_table<tables_hooks::table> kept_{tables_hooks::hooks()};
  qbqgcom1::qbqgcom1_state& s = qbqgcom1::vars();
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

// A companion array of another module indexed by set number.
table_store::alloc_array<std::int32_t> g_companion;
// Runs during static initialisation, so the array is registered before the first test starts. A
// set table that grows then takes g_companion along and gives its new entries 77.
const bool g_companion_registered = qbqgcom1::add_set_companion([](table_store::group& grp) {
  grp.add_present(g_companion, std::optional<std::int32_t>(77));
});

TEST_F(ModelTablesTest, SetTablesGetAtLeastOneEntryAndTheirDefaults) {
  // Counts of 0 and -3 are both raised to one entry. ssmpst is one longer than mmnss, 2 here.
  qbqgcom1::allst("p", 0, st_);
  EXPECT_EQ(s.mmnst, 1);
  EXPECT_EQ(at(s.stnamedby, 1), 'u');
  EXPECT_EQ(at(s.ssz, 1), -1);
  qbqgcom1::allss("p", -3, st_);
  EXPECT_EQ(s.mmnss, 1);
  ASSERT_EQ(s.ssmpst->size(), 2u);
  EXPECT_EQ(at(s.ssios, 1), -9653);
  EXPECT_EQ(at(s.ssmpst, 1), -9653);
  EXPECT_EQ(at(s.ssmpst, 2), -9653);  // the entry beyond mmnss too
}

TEST_F(ModelTablesTest, GrowingTheSetCoreGrowsEveryArrayIndexedBySet) {
  qbqgcom1::allst("p", 2, st_);
  // setupeladi8 copies only the first numst starts from stadd, so the count has to be set before
  // that call.
  s.numst = 2;
  at(s.stnam, 1) = "REG";
  at(s.stnam, 2) = "COM";
  at(s.stnamedby, 2) = 's';
  at(s.stadd, 2) = 5;
  at(s.ssz, 1) = 3;
  at(s.ssz, 2) = 4;
  qbqgcom1::setupeladi8(st_);
  g_companion = std::vector<std::int32_t>{8, 9};

  // As the set-intersection routine does when the table is full.
  qbqgcom1::qbalst("d", 2 * s.mmnst + 1, s.mmnst + 1, st_);
  EXPECT_EQ(s.mmnst, 5);
  EXPECT_EQ(at(s.stnam, 1).trimmed(), "REG");
  EXPECT_EQ(at(s.stnam, 2).trimmed(), "COM");
  EXPECT_EQ(at(s.stnamedby, 2), 's');
  EXPECT_EQ(at(s.stadd, 2), 5);
  for (auto* a : {&s.stnam}) EXPECT_EQ((*a)->size(), 5u);
  ASSERT_EQ(s.ssz->size(), 5u);
  EXPECT_EQ(at(s.ssz, 1), 3);
  EXPECT_EQ(at(s.ssz, 2), 4);
  for (int k = 3; k <= 5; ++k) {
    EXPECT_EQ(at(s.stnamedby, k), 'u');
    EXPECT_EQ(at(s.ssz, k), -1);
    EXPECT_EQ(at(s.eladi8, k), 0);
    EXPECT_EQ(at(g_companion, k), 77);
  }
  EXPECT_EQ(s.stist->size(), 5u);
  EXPECT_EQ(at(s.eladi8, 2), 5);
  EXPECT_EQ(at(g_companion, 2), 9);

  // No change when the table is large enough, whatever the action.
  for (const char* action : {"d", "x"}) {
    // The capacity 5 already covers the 4 asked for, and this is tested before the action, so even
    // the unknown "x" does not stop.
    const auto r = run_captured([&] { qbqgcom1::qbalst(action, 4, 4, st_); });
    EXPECT_FALSE(r.stopped) << action;
    EXPECT_EQ(s.mmnst, 5);
    EXPECT_EQ(at(s.ssz, 2), 4);
  }
  // The run-time allocator re-creates its fields: every size unknown again.
  qbqgcom1::allst("d", 6, st_);
  EXPECT_EQ(s.mmnst, 6);
  EXPECT_EQ(at(s.stnam, 2).trimmed(), "COM");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(at(s.ssz, k), -1);
  // The companion belongs to the test and not to the qbqgcom1 state, so it is released here rather
  // than left to the reset.
  g_companion.reset();
}

TEST_F(ModelTablesTest, GrowingTheSubsetCoreGrowsTheSubsetPositions) {
  qbqgcom1::allss("p", 2, st_);
  at(s.ssltsn, 2) = 3;
  at(s.ssios, 2) = 4;
  at(s.ssmpst, 2) = 11;
  qbqgcom1::qbalss("d", 5, 3, st_);
  EXPECT_EQ(s.mmnss, 5);
  EXPECT_EQ(at(s.ssltsn, 2), 3);
  ASSERT_EQ(s.ssios->size(), 5u);
  ASSERT_EQ(s.ssmpst->size(), 6u);
  EXPECT_EQ(at(s.ssios, 2), 4);
  EXPECT_EQ(at(s.ssmpst, 2), 11);
  for (int k = 3; k <= 6; ++k) EXPECT_EQ(at(s.ssmpst, k), -9653);
}

TEST_F(ModelTablesTest, SecondFirstAllocationStops) {
  struct row {
    const char* tag;
    void (*alloc)(std::string&);
  };
  // The messages name the core that refuses, so a stop in allst is reported as QBALST.
  const row rows[] = {
      {"(ERROR RETURN FROM ROUTINE:QBALST)", [](std::string& e) { qbqgcom1::allst("p", 3, e); }},
      {"(ERROR RETURN FROM ROUTINE:QBALSS)", [](std::string& e) { qbqgcom1::allss("p", 3, e); }},
      {"(ERROR RETURN FROM ROUTINE:QBQGALCS)", [](std::string& e) { qbqgcom1::allcs(3, e); }},
      {"(ERROR RETURN FROM ROUTINE:QBQGALVC)", [](std::string& e) { qbqgcom1::allvc(3, e); }},
  };
  for (const row& c : rows) {
    reset_run_state();
    c.alloc(st_);
    const auto r = run_captured([&] { c.alloc(st_); });
    EXPECT_TRUE(r.stopped) << c.tag;
    EXPECT_NE(r.out.find(c.tag), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(IOSTAT value is 5014.)"), std::string::npos) << r.out;
  }
  reset_run_state();
  const auto r = run_captured([&] { qbqgcom1::allst("q", 3, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION"), std::string::npos) << r.out;
}

TEST_F(ModelTablesTest, PostSimulationLetterOfASet) {
  qbqgcom1::allst("p", 3, st_);
  at(s.stpostsim, 1) = 'y';
  at(s.stpostsim, 2) = 'n';
  at(s.stpostsim, 3) = ' ';
  EXPECT_TRUE(qbqgcom1::stispostsim(1, st_));
  EXPECT_FALSE(qbqgcom1::stispostsim(2, st_));
  // The blank is neither 'y' nor 'n', so the call stops. run_captured returns after the stop, and
  // the status text left in st_ can still be compared.
  const auto r = run_captured([&] { qbqgcom1::stispostsim(3, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:STIsPostsim)"), std::string::npos) << r.out;
  EXPECT_EQ(st_.substr(0, 39), "E-Unexpected STPOSTSIM for small set:  ");
}

TEST_F(ModelTablesTest, EightByteElementStartsFollowTheCurrentTable) {
  qbqgcom1::allst("p", 4, st_);
  s.numst = 2;
  at(s.stadd, 1) = 1;
  at(s.stadd, 2) = 7;
  at(s.stadd, 3) = 99;  // beyond numst: not copied
  qbqgcom1::setupeladi8(st_);
  // A second call has to copy again into the existing array: entry 2 becomes 8, while those beyond
  // numst = 2 stay 0.
  at(s.stadd, 2) = 8;
  qbqgcom1::setupeladi8(st_);
  EXPECT_EQ(*s.eladi8, (std::vector<std::int64_t>{1, 8, 0, 0}));
  qbqgcom1::dealleladi8(st_);
  EXPECT_FALSE(s.eladi8.has_value());
  qbqgcom1::dealleladi8(st_);
}

TEST_F(ModelTablesTest, CoefficientDefaultsAndMultipliers) {
  qbqgcom1::allst("p", 3, st_);
  at(s.ssz, 1) = 4;
  at(s.ssz, 2) = 5;
  at(s.ssz, 3) = 6;
  qbqgcom1::allcs(2, st_);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(at(s.cssize, k), -1);
    EXPECT_FALSE(at(s.csisallocated, k));
    EXPECT_FALSE(at(s.csucisallocated, k));
    EXPECT_EQ(at(s.cschwkst, k), 0);
  }
  EXPECT_EQ(s.ucwkst->size(), 3u);
  const std::vector<std::int32_t> csstn{1, 2, 3};
  // Coefficient 1 has three argument sets, from position 1 of csstn. Coefficient 2 has none, so
  // its start 4 lies just past the list and is not used.
  at(s.csnind, 1) = 3;
  at(s.csstnp, 1) = 1;
  at(s.csnind, 2) = 0;
  at(s.csstnp, 2) = 4;
  qbqgcom1::set_cs_multipliers(1, csstn);
  qbqgcom1::set_cs_multipliers(2, csstn);
  // The multiplier of an argument is the product of the sizes before it: 1, 4, 4 x 5 = 20. After
  // the third it stays 20; the size 6 enters csdim only.
  const std::int64_t mult1[] = {1, 4, 20, 20, 20, 20, 20};
  const std::int32_t dim1[] = {4, 5, 6, 1, 1, 1, 1};
  for (int k = 1; k <= 7; ++k) {
    // Both arrays are 2 coefficients by 7 arguments, stored by column: coefficient 1, argument 3
    // is element 0 + 2 x 2 = 4.
    EXPECT_EQ((*s.csmult)[static_cast<std::size_t>(2 * (k - 1))], mult1[k - 1]) << k;
    EXPECT_EQ((*s.csdim)[static_cast<std::size_t>(2 * (k - 1))], dim1[k - 1]) << k;
    EXPECT_EQ((*s.csmult)[static_cast<std::size_t>(1 + 2 * (k - 1))], 1) << k;
    EXPECT_EQ((*s.csdim)[static_cast<std::size_t>(1 + 2 * (k - 1))], 1) << k;
  }
  std::int64_t pos = 0;
  // The position is 1 + (2-1) x 1 + (3-1) x 4 + (4-1) x 20 = 70. Arguments past the third are 1
  // and add nothing. Coefficient 2 has no arguments, so the fives passed for it are ignored.
  qbqgcom1::csarrpos(1, {2, 3, 4, 1, 1, 1, 1}, pos, st_);
  EXPECT_EQ(pos, 2 + 2 * 4 + 3 * 20);
  qbqgcom1::csarrpos(2, {5, 5, 5, 5, 5, 5, 5}, pos, st_);
  EXPECT_EQ(pos, 1);
}

TEST_F(ModelTablesTest, CoefficientCoreKeepsEveryFieldOnGrowth) {
  qbqgcom1::qbqgalcs("p", 2, st_);
  at(s.csnam, 2) = "SALES";
  at(s.csow, 2) = true;
  at(s.csnind, 2) = 3;
  qbqgcom1::qbqgalcs("d", 4, st_);
  EXPECT_EQ(s.mmncs, 4);
  EXPECT_EQ(at(s.csnam, 2).trimmed(), "SALES");
  EXPECT_TRUE(at(s.csow, 2));
  EXPECT_FALSE(at(s.csow, 3));
  EXPECT_EQ(at(s.csnind, 2), 3);
}

TEST_F(ModelTablesTest, VariableWorkStoreLayout) {
  qbqgcom1::allvc(3, st_);
  s.numvc = 3;
  at(s.vcstat, 1) = 'c';
  at(s.vcstat, 2) = 's';
  at(s.vcstat, 3) = 'b';
  tables_hooks::hooks().qgcvsizi8 = [](std::string_view kind, std::int32_t v, termination::status_ref) -> std::int64_t {
    EXPECT_EQ(kind, "vc");
    return v == 1 ? 10 : v == 2 ? 7 : 4;
  };
  // Variable 1 starts at 1. Variable 2 has status 's' and takes no room, so it gets 0 and its size
  // 7 is left out. Variable 3 starts at 1 + 10 = 11, and the extra last entry, 11 + 4 = 15, is the
  // first free position.
  qbqgcom1::setupvcwkst(st_);
  EXPECT_EQ(*s.vcwkst, (std::vector<std::int32_t>{1, 0, 11, 15}));

  // Sums beyond a 4-byte position are refused.
  tables_hooks::hooks().qgcvsizi8 = [](std::string_view, std::int32_t, termination::status_ref) -> std::int64_t {
    return 2000000000;
  };
  at(s.vcstat, 2) = 'c';
  // All three variables take room now. The second would start at 2000000001, which still fits 4
  // bytes, but the next start, 4000000001, is above 2147483647.
  const auto r = run_captured([&] { qbqgcom1::setupvcwkst(st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Variable work store too large"), std::string::npos) << r.out;
}

TEST_F(ModelTablesTest, NoVariablesStillGiveTheStoreStart) {
  qbqgcom1::allvc(1, st_);
  s.numvc = 0;
  qbqgcom1::setupvcwkst(st_);
  EXPECT_EQ(at(s.vcwkst, 1), 1);
}

TEST_F(ModelTablesTest, VariablePositionFromArguments) {
  qbqgcom1::allst("p", 2, st_);
  at(s.ssz, 1) = 4;
  at(s.ssz, 2) = 5;
  qbqgcom1::allvc(1, st_);
  at(s.vcnind, 1) = 2;
  at(s.vcstnp, 1) = 1;
  qbqgcom1::set_vc_multipliers(1, std::vector<std::int32_t>{1, 2});
  std::int64_t pos = 0;
  // Only the first vcnind = 2 arguments count, and the zeros after them are ignored: 1 + (2-1) x 1
  // + (3-1) x 4 = 10.
  qbqgcom1::vcarrpos(1, {2, 3, 0, 0, 0, 0, 0}, pos, st_);
  EXPECT_EQ(pos, 10);
}

TEST_F(ModelTablesTest, LoopIndicesAndEnclosingLoops) {
  qbqgcom1::allig(20, st_);
  at(s.igtbn, 3) = 1;
  at(s.igtbn, 5) = 2;
  const std::vector<fixed_text::text<12>> innam{"i", "J", "abcdefghijkl"};
  bool is = true;
  std::int32_t in = 0, sn = 0, ln = 0;
  // "i" is a known index, but no loop is on the stack yet. is starts as true and the numbers as 0,
  // which shows that the call itself sets false and -1.
  qbqgcom1::indexisloopindex2("i", 3, innam, is, in, sn, ln, st_);
  EXPECT_FALSE(is);
  EXPECT_EQ(in, -1);
  EXPECT_EQ(sn, -1);
  EXPECT_EQ(ln, -1);

  qbqgcom1::tploopig outer{3, 'b', 2, 7, 12};
  qbqgcom1::tploopig inner{5, 'b', 2, 8, 9};
  qbqgcom1::tploopig third{6, 'b', 3, 4, 8};
  ASSERT_TRUE(qbqgcom1::push_loopig(outer, st_));
  ASSERT_TRUE(qbqgcom1::push_loopig(inner, st_));
  ASSERT_TRUE(qbqgcom1::push_loopig(third, st_));
  // "J" is index 2, found without regard to case. Both outer and inner run over it, and the one
  // pushed first is taken, with set 7. ln comes from igtbn at that loop's statement 3, hence 1.
  qbqgcom1::indexisloopindex2("j", 3, innam, is, in, sn, ln, st_);
  EXPECT_TRUE(is);
  EXPECT_EQ(in, 2);
  EXPECT_EQ(sn, 7);  // the outer loop
  EXPECT_EQ(ln, 1);
  // Names are compared on their first 12 characters, so the 14 given here match the third index.
  qbqgcom1::indexisloopindex("ABCDEFGHIJKLMN", 3, innam, is, in, sn, st_);
  EXPECT_TRUE(is);
  EXPECT_EQ(sn, 4);

  // The list of loops is separate from the stack: it holds starts ('b') and ends ('e') in
  // statement order, each with its partner's statement. These loops span statements 3 to 12, 5 to
  // 9 and 15 to 18.
  qbqgcom1::add_loopig(outer, st_);
  qbqgcom1::add_loopig(inner, st_);
  qbqgcom1::add_loopig({9, 'e', 2, 8, 5}, st_);
  qbqgcom1::add_loopig({12, 'e', 2, 7, 3}, st_);
  qbqgcom1::add_loopig({15, 'b', 1, 7, 18}, st_);
  EXPECT_EQ(qbqgcom1::enclosing_loop_start_igno(2), 2);
  // Statement 7 lies in both nested loops and gets the start of the outermost, 3. Statements
  // outside the loops, 2 and 13, get their own number back.
  EXPECT_EQ(qbqgcom1::enclosing_loop_start_igno(7), 3);
  EXPECT_EQ(qbqgcom1::enclosing_loop_start_igno(13), 13);
  EXPECT_EQ(qbqgcom1::enclosing_loop_start_igno(16), 15);
}

TEST_F(ModelTablesTest, LoopTablesRefuseEntriesBeyondTheirCapacity) {
  for (int i = 0; i < qbqgcom1::dimloopigarray; ++i) ASSERT_TRUE(qbqgcom1::add_loopig({i + 1, 'b'}, st_));
  // The table is filled to exactly 600 entries first; the refused one must leave the counter as it
  // was.
  const auto r = run_captured([&] { qbqgcom1::add_loopig({601, 'b'}, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(s.numloopig, 600);
  for (int i = 0; i < qbqgcom1::dimloopigstack; ++i) ASSERT_TRUE(qbqgcom1::push_loopig({i + 1, 'b'}, st_));
  const auto r2 = run_captured([&] { qbqgcom1::push_loopig({501, 'b'}, st_); });
  EXPECT_TRUE(r2.stopped);
  EXPECT_EQ(s.toploopigstack, 500);
}

TEST_F(ModelTablesTest, MissingSubmatrixStops) {
  s.sminfo = std::vector<qbqgcom1::tpsubmatinfo>{{2, 1}, {3, 1}, {3, 1}};
  s.numsm = 3;
  std::int32_t smno = 0;
  // The arguments come in the opposite order to the fields: (1, 3) matches {3, 1}. Entries 2 and 3
  // are equal, and the first is returned.
  qbqgcom1::findsmno(1, 3, smno, st_);
  EXPECT_EQ(smno, 2);
  const auto r = run_captured([&] { qbqgcom1::findsmno(2, 2, smno, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Did not find SMNO"), std::string::npos) << r.out;
}


TEST_F(ModelTablesTest, MappingTableAndItsPool) {
  qbqgcom1::qgallmf("p", 0, st_);
  EXPECT_EQ(s.mmnmf, 1);
  EXPECT_EQ(at(s.mfskippos, 1), -1);
  bool found = true;
  std::int32_t mfno = 5;
  // One entry is allocated but none is in use, so the search fails. found and mfno start as true
  // and 5 to show that the call sets both.
  qbqgcom1::findmfnumber(1, 2, "q", found, mfno, st_);
  EXPECT_FALSE(found);
  EXPECT_EQ(mfno, 0);

  qbqgcom1::qbalmf("d", 3, 3, st_);
  s.nummf = 3;
  const std::int32_t dom[] = {1, 1, 1}, cod[] = {2, 2, 2};
  const char kind[] = {'m', 'q', 'q'};
  for (int k = 1; k <= 3; ++k) {
    at(s.mfdomain, k) = dom[k - 1];
    at(s.mfcodomain, k) = cod[k - 1];
    at(s.mfneededforqgormv, k) = kind[k - 1];
  }
  // The three mappings join the same sets and differ only in their letter. "q" fits entries 2 and
  // 3 and gives the first of them; "m" gives entry 1.
  qbqgcom1::findmfnumber(1, 2, "q", found, mfno, st_);
  EXPECT_TRUE(found);
  EXPECT_EQ(mfno, 2);
  qbqgcom1::findmfnumber(1, 2, "m", found, mfno, st_);
  EXPECT_EQ(mfno, 1);
  // Large enough: nothing changes.
  qbqgcom1::qbalmf("d", 2, 2, st_);
  EXPECT_EQ(s.mmnmf, 3);
  EXPECT_EQ(at(s.mfneededforqgormv, 3), 'q');

  qbqgcom1::qgallmfval("p", 4, st_);
  EXPECT_EQ(*s.mfvaluesarray, (std::vector<std::int32_t>{-1, -1, -1, -1}));
  at(s.mfvaluesarray, 1) = 7;
  at(s.mfvaluesarray, 2) = 8;
  at(s.mfvaluesarray, 3) = 9;
  // Only positions up to topmfvaluesarray count as used. The 9 in position 3 is therefore lost in
  // the growth to 6 and becomes -1; shrinking to 1 also lowers the top to 1.
  s.topmfvaluesarray = 2;
  qbqgcom1::qgallmfval("d", 6, st_);
  EXPECT_EQ(*s.mfvaluesarray, (std::vector<std::int32_t>{7, 8, -1, -1, -1, -1}));
  EXPECT_EQ(s.topmfvaluesarray, 2);
  qbqgcom1::qgallmfval("d", 1, st_);  // smaller: only what fits
  EXPECT_EQ(*s.mfvaluesarray, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(s.topmfvaluesarray, 1);
  const auto r = run_captured([&] { qbqgcom1::qgallmfval("x", 1, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION"), std::string::npos);
}

TEST_F(ModelTablesTest, WriteTableEntriesAreCountedAndCapped) {
  qbqgcom1::qgalwr(3, st_);
  s.numwr = 3;
  at(s.wrtabletype, 1) = 'n';
  at(s.numcvwritetable, 1) = 50;
  at(s.wrtabletype, 2) = 't';
  at(s.numcvwritetable, 2) = 4;
  at(s.wrtabletype, 3) = 't';
  at(s.numcvwritetable, 3) = 6;
  // Only entries of type 't' are summed, 4 + 6; the 50 of the 'n' entry stays out.
  ASSERT_TRUE(qbqgcom1::compute_totcvwritetable(st_));
  EXPECT_EQ(s.totcvwritetable, 10);
  // 4 + 9997 = 10001 is refused, and the total worked out before stays in place.
  at(s.numcvwritetable, 3) = 9997;
  const auto r = run_captured([&] { qbqgcom1::compute_totcvwritetable(st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(s.totcvwritetable, 10);
}

TEST_F(ModelTablesTest, FileAndReadTablesGetTheirDefaults) {
  qbqgcom1::allfl(2, st_);
  qbqgcom1::qgalrd(2, st_);
  EXPECT_EQ(*s.flrls, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(*s.fltempcopy, (std::vector<char>{'n', 'n'}));
  EXPECT_EQ(s.afn->size(), 18u);
  EXPECT_TRUE(at(s.rdlnm, 2).blank());
  EXPECT_EQ(*s.rddrls, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(s.rdarg->size(), 14u);
  // The short-form core frees and allocates again under "d".
  at(s.fltyp, 1) = "old";
  qbqgcom1::qbalfl("d", 4, st_);
  EXPECT_EQ(s.mmnfl, 4);
  EXPECT_TRUE(at(s.fltyp, 1).blank());
}

TEST_F(ModelTablesTest, StatementAndEquationTables) {
  qbqgcom1::allig(4, st_);
  s.numig = 3;
  at(s.ncsrig, 1) = 2;
  at(s.ncsrig, 2) = 0;
  at(s.ncsrig, 3) = 3;
  // A statement's list starts after those before it: 1, 1 + 2 = 3, 3 + 0 = 3, 3 + 3 = 6. An empty
  // list shares its start with the next one, and numig + 1 gives the position just past the last
  // list.
  EXPECT_EQ(qbqgcom1::csrig_start(1), 1);
  EXPECT_EQ(qbqgcom1::csrig_start(2), 3);
  EXPECT_EQ(qbqgcom1::csrig_start(3), 3);
  EXPECT_EQ(qbqgcom1::csrig_start(4), 6);
  qbqgcom1::alleq(3, st_);
  s.numeq = 3;
  const std::int32_t nind[] = {2, 0, 1};
  const char stat[] = {'c', 'x', 'c'};
  for (int e = 1; e <= 3; ++e) {
    at(s.eqnind, e) = nind[e - 1];
    at(s.eqstat, e) = stat[e - 1];
    at(s.eqnam, e) = "E" + std::to_string(e);
  }
  qbqgcom1::compute_eqstnp();
  EXPECT_EQ(*s.eqstnp, (std::vector<std::int32_t>{1, 3, 3}));
  // Equations with status 'c' are taken, here 1 and 3, so E3 becomes the second of two. ceqrinfo
  // has 4 numbers for each, 2 x 4 = 8.
  qbqgcom1::setup_condensed_equations(4, st_);
  EXPECT_EQ(s.numceq, 2);
  EXPECT_EQ(at(s.ceqnam, 2).trimmed(), "E3");
  ASSERT_EQ(s.ceqrinfo->size(), 8u);
  EXPECT_EQ(at(s.ceqrinfo, 8), -1.0f);
}

TEST_F(ModelTablesTest, SlowestSubmatricesFillInTurnThenReplaceTheSmallest) {
  // The ten places fill in order while the smallest time is tracked with its position, counted
  // from 1 although the array itself is indexed from 0.
  for (int i = 1; i <= 10; ++i) qbqgcom1::record_submatrix_time(i, 1, static_cast<float>(i));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.smtopcpuinfo[static_cast<std::size_t>(i - 1)].vcno, i);
  EXPECT_EQ(s.minsmtopcpupos, 1);
  EXPECT_EQ(s.minsmtopcputime, 1.0f);
  qbqgcom1::record_submatrix_time(11, 1, 1.0f);  // equal to the minimum: not entered
  EXPECT_EQ(s.smtopcpuinfo[0].vcno, 1);
  // 5.5 beats the smallest time, 1.0, and takes its place; the smallest has to be found again and
  // is now 2.0 in place 2.
  qbqgcom1::record_submatrix_time(12, 1, 5.5f);
  EXPECT_EQ(s.smtopcpuinfo[0].vcno, 12);
  EXPECT_EQ(s.minsmtopcpupos, 2);
  EXPECT_EQ(s.minsmtopcputime, 2.0f);
}


TEST_F(ModelTablesTest, ValueHolderOfOneCoefficient) {
  qbqgcom1::allst("p", 2, st_);
  at(s.ssz, 1) = 4;
  at(s.ssz, 2) = 5;
  qbqgcom1::allcs(2, st_);
  s.numcs = 2;
  at(s.cstp, 1) = 'r';
  at(s.csnind, 1) = 2;
  at(s.csstnp, 1) = 1;
  const std::vector<std::int32_t> csstn{1, 2};
  // The value services size it from the model tables' argument sets.
  table::vars().csstn = csstn;
  // The size is the product of the argument sets, 4 x 5 = 20. The call also sets the multipliers:
  // element 2 of csmult belongs to coefficient 1, argument 2.
  qbqgcom1::all1mvvec("p", true, true, 1, csstn, 2.5, st_);
  EXPECT_TRUE(at(s.csisallocated, 1));
  EXPECT_EQ(at(s.cssize, 1), 20);
  ASSERT_TRUE(at(s.mvsinglevectargetarr, 1).vector.has_value());
  EXPECT_EQ(at(s.mvsinglevectargetarr, 1).vector->size(), 20u);
  EXPECT_EQ(at(s.mvsinglevectargetarr, 1).vector->at(19), 2.5f);
  EXPECT_EQ((*s.csmult)[2], 4);  // (1, 2)
  // "p" on an allocated coefficient does nothing; "d" without allocation stops.
  qbqgcom1::all1mvvec("p", true, false, 1, csstn, 2.5, st_);
  EXPECT_EQ(at(s.mvsinglevectargetarr, 1).vector->at(0), 2.5f);
  // Coefficient 1 still has its holder here. After the stop both flag and vector are gone, so the
  // call releases the holder before it stops.
  const auto r = run_captured([&] { qbqgcom1::all1mvvec("d", false, false, 1, csstn, std::nullopt, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Expect ThisCSNO to be allocated"), std::string::npos) << r.out;
  EXPECT_FALSE(at(s.csisallocated, 1));
  EXPECT_FALSE(at(s.mvsinglevectargetarr, 1).vector.has_value());
}

// The model compiler's cores of the statement, equation, formula, update,
// variable, coefficient and display tables: sizes, arrays and what a growth
// keeps.
TEST_F(ModelTablesTest, CompilerCoresOfTheModelTables) {
  using test_support::allocator_row;
  using test_support::on_growth;
  using test_support::probe;
  using fn3 = void (*)(std::string_view, std::int32_t, std::int32_t, termination::status_ref);
  using fn2 = void (*)(std::string_view, std::int32_t, termination::status_ref);
  auto three = [this](fn3 f) {
    return [f, this](std::string_view a, std::int32_t d, std::int32_t m) { f(a, d, m, st_); };
  };
  // These cores take no least size, so the third number is dropped. They are the same four that
  // are marked as renewing their arrays on growth.
  auto two = [this](fn2 f) {
    return [f, this](std::string_view a, std::int32_t d, std::int32_t) { f(a, d, st_); };
  };
  // The QBALCS row has to spell out keeps because the routine name after it is given by position.
  const std::vector<allocator_row> rows = {
      {"QBALIG", three(qbqgcom1::qbalig), [&] { return s.mmnig; },
       {probe("igtp", s.igtp), probe("iglno", s.iglno), probe("igsc", s.igsc), probe("igec", s.igec),
        probe("igtbn", s.igtbn), probe("igpostsim", s.igpostsim), probe("ncsrig", s.ncsrig),
        probe("igsyer", s.igsyer), probe("igsmer", s.igsmer), probe("igiskw", s.igiskw), probe("igcno", s.igcno),
        probe("igendlno", s.igendlno), probe("igendcno", s.igendcno), probe("igslineqn", s.igslineqn),
        probe("igelineqn", s.igelineqn)}},
      {"QBACRG", three(qbqgcom1::qbacrg), [&] { return s.dcsrig; }, {probe("csrig", s.csrig)}},
      {"QBALEQ", two(qbqgcom1::qbaleq), [&] { return s.mmneq; },
       {probe("eqnam", s.eqnam), probe("eqnind", s.eqnind), probe("eqstnp", s.eqstnp), probe("eqign", s.eqign),
        probe("eqstat", s.eqstat), probe("eqlb", s.eqlb), probe("eqsm", s.eqsm), probe("eqnsubmat", s.eqnsubmat),
        probe("eqorig", s.eqorig), probe("eqendename_lno", s.eqendename_lno),
        probe("eqendename_cno", s.eqendename_cno), probe("eqendformula_lno", s.eqendformula_lno),
        probe("eqendformula_cno", s.eqendformula_cno), probe("eqhomotopycsno", s.eqhomotopycsno)},
       on_growth::renews},
      {"QBAEST", three(qbqgcom1::qbaest), [&] { return s.mmestn; }, {probe("eqstn", s.eqstn)}},
      {"QBALFM", three(qbqgcom1::qbalfm), [&] { return s.mmnfm; },
       {probe("fmlscs", s.fmlscs), probe("fmlscn", s.fmlscn), probe("fmncsi", s.fmncsi), probe("fmcsip", s.fmcsip),
        probe("fminit", s.fminit), probe("fmastp", s.fmastp), probe("fmtp", s.fmtp), probe("fmlb", s.fmlb),
        probe("fmsm", s.fmsm), probe("fmhasras", s.fmhasras), probe("fminitwrudv", s.fminitwrudv),
        probe("fminitwrudvfileno", s.fminitwrudvfileno), probe("fminitwrudvheader", s.fminitwrudvheader),
        probe("fminitwrudvlongname", s.fminitwrudvlongname), probe("fmsizelhsmapinfo", s.fmsizelhsmapinfo),
        probe("fmhasrandom", s.fmhasrandom), probe("fmloopcontrolloopindex", s.fmloopcontrolloopindex),
        probe("fmloopcontrolchecktype", s.fmloopcontrolchecktype),
        probe("fmloopcontrolloopigno", s.fmloopcontrolloopigno)}},
      {"QBACVU", three(qbqgcom1::qbacvu), [&] { return s.mmncvu; }, {probe("udcvi", s.udcvi)}},
      {"QBALUD", two(qbqgcom1::qbalud), [&] { return s.mmnud; },
       {probe("udlscn", s.udlscn), probe("udncvi", s.udncvi), probe("udcvip", s.udcvip), probe("udtp", s.udtp),
        probe("udastp", s.udastp), probe("udlscs", s.udlscs)},
       on_growth::renews},
      {"QBALVC", two(qbqgcom1::qbalvc), [&] { return s.mmnvc; },
       {probe("vcnam", s.vcnam), probe("vctp", s.vctp), probe("vclsbn", s.vclsbn), probe("vcbseq", s.vcbseq),
        probe("vcbsor", s.vcbsor), probe("vcsm", s.vcsm)},
       on_growth::renews},
      // The shared core refuses a second "p" before the extension's arrays.
      {"QBALCS", three(qbqgcom1::qbalcs), [&] { return s.mmncs; },
       {probe("csnam", s.csnam), probe("cssm", s.cssm), probe("cslsbn", s.cslsbn), probe("cslmdn", s.cslmdn)},
       on_growth::keeps, "QBQGALCS"},
      {"QBALDS", two(qbqgcom1::qbalds), [&] { return s.mmnds; },
       {probe("dslb", s.dslb), probe("dscsn", s.dscsn), probe("dsastp", s.dsastp), probe("dssm", s.dssm),
        probe("dsarg", s.dsarg, qbqgcom1::max_args), probe("dsseteltisin", s.dsseteltisin, qbqgcom1::max_args)},
       on_growth::renews},
  };
  for (const auto& r : rows) test_support::check_allocator(r, [] { reset_run_state(); });
  // The statement core leaves the run-time statement flags alone.
  reset_run_state();
  qbqgcom1::qbalig("p", 3, 3, st_);
  EXPECT_FALSE(s.doig.has_value());
  EXPECT_FALSE(s.igdone.has_value());
}

TEST_F(ModelTablesTest, StringWorkStoreGrowsKeepingItsUsedPart) {
  s.mvstrwork = std::vector<char>{'a', 'b', 'c', 'd', 'e', 'f'};
  s.dimmvstrwork = 6;
  s.topmvstrwork = 4;
  // Only the 4 characters up to topmvstrwork must survive; 'e' and 'f' lie beyond the used part.
  qbqgcom1::incsizemvstrwork(10, st_);
  EXPECT_EQ(s.dimmvstrwork, 10);
  ASSERT_EQ(s.mvstrwork->size(), 10u);
  EXPECT_EQ(std::string(s.mvstrwork->begin(), s.mvstrwork->begin() + 4), "abcd");
  // Down to no characters: one is allocated, the size variable says 0.
  qbqgcom1::incsizemvstrwork(0, st_);
  EXPECT_EQ(s.dimmvstrwork, 0);
  ASSERT_EQ(s.mvstrwork->size(), 1u);
  EXPECT_EQ(s.mvstrwork->front(), 'a');
  // A store never allocated cannot be freed.
  reset_run_state();
  const auto r = run_captured([&] { qbqgcom1::incsizemvstrwork(5, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(IOSTAT value is 1.)"), std::string::npos) << r.out;
}

}  // namespace
