// The memory estimate of the run and its number-to-text routine. The
// expected figures are worked out by hand from the counting rules (4 bytes a
// real and an integer, the installation's values).
#include "diagnostics/memory_estimate.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/qgdebg.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/char_coefficients.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"

namespace {

using test_support::run_captured;

class MemoryEstimateTest : public test_support::reset_around_each {
 protected:
  std::string st_ = std::string(70, ' ');
  // qgr2dnc into a 20-character field: the trimmed text and its length.
  std::pair<std::string, std::int32_t> text(float v, const char* type, int w, int d, int e) {
    std::string field(20, '#');
    std::int32_t len = 0;
    qgr2dnc(v, type, w, d, e, field, len, st_);
    return {field.substr(0, static_cast<std::size_t>(len)), len};
  }
  static bool has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }
};

TEST_F(MemoryEstimateTest, NumberToTextByTheAssembledDescriptor) {
  const struct {
    float value;
    const char* type;
    int w, d, e;
    const char* expected;
  } cases[] = {
      {1234.5678f, "F", 10, 2, 0, "1234.57"},
      {123456789.0f, "F", 10, 2, 0, "**********"},
      {12345.0f, "F", 10, 1, 0, "12345.0"},
      {0.068f, "F", 10, 2, 0, "0.07"},
      {1234.5678f, "E", 10, 3, 0, "0.123E+04"},  // (E10.3): no exponent part
      {1234.5678f, "ES", 12, 4, 3, "1.2346E+003"},
      {1234.5678f, "EN", 12, 4, 0, "1.2346E+03"},
      {1234.5678f, "D", 12, 4, 0, "0.1235D+04"},
      {1234.5678f, "F ", 10, 2, 0, "1234.57"},  // trailing blanks of the type are ignored
  };
  for (const auto& c : cases) {
    const auto [got, len] = text(c.value, c.type, c.w, c.d, c.e);
    EXPECT_EQ(got, c.expected) << c.type << c.w << "." << c.d;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(c.expected).size()));
  }
  // The rest of the field is blank.
  std::string field(20, '#');
  std::int32_t len = 0;
  qgr2dnc(1.5f, "F", 10, 2, 0, field, len, st_);
  EXPECT_EQ(field, "1.50" + std::string(16, ' '));
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(MemoryEstimateTest, NumberToTextRefusals) {
  const struct {
    const char* type;
    int w, d, e;
    std::size_t field;
    const char* status;
  } cases[] = {
      {"f", 10, 2, 0, 20, "E-illegal formattype"},
      {"X", 10, 2, 0, 20, "E-illegal formattype"},
      {"E", 5, 2, 1, 20, "E-ndecimal+nexponents too big"},  // 5 is not above 2 + 1 + 2
      {"F", 10, 2, 0, 8, "E-char string too small for field width"},
  };
  for (const auto& c : cases) {
    st_.assign(70, ' ');
    std::string field(c.field, ' ');
    std::int32_t len = 0;
    const auto r = run_captured([&] { qgr2dnc(1.0f, c.type, c.w, c.d, c.e, field, len, st_); });
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_EQ(std::string(fixed_text::trim_right(st_)), c.status);
  }
  // D takes no exponent digits: the write itself fails.
  st_.assign(70, ' ');
  const auto r = run_captured([&] {
    std::string field(20, ' ');
    std::int32_t len = 0;
    qgr2dnc(1.0f, "D", 12, 4, 3, field, len, st_);
  });
  EXPECT_TRUE(r.stopped);
}

// Neither a simulation nor shocks, no equation arrays, no coefficients: only
// the LU-solve counts remain, 26 integers and 5 reals (124 bytes); nothing is
// printed without debug option 96.
TEST_F(MemoryEstimateTest, RunWithoutSimulationCountsOnlyTheSolveWork) {
  memory_estimate::qgmem1_args a;
  a.xbncol = 100;
  a.xmncol = 50;
  a.xmncoldouble = 50.0;
  const auto r = run_captured([&] { qgmem1(a, st_); });
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  const auto& w = qgmemwf::vars();
  EXPECT_EQ(w.tmem1, 124.0f);
  EXPECT_EQ(w.lusolvememexcmmnz, 124.0f);
  EXPECT_EQ(w.mstsolmem, 0.0f);
  EXPECT_EQ(w.sol1mem, 0.0f);
  EXPECT_EQ(w.submatricesmem, 0.0f);
}

