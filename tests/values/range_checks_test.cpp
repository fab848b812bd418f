// Range tests of initial, updated and extrapolated coefficient values: the
// reports and their limits, the warning, fatal and redo outcomes by test mode
// and automatic accuracy, and the choice of what qgpcuv tests and when.
#include "values/range_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

// Moves on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Builds seven coefficients that differ in range and kind, numbered from 1 in the order of the
// build list: VFM, SH, P, N, PS, OW, SEVEN. The tests call qgcuv to test given values of one
// coefficient, qgpcuv to decide whether and on which array a test is due, and qgcaiv to go through
// the coefficients. Results come back in rtsiok, contsi and status, while counters and
// once-per-step marks stay in the global tables between calls.
class RangeChecks : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {"r1", "r2", "r3"}}, {"COM", 2, {"c1", "c2"}}, {"SEV", 7, {}}},
          {{"VFM", 'r', {1, 2}, 'n', 'y', "GE0"},
           {"SH", 'r', {1}, 'n', 'n', "GE0LE1"},
           {"P", 'r', {}, 'n', 'n', "GT0"},
           {"N", 'r', {1}},
           {"PS", 'r', {1}, 'y', 'n', "GE0"},
           {"OW", 'r', {1}, 'n', 'n', "GE0"},
           {"SEVEN", 'r', {3}, 'n', 'y', "GE0"}});
    (*qbqgcom1::vars().csow)[5] = true;
    // The driver stops on a coefficient that is not allocated, so all seven are allocated here;
    // DriverStops takes one back.
    for (std::int32_t k = 1; k <= 7; ++k) allocate(k);
  }
  std::string status = std::string(70, ' ');
  // Seven sizes are passed whatever the number of arguments, with 1 for those not in use.
  const std::array<std::int32_t, 7> vfm_sizes{3, 2, 1, 1, 1, 1, 1};

  // qgcuv on the values of VFM (3 x 2).
  test_support::run_result test_vfm(char when, const std::vector<float>& v, bool& rtsiok, bool& contsi,
                                    double silen = 0.5) {
    // The first argument of VFM runs fastest in the flat list: entry 2 is ("r2","c1") and entry 6
    // is ("r3","c2"). The 0.01f is the minimum subinterval length, which silen is held against.
    return run_captured([&] {
      range_checks::qgcuv(1, when, vfm_sizes, v, vfm_sizes, silen, 0.01f, 'c', rtsiok, contsi, status);
    });
  }
};

