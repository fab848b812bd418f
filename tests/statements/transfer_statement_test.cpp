// TRANSFER statements after "xtransfer": the entry each accepted statement
// makes in the transfer table, and the explanations of the wrong ones.
#include "statements/transfer_statement.h"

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

// A message as the terminal shows it: each new-record escape starts a line
// of its own, which the output opens with a blank.
std::string shown(std::string message) {
  // The pattern is three characters, two backslashes and an n, as the raw strings in the rows
  // below spell the escape. Two characters replace it, a line feed and a blank, and the search
  // resumes at p because the replacement cannot match again.
  for (std::size_t p = message.find("\\\\n"); p != std::string::npos; p = message.find("\\\\n", p)) {
    message.replace(p, 3, "\n ");
  }
  return message;
}

// A call of parse lays out the tables, runs one statement and leaves the parser's results in eof_,
// tbn_ and st_. The tests read the tables before they call reset_run_state, then parse sets
// everything up again for the next row.
class TransferStatementTest : public test_support::reset_around_each {
 protected:
  // Logical files: 1 base (old, Header Array), 2 out (new, Header Array),
  // 3 txt (old, text), 4 other (old, Header Array); one earlier transfer of
  // "KEEP" from base to out, and a READ of "VOUT" from base.
  test_support::run_result parse(const std::string& text) {
    // The tables are sized before at() stores into them. Three transfer rows cover the earlier
    // transfer and the one an accepted statement adds.
    qbqgcom1::qbalfl("p", 4, st_);
    qbqgcom1::qbaltr("p", 3, st_);
    qbqgcom1::qbalwr("p", 1, st_);
    qbqgcom1::qbalrd("p", 1, st_);
    auto& q = qbqgcom1::vars();
    q.numfl = 4;
    const char* names[] = {"base", "out", "txt", "other"};
    const char* types[] = {"old", "new", "old", "old"};
    const char forms[] = {'h', 'h', 't', 'h'};
    // Table rows count from 1 and the arrays from 0, hence f - 1. The row numbers are the file
    // numbers that entry() shows.
    for (int f = 1; f <= 4; ++f) {
      at(q.fllnam, f) = names[f - 1];
      at(q.fltyp, f) = types[f - 1];
      at(q.flfm, f) = forms[f - 1];
    }
    // This is the baseline of both tests: an accepted statement raises numtr to 2, a refused one
    // leaves it at 1.
    q.numtr = 1;
    at(q.trfln1, 1) = 1;
    at(q.trfln2, 1) = 2;
    at(q.trhd, 1) = "KEEP";
    q.numrd = 1;
    at(q.rdfln, 1) = 1;
    // This entry makes a transfer of "vout" to the updated file base fail, although the letter
    // case differs.
    at(q.rdhd, 1) = "VOUT";
    const std::string stmt = "xtransfer " + text;
    test_support::fill_cmf_store({stmt});
    qbpflags::vars().semchk = true;
    // The keyword "xtransfer " has ten characters, so this is the position of the blank that ends
    // it. A change of the keyword in stmt needs a change here.
    qbsdec::vars().rdcpos = 10;
    const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
    return run_captured([&] { transfer_statement::qbstr(eof_, tbn_, s, st_); });
  }
  // Row 2 follows the fixture's own transfer. The header keeps its padding, so "ab" comes out as
  // ab and two blanks before the first bar.
  std::string entry() {
    const auto& q = qbqgcom1::vars();
    return std::string(at(q.trhd, 2).view()) + "|" + std::to_string(at(q.trfln1, 2)) + "|" +
           std::to_string(at(q.trfln2, 2)) + "|" + at(q.trifheaderexists, 2);
  }
  bool eof_ = false;
  // The start value differs from both outcomes the tests expect, 2 for an accepted statement and 0
  // for a refused one.
  std::int32_t tbn_ = -1;
  std::string st_ = std::string(70, ' ');
};

TEST_F(TransferStatementTest, AcceptedStatementsAndTheirEntries) {
  struct row {
    std::string text, entry;
  };
  // UNREAD and UNWRITTEN are entered as the header marks " % r" and " % w", and an updated file as
  // target number -1. Keywords and file names match in any letter case.
  const std::vector<row> rows = {
      {R"("ABCD" from file base to file out ;)", "ABCD|1|2|n"},
      {R"("ab" FROM FILE base TO FILE out ;)", "ab  |1|2|n"},
      {"unread from file base to updated file ;", " % r|1|-1|n"},
      {"UnWritten From File other To File out ;", " % w|4|2|n"},
      {R"((ifheaderexists) "X1" from file Base to file OUT ;)", "X1  |1|2|y"},
      {"unread from file other to file out ;", " % r|4|2|n"},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    EXPECT_FALSE(out.stopped) << r.text;
    EXPECT_FALSE(eof_) << r.text;
    EXPECT_EQ(tbn_, 2) << r.text << out.out;
    EXPECT_EQ(qbqgcom1::vars().numtr, 2) << r.text;
    EXPECT_EQ(entry(), r.entry) << r.text;
    EXPECT_EQ(qbsdec::vars().nsyer + qbsdec::vars().nsmer, 0) << r.text << out.out;
    // The error counters are not set by parse, so they have to be cleared here before the next row
    // checks them for zero.
    reset_run_state();
  }
}

