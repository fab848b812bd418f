// SET statements after "xset": the set-table entry and element names of each
// accepted statement, and the report of each wrong one (which adds nothing).
#include "statements/set_statement.h"
#include "statements/subset_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qbunits.h"
#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
#include "support/cmf_store_fixture.h"
#include "support/element_file.h"
#include "support/file_fixtures.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace {

using table_store::at;
using test_support::run_captured;

// Parses single SET and SUBSET statements against a small model built in the tables and checks the
// entries, element names and messages they leave. Building the model also opens the element file,
// where the names of fixed sets are stored as consecutive records, and a running top says where
// the next set's names go. The derived fixture further down enlarges the same model with element
// names and a subset relation. Every row rebuilds the model, so the file has to be closed and the
// run state reset before the next row begins.
class SetStatementTest : public test_support::set_tables {
 protected:
  // The model: sets COM (3 elements in records 1-3) and REG; coefficients
  // NCOM (integer parameter), VOUT (real, two arguments), NVAR (integer,
  // varying); file basedata (old Header Array) and notes (old text).
  void prepare(std::int32_t statements = 1) {
    tables(6, 1, statements);
    // The order of the calls fixes the numbers used in the expectations: COM is set 1 and REG is
    // set 2, so an accepted SET statement here makes set 3.
    new_set("COM");
    new_set("REG");
    qgbas1::qgantermssetexp(6, errmes);
    qgbas1::qganumsetsingleton(6, errmes);
    auto& q = qbqgcom1::vars();
    qbqgcom1::allcs(3, errmes);
    q.numcs = 3;
    const char* names[] = {"NCOM", "VOUT", "NVAR"};
    const char types[] = {'i', 'r', 'i'};
    // These two rows decide which coefficient may give a set size. NCOM passes as an integer
    // without arguments that does not vary, VOUT is refused as real, and NVAR is refused because
    // its 1 in csdif makes it no parameter.
    const std::int32_t args[] = {0, 2, 0}, dif[] = {0, 0, 1};
    for (std::int32_t k = 1; k <= 3; ++k) {
      at(q.csnam, k) = names[k - 1];
      at(q.cstp, k) = types[k - 1];
      at(q.csnind, k) = args[k - 1];
      at(q.csdif, k) = dif[k - 1];
      at(q.csow, k) = false;
    }
    qbqgcom1::qbalfl("p", 2, errmes);
    q.numfl = 2;
    // The second file is a text file, so that reading elements from it by header can be refused
    // although the name is known.
    at(q.fllnam, 1) = "basedata";
    at(q.fltyp, 1) = "old";
    at(q.flfm, 1) = 'h';
    at(q.fllnam, 2) = "notes";
    at(q.fltyp, 2) = "old";
    at(q.flfm, 2) = 't';
    ASSERT_EQ(test_support::open_element_file(qbunits::vars().eltun, dir_.file("model.el2")), "");
    // Records 1 to 3 count as taken by COM, so the names of the next fixed set begin at record 4.
    tpstel_ = 3;
  }
  test_support::run_result parse(const std::string& text) {
    prepare();
    const std::string stmt = "xset " + text;
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    // Position 5 is the blank after "xset", counting from 1.
    qbsdec::vars().rdcpos = 5;
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    // The top of the element file goes in and comes out through tpstel_: it grows by the number of
    // records the statement takes and keeps its value when the statement is refused.
    return run_captured([&] { set_statement::qbsst(tpstel_, f_, s, errmes); });
  }
  // The new set's element names, from the element file.
  std::string elements(std::int32_t set) {
    const auto& q = qbqgcom1::vars();
    std::string out;
    // A set's names lie in stszub consecutive records from stadd on. With stadd 4 and two
    // elements, records 4 and 5 are read; a set with no elements gives an empty string without
    // touching the file.
    for (std::int32_t k = 0; k < at(q.stszub, set); ++k) {
      std::string rec(52, ' ');
      qbgtrc(qbunits::vars().eltun, at(q.stadd, set) + k, rec, errmes);
      // The name is in the first 12 characters of the 52-character record.
      out += (out.empty() ? "" : ",") + std::string(fixed_text::trim_right(rec.substr(0, 12)));
    }
    return out;
  }
  void TearDown() override {
    // The file lies in the temporary directory, which is a member and is destroyed only after
    // TearDown, so the unit is closed before its directory goes. It also comes before the base
    // class takes down the state.
    fio::close(qbunits::vars().eltun);
    test_support::set_tables::TearDown();
  }
  test_support::temp_dir dir_;
  std::int32_t tpstel_ = 0;
  set_statement::set_facts f_;
};

