/*
 * Checks the routines that add, name and look up entries in the model's tables, and the allocators
 * that size those tables. The tables are module variables reached through vars(), so a test sets
 * counts and entries directly, calls a routine and reads the result from the same variables.
 * Because that state is shared, reset_run_state() runs before and after each test. Entries count
 * from 1, and a table has to be allocated before its entries are set. Refusals are seen as stops
 * caught by run_captured.
 */
#include "tables/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"
#include "tables/allocator_probe.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using table_store::at;
using test_support::run_captured;
using test_support::probe;

class TableModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // A model of `n` sets named by `names`, with the expression tables at the
  // set table's size and no subsets.
  void model(const std::vector<std::string>& names, std::int32_t mmnst) {
    // The set table comes first, since the expression tables below take their size from s.mmnst.
    qbqgcom1::allst("p", mmnst, st_);
    qbqgcom1::allss("p", 1, st_);
    qgbas1::qgantermssetexp(s.mmnst, st_);
    qgbas1::qganumsetsingleton(s.mmnst, st_);
    qgbas1::qgasetexparray(1, st_);
    // The count is set by hand to the number of names; adding a set puts it at numst + 1.
    s.numst = static_cast<std::int32_t>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      // The vector counts from 0 and the table from 1, hence k + 1.
      at(s.stnam, static_cast<std::int64_t>(k + 1)) = names[k];
      at(s.stelst, static_cast<std::int64_t>(k + 1)) = 'f';
    }
  }
  // References to the module variables, so the tests see changes made by the routines, including
  // replaced arrays, without fetching them again.
  qbqgcom1::qbqgcom1_state& s = qbqgcom1::vars();
  qgbas1::qgbas1_state& b = qgbas1::vars();
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(TableModuleTest, IntersectionSetsAreNamedLabelledAndFoundInOrder) {
  model({"A", "B", "REG", "D", "COMM"}, 5);  // full: adding grows every set-indexed array
  table::qbaddsetint(3, 5, st_);
  EXPECT_EQ(s.numst, 6);
  // The new maximum is 2 x 5 + 1 = 11 and not just the 6 needed, which leaves room for further
  // sets.
  EXPECT_EQ(s.mmnst, 11);
  // The name is put together from the two set numbers, 3 and 5, in the order of the arguments.
  EXPECT_EQ(at(s.stnam, 6).trimmed(), "S3INTS5");
  EXPECT_EQ(at(s.stlb, 6).trimmed(), "Intersection of set 3 \"REG\" and set 5 \"COMM\"");
  EXPECT_EQ(at(s.stnamedby, 6), 's');
  EXPECT_EQ(at(s.stelst, 6), 'E');
  EXPECT_EQ(at(s.stiscn, 6), -150);
  EXPECT_EQ(at(s.ssz, 6), -1);
  // The array of term counts belongs to another module but is indexed by set, so it has to grow
  // along with the set table.
  ASSERT_EQ(b.ntermssetexp->size(), 11u);
  EXPECT_EQ(at(b.ntermssetexp, 6), 3);
  // Set 7 does not exist yet; its entry came with the enlargement and must hold the default.
  EXPECT_EQ(at(b.ntermssetexp, 7), 0);
  // The three terms of set 6 lie one after the other: the two set numbers with a negative entry
  // between them, which cannot be mistaken for a set number.
  EXPECT_EQ(at(b.setexparray, 1), 3);
  EXPECT_EQ(at(b.setexparray, 2), -4);
  EXPECT_EQ(at(b.setexparray, 3), 5);
  // An intersection is a subset of both its sets, so two relations are added: 6 in 3 and 6 in 5.
  EXPECT_EQ(s.numss, 2);
  EXPECT_EQ(at(s.ssltsn, 1), 6);
  EXPECT_EQ(at(s.ssbgsn, 1), 3);
  EXPECT_EQ(at(s.ssbgsn, 2), 5);
  EXPECT_EQ(at(s.sstp, 2), 'e');
  EXPECT_EQ(s.ssmpst->size(), static_cast<std::size_t>(s.mmnss) + 1);
  bool found = false;
  // Starts at a value the routine is not expected to give, so that 6 and later 0 must come from
  // it.
  std::int32_t no = -1;
  table::qbfindsetint(3, 5, found, no, st_);
  EXPECT_TRUE(found);
  EXPECT_EQ(no, 6);
  // The lookup depends on the order of the arguments: 5 and 3 would have the same elements, but
  // only 3 and 5 was added. The number is then set to 0.
  table::qbfindsetint(5, 3, found, no, st_);
  EXPECT_FALSE(found);
  EXPECT_EQ(no, 0);
}

