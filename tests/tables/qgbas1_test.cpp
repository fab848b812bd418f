/*
 * Exercises the storage for set expressions: operator codes, growing stacks, per-set counts and a
 * round trip through a file, together with work file names and dummy pointer targets. The tests
 * work on the shared state behind qgbas1::vars(), so the fixture resets it before and after each
 * of its tests. Calls expected to stop run inside run_captured, which hands back the stop flag and
 * the output for checking. Arrays are indexed from 1 through at().
 */
#include "tables/qgbas1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "har_array/by_name_fixture.h"
#include "support/stop_capture.h"

namespace {

using table_store::at;
using test_support::run_captured;

class Qgbas1Test : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // This reference is bound before SetUp performs its reset, so reset_run_state() has to restore
  // the state in place, not replace the object.
  qgbas1::qgbas1_state& b = qgbas1::vars();
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(Qgbas1Test, OperatorCodes) {
  // An operator's position gives its code: '(' is -1, 'u' is -3 and the backslash, seventh, is -7.
  const std::string ops = "()ui+-\\";
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const std::int32_t code = -static_cast<std::int32_t>(k + 1);
    EXPECT_EQ(qgbas1::qgsetopasint(ops[k], st_), code);
    EXPECT_EQ(qgbas1::qgsetopaschar(code, st_), ops[k]);
  }
  char ch = 'x';
  EXPECT_FALSE(qgbas1::qgintissetop(0, ch, st_));
  EXPECT_EQ(ch, ' ');
  // Both 0 and -21 mean "not an operator" and return false, whereas -12 below is rejected with a
  // stop. The value -21 also occurs in the stored expression further down, where it refers to an
  // element.
  EXPECT_FALSE(qgbas1::qgintissetop(-21, ch, st_));
  const auto r = run_captured([&] { qgbas1::qgintissetop(-12, ch, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:QGSetOpAsChar)"), std::string::npos) << r.out;
  // Operator letters are case sensitive: 'u' has a code, 'U' stops.
  const auto r2 = run_captured([&] { qgbas1::qgsetopasint('U', st_); });
  EXPECT_TRUE(r2.stopped);
}

TEST_F(Qgbas1Test, StacksStartSmallUnderLowValuesAndOnlyGrow) {
  qgbas1::qgasetexpstack(true, st_);
  EXPECT_EQ(b.dimsetexpeltstack, 2);
  at(b.setexpeltstack, 2) = "E2";
  qgbas1::qgrasetexpeltstack(5, st_);
  EXPECT_EQ(b.dimsetexpeltstack, 5);
  EXPECT_EQ(b.setexplongeltstack->size(), 5u);
  EXPECT_EQ(at(b.setexpeltstack, 2).trimmed(), "E2");
  // Growing has to be strict, so asking for the current size of 5 stops.
  const auto r = run_captured([&] { qgbas1::qgrasetexpeltstack(5, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Expect to be increasing size");
  reset_run_state();
  // After the reset there is no operator stack, and growing does not stand in for the first
  // allocation.
  const auto r2 = run_captured([&] { qgbas1::qgrasetexpopstack(5, st_); });
  EXPECT_TRUE(r2.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Expect already allocated");
}

TEST_F(Qgbas1Test, PerSetCountsGrowWithZeroes) {
  qgbas1::qgantermssetexp(2, st_);
  at(b.ntermssetexp, 2) = 3;
  qgbas1::qgrantermssetexp(4, st_);
  EXPECT_EQ(*b.ntermssetexp, (std::vector<std::int32_t>{0, 3, 0, 0}));
  qgbas1::qganumsetsingleton(3, st_);
  at(b.numsetsingleton, 1) = 2;
  qgbas1::qgranumsetsingleton(2, st_);  // smaller: what fits is kept
  EXPECT_EQ(*b.numsetsingleton, (std::vector<std::int32_t>{2, 0}));
}

class SetExpFileTest : public test_support::by_name_file_test {
 protected:
  SetExpFileTest() : by_name_file_test(9141, "setexp.har") {}
};

TEST_F(SetExpFileTest, StoreRoundTripsThroughItsHeaders) {
  auto& b = qgbas1::vars();
  // Set 2 = (1 union 3) intersect element x; set 1 and 3 have no expression.
  qgbas1::qgantermssetexp(3, st_);
  qgbas1::qganumsetsingleton(3, st_);
  qgbas1::qgasetexparray(7, st_);
  qgbas1::qgasetsingletonarray(1, st_);
  at(b.ntermssetexp, 2) = 7;
  at(b.numsetsingleton, 2) = 1;
  *b.setexparray = {-1, 1, -3, 3, -2, -4, -21};
  at(b.setsingletonarray, 1) = "x";
  qgbas1::qgwrsetexpinfo(3, unit_, st_);
  reopen();
  // Dropping the arrays proves that the values checked later come from the file. The two count
  // arrays are allocated again before the read; the expression and singleton arrays are not, so
  // the read has to size them itself.
  b.ntermssetexp.reset();
  b.numsetsingleton.reset();
  b.setexparray.reset();
  b.setsingletonarray.reset();
  qgbas1::qgantermssetexp(3, st_);
  qgbas1::qganumsetsingleton(3, st_);
  qgbas1::qgrdsetexpinfo(3, unit_, st_);
  EXPECT_EQ(*b.ntermssetexp, (std::vector<std::int32_t>{0, 7, 0}));
  EXPECT_EQ(*b.setexparray, (std::vector<std::int32_t>{-1, 1, -3, 3, -2, -4, -21}));
  EXPECT_EQ(b.dimsetsingletonarray, 1);
  EXPECT_EQ(at(b.setsingletonarray, 1).trimmed(), "x");
  // The offset of set 3 is the number of terms stored ahead of it: 0 for set 1 plus 7 for set 2.
  EXPECT_EQ(qgbas1::setexp_offset(3), 7);
}

TEST_F(Qgbas1Test, UpdatedCoefficientWorkFileNames) {
  struct row {
    const char* cmf;
    std::int32_t kmstsl, ksint;
    const char* name;
  };
  // The suffix digit is kmstsl + 4, so 2 gives uc6. The step number ksint comes first, then
  // kmstsl, except that kmstsl 4 leaves its own part out. The stem ends at the last dot: a.b.cmf
  // keeps a.b.
  const row rows[] = {{"sim.cmf", 2, 12, "sim-12-2.uc6"}, {"sim.cmf", 4, 12, "sim-12.uc8"},
                      {"sim.cmf", 1, 1, "sim-1-1.uc5"},    {"sim.cmf", 1, 100, "sim-100-1.uc5"},
                      {"a.b.cmf", 3, 10, "a.b-10-3.uc7"},  {"run", 1, 1, "run-1-1.uc5"},
                      {"dir.x/run", 1, 1, "dir-1-1.uc5"}};
  for (const row& r : rows) {
    krbas1::vars().cmdfil = r.cmf;
    std::string name(512, ' ');
    qgbas1::getucxfilename(r.kmstsl, r.ksint, name, st_);
    EXPECT_EQ(fixed_text::trim_right(name), r.name) << r.cmf;
  }
  std::string name(512, ' ');
  const auto out = run_captured([&] { qgbas1::getucxfilename(5, 1, name, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:GetUCXFileName)"), std::string::npos) << out.out;
}

TEST_F(Qgbas1Test, PointerRecordsPointEveryMemberAtADummy) {
  qgbas1::tpcsvcipointers ip;
  qgbas1::tpcsvcrpointers rp;
  qgbas1::tpcsvcdpointers dp;
  qgbas1::tpcscpointers cp;
  b.tempia1[0] = 41;
  b.tempia7[0] = 47;
  qgbas1::qginitipv3(ip, st_);
  qgbas1::qginitspv3(rp, st_);
  qgbas1::qginitdpv3(dp, st_);
  qgbas1::qginitcp(cp, st_);
  EXPECT_EQ(ip.pivalues1(1), 41);
  EXPECT_EQ(ip.pivalues7(1, 1, 1, 1, 1, 1, 1), 47);
  // A member of rank 15 is still addressed with seven subscripts and shares the rank 7 dummy,
  // hence 47 again.
  EXPECT_EQ(ip.pivalues15(1, 1, 1, 1, 1, 1, 1), 47);
  EXPECT_NE(rp.prvalues12.data(), nullptr);
  EXPECT_NE(dp.pdvalues3.data(), nullptr);
  EXPECT_EQ(cp.pcvalues1.data(), b.tempca1.data());
}

TEST_F(Qgbas1Test, BothPerSetCountsGrowTogether) {
  qgbas1::qgantermssetexp(2, st_);
  qgbas1::qganumsetsingleton(2, st_);
  at(b.ntermssetexp, 1) = 5;
  at(b.numsetsingleton, 2) = 6;
  qgbas1::qgrantermnsing(4, st_);
  EXPECT_EQ(*b.ntermssetexp, (std::vector<std::int32_t>{5, 0, 0, 0}));
  EXPECT_EQ(*b.numsetsingleton, (std::vector<std::int32_t>{0, 6, 0, 0}));
  EXPECT_EQ(b.dimntermssetexp, 4);
  EXPECT_EQ(b.dimnumsetsingleton, 4);
}

}  // namespace