// A small simulation by hand: MMNCOL 10, MMNROW 8, MMCOMP 3, MBNCOL 12, no
// subtotals, one subinterval, Johansen, 20 result words, 5 updated words, a
// Newton error row, and 100 real and 40 integer words of coefficients.
//   characters: 5*10 + 10 (equation arrays) + 7 (one subinterval) = 67
//   integers:   40 + 2*10 + 1 + 4*11 + 1 = 106
//   reals:      100 + (4*10 + 8 + 2*3) + (10 - 8 + 3 + 1) + 5 + (20 + 2*12 + 1 + 12)
//               + 4 + 12 (levels) + 2*12 (solutions) = 262
//   LU solve:   I = 19*8 + 7 = 159 integers, H = 11*8 = 88 reals
//   total:      67 + (159 + 106)*4 + (262 + 88)*4 = 2527
TEST_F(MemoryEstimateTest, SmallSimulationByHand) {
  mvinc1::sim().pgdsim = true;
  mvinc1::sim().method = "johans";
  mvinc4::vars().tprcmdouble = 100.0;
  mvinc4::vars().tpicmdouble = 40.0;
  memory_estimate::qgmem1_args a;
  a.doeq = a.doeqmd = true;
  a.xmncol = 10, a.xmnrow = 8, a.xmcomp = 3;
  a.xmncoldouble = 10.0, a.xmnrowdouble = 8.0, a.xmcompdouble = 3.0;
  a.xbncol = 12, a.xsmres = 20, a.tpucm = 5, a.newterr_dim = 1;
  qgmem1(a, st_);
  const auto& w = qgmemwf::vars();
  EXPECT_EQ(w.tmem1, 2527.0f);
  EXPECT_EQ(w.coeffmem, 560.0f);
  EXPECT_EQ(w.updatedcoeffmem, 20.0f);
  EXPECT_EQ(w.variablesmem, 80.0f);
  EXPECT_EQ(w.formulasmem, 580.0f);
  EXPECT_EQ(w.updatemem, 660.0f);
  EXPECT_EQ(w.submatricesmem, 48.0f);            // MMCOMP * (3*4 + 4)
  EXPECT_EQ(w.mstsolmem, 48.0f);                 // 1 * 12 * 1 * 4
  EXPECT_EQ(w.lusolvememexcmmnz, 988.0f + 48.0f);  // (159 + 88) * 4 + MSTSOLMEM
  EXPECT_EQ(w.sol1mem, 96.0f);                   // 12 * 2 * 4
  EXPECT_EQ(w.dimmvmem, 21.0f);                  // 4 + 1 + 16
  EXPECT_EQ(w.vnfgamem, 6.0f);
  EXPECT_EQ(w.backsolvemem, 560.0f + 80.0f + 21.0f + 96.0f + 48.0f);
  EXPECT_EQ(w.extrapmem, 48.0f + 21.0f + 6.0f);
  // SIMWKMEM = 10 * (4 + 5 + 16) + 2 * 12 * 4 = 346
  EXPECT_EQ(w.unshareableqgmem1, 2527.0f - 660.0f - (48.0f + 21.0f + 6.0f + 96.0f) - (988.0f + 346.0f) - 48.0f);
}

// Gragg keeps mmsbt + 1 more solution columns and the work array of xrcow
// reals; several subintervals size the accuracy arrays by MBNCOL.
TEST_F(MemoryEstimateTest, MethodAndSubintervalsChangeTheSolutionArrays) {
  mvinc1::sim().pgdsim = true;
  memory_estimate::qgmem1_args a;
  a.xbncol = 12, a.mmsbt = 2, a.xrcow = 30;
  mvinc1::sim().method = "euler";
  qgmem1(a, st_);
  const float euler = qgmemwf::vars().tmem1, euler_sol1 = qgmemwf::vars().sol1mem;
  mvinc1::sim().method = "gragg";
  qgmem1(a, st_);
  EXPECT_EQ(qgmemwf::vars().sol1mem - euler_sol1, 12.0f * 3.0f * 4.0f);
  EXPECT_EQ(qgmemwf::vars().tmem1 - euler, (12.0f * 3.0f + 30.0f) * 4.0f);
  mvinc1::sim().method = "euler";
  a.nsint = 3;
  qgmem1(a, st_);
  EXPECT_EQ(qgmemwf::vars().vnfgamem, 72.0f);
  EXPECT_EQ(qgmemwf::vars().dimmvmem, 12.0f * 21.0f);
  // characters 7*12 - 7, integers 12 - 1, reals 4*12 - 4 more than one subinterval
  EXPECT_EQ(qgmemwf::vars().tmem1 - euler, 77.0f + 11.0f * 4.0f + 44.0f * 4.0f);
}

