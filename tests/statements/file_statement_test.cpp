// FILE statements after "xfile" and post-sim brackets after "xpostsim": the
// entry each accepted statement makes in the logical-file table, and the
// explanation each wrong one gives.
#include "statements/file_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace {

using table_store::at;
using test_support::run_captured;

// Runs the FILE parser and the post-simulation bracket parser over tables of short statements and
// compares the state each call leaves with the row's expectations. A FILE statement is parsed
// against a table that already holds one name, so an accepted one makes entry 2 and a refused one
// leaves the count at 1. Results come back partly through the fixture's own fields and partly
// through the shared run state. That state is reset after each row, because the error counts are
// compared as the totals of a single statement.
class FileStatementTest : public test_support::reset_around_each {
 protected:
  statement_reader::statement_text start(const std::string& keyword, const std::string& text) {
    const std::string stmt = keyword + " " + text;
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    // Counting from 1, this is the blank after the keyword: for "xfile" it is 5 + 1 = 6, so
    // parsing begins behind the keyword.
    qbsdec::vars().rdcpos = static_cast<std::int32_t>(keyword.size()) + 1;
    return {test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  }
  // Parses "xfile <text>" with one file (basedata) already declared.
  test_support::run_result parse(const std::string& text) {
    qbqgcom1::qbalfl("p", 3, st_);
    auto& q = qbqgcom1::vars();
    q.numfl = 1;
    // Only the name of entry 1 is filled in; it is what the row that declares basedata a second
    // time clashes with.
    at(q.fllnam, 1) = "basedata";
    const auto s = start("xfile", text);
    // The result fields are passed in and outlive a row, so the row after the one labelled "Some
    // data" also shows that the label is emptied again.
    return run_captured([&] { file_statement::qbsfl(eof_, tbn_, fllab_, s, st_); });
  }
  std::string entry() {
    const auto& q = qbqgcom1::vars();
    const std::int32_t e = 2;
    // The third field is joined untrimmed, so a file without a text layout shows three blanks
    // there, as in "old|h|   | |in||u". The last field is "a" when an actual file name was given
    // and "u" when none was.
    return std::string(at(q.fltyp, e).trimmed()) + "|" + at(q.flfm, e) + "|" + std::string(at(q.fltoo, e).view()) +
           "|" + at(q.flspsp, e) + "|" + std::string(at(q.fllnam, e).trimmed()) + "|" +
           std::string(at(q.flanam, e).trimmed()) + "|" + at(q.flstat, e);
  }
  bool eof_ = false;
  std::int32_t tbn_ = -1;
  std::string fllab_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(FileStatementTest, AcceptedStatementsAndTheirEntries) {
  struct row {
    std::string text, entry, label;
  };
  // With no qualifiers the entry is an old Header Array file, and a new text file without a layout
  // gets "row". The word "tab" as separator is stored as the tab character and an empty separator
  // as a blank.
  const std::vector<row> rows = {
      {R"((new,text,sse,separator=";") out "out.csv" ;)", "new|t|sse|;|out|out.csv|a", ""},
      {"(NEW, Text) out ;", "new|t|row| |out||u", ""},
      {"(text) in ;", "old|t|   | |in||u", ""},
      {"in ;", "old|h|   | |in||u", ""},
      {R"(in #Some data# "d.har" ;)", "old|h|   | |in|d.har|a", "Some data"},
      {R"((new,text,spreadsheet,separator="tab") o ;)", "new|t|sso|\t|o||u", ""},
      {R"((new,text,sse,separator="") o ;)", "new|t|sse| |o||u", ""},
      {R"((new,gams) g1 ;)", "new|g|   | |g1||u", ""},
      {R"((new,text,col_order,separator="x") c ;)", "", ""},  // semantic: no SEPARATOR for COL_ORDER
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    EXPECT_FALSE(out.stopped) << r.text;
    EXPECT_FALSE(eof_) << r.text;
    // An empty entry marks a statement that reads correctly but is refused for its meaning: no
    // entry is added and exactly one semantic error is counted.
    if (r.entry.empty()) {
      EXPECT_EQ(tbn_, 0) << r.text;
      EXPECT_EQ(qbqgcom1::vars().numfl, 1) << r.text;
      EXPECT_EQ(qbsdec::vars().nsmer, 1) << r.text << out.out;
    } else {
      EXPECT_EQ(tbn_, 2) << r.text << out.out;
      EXPECT_EQ(qbqgcom1::vars().numfl, 2) << r.text;
      EXPECT_EQ(entry(), r.entry) << r.text;
      EXPECT_EQ(std::string(fixed_text::trim_right(fllab_)), r.label) << r.text;
    }
    reset_run_state();
  }
}

TEST_F(FileStatementTest, WrongStatementsAddNoEntry) {
  struct row {
    std::string text, message;
    int syntax, semantic;
    bool eof;
  };
  // Each row makes one error, counted either as syntax or as semantic. The end-of-input flag is
  // expected only for "f", where the text runs out; with "x" in place of the semicolon the parser
  // still has something to reject. The unquoted name has 21 characters and the quoted one 41, one
  // more than the 40 its message allows.
  const std::vector<row> rows = {
      {"(sse,new,text) o ;", " This is only valid for a NEW, TEXT file.", 0, 1, false},
      {"basedata ;", " This has already been used as a logical file name.", 0, 1, false},
      {"(old,new) f ;", " File origin [OLD/NEW] has already been specified.", 0, 1, false},
      {"(for_updates) f ;", R"( File qualifier FOR_UPDATES is not allowed in "extra" statements.)", 0, 1, false},
      {"(gams) f ;", " This is only valid for a NEW file.", 0, 1, false},
      {R"((new,text,sse,separator="ab") f ;)", " The SEPARATOR must be one character or TAB.", 0, 1, false},
      {"f", " Expected actual file name, information or ';'.", 1, 0, true},
      {R"(f "a" "b" ;)", " More than one actual file name given. All but the first are ignored.", 1, 0, false},
      {"f #a# #b# ;", " More than one lot of information given.  All but the first are ignored.", 1, 0, false},
      {R"(f "a" x)", " Expected information or ';'.", 1, 0, false},
      {R"(f "a" #i# x)", " Expected ';'.", 1, 0, false},
      {"(new,text) () f ;", " ( is reserved as an operator. It cannot be used as the name of a FILE.", 1, 0, false},
      {";", " ; is reserved as an operator. It cannot be used as the name of a FILE.", 1, 0, false},
      {"(new text) f ;", " Expected ',' or ')'.", 1, 0, false},
      {R"((new,text,sse,separator="x" x)", " Expected ')'.", 1, 0, false},
      {"(newer) f ;", " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],", 1, 0, false},
      {R"((new,text,sse,separator ";") f ;)", " Expected '=' following 'SEPARATOR'.", 1, 0, false},
      {"(new,text,sse,separator=x) f ;", R"( Expecting "<ch>" - SEPARATOR character.)", 1, 0, false},
      {"a23456789012345678901 ;", "", 1, 0, false},
      {R"(f "a2345678901234567890123456789012345678901" ;)", " Actual file names are restricted to 40 characters.", 1,
       0, false},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    EXPECT_FALSE(out.stopped) << r.text;
    EXPECT_EQ(tbn_, 0) << r.text;
    EXPECT_EQ(qbqgcom1::vars().numfl, 1) << r.text;
    EXPECT_EQ(eof_, r.eof) << r.text;
    EXPECT_EQ(qbsdec::vars().nsyer, r.syntax) << r.text << out.out;
    EXPECT_EQ(qbsdec::vars().nsmer, r.semantic) << r.text << out.out;
    // An empty message is found in any output, so for the 21-character name only the counts and
    // the missing entry are tested.
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.text << out.out;
    reset_run_state();
  }
}

TEST_F(FileStatementTest, PostsimBrackets) {
  struct row {
    char before;
    std::string text;
    char after;
    std::string message;
  };
  // The state changes as soon as BEGIN is recognised, before the closing bracket and the semicolon
  // are checked: "(begin ;" reports an error and still leaves 'y'. Repeating the state already in
  // force, such as END after 'n', is accepted without a message.
  const std::vector<row> rows = {
      {'n', "(begin) ;", 'y', ""},      {'y', "( BEGIN ) ;", 'y', ""}, {'y', "(End);", 'n', ""},
      {'n', "(end) ;", 'n', ""},        {'n', "begin ;", 'n', " Expected '('."},
      {'n', "(start) ;", 'n', R"( Expected "BEGIN" or "END".)"},
      {'n', "(begin ;", 'y', " Expected ')'."},  {'n', "(begin)", 'y', " Expected ';'."},
  };
  for (const auto& r : rows) {
    const auto s = start("xpostsim", r.text);
    qbsdec::vars().dfpostsim = r.before;
    bool eof = false;
    const auto out = run_captured([&] { file_statement::qbsps(eof, s, st_); });
    EXPECT_EQ(qbsdec::vars().dfpostsim, r.after) << r.text;
    // The success flag must be true exactly for the rows without a message, whatever happened to
    // the bracket state.
    EXPECT_EQ(qbsdec::vars().krok, r.message.empty()) << r.text;
    if (!r.message.empty()) {
      EXPECT_NE(out.out.find(r.message), std::string::npos) << r.text << out.out;
    }
    reset_run_state();
  }
}

}  // namespace
