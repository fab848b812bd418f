// TRANSFER statements carried out: when a statement acts (the first pass
// only; to a new file only while WRITE and TRANSFER statements are carried
// out, to the updated file only on a pass that does updates) and the
// statements that cannot be carried out, which stop the run as internal
// errors before any file is touched.
#include "results/transfers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"

namespace {

using table_store::at;
using test_support::run_captured;

// Logical files: 1 base (old, Header Array), 2 out (new, Header Array),
// 3 txt (new, text). Statement 1 is TRANSFER 1, statement 2 a READ.
class TransfersTest : public test_support::reset_around_each {
 protected:
  void tables(std::int32_t from, std::int32_t to, const std::string& header) {
    qbqgcom1::qbalfl("p", 3, st_);
    qbqgcom1::qbaltr("p", 1, st_);
    qbqgcom1::allig(2, st_);
    auto& q = qbqgcom1::vars();
    q.numfl = 3;
    const char* names[] = {"base", "out", "txt"};
    const char* types[] = {"old", "new", "new"};
    const char forms[] = {'h', 'h', 't'};
    for (int f = 1; f <= 3; ++f) {
      at(q.fllnam, f) = names[f - 1];
      at(q.fltyp, f) = types[f - 1];
      at(q.flfm, f) = forms[f - 1];
    }
    q.numig = 2;
    at(q.igtp, 1) = "tr";
    at(q.igtbn, 1) = 1;
    at(q.igtp, 2) = "rd";
    at(q.igtbn, 2) = 1;
    q.numtr = 1;
    at(q.trfln1, 1) = from;
    at(q.trfln2, 1) = to;
    at(q.trhd, 1) = header;
    at(q.trifheaderexists, 1) = 'n';
    qgrun1::vars().fstpas = true;
    qgrun1::vars().dowr = true;
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(TransfersTest, StatementsThatCannotBeCarriedOutStop) {
  struct row {
    std::int32_t igno, from, to;
    std::string header, status;
  };
  const std::vector<row> rows = {
      {2, 1, 2, "ABCD", "E-Expect transfer here"},
      {1, 0, 2, "ABCD", "E-FLN1 problem"},
      {1, 1, 0, "ABCD", "E-FLN2 problem"},
      {1, 1, -2, "ABCD", "E-FLN2 problem"},
      {1, 3, 2, "ABCD", "E-FLFM(FLN1) problem"},
      {1, 1, 3, "ABCD", "E-FLFM(FLN2) problem"},
      {1, 1, 1, "ABCD", "E-FLTYP(FLN2) problem"},
      {1, 2, 2, "ABCD", "E-FLTYP(FLN1) problem"},
      {1, 1, 2, "    ", "E-TRHEAD is blank"},
  };
  for (const auto& r : rows) {
    tables(r.from, r.to, r.header);
    SCOPED_TRACE(r.status);
    const auto out = run_captured([&] { transfers::qgtrhd("qg", r.igno, true, st_); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.out.find("(" + r.status + ")"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("QGTRHD"), std::string::npos) << out.out;
    reset_run_state();
  }
}

// Outside the passes where it acts, a statement does nothing, not even
// check its files: a transfer that would stop for its source file returns.
TEST_F(TransfersTest, StatementsActOnlyOnTheirPass) {
  struct row {
    std::int32_t to;
    bool fstpas, dowr, doud;
  };
  const std::vector<row> rows = {
      {2, false, true, true},
      {2, true, false, true},
      {-3, false, true, true},
      {-3, true, true, false},
  };
  for (const auto& r : rows) {
    // Source 3 is a text file: carried out, the statement would stop.
    tables(3, r.to, "ABCD");
    qgrun1::vars().fstpas = r.fstpas;
    qgrun1::vars().dowr = r.dowr;
    const auto out = run_captured([&] { transfers::qgtrhd("qg", 1, r.doud, st_); });
    EXPECT_FALSE(out.stopped) << r.to << " " << r.fstpas << r.dowr << r.doud << out.out;
    EXPECT_TRUE(st_.find_first_not_of(' ') == std::string::npos) << st_;
    reset_run_state();
  }
  // On its pass the same statement is checked, and stops.
  tables(3, -3, "ABCD");
  EXPECT_TRUE(run_captured([&] { transfers::qgtrhd("qg", 1, true, st_); }).stopped);
}

}  // namespace
