// WRITE and DISPLAY statements after "xwrite" and "xdisplay": what the
// parser hands back for each accepted statement, the report of each wrong
// one, and what the recorder enters in the tables and on the EXS file.
#include "statements/write_statement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/qbunits.h"
#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
#include "statements/argument_lists.h"
#include "statements/extra_driver.h"
#include "support/cmf_store_fixture.h"
#include "support/element_file.h"
#include "support/file_fixtures.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace {

using table_store::at;
using test_support::run_captured;

// The order of calls is prepare, then parse, then the checks on f_, errmes and the tables. A test
// that prepares again first closes the element file and resets the run state.
class WriteStatementTest : public test_support::set_tables {
 protected:
  // Sets: 1 COM (food, mfg, svc), 2 REG (north, south), 3 TRAD (food, mfg) a
  // subset of COM, 4 RT whose elements are known only when the run reads
  // them, 5 LATE (elements not declared), 6 PS a post-sim set. Elements on
  // the element file, records 1-7.
  // Coefficients: 1 VOUT(COM,REG), 2 TOT(REG), 3 ELAS(COM) without values,
  // 4 PART(COM) with some values, 5 PTOT(REG) post-sim, 6 MAP(COM) a mapping
  // to REG, 7 RTC(RT), 8 LC(LATE), 9 Z(COM,COM).
  // Variables: 1 p(COM) condensed, 2 x(COM,REG) substituted out.
  // Files: 1 basedata (old, Header Array), 2 out (new, Header Array), 3 tab
  // (new text, "sse" order), 4 gms (new GAMS), 5 sets (new, Header Array). Write 1 (the model's own): TOT
  // to out, header "TOT".
  void prepare() {
    tables(10, 12, 12);
    // The lists belong to sets 1 to 3 by position. RT, LATE and PS get no element records here.
    const auto& el = std::vector<std::vector<std::string>>{
        {"food", "mfg", "svc"}, {"north", "south"}, {"food", "mfg"}};
    const char* sets[] = {"COM", "REG", "TRAD", "RT", "LATE", "PS"};
    // Sets are numbered in the order they are added, so COM is 1 and PS is 6. The numbers in the
    // expected facts depend on this order.
    for (const char* n : sets) new_set(n);
    auto& q = qbqgcom1::vars();
    auto& u = qbunits::vars();
    // An empty text means the file was opened. ASSERT macros return from the enclosing function
    // without a value, so prepare has to stay void.
    ASSERT_EQ(test_support::open_element_file(u.eltun, dir_.file("model.el2")), "");
    std::int32_t rec = 0;
    for (std::size_t s = 0; s < el.size(); ++s) {
      const auto k = static_cast<std::int32_t>(s + 1);
      at(q.stelst, k) = 'f';
      at(q.stszub, k) = static_cast<std::int32_t>(el[s].size());
      // The address is the record of the set's first element: with 3, 2 and 2 elements, COM starts
      // at record 1, REG at 4 and TRAD at 6.
      at(q.stadd, k) = rec + 1;
      for (const auto& e : el[s]) {
        std::string r = e;
        // Elements are padded with blanks to 52 characters before they are written as records.
        r.resize(52, ' ');
        qbptrc(u.eltun, ++rec, r, errmes);
      }
    }
    // At this point rec is 7, the last record written. ElementOfARunTimeSet later adds a set whose
    // element is read back from this same file.
    mvinc1::sim().tpstel = rec;
    at(q.stelst, 4) = 'r';
    at(q.stelst, 5) = 'u';
    at(q.stelst, 6) = 'f';
    at(q.stpostsim, 6) = 'y';
    q.numss = 1;
    // The smaller set goes in ssltsn and the bigger one in ssbgsn. This entry is what lets an
    // index over TRAD stand where COM is declared.
    at(q.ssltsn, 1) = 3;
    at(q.ssbgsn, 1) = 1;
    at(q.sspostsim, 1) = 'n';
    // Coefficients.
    qbqgcom1::allcs(9, errmes);
    q.numcs = 9;
    const char* names[] = {"VOUT", "TOT", "ELAS", "PART", "PTOT", "MAP", "RTC", "LC", "Z"};
    // One list of set numbers per coefficient, in the order of names: {1, 2} is VOUT(COM,REG). The
    // lists and the names have to stay in step.
    const std::vector<std::vector<std::int32_t>> args = {{1, 2}, {2}, {1}, {1}, {2}, {1}, {4}, {5}, {1, 1}};
    std::vector<std::int32_t> flat;
    std::vector<std::int32_t> start;
    for (std::int32_t k = 1; k <= 9; ++k) {
      const auto& a = args[static_cast<std::size_t>(k - 1)];
      at(q.csnam, k) = names[k - 1];
      at(q.csnind, k) = static_cast<std::int32_t>(a.size());
      // All argument sets lie end to end in flat, and start keeps the place of each coefficient's
      // first one, counted from 1. VOUT takes places 1 and 2, TOT starts at 3, ELAS at 4, and Z
      // takes the last two, 10 and 11.
      start.push_back(static_cast<std::int32_t>(flat.size()) + 1);
      flat.insert(flat.end(), a.begin(), a.end());
      // The loop gives every coefficient the plain state: all values assigned, not post-sim, not a
      // mapping. The lines after the loop change the exceptions, so they have to follow it.
      at(q.csas, k) = 'a';
      at(q.csow, k) = false;
      at(q.cspostsim, k) = 'n';
      at(q.csmpdm, k) = 0;
      at(q.csmpcd, k) = 0;
    }
    q.csstnp = start;
    at(q.csas, 3) = 'n';
    at(q.csas, 4) = 's';
    at(q.cspostsim, 5) = 'y';
    // MAP goes from set 1 to set 2. A coefficient with 0 in these two fields is no mapping, which
    // is why BY_ELEMENTS is refused for TOT.
    at(q.csmpdm, 6) = 1;
    at(q.csmpcd, 6) = 2;
    // Variables.
    qbqgcom1::allvc(2, errmes);
    q.numvc = 2;
    at(q.vcnam, 1) = "p";
    at(q.vcnam, 2) = "x";
    at(q.vcnind, 1) = 1;
    at(q.vcnind, 2) = 2;
    at(q.vcstat, 1) = 'c';
    at(q.vcstat, 2) = 's';
    // Pointers into vcstn, counted from 1: p has its one set at place 1, x its two sets at places
    // 2 and 3.
    q.vcstnp = std::vector<std::int32_t>{1, 2};
    table::vars().csstn = flat;
    table::vars().vcstn = std::vector<std::int32_t>{1, 1, 2};
    // Files.
    qbqgcom1::qbalfl("p", 5, errmes);
    q.numfl = 5;
    const char* files[] = {"basedata", "out", "tab", "gms", "sets"};
    const char* types[] = {"old", "new", "new", "new", "new"};
    const char forms[] = {'h', 'h', 't', 'g', 'h'};
    for (std::int32_t k = 1; k <= 5; ++k) {
      at(q.fllnam, k) = files[k - 1];
      at(q.fltyp, k) = types[k - 1];
      at(q.flfm, k) = forms[k - 1];
      // Every file gets the "sse" order, so a refused WRITE(TABLE) to out is not due to the order
      // but to the file being a Header Array file.
      at(q.fltoo, k) = "sse";
    }
    // Writes and displays, with the model's own write.
    qbqgcom1::qgalwr(6, errmes);
    qbqgcom1::qgalds(4, errmes);
    // One write and no display exist beforehand, so the next write gets table number 2 and the
    // next display number 1.
    q.numwr = 1;
    at(q.wrfln, 1) = 2;
    // The header is in use on out from the start, so a later write of "tot" there is refused in
    // any letter case.
    at(q.wrhd, 1) = "TOT";
    q.numds = 0;
    // The size 12 is stated twice and has to agree: dcsrig holds it and csrig has that many
    // entries. The number of entries in use, tcsrig, starts at 0.
    q.dcsrig = 12;
    q.csrig = std::vector<std::int32_t>(12, 0);
    q.tcsrig = 0;
    // Entry 1 of the statement table stands for the model's own write, so entries made by a test
    // begin at 2.
    q.numig = 1;
    qbpflags::vars().semchk = true;
    // Both this and krok in parse start out true, so a false value after the parse comes from the
    // statement itself.
    qbpflags::vars().semok = true;
  }

