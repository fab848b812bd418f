// The compiled-statement token writer, the next-token readers and the
// token-kind marker, on records written out by hand.
#include "statements/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "tables/parser_stacks.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;
using tokens::token;

const std::string nul(1, '\0');

std::vector<token> stream_of(const std::vector<std::string>& records) {
  std::vector<token> v;
  for (const auto& r : records) v.emplace_back(r);
  return v;
}

std::vector<std::string> records_of(const std::vector<token>& v, std::int32_t n) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < n; ++i) out.emplace_back(v[static_cast<std::size_t>(i)].view());
  return out;
}

class TokensTest : public test_support::reset_around_each {
 protected:
  // A fresh run state and status text.
  void fresh() {
    reset_run_state();
    st_.assign(70, ' ');
  }
  // Writes one token at position 1 of a fresh array of dim records.
  std::vector<std::string> write(std::string_view tktp, std::int32_t tkint, std::string_view text,
                                 std::int32_t dim = 8) {
    array_.assign(static_cast<std::size_t>(dim), token("####"));
    std::int32_t n = -1;
    tokens::qbttk0(0, "MMREC", array_, 1, tktp, tkint, text, n, false, st_);
    nrec_ = n;
    return records_of(array_, n);
  }
  std::vector<token> array_;
  std::int32_t nrec_ = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(TokensTest, WriterLaysOutIntegersOperatorsAndTexts) {
  struct row {
    const char* tktp;
    std::int32_t tkint;
    std::string text;
    std::vector<std::string> records;
  };
  const std::vector<row> rows = {
      {"in", 7, " ", {"I7  "}},
      {"rv", 999, " ", {"C999"}},
      {"rv", 1000, " ", {"C10*", "00  "}},
      {"rv", -12, " ", {"C-12"}},
      {"rv", -99999, " ", {"C-9*", "9999"}},
      {"el", 1234, " ", {"E12*", "34  "}},
      {"el", -1234, " ", {"E-1*", "234 "}},
      {"el", 999999, " ", {"E99*", "9999"}},
      {"st", 12, " ", {"S12 "}},
      {"os", -1, " ", {"o-1 "}},
      {"op", 0, "EQ    ", {"OEQ "}},
      {"op", 0, "BCE", {"OBCE"}},
      {"op", 0, "ALL", {"OALL"}},
      {"op", 0, "EALL", {"XEAL"}},
      {"op", 0, "BCOND", {"XBCO"}},
      {"op", 0, "RSUM  ", {"XRSU"}},
      {"rc", 0, "1.0", {"R1.0"}},
      {"rc", 0, "2", {"R2" + nul + nul}},
      // Trailing characters of the last piece are code 0, as the readers
      // expect, so trailing blanks of a text survive.
      {"rc", 0, "12.50", {"R12.", "*50" + nul}},
      {"hd", 0, "ABCD", {"HABC", "*D" + nul + nul}},
      {"$p", 0, "anything", {"p " + nul + nul}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(write(r.tktp, r.tkint, r.text), r.records) << r.tktp << " " << r.tkint << " " << r.text;
    EXPECT_EQ(nrec_, static_cast<std::int32_t>(r.records.size())) << r.tktp;
    // The parsers' plain writer lays out the same records, from the position given.
    array_.assign(8, token("####"));
    std::int32_t n = -1;
    tokens::qbttk1(0, "MMREC", array_, 3, r.tktp, r.tkint, r.text, n, st_);
    EXPECT_EQ(n, static_cast<std::int32_t>(r.records.size())) << r.tktp;
    EXPECT_EQ(std::string(array_[1].view()), "####") << r.tktp;
    std::vector<std::string> from_three;
    for (std::int32_t i = 0; i < n; ++i) from_three.emplace_back(array_[static_cast<std::size_t>(2 + i)].view());
    EXPECT_EQ(from_three, r.records) << r.tktp;
  }
  const std::string fn253(253, 'F');
  EXPECT_EQ(write("fn", 0, fn253, 100).size(), 85U);
}

TEST_F(TokensTest, WriterRefusals) {
  struct row {
    const char* tktp;
    std::int32_t tkint;
    std::string text;
    std::int32_t dim, stpos;
    const char* message;
  };
  const std::vector<row> rows = {
      {"el", 1000000, " ", 8, 1, "(E-TKINT too large)"},
      {"fn", 0, std::string(254, 'F'), 100, 1, "(E-TKCHA2 too short)"},
      {"zz", 0, " ", 8, 1, "(E-Unexpected TKTP)"},
      {"in", 3, " ", 8, 0, "(E-Impossible starting position)"},
      {"in", 3, " ", 8, 10, "(E-Impossible starting position)"},
      // One past the end passes the position check, and nothing fits.
      {"in", 3, " ", 8, 9, "(E-Parameter value problem)"},
  };
  for (const auto& r : rows) {
    fresh();
    array_.assign(static_cast<std::size_t>(r.dim), token("####"));
    std::int32_t n = 0;
    const auto out = run_captured([&] { tokens::qbttk0(0, "MMREC", array_, r.stpos, r.tktp, r.tkint, r.text, n, false, st_); });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
  }
  // The overlong integer stops with its first record already written.
  EXPECT_EQ(std::string(array_[0].view()), "####");  // the last row left the array alone
  reset_run_state();
  array_.assign(2, token("####"));
  std::int32_t n = 0;
  run_captured([&] { tokens::qbttk0(0, "MMREC", array_, 1, "el", 1000000, " ", n, false, st_); });
  EXPECT_EQ(std::string(array_[0].view()), "E10*");
  EXPECT_EQ(std::string(array_[1].view()), "####");
}

TEST_F(TokensTest, IndexWithOffsetAndGuardedStackWriter) {
  array_.assign(8, token("####"));
  std::int32_t n = 0;
  tokens::qbtio(0, "MMREC", array_, 5, false, 3, -2, n, st_);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(records_of(array_, 6)[4], "J3  ");
  EXPECT_EQ(records_of(array_, 6)[5], "o-2 ");
  tokens::qbtio(0, "MMREC", array_, 1, true, 4, 0, n, st_);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::string(array_[0].view()), "i4  ");

  // A two-record token at the end of a stack of 10 records: the stack grows
  // to twice the need, keeping its records.
  auto& k = qbstack::vars();
  qbstack::qbaoek("p", 10, 10, st_);
  (*k.oesk)[0] = "KEEP";
  tokens::qbttk(0, "MMOESK", {}, 10, "rv", 1234, " ", n, st_);
  EXPECT_EQ(k.mmoesk, 22);
  EXPECT_EQ(std::string((*k.oesk)[0].view()), "KEEP");
  EXPECT_EQ(std::string((*k.oesk)[9].view()), "C12*");
  EXPECT_EQ(std::string((*k.oesk)[10].view()), "34  ");

  // The statement record refuses to overflow.
  array_.assign(2, token("####"));
  const auto out = run_captured([&] { tokens::qbttk(0, "MMREC", array_, 2, "rv", 1234, " ", n, st_); });
  ASSERT_TRUE(out.stopped);
  EXPECT_NE(out.out.find(" QBTTK. STPOS=2, NREC0=2, DNAME=MMREC"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(" But DIM=2"), std::string::npos);
  EXPECT_NE(out.out.find("(E-Not enough room in REC [declared in QGPE3T?])"), std::string::npos);
}

TEST_F(TokensTest, ReadersDecodeOneLogicalToken) {
  struct row {
    std::vector<std::string> records;
    const char* tktp;
    std::int32_t tkint, tkos, advance;
    std::string op;    // operator word (qbnxpt2), blank for none
    std::string text;  // collected text for text kinds
  };
  const std::vector<row> rows = {
      {{"S12 "}, "st", 12, 0, 1, "", ""},
      {{"C12*", "345 "}, "rv", 12345, 0, 2, "", ""},
      {{"C-1*", "23  "}, "rv", -123, 0, 2, "", ""},
      {{"C+5 "}, "rv", 5, 0, 1, "", ""},
      {{"J7  ", "o-1 "}, "in", 7, -1, 2, "", ""},
      {{"n12*", "34  ", "o+2 "}, "mp", 1234, 2, 3, "", ""},
      {{"XRSU"}, "op", 0, 0, 1, "RSUM", "RSU"},
      {{"XISU"}, "op", 0, 0, 1, "ISUM", "ISU"},
      {{"O:= "}, "op", 0, 0, 1, ":=", ":= "},
      {{"HABC", "*D" + nul + nul, "C1  "}, "hd", 0, 0, 2, "", "ABCD"},
      {{"R0.5", "*0" + nul + nul}, "rc", 0, 0, 2, "", "0.50"},
  };
  for (const auto& r : rows) {
    const auto arr = stream_of(r.records);
    const tokens::stream s{0, arr};
    tokens::token_read t;
    tokens::qbnxpt2(s, 1, static_cast<std::int32_t>(arr.size()), t, st_);
    EXPECT_EQ(t.tktp.view(), r.tktp) << r.records[0];
    EXPECT_EQ(t.tkint, r.tkint) << r.records[0];
    EXPECT_EQ(t.tkos, r.tkos) << r.records[0];
    EXPECT_EQ(t.nxtpos, 1 + r.advance) << r.records[0];
    if (!r.op.empty()) {
      EXPECT_EQ(fixed_text::trim_right(t.tkop.view()), r.op) << r.records[0];
    }
    if (!r.text.empty()) {
      EXPECT_EQ(t.chr.substr(0, static_cast<std::size_t>(t.lchar)), r.text) << r.records[0];
    }
  }
  // The folding reader turns the words over integer values into the ordinary ones.
  const auto isum = stream_of({"XISU", "XBIC", "XIPR"});
  const tokens::stream s{0, isum};
  tokens::token_read t;
  for (const auto& [pos, word] : {std::pair{1, "RSUM"}, {2, "BCE"}, {3, "RPROD"}}) {
    tokens::qbnxpt(s, pos, 3, t, st_);
    EXPECT_EQ(fixed_text::trim_right(t.tkop.view()), word);
  }
  // A text token at the last readable position is complete.
  const auto last = stream_of({"HABC", "*D" + nul + nul});
  tokens::qbnxpt2({0, last}, 1, 1, t, st_);
  EXPECT_EQ(t.chr.substr(0, static_cast<std::size_t>(t.lchar)), "ABC");
  EXPECT_EQ(t.nxtpos, 2);
}

TEST_F(TokensTest, ReadersWrittenByTheWriterReadBack) {
  // Every integer kind over the whole range of one and two records.
  array_.assign(4, token());
  for (const char* kind : {"rv", "vv", "st", "in", "el", "ar", "mp"}) {
    for (const std::int32_t v : {0, 1, 9, 99, 999, 1000, 54321, 999999, -1, -99, -100, -99999}) {
      std::int32_t n = 0;
      tokens::qbttk0(0, "MMREC", array_, 1, kind, v, " ", n, false, st_);
      tokens::token_read t;
      tokens::qbnxpt2({0, array_}, 1, n, t, st_);
      EXPECT_EQ(t.tkint, v) << kind;
      EXPECT_EQ(t.nxtpos, 1 + n) << kind << v;
    }
  }
}

TEST_F(TokensTest, ReaderRefusals) {
  struct row {
    std::vector<std::string> records;
    std::int32_t maxpos;
    const char* message;
  };
  const std::vector<row> rows = {
      {{"Z12 "}, 1, "(E-Unexpected next token: \"Z12 \")"},
      {{"oo  "}, 1, "(E-Unexpected next token: \"oo  \")"},
      {{"J7  ", "I3  "}, 2, "(E-Expected offset)"},
      {{"XQQQ"}, 1, "(E-Unexpected operator:QQQ"},
      {{"C12*", "345 "}, 0, "(E-MAXPOS too small)"},
  };
  for (const auto& r : rows) {
    fresh();
    const auto arr = stream_of(r.records);
    tokens::token_read t;
    const auto out = run_captured([&] { tokens::qbnxpt2({0, arr}, 1, r.maxpos, t, st_); });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_EQ(out.status, 4);
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
  }
}

// Model tables for the group reader: coefficients A (2 arguments) and B (no
// argument), variable v (1 argument), sets S1 (3 known elements) and S2 (of
// unknown elements).
class GroupTest : public TokensTest {
 protected:
  void SetUp() override {
    TokensTest::SetUp();
    m_.numcs = 2;
    m_.csnind = csnind_;
    m_.mmnvc = m_.numvc = 1;
    m_.vcnind = vcnind_;
    m_.numst = 2;
    m_.stnam = stnam_;
    m_.stelst = stelst_;
    m_.stszub = stszub_;
  }
  tokens::token_group read(const std::vector<std::string>& records, std::string_view caller = "qgmv") {
    arr_ = stream_of(records);
    tokens::token_group g;
    g.stmap.assign(3, 0);
    g.mapos.assign(3, 0);
    tokens::qbnxt3(caller, {0, arr_}, 1, static_cast<std::int32_t>(arr_.size()), g, m_, st_);
    return g;
  }
  tokens::model_view m_;
  std::vector<std::int32_t> csnind_{2, 0}, vcnind_{1, 0}, stszub_{3, 4};
  std::vector<fixed_text::text<12>> stnam_{"S1", "S2"};
  std::vector<char> stelst_{'k', 'u'};
  std::vector<token> arr_;
};

TEST_F(GroupTest, ArgumentGroupsQuantifiersAndConditions) {
  // A(m3(i2-1), "element 2 of S1"): a mapping with its offset, an index with
  // one, an element with its set.
  auto g = read({"C1  ", "n3  ", "o+1 ", "J2  ", "o-1 ", "E2  ", "S1  ", "O+  "});
  EXPECT_EQ(g.tktp.view(), "rv");
  EXPECT_EQ(g.tkvnie, 2);
  EXPECT_EQ(g.isinel[0], 'i');
  EXPECT_EQ(g.ieint[0], 2);
  EXPECT_EQ(g.ieos[0], -1);
  EXPECT_EQ(g.nstmap[0], 1);
  EXPECT_EQ(g.tstmap, 1);
  EXPECT_EQ(g.stmap[0], 3);
  EXPECT_EQ(g.mapos[0], 1);
  EXPECT_EQ(g.isinel[1], 'e');
  EXPECT_EQ(g.ieint[1], 2);
  EXPECT_EQ(g.elstn[1], 1);
  EXPECT_EQ(g.nxtpos, 8);

  // A pseudo-coefficient's arguments come from its number.
  g = read({"C-2 ", "I1  ", "I2  "});
  EXPECT_EQ(g.tkvnie, 2);
  EXPECT_EQ(g.nxtpos, 4);
  // A coefficient without arguments reads only its own token.
  g = read({"C2  ", "I1  "});
  EXPECT_EQ(g.tkvnie, 0);
  EXPECT_EQ(g.nxtpos, 2);
  // $POS of an index in a set.
  g = read({"p " + nul + nul, "I3  ", "S5  "});
  EXPECT_EQ(g.tktp.view(), "$p");
  EXPECT_EQ(g.tkvnie, 1);
  EXPECT_EQ(g.isinel[0], 'i');
  EXPECT_EQ(g.ieint[0], 3);
  EXPECT_EQ(g.tksetn, 5);
  // An index standing alone is a group of one argument.
  g = read({"I3  ", "OIN ", "S1  "});
  EXPECT_EQ(g.tktp.view(), "ie");
  EXPECT_EQ(g.tkvnie, 1);
  EXPECT_EQ(g.nxtpos, 2);
  // A sum with a condition, and one without; an index pointer for a sum.
  g = read({"XRSU", "I1  ", "S1  ", "XBCO"});
  EXPECT_EQ(fixed_text::trim_right(g.tkop.view()), "RSUM");
  EXPECT_EQ(g.tkindn, 1);
  EXPECT_EQ(g.tksetn, 1);
  EXPECT_TRUE(g.tkcond);
  EXPECT_EQ(g.nxtpos, 4);
  g = read({"XISU", "i4  ", "S2  ", "C2  "});
  EXPECT_EQ(fixed_text::trim_right(g.tkop.view()), "RSUM");
  EXPECT_EQ(g.tkindn, -4);
  EXPECT_FALSE(g.tkcond);
  g = read({"OBCE", "XBCO"});
  EXPECT_TRUE(g.tkcond);
}

TEST_F(GroupTest, GroupRefusals) {
  struct row {
    std::vector<std::string> records;
    const char* message;
    const char* line;  // a line printed first ("" for none)
  };
  const std::vector<row> rows = {
      {{"C1  ", "E2  ", "I1  "}, "(E-Expect set following element)", ""},
      {{"C1  ", "E2  ", "S7  "}, "(E-ELSTN out of range)", " ELSTN(1)=7 is out of range."},
      {{"C1  ", "E2  ", "S2  "}, "(E-STELST not known)", " Set 'S2' does not have known elements."},
      {{"C1  ", "E4  ", "S1  "}, "(E-IEINT(INDREC) out of range)", " Element number 4 is out of range for set 'S1'."},
      {{"C1  ", "S1  "}, "(E-Unexpected TKTP1: st)", " INDREC=1, TKVNIE=2"},
      {{"p " + nul + nul, "I3  ", "I3  "}, "(E-Expect set for $POS)", ""},
      {{"i3  "}, "(E-Index pointers not expected here)", ""},
      {{"OALL", "S1  ", "S1  ", "C2  "}, "(E-Index expected)", ""},
      {{"OALL", "I1  ", "I1  ", "C2  "}, "(E-Set expected)", ""},
      {{"C1  ", "n1  ", "o0  ", "n1  ", "o0  ", "n1  ", "o0  ", "n1  ", "o0  ", "I1  ", "I1  "},
       "(E-Parameter value problem)", ""},
  };
  for (const auto& r : rows) {
    fresh();
    const auto out = run_captured([&] { read(r.records); });
    ASSERT_TRUE(out.stopped) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    if (*r.line) {
      EXPECT_NE(out.out.find(r.line), std::string::npos) << out.out;
    }
  }
  // The model compiler's caller wants fixed elements, and may read index pointers.
  reset_run_state();
  const auto out = run_captured([&] { read({"C1  ", "E2  ", "S1  ", "I1  "}, "qorva"); });
  EXPECT_NE(out.out.find("(E-STELST not fixed)"), std::string::npos) << out.out;
  reset_run_state();
  EXPECT_EQ(read({"i3  "}, "qorva").tktp.view(), "i*");
  reset_run_state();
  const auto bad = run_captured([&] { read({"I1  "}, "zz"); });
  EXPECT_NE(bad.out.find("(E-unexpected caller: zz)"), std::string::npos) << bad.out;
}

TEST_F(TokensTest, MarkerFlagsTheNumbersOfOneKind) {
  // X(i) := A(i) + B * v(i) + A(i): coefficients 1 (A) and 3 (B), variable 2.
  const auto arr = stream_of({"C4  ", "I1  ", "O:= ", "C1  ", "I1  ", "OR+ ", "C3  ", "O*  ", "V2  ", "I1  ", "OR+ ",
                              "C1  ", "I1  "});
  const tokens::stream s{0, arr};
  std::string cs(4, 'n'), vc(2, 'n');
  tokens::qbtoix(s, 4, 13, "rv", 'y', cs, st_);
  EXPECT_EQ(cs, "ynyn");
  tokens::qbtoix(s, 4, 13, "vv", 'y', vc, st_);
  EXPECT_EQ(vc, "ny");
  std::string none(4, 'n');
  tokens::qbtoix(s, 4, 13, "mp", 'y', none, st_);
  EXPECT_EQ(none, "nnnn");
  // A number equal to the size is marked; one beyond it stops.
  std::string three(3, 'n');
  const auto out = run_captured([&] { tokens::qbtoix(s, 1, 13, "rv", 'y', three, st_); });
  ASSERT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(E-TKINT out of range)"), std::string::npos) << out.out;
  fresh();
  std::string four(4, 'n');
  tokens::qbtoix(s, 1, 13, "rv", 'y', four, st_);
  EXPECT_EQ(four, "ynyy");
}

}  // namespace