TEST_F(TransferStatementTest, WrongStatementsAddNothing) {
  struct row {
    std::string text;
    std::vector<std::string> messages;  // in order
    // A semantic error lets the parse go on, so one statement can count two, as "ABCDEF" to other2
    // does. The doubled qualifier counts one error of each kind.
    int syntax, semantic;
    // True for the two rows that end after a word with no ';'. The row that ends in a '!' comment
    // has no ';' either but expects false.
    bool eof;
  };
  const std::vector<row> rows = {
      {R"("ABCDEF" from file base to file other2 ;)",
       {" Headers are limited to 4 characters.", " Unknown logical file."}, 0, 2, false},
      // A blank header would reach the header check and the copy as an
      // internal error: it is refused here.
      {R"("" from file base to file out ;)", {" A header cannot be blank."}, 0, 1, false},
      {"unwritten from file base to updated file ;",
       {R"x( "Transfer Unwritten from File xx to Updated File" is not allowed.\\n  Use "Transfer Unread (etc)" instead.)x"},
       0, 1, false},
      {R"("X" (ifheaderexists) from file base to file out ;)", {" Expecting 'FROM'."}, 1, 0, false},
      {R"("X" from file txt to file out ;)",
       {R"( Transfer statements only apply to Header Array files.\\n  Logical file "txt" is not a Header Array file.)"},
       0, 1, false},
      {R"("X" from file out to file base ;)", {" Old file required here.", " New file required here."}, 0, 2, false},
      {R"("X" from file nosuch to file out ;)", {" Unknown logical file."}, 0, 1, false},
      {R"("keep" from file other to file out ;)",
       {R"( A previous TRANSFER statement writes to the\\n  same header "keep" on this file 'out'.)"}, 0, 1, false},
      {R"("vout" from file base to updated file ;)",
       {R"( A previous READ statement means is a write to the\\n  same header "vout" on updated file 'base'.)"}, 0, 1,
       false},
      {R"((ifheaderexists) unread from file base to file out ;)",
       {" Expecting header after qualifier (IFHEADEREXISTS)."}, 0, 1, false},
      {"everything from file base to file out ;",
       {R"x( Expecting header or "UNREAD" or "UNWRITTEN" or "(IFHEADEREXISTS)".)x"}, 1, 0, false},
      {R"((ifheaderexists)(ifheaderexists) "X" from file base to file out ;)",
       {" Expecting header after qualifier (IFHEADEREXISTS).", " Expecting header."}, 1, 1, false},
      {R"((only) "X" from file base to file out ;)", {" Expecting 'IFHEADEREXISTS'."}, 1, 0, false},
      {R"((3) "X" from file base to file out ;)", {R"( Expecting qualifier "IFHEADEREXISTS".)"}, 1, 0, false},
      {R"((ifheaderexists "X" from file base to file out ;)", {" Expecting ')'."}, 1, 0, false},
      {R"("X" from base to file out ;)", {" Expecting 'FILE'."}, 1, 0, false},
      {R"("X" from file "base" to file out ;)", {" Expecting logical name of file original data is on."}, 1, 0,
       false},
      {R"("X" from file base into file out ;)", {" Expecting 'TO'."}, 1, 0, false},
      {R"("X" from file base to file ;)", {" Expecting logical name of file data is to be transferred to."}, 1, 0,
       false},
      {R"("X" from file base to file out)", {" Expecting ';'."}, 1, 0, true},
      {R"("X" from file base to file out , ;)", {" Expecting ';'."}, 1, 0, false},
      {R"("X" from file base to updated ;)", {" Expecting 'FILE'."}, 1, 0, false},
      {R"("X" from file base to somewhere ;)", {}, 1, 0, false},
      {R"("X" from file)", {" Expecting logical name of file original data is on."}, 1, 0, true},
      {R"("X" from file base to file out ! a comment)", {" QORVA-like comments"}, 1, 0, false},
  };
  for (const auto& r : rows) {
    const auto out = parse(r.text);
    EXPECT_FALSE(out.stopped) << r.text;
    EXPECT_EQ(tbn_, 0) << r.text;
    EXPECT_EQ(qbqgcom1::vars().numtr, 1) << r.text;
    EXPECT_EQ(eof_, r.eof) << r.text;
    EXPECT_EQ(qbsdec::vars().nsyer, r.syntax) << r.text << out.out;
    EXPECT_EQ(qbsdec::vars().nsmer, r.semantic) << r.text << out.out;
    EXPECT_FALSE(qbsdec::vars().krok) << r.text;
    // The search for a message starts where the previous one ended, so the same messages in
    // another order fail.
    std::size_t from = 0;
    for (const auto& m : r.messages) {
      const auto p = out.out.find(shown(m), from);
      EXPECT_NE(p, std::string::npos) << r.text << ": " << m << "\n" << out.out;
      // The length is that of the converted text, which is one character shorter for each escape.
      // If a message is not found, from stays put and the later messages are still looked for.
      if (p != std::string::npos) from = p + shown(m).size();
    }
    reset_run_state();
  }
}

}  // namespace