  // Parses one statement "xwrite ..." or "xdisplay ...".
  test_support::run_result parse(const std::string& text) {
    // Only the first five letters decide, in any letter case; whatever is not "write" is treated
    // as a display.
    const bool wr = fixed_text::lower(text.substr(0, 5)) == "write";
    const std::string keyword = wr ? "xwrite " : "xdisplay ";
    // The text after the first blank is joined to the lower-case keyword, so "WRITE (ALL,r,REG)"
    // becomes "xwrite (ALL,r,REG)". Without any blank, find gives npos, npos + 1 wraps to 0, and
    // the whole text would follow the keyword.
    const std::string stmt = keyword + text.substr(text.find(' ') + 1);
    test_support::fill_cmf_store({stmt});
    auto& d = qbsdec::vars();
    // This is the last letter of the keyword, 6 for "xwrite " and 8 for "xdisplay ", one place
    // before the blank.
    d.rdcpos = static_cast<std::int32_t>(keyword.size()) - 1;
    d.krok = true;
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    return run_captured([&] { write_statement::qbsrwd(wr ? "wr" : "ds", f_, s, errmes); });
  }

  void TearDown() override {
    // The unit number is held in the shared run state, so the file is closed before the base
    // fixture's TearDown runs.
    fio::close(qbunits::vars().eltun);
    test_support::set_tables::TearDown();
  }

  // One line shows the parser's results in a fixed order: number, write type, mapping type in
  // quotes, value type, file, header in brackets, argument kind and the seven arguments, the sets
  // of the elements, table number and the post-sim mark. The header keeps its blanks, as in [VC
  // ].
  std::string facts() const {
    std::string a;
    for (const auto v : f_.arg) a += " " + std::to_string(v);
    const auto& e = qbsrwd1::vars().seteltisin;
    std::string in;
    // The digits are joined without separators, which reads clearly only while the set numbers are
    // below 10. For example, in0200000 says that the second argument is an element found in set 2.
    for (const auto v : e) in += std::to_string(v);
    return std::to_string(f_.csn) + (f_.var ? " var" : "") + " " + f_.wrtype + " '" + f_.maptp + "' " + f_.vltp +
           " fl" + std::to_string(f_.fln) + " [" + f_.hd + "] " + f_.astp + a + " in" + in + " tbn" +
           std::to_string(f_.tbn) + " '" + f_.igpsim + "'";
  }

  test_support::temp_dir dir_;
  // The parser fills this object on each call, and facts() shows the state after the latest one.
  write_statement::rwd_facts f_;
};

