#include "tables/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using table_store::at;
using test_support::run_captured;

class TableModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // A model of `n` sets named by `names`, with the expression tables at the
  // set table's size and no subsets.
  void model(const std::vector<std::string>& names, std::int32_t mmnst) {
    qbqgcom1::allst("p", mmnst, st_);
    qbqgcom1::allss("p", 1, st_);
    qgbas1::qgantermssetexp(s.mmnst, st_);
    qgbas1::qganumsetsingleton(s.mmnst, st_);
    qgbas1::qgasetexparray(1, st_);
    s.numst = static_cast<std::int32_t>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      at(s.stnam, static_cast<std::int64_t>(k + 1)) = names[k];
      at(s.stelst, static_cast<std::int64_t>(k + 1)) = 'f';
    }
  }
  qbqgcom1::qbqgcom1_state& s = qbqgcom1::vars();
  qgbas1::qgbas1_state& b = qgbas1::vars();
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(TableModuleTest, IntersectionSetsAreNamedLabelledAndFoundInOrder) {
  model({"A", "B", "REG", "D", "COMM"}, 5);  // full: adding grows every set-indexed array
  table::qbaddsetint(3, 5, st_);
  EXPECT_EQ(s.numst, 6);
  EXPECT_EQ(s.mmnst, 11);
  EXPECT_EQ(at(s.stnam, 6).trimmed(), "S3INTS5");
  EXPECT_EQ(at(s.stlb, 6).trimmed(), "Intersection of set 3 \"REG\" and set 5 \"COMM\"");
  EXPECT_EQ(at(s.stnamedby, 6), 's');
  EXPECT_EQ(at(s.stelst, 6), 'E');
  EXPECT_EQ(at(s.stiscn, 6), -150);
  EXPECT_EQ(at(s.ssz, 6), -1);
  ASSERT_EQ(b.ntermssetexp->size(), 11u);
  EXPECT_EQ(at(b.ntermssetexp, 6), 3);
  EXPECT_EQ(at(b.ntermssetexp, 7), 0);
  EXPECT_EQ(at(b.setexparray, 1), 3);
  EXPECT_EQ(at(b.setexparray, 2), -4);
  EXPECT_EQ(at(b.setexparray, 3), 5);
  EXPECT_EQ(s.numss, 2);
  EXPECT_EQ(at(s.ssltsn, 1), 6);
  EXPECT_EQ(at(s.ssbgsn, 1), 3);
  EXPECT_EQ(at(s.ssbgsn, 2), 5);
  EXPECT_EQ(at(s.sstp, 2), 'e');
  EXPECT_EQ(s.ssmpst->size(), static_cast<std::size_t>(s.mmnss) + 1);
  bool found = false;
  std::int32_t no = -1;
  table::qbfindsetint(3, 5, found, no, st_);
  EXPECT_TRUE(found);
  EXPECT_EQ(no, 6);
  table::qbfindsetint(5, 3, found, no, st_);
  EXPECT_FALSE(found);
  EXPECT_EQ(no, 0);
}

TEST_F(TableModuleTest, TakenNamesFallBackToSystemNames) {
  model({"s2ints7", "b", "c", "d", "e", "f", "g", "SYS1"}, 20);
  table::qbaddsetint(2, 7, st_);
  EXPECT_EQ(at(s.stnam, 9).trimmed(), "SYS2");
  std::string name(12, ' ');
  std::vector<fixed_text::text<12>> names{"SYS1"};
  table::qbfindsyssetname(1, 1, names, name, st_);
  EXPECT_EQ(fixed_text::trim_right(name), "SYS2");
}

TEST_F(TableModuleTest, MappingsAreAddedOncePerKind) {
  qbqgcom1::qgallmf("p", 0, st_);
  table::qbaddmf("q", 1, 2, st_);
  table::qbaddmf("q", 1, 2, st_);
  EXPECT_EQ(s.nummf, 1);
  table::qbaddmf("m", 1, 2, st_);
  EXPECT_EQ(s.nummf, 2);
  EXPECT_EQ(s.mmnmf, 3);
  EXPECT_EQ(s.mfskippos->size(), 3u);
  EXPECT_EQ(at(s.mfskippos, 3), -1);
  const auto r = run_captured([&] { table::qbaddmf("z", 1, 2, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:QBADDMF)"), std::string::npos) << r.out;
}

// The number takes five digits with leading zeros; one too large for them
// shows as five asterisks, as the I5.5 edit descriptor writes it.
TEST_F(TableModuleTest, CodeNamesOfFiveDigitsAtMost) {
  s.numvc = 100000;
  table::vars().doubleprechere = false;
  const std::pair<std::int32_t, std::string_view> rows[] = {
      {1, "V00001"}, {99999, "V99999"}, {100000, "V*****"}};
  for (const auto& [no, name] : rows) {
    std::string out(12, ' ');
    std::int32_t len = 0;
    table::qbcdcuvn("vc", no, out, len, st_);
    EXPECT_EQ(fixed_text::trim_right(out), name) << no;
    EXPECT_EQ(len, 6) << no;
  }
}

TEST_F(TableModuleTest, CodeNames) {
  s.numcs = 12;
  s.numvc = 7;
  qbqgcom1::qbqgalcs("p", 12, st_);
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
    EXPECT_EQ(len, r.dbl ? 9 : 6);
  }
  table::vars().doubleprechere = true;
  std::string out(12, ' ');
  std::int32_t len = 0;
  const auto r1 = run_captured([&] { table::qbcdcuvn("cs", 3, out, len, st_); });
  EXPECT_TRUE(r1.stopped);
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
  EXPECT_FALSE(s.igsc.has_value());
  qbqgcom1::qgalrd(2, st_);
  for (int k = 0; k < 14; ++k) (*s.rdarg)[static_cast<std::size_t>(k)] = 5;
  table::qbnewrd(2, st_);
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
  table::qbaomt("d", 3, 3, st_);
  EXPECT_EQ(at(table::vars().omtvrn, 2), 4);
  const auto r = run_captured([&] { table::qbaomt("zz", 3, 3, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION"), std::string::npos);
}

}  // namespace