TEST_F(TableModuleTest, TakenNamesFallBackToSystemNames) {
  // Sets 2 and 7 would give S2INTS7, which is taken by set 1 in lower case, so names are compared
  // without regard to case. SYS1 is taken too, and SYS2 is the first one free. With room for 20
  // sets nothing has to grow, and the new set is number 9.
  model({"s2ints7", "b", "c", "d", "e", "f", "g", "SYS1"}, 20);
  table::qbaddsetint(2, 7, st_);
  EXPECT_EQ(at(s.stnam, 9).trimmed(), "SYS2");
  // The result goes into a text of 12 blanks and is compared without its trailing blanks.
  std::string name(12, ' ');
  std::vector<fixed_text::text<12>> names{"SYS1"};
  table::qbfindsyssetname(1, 1, names, name, st_);
  EXPECT_EQ(fixed_text::trim_right(name), "SYS2");
}

TEST_F(TableModuleTest, MappingsAreAddedOncePerKind) {
  // Starting with no room at all makes the first addition enlarge the table.
  qbqgcom1::qgallmf("p", 0, st_);
  table::qbaddmf("q", 1, 2, st_);
  // The same kind and the same two sets again: the mapping is found and the count stays at 1.
  table::qbaddmf("q", 1, 2, st_);
  EXPECT_EQ(s.nummf, 1);
  // The kind is part of what identifies a mapping, so the same two sets under "m" make a second
  // one.
  table::qbaddmf("m", 1, 2, st_);
  EXPECT_EQ(s.nummf, 2);
  EXPECT_EQ(s.mmnmf, 3);
  EXPECT_EQ(s.mfskippos->size(), 3u);
  // Entry 3 is room without a mapping and holds the default of the enlarged array.
  EXPECT_EQ(at(s.mfskippos, 3), -1);
  const auto r = run_captured([&] { table::qbaddmf("z", 1, 2, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:QBADDMF)"), std::string::npos) << r.out;
}

// The number takes five digits with leading zeros; one too large for them
// shows as five asterisks, as the I5.5 edit descriptor writes it.
TEST_F(TableModuleTest, CodeNamesOfFiveDigitsAtMost) {
  // The count has to reach 100000, because a number above it is refused before a name is made.
  s.numvc = 100000;
  // Set explicitly, since the flag can add "DBL" to a name and change its length.
  table::vars().doubleprechere = false;
  const std::pair<std::int32_t, std::string_view> rows[] = {
      {1, "V00001"}, {99999, "V99999"}, {100000, "V*****"}};
  for (const auto& [no, name] : rows) {
    std::string out(12, ' ');
    std::int32_t len = 0;
    table::qbcdcuvn("vc", no, out, len, st_);
    EXPECT_EQ(fixed_text::trim_right(out), name) << no;
    // The length stays at one letter and five places when asterisks stand in for the digits.
    EXPECT_EQ(len, 6) << no;
  }
}

TEST_F(TableModuleTest, CodeNames) {
  s.numcs = 12;
  s.numvc = 7;
  qbqgcom1::qbqgalcs("p", 12, st_);
  // Coefficient 12 gets the type that may have a double precision name; coefficient 3 gets another
  // type, for the refusal further down.
  at(s.cstp, 12) = 'r';
  at(s.cstp, 3) = 'i';
  struct row {
    const char* kind;
    std::int32_t no;
    bool dbl;
    const char* name;
  };
  const row rows[] = {{"cs", 12, false, "C00012"}, {"cs", 12, true, "C00012DBL"}, {"uc", 1, false, "U00001"},
                      {"vc", 7, false, "V00007"}};
  for (const row& r : rows) {
    table::vars().doubleprechere = r.dbl;
    std::string out(12, ' ');
    std::int32_t len = 0;
    table::qbcdcuvn(r.kind, r.no, out, len, st_);
    EXPECT_EQ(fixed_text::trim_right(out), r.name);
    // One letter and five digits make 6 characters, and "DBL" makes them 9.
    EXPECT_EQ(len, r.dbl ? 9 : 6);
  }
  table::vars().doubleprechere = true;
  std::string out(12, ' ');
  std::int32_t len = 0;
  // With the flag on, coefficient 3 stops the run because of its type 'i'; number 12 with type 'r'
  // was accepted.
  const auto r1 = run_captured([&] { table::qbcdcuvn("cs", 3, out, len, st_); });
  EXPECT_TRUE(r1.stopped);
  // Number 8 is above the count of 7 set at the start.
  const auto r2 = run_captured([&] { table::qbcdcuvn("vc", 8, out, len, st_); });
  EXPECT_TRUE(r2.stopped);
  const auto r3 = run_captured([&] { table::qbcdcuvn("xx", 1, out, len, st_); });
  EXPECT_TRUE(r3.stopped);
}

TEST_F(TableModuleTest, NewEntryDefaults) {
  qbqgcom1::allig(3, st_);
  table::qbnewig(2, st_);
  EXPECT_TRUE(at(s.igtp, 2).blank());
  EXPECT_EQ(at(s.igtbn, 2), -1);
  EXPECT_EQ(at(s.igpostsim, 2), 'n');
  // The array igsc is still absent after the call, so setting the defaults must not depend on it
  // being there.
  EXPECT_FALSE(s.igsc.has_value());
  qbqgcom1::qgalrd(2, st_);
  // Two entries of seven numbers each, 14 in all, hold a 5 so that a default written in the wrong
  // place shows.
  for (int k = 0; k < 14; ++k) (*s.rdarg)[static_cast<std::size_t>(k)] = 5;
  table::qbnewrd(2, st_);
  // The entry number runs fastest: entry 2 has the positions 1, 3, ..., 13 and entry 1 the
  // positions 0, 2, ..., 12. Clearing entry 2 must therefore step by two and leave the fives of
  // entry 1 in place.
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ((*s.rdarg)[static_cast<std::size_t>(1 + 2 * (k - 1))], 0);
    EXPECT_EQ((*s.rdarg)[static_cast<std::size_t>(2 * (k - 1))], 5);
  }
  qbqgcom1::qbqgalcs("p", 2, st_);
  table::qbnewcs(1, st_);
  EXPECT_EQ(at(s.csmptp, 1).view(), "? ");
  EXPECT_EQ(at(s.csvpqtype, 1), 'u');
}

TEST_F(TableModuleTest, CompilerListProtocols) {
  // A: no change when large enough; B: every "d" reallocates keeping contents.
  table::qbaleqoccinfo("p", 3, 3, st_);
  at(table::vars().eqoccinfo, 1) = 9;
  table::qbaleqoccinfo("d", 3, 3, st_);
  EXPECT_EQ(at(table::vars().eqoccinfo, 1), 9);
  table::qbaomt("p", 3, 3, st_);
  at(table::vars().omtvrn, 2) = 4;
  // The size is unchanged, yet the array is allocated again, and the 4 shows that the entry was
  // copied.
  table::qbaomt("d", 3, 3, st_);
  EXPECT_EQ(at(table::vars().omtvrn, 2), 4);
  // Unlike a protocol that returns early when the size is enough, this one refuses an unknown
  // action even at the same size.
  const auto r = run_captured([&] { table::qbaomt("zz", 3, 3, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION"), std::string::npos);
}

// Every entry default of the sets, updates, variables, equations and formulas
// over an entry 2 that holds other values; entries 1 and 3 keep theirs.
TEST_F(TableModuleTest, NewEntryDefaultsOfEveryField) {
  // Three entries in each table, so that entry 2 has a neighbour on either side.
  qbqgcom1::qbalst("p", 3, 3, st_);
  qbqgcom1::qbalud("p", 3, st_);
  qbqgcom1::qbalvc("p", 3, st_);
  qbqgcom1::qbaleq("p", 3, st_);
  qbqgcom1::qbalfm("p", 3, 3, st_);
  // Entry 2 of every field the defaults name holds another value first.
  const std::vector<test_support::array_probe> fields = {
      probe("stnam", s.stnam), probe("stszub", s.stszub), probe("stadd", s.stadd), probe("stszcn", s.stszcn),
      probe("stelfn", s.stelfn), probe("stiscn", s.stiscn), probe("stiecn", s.stiecn), probe("stisin", s.stisin),
      probe("stiein", s.stiein), probe("stnamedby", s.stnamedby), probe("stszst", s.stszst),
      probe("stelst", s.stelst), probe("stelhd", s.stelhd), probe("sttp", s.sttp), probe("stpostsim", s.stpostsim),
      probe("stistm", s.stistm), probe("udlscn", s.udlscn), probe("udncvi", s.udncvi), probe("udcvip", s.udcvip),
      probe("udtp", s.udtp), probe("udastp", s.udastp), probe("udlscs", s.udlscs), probe("vcnam", s.vcnam),
      probe("vcnind", s.vcnind), probe("vclsbn", s.vclsbn), probe("vcstnp", s.vcstnp), probe("vcbseq", s.vcbseq),
      probe("vcbsor", s.vcbsor), probe("ncsmvc", s.ncsmvc), probe("vcsm", s.vcsm), probe("vclev", s.vclev),
      probe("vctp", s.vctp), probe("vcstat", s.vcstat), probe("vclb", s.vclb), probe("vclevc", s.vclevc),
      probe("vcvpqtype", s.vcvpqtype), probe("vchasios", s.vchasios), probe("eqnam", s.eqnam),
      probe("eqnind", s.eqnind), probe("eqstnp", s.eqstnp), probe("eqign", s.eqign), probe("eqsm", s.eqsm),
      probe("eqhomotopycsno", s.eqhomotopycsno), probe("eqstat", s.eqstat), probe("eqlb", s.eqlb),
      probe("eqorig", s.eqorig), probe("eqendename_lno", s.eqendename_lno),
      probe("eqendename_cno", s.eqendename_cno), probe("eqendformula_lno", s.eqendformula_lno),
      probe("eqendformula_cno", s.eqendformula_cno), probe("fmlscs", s.fmlscs), probe("fmlscn", s.fmlscn),
      probe("fmncsi", s.fmncsi), probe("fmcsip", s.fmcsip), probe("fminitwrudvfileno", s.fminitwrudvfileno),
      probe("fmsm", s.fmsm), probe("fmsizelhsmapinfo", s.fmsizelhsmapinfo),
      probe("fmloopcontrolloopindex", s.fmloopcontrolloopindex),
      probe("fmloopcontrolloopigno", s.fmloopcontrolloopigno), probe("fminit", s.fminit),
      probe("fminitwrudv", s.fminitwrudv), probe("fmhasras", s.fmhasras), probe("fmhasrandom", s.fmhasrandom),
      probe("fminitwrudvheader", s.fminitwrudvheader), probe("fminitwrudvlongname", s.fminitwrudvlongname),
      probe("fmastp", s.fmastp), probe("fmtp", s.fmtp), probe("fmloopcontrolchecktype", s.fmloopcontrolchecktype),
      probe("fmlb", s.fmlb)};
  // The marks go in after the allocation and before the qbnew calls; in another order the later
  // checks would prove nothing.
  for (const auto& f : fields) {
    ASSERT_TRUE(f.allocated()) << f.name;
    for (int k = 1; k <= 3; ++k) f.mark(k);
  }
  table::qbnewst(2, st_);
  table::qbnewud(2, st_);
  table::qbnewvc(2, st_);
  table::qbneweq(2, st_);
  table::qbnewfm(2, st_);
  for (const auto& f : fields) {
    // A field the routine forgets keeps its mark in entry 2, and one written at a wrong index
    // loses the mark of a neighbour.
    EXPECT_FALSE(f.marked(2)) << f.name;
    EXPECT_TRUE(f.marked(1) && f.marked(3)) << f.name;
  }
  // Compares the full width, so a text of the wrong length fails as well as one with other
  // characters.
  auto blank = [](const auto& a, std::size_t width) {
    return at(a, 2).view() == std::string(width, ' ');
  };
  EXPECT_TRUE(blank(s.stnam, 12) && blank(s.stelhd, 4) && blank(s.stistm, 6));
  // The lists hold pointers to arrays of one element type, which is why the fields are grouped by
  // type as well as by default.
  for (auto* a : {&s.stszub, &s.stadd, &s.stszcn, &s.stelfn, &s.stiscn, &s.stiecn, &s.stisin, &s.stiein})
    EXPECT_EQ(at(*a, 2), 0);
  for (auto* a : {&s.stnamedby, &s.stszst, &s.stelst}) EXPECT_EQ(at(*a, 2), 'u');
  EXPECT_EQ(at(s.sttp, 2), ' ');
  EXPECT_EQ(at(s.stpostsim, 2), 'n');
  for (auto* a : {&s.udlscn, &s.udncvi, &s.udcvip}) EXPECT_EQ(at(*a, 2), 0);
  EXPECT_EQ(at(s.udtp, 2), 'p');
  EXPECT_EQ(at(s.udastp, 2), 'n');
  EXPECT_TRUE(blank(s.udlscs, 12));
  EXPECT_TRUE(blank(s.vcnam, 15) && blank(s.vclb, 80) && blank(s.vclevc, 16));
  for (auto* a : {&s.vcnind, &s.vclsbn, &s.vcstnp, &s.vcbseq, &s.vcbsor, &s.ncsmvc, &s.vclev})
    EXPECT_EQ(at(*a, 2), 0);
  EXPECT_FALSE(at(s.vcsm, 2));
  EXPECT_EQ(at(s.vctp, 2), 'p');
  EXPECT_EQ(at(s.vcstat, 2), 'c');
  EXPECT_EQ(at(s.vcvpqtype, 2), 'u');
  EXPECT_EQ(at(s.vchasios, 2), 'n');
  EXPECT_TRUE(blank(s.eqnam, 20) && blank(s.eqlb, 80) && blank(s.eqorig, 6));
  for (auto* a : {&s.eqnind, &s.eqstnp, &s.eqign, &s.eqhomotopycsno}) EXPECT_EQ(at(*a, 2), 0);
  EXPECT_FALSE(at(s.eqsm, 2));
  EXPECT_EQ(at(s.eqstat, 2), 'c');
  // These four start at -1 and not at 0 like the other integer fields of an equation.
  for (auto* a : {&s.eqendename_lno, &s.eqendename_cno, &s.eqendformula_lno, &s.eqendformula_cno})
    EXPECT_EQ(at(*a, 2), -1);
  EXPECT_TRUE(blank(s.fmlscs, 12) && blank(s.fminitwrudvheader, 4) && blank(s.fminitwrudvlongname, 70) &&
              blank(s.fmlb, 80));
  for (auto* a : {&s.fmlscn, &s.fmncsi, &s.fmcsip, &s.fminitwrudvfileno, &s.fmsizelhsmapinfo,
                  &s.fmloopcontrolloopindex, &s.fmloopcontrolloopigno})
    EXPECT_EQ(at(*a, 2), 0);
  EXPECT_FALSE(at(s.fmsm, 2));
  for (auto* a : {&s.fminit, &s.fminitwrudv, &s.fmhasras, &s.fmhasrandom}) EXPECT_EQ(at(*a, 2), 'n');
  EXPECT_EQ(at(s.fmastp, 2), ' ');
  EXPECT_EQ(at(s.fmtp, 2), 'u');
  EXPECT_EQ(at(s.fmloopcontrolchecktype, 2), 'u');
}

// The compiler's lists: each allocator sizes its arrays and grows them by its
// protocol (A and B keep the entries, C allocates anew).
TEST_F(TableModuleTest, CompilerListAllocators) {
  using test_support::allocator_row;
  using test_support::on_growth;
  auto& t = table::vars();
  // Wraps an allocator into the common call with action and two sizes. The function pointer is
  // copied, while the status is held by reference to the fixture's st_, which lives as long as the
  // rows do.
  auto three = [](void (*f)(std::string_view, std::int32_t, std::int32_t, termination::status_ref),
                  std::string& st) {
    return [f, &st](std::string_view a, std::int32_t d, std::int32_t m) { f(a, d, m, st); };
  };
  // Allocators without a minimum size get the same call form; the third argument is dropped.
  auto two = [](void (*f)(std::string_view, std::int32_t, termination::status_ref), std::string& st) {
    return [f, &st](std::string_view a, std::int32_t d, std::int32_t) { f(a, d, st); };
  };
  // A row joins a routine with the maximum it keeps and the arrays it sizes. The maximum is a
  // function, not a number, since it has to be read again after the allocator has changed it. Some
  // of these maxima are in s and others in t.
  const std::vector<allocator_row> rows = {
      {"QBALVcOccInfo", three(table::qbalvcoccinfo, st_), [&] { return t.dimvcoccinfo; },
       {probe("vcoccinfo", t.vcoccinfo), probe("vcoccsinfo", t.vcoccsinfo)}},
      {"QBABST", three(table::qbabst, st_), [&] { return t.mmnbst; },
       {probe("bsteqn", t.bsteqn), probe("bstvrn", t.bstvrn), probe("bsttp", t.bsttp)}},
      {"QBACSF", three(table::qbacsf, st_), [&] { return s.mmncsf; }, {probe("fmcsi", s.fmcsi)}},
      {"QBASMV", three(table::qbasmv, st_), [&] { return t.dcsmvc; }, {probe("csmvc", t.csmvc)}},
      {"QBAVRS", three(table::qbavrs, st_), [&] { return t.dcsvrs; }, {probe("csvrst", t.csvrst)}},
      {"QBACST", three(table::qbacst, st_), [&] { return s.mmcstn; }, {probe("csstn", t.csstn)}},
      {"QBANIN", three(table::qbanin, st_), [&] { return t.mmnin; },
       {probe("innam", t.innam), probe("inlsbn", t.inlsbn), probe("inblsbn", t.inblsbn), probe("inmap", t.inmap),
        probe("extin", t.extin), probe("indexinloop", t.indexinloop), probe("inocsm", t.inocsm)}},
      {"QBAVST", two(table::qbavst, st_), [&] { return s.mmvstn; }, {probe("vcstn", t.vcstn)},
       on_growth::renews},
      {"QBALZD", two(table::qbalzd, st_), [&] { return t.mmnzd; },
       {probe("zdtype", t.zdtype), probe("zdcsn", t.zdcsn), probe("zdrc", t.zdrc)}, on_growth::renews},
  };
  // The reset is handed over so that the checker can clear the shared state itself between its
  // steps.
  for (const auto& r : rows) test_support::check_allocator(r, [] { reset_run_state(); });
}

}  // namespace