TEST_F(WriteStatementTest, AcceptedStatements) {
  struct row {
    std::string text;
    std::string facts;
    std::string ln, lb;
  };
  // File -1 is the terminal, 0 a display, and a positive number a logical file. The meaning of the
  // first number depends on the type after it: -1 with s is set 1, COM, while -1 with c is
  // variable 1, p. A variable written whole comes back as 1 with the var mark instead.
  const std::vector<row> rows = {
      // Two quantifiers and two index arguments: the quantifiers' sets.
      {R"(write (all,c,COM)(all,r,REG) VOUT(c,r) to file out header "VC" longname "My data" ;)",
       "1 c ' ' c fl2 [VC  ] a 1 2 0 0 0 0 0 in0000000 tbn2 ' '", "My data", ""},
      // An index over a subset: a part of the coefficient.
      {"write (all,c,TRAD)(all,r,REG) VOUT(c,r) to terminal ;",
       "1 c ' ' c fl-1 [    ] s 3 2 0 0 0 0 0 in0000000 tbn2 ' '", "", ""},
      // No arguments: the declared sets.
      {"display TOT #Regional totals# ;", "2 c ' ' c fl0 [    ] a 2 0 0 0 0 0 0 in0000000 tbn1 ' '", "",
       "Regional totals"},
      // Sets and elements without quantifiers: the sets, minus the element
      // numbers, and the set each element was found in.
      {R"(write VOUT(COM,"south") to terminal ;)", "1 c ' ' c fl-1 [    ] s 1 -2 0 0 0 0 0 in0200000 tbn2 ' '",
       "", ""},
      {"write VOUT(TRAD,REG) to terminal ;", "1 c ' ' c fl-1 [    ] s 3 2 0 0 0 0 0 in0000000 tbn2 ' '", "", ""},
      {"write (SET) COM to file out header \"SCOM\" ;", "-1 s ' ' s fl2 [SCOM] a 0 0 0 0 0 0 0 in0000000 tbn2 ' '",
       "", ""},
      {"write (ALLSETS) to file sets ;", "0 S ' ' S fl5 [xXaS] a 0 0 0 0 0 0 0 in0000000 tbn2 ' '", "", ""},
      // A variable in a post-sim statement.
      {"write (PostSim) p to terminal ;", "1 var c ' ' v fl-1 [    ] a 1 0 0 0 0 0 0 in0000000 tbn2 'y'", "", ""},
      {"display (postsim) (all,c,COM) p(c) ;", "-1 c ' ' c fl0 [    ] a 1 0 0 0 0 0 0 in0000000 tbn1 'y'", "", ""},
      // A set mapping, by number and by element names.
      {"write MAP to file out header \"MAPN\" ;", "6 c 'i' c fl2 [MAPN] a 1 0 0 0 0 0 0 in0000000 tbn2 ' '", "",
       ""},
      {"write (BY_ELEMENTS) MAP to file out header \"MAPE\" ;",
       "6 c 'c' c fl2 [MAPE] a 1 0 0 0 0 0 0 in0000000 tbn2 ' '", "", ""},
      // Words in any letter case, a blank long name.
      {R"(WRITE (ALL,r,REG) TOT(r) TO FILE OUT HEADER "T2" LONGNAME "" ;)",
       "2 c ' ' c fl2 [T2  ] a 2 0 0 0 0 0 0 in0000000 tbn2 ' '", " % Blank long name %", ""},
  };
  for (const auto& r : rows) {
    prepare();
    const auto out = parse(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    // The flag was set to true by parse, so this shows that nothing in the statement cleared it.
    EXPECT_TRUE(qbsdec::vars().krok) << r.text << out.out;
    EXPECT_FALSE(f_.eof) << r.text;
    EXPECT_EQ(facts(), r.facts) << r.text << out.out;
    // The long name and the label are compared without their trailing blanks. A long name given as
    // "" is not left blank but replaced by a marker text.
    EXPECT_EQ(std::string(fixed_text::trim_right(f_.ln)), r.ln) << r.text;
    EXPECT_EQ(std::string(fixed_text::trim_right(f_.lb)), r.lb) << r.text;
    // The next prepare opens the element file again under the same name, so it is closed here,
    // while the unit number is still in the run state.
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

// A TABLE: its names (variables negative) and layout, the first name's
// argument sets.
TEST_F(WriteStatementTest, TableOfNames) {
  struct row {
    std::string text;
    std::vector<std::int32_t> names;
    char tabletype;
    std::string facts;
  };
  // Letter S is the layout when no qualifier is given, N comes from NoFirstCol and L from
  // LongSetElt. In {3, -1} the 3 is the coefficient ELAS and the -1 the variable p.
  const std::vector<row> rows = {
      {"write (TABLE) VOUT : VOUT to file tab ;", {1, 1}, 'S', "1 c ' ' T fl3 [    ] a 1 2 0 0 0 0 0 in0000000 tbn2 ' '"},
      {"write (TABLE, NoFirstCol) TOT : TOT : TOT to file tab ;", {2, 2, 2}, 'N',
       "2 c ' ' T fl3 [    ] a 2 0 0 0 0 0 0 in0000000 tbn2 ' '"},
      {"write (PostSim, TABLE, LongSetElt) ELAS : p to file tab ;", {3, -1}, 'L',
       "3 c ' ' T fl3 [    ] a 1 0 0 0 0 0 0 in0000000 tbn2 'y'"},
      {R"(write (TABLE) VOUT(TRAD,"south") : VOUT to file tab ;)", {1, 1}, 'S',
       "1 c ' ' T fl3 [    ] s 3 -2 0 0 0 0 0 in0200000 tbn2 ' '"},
  };
  for (const auto& r : rows) {
    prepare();
    // ELAS has no values after prepare, which would make the row with ELAS : p fail. The change
    // has to come after prepare, since that sets the state anew.
    at(qbqgcom1::vars().csas, 3) = 'a';
    const auto out = parse(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    EXPECT_TRUE(qbsdec::vars().krok) << r.text << out.out;
    EXPECT_EQ(f_.table, r.names) << r.text;
    EXPECT_EQ(f_.tabletype, r.tabletype) << r.text;
    EXPECT_EQ(facts(), r.facts) << r.text;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

TEST_F(WriteStatementTest, ValuesPartlyAssignedAreAWarning) {
  prepare();
  const auto out = parse("display PART ;");
  ASSERT_FALSE(out.stopped) << out.out;
  // A warning leaves the statement accepted: krok stays true, errmes begins with "W-", and the
  // display still gets its table number.
  EXPECT_TRUE(qbsdec::vars().krok);
  EXPECT_EQ(errmes.substr(0, 2), "W-");
  EXPECT_NE(out.out.find(" '" "PART' which is being written or displayed in an \"extra\" statement."), std::string::npos)
      << out.out;
  EXPECT_EQ(f_.tbn, 1);
}

// An element of a run-time set is represented by a one-element set, a subset
// of it, added with its statements; the same element again reuses it.
TEST_F(WriteStatementTest, ElementOfARunTimeSet) {
  prepare();
  auto out = parse(R"(write RTC("x1") to terminal ;)");
  ASSERT_FALSE(out.stopped) << out.out;
  auto& q = qbqgcom1::vars();
  ASSERT_TRUE(qbsdec::vars().krok) << out.out;
  // Six sets come from prepare, and the one made for the element is the seventh.
  ASSERT_EQ(q.numst, 7);
  EXPECT_EQ(at(q.stnam, 7).trimmed(), "S@x1");
  EXPECT_EQ(at(q.stlb, 7).trimmed(), "Set with one element x1, a subset of RT");
  EXPECT_EQ(at(q.stelst, 7), 'f');
  EXPECT_EQ(at(q.stszub, 7), 1);
  ASSERT_EQ(q.numss, 2);
  // The new set 7 is entered as a subset of RT, set 4, next to the subset the fixture already has.
  EXPECT_EQ(at(q.ssltsn, 2), 7);
  EXPECT_EQ(at(q.ssbgsn, 2), 4);
  EXPECT_EQ(at(q.sstp, 2), 'e');
  // The parser enters the added set and subset as statements 2 and 3. The WRITE itself has no
  // entry here, because parse makes none for it; WriteRecorderTest covers that case.
  ASSERT_EQ(q.numig, 3);
  EXPECT_EQ(at(q.igtp, 2).trimmed(), "st");
  EXPECT_EQ(at(q.igtp, 3).trimmed(), "ss");
  // The argument is minus the element's number within the set that holds it. That set is the new
  // one, number 7, where x1 is the first and sole element, and not RT.
  EXPECT_EQ(f_.arg[0], -1);
  EXPECT_EQ(qbsrwd1::vars().seteltisin[0], 7);
  std::string rec(12, ' ');
  // The new set's address has to lead to a record with the element name, as it does for the sets
  // written by prepare.
  qbgtrc(qbunits::vars().eltun, at(q.stadd, 7), rec, errmes);
  EXPECT_EQ(std::string(fixed_text::trim_right(rec)), "x1");
  // Again for RT: found, nothing added.
  out = parse(R"(display RTC("X1") ;)");
  ASSERT_FALSE(out.stopped) << out.out;
  // "X1" matches the stored x1 in any letter case, so the counts stay as they were and set 7 is
  // used again.
  EXPECT_EQ(q.numst, 7);
  EXPECT_EQ(q.numss, 2);
  EXPECT_EQ(qbsrwd1::vars().seteltisin[0], 7);
  // A set called S@y1 already: the next one is numbered.
  new_set("S@y1");
  out = parse(R"(display RTC("y1") ;)");
  ASSERT_FALSE(out.stopped) << out.out;
  // The set S@y1 added by hand is number 8, so the set made for the element is number 9.
  ASSERT_EQ(q.numst, 9);
  EXPECT_EQ(at(q.stnam, 9).trimmed(), "S@xxxx1");
}

TEST_F(WriteStatementTest, WrongStatements) {
  struct row {
    std::string text;
    std::string message;
  };
  // A row names one message that must appear; others may come with it. The rows about length are
  // one over the limit: an index of 13 characters, a header of 5 and a long name of 71.
  const std::vector<row> rows = {
      {"write NOSUCH to terminal ;", " Unknown coefficient."},
      {"display ELAS ;", R"( Coefficient 'ELAS' cannot be written or displayed in an "extra")"},
      {"display p ;", " Can only write/display a Variable in a post-sim statement."},
      {"display PTOT ;", R"( This coefficient "PTOT" is a Postsim one, so is  only allowed in Postsim statements.)"},
      {"write (SET) PS to terminal ;", R"( This set "PS" is a Postsim one, so is  only allowed in Postsim statements.)"},
      {"write (SET) LATE to terminal ;", " The elements of this set have not been specified."},
      {"write (SET) NOSET to terminal ;", " Unknown set."},
      {"write (BY_ELEMENTS) TOT to terminal ;", " Only set mappings can be read/written BY_ELEMENTS."},
      {"write (set, allsets) COM to terminal ;",
       " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."},
      {"write (PostSim, postsim) TOT to terminal ;", R"(Qualifier "PostSim" has already been specified.)"},
      {"write (TABLE, ShortSetElt, NoFirstCol) TOT to file tab ;",
       R"(At most one of "ShortSetElt", "LongSetElt", "NoFirstCol" is allowed .)"},
      {"write (LongSetElt) TOT to terminal ;", R"("ShortSetElt", "LongSetElt" and "NoFirstCol" only allowed)"},
      {"write (SETS) COM to terminal ;", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."},
      {"write (SET COM to terminal ;", " Expecting ')' to end WRITE qualifier SET."},
      {"display (ALL) TOT ;", " Expecting the DISPLAY qualifier POSTSIM."},
      {"display (postsim TOT ;", " Expecting ')' to end a DISPLAY qualifier."},
      {"write 12 to terminal ;", " Looking for a quantifier or a coefficient name."},
      // Quantifiers.
      {"write (all,i,NOSET) TOT(i) to terminal ;", " Unknown set."},
      {"write (all,c,COM:VOUT(c,\"north\")>0) ELAS(c) to terminal ;", " Conditionals not allowed here."},
      {"write (all,1c,COM) ELAS(1c) to terminal ;", " Index names must begin with a letter."},
      {"write (all,abcdefghijklm,COM) ELAS(abcdefghijklm) to terminal ;", " Indices are limited to 12 characters."},
      {"write (all,c,COM)(all,c,COM) ELAS(c) to terminal ;", " Index is already active."},
      {"write (all,c COM) ELAS(c) to terminal ;", " Expecting ',' as part of a quantifier."},
      {"write (all,c,COM ELAS(c) to terminal ;", " Expecting ')' as part of a quantifier."},
      // Arguments.
      {"write (all,r,REG) VOUT(r) to terminal ;", " Expected 2 argument(s), but found 1."},
      {"write (all,c,COM) TOT to terminal ;", " ALL index 'c' expected in one argument."},
      {"write (all,r,REG) VOUT(r,r) to terminal ;", " Repeated indices not allowed here."},
      {"write (all,r,REG)(all,c,COM) VOUT(r,c) to terminal ;",
       R"( Expected index "r" to range over (a subset of) "COM".)"},
      {"write (all,r,REG) VOUT(TOT,r) to terminal ;", " Set Mappings not allowed in Write statement."},
      {"display (all,r,REG) VOUT(q,r) ;", " Index is not active (or unknown set mapping)."},
      {"display (all,c,COM) ELAS(c+1) ;", " Index offsets not allowed in Display statement."},
      {"display (all,c,COM) VOUT(c,\"north\"+1) ;", " Integer offset not allowed after set element."},
      {"display (all,c,COM) VOUT(c \"north\") ;", " Expecting ',' or ')' to end an argument."},
      {"display (all,c,COM) VOUT(c,) ;", " Expecting a set mapping, index or element name."},
      {"display (all,c,COM) VOUT(c,\"east\") ;", " Expected an element of the set 'REG'."},
      {"display (all,c,COM) VOUT(c,\" \") ;", R"( Expected an element name between the quotes "".)"},
      {"display LC(\"a\") ;", " No elements of the set 'LATE' have been declared."},
      // Lists of sets and elements.
      {"display VOUT() ;", " Expecting set or element name."},
      {"display VOUT(COM \"north\") ;", R"x( Expecting "," or ")".)x"},
      {"display VOUT(NOSUCH,REG) ;", "Unknown set name."},
      {"display VOUT(REG,REG) ;", R"( Expected set "REG" to be a subset of "COM".)"},
      // The file clause and where the write goes.
      {"write TOT terminal ;", " Expecting 'TO'."},
      {"write TOT to files out ;", " Expecting 'FILE' or 'TERMINAL'."},
      {"write TOT to file nofile header \"X1\" ;", " Unknown logical file."},
      {"write TOT to file basedata header \"X1\" ;", " Wrong file type to write to."},
      {"write TOT to file out ;", " Header not specified but file is Header Array file."},
      {"write TOT to file out header \"ABCDE\" ;", " Headers must not have more than 4 characters."},
      {"write TOT to file out header \"xxab\" ;", " Headers beginning with XX are reserved for system use."},
      {"write TOT to file 12 ;", " Expecting a logical file name."},
      {"write TOT to file out header X ;", " Expecting a header."},
      {"write TOT to file out header \" \" ;", " Headers must contain an nonblank character."},
      {"write TOT to file out header \"X\" longname 5 ;", " Expecting a long name."},
      {"write TOT to file out header \"X\" longname \"" + std::string(71, 'L') + "\" ;",
       " Long names must not have more than 70 characters."},
      {"write TOT to file tab header \"X\" ;", " Header specified but file is not Header Array file."},
      {"write TOT to file tab header \"X\" longname \"L\" ;", " Longname specified but file is not Header Array file."},
      {"write (all,i,PS) TOT(i) to terminal ;", R"( This set "PS" is a Postsim one, so is  only allowed in Postsim statements.)"},
      {"write (ALLSETS) to file out ;", " Cannot WRITE(ALLSETS) to this file since is"},
      {"write (ALLSETS) to terminal ;", " Header Array file required here."},
      {"write (ALLSETS) to file out header \"X\" ;",
       " Expected labelling information or ';'."},
      {"write (all,r,REG) TOT(r) to file out header \"tot\" ;",
       " Header 'tot' has already been used on the WRITE file with"},
      {"write (TABLE) TOT to terminal ;", " Write(TABLE) to terminal is not allowed."},
      {"write (TABLE) TOT to file out header \"T3\" ;",
       " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order."},
      {"write (TABLE) TOT : VOUT to file tab ;",
       " This Coeff/Var has 2 arguments but the first Coeff/Var"},
      {"write (TABLE) VOUT : Z to file tab ;", R"( Argument number 2 of the first Coeff/Var "REG" is not a)"},
      {"write (TABLE) (all,c,COM) ELAS(c) to file tab ;", " Quantifiers not allowed in WRITE(TABLE) statement."},
      {"write (all,c,COM) ELAS(c) to file gms ;", " No ALL quantifiers are allowed in WRITEs to a GAMS file."},
      {"write TOT to terminal #a# #b# ;", " More than one lot of information given.  All but the first are ignored."},
      {"write TOT to terminal display ;", " Expected information, ';' or 'LONGNAME'."},
      {"display TOT xdisplay ;", " Expected information or ';'."},
  };
  for (const auto& r : rows) {
    prepare();
    const auto out = parse(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    EXPECT_FALSE(qbsdec::vars().krok) << r.text << out.out;
    // Syntax errors clear semok as well as semantic ones, since this is expected of every row.
    EXPECT_FALSE(qbpflags::vars().semok) << r.text;
    EXPECT_GT(qbsdec::vars().nsyer + qbsdec::vars().nsmer, 0) << r.text;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.text << "\n" << out.out;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

// Seven quantifiers fill the statement's index stack; an eighth stops the run
// with the report of the capacity.
TEST_F(WriteStatementTest, AnEighthQuantifierStops) {
  std::string q7, q8;
  // The indices are single letters that differ, because a repeated index would be refused as
  // already active before the capacity is reached.
  for (const char* i : {"a", "b", "c", "d", "e", "f", "g"}) q7 += std::string("(all,") + i + ",COM)";
  q8 = q7 + "(all,h,COM)";
  prepare();
  auto out = parse("display " + q7 + " ELAS(a) ;");
  ASSERT_FALSE(out.stopped) << out.out;
  // The complaint about g, the seventh index, proves that all seven were taken in. ELAS has one
  // argument and uses a, so the others are left over as ordinary errors.
  EXPECT_NE(out.out.find(" ALL index 'g' expected in one argument."), std::string::npos) << out.out;
  fio::close(qbunits::vars().eltun);
  reset_run_state();
  prepare();
  out = parse("display " + q8 + " ELAS(a) ;");
  // The run is stopped here, unlike in the call before, where the errors were reported and the
  // parser returned.
  ASSERT_TRUE(out.stopped) << out.out;
  EXPECT_NE(out.out.find("MMINSK"), std::string::npos) << out.out;
}

// One statement reports every semantic error it holds.
TEST_F(WriteStatementTest, SemanticErrorsLetTheStatementGoOn) {
  prepare();
  // Four errors in one statement: r and c are in each other's place, basedata is an old file, and
  // "xxz" starts with the reserved letters.
  const auto out = parse("write (all,r,REG)(all,c,COM) VOUT(r,c) to file basedata header \"xxz\" ;");
  ASSERT_FALSE(out.stopped) << out.out;
  for (const char* m : {R"( Expected index "r" to range over (a subset of) "COM".)",
                        R"( Expected index "c" to range over (a subset of) "REG".)", " Wrong file type to write to.",
                        " Headers beginning with XX are reserved for system use."}) {
    EXPECT_NE(out.out.find(m), std::string::npos) << m << "\n" << out.out;
  }
  // All four errors are semantic ones. A syntax error would have ended the statement before the
  // file clause was checked.
  EXPECT_EQ(qbsdec::vars().nsmer, 4);
  EXPECT_EQ(qbsdec::vars().nsyer, 0);
  // The write is still counted.
  EXPECT_EQ(f_.tbn, 2);
}

// The intertemporal check of an index over one set standing where another
// is expected. Sets beyond the fixture's: 7 T1 and 9 T3 intertemporal with
// intertemporal elements of stem "p", 8 T2 of stem "q"; 10 TF, 11 TF2 and 12
// TF3 intertemporal with fixed elements, TF2 a declared subset of TF.
TEST_F(WriteStatementTest, IntertemporalIndexCheck) {
  prepare();
  auto& q = qbqgcom1::vars();
  // Room for twelve sets: the six of prepare and the six added below.
  qbqgcom1::allst("d", 12, errmes);
  const std::pair<const char*, const char*> its[] = {{"T1", "p"}, {"T2", "q"}, {"T3", "p"}};
  for (const auto& [name, stem] : its) {
    // The returned number is used at once for the other fields. These three sets become 7, 8 and
    // 9, and the next three 10, 11 and 12, as the rows expect.
    const std::int32_t k = new_set(name, 'i');
    at(q.stelst, k) = 'i';
    at(q.stistm, k) = stem;
  }
  for (const char* name : {"TF", "TF2", "TF3"}) at(q.stelst, new_set(name, 'i')) = 'f';
  q.numss = 2;
  // Only TF2 is declared a subset of TF. TF3 is left out on purpose of the rows: 11 in 10 passes
  // and 12 in 10 is reported.
  at(q.ssltsn, 2) = 11;
  at(q.ssbgsn, 2) = 10;
  at(q.sspostsim, 2) = 'n';
  struct row {
    // The index ranges over setno while exsetn is the set expected in that place; 0 in either one
    // means no set and gives no report.
    std::int32_t setno, exsetn;
    std::vector<std::string> lines;  // the lines of the report, in order; none: no report
    bool reference = false;
  };
  // Two rows share this report. T1 has intertemporal elements and TF3 has fixed ones, but neither
  // is TF or a declared subset of it.
  const std::vector<std::string> fixed = {R"( Expected index "t")", R"(  to range over "TF" or a subset of "TF")",
                                          R"(   since set "TF" has fixed elements.)"};
  const std::vector<row> rows = {
      {7, 1, {R"( Expected index "t" to range over non-intertemporal set)",
              R"(    (either "COM" or a subset of "COM"))", R"(    but it is ranging over intertemporal set "T1".)"}},
      {1, 7, {R"( Expected index "t" to range over intertemporal set)", R"(    (either "T1" or a subset of "T1"))",
              R"(    but it is ranging over non-intertemporal set "COM".)"}},
      {7, 8,
       {R"( Expected index "t" to range over a set with intertemporal element)",
        R"(  stem "q" (the intertemporal element stem for set "T2"))",
        R"(   but it is ranging over the set "T1" with intertemporal element stem "p".)"},
       true},
      {7, 10, fixed, true},
      {12, 10, fixed, true},
      // Passing: the same stem, a declared subset, the same set, two sets
      // that are not intertemporal (the subset check of the arguments is
      // another's), no set.
      {7, 9, {}},
      {11, 10, {}},
      {10, 10, {}},
      {3, 2, {}},
      {0, 7, {}},
      {7, 0, {}},
  };
  const std::string stmt = "xwrite (all,t,T1) TOT(t) to terminal ;";
  test_support::fill_cmf_store({stmt});
  const statement_reader::statement_text st{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  for (const auto& r : rows) {
    // The run state is not reset between these rows, so the message and the error count are
    // cleared by hand before each call.
    errmes.assign(70, ' ');
    qbsdec::vars().nsmer = 0;
    // Position 23 is the t inside TOT(t) of stmt, the argument in question. The name is passed
    // with trailing blanks, yet the report has to show it as "t".
    const auto out = run_captured([&] { argument_lists::qbsitch(r.setno, r.exsetn, 'i', "t  ", 23, st, errmes); });
    const std::string cut = std::to_string(r.setno) + " in " + std::to_string(r.exsetn) + "\n" + out.out;
    EXPECT_FALSE(out.stopped) << cut;
    // A report counts as one error, however many lines it prints.
    EXPECT_EQ(qbsdec::vars().nsmer, r.lines.empty() ? 0 : 1) << cut;
    std::size_t from = 0;
    for (const auto& line : r.lines) {
      // The search goes on from the start of the line found before, which fixes the order. The
      // ASSERT below keeps npos from being used as a start.
      from = out.out.find(line, from);
      ASSERT_NE(from, std::string::npos) << line << "\n" << cut;
    }
    // The help reference must be printed for the rows that ask for it and must be absent from the
    // others.
    EXPECT_EQ(out.out.find("[TopicID:krd2.7.4]") != std::string::npos, r.reference) << cut;
  }
  // Another kind of description is not known here.
  const auto out = run_captured([&] { argument_lists::qbsitch(7, 1, 'e', "t", 23, st, errmes); });
  // With any kind other than those known, the run stops instead of counting an error; the same
  // pair of sets with 'i' gave an ordinary report.
  EXPECT_TRUE(out.stopped);
  EXPECT_TRUE(errmes.starts_with("E-Unexpected IndexExpType: e")) << errmes;
}

// This fixture runs the recorder, which parses the statement and also enters it in the tables and
// on the EXS file. The calls are prepare, open_exs, record, and records at the end.
class WriteRecorderTest : public WriteStatementTest {
 protected:
  void open_exs() {
    std::string st(70, ' ');
    // A free unit number is obtained first, because the open below needs it in exsun_.
    kruni2("new", exsun_, "EXSUN ", st);
    fio::open_spec spec;
    spec.name = dir_.file("run.exs");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(exsun_, spec), 0);
  }
  // The set-up is that of parse, with a statement table entry made beforehand and the recorder
  // called in place of the parser.
  test_support::run_result record(const std::string& text) {
    const bool wr = fixed_text::lower(text.substr(0, 5)) == "write";
    const std::string keyword = wr ? "xwrite " : "xdisplay ";
    const std::string stmt = keyword + text.substr(text.find(' ') + 1);
    test_support::fill_cmf_store({stmt});
    auto& d = qbsdec::vars();
    d.rdcpos = static_cast<std::int32_t>(keyword.size()) - 1;
    d.krok = true;
    auto& q = qbqgcom1::vars();
    // The count is raised first and the statement's type goes into the new last entry. The
    // recorder works on this entry and moves it further down if it has to add statements before
    // it.
    at(q.igtp, ++q.numig) = wr ? "wr" : "ds";
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    return run_captured([&] { write_statement::qgpe3t("mv", wr ? "wr" : "ds", exsun_, exsuse_, s, errmes); });
  }
  // The records written so far.
  std::vector<std::string> records() {
    // Reading starts at the first record, so the unit has to be rewound after the writes. The
    // tests call this last, when no more records follow.
    EXPECT_EQ(fio::rewind(exsun_), 0);
    std::vector<std::string> out;
    for (;;) {
      std::vector<std::byte> rec;
      if (fio::read_record(exsun_, rec) != 0) break;
      std::string k{static_cast<char>(rec[4]), static_cast<char>(rec[5])};
      std::uint32_t u = 0;
      // The number is put together from bytes 6 to 9, lowest byte first: 2, 0, 0, 0 after the
      // letters wr gives "wr2".
      for (std::size_t i = 0; i < 4; ++i) u |= std::to_integer<std::uint32_t>(rec[6 + i]) << (8 * i);
      out.push_back(k + std::to_string(u));
    }
    return out;
  }
  void TearDown() override {
    // The EXS file is closed here, and the element file in the TearDown of the parent fixture.
    fio::close(exsun_);
    WriteStatementTest::TearDown();
  }
  std::int32_t exsun_ = 0;
  // Turns true once a record has been written; NothingRecordedAfterAnError expects it to stay
  // false.
  bool exsuse_ = false;
};

TEST_F(WriteRecorderTest, AWriteAndADisplayEntered) {
  prepare();
  open_exs();
  auto out = record(R"(write (all,c,TRAD) VOUT(c,"south") to file out header "VS" longname "Part" #lab# ;)");
  ASSERT_FALSE(out.stopped) << out.out;
  auto& q = qbqgcom1::vars();
  ASSERT_EQ(q.numwr, 2);
  // Statement 2 points to write 2. The two numbers agree by chance of the fixture, which has one
  // statement and one write; the display below is statement 3 but display 1.
  EXPECT_EQ(at(q.igtbn, 2), 2);
  EXPECT_EQ(at(q.ncsrig, 2), 1);
  // The statement uses one coefficient, so the common list grows by one entry, which holds VOUT's
  // number, 1.
  EXPECT_EQ(q.tcsrig, 1);
  EXPECT_EQ(at(q.csrig, 1), 1);
  EXPECT_EQ(at(q.wrcsn, 2), 1);
  EXPECT_EQ(at(q.wrfln, 2), 2);
  EXPECT_EQ(at(q.wrhd, 2).trimmed(), "VS");
  EXPECT_EQ(at(q.wrln, 2).trimmed(), "Part");
  EXPECT_EQ(at(q.wrlb, 2).trimmed(), "lab");
  EXPECT_EQ(at(q.wrtp, 2), 'c');
  // Where the parser hands back a blank for no table and not post-sim, the tables hold 'n'.
  EXPECT_EQ(at(q.wrtabletype, 2), 'n');
  EXPECT_EQ(at(q.igpostsim, 2), 'n');
  // Argument 1 over TRAD, argument 2 the element south (2) found in REG.
  EXPECT_EQ(at(q.wrarg, 2), 3);
  // Arguments are stored one block per argument, each block mmnwr long. Argument a of write w is
  // at (a - 1) * mmnwr + w, so the second argument of write 2 is at mmnwr + 2.
  EXPECT_EQ(at(q.wrarg, q.mmnwr + 2), -2);
  EXPECT_EQ(at(q.wrseteltisin, 2), 0);
  EXPECT_EQ(at(q.wrseteltisin, q.mmnwr + 2), 2);
  EXPECT_TRUE(exsuse_);
  out = record("display (postsim) (all,c,COM) p(c) ;");
  ASSERT_FALSE(out.stopped) << out.out;
  ASSERT_EQ(q.numds, 1);
  EXPECT_EQ(at(q.dscsn, 1), -1);
  EXPECT_EQ(at(q.dsarg, 1), 1);
  EXPECT_EQ(at(q.igtp, 3).trimmed(), "ds");
  EXPECT_EQ(at(q.igtbn, 3), 1);
  EXPECT_EQ(at(q.igpostsim, 3), 'y');
  // The list runs on over statements: entry 1 is the coefficient of the write, entry 2 the
  // variable of the display, negative to tell it apart.
  EXPECT_EQ(at(q.csrig, 2), -1);
  // The number in a record is the statement's, not that of the write or display: the display is
  // ds3 although it is display 1.
  EXPECT_EQ(records(), (std::vector<std::string>{"wr2", "ds3"}));
}

// The one-element set and subset an element needed come first, each with its
// record; the WRITE follows at the end of the statement table.
TEST_F(WriteRecorderTest, AddedStatementsComeFirst) {
  prepare();
  open_exs();
  const auto out = record(R"(write RTC("x1") to terminal ;)");
  ASSERT_FALSE(out.stopped) << out.out;
  auto& q = qbqgcom1::vars();
  // The model's own write, the added set, the added subset and this WRITE make four. The WRITE was
  // entered as number 2 by record and ends as number 4.
  ASSERT_EQ(q.numig, 4);
  EXPECT_EQ(at(q.igtp, 2).trimmed(), "st");
  EXPECT_EQ(at(q.igtbn, 2), 7);
  EXPECT_EQ(at(q.igtp, 3).trimmed(), "ss");
  EXPECT_EQ(at(q.igtbn, 3), 2);
  EXPECT_EQ(at(q.igtp, 4).trimmed(), "wr");
  EXPECT_EQ(at(q.igtbn, 4), 2);
  // The two added statements use no coefficient, so RTC is counted for the WRITE alone.
  EXPECT_EQ(at(q.ncsrig, 2) + at(q.ncsrig, 3), 0);
  EXPECT_EQ(at(q.ncsrig, 4), 1);
  EXPECT_EQ(at(q.wrseteltisin, 2), 7);
  EXPECT_EQ(records(), (std::vector<std::string>{"st2", "ss3", "wr4"}));
}

TEST_F(WriteRecorderTest, NothingRecordedAfterAnError) {
  prepare();
  open_exs();
  auto out = record("write NOSUCH to terminal ;");
  ASSERT_FALSE(out.stopped) << out.out;
  // This statement is correct, but the one before it failed. A call of record sets krok back to
  // true and leaves semok alone, so the earlier error still keeps anything from being recorded.
  out = record("write TOT to terminal ;");
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_FALSE(exsuse_);
  EXPECT_EQ(qbqgcom1::vars().tcsrig, 0);
  EXPECT_TRUE(records().empty());
}

TEST_F(WriteRecorderTest, ASubstitutedVariableStops) {
  prepare();
  open_exs();
  // Variable x has status 's' in prepare, substituted out, so it has no values to display. This
  // ends the run with status 1 and is not counted as an ordinary error.
  const auto out = record("display (postsim) (all,c,COM)(all,r,REG) x(c,r) ;");
  ASSERT_TRUE(out.stopped) << out.out;
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.out.find(R"( Sorry, cannot write or display values of variable "x              ")"), std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("E-Cannot write subbed out variable"), std::string::npos) << out.out;
}

// An EXS record that cannot be written (/dev/full: no space left, met when
// the records fill the write buffer) stops the run with one write-error
// report, naming the EXS file's unit and the status, and "E-WRITE ERROR".
TEST_F(WriteRecorderTest, ARecordThatCannotBeWrittenIsReportedOnce) {
  // The device exists on Linux but not on every platform, so the test is skipped where there is
  // none.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string st(70, ' ');
  kruni2("new", exsun_, "EXSUN ", st);
  fio::open_spec spec;
  spec.name = "/dev/full";
  spec.status = fio::file_status::replace;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(exsun_, spec), 0);
  test_support::run_result out;
  // Early records only go to the buffer, so the loop goes on until one call stops the run. The
  // upper bound ends the loop if no call ever does, and the ASSERT below then fails.
  for (std::int32_t k = 1; k <= 1000000 && !out.stopped; ++k) {
    out = run_captured([&] { extra_driver::write_exs_record(exsun_, "wr", k, errmes); });
  }
  ASSERT_TRUE(out.stopped);
  EXPECT_EQ(out.status, 1);
  const std::string report = "** ERROR during write to unit number ";
  std::size_t reports = 0;
  // The local name at hides table_store::at inside this loop. Every occurrence is counted, so a
  // second report of the same failure would show.
  for (auto at = out.out.find(report); at != std::string::npos; at = out.out.find(report, at + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << out.out;
  // The full stop after the number keeps unit 1, for example, from matching a report about unit
  // 10.
  EXPECT_NE(out.out.find(report + std::to_string(exsun_) + "."), std::string::npos) << out.out;
  // On Linux 28 is ENOSPC, the error that /dev/full gives for a write.
  EXPECT_NE(out.out.find("(IOSTAT value is 28.)"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("(E-WRITE ERROR)"), std::string::npos) << out.out;
}

}  // namespace