TEST_F(MemoryEstimateTest, ReportLinesWithDebugOption96) {
  qgdebg::set(qgdebg::memory_estimates, 1);
  mvinc1::sim().pgdsim = true;
  mvinc1::sim().method = "johans";
  memory_estimate::qgmem1_args a;
  a.doeq = a.doeqmd = true;
  a.xmncol = 10, a.xmnrow = 8, a.xmcomp = 3;
  a.xmncoldouble = 10.0, a.xmnrowdouble = 8.0, a.xmcompdouble = 3.0;
  a.xbncol = 12;
  const auto r = run_captured([&] { qgmem1(a, st_); });
  EXPECT_TRUE(has(r.out, "   approximately 0.00 MB (megabytes).")) << r.out;
  EXPECT_TRUE(has(r.out, "  [This does NOT include memory related to MMNZ,MMNZ1.]"));
  EXPECT_TRUE(has(r.out, " MB (MMNROW=8).]"));
  EXPECT_TRUE(has(r.out, " MB (MMLIST=11).]"));
  EXPECT_TRUE(has(r.out, " MB (MMSHKUSE=6).]"));
  EXPECT_TRUE(has(r.out, " MB (DLEVRESUSE=12).]"));
  EXPECT_TRUE(has(r.out, "  [SubmatricesMem is "));
}

// qgmem2: a model of 10 statements and nothing else counts 10 integers and
// 30 characters, 70 bytes, printed as 0.07 kilobytes; kilobytes up to
// 999999 bytes, megabytes from 1000000.
TEST_F(MemoryEstimateTest, ModelTablesInKilobytesOrMegabytes) {
  qgdebg::set(qgdebg::memory_estimates, 1);
  const struct {
    std::int32_t numig, csrig;
    float bytes;
    const char* line;
  } cases[] = {
      {10, 0, 70.0f, "in this program will be approximately 0.07 KB (kilobytes)."},
      {142857, 0, 999999.0f, "in this program will be approximately 976.56 KB (kilobytes)."},
      {142856, 2, 1000000.0f, "in this program will be approximately 0.95 MB (megabytes)."},
  };
  for (const auto& c : cases) {
    memory_estimate::qgmem2_args a;
    a.xnumig = c.numig;
    a.xcsrig = c.csrig;
    const auto r = run_captured([&] { qgmem2(a, st_); });
    EXPECT_EQ(qgmemwf::vars().tmem2, c.bytes);
    EXPECT_TRUE(has(r.out, c.line)) << r.out;
  }
  // Equations and the simulation add their tables.
  memory_estimate::qgmem2_args a;
  a.doeq = a.pgdsim = true;
  a.numvc = 1, a.numeq = 1, a.numbvc = 1;
  qgmem2(a, st_);
  EXPECT_EQ(qgmemwf::vars().tmem2, (14.0f + 4.0f + 3.0f) * 4.0f + 114.0f + 102.0f + 29.0f);
}

TEST_F(MemoryEstimateTest, UnexpectedCallerStops) {
  memory_estimate::qgmem1_args a1;
  a1.caller = "xx";
  EXPECT_TRUE(run_captured([&] { qgmem1(a1, st_); }).stopped);
  memory_estimate::qgmem2_args a2;
  a2.caller = "xx";
  EXPECT_TRUE(run_captured([&] { qgmem2(a2, st_); }).stopped);
  EXPECT_EQ(std::string(fixed_text::trim_right(st_)), "E-Unexpected CALLER");
}

}  // namespace
