// The tokenizer of Command-file statements, its error reports and the
// look-ahead of the parsers, on statements put straight into the store.
#include "statements/statement_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using statement_reader::token;
using test_support::run_captured;

// Fixture that puts one statement in the store and reads it through the real reader. The base
// class resets the run state around each test, but a test that loops over rows must call
// reset_run_state itself between them, because start sets only semchk and the read position.
class ReaderTest : public test_support::reset_around_each {
 protected:
  // Stores "xset <text>" and places the read position after the keyword.
  statement_reader::statement_text start(const std::string& text) {
    const std::string stmt = "xset " + text;
    test_support::fill_cmf_store({stmt});
    // A semantic report stops the run while semchk is false, as SemanticReportsKeepTheSyntaxFlag
    // shows.
    qbpflags::vars().semchk = true;
    // rdcpos counts the characters already read: "xset" and its blank make 5, so the next read
    // gives the first character of the text.
    qbsdec::vars().rdcpos = 5;
    return {test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  }
  // Every token of the text as kind:text, joined by blanks, up to the end.
  std::string tokens_of(const std::string& text, std::string* out = nullptr) {
    const auto s = start(text);
    std::string got;
    const auto r = run_captured([&] {
      // The limit lets a reader that stops advancing fail the comparison instead of hanging; the
      // rows need far fewer than 100 tokens.
      for (int n = 0; n < 100; ++n) {
        token t;
        statement_reader::qbsnt2(t, s, st_);
        if (t.type == 'f') break;
        // Error tokens and an empty quoted text carry a single blank as text, so with the joining
        // blank "1.2.3" gives "e:  d:3", with two blanks.
        got += (got.empty() ? "" : " ") + std::string(1, t.type) + ":" + t.text;
      }
    });
    // Syntax errors are reported and counted, and reading goes on after them; none may stop the
    // run.
    EXPECT_FALSE(r.stopped);
    if (out) *out = r.out;
    return got;
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(ReaderTest, TokensOfStatementTexts) {
  struct row {
    std::string text, tokens;
    int syntax_errors;
  };
  // Operators are single characters, so "<=" comes out as LT and then "=". Keywords match as whole
  // words in either case and are returned in capitals, while SUMS stays a name. Numbers have no
  // exponent: "1.5E3" ends at the E. In "1.2.3" the second point is consumed with the error, which
  // leaves 3 as the next token.
  const std::vector<row> rows = {
      {"a<=b", "n:a o:LT o:= n:b", 0},
      {"IF if If iF", "o:IF o:IF o:IF o:IF", 0},
      {"sum Prod maxs SUMS", "o:SUM o:PROD o:MAXS n:SUMS", 0},
      {"12 12.5 .5 12.", "d:12 r:12.5 r:.5 r:12.", 0},
      {"12a Com", "n:12a n:Com", 0},
      {"1.2.3", "e:  d:3", 1},
      {"abc.def", "n:abc r:. n:def", 1},
      {"1.5E3", "r:1.5 n:E3", 0},
      {R"("" "a;! b" #lab el#)", "q:  q:a;! b i:lab el", 0},
      {"$pos $abc", "$:$POS e: ", 1},
      {"(x,y)+-*/=[]{}^:>&;", "o:( n:x o:, n:y o:) o:+ o:- o:* o:/ o:= o:[ o:] o:{ o:} o:^ o:: o:GT o:& o:;", 0},
      {"a\tb", "n:a n:b", 0},
      {"a ! comment", "n:a e:  n:comment", 1},
      {"a % b", "n:a e:  n:b", 1},
      {R"("open)", "e: ", 1},
      {"x$y", "n:x e: ", 1},
  };
  for (const auto& r : rows) {
    std::string out;
    EXPECT_EQ(tokens_of(r.text, &out), r.tokens) << r.text;
    EXPECT_EQ(qbsdec::vars().nsyer, r.syntax_errors) << r.text;
    EXPECT_EQ(qbsdec::vars().krok, r.syntax_errors == 0) << r.text;
    EXPECT_EQ(qbpflags::vars().semok, r.syntax_errors == 0) << r.text;
    // Otherwise this row's error count and cleared flags could carry over into the next row's
    // checks.
    reset_run_state();
  }
}

TEST_F(ReaderTest, ErrorExplanations) {
  struct row {
    std::string text, message;
  };
  const std::vector<row> rows = {
      {"1.2.3", " Two decimal points."},
      {"abc.def", " Not a real number. (No digit before or after dot.)"},
      {"$abc", " Unexpected word."},
      {"a ! b", R"( QORVA-like comments are not allowed in "extra" statements.)"},
      {R"(x "open)", " Expected '\"'."},
      {"#open", " Expected '#'."},
      {"a % b", " Unexpected character '%'."},
  };
  for (const auto& r : rows) {
    std::string out;
    tokens_of(r.text, &out);
    EXPECT_NE(out.find(r.message), std::string::npos) << r.text << "\n" << out;
    EXPECT_NE(out.find("Syntax error"), std::string::npos) << r.text << "\n" << out;
    reset_run_state();
  }
  std::string out;
  tokens_of("a % b", &out);
  // 37 is the ASCII code of '%'; the report adds it to the character itself.
  EXPECT_NE(out.find("[ICHAR value is 37.]"), std::string::npos) << out;
}

TEST_F(ReaderTest, TextsLongerThanTheBufferAreErrors) {
  // A word of exactly token_width characters still fits; one more makes the error.
  const std::string word(statement_reader::token_width, 'w');
  EXPECT_EQ(tokens_of(word), "n:" + word);
  EXPECT_EQ(qbsdec::vars().nsyer, 0);
  reset_run_state();
  EXPECT_EQ(tokens_of(word + "w").substr(0, 2), "e:");
  EXPECT_EQ(qbsdec::vars().nsyer, 1);
  reset_run_state();
  // The text is cut after the last character that fitted; the rest is read
  // on as the statement's next tokens.
  EXPECT_EQ(tokens_of("\"" + word + "w\"").substr(0, 7), "e:  n:w");
}

TEST_F(ReaderTest, SemanticReportsKeepTheSyntaxFlag) {
  const auto s = start("a ;");
  const auto r = run_captured([&] { statement_reader::qbsme2(6, s, st_); });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find("Semantic error"), std::string::npos) << r.out;
  const auto& d = qbsdec::vars();
  EXPECT_EQ(d.nsmer, 1);
  // krok falls for a semantic report just as it does for a syntax error, so krsyok is the flag
  // that tells the two apart.
  EXPECT_FALSE(d.krok);
  EXPECT_TRUE(d.krsyok);
  EXPECT_FALSE(qbpflags::vars().semok);
  qbpflags::vars().semchk = false;
  const auto off = run_captured([&] { statement_reader::qbsme2(6, s, st_); });
  EXPECT_TRUE(off.stopped);
  EXPECT_NE(off.out.find("E-Cannot be semantic error if SEMCHK is FALSE"), std::string::npos) << off.out;
}

TEST_F(ReaderTest, CharacterReaderAndSavedPosition) {
  const auto s = start("abcd");
  auto& d = qbsdec::vars();
  const auto next = [&] {
    bool eof = false;
    char ch = '?';
    statement_reader::qbsgnc(eof, ch, s);
    return eof ? std::string("EOF") : std::string(1, ch);
  };
  statement_reader::qbssrp(st_);
  const auto read = [&](int n) {
    std::string got;
    for (int i = 0; i < n; ++i) got += next();
    return got;
  };
  EXPECT_EQ(read(3), "abc");
  statement_reader::qbsrrp(st_);
  // The restore went back from position 8 to 5, so "ab" is read again and the position is now 7,
  // where the next save is made.
  EXPECT_EQ(read(2), "ab");
  statement_reader::qbssrp(st_);  // one slot: this save replaces the first
  statement_reader::qbsrrp(st_);
  EXPECT_EQ(read(3), "cdEOF");
  // The statement "xset abcd" ends at 9. A read at the end reports it without moving the position,
  // so repeating the read is harmless.
  EXPECT_EQ(d.rdcpos, s.cmchen);
  EXPECT_EQ(next(), "EOF");
  EXPECT_EQ(d.rdcpos, s.cmchen);
  // A restore empties the slot, so a second one without a new save stops the run.
  const auto r = run_captured([&] { statement_reader::qbsrrp(st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-values not stored"), std::string::npos) << r.out;
}

TEST_F(ReaderTest, QuantifierLookAhead) {
  struct row {
    std::string text;
    int nmchrq;
    bool answer, syer;
    std::string rest;  // the next token after the look-ahead
  };
  // nmchrq says how many tokens of "(", "ALL", "," must match, and matched tokens stay consumed:
  // with 2, "(all c" leaves c. A mismatch is consumed too: "(ALLX,c,COM)" answers false with the
  // comma next. A caller that wants to reread must save the position first. syer separates a token
  // that could not be read, such as the open quote, from one that merely differs.
  const std::vector<row> rows = {
      {"(all,c,COM) x", 3, true, false, "n:c"},
      {"( ALL , c,COM)", 3, true, false, "n:c"},
      {"(ALLX,c,COM)", 3, false, false, "o:,"},
      {"(", 3, false, false, "f: "},
      {"(all c", 2, true, false, "n:c"},
      {"(all", 1, true, false, "n:all"},
      {"(\"x", 3, false, true, "f: "},
  };
  for (const auto& r : rows) {
    const auto s = start(r.text);
    bool syer = false, answer = false;
    token t;
    run_captured([&] {
      statement_reader::qbsiq(r.nmchrq, syer, answer, s, st_);
      statement_reader::qbsnt2(t, s, st_);
    });
    EXPECT_EQ(answer, r.answer) << r.text;
    EXPECT_EQ(syer, r.syer) << r.text;
    EXPECT_EQ(std::string(1, t.type) + ":" + t.text, r.rest) << r.text;
    reset_run_state();
  }
  // 0 and 4 lie just outside the valid range of 1 to 3, and the check comes before the first read.
  for (int bad : {0, 4}) {
    const auto s = start("(all,");
    bool syer = false, answer = false;
    const auto r = run_captured([&] { statement_reader::qbsiq(bad, syer, answer, s, st_); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("E-Unexpected value of NMCHRQ"), std::string::npos);
    EXPECT_EQ(qbsdec::vars().rdcpos, 5) << "read nothing";
  }
}

TEST_F(ReaderTest, ExpectedWord) {
  const auto s = start("from FROMX");
  token t;
  // Starts as true to prove that a match clears it.
  bool syer = true;
  statement_reader::qbsnt2(t, s, st_);
  statement_reader::qbsxw(t, "FROM", syer, s, st_);
  EXPECT_FALSE(syer);
  statement_reader::qbsnt2(t, s, st_);
  // FROMX shows that the whole word must match, not just its beginning. The expected word's
  // trailing blanks are dropped in the message.
  const auto r = run_captured([&] { statement_reader::qbsxw(t, "FROM  ", syer, s, st_); });
  EXPECT_TRUE(syer);
  EXPECT_NE(r.out.find(" Expecting 'FROM'."), std::string::npos) << r.out;
  EXPECT_EQ(qbsdec::vars().nsyer, 1);
}

}  // namespace