TEST_F(RangeChecks, OutcomesByModeAndAutomaticAccuracy) {
  // bad fails on one value only. The zeros in good lie on the bound, which GE 0 allows.
  const std::vector<float> bad{1, -2, 3, 4, 5, 6}, good{0, 0, 3, 4, 5, 6};
  struct row {
    char when, inrtst, udrtst;
    bool autac0;
    double silen;
    bool contsi_in;
    bool fail;
    bool rtsiok, contsi;
    const char* note;  // written after the report ("" none)
    const char* warning;
  };
  // For updated and extrapolated values udrtst picks what a failure makes fatal (rtsiok false):
  // 'b' both, 'u' updated, 'e' extrapolated, and 'w' neither. Initial values follow inrtst
  // instead. Without automatic accuracy a failure leaves contsi as it came in and puts a warning
  // in status. With it status stays blank and contsi turns false to ask for a redo, except for
  // initial values in mode 'w' or when silen is already the minimum 0.01. Values in range turn
  // contsi true, even from false.
  const row rows[] = {
      // initial values
      {'s', 'y', 'b', false, 0.5, true, true, false, true, "", "W-Initial value out of range"},
      {'s', 'w', 'b', false, 0.5, false, true, true, false, "", "W-Initial value out of range"},
      {'s', 'y', 'b', true, 0.5, true, true, false, false, "", ""},
      {'s', 'w', 'b', true, 0.5, true, true, true, true, "", ""},
      // updated values
      {'u', 'y', 'b', false, 0.5, true, true, false, true, "", "W-Updated value out of range"},
      {'u', 'y', 'b', false, 0.5, false, true, false, false, " Redoing this subinterval.", "W-Updated value out of range"},
      {'u', 'y', 'e', false, 0.5, false, true, true, false, " Redoing this subinterval.", "W-Updated value out of range"},
      {'u', 'y', 'w', false, 0.5, true, true, true, true, "", "W-Updated value out of range"},
      {'u', 'y', 'u', true, 0.01, true, true, false, true, "(But continuing since subinterval length is minimum.)", ""},
      {'u', 'y', 'u', true, 0.5, true, true, false, false, " Redoing this subinterval.", ""},
      {'u', 'y', 'e', true, 0.01, false, true, true, true, "(But continuing since subinterval length is minimum.)", ""},
      // extrapolated values
      {'e', 'y', 'u', false, 0.5, false, true, true, false, " (Will redo this subinterval.)",
       "W-Extrapolated value out of range"},
      {'e', 'y', 'b', true, 0.5, true, true, false, false, " (Will redo this subinterval.)", ""},
      // values in range set contsi
      {'u', 'y', 'b', true, 0.5, false, false, true, true, "", ""},
      {'s', 'y', 'b', false, 0.5, false, false, true, true, "", ""},
  };
  for (const auto& r : rows) {
    // Each row starts from fresh tables, so that no counter or mode from the row before has a say.
    // Only VFM is built, as qgcuv gets its values as arguments.
    reset_run_state();
    build({{"REG", 3, {"r1", "r2", "r3"}}, {"COM", 2, {"c1", "c2"}}}, {{"VFM", 'r', {1, 2}, 'n', 'y', "GE0"}}, {});
    // qgcuv has no arguments for the modes or automatic accuracy; it takes them from these tables,
    // so they must be set before the call.
    qgrcw2::vars().inrtst = r.inrtst;
    qgrcw2::vars().udrtst = r.udrtst;
    cplog4::vars().autac0 = r.autac0;
    status.assign(70, ' ');
    bool rtsiok = true, contsi = r.contsi_in;
    const auto res = test_vfm(r.when, r.fail ? bad : good, rtsiok, contsi, r.silen);
    const std::string where = std::string(1, r.when) + r.inrtst + r.udrtst + (r.autac0 ? " auto" : "") +
                              " silen " + std::to_string(r.silen) + (r.contsi_in ? " in" : " out");
    EXPECT_FALSE(res.stopped) << where;
    EXPECT_EQ(rtsiok, r.rtsiok) << where;
    EXPECT_EQ(contsi, r.contsi) << where;
    EXPECT_EQ(res.out.find("fails since") != std::string::npos, r.fail) << where << res.out;
    // Compares each note with the row's own, so the two notes that do not belong must be absent as
    // well.
    for (const char* n : {" Redoing this subinterval.", " (Will redo this subinterval.)",
                          "(But continuing since subinterval length is minimum.)"}) {
      EXPECT_EQ(res.out.find(n) != std::string::npos, std::string(n) == r.note) << where << res.out;
    }
    EXPECT_EQ(status.substr(0, std::string(r.warning).size()), r.warning) << where;
    // An empty warning matches any prefix, so the rows without one need this check that status was
    // left blank.
    if (*r.warning == 0) {
      EXPECT_EQ(status, std::string(70, ' ')) << where;
    }
  }
}

