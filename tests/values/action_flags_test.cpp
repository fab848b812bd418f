// Pass action flags: which statements run and which coefficients are needed,
// on the tiny model's statement table and on small loop and assertion tables.
#include "values/action_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"

namespace {

using action_flags::rftd_args;
using test_support::run_captured;

struct stmt {
  const char* kind;
  std::vector<std::int32_t> list;
  std::int32_t tbn = 0;
  char postsim = 'n';
};

// Fills the statement and coefficient tables.
void model(const std::vector<stmt>& st, std::int32_t numcs) {
  auto& c = qbqgcom1::vars();
  const auto n = static_cast<std::int32_t>(st.size());
  c.numig = c.mmnig = n;
  c.igtp.emplace();
  c.igpostsim.emplace();
  c.igtbn.emplace();
  c.ncsrig.emplace();
  c.csrig.emplace();
  for (const stmt& s : st) {
    c.igtp->push_back(s.kind);
    c.igpostsim->push_back(s.postsim);
    c.igtbn->push_back(s.tbn);
    c.ncsrig->push_back(static_cast<std::int32_t>(s.list.size()));
    c.csrig->insert(c.csrig->end(), s.list.begin(), s.list.end());
  }
  c.doig = std::vector<char>(static_cast<std::size_t>(n), '?');
  c.numcs = c.mmncs = numcs;
  const auto m = static_cast<std::size_t>(numcs);
  c.cscalc = std::vector<char>(m, '?');
  c.csmpdm = std::vector<std::int32_t>(m, 0);
  c.csmpcd = std::vector<std::int32_t>(m, 0);
  c.csmptp = std::vector<fixed_text::text<2>>(m);
  c.cspostsim = std::vector<char>(m, 'n');
  c.csow = std::vector<bool>(m, false);
  c.csnud = std::vector<char>(m, 'n');
  c.numvc = 0;
  c.fmhasras = std::vector<char>(10, ' ');
  c.fmhasrandom = std::vector<char>(10, 'n');
  c.wrvltp = std::vector<char>(10, 'c');
  c.wrtabletype = std::vector<char>(10, 'n');
  c.numcvwritetable = std::vector<std::int32_t>(10, 0);
}

// The tiny model: sets, a subset, reads of VOUT (1), VEXP (2), ELAS (3),
// formulas TOT (4) from VOUT and SHARE (5) from VOUT and TOT, a write of TOT.
void tiny() {
  model({{"st", {}}, {"st", {}}, {"st", {}}, {"ss", {}}, {"rd", {1}, 1}, {"rd", {2}, 2}, {"rd", {3}, 3},
         {"fm", {4, 1}, 1}, {"fm", {5, 1, 4}, 2}, {"wr", {4}, 1}, {"eq", {}}},
        5);
}

std::string flags(const table_store::alloc_array<char>& a) { return std::string(a->begin(), a->end()); }

class ActionFlagsTest : public test_support::reset_around_each {
 protected:
  rftd_args base() const {
    rftd_args a;
    a.numigo = qbqgcom1::vars().numig;
    a.dods = a.dodso = a.doas = a.doaso = true;
    return a;
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(ActionFlagsTest, TinyModelPassesDecideFromWhatThePassMustProduce) {
  struct row {
    const char* name;
    std::int32_t kstep;
    bool wtalls, doeq, pgdsim;
    std::string doig, cscalc;
  };
  const std::vector<row> rows = {
      // First pass: the write needs TOT, TOT needs VOUT; SHARE, VEXP, ELAS are not needed.
      {"first pass", 1, false, false, false, "nnnnynnynyn", "ynnyn"},
      // A later pass writes nothing and needs nothing.
      {"later pass", 2, false, false, false, "nnnnnnnnnnn", "nnnnn"},
      {"later pass, writes on all", 2, true, false, false, "nnnnynnynyn", "ynnyn"},
      // The equations use SHARE and ELAS: SHARE pulls in TOT and VOUT.
      {"equations", 2, false, true, false, "nnnnynyyynn", "ynyyy"},
      // Updates need VOUT only.
      {"updates", 2, false, false, true, "nnnnynnnnnn", "ynnnn"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tiny();
    auto& c = qbqgcom1::vars();
    c.numvc = 1;
    c.smnd = std::vector<char>{'y'};
    c.ncsmvc = std::vector<std::int32_t>{2};
    c.vclev = std::vector<std::int32_t>{0};
    table::vars().csmvc = std::vector<std::int32_t>{5, 3};
    c.csnud = std::vector<char>{'y', 'n', 'n', 'n', 'n'};
    rftd_args a = base();
    a.kstep = r.kstep;
    a.wtalls = r.wtalls;
    a.doeq = r.doeq;
    a.pgdsim = r.pgdsim;
    action_flags::qgrftd(a, st_);
    EXPECT_EQ(flags(c.doig), r.doig);
    EXPECT_EQ(flags(c.cscalc), r.cscalc);
  }
}

TEST_F(ActionFlagsTest, WriteInsideALoopSwitchesOnAFormulaLaterInTheLoop) {
  // 1 read C2; 2 loop begin; 3 write C1; 4 formula C1 from C2; 5 loop end; 6 formula C3 (not needed).
  model({{"rd", {2}, 1}, {"lp", {}, 1}, {"wr", {1}, 1}, {"fm", {1, 2}, 1}, {"lp", {}, 2}, {"fm", {3, 2}, 2}}, 3);
  auto& c = qbqgcom1::vars();
  c.loopigarray[0] = qbqgcom1::tploopig{2, 'b', 0, 0, 5};
  c.loopigarray[1] = qbqgcom1::tploopig{5, 'e', 0, 0, 2};
  action_flags::qgrftd(base(), st_);
  EXPECT_EQ(flags(c.doig), "yyyyyn");
  EXPECT_EQ(flags(c.cscalc), "yyn");
}

TEST_F(ActionFlagsTest, PreliminaryPassRepeatsUntilAssertionsAndWritesSettle) {
  // 1 read C1 (a read the preliminary pass does: second entry -1); 2 formula
  // C2 from C1; 3 assertion on C2 and C3; 4 loop begin; 5 assertion on C1;
  // 6 loop end; 7 write C1. The analysis makes only the read done; the
  // fixed-point walk switches on the assertion on C1 and the write, and the
  // repetition then switches on the markers of the loop around the assertion.
  model({{"rd", {1, -1}, 1}, {"fm", {2, 1}, 1}, {"fm", {-100, 2, 3}, 2}, {"lp", {}, 1}, {"fm", {-100, 1}, 3},
         {"lp", {}, 2}, {"wr", {1}, 1}},
        3);
  auto& c = qbqgcom1::vars();
  c.loopigarray[0] = qbqgcom1::tploopig{4, 'b', 0, 0, 6};
  c.loopigarray[1] = qbqgcom1::tploopig{6, 'e', 0, 0, 4};
  mvinc1::sim().prelim = true;
  rftd_args a = base();
  a.kstep = 0;
  action_flags::qgrftd(a, st_);
  EXPECT_EQ(flags(c.doig), "ynnyyyy");
  EXPECT_EQ(flags(c.cscalc), "ynn");
  // Assertions switched off: only the read and the write.
  reset_run_state();
  model({{"rd", {1, -1}, 1}, {"fm", {2, 1}, 1}, {"fm", {-100, 2, 3}, 2}, {"lp", {}, 1}, {"fm", {-100, 1}, 3},
         {"lp", {}, 2}, {"wr", {1}, 1}},
        3);
  qbqgcom1::vars().loopigarray[0] = qbqgcom1::tploopig{4, 'b', 0, 0, 6};
  qbqgcom1::vars().loopigarray[1] = qbqgcom1::tploopig{6, 'e', 0, 0, 4};
  mvinc1::sim().prelim = true;
  qgbas1::vars().doasch = 'n';
  action_flags::qgrftd(a, st_);
  EXPECT_EQ(flags(qbqgcom1::vars().doig), "ynnnnny");
}

TEST_F(ActionFlagsTest, FatalTablesAndSwitches) {
  struct row {
    std::vector<stmt> st;
    bool prelim;
    std::int32_t doalli;
    std::string message;
  };
  const std::vector<row> rows = {
      {{{"rd", {1}, 1}}, true, 1, "E-PRELIM/DOALLI problem"},
      {{{"ds", {1, 2}, 1}}, false, 0, "E-Expect NCSRIG=1 for display"},
      {{{"zd", {1, 2}, 1}}, false, 0, "E-NCSIV/zd problem"},
      {{{"fm", {-5, 1}, 1}}, false, 0, "E-Unexpected CSNO here: -5"},
      {{{"fm", {1, -3}, 1}}, false, 1, "E-Expect CSRIG positive except on PostSimPass3 or 2"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    reset_run_state();
    model(r.st, 2);
    mvinc1::sim().prelim = r.prelim;
    rftd_args a = base();
    a.doalli = r.doalli;
    auto res = run_captured([&] { action_flags::qgrftd(a, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_NE(res.out.find(r.message), std::string::npos) << res.out;
  }
}

TEST_F(ActionFlagsTest, LastWriteToANewFile) {
  // Writes 1 (old file), 2 (new file) and, as extra statement, 3 (new file).
  model({{"wr", {1}, 1}, {"wr", {1}, 2}, {"fm", {1}, 1}, {"wr", {1}, 3}}, 1);
  auto& c = qbqgcom1::vars();
  c.wrfln = std::vector<std::int32_t>{1, 2, 2};
  c.fltyp = std::vector<fixed_text::text<3>>{"old", "new"};
  std::string tp;
  std::int32_t no = -1;
  bool noxssw = true;
  action_flags::qglssw(4, false, tp, no, noxssw, st_);
  EXPECT_EQ(tp, "wr");
  EXPECT_EQ(no, 4);
  EXPECT_TRUE(noxssw);
  action_flags::qglssw(3, false, tp, no, noxssw, st_);
  EXPECT_EQ(no, 4);
  EXPECT_FALSE(noxssw);
  // No write to a new file at all: "1" and 0, or "eu" past the last statement.
  c.fltyp = std::vector<fixed_text::text<3>>{"old", "old"};
  action_flags::qglssw(4, false, tp, no, noxssw, st_);
  EXPECT_EQ(tp, "1");
  EXPECT_EQ(no, 0);
  action_flags::qglssw(4, true, tp, no, noxssw, st_);
  EXPECT_EQ(tp, "eu");
  EXPECT_EQ(no, 5);
}

}  // namespace

namespace {

TEST_F(ActionFlagsTest, RasAndRandomNumberFormulas) {
  // 1 RAS formula: main C1, uses C2..C4, results C5..C7 ('y': the last
  // three); 2 random formula C9 (not needed); 3 random formula C8 (needed by
  // the write); 4 write C8; 5 write C6. The walk runs backwards: once the
  // random formula 3 is done, the random formula 2 met after it is done too.
  model({{"fm", {1, 2, 3, 4, 5, 6, 7}, 1}, {"fm", {9, 3}, 2}, {"fm", {8, 2}, 3}, {"wr", {8}, 1}, {"wr", {6}, 2}}, 9);
  auto& c = qbqgcom1::vars();
  (*c.fmhasras)[0] = 'y';
  (*c.fmhasrandom)[1] = 'y';
  (*c.fmhasrandom)[2] = 'y';
  action_flags::qgrftd(base(), st_);
  EXPECT_EQ(flags(c.doig), "yyyyy");
  EXPECT_EQ(flags(c.cscalc), "yyyyyyyyy");
  // Without the write of a RAS result the RAS formula is not done, and a
  // random formula alone switches nothing on.
  model({{"fm", {1, 2, 3, 4, 5, 6, 7}, 1}, {"fm", {9, 3}, 2}, {"fm", {8, 2}, 3}, {"wr", {8}, 1}}, 9);
  (*c.fmhasras)[0] = 'y';
  (*c.fmhasrandom)[1] = 'y';
  action_flags::qgrftd(base(), st_);
  EXPECT_EQ(flags(c.doig), "nnyy");
  // A RAS formula must list 7 or 8 coefficients.
  model({{"fm", {1, 2, 3, 4, 5, 6}, 1}}, 6);
  (*c.fmhasras)[0] = 'Y';
  auto res = run_captured([&] { action_flags::qgrftd(base(), st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("  [NCSIV=6]"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("E-Unexpected NCSIV for RAS formula"), std::string::npos);
}

TEST_F(ActionFlagsTest, RangeRestrictedCoefficientsAreNeededOnTheFirstPass) {
  // The Table file's CSRC marks C2 (restricted): its formula runs on the
  // first pass when initial values are range-tested, not otherwise.
  test_support::temp_dir dir;
  const std::string axt = dir.file("m.axt");
  std::int32_t pool = 0;
  krunit("begin", pool, st_);
  har_test::open_har(1005, axt, true);
  putcv(1005, "CSRC", "nyn", 1, 3, 1, 3, 1, "range restrictions", st_);
  har_test::close_har(1005);
  har_test::open_har(1005, axt, false);
  for (const char inrtst : {'y', 'n'}) {
    model({{"rd", {1}, 1}, {"fm", {2, 1}, 1}, {"fm", {3, 1}, 2}}, 3);
    rftd_args a = base();
    a.axtun = 1005;
    a.inrtst = inrtst;
    auto res = run_captured([&] { action_flags::qgrftd(a, st_); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(flags(qbqgcom1::vars().doig), inrtst == 'y' ? "yyn" : "nnn");
  }
  har_test::close_har(1005);
}

}  // namespace