TEST_F(SetStatementTest, AcceptedStatements) {
  struct row {
    std::string text;
    std::string facts;  // stelst szst stszub elfn elhd szcn
    std::string elements, label;
  };
  // In the facts, the first letter tells how the elements are known: 'f' fixed, 'u' unknown, 'r'
  // read from a file. The second tells where the size comes from: 'f' a number, 'c' a coefficient,
  // 'e' the elements read. MAXIMUM SIZE 10 SIZE NCOM thus gives "u c 10", with coefficient 1. A
  // range keeps its leading zeros, so c01 - c03 gives c01, c02, c03, and y8 - y10 may grow by a
  // digit.
  const std::vector<row> rows = {
      {"SUB (food, mfg) ;", "f f 2 0      0", "food,mfg", ""},
      {"(non_intertemporal) S #My set# (a, b, c) ;", "f f 3 0      0", "a,b,c", "My set"},
      {"E ( ) ;", "f f 0 0      0", "", ""},
      {"C (c1 - c12) ;", "f f 12 0      0", "c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12", ""},
      {"C (c01 - c03, x, y8 - y10) ;", "f f 7 0      0", "c01,c02,c03,x,y8,y9,y10", ""},
      {"S (sum, b) ;", "f f 2 0      0", "SUM,b", ""},
      {"S SIZE 5 ;", "u f 5 0      0", "", ""},
      {"S SIZE NCOM ;", "u c 0 0      1", "", ""},
      {"S MAXIMUM SIZE 10 SIZE NCOM ;", "u c 10 0      1", "", ""},
      {R"(S READ ELEMENTS FROM FILE basedata HEADER "H1" ;)", "r e 0 1 H1   0", "", ""},
      {R"(S SIZE 4 READ ELEMENTS FROM FILE basedata HEADER "H1" ;)", "r f 4 1 H1   0", "", ""},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    const auto& q = qbqgcom1::vars();
    ASSERT_EQ(f_.tbn, 3) << r.text << out.out;
    EXPECT_EQ(q.numst, 3) << r.text;
    EXPECT_FALSE(f_.eof);
    // The header is joined at its full width of four, which explains the six blanks in "0      0":
    // four for an empty header and one on each side.
    const std::string facts = std::string(1, at(q.stelst, 3)) + " " + f_.szst + " " + std::to_string(at(q.stszub, 3)) +
                              " " + std::to_string(f_.elfn) + " " + f_.elhd + " " + std::to_string(f_.szcn);
    EXPECT_EQ(facts, r.facts) << r.text;
    // Only fixed names take records. "C (c1 - c12)" starts at 4 and moves the top to 3 + 12 = 15,
    // while "( )" also gets address 4 and leaves the top at 3.
    if (at(q.stelst, 3) == 'f') {
      EXPECT_EQ(at(q.stadd, 3), 4) << r.text;
      EXPECT_EQ(tpstel_, 3 + at(q.stszub, 3)) << r.text;
      EXPECT_EQ(elements(3), r.elements) << r.text;
    } else {
      // A size alone reserves nothing in the file: after SIZE 5 the top is still 3.
      EXPECT_EQ(tpstel_, 3) << r.text;
    }
    EXPECT_EQ(std::string(at(q.stlb, 3).trimmed()), r.label) << r.text;
    // The next parse opens an element file on this unit again. The unit number is itself part of
    // the run state, so the close comes before the reset.
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

TEST_F(SetStatementTest, WrongStatementsAddNothing) {
  struct row {
    std::string text, message;
    bool eof = false;
  };
  // Names in a list must differ when case is ignored, so "a" and "A" clash. The stems of a range,
  // however, must agree in case as well, so Ab1 - ab3 is refused. Digits must have the same width
  // when the first number is written with a leading zero: c012 - c13 fails, and so does c1 - c012.
  // The range ending in 2147483647, the largest 32-bit signed integer, is turned away for its
  // number of elements.
  const std::vector<row> rows = {
      {"COM (a) ;", " This has already been used as a set."},
      {"(inter) S (a) ;", " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."},
      {"S #a# #b# (x) ;", " More than one lot of information given.  All but the first are ignored."},
      {"S SIZE 0 ;", " At present, size zero is not allowed."},
      {"S SIZE 1234567890 ;", " Set sizes are restricted to 9 characters."},
      {"S SIZE 2.5 ;", " Set sizes cannot contain a decimal point."},
      {"S MAXIMUM SIZE 10 ;", "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
      {"S SIZE VOUT ;", " This is not an integer coefficient."},
      {"S SIZE NVAR ;", " Set size coefficients must be parameters."},
      {"S SIZE XYZ ;", " Unknown coefficient."},
      {"S = (all,c,COM) ;", " At present, sets defined by a condition are not"},
      {"+ (a) ;", " + is reserved as an operator. It cannot be used as a SET name."},
      {"S (a, b, A) ;", R"( The same name (ignoring case) "a" has been used for)"},
      {"S (c1 - c012) ;", "   Expected 'c1 - c12' or 'c01 - c12'"},
      {"S (c012 - c13) ;", " Digits before and after the common stem do not match."},
      {"S (r1 - r1) ;", " After the common stem, expected first integer to be less than the second."},
      {"S (a - a1) ;", " Expected at least one digit after common stem in names before and after this."},
      {"S (ab - ac) ;", " Expected digits only after common stem in names before and after this."},
      {"S (c1 - c2147483647) ;", " Too many elements in this set."},
      {"S (x1 - y2) ;", " Element names before and after this have no common stem."},
      {"S (Ab1 - ab3) ;", " Element names before and after this have no common stem."},
      {R"(S ("a") ;)", " Quoted strings not allowed as set elements."},
      {"S (a, +) ;", "Expecting a set element name."},
      {"S (+) ;", R"x(Expecting a set element name [or ")" if defining empty set].)x"},
      {"S (a b) ;", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
      {"S (a) x", R"(Expecting ";" to end a SET statement.)"},
      {"S (a)", R"(Expecting ";" to end a SET statement.)", true},
      {R"(S READ ELEMENTS FROM FILE notes HEADER "H1" ;)", " Header Array file expected."},
      {R"(S READ ELEMENTS FROM FILE basedata HEADER "xxab" ;)", " Headers beginning with XX are reserved for system use."},
      {"S READ ELEMENTS FROM FILE nofile ;", " Unknown logical file."},
      {"S READ ELEMENTS FROM TERMINAL ;", " Header Array file required here."},
      {"S READ FROM ;", " Expecting 'ELEMENTS'."},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    const auto& q = qbqgcom1::vars();
    EXPECT_EQ(f_.tbn, 0) << r.text;
    EXPECT_EQ(q.numst, 2) << r.text;
    // The top must be back at 3 even where names had been read before the error, as in "(a, b,
    // A)". Otherwise the next set would start behind records that belong to no set.
    EXPECT_EQ(tpstel_, 3) << r.text;
    EXPECT_FALSE(qbsdec::vars().krok) << r.text;
    // "S (a)" and "S (a) x" give the same message; the flag tells the text that ran out from the
    // one with a wrong word.
    EXPECT_EQ(f_.eof, r.eof) << r.text;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.text << out.out;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

// Intertemporal sets: ranges of a stem with offsets made of integers and the
// integer parameter NCOM, and fixed lists. Facts: stelst szst stszub iscn
// iecn isin iein istm.
TEST_F(SetStatementTest, IntertemporalSets) {
  struct row {
    std::string text, facts;
  };
  // Each end of a range is a coefficient number and an integer offset, so p[NCOM - 1] is 1 and -1,
  // and p[0] is 0 and 0. The size is end minus start plus one: p[0] - p[9] gives 10 and p[-2] -
  // p[2] gives 5. A single p[NCOM] has the same end twice and so counts as one fixed element,
  // though the value of NCOM is not known yet. A plain list has no ends, which shows as -1 for
  // both coefficients.
  const std::vector<row> rows = {
      {"(intertemporal) T (p[0] - p[9]) ;", "i f 10 0 0 0 9 p"},
      {"(INTERTEMPORAL) T (p[0] - p[NCOM - 1]) ;", "i i 0 0 1 0 -1 p"},
      {"(intertemporal) T (p[NCOM]) ;", "i f 1 1 1 0 0 p"},
      {"(intertemporal) T (p[-2] - p[2]) ;", "i f 5 0 0 -2 2 p"},
      {"(intertemporal) T MAXIMUM SIZE 12 (p[1] - p[NCOM + 2]) ;", "i i 12 0 1 1 2 p"},
      {"(intertemporal) T SIZE 10 (p[0] - p[9]) ;", "i f 10 0 0 0 9 p"},
      {"(intertemporal) T (y2000[0] - Y2000[3]) ;", "i f 4 0 0 0 3 y2000"},
      {"(intertemporal) T (a, b) ;", "f f 2 -1 -1 0 0 "},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    SCOPED_TRACE(r.text);
    ASSERT_FALSE(out.stopped) << out.out;
    ASSERT_EQ(f_.tbn, 3) << out.out;
    const auto& q = qbqgcom1::vars();
    // The set is marked intertemporal even when its elements are a plain list of names such as (a,
    // b).
    EXPECT_EQ(at(q.sttp, 3), 'i');
    const std::string facts = std::string(1, at(q.stelst, 3)) + " " + f_.szst + " " +
                              std::to_string(at(q.stszub, 3)) + " " + std::to_string(f_.iscn) + " " +
                              std::to_string(f_.iecn) + " " + std::to_string(f_.isin) + " " +
                              std::to_string(f_.iein) + " " + std::string(fixed_text::trim_right(f_.istm));
    EXPECT_EQ(facts, r.facts);
    // The element names are reserved room when the statement is accepted.
    EXPECT_EQ(at(q.stadd, 3), 4);
    // The room taken is the upper bound, not the final size: MAXIMUM SIZE 12 moves the top to 15,
    // and p[0] - p[NCOM - 1] without a maximum has bound 0 and leaves it at 3.
    EXPECT_EQ(tpstel_, 3 + at(q.stszub, 3));
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

TEST_F(SetStatementTest, WrongIntertemporalSetsAddNothing) {
  struct row {
    std::string text, message;
  };
  // A size given beside the range must agree with it: SIZE 5 fails against 9 - 0 + 1 = 10
  // elements, and any end that depends on NCOM cannot satisfy a fixed size. MAXIMUM SIZE fails in
  // the same way when the range is fixed, as with 10 elements against 12. The stem "periods" has
  // seven characters, one more than allowed.
  const std::vector<row> rows = {
      {"(intertemporal) T SIZE 5 (p[0] - p[9]) ;", " Number of elements 10 does not agree with set size 5 specified."},
      {"(intertemporal) T SIZE 5 (p[0] - p[NCOM]) ;", " Set size fixed but not a fixed number of elements."},
      {"(intertemporal) T MAXIMUM SIZE 12 (p[1] - p[10]) ;",
       " The fixed number 10 of elements does not agree with the"},
      {"(intertemporal) T (periods[0] - periods[3]) ;",
       " Intertemporal element stem names are restricted to 6 characters."},
      {"(intertemporal) T (p[0] - q[3]) ;", " Intertemporal elements stems are different."},
      {"(intertemporal) T (p[- NCOM]) ;", "Expecting integer as part of intertemporal element."},
      {"(intertemporal) T (p[NCOM NCOM]) ;", "Expecting '+', '-' or ']' as part of intertemporal element."},
      {"(intertemporal) T (p[1 2]) ;", "Expecting ']' as part of intertemporal element specification."},
      {"(intertemporal) T (p[0] p[1]) ;", "Expecting '-' or ')' as part of intertemporal element specification."},
      {"(intertemporal) T (p[0] - p[1] - p[2]) ;", "Expecting ')' as part of intertemporal element specification."},
      {"(intertemporal) T (p 0) ;", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
      {"(intertemporal) T ([0] - p[1]) ;", "Expecting a set element name"},
      {"(intertemporal) T (p[VOUT]) ;", " This is not an integer coefficient."},
      {"(intertemporal) T (p[NVAR]) ;", " Set size coefficients must be parameters."},
      {"(intertemporal) T (p[XYZ]) ;", " Unknown coefficient."},
      {"(intertemporal) T SIZE 10 ;", "Expecting '(', ';' or 'READ ELEMENTS FROM ...'."},
      {R"((intertemporal) T READ ELEMENTS FROM FILE basedata HEADER "H1" ;)",
       R"( "READ ELEMENTS" is not allowed for intertemporal sets.)"},
      {"(intertemporal) T = COM + REG ;", " Intertemporal sets must have fixed elements or intertemporal elements."},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    SCOPED_TRACE(r.text);
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_EQ(f_.tbn, 0);
    EXPECT_EQ(qbqgcom1::vars().numst, 2);
    // Room for intertemporal names is taken on acceptance, so a refused statement must not have
    // moved the top.
    EXPECT_EQ(tpstel_, 3);
    EXPECT_FALSE(qbsdec::vars().krok);
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

}  // namespace

namespace {

// SUBSET statements after "xsubset" against the same model, with COM's names
// food, mfg, svc in records 1 to 3 of the element file and a set TRAD of
// food and mfg (records 4 and 5) declared a subset of COM; LATE has no
// elements yet.
class SubsetStatementTest : public SetStatementTest {
 protected:
  // Rebuilds the whole model before parsing, so a call depends on nothing an earlier statement
  // left in the tables. The caller closes the element file and resets the run state before calling
  // again; after the last call the close is left to TearDown.
  test_support::run_result parse_subset(const std::string& text) {
    subset_model();
    const std::string stmt = "xsubset " + text;
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    // Position 8 is the blank after the seven letters of "xsubset".
    qbsdec::vars().rdcpos = 8;
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    return run_captured([&] { subset_statement::qbsss(sf_, s, errmes); });
  }
  // A SET statement against the same model.
  test_support::run_result parse_set(const std::string& text, void (*adjust)() = nullptr) {
    subset_model();
    // The adjustment runs after the model is built, which would overwrite it, and before the
    // statement is parsed. It is a plain function pointer, so the lambdas passed in capture
    // nothing and reach the tables through vars().
    if (adjust) adjust();
    const std::string stmt = "xset " + text;
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    qbsdec::vars().rdcpos = 5;
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    return run_captured([&] { set_statement::qbsst(tpstel_, f_, s, errmes); });
  }
  void subset_model() {
    // This has to come first: it makes the tables that are filled in below and opens the element
    // file that the names are written to.
    prepare(4);
    auto& q = qbqgcom1::vars();
    qbqgcom1::allss("d", 4, errmes);
    // TRAD becomes set 3 and LATE set 4, so a set made by a statement against this model is number
    // 5.
    const std::int32_t trad = new_set("TRAD");
    const std::int32_t late = new_set("LATE");
    at(q.stelst, 1) = 'f';
    at(q.stadd, 1) = 1;
    at(q.stszub, 1) = 3;
    at(q.stelst, trad) = 'f';
    at(q.stadd, trad) = 4;
    at(q.stszub, trad) = 2;
    // LATE is given neither an address nor a size, which makes it the set to use wherever elements
    // must be missing.
    at(q.stelst, late) = 'u';
    const char* names[] = {"food", "mfg", "svc", "food", "mfg"};
    for (std::int32_t k = 1; k <= 5; ++k) {
      // The names are padded to the full record length of 52. TRAD has its own copies of food and
      // mfg in records 4 and 5; sets do not share records, even when one is a subset of the other.
      qbptrc(qbunits::vars().eltun, k, fixed_text::pad(names[k - 1], 52), errmes);
    }
    q.numss = 1;
    // Subset entry 1 says that TRAD is a subset of COM. The entries that the statements add
    // therefore start at 2.
    at(q.ssltsn, 1) = trad;
    at(q.ssbgsn, 1) = 1;
    at(q.sspostsim, 1) = 'n';
    q.numig = 1;
    // This replaces the 3 left by prepare, since five records are now in use; the names of a new
    // fixed set begin at record 6.
    tpstel_ = 5;
  }
  subset_statement::subset_facts sf_;
};

TEST_F(SubsetStatementTest, Statements) {
  struct row {
    std::string text;
    bool added;
    std::string message;  // for a statement added, an information line or ""
  };
  // A relation already known, or one of a set with itself, is still entered and only draws an
  // information line. Without a qualifier the check is by elements: COM in TRAD fails at svc, and
  // LATE fails because it has no names to compare. By numbers is the opposite case: it needs a
  // READ and is refused when both sets already have elements.
  const std::vector<row> rows = {
      {"TRAD is subset of COM ;", true, "This subset relation is a consequence of earlier subset declarations."},
      {"(by_elements) COM is subset of COM ;", true, "Declaration of 'COM' as a SUBSET of 'COM'."},
      {"COM is subset of TRAD ;", false, R"( Element "svc" of the first set "COM" is not in this set "TRAD".)"},
      {"LATE is subset of COM ;", false, " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."},
      {R"((by_numbers) LATE is subset of COM read element numbers from file basedata header "NUMS" ;)", true, ""},
      {"(by_numbers) LATE is subset of COM ;", false, " Expecting 'READ'."},
      {R"(LATE is subset of COM read)", false, " Expecting ';'."},
      {"(by_numbers) TRAD is subset of COM read element numbers from file basedata header \"N\" ;", false,
       " Cannot be 'BY_NUMBERS' as both sets have elements specified."},
      {"NOSUCH is subset of COM ;", false, " Unknown set."},
      {"TRAD is subst of COM ;", false, " Expecting 'SUBSET'."},
      {"(by_elements) (by_numbers) TRAD is subset of COM ;", false, " Expecting name of the small set."},
      {"(by_names) TRAD is subset of COM ;", false, " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."},
  };
  for (const auto& r : rows) {
    const auto out = parse_subset(r.text);
    ASSERT_FALSE(out.stopped) << r.text << out.out;
    const auto& q = qbqgcom1::vars();
    // Entry 1 is taken by TRAD in COM, so an accepted statement reports 2 and a refused one 0.
    EXPECT_EQ(sf_.tbn, r.added ? 2 : 0) << r.text << out.out;
    EXPECT_EQ(q.numss, r.added ? 2 : 1) << r.text;
    if (!r.message.empty()) {
      EXPECT_NE(out.out.find(r.message), std::string::npos) << r.text << out.out;
    }
    if (r.added) {
      // The information lines must not count as errors; the message alone would not show the
      // difference.
      EXPECT_EQ(qbsdec::vars().nsyer + qbsdec::vars().nsmer, 0) << r.text << out.out;
    }
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
  // The row is parsed once more, because the loop has gone on to other statements since and the
  // facts hold only the latest one.
  parse_subset(R"((by_numbers) LATE is subset of COM read element numbers from file basedata header "NUMS" ;)");
  EXPECT_EQ(sf_.stp, 'n');
  EXPECT_EQ(sf_.enfn, 1);
  EXPECT_EQ(sf_.enhd, "NUMS");
}

TEST_F(SubsetStatementTest, SetsMadeFromOtherSets) {
  // A copy of COM: its names copied, and the pair of subset entries.
  auto out = parse_set("S2 = COM ;");
  ASSERT_EQ(f_.tbn, 5) << out.out;
  auto& q = qbqgcom1::vars();
  EXPECT_EQ(at(q.stelst, 5), 'f');
  EXPECT_EQ(f_.stcui, '=');
  // The form of the definition is kept as a negative code in iscn, where an intertemporal set has
  // a coefficient number: -130 for a copy, -140 for a product, -210 for a ranked set and -150 for
  // an expression.
  EXPECT_EQ(f_.iscn, -130);
  EXPECT_EQ(f_.isin, 1);
  EXPECT_EQ(elements(5), "food,mfg,svc");
  EXPECT_EQ(q.numss, 3);
  // The pair is packed as small set times 10 plus big set: 15 says COM is in the new set 5 and 51
  // says set 5 is in COM. Together they state that the two are equal.
  EXPECT_EQ(at(q.ssltsn, 2) * 10 + at(q.ssbgsn, 2), 15);
  EXPECT_EQ(at(q.ssltsn, 3) * 10 + at(q.ssbgsn, 3), 51);
  EXPECT_EQ(f_.tbn2, 3);
  EXPECT_EQ(q.numig, 3);
  fio::close(qbunits::vars().eltun);
  reset_run_state();
  // A product of two fixed sets: every pair, the first set's name varying
  // fastest; no subset entries.
  out = parse_set("P = TRAD x COM ;");
  ASSERT_EQ(f_.tbn, 5) << out.out;
  EXPECT_EQ(f_.szst, 'p');
  EXPECT_EQ(f_.iscn, -140);
  EXPECT_EQ(f_.isin * 10 + f_.iein, 31);
  // Two names by three give six, and the whole of TRAD is run through before COM moves on:
  // food_food, mfg_food, then food_mfg.
  EXPECT_EQ(elements(5), "food_food,mfg_food,food_mfg,mfg_mfg,food_svc,mfg_svc");
  // The elements of a product are new names, pairs rather than members of either factor, so the
  // count stays at the one entry of the model.
  EXPECT_EQ(qbqgcom1::vars().numss, 1);
  fio::close(qbunits::vars().eltun);
  reset_run_state();
  // A copy of COM ranked by the values of a one-argument real coefficient
  // over COM: its elements are known when the statement runs; the pair of
  // subset entries as for a copy.
  out = parse_set("R = COM ranked down by VOUT ;", [] {
    auto& q = qbqgcom1::vars();
    // The model gives VOUT two arguments, and ranking needs exactly one. The start positions {1,
    // 1, 2} give VOUT the single place 1 in the list of argument sets, which holds set 1, COM.
    at(q.csnind, 2) = 1;
    q.csstnp = std::vector<std::int32_t>{1, 1, 2};
    table::vars().csstn = std::vector<std::int32_t>{1};
  });
  ASSERT_EQ(f_.tbn, 5) << out.out;
  EXPECT_EQ(at(qbqgcom1::vars().stelst, 5), 'R');
  EXPECT_EQ(f_.iscn, -210);
  // The two digits are the set being ranked, COM as 1, and the coefficient, VOUT as 2.
  EXPECT_EQ(f_.isin * 10 + f_.iein, 12);
  EXPECT_EQ(f_.istm, "d     ");
  // Ranking changes only the order, so the size is already known to be that of COM although the
  // order is not.
  EXPECT_EQ(at(qbqgcom1::vars().stszub, 5), 3);
  EXPECT_EQ(qbqgcom1::vars().numss, 3);
  fio::close(qbunits::vars().eltun);
  reset_run_state();
  // A product with a set of unknown elements has none either.
  out = parse_set("P = LATE x COM ;");
  ASSERT_EQ(f_.tbn, 5) << out.out;
  EXPECT_EQ(at(qbqgcom1::vars().stelst, 5), 'u');
  fio::close(qbunits::vars().eltun);
  reset_run_state();
  // No adjustment is passed here, so VOUT keeps its two arguments and is refused for that reason;
  // NCOM is refused earlier for being an integer.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"S2 = LATE ;", " Sets in set equality statements must have element names."},
           {"S2 = NOSUCH ;", " Unknown set."},
           {"P = COM * REG ;", R"(Expecting "x", "ranked" or ";" in set product/ranked/equality.)"},
           {"R = COM ranked up by NCOM ;", R"( This Coefficient "NCOM" is not a REAL Coefficient so is not allowed here.)"},
           {"R = COM ranked up by VOUT ;", " Only Coefficients with one argument are allowed here, but"},
           {"R = COM ranked up by NOSUCH ;", " Unknown coefficient or variable."},
           {"R = LATE ranked up by VOUT ;", " statements must have element names."},
           {"R = COM ranked sideways by VOUT ;", R"(Expecting "UP" or "DOWN" as part of Set Ranked statement.)"},
       }) {
    out = parse_set(text);
    EXPECT_EQ(f_.tbn, 0) << text;
    EXPECT_EQ(qbqgcom1::vars().numss, 1) << text;
    EXPECT_NE(out.out.find(message), std::string::npos) << text << out.out;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
}

// Sets defined by set expressions over COM (set 1: food, mfg, svc), TRAD
// (set 3: food, mfg, a subset of COM), LATE (set 4, no elements yet) and
// single elements: the terms stored with the new set (set 5), its elements
// when every set in it has fixed ones, and the subset relations the form of
// the expression implies, each with a statement.
TEST_F(SubsetStatementTest, SetExpressions) {
  struct row {
    std::string text;
    // Quoted elements are numbered within the statement in the order they appear: in "svc" UNION
    // "x" the first is -21 and the second -22.
    std::vector<std::int32_t> terms;
    // Operators are applied from left to right without precedence. COM UNION TRAD INTERSECT TRAD
    // first makes food, mfg, svc and then keeps food, mfg; if INTERSECT went first, svc would
    // remain.
    std::string elements;             // "?" when the set is not worked out now
    // A union contains both operands (15, 35), an intersection lies in both (51, 53), and a
    // difference lies in its first operand (51). Only operands that are plain sets give an entry:
    // (COM - TRAD) UNION TRAD yields 35 and nothing for the bracket.
    std::vector<std::int32_t> pairs;  // small * 10 + big of the entries added
  };
  // Operator codes: ( -1, ) -2, UNION -3, INTERSECT -4, + -5, - -6, \ -7;
  // single element k: -(20 + k).
  const std::vector<row> rows = {
      {"A = COM - TRAD ;", {1, -6, 3}, "svc", {51}},
      {R"(A = COM \ TRAD ;)", {1, -7, 3}, "svc", {51}},
      {"A = COM intersect TRAD ;", {1, -4, 3}, "food,mfg", {51, 53}},
      {R"(A = TRAD + "svc" ;)", {3, -5, -21}, "food,mfg,svc", {35}},
      {R"(A = ("x" + TRAD) ;)", {-1, -21, -5, 3, -2}, "x,food,mfg", {35}},
      {"A = COM UNION TRAD ;", {1, -3, 3}, "food,mfg,svc", {15, 35}},
      {"A = (COM - TRAD) UNION TRAD ;", {-1, 1, -6, 3, -2, -3, 3}, "svc,food,mfg", {35}},
      {"A = COM UNION TRAD INTERSECT TRAD ;", {1, -3, 3, -4, 3}, "food,mfg", {53}},
      {R"(A = COM - TRAD \ "x" ;)", {1, -6, 3, -7, -21}, "svc", {51}},
      {R"(A = COM \ ("svc" UNION "x") ;)", {1, -7, -1, -21, -3, -22, -2}, "food,mfg", {51}},
      // REG's names are known only when the run settles it.
      {"A = COM UNION REG ;", {1, -3, 2}, "?", {15, 25}},
  };
  for (const auto& r : rows) {
    const auto out = parse_set(r.text);
    SCOPED_TRACE(r.text);
    ASSERT_EQ(f_.tbn, 5) << out.out;
    EXPECT_EQ(qbsdec::vars().nsyer + qbsdec::vars().nsmer, 0) << out.out;
    const auto& q = qbqgcom1::vars();
    const auto& b = qgbas1::vars();
    EXPECT_EQ(f_.stcui, 'e');
    ASSERT_EQ(at(b.ntermssetexp, 5), static_cast<std::int32_t>(r.terms.size()));
    for (std::size_t k = 0; k < r.terms.size(); ++k) {
      // The term array is shared and has no gap for sets without an expression, so the terms of
      // set 5, the only one with an expression, start at place 1.
      EXPECT_EQ(at(b.setexparray, static_cast<std::int64_t>(k) + 1), r.terms[k]) << "term " << k + 1;
    }
    // With names that are not available yet, the capital 'E' and size kind 'e' leave the elements
    // to be worked out later, but the terms and subset relations are entered all the same.
    if (r.elements == "?") {
      EXPECT_EQ(at(q.stelst, 5), 'E');
      EXPECT_EQ(f_.szst, 'e');
    } else {
      EXPECT_EQ(at(q.stelst, 5), 'f');
      EXPECT_EQ(f_.szst, 'f');
      EXPECT_EQ(elements(5), r.elements);
    }
    EXPECT_EQ(f_.iscn, -150);
    ASSERT_EQ(q.numss, 1 + static_cast<std::int32_t>(r.pairs.size()));
    for (std::size_t k = 0; k < r.pairs.size(); ++k) {
      // Entry 1 belongs to the model, so the first pair is expected in entry 2.
      const auto e = static_cast<std::int32_t>(k) + 2;
      EXPECT_EQ(at(q.ssltsn, e) * 10 + at(q.ssbgsn, e), r.pairs[k]) << "entry " << e;
      EXPECT_EQ(at(q.igtp, e).trimmed(), "ss");
    }
    // Each implied relation counts as a statement of its own, so numig rises together with numss.
    EXPECT_EQ(q.numig, 1 + static_cast<std::int32_t>(r.pairs.size()));
    EXPECT_EQ(f_.stp, 'e');
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
  // The complement of a subset whose elements are not known yet: worked out
  // when the statement runs, the subset entry of the kind "C".
  const auto out = parse_set("A = COM - LATE ;", [] {
    auto& q = qbqgcom1::vars();
    // Declaring LATE (4) a subset of COM (1) is what lets the minus sign through; without this
    // entry the same kind of statement is refused, as TRAD - LATE is.
    q.numss = 2;
    at(q.ssltsn, 2) = 4;
    at(q.ssbgsn, 2) = 1;
    at(q.sspostsim, 2) = 'n';
  });
  ASSERT_EQ(f_.tbn, 5) << out.out;
  EXPECT_EQ(f_.stp, 'C');
  EXPECT_EQ(at(qbqgcom1::vars().stelst, 5), 'u');
  EXPECT_EQ(f_.iscn, -100);
  // The big set comes first and the subset taken away second: COM is 1 and LATE is 4.
  EXPECT_EQ(f_.isin * 10 + f_.iein, 14);
  EXPECT_EQ(at(qbqgcom1::vars().ssltsn, 3) * 10 + at(qbqgcom1::vars().ssbgsn, 3), 51);
  fio::close(qbunits::vars().eltun);
  reset_run_state();
}

TEST_F(SubsetStatementTest, WrongSetExpressionsAddNothing) {
  struct row {
    std::string text, message;
  };
  // The plus sign asks for disjoint sets, and COM and TRAD share food and mfg. The minus sign asks
  // for a declared subset, and that check answers first: TRAD - LATE is reported for the missing
  // relation although LATE has no elements either. A set without elements is refused on either
  // side of an operator.
  const std::vector<row> rows = {
      {"A = COM + TRAD ;", R"( Problem forming disjoint union of sets "COM" and "TRAD")"},
      {"A = TRAD - LATE ;", " Set 'LATE' is not a subset of set 'TRAD'."},
      {"A = COM + LATE ;", " Sets in set expression statements must have element names."},
      {"A = LATE UNION COM ;", " Sets in set expression statements must have element names."},
      {"A = COM UNION LATE ;", " Sets in set expression statements must have element names."},
      {"A = (COM + TRAD ;", " Bracket mismatch problem in set expression."},
      {"A = COM - TRAD) ;", R"( Is no earlier matching "(")"},
      {"A = COM UNION ;", "Expecting set name or element or ( as part of set expression."},
      {"A = COM UNION TRAD TRAD ;", "Expecting set operator or ) as part of set expression."},
      {"A = COM + NOSUCH ;", " Unknown set."},
      {"A = ( ;", "Expecting set name or element or ( as part of set expression."},
  };
  for (const auto& r : rows) {
    const auto out = parse_set(r.text);
    SCOPED_TRACE(r.text);
    EXPECT_FALSE(out.stopped) << out.out;
    EXPECT_EQ(f_.tbn, 0);
    // Neither the set table nor the subset entries may change, so a relation implied by the first
    // half of a wrong expression must not be left behind.
    EXPECT_EQ(qbqgcom1::vars().numst, 4);
    EXPECT_EQ(qbqgcom1::vars().numss, 1);
    EXPECT_EQ(qbqgcom1::vars().numig, 1);
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    fio::close(qbunits::vars().eltun);
    reset_run_state();
  }
  // 251 set names make 501 terms: one more than an expression may hold.
  std::string text = "A = COM";
  // The loop adds 250 pairs of operator and name to the first name: 1 + 2 * 250 = 501 terms.
  for (int k = 2; k <= 251; ++k) text += " UNION COM";
  const auto out = parse_set(text + " ;");
  // Running out of room for terms stops the run, unlike the rows above, which are only reported.
  EXPECT_TRUE(out.stopped);
  // The statement is very long, so the output shown on a failure is cut to 2000 characters; the
  // search itself covers all of it.
  EXPECT_NE(out.out.find("E-MaxTermsExpression is too small [4]"), std::string::npos) << out.out.substr(0, 2000);
  fio::close(qbunits::vars().eltun);
  reset_run_state();
}

TEST_F(SubsetStatementTest, ImpliedRelations) {
  // TRAD (set 3) in COM is known; SMALL in TRAD implies SMALL in COM, added
  // as an entry of kind "s" (here without a statement of its own).
  parse_subset("TRAD is subset of COM ;");
  auto& q = qbqgcom1::vars();
  // The parse was needed only to build the model. Setting the count back to 1 drops the entry it
  // added, so that entry 2 can be filled in by hand.
  q.numss = 1;
  const std::int32_t small = new_set("SMALL");
  at(q.ssltsn, 2) = small;
  at(q.ssbgsn, 2) = 3;
  at(q.sspostsim, 2) = 'n';
  q.numss = 2;
  // Kept for comparison: a relation found by implication gets a subset entry but must not be
  // counted as a further statement.
  const std::int32_t numig = q.numig;
  std::int32_t added = -1;
  // Entry 2 is named by its negative number, just as the entry this call adds is named by -3
  // below.
  const auto out = run_captured([&] { subset_statement::qbaddss(-2, true, added, errmes); });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_EQ(added, 1);
  EXPECT_EQ(q.numss, 3);
  EXPECT_EQ(at(q.ssltsn, 3), small);
  // The chain is SMALL in TRAD (entry 2) and TRAD in COM (entry 1), which gives SMALL in COM, set
  // 1.
  EXPECT_EQ(at(q.ssbgsn, 3), 1);
  EXPECT_EQ(at(q.sstp, 3), 's');
  EXPECT_EQ(at(q.sspostsim, 3), 'n');
  EXPECT_EQ(q.numig, numig);
  EXPECT_NE(out.out.find(R"( [Statement "SMALL is subset of COM ;" added by QORVA.])"), std::string::npos) << out.out;
  // Nothing more follows from the entry added.
  const auto again = run_captured([&] { subset_statement::qbaddss(-3, true, added, errmes); });
  // The variable still holds 1 from the first call, so the zero shows that the second call set it.
  EXPECT_EQ(added, 0) << again.out;
}

}  // namespace