TEST_F(RangeChecks, ReportNamesTheBoundComponentAndValue) {
  bool rtsiok = true, contsi = true;
  // The failing -2 is entry 2 of the list, which the report has to turn into ("r2","c1").
  const auto res = test_vfm('u', {1, -2, 3, 4, 5, 6}, rtsiok, contsi);
  EXPECT_NE(res.out.find(" %% Test that updated values of VFM GE 0 fails since\n    VFM(\"r2\",\"c1\")=-2.000000"),
            std::string::npos)
      << res.out;
  // Two bounds: -1 fails the first, 2 the second; each bound reports its own.
  std::vector<float> sh{-1, 0.5f, 2};
  const std::array<std::int32_t, 7> s3{3, 1, 1, 1, 1, 1, 1};
  const auto two = run_captured(
      [&] { range_checks::qgcuv(2, 's', s3, sh, s3, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  // The values -1, 0.5 and 2 are tested against both bounds of GE0LE1; -1 is at r1 and 2 at r3,
  // and 0.5 appears in neither report.
  EXPECT_NE(two.out.find("SH GE 0 fails since\n    SH(\"r1\")=-1.000000"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("SH LE 1 fails since\n    SH(\"r3\")=2.000000"), std::string::npos) << two.out;
  // GT 0 refuses 0, GE 0 accepts it.
  const std::array<std::int32_t, 7> one{1, 1, 1, 1, 1, 1, 1};
  contsi = false;
  // P has no arguments, so one value is enough and the report prints the name without an index.
  const std::vector<float> zero{0};
  auto gt = run_captured([&] { range_checks::qgcuv(3, 's', one, zero, one, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  EXPECT_NE(gt.out.find("P GT 0 fails since\n    P=0.000000"), std::string::npos) << gt.out;
  const std::vector<float> zeros(6, 0.0f);
  // Set to false first, because only a change to true shows that six zeros were tested and
  // accepted.
  contsi = false;
  test_vfm('s', zeros, rtsiok, contsi);
  EXPECT_TRUE(contsi);
  // A coefficient without a range is left alone.
  contsi = false;
  auto none = run_captured([&] { range_checks::qgcuv(4, 's', s3, sh, s3, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  EXPECT_EQ(none.out, "");
  // Unlike values in range, a coefficient without a range does not turn contsi true.
  EXPECT_FALSE(contsi);
}

TEST_F(RangeChecks, CountsAndReportLimits) {
  const std::array<std::int32_t, 7> s7{7, 1, 1, 1, 1, 1, 1};
  const std::vector<float> v(7, -1.0f);
  bool rtsiok = true, contsi = true;
  const std::string line = "Test that initial values of SEVEN GE 0 fails since";
  // Initial values: all seven counted, the first five reported.
  auto res = run_captured([&] { range_checks::qgcuv(7, 's', s7, v, s7, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  // The limit applies to the reports, not to the count: seven failures are counted and five are
  // written.
  EXPECT_EQ(qgrcw1::vars().ninrw, 7);
  EXPECT_EQ(occurrences(res.out, line), 5u);
  EXPECT_NE(res.out.find("SEVEN(5)="), std::string::npos);
  EXPECT_EQ(res.out.find("SEVEN(6)="), std::string::npos);
  // Updated values: only the first failure of the bound is counted and reported.
  res = run_captured([&] { range_checks::qgcuv(7, 'u', s7, v, s7, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  EXPECT_EQ(qgrcw1::vars().nudrw, 1);
  EXPECT_EQ(occurrences(res.out, "updated values of SEVEN"), 1u);
  // With debug option 76 every failure counts and is reported.
  qgdebg::set(qgdebg::range_check_details, 1);
  res = run_captured([&] { range_checks::qgcuv(7, 'u', s7, v, s7, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  // The counter is not cleared between calls: 1 from the call before plus 7 gives 8.
  EXPECT_EQ(qgrcw1::vars().nudrw, 8);
  EXPECT_EQ(occurrences(res.out, "updated values of SEVEN"), 7u);
  res = run_captured([&] { range_checks::qgcuv(7, 'e', s7, v, s7, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
  // Extrapolated values have their own counter, so it starts from zero here and reaches 7.
  EXPECT_EQ(qgrcw1::vars().nexrw, 7);
}

TEST_F(RangeChecks, BadRestrictionTextsStop) {
  struct row {
    const char* range;
    const char* text;
  };
  // A range text is an operator followed by a number. XX0 fails on the operator; GEabc gets past
  // GE and fails on the number.
  for (const row& r : {row{"XX0", "E-Unexpected RSTOP"}, row{"GEabc", "E-Not a real"}}) {
    reset_run_state();
    build({{"REG", 3, {"r1", "r2", "r3"}}}, {{"BAD", 'r', {1}, 'n', 'n', r.range}}, {});
    const std::array<std::int32_t, 7> s3{3, 1, 1, 1, 1, 1, 1};
    // Harmless values, so that the stop can only come from the range text.
    const std::vector<float> v(3, 1.0f);
    bool rtsiok = true, contsi = true;
    status.assign(70, ' ');
    auto res = run_captured([&] { range_checks::qgcuv(1, 's', s3, v, s3, 0.5, 0.01f, 'c', rtsiok, contsi, status); });
    EXPECT_TRUE(res.stopped) << r.range;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
  }
}

// The calls below build on one another: a test marks the coefficient 'y' in
// csrangecheckedthisstep, and the mark must be put back to 'n' before the same coefficient can be
// tested again.
TEST_F(RangeChecks, DriverTestsWhatIsDueOncePerStep) {
  auto& q = qbqgcom1::vars();
  cs_store[0].r = {1, -2, 3, 4, 5, 6};      // VFM fails
  // The update array fails at another place than the values do, -6 at ("r3","c2") against -2 at
  // ("r2","c1"), so a report shows which array was tested.
  cs_store[0].ur = {1, 2, 3, 4, 5, -6};     // its update fails
  cs_store[4].r = {-1, 0, 0};               // PS fails
  cs_store[5].r = {-1, 0, 0};               // OW fails
  // Leaves open only the arguments that decide whether a test is due and how a failure counts.
  const auto pcuv = [&](std::int32_t cs, char when, std::int32_t kstepa, bool ps3, char ud, char in, bool& rtsiok,
                        bool& contsi) {
    return run_captured([&] {
      range_checks::qgpcuv(cs, when, kstepa, 1, 1, false, ps3, 0.5, 0.01f, 'c', ud, in, rtsiok, contsi, status);
    });
  };
  bool rtsiok = true, contsi = false;
  // Second step: initial values of normal coefficients are not tested.
  auto res = pcuv(1, 's', 2, false, 'b', 'y', rtsiok, contsi);
  EXPECT_EQ(res.out, "");
  // A test that is not due counts as passed: contsi turns true although VFM holds a negative
  // value.
  EXPECT_TRUE(contsi);
  EXPECT_EQ((*q.csrangecheckedthisstep)[0], 'n');
  // First step: tested, failure is fatal with mode yes.
  contsi = true;
  res = pcuv(1, 's', 1, false, 'b', 'y', rtsiok, contsi);
  EXPECT_NE(res.out.find(" (Checking that values of 'VFM' are in the required range.)"), std::string::npos);
  EXPECT_NE(res.out.find("VFM GE 0 fails since"), std::string::npos);
  EXPECT_FALSE(rtsiok);
  EXPECT_EQ((*q.csrangecheckedthisstep)[0], 'y');
  // Handed over again in the same pass: not tested again.
  rtsiok = true;
  contsi = false;
  // The update array holds -6, so silence here proves that the 'y' mark, and not the values,
  // stopped the test.
  res = pcuv(1, 'u', 1, false, 'b', 'y', rtsiok, contsi);
  EXPECT_EQ(res.out, "");
  EXPECT_TRUE(contsi);
  EXPECT_TRUE(rtsiok);
  // Updated values are tested from the update array; mode extrapolated only warns.
  (*q.csrangecheckedthisstep)[0] = 'n';
  // Step 3 shows that updated values, unlike initial ones, are tested after the first step too.
  res = pcuv(1, 'u', 3, false, 'e', 'y', rtsiok, contsi);
  EXPECT_NE(res.out.find("updated values of VFM GE 0 fails since\n    VFM(\"r3\",\"c2\")=-6.000000"), std::string::npos)
      << res.out;
  EXPECT_TRUE(rtsiok);
  // Updated values with mode "no" are not tested.
  (*q.csrangecheckedthisstep)[0] = 'n';
  res = pcuv(1, 'u', 3, false, 'n', 'y', rtsiok, contsi);
  EXPECT_EQ(res.out, "");
  // Initial-values mode warn: a failure leaves rtsiok true.
  (*q.csrangecheckedthisstep)[0] = 'n';
  res = pcuv(1, 's', 1, false, 'b', 'w', rtsiok, contsi);
  EXPECT_NE(res.out.find("fails since"), std::string::npos);
  EXPECT_TRUE(rtsiok);
  // Post-sim coefficients only in post-sim pass 3; WHEN-"s" tests skip csow.
  res = pcuv(5, 's', 1, false, 'b', 'y', rtsiok, contsi);
  EXPECT_EQ(res.out, "");
  // PS is tested although kstepa is 7, so the first-step rule does not hold for post-sim
  // coefficients. It also shows that the skipped call before did not mark PS as checked.
  res = pcuv(5, 's', 7, true, 'b', 'y', rtsiok, contsi);
  EXPECT_NE(res.out.find("PS GE 0 fails since"), std::string::npos);
  res = pcuv(6, 's', 1, false, 'b', 'y', rtsiok, contsi);
  EXPECT_EQ(res.out, "");
}

TEST_F(RangeChecks, DoublePrecisionValuesAreTestedOnTheirSingleCopy) {
  qgbas1::vars().usedoublec = true;
  cs_store[1].r = {0.5f, 0.5f, 0.5f};
  // Single precision numbers just above 1 are about 1.2e-7 apart, so 1.00000002 rounds to exactly
  // 1 and meets LE 1.
  cs_store[1].d = {0.5, 1.00000002, 0.5};  // above 1 in double precision, 1 in single
  cs_store[2].r = {1.0f};
  // This 1 would satisfy GT 0. The failure expected below therefore proves that the test uses a
  // copy made from the double precision value, not what the single array held.
  cs_store[2].d = {-1e-30};                // below 0 in single precision as well
  // Small, but within the range of single precision, so it stays negative and does not round to
  // zero.
  bool rtsiok = true, contsi = true;
  auto res = run_captured([&] {
    range_checks::qgcaiv(1, 1, 1, false, false, 0.5, 0.01f, 'c', 'b', 'y', rtsiok, contsi, status);
  });
  EXPECT_EQ(res.out.find("SH LE 1 fails"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("P GT 0 fails since"), std::string::npos) << res.out;
  // P alone is enough to make the result fatal, as the initial-values mode is 'y'.
  EXPECT_FALSE(rtsiok);
  // Every restricted normal coefficient was looked at once; N has no range, PS is post-sim, OW is csow.
  EXPECT_EQ(std::string(qbqgcom1::vars().csrangecheckedthisstep->begin(), qbqgcom1::vars().csrangecheckedthisstep->end()),
            "yyynnny");
}

TEST_F(RangeChecks, DriverStops) {
  auto& q = qbqgcom1::vars();
  struct row {
    std::int32_t cs;
    char when;
    const char* text;
  };
  (*q.csisallocated)[1] = false;
  (*q.csrangecheckedthisstep)[2] = 'x';
  (*q.cspostsim)[3] = 'q';
  (*q.csvrp)[3] = 1;
  // Each row meets one broken setting. Coefficient 1 is intact and gets a bad WHEN; 2, 3 and 4 had
  // their tables changed above, at index 1, 2 and 3, since the tables count from 0.
  const row rows[] = {{1, 'x', "E-Unexpected WHEN"},
                      {2, 's', "E-Expect CSNO to be allocated"},
                      {3, 's', "E-Unexpected value for csRangeCheckedThisStep: x"},
                      {4, 's', "E-Unexpected CSPOSTSIM value:q"}};
  for (const auto& r : rows) {
    bool rtsiok = true, contsi = true;
    status.assign(70, ' ');
    auto res = run_captured([&] {
      // Step 1 with mode 'y' makes a test of initial values due, so the call gets as far as the
      // broken setting and does not return early.
      range_checks::qgpcuv(r.cs, r.when, 1, 1, 1, false, false, 0.5, 0.01f, 'c', 'b', 'y', rtsiok, contsi, status);
    });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
  }
}

}  // namespace
